// SPDX-License-Identifier: MIT
// The page for readers who do not see the canvas or use no mouse. As Chromium's accessibility
// tree shows it: the canvas an image with a French text alternative naming the caption, the
// hint a button announced politely, and the boxes alert dialogs named by their caption with
// their focus on OK. In every engine: Tab reaches the hint and Enter or Space starts the tune;
// Enter closes a box.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pageUrl, pageTextWithoutTune, firstFrame, untilTunePlays } from './harness.mjs';

// The page without its tune, which fails at start-up with its box.
let withoutTune;
before(() => {
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-readers-')), 'sans-musique.html');
  writeFileSync(file, pageTextWithoutTune, 'latin1');
  withoutTune = pathToFileURL(file).href;
});

function nodes(tree) {
  return [tree, ...(tree.children || []).flatMap(nodes)];
}

const isImage = (node) => node.role === 'image' || node.role === 'img'; // as Chromium versions say
const hintShown = () => !document.getElementById('hint').hidden;
const hintText = 'Touchez ou cliquez pour entendre la musique.';

describe('Chromium accessibility tree', () => {
  let browser;
  before(async () => { browser = await engines.find((e) => e.name === 'Chromium').launch(); });
  after(async () => { await browser?.close(); });

  test('the canvas is an image whose French text says what the greeting shows', async () => {
    const tab = await browser.open(pageUrl);
    await firstFrame(tab);
    const images = nodes(await tab.page.accessibility.snapshot()).filter(isImage);
    assert.equal(images.length, 1, JSON.stringify(images));
    const text = images[0].name;
    assert.match(text, /« Bonne année ! »/);
    for (const shown of [/nuit/, /traîneau/, /rennes/, /bonhomme de neige/, /maison/,
                         /neige tombe/, /se dépose/]) {
      assert.match(text, shown);
    }
    assert.deepEqual(tab.problems, []);
    await tab.close();
  });

  test('the hint is a button in a polite live region; Tab focuses it and alone starts nothing', async () => {
    const tab = await browser.open(pageUrl);
    await tab.waitFor(hintShown);
    const session = await tab.page.createCDPSession();
    const { nodes: all } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    const byId = new Map(all.map((n) => [n.nodeId, n]));
    let live = null;
    for (let n = all.find((m) => m.role?.value === 'button' && m.name?.value === hintText);
         n && !live; n = byId.get(n.parentId)) {
      live = n.properties?.find((p) => p.name === 'live')?.value.value;
    }
    assert.equal(live, 'polite', 'a screen reader tells when the hint appears');

    await tab.press('Tab');
    const focused = nodes(await tab.page.accessibility.snapshot()).filter((n) => n.focused);
    assert.deepEqual(focused.map((n) => [n.role, n.name]), [['button', hintText]]);
    assert.equal(await tab.eval(() => document.getElementById('tune').paused), true, 'Tab alone does not start it');
    assert.deepEqual(tab.problems, []);
    await tab.close();
  });

  for (const { name, url, caption, described } of [
    { name: 'the start-up failure box', url: () => withoutTune, caption: "Erreur de l'application",
      described: /^Exception EMCIDeviceError dans le module sans-musique\.html/ },
    { name: 'the handler box', url: () => pathToFileURL(process.env.TAVRO_BOX_PAGE).href,
      caption: 'Essai des boîtes', described: /^Panne au cinquième tick\.\.$/ }]) {
    test(`${name} is an alert dialog named by its caption, described by its text, its focus on OK`, async () => {
      const tab = await browser.open(url());
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      const tree = nodes(await tab.page.accessibility.snapshot());
      const dialogs = tree.filter((n) => n.role === 'alertdialog');
      assert.equal(dialogs.length, 1, JSON.stringify(tree));
      assert.equal(dialogs[0].name, caption);
      assert.equal(dialogs[0].modal, true);
      assert.match(dialogs[0].description, described);
      assert.deepEqual(tree.filter((n) => n.focused).map((n) => [n.role, n.name]), [['button', 'OK']]);
      // Nothing but the box can be reached while it is open.
      assert.ok(!tree.some(isImage), 'the canvas is inert behind the box');
      await tab.close();
    });
  }
});

for (const engine of engines) {
  describe(`${engine.name}, from the keyboard`, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    for (const [name, key] of [['Enter', 'Enter'], ['Space', ' ']]) {
      test(`Tab reaches the hint, ${name} starts the tune`, { skip: !engine.tunePlays && 'its audio element would stall the test' }, async () => {
        const tab = await browser.open(pageUrl);
        await tab.waitFor(hintShown);
        await tab.press('Tab');
        assert.equal(await tab.eval(() => document.activeElement?.id), 'hint');
        assert.equal(await tab.eval(() => document.getElementById('tune').paused), true);
        await tab.press(key);
        await untilTunePlays(tab);
        assert.equal(await tab.eval(hintShown), false);
        assert.deepEqual(tab.problems ?? [], []);
        await tab.close();
      });
    }

    test('a box has its focus on OK, and Enter closes it', async () => {
      const tab = await browser.open(withoutTune);
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      assert.equal(await tab.eval(() => document.activeElement?.textContent), 'OK');
      await tab.press('Enter');
      await tab.waitFor(() => !document.querySelector('dialog.box'));
      await tab.close();
    });
  });
}
