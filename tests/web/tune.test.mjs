// SPDX-License-Identifier: MIT
// The tune: held back until the first gesture, with the French hint until then; started by a
// click, played once, never again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, open, pageUrl, untilQuietly } from './harness.mjs';

let browser;
// Desktop Chrome's own policy: sound waits for the person's first activation of the page.
before(async () => {
  browser = await launch(['--autoplay-policy=document-user-activation-required']);
});
after(async () => { await browser.close(); });

test('the hint waits for a gesture, a click starts the tune, it plays once', async () => {
  const { page, problems } = await open(browser, pageUrl);
  await untilQuietly(page, "!document.getElementById('hint').hidden");
  assert.match(await page.$eval('#hint', (h) => h.textContent), /musique/);
  assert.equal(await page.$eval('#tune', (t) => t.paused), true);

  await page.mouse.click(20, 20);
  await page.waitForFunction(() => !document.getElementById('tune').paused &&
                                   document.getElementById('tune').currentTime > 0.3,
                             { timeout: 10000 });
  assert.equal(await page.$eval('#hint', (h) => h.hidden), true);
  const duration = await page.$eval('#tune', (t) => t.duration);
  assert.ok(duration > 90 && duration < 110, `the tune lasts ${duration} s`);

  // To its last second, then past its end: it stops there, and more clicks do not restart it.
  await page.$eval('#tune', (t) => { t.currentTime = t.duration - 0.5; });
  await page.waitForFunction(() => document.getElementById('tune').ended, { timeout: 10000 });
  await page.mouse.click(30, 30);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const state = await page.$eval('#tune', (t) => ({ ended: t.ended, paused: t.paused,
                                                     loop: t.loop, at: t.currentTime }));
  assert.deepEqual({ ended: state.ended, paused: state.paused, loop: state.loop },
                   { ended: true, paused: true, loop: false });
  assert.ok(state.at > duration - 0.1);
  assert.deepEqual(problems, []);
  await page.close();
});
