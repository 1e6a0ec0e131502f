// SPDX-License-Identifier: MIT
// The checking run #seed=N&ticks=T leaves on the canvas exactly what tavro-snow makes of the
// same seed and steps on the painted window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, open, pageUrl, firstFrame, steps, surfaceRgb, readPpm } from './harness.mjs';

// Seeds from 0 to the largest, beyond a day's milliseconds too; from no step to thousands,
// enough for snow to pile on the picture and along the bottom.
const cases = [
  { seed: 0, ticks: 0 },
  { seed: 1, ticks: 1 },
  { seed: 12345, ticks: 100 },
  { seed: 86399999, ticks: 1500 },
  { seed: 4294967295, ticks: 6000 },
];

let browser;
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-checking-'));
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

for (const { seed, ticks } of cases) {
  test(`seed ${seed}, ${ticks} steps: the canvas equals tavro-snow`, async () => {
    const expected = path.join(work, `snow-${seed}-${ticks}.ppm`);
    execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--seed', String(seed),
                                          '--ticks', String(ticks), '--out', expected]);
    const { page, problems } = await open(browser, `${pageUrl}#seed=${seed}&ticks=${ticks}`);
    await firstFrame(page);
    await page.waitForFunction((t) => document.getElementById('surface').dataset.steps === t,
                               { timeout: 30000 }, String(ticks));
    // Nothing runs after the last step.
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await steps(page), ticks);

    const want = readPpm(expected);
    const got = await surfaceRgb(page);
    assert.equal(await page.$eval('#surface', (s) => `${s.width}x${s.height}`),
                 `${want.width}x${want.height}`);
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
    assert.deepEqual(problems, []);
    await page.close();
  });
}
