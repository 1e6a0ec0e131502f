// SPDX-License-Identifier: MIT
// The tune, in every engine: held back until the first gesture, with the French hint until
// then; started by a click, played once, never again.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { engines, pageUrl, untilTunePlays } from './harness.mjs';

const tune = () => {
  const t = document.getElementById('tune');
  return { paused: t.paused, ended: t.ended, loop: t.loop, at: t.currentTime, duration: t.duration,
           source: t.src !== '',
           error: t.error?.code ?? null, hint: document.getElementById('hint').hidden };
};

// Not in an engine whose audio element would stall the test (engines.mjs).
for (const engine of engines.filter((e) => e.tunePlays)) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    test('the hint waits for a gesture, a click starts the tune, it plays once', async () => {
      const tab = await browser.open(pageUrl);
      await tab.waitFor(() => !document.getElementById('hint').hidden);
      assert.match(await tab.eval(() => document.getElementById('hint').textContent), /musique/);
      const waiting = await tab.eval(tune);
      assert.equal(waiting.paused, true);
      // With a source the element holds the sound device open even paused.
      assert.equal(waiting.source, false, 'the tune\'s bytes wait for the gesture');

      await tab.click(20, 20);
      await untilTunePlays(tab);
      const playing = await tab.eval(tune);
      assert.equal(playing.hint, true);
      assert.equal(playing.error, null);
      assert.ok(playing.duration > 90 && playing.duration < 110, `the tune lasts ${playing.duration} s`);

      // To its last second, then past its end: it stops there, and more clicks do not restart it.
      await tab.eval(() => {
        const t = document.getElementById('tune');
        t.currentTime = t.duration - 0.5;
      });
      await tab.waitFor(() => document.getElementById('tune').ended, 10000);
      await tab.click(30, 30);
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const state = await tab.eval(tune);
      assert.deepEqual({ ended: state.ended, paused: state.paused, loop: state.loop },
                       { ended: true, paused: true, loop: false });
      assert.ok(state.at > playing.duration - 0.1);
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });
  });
}
