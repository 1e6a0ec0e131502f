// SPDX-License-Identifier: MIT
// The page for readers who do not see the canvas, as Chromium's accessibility tree shows it:
// the canvas an image with a French text alternative naming the caption, the hint a button
// reached with Tab and pressed with Enter or Space, announced politely, and the boxes alert
// dialogs named by their caption with their focus on OK.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, open, pageUrl, pageTextWithoutTune, firstFrame, untilQuietly } from './harness.mjs';

let browser;
// Sound waits for a gesture, so that the hint shows.
before(async () => {
  browser = await launch(['--autoplay-policy=document-user-activation-required']);
});
after(async () => { await browser.close(); });

function nodes(tree) {
  return [tree, ...(tree.children || []).flatMap(nodes)];
}

const isImage = (node) => node.role === 'image' || node.role === 'img'; // as Chromium versions say

test('the canvas is an image whose French text says what the greeting shows', async () => {
  const { page, problems } = await open(browser, pageUrl);
  await firstFrame(page);
  const images = nodes(await page.accessibility.snapshot()).filter(isImage);
  assert.equal(images.length, 1, JSON.stringify(images));
  const text = images[0].name;
  assert.match(text, /« Bonne année ! »/);
  for (const shown of [/nuit/, /traîneau/, /rennes/, /bonhomme de neige/, /maison/,
                       /neige tombe/, /se dépose/]) {
    assert.match(text, shown);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

for (const key of ['Enter', 'Space']) {
  test(`the hint is a button announced politely: Tab reaches it, ${key} starts the tune`, async () => {
    const { page, problems } = await open(browser, pageUrl);
    await untilQuietly(page, "!document.getElementById('hint').hidden");
    assert.equal(await page.$eval('#hint', (h) => h.closest('[aria-live]')?.getAttribute('aria-live')),
                 'polite');
    await page.keyboard.press('Tab');
    const focused = nodes(await page.accessibility.snapshot()).filter((n) => n.focused);
    assert.deepEqual(focused.map((n) => [n.role, n.name]),
                     [['button', 'Touchez ou cliquez pour entendre la musique.']]);
    assert.equal(await page.$eval('#tune', (t) => t.paused), true, 'Tab alone does not start it');

    await page.keyboard.press(key);
    await page.waitForFunction(() => !document.getElementById('tune').paused, { timeout: 10000 });
    assert.equal(await page.$eval('#hint', (h) => h.hidden), true);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('a box is an alert dialog named by its caption, its focus on OK, closed with Enter', async () => {
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-readers-')), 'sans-musique.html');
  writeFileSync(file, pageTextWithoutTune, 'latin1');
  const { page } = await open(browser, pathToFileURL(file).href);
  await page.waitForSelector('dialog.box[open]', { timeout: 10000 });
  const tree = nodes(await page.accessibility.snapshot());
  const dialogs = tree.filter((n) => n.role === 'alertdialog');
  assert.equal(dialogs.length, 1);
  assert.equal(dialogs[0].name, "Erreur de l'application");
  assert.match(dialogs[0].description, /^Exception EMCIDeviceError dans le module sans-musique\.html/);
  assert.deepEqual(tree.filter((n) => n.focused).map((n) => [n.role, n.name]), [['button', 'OK']]);
  // Nothing but the box can be reached while it is open.
  assert.ok(!tree.some(isImage), 'the canvas is inert behind the box');

  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.box'));
  await page.close();
});
