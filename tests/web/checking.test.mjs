// SPDX-License-Identifier: MIT
// The checking run #seed=N&ticks=T leaves on the canvas exactly what tavro-snow makes of the
// same seed and steps on the painted window, in every engine, from the disk and from a server.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { engines, pageOrigins, firstFrame, steps, surfaceRgb, readPpm } from './harness.mjs';

// Seeds from 0 to the largest, beyond a day's milliseconds too; from no step to thousands,
// enough for snow to pile on the picture and along the bottom.
const cases = [
  { seed: 0, ticks: 0 },
  { seed: 1, ticks: 1 },
  { seed: 12345, ticks: 100 },
  { seed: 86399999, ticks: 1500 },
  { seed: 4294967295, ticks: 6000 },
];

const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-checking-'));
function expected(seed, ticks) {
  const file = path.join(work, `snow-${seed}-${ticks}.ppm`);
  execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--seed', String(seed),
                                        '--ticks', String(ticks), '--out', file]);
  return readPpm(file);
}

async function checkRun(browser, url, seed, ticks) {
  const tab = await browser.open(`${url}#seed=${seed}&ticks=${ticks}`);
  await firstFrame(tab);
  await tab.waitFor((t) => document.getElementById('surface').dataset.steps === t, 30000,
                    String(ticks));
  // Nothing runs after the last step.
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(await steps(tab), ticks);
  const want = expected(seed, ticks);
  assert.equal(await tab.eval(() => {
    const s = document.getElementById('surface');
    return `${s.width}x${s.height}`;
  }), `${want.width}x${want.height}`);
  const got = await surfaceRgb(tab);
  assert.equal(got.length, want.rgb.length);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < got.length; i += 3) {
    if (got[i] !== want.rgb[i] || got[i + 1] !== want.rgb[i + 1] || got[i + 2] !== want.rgb[i + 2]) {
      differing += 1;
      first = first < 0 ? i / 3 : first;
    }
  }
  assert.equal(differing, 0,
               `${differing} pixels differ, the first at (${first % want.width}, ${Math.floor(first / want.width)})`);
  assert.deepEqual(tab.problems ?? [], []);
  await tab.close();
}

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    let server;
    before(async () => {
      browser = await engine.launch();
      server = await pageOrigins();
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    for (const { seed, ticks } of cases) {
      test(`seed ${seed}, ${ticks} steps: the canvas equals tavro-snow`, async () => {
        await checkRun(browser, server.origins[0].url, seed, ticks);
      });
    }
    test('from a web server too', async () => {
      await checkRun(browser, server.origins[1].url, 12345, 100);
    });
  });
}
