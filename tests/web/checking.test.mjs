// SPDX-License-Identifier: MIT
// The checking run #seed=N&ticks=T leaves on the canvas exactly what tavro-snow makes of the
// same seed and steps on the painted window, however many slices its steps take, in every
// engine, from the disk and from a server, and so it does with a message in the sky, the
// fragment's or a card's. A run of more steps than a day's keeps the page
// answering, stops at that bound and says so; a run is silent; a new fragment starts the page
// again.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, firstFrame, steps, untilSteps, snow, assertCanvasIs, browserAndOrigins } from './harness.mjs';

// Seeds from 0 to the largest, beyond a day's milliseconds too; from no step to a hundred
// thousand, enough for snow to pile on the picture and along the bottom, and for the steps to
// take many slices.
const cases = [
  { seed: 0, ticks: 0 },
  { seed: 1, ticks: 1 },
  { seed: 12345, ticks: 100 },
  { seed: 86399999, ticks: 1500 },
  { seed: 4294967295, ticks: 6000 },
  { seed: 7, ticks: 100000 },
];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-checking-'));

// A message in the fragment, alone or beside the run, with French letters on two lines.
const greetings = ['Bonne ann\u00e9e 2027 !', 'Joyeux No\u00ebl, ch\u00e8re \u00c9lodie\nEt meilleurs v\u0153ux \u00e0 tous \u00ab 2027 \u00bb'];

// Fragments whose message cannot be written: the greeting without a message, the run as asked,
// and the console says why and that the greeting has none.
const leftOut = "the fragment's message is left out: ";
const unwritable = [['message=caf%E9', `${leftOut}the message is not UTF-8 text: byte 4 (0xE9)`],
                    ['message=a%0Ab%0Ac', `${leftOut}the message has 3 lines`],
                    ['message=%E2%98%83', `${leftOut}the message's font has no U+2603`],
                    ['message=100%', `${leftOut}it is not percent-encoded`]];

// Waits for the run to have taken all its steps, and then a little: nothing runs after them.
async function runToTheEnd(tab, ticks) {
  await tab.waitFor((t) => document.getElementById('surface').dataset.steps === t, 60000,
                    String(ticks));
  await pause(100);
  assert.equal(await steps(tab), ticks);
}

// Polls fn in the tab until it holds, across the page's loads.
async function acrossLoads(tab, fn) {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    try {
      if (await tab.eval(fn)) {
        return;
      }
    } catch {
      // the page was being loaded again
    }
    await pause(100);
  }
  throw new Error(`still not ${fn}`);
}

for (const engine of engines) {
  describe(engine.name, () => {
    const run = browserAndOrigins(engine);
    let pageUrl;
    before(() => { pageUrl = run.server.origins[0].url; });

    for (const { seed, ticks } of cases) {
      test(`seed ${seed}, ${ticks} steps: the canvas equals tavro-snow`, async () => {
        const want = snow(seed, ticks);
        const tab = await run.browser.open(`${pageUrl}#seed=${seed}&ticks=${ticks}`);
        await firstFrame(tab);
        await runToTheEnd(tab, ticks);
        await assertCanvasIs(tab, want);
        assert.deepEqual(tab.problems ?? [], []);
        await tab.close();
      });
    }

    test('from a web server too', async () => {
      const want = snow(12345, 100);
      const tab = await run.browser.open(`${run.server.origins[1].url}#seed=12345&ticks=100`);
      await runToTheEnd(tab, 100);
      await assertCanvasIs(tab, want);
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });

    test('more steps than a day: the page keeps answering as the steps rise, the console names the bound, no hint, no tune', async () => {
      const tab = await run.browser.open(`${pageUrl}#seed=1&ticks=100000000`);
      await firstFrame(tab);
      const seen = [];
      let slowest = 0;
      for (let i = 0; i < 6; ++i) {
        const asked = Date.now();
        seen.push(await steps(tab));
        slowest = Math.max(slowest, Date.now() - asked);
        await pause(250);
      }
      assert.ok(slowest < 1000, `the page took ${slowest} ms to answer`);
      for (let i = 1; i < seen.length; ++i) {
        assert.ok(seen[i] > seen[i - 1], `steps ${seen.join(', ')}`);
      }
      assert.ok(seen.at(-1) < 8640000, `steps ${seen.at(-1)}`);
      if (tab.messages) {
        assert.ok(tab.messages.some((m) => /at most 8640000 ticks .*stops at 8640000/.test(m)),
                  tab.messages.join('\n'));
      }
      const sound = await tab.eval(() => ({ hint: document.getElementById('hint').hidden,
                                            paused: document.getElementById('tune').paused }));
      assert.deepEqual(sound, { hint: true, paused: true });
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });

    test('a fragment that is no checking run: the greeting runs as it is, and the console says why', async () => {
      const tab = await run.browser.open(`${pageUrl}#seed=4294967296&ticks=10`);
      await firstFrame(tab);
      await untilSteps(tab, 11);
      if (tab.messages) {
        assert.ok(tab.messages.some((m) => /seed is at most 4294967295: the greeting runs as it is/.test(m)),
                  tab.messages.join('\n'));
      }
      await tab.close();
    });

    for (const [index, message] of greetings.entries()) {
      test(`message ${index + 1} with seed 3, 3000 steps: the canvas equals tavro-snow --message`, async () => {
        const want = snow(3, 3000, message);
        const tab = await run.browser.open(`${pageUrl}#message=${encodeURIComponent(message)}&seed=3&ticks=3000`);
        await firstFrame(tab);
        await runToTheEnd(tab, 3000);
        await assertCanvasIs(tab, want);
        assert.deepEqual(tab.problems ?? [], []);
        await tab.close();
      });
    }

    test('a card made by tavro-card carries its message; a fragment\'s message goes before it', async () => {
      const card = path.join(work, `carte de v\u0153ux ${engine.name}.html`);
      execFileSync(process.env.TAVRO_CARD, ['--page', process.env.TAVRO_PAGE, '--message',
                                            'Bonne ann\u00e9e / \u00e0 tous', card]);
      const cardUrl = pathToFileURL(card).href;
      for (const [fragment, message] of [['#seed=8&ticks=500', 'Bonne ann\u00e9e / \u00e0 tous'],
                                         ['#message=Salut&seed=8&ticks=500', 'Salut']]) {
        const tab = await run.browser.open(`${cardUrl}${fragment}`);
        await firstFrame(tab);
        await runToTheEnd(tab, 500);
        await assertCanvasIs(tab, snow(8, 500, message));
        assert.deepEqual(tab.problems ?? [], []);
        await tab.close();
      }
    });

    test('an accent typed apart from its letter, in a card and in a fragment, is drawn joined', async () => {
      const decomposed = 'Bonne anne\u0301e / \u00e0 tous';
      const card = path.join(work, `carte en NFD ${engine.name}.html`);
      execFileSync(process.env.TAVRO_CARD, ['--page', process.env.TAVRO_PAGE, '--message', decomposed, card]);
      const want = snow(9, 300, 'Bonne ann\u00e9e / \u00e0 tous');
      for (const url of [`${pathToFileURL(card).href}#seed=9&ticks=300`,
                         `${pageUrl}#message=${encodeURIComponent(decomposed)}&seed=9&ticks=300`]) {
        const tab = await run.browser.open(url);
        await firstFrame(tab);
        await runToTheEnd(tab, 300);
        await assertCanvasIs(tab, want);
        assert.deepEqual(tab.problems ?? [], []);
        await tab.close();
      }
    });

    for (const [fragment, why] of unwritable) {
      test(`#${fragment}&seed=4&ticks=200: no message, the console says why`, async () => {
        const tab = await run.browser.open(`${pageUrl}#${fragment}&seed=4&ticks=200`);
        await firstFrame(tab);
        await runToTheEnd(tab, 200);
        await assertCanvasIs(tab, snow(4, 200));
        if (tab.messages) {
          const said = tab.messages.join('\n');
          assert.ok(said.includes(why), said);
          assert.ok(said.includes('tavro: the greeting has no message.'), said);
        }
        await tab.close();
      });
    }

    // One rule whatever is wrong with the fragment's message: it is left out and the card's
    // own is drawn, and the console says so, not that there is none.
    test('a card opened with a bad fragment message shows its own, and the console says so', async () => {
      const card = path.join(work, `carte 100 ${engine.name}.html`);
      execFileSync(process.env.TAVRO_CARD, ['--page', process.env.TAVRO_PAGE, '--message', '100 %', card]);
      const want = snow(7, 1500, '100 %');
      for (const [fragment, why] of [['message=%', 'it is not percent-encoded'],
                                     ['message=%E9', 'the message is not UTF-8 text'],
                                     ['message=a%0Ab%0Ac', 'the message has 3 lines']]) {
        const tab = await run.browser.open(`${pathToFileURL(card).href}#${fragment}&seed=7&ticks=1500`);
        await firstFrame(tab);
        await runToTheEnd(tab, 1500);
        await assertCanvasIs(tab, want);
        if (tab.messages) {
          const said = tab.messages.join('\n');
          assert.ok(said.includes(`${leftOut}${why}`), said);
          assert.ok(said.includes("tavro: the sky shows the card's message."), said);
          assert.ok(!said.includes('has no message'), said);
        }
        await tab.close();
      }
    });

    test('a new fragment starts the page again: the tab shows the new run, not the first', async () => {
      const want = snow(2, 10);
      const tab = await run.browser.open(`${pageUrl}#seed=1&ticks=10`);
      await runToTheEnd(tab, 10);
      await tab.eval(() => { window.firstRun = true; });
      await tab.go(`${pageUrl}#seed=2&ticks=10`);
      await acrossLoads(tab, () => !window.firstRun && location.hash === '#seed=2&ticks=10' &&
                                   document.getElementById('surface').dataset.steps === '10');
      await runToTheEnd(tab, 10);
      await assertCanvasIs(tab, want);
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });
  });
}
