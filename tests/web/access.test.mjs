// SPDX-License-Identifier: MIT
// The page for readers who do not see the canvas or use no mouse: the canvas is an image with a
// French text alternative naming the caption, the hint is a control reached with Tab that Enter
// or Space works and that is announced politely, and the boxes are modal dialogs whose focus is
// on OK. The tree is Chromium's (the one puppeteer reads); the keyboard works in every engine.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pageUrl, pagePath, firstFrame } from './harness.mjs';

// The page without its tune, which fails at start-up with its box.
let brokenUrl;
before(() => {
  const html = readFileSync(pagePath, 'latin1');
  const file = path.join(mkdtempSync(path.join(os.tmpdir(), 'tavro-access-')), 'sans-musique.html');
  writeFileSync(file, html.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/, '$1'), 'latin1');
  brokenUrl = pathToFileURL(file).href;
});

function find(node, predicate) {
  if (!node) {
    return null;
  }
  if (predicate(node)) {
    return node;
  }
  for (const child of node.children ?? []) {
    const found = find(child, predicate);
    if (found) {
      return found;
    }
  }
  return null;
}

const hintShown = () => !document.getElementById('hint').hidden;
const tunePlaying = () => document.getElementById('tune').currentTime > 0.2;

describe('Chromium accessibility tree', () => {
  const chromium = engines.find((e) => e.name === 'Chromium');
  let browser;
  before(async () => { browser = await chromium.launch(); });
  after(async () => { await browser?.close(); });

  test('the canvas is an image whose French alternative tells the greeting and its caption', async () => {
    const tab = await browser.open(pageUrl);
    await firstFrame(tab);
    const tree = await tab.page.accessibility.snapshot();
    const image = find(tree, (n) => n.role === 'image' || n.role === 'img');
    assert.ok(image, JSON.stringify(tree));
    assert.match(image.name, /Bonne année !/);
    // What the picture shows, in French: the night, the sleigh and its reindeer, the snowman,
    // the house, the snow falling and settling.
    for (const word of [/nuit/i, /traîneau/i, /renne/i, /bonhomme de neige/i, /maison/i, /neige/i]) {
      assert.match(image.name, word);
    }
    assert.equal(await tab.eval(() => document.documentElement.lang), 'fr');
    await tab.close();
  });

  test('the hint is a focusable control, announced politely', async () => {
    const tab = await browser.open(pageUrl);
    await tab.waitFor(hintShown);
    const tree = await tab.page.accessibility.snapshot();
    const hint = find(tree, (n) => /musique/.test(n.name ?? ''));
    assert.ok(hint, JSON.stringify(tree));
    assert.equal(hint.role, 'button');
    const session = await tab.page.createCDPSession();
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    // The region it is in, or the hint itself, is live: a screen reader tells when it appears.
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    let live = null;
    for (let n = nodes.find((m) => m.role?.value === 'button' && /musique/.test(m.name?.value ?? ''));
         n && !live; n = byId.get(n.parentId)) {
      live = n.properties?.find((p) => p.name === 'live')?.value.value;
    }
    assert.equal(live, 'polite');
    await session.detach();
    await tab.close();
  });

  for (const { name, url } of [{ name: 'the start-up failure box', url: () => brokenUrl },
                                { name: 'the handler box', url: () => pathToFileURL(process.env.TAVRO_BOX_PAGE).href }]) {
    test(`${name} is a modal dialog named by its caption, its focus on OK`, async () => {
      const tab = await browser.open(url());
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      const caption = await tab.eval(() => document.querySelector('dialog.box .caption').textContent);
      const tree = await tab.page.accessibility.snapshot();
      const dialog = find(tree, (n) => n.role === 'dialog' || n.role === 'alertdialog');
      assert.ok(dialog, JSON.stringify(tree));
      assert.equal(dialog.modal, true);
      assert.equal(dialog.name, caption);
      const focused = find(dialog, (n) => n.focused);
      assert.deepEqual({ role: focused?.role, name: focused?.name }, { role: 'button', name: 'OK' });
      await tab.close();
    });
  }
});

for (const engine of engines) {
  describe(`${engine.name} keyboard`, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    for (const [name, key] of [['Enter', 'Enter'], ['Space', ' ']]) {
      test(`Tab reaches the hint, ${name} starts the tune`, async () => {
        const tab = await browser.open(pageUrl);
        await tab.waitFor(hintShown);
        await tab.press('Tab');
        assert.equal(await tab.eval(() => document.activeElement?.id), 'hint');
        await tab.press(key);
        await tab.waitFor(tunePlaying, 10000);
        assert.equal(await tab.eval(hintShown), false);
        await tab.close();
      });
    }

    test('Enter closes the box, whose focus is on OK', async () => {
      const tab = await browser.open(brokenUrl);
      await tab.waitFor(() => document.querySelector('dialog.box[open]'));
      assert.equal(await tab.eval(() => document.activeElement?.textContent), 'OK');
      await tab.press('Enter');
      await tab.waitFor(() => !document.querySelector('dialog.box'));
      await tab.close();
    });
  });
}
