// SPDX-License-Identifier: MIT
// The handler box on the page: shown over the running program with the application's title
// and the message followed by a full stop, its own loop delivering the ticks behind it, and
// a second error waiting for the first box to close.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { launch, open } from '../harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('one handler box at a time, the ticks going on behind it', async () => {
  const ticks = [];
  const { page, problems } = await open(browser, pathToFileURL(process.env.TAVRO_BOX_PAGE).href);
  page.on('console', (m) => {
    const tick = /^tick (\d+)$/.exec(m.text());
    if (tick) {
      ticks.push(Number(tick[1]));
    }
  });
  const boxText = () => page.$$eval('dialog.box[open]', (boxes) => boxes.map((d) => ({
    caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent })));

  await page.waitForSelector('dialog.box[open]', { timeout: 10000 });
  assert.deepEqual(await boxText(),
                   [{ caption: 'Essai des boîtes', text: 'Panne au cinquième tick..' }]);
  const shownAt = Math.max(...ticks);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.ok(Math.max(...ticks) >= shownAt + 5, `ticks ${shownAt} then ${Math.max(...ticks)}`);
  assert.equal((await boxText()).length, 1, 'the second error waits for the first box');

  await page.click('dialog.box[open] button');
  await page.waitForFunction(() => document.querySelector('dialog.box[open] .text')
    ?.textContent === 'Panne au sixième tick.', { timeout: 5000 });
  await page.click('dialog.box[open] button');
  await page.waitForFunction(() => !document.querySelector('dialog.box'));
  const closedAt = Math.max(...ticks);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.ok(Math.max(...ticks) > closedAt, 'the ticks go on once the boxes are closed');
  assert.deepEqual(problems, []);
  await page.close();
});
