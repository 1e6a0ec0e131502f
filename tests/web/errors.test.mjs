// SPDX-License-Identifier: MIT
// A page whose tune is missing fails at start-up as the desktop does without music.mid: the
// start-up failure box, in its French words, and no snow.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, open, pagePath } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('without its tune the page shows the start-up failure box and no snow', async () => {
  const html = readFileSync(pagePath, 'latin1');
  const broken = html.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/, '$1');
  assert.notEqual(broken, html);
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-errors-')), 'sans-musique.html');
  writeFileSync(file, broken, 'latin1');

  const { page, problems } = await open(browser, pathToFileURL(file).href);
  await page.waitForSelector('dialog.box[open]', { timeout: 10000 });
  const box = await page.$eval('dialog.box', (d) => ({
    caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent,
    buttons: [...d.querySelectorAll('button')].map((b) => b.textContent) }));
  assert.equal(box.caption, "Erreur de l'application");
  assert.match(box.text, /^Exception EMCIDeviceError dans le module sans-musique\.html à [0-9A-F]{8}\.\n/);
  assert.doesNotMatch(box.text, / à 00000000\./, 'the raise site is an offset in the program\'s code');
  assert.match(box.text, /\nLe fichier spécifié est introuvable\. .*\.$/);
  assert.deepEqual(box.buttons, ['OK']);
  await page.click('dialog.box button');
  await page.waitForFunction(() => !document.querySelector('dialog.box'));
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.$eval('#surface', (s) => s.dataset.steps), '0');
  assert.deepEqual(problems, []);
  await page.close();
});
