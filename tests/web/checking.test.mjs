// SPDX-License-Identifier: MIT
// The checking run #seed=N&ticks=T leaves on the canvas exactly what tavro-snow makes of the
// same seed and steps on the painted window, however many slices its steps take, and so it
// does with a message in the sky, the fragment's or a card's. A run of
// more steps than a day's keeps the page answering, stops at that bound and says so; a run is
// silent; a new fragment starts the page again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, open, pageUrl, firstFrame, steps, surfaceRgb, readPpm } from './harness.mjs';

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

let browser;
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-checking-'));
// Sound held back until a gesture, as on the desktop: a run that tried to play would show the
// hint.
before(async () => {
  browser = await launch(['--autoplay-policy=document-user-activation-required']);
});
after(async () => { await browser.close(); });

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What tavro-snow writes for the painted window after seed and ticks, with a message in the
// sky when one is given.
let runs = 0;
function snow(seed, ticks, message) {
  const file = path.join(work, `snow-${(runs += 1)}.ppm`);
  execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--seed', String(seed),
                                        '--ticks', String(ticks), '--out', file,
                                        ...(message === undefined ? [] : ['--message', message])]);
  return readPpm(file);
}

// Waits for the run to have taken all its steps, and then a little: nothing runs after them.
async function runToTheEnd(page, ticks) {
  await page.waitForFunction((t) => document.getElementById('surface').dataset.steps === t,
                             { timeout: 60000 }, String(ticks));
  await pause(100);
  assert.equal(await steps(page), ticks);
}

async function assertCanvasIs(page, want) {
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
}

for (const { seed, ticks } of cases) {
  test(`seed ${seed}, ${ticks} steps: the canvas equals tavro-snow`, async () => {
    const want = snow(seed, ticks);
    const { page, problems } = await open(browser, `${pageUrl}#seed=${seed}&ticks=${ticks}`);
    await firstFrame(page);
    await runToTheEnd(page, ticks);
    await assertCanvasIs(page, want);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('more steps than a day: the page keeps answering as the steps rise, the console names the bound, no hint, no tune', async () => {
  const { page, problems, messages } = await open(browser, `${pageUrl}#seed=1&ticks=100000000`);
  await firstFrame(page);
  const seen = [];
  let slowest = 0;
  for (let i = 0; i < 6; ++i) {
    const asked = Date.now();
    seen.push(await steps(page));
    slowest = Math.max(slowest, Date.now() - asked);
    await pause(250);
  }
  assert.ok(slowest < 1000, `the page took ${slowest} ms to answer`);
  for (let i = 1; i < seen.length; ++i) {
    assert.ok(seen[i] > seen[i - 1], `steps ${seen.join(', ')}`);
  }
  assert.ok(seen.at(-1) < 8640000, `steps ${seen.at(-1)}`);
  assert.ok(messages.some((m) => /at most 8640000 ticks .*stops at 8640000/.test(m)), messages.join('\n'));
  const sound = await page.evaluate(() => ({ hint: document.getElementById('hint').hidden,
                                             paused: document.getElementById('tune').paused }));
  assert.deepEqual(sound, { hint: true, paused: true });
  assert.deepEqual(problems, []);
  await page.close();
});

test('a fragment that is no checking run: the greeting runs as it is, and the console says why', async () => {
  const { page, messages } = await open(browser, `${pageUrl}#seed=4294967296&ticks=10`);
  await firstFrame(page);
  await page.waitForFunction(() => Number(document.getElementById('surface').dataset.steps) > 10,
                             { timeout: 10000 });
  assert.ok(messages.some((m) => /seed is at most 4294967295: the greeting runs as it is/.test(m)),
            messages.join('\n'));
  await page.close();
});

// A message in the fragment, alone or beside the run, and a card's own message: the canvas is
// what tavro-snow makes of the same message, seed and steps.
const greetings = ['Bonne ann\u00e9e 2027 !', 'Joyeux No\u00ebl, ch\u00e8re \u00c9lodie\nEt meilleurs v\u0153ux \u00e0 tous \u00ab 2027 \u00bb'];
for (const [index, message] of greetings.entries()) {
  test(`message ${index + 1} with seed 3, 3000 steps: the canvas equals tavro-snow --message`, async () => {
    const want = snow(3, 3000, message);
    const fragment = `#message=${encodeURIComponent(message)}&seed=3&ticks=3000`;
    const { page, problems } = await open(browser, `${pageUrl}${fragment}`);
    await firstFrame(page);
    await runToTheEnd(page, 3000);
    await assertCanvasIs(page, want);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('a card made by tavro-card carries its message; a fragment\'s message goes before it', async () => {
  const card = path.join(work, 'carte de v\u0153ux.html');
  execFileSync(process.env.TAVRO_CARD, ['--page', process.env.TAVRO_PAGE, '--message',
                                        'Bonne ann\u00e9e / \u00e0 tous', card]);
  const cardUrl = pathToFileURL(card).href;
  for (const [fragment, message] of [['#seed=8&ticks=500', 'Bonne ann\u00e9e / \u00e0 tous'],
                                     ['#message=Salut&seed=8&ticks=500', 'Salut']]) {
    const { page, problems } = await open(browser, `${cardUrl}${fragment}`);
    await firstFrame(page);
    await runToTheEnd(page, 500);
    await assertCanvasIs(page, snow(8, 500, message));
    assert.deepEqual(problems, []);
    await page.close();
  }
});

// A fragment whose message cannot be written: the greeting without a message, the run as
// asked, and the console says why.
for (const [fragment, why] of [['message=caf%E9', /no message in the sky: the message is not UTF-8 text: byte 4 \(0xE9\)/],
                               ['message=a%0Ab%0Ac', /no message in the sky: the message has 3 lines/],
                               ['message=%E2%98%83', /no message in the sky: the message's font has no U\+2603/],
                               ['message=100%', /message is not percent-encoded/]]) {
  test(`#${fragment}&seed=4&ticks=200: no message, the console says why`, async () => {
    const { page, messages } = await open(browser, `${pageUrl}#${fragment}&seed=4&ticks=200`);
    await firstFrame(page);
    await runToTheEnd(page, 200);
    await assertCanvasIs(page, snow(4, 200));
    assert.ok(messages.some((m) => why.test(m)), messages.join('\n'));
    await page.close();
  });
}

// Polls fn in the page until it holds, across the page's loads.
async function until(page, fn, arg) {
  const end = Date.now() + 20000;
  while (Date.now() < end) {
    try {
      if (await page.evaluate(fn, arg)) {
        return;
      }
    } catch {
      // the page was being loaded again
    }
    await pause(100);
  }
  throw new Error(`still not ${fn}`);
}

test('a new fragment starts the page again: the tab shows the new run, not the first', async () => {
  const want = snow(2, 10);
  const { page, problems } = await open(browser, `${pageUrl}#seed=1&ticks=10`);
  await runToTheEnd(page, 10);
  await page.evaluate(() => { window.firstRun = true; });
  await page.goto(`${pageUrl}#seed=2&ticks=10`);
  await until(page, () => !window.firstRun && location.hash === '#seed=2&ticks=10' &&
                          document.getElementById('surface').dataset.steps === '10');
  await runToTheEnd(page, 10);
  await assertCanvasIs(page, want);
  assert.deepEqual(problems, []);
  await page.close();
});
