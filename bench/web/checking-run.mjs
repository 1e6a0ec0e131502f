// SPDX-License-Identifier: MIT
// How long a checking run takes, from opening the page to its last step, in Debian's Chromium,
// headless; several pages in alternating rounds, to set one build against another:
//   node bench/web/checking-run.mjs [--ticks T] [--rounds R] [PAGE...]   (default build/web/tavro.html)
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values, positionals } = parseArgs({
  options: { ticks: { type: 'string', default: '1000000' }, rounds: { type: 'string', default: '3' } },
  allowPositionals: true });
const pages = positionals.length > 0 ? positionals : [path.join(root, 'build/web/tavro.html')];
process.env.TAVRO_PAGE ??= pages[0];
process.env.TAVRO_WEB_MODULES ??= path.join(root, 'build/web/tests/web/node');
const { engines } = await import('../../tests/web/harness.mjs');

const chromium = await engines.find((e) => e.name === 'Chromium').launch();
const { browser } = chromium; // puppeteer's own, for its tabs
const times = new Map(pages.map((p) => [p, []]));
for (let round = 0; round < Number(values.rounds); ++round) {
  for (const file of pages) {
    const page = await browser.newPage();
    const began = performance.now();
    await page.goto(`${pathToFileURL(file).href}#seed=7&ticks=${values.ticks}`, { waitUntil: 'load' });
    await page.waitForFunction((t) => document.getElementById('surface').dataset.steps === t,
                               { timeout: 0, polling: 50 }, values.ticks);
    times.get(file).push(performance.now() - began);
    await page.close();
  }
}
await chromium.close();
for (const [file, ms] of times) {
  const sorted = [...ms].sort((a, b) => a - b);
  console.log(`${file}: ${values.ticks} steps, median ${(sorted[Math.floor(sorted.length / 2)] / 1000).toFixed(2)} s ` +
              `(${sorted.map((t) => (t / 1000).toFixed(2)).join(' ')})`);
}
