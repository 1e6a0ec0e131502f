// SPDX-License-Identifier: MIT
// The greeting running, in every engine: the snow starts at the first activation, steps about
// a hundred times a second without ever catching up in a burst, falls and piles up on the
// picture.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { engines, pageUrl, firstFrame, steps, untilSteps, surfaceRgb, readPpm } from './harness.mjs';

let picture; // the painted window without snow
before(() => {
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-live-')), 'picture.ppm');
  execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--no-snow', '--out', file]);
  picture = readPpm(file).rgb;
});

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    test('about a hundred steps a second, and a busy page never catches up in a burst', async (t) => {
      const tab = await browser.open(pageUrl);
      await firstFrame(tab);
      await untilSteps(tab, 1);
      const start = await steps(tab);
      const began = Date.now();
      await new Promise((resolve) => setTimeout(resolve, 3000));
      const rate = ((await steps(tab)) - start) / ((Date.now() - began) / 1000);
      // A loose band: a shared machine may deliver fewer ticks, never more than one per 10 ms.
      assert.ok(rate > 25 && rate < 110, `${rate.toFixed(1)} steps a second`);
      t.diagnostic(`${rate.toFixed(1)} steps a second`);

      // Half a second in which the page cannot run anything: 50 ticks fall due, and the two
      // frames after it bring what two ordinary frames do.
      const caughtUp = await tab.eval(async () => {
        const surface = document.getElementById('surface');
        const before = Number(surface.dataset.steps);
        const until = performance.now() + 500;
        while (performance.now() < until) { /* busy */ }
        for (let frame = 0; frame < 2; ++frame) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        return Number(surface.dataset.steps) - before;
      });
      assert.ok(caughtUp <= 6, `${caughtUp} steps in the two frames after a busy half second`);
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });

    test('snow appears over the picture and piles up', async () => {
      const tab = await browser.open(pageUrl);
      await firstFrame(tab);
      const snowPixels = async () => {
        const rgb = await surfaceRgb(tab);
        let white = 0;
        for (let i = 0; i < rgb.length; i += 3) {
          const isWhite = rgb[i] === 255 && rgb[i + 1] === 255 && rgb[i + 2] === 255;
          const wasWhite = picture[i] === 255 && picture[i + 1] === 255 && picture[i + 2] === 255;
          white += isWhite && !wasWhite ? 1 : 0;
        }
        return white;
      };
      await untilSteps(tab, 5);
      const early = await snowPixels();
      assert.ok(early > 100, `${early} white pixels after a few steps`);
      // 151 falling flakes are at most 151 white pixels: the rest is snow that has settled.
      await untilSteps(tab, 600, 30000);
      const later = await snowPixels();
      assert.ok(later > early + 150, `${later} white pixels after 600 steps, ${early} at first`);
      await tab.close();
    });
  });
}
