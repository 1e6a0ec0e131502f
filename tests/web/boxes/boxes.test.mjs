// SPDX-License-Identifier: MIT
// The handler box on the page, in every engine: shown over the running program with the
// application's title and the message followed by a full stop, its own loop delivering the
// ticks behind it, and a second error waiting for the first box to close.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, centreOf } from '../harness.mjs';

// The program logs each tick to the console, which plain WebDriver does not pass on: a copy of
// the page keeps the last tick where the test can read it in any engine.
function pageKeepingTicks() {
  const html = readFileSync(process.env.TAVRO_BOX_PAGE, 'utf8');
  const keep = `<script>
const log = console.log;
console.log = (...args) => {
  const tick = /^tick (\\d+)$/.exec(String(args[0]));
  window.tavroLastTick = tick ? Number(tick[1]) : window.tavroLastTick;
  window.tavroLoopEnded ||= String(args[0]) === 'loop ended';
  log.apply(console, args);
};
</script>
</head>`;
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-boxes-')), 'boxes.html');
  writeFileSync(file, html.replace('</head>', keep));
  return pathToFileURL(file).href;
}
const lastTick = () => window.tavroLastTick ?? 0;
const openBoxes = () => [...document.querySelectorAll('dialog.box[open]')].map((d) => ({
  caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent }));

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    test('one handler box at a time, the ticks going on behind it', async () => {
      const tab = await browser.open(pageKeepingTicks());
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      assert.deepEqual(await tab.eval(openBoxes),
                       [{ caption: 'Essai des boîtes', text: 'Panne au cinquième tick..' }]);
      const shownAt = await tab.eval(lastTick);
      await new Promise((resolve) => setTimeout(resolve, 500));
      const later = await tab.eval(lastTick);
      assert.ok(later >= shownAt + 5, `ticks ${shownAt} then ${later}`);
      assert.equal((await tab.eval(openBoxes)).length, 1, 'the second error waits for the first box');

      let ok = await centreOf(tab, 'dialog.box[open] button');
      await tab.click(ok.x, ok.y);
      await tab.waitFor(() => document.querySelector('dialog.box[open] .text')
        ?.textContent === 'Panne au sixième tick.', 5000);
      ok = await centreOf(tab, 'dialog.box[open] button');
      await tab.click(ok.x, ok.y);
      await tab.waitFor(() => !document.querySelector('dialog.box'));
      const closedAt = await tab.eval(lastTick);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.ok((await tab.eval(lastTick)) > closedAt, 'the ticks go on once the boxes are closed');
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });

    test('the application ended, its loop returns and nothing more is handed to it', async () => {
      const tab = await browser.open(`${pageKeepingTicks()}#quit`);
      await tab.waitFor(() => window.tavroLoopEnded, 5000);
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(await tab.eval(lastTick), 3);
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });
  });
}
