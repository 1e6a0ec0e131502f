// SPDX-License-Identifier: MIT
// The page as a person opens it from disk: one file of at most 3 MB that asks for nothing
// outside itself, titled with the window's caption, with the program's icon, and the surface
// centred at the largest whole number of device pixels per surface pixel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { launch, open, pageUrl, pagePath, firstFrame, outsideRequests } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the page is one file of at most 3 MB', () => {
  assert.ok(statSync(pagePath).size <= 3_000_000, `${statSync(pagePath).size} bytes`);
});

test('title, icon, no request outside the file, no error', async () => {
  const { page, problems, requests } = await open(browser, pageUrl);
  await firstFrame(page);
  await page.waitForFunction(() => Number(document.getElementById('surface').dataset.steps) > 20);
  assert.equal(await page.title(), 'Bonne année !');
  const icons = await page.$$eval('link[rel=icon]', (links) => links.map((l) => l.href));
  const icon32 = `data:image/png;base64,${readFileSync(process.env.TAVRO_ICON32).toString('base64')}`;
  assert.ok(icons.includes(icon32), 'the 32x32 icon is MAINICON as the menu has it');
  assert.deepEqual(outsideRequests(requests, pageUrl), []);
  assert.deepEqual(problems, []);
  await page.close();
});

// Viewport in CSS pixels, device pixel ratio, and the device pixels per surface pixel wanted
// (none: not even one fits, and the surface is fitted to the viewport).
const layouts = [
  { width: 800, height: 600, ratio: 1, scale: 1 },
  { width: 1280, height: 1000, ratio: 1, scale: 2 },
  { width: 1280, height: 720, ratio: 2, scale: 3 },
  { width: 390, height: 844, ratio: 3, scale: 2 }, // a phone: 390 CSS pixels are 1170 device pixels
  { width: 600, height: 500, ratio: 2, scale: 2 },
  { width: 400, height: 300, ratio: 1, scale: null },
];

for (const { width, height, ratio, scale: whole } of layouts) {
  test(`${width}x${height} at ${ratio} device pixels per CSS pixel: ${whole ?? 'fitted'} per surface pixel, centred`, async () => {
    const { page } = await open(browser, pageUrl, {
      viewport: { width, height, deviceScaleFactor: ratio } });
    await firstFrame(page);
    const box = await page.$eval('#surface', (s) => {
      const r = s.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: [s.width, s.height],
               rendering: getComputedStyle(s).imageRendering };
    });
    const [pixelsWide, pixelsHigh] = box.pixels;
    const scale = whole ?? Math.min(width / pixelsWide, height / pixelsHigh) * ratio;
    const perSurfacePixel = (box.width * ratio) / pixelsWide;
    assert.ok(Math.abs(perSurfacePixel - scale) < 1e-3, `${perSurfacePixel} device pixels`);
    assert.ok(Math.abs((box.height * ratio) / pixelsHigh - scale) < 1e-3);
    // Centred to within one device pixel, on whole device pixels when scaled by whole ones.
    assert.ok(Math.abs(box.left * 2 + box.width - width) <= 2 / ratio, `left ${box.left}`);
    assert.ok(Math.abs(box.top * 2 + box.height - height) <= 2 / ratio, `top ${box.top}`);
    if (scale >= 1) {
      assert.ok(Math.abs(box.left * ratio - Math.round(box.left * ratio)) < 1e-3);
      assert.ok(Math.abs(box.top * ratio - Math.round(box.top * ratio)) < 1e-3);
    }
    assert.equal(box.rendering, 'pixelated');
    await page.close();
  });
}
