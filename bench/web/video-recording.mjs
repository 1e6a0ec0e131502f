// SPDX-License-Identifier: MIT
// How long « Enregistrer la vidéo » takes to make carte.webm of the whole tune, against the
// tune's own length (real time is 1), and how large the file is, in each engine:
//   node bench/web/video-recording.mjs [--rounds R] [--engine NAME]... [PAGE]   (default build/web/tavro.html)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values, positionals } = parseArgs({
  options: { rounds: { type: 'string', default: '3' }, engine: { type: 'string', multiple: true } },
  allowPositionals: true });
const page = positionals[0] ?? path.join(root, 'build/web/tavro.html');
process.env.TAVRO_PAGE ??= page;
process.env.TAVRO_WEB_MODULES ??= path.join(root, 'build/web/tests/web/node');
const { engines } = await import('../../tests/web/harness.mjs');

const tuneSeconds = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0',
                                                    path.join(path.dirname(page), 'page/tune.wav')]));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const engine of engines.filter((e) => !values.engine || values.engine.includes(e.name))) {
  const downloads = mkdtempSync(path.join(os.tmpdir(), 'tavro-video-bench-'));
  const browser = await engine.launch({ downloads });
  const times = [];
  let size = 0;
  for (let round = 0; round < Number(values.rounds); ++round) {
    const tab = await browser.open(`${pathToFileURL(page).href}#seed=5&ticks=0`);
    await tab.waitFor(() => performance.getEntriesByName('tavro-first-frame').length > 0, 20000);
    await tab.eval(() => {
      document.getElementById('card-open').click();
      const field = document.getElementById('card-text');
      field.value = 'Bonne ann\u00e9e\n\u00e0 tous !';
      field.dispatchEvent(new Event('input'));
    });
    await tab.waitFor(() => !document.getElementById('card-video').disabled, 5000);
    const began = performance.now();
    await tab.eval(() => document.getElementById('card-video').click());
    const file = path.join(downloads, 'carte.webm');
    while (!readdirSync(downloads).includes('carte.webm')) {
      await sleep(20);
    }
    times.push((performance.now() - began) / 1000);
    await sleep(500); // the download written to its end
    size = statSync(file).size;
    rmSync(file);
    await tab.close();
  }
  await browser.close();
  rmSync(downloads, { recursive: true, force: true });
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${engine.name}: ${tuneSeconds.toFixed(2)} s of tune in a median ${median.toFixed(2)} s ` +
              `(${(median / tuneSeconds).toFixed(3)}x real time; rounds ${sorted.map((t) => t.toFixed(2)).join(' ')}), ` +
              `${(size / 1e6).toFixed(1)} MB`);
}
