// SPDX-License-Identifier: MIT
// A page whose tune is missing fails at start-up as the desktop does without music.mid, in
// every engine: the start-up failure box, in its French words, and no snow.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pagePath, centreOf } from './harness.mjs';

let file;
before(() => {
  const html = readFileSync(pagePath, 'latin1');
  const broken = html.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/, '$1');
  assert.notEqual(broken, html);
  file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-errors-')), 'sans-musique.html');
  writeFileSync(file, broken, 'latin1');
});

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    test('without its tune the page shows the start-up failure box and no snow', async () => {
      const tab = await browser.open(pathToFileURL(file).href);
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      const box = await tab.eval(() => {
        const d = document.querySelector('dialog.box');
        return { caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent,
                 buttons: [...d.querySelectorAll('button')].map((b) => b.textContent) };
      });
      assert.equal(box.caption, "Erreur de l'application");
      assert.match(box.text, /^Exception EMCIDeviceError dans le module sans-musique\.html à [0-9A-F]{8}\.\n/);
      if (engine.codeOffsets) {
        assert.doesNotMatch(box.text, / à 00000000\./, 'the raise site is an offset in the program\'s code');
      }
      assert.match(box.text, /\nLe fichier spécifié est introuvable\. .*\.$/);
      assert.deepEqual(box.buttons, ['OK']);
      const ok = await centreOf(tab, 'dialog.box button');
      await tab.click(ok.x, ok.y);
      await tab.waitFor(() => !document.querySelector('dialog.box'));
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await tab.eval(() => document.getElementById('surface').dataset.steps), '0');
      assert.deepEqual(tab.problems ?? [], []);
      await tab.close();
    });
  });
}
