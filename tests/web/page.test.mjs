// SPDX-License-Identifier: MIT
// The page as a person opens it, from disk or from a web server, in every engine: one file of
// at most 3 MB that asks for nothing outside itself, titled with the window's caption, with the
// program's icon, and the surface centred at the largest whole number of device pixels per
// surface pixel, on a desktop and on a phone.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { engines, pagePath, firstFrame, untilSteps, outsideRequests, browserAndOrigins } from './harness.mjs';

test('the page is one file of at most 3 MB', () => {
  assert.ok(statSync(pagePath).size <= 3_000_000, `${statSync(pagePath).size} bytes`);
});

// Viewport in CSS pixels, device pixel ratio, and the device pixels per surface pixel wanted
// (none: not even one fits, and the surface is fitted to the viewport).
const layouts = [
  { width: 800, height: 600, ratio: 1, scale: 1 },
  { width: 1280, height: 1000, ratio: 1, scale: 2 },
  { width: 1280, height: 720, ratio: 2, scale: 3 },
  { width: 600, height: 500, ratio: 2, scale: 2 },
  { width: 500, height: 300, ratio: 1, scale: null },
];

// A phone held upright and on its side: 390 CSS pixels are 1170 device pixels.
const phones = [
  { width: 390, height: 844, ratio: 3, scale: 2 },
  { width: 844, height: 390, ratio: 3, scale: 2 },
];

async function checkPlacement(tab, { width, height, ratio, scale: whole }) {
  await firstFrame(tab);
  const box = await tab.eval(() => {
    const s = document.getElementById('surface');
    const r = s.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height,
             pixels: [s.width, s.height], rendering: getComputedStyle(s).imageRendering,
             ratio: devicePixelRatio,
             view: [document.documentElement.clientWidth, document.documentElement.clientHeight] };
  });
  assert.deepEqual({ ratio: box.ratio, view: box.view }, { ratio, view: [width, height] });
  const [pixelsWide, pixelsHigh] = box.pixels;
  const scale = whole ?? Math.min(width / pixelsWide, height / pixelsHigh) * ratio;
  const perSurfacePixel = (box.width * ratio) / pixelsWide;
  assert.ok(Math.abs(perSurfacePixel - scale) < 1e-3, `${perSurfacePixel} device pixels`);
  assert.ok(Math.abs((box.height * ratio) / pixelsHigh - scale) < 1e-3);
  // Centred to within one device pixel, on whole device pixels when scaled by whole ones.
  assert.ok(Math.abs(box.left * 2 + box.width - width) <= 2 / ratio, `left ${box.left}`);
  assert.ok(Math.abs(box.top * 2 + box.height - height) <= 2 / ratio, `top ${box.top}`);
  if (whole) {
    assert.ok(Math.abs(box.left * ratio - Math.round(box.left * ratio)) < 1e-3);
    assert.ok(Math.abs(box.top * ratio - Math.round(box.top * ratio)) < 1e-3);
  }
  assert.equal(box.rendering, 'pixelated');
}

for (const engine of engines) {
  describe(engine.name, () => {
    const run = browserAndOrigins(engine);

    test('title, icon, no request outside the page, no error, from the disk and a server', async () => {
      const icon32 = `data:image/png;base64,${readFileSync(process.env.TAVRO_ICON32).toString('base64')}`;
      for (const origin of run.server.origins) {
        const tab = await run.browser.open(origin.url);
        await firstFrame(tab);
        await untilSteps(tab, 20);
        assert.equal(await tab.title(), 'Bonne année !', origin.name);
        const icons = await tab.eval(() => [...document.querySelectorAll('link[rel=icon]')].map((l) => l.href));
        assert.ok(icons.includes(icon32), 'the 32x32 icon is MAINICON as the menu has it');
        assert.deepEqual(outsideRequests(tab.requests ?? [], origin.url), [], origin.name);
        assert.deepEqual(tab.problems ?? [], [], origin.name);
        await tab.close();
      }
    });

    for (const layout of layouts.filter((l) => engine.pixelRatio || l.ratio === 1)) {
      const { width, height, ratio, scale } = layout;
      test(`${width}x${height} at ${ratio} device pixels per CSS pixel: ${scale ?? 'fitted'} per surface pixel, centred`, async () => {
        const tab = await run.browser.open(run.server.origins[0].url,
                                       { viewport: { width, height, deviceScaleFactor: ratio } });
        await checkPlacement(tab, layout);
        await tab.close();
      });
    }

    if (engine.touch) {
      for (const phone of phones) {
        const { width, height, ratio } = phone;
        test(`a phone, ${width}x${height} at ${ratio}: whole pixels, centred, a tap starts the tune`, async () => {
          const tab = await run.browser.open(run.server.origins[0].url, { viewport: {
            width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true } });
          await checkPlacement(tab, phone);
          await tab.waitFor(() => !document.getElementById('hint').hidden);
          assert.equal(await tab.eval(() => document.getElementById('tune').paused), true);
          await tab.tap(width / 2, height / 2);
          await tab.waitFor(() => document.getElementById('tune').currentTime > 0.3, 10000);
          assert.equal(await tab.eval(() => document.getElementById('hint').hidden), true);
          assert.deepEqual(tab.problems, []);
          await tab.close();
        });
      }
    }
  });
}
