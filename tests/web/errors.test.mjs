// SPDX-License-Identifier: MIT
// Start-up going wrong, in every engine. A page whose tune is missing fails as the desktop
// does without music.mid: the start-up failure box, in its French words, and no snow. A page
// saved under a name with a lone % still greets, and its box names it. Whatever else fails
// before the first frame shows the start-up failure box too, never a silent black page.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pageText as html, pageTextWithoutTune as withoutTune, firstFrame, untilSteps,
         serveFolder, centreOf } from './harness.mjs';

const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-errors-'));

let server;
before(async () => { server = await serveFolder(work); });
after(async () => { await server?.close(); });

// Writes text as folder/name under the work folder; its URL from disk keeps every % as it is,
// as a browser given the file's path does, or through the server.
function save(folder, name, text, origin) {
  mkdirSync(path.join(work, folder), { recursive: true });
  writeFileSync(path.join(work, folder, name), text, 'latin1');
  const escaped = `${folder}/${name}`.replaceAll(' ', '%20');
  return origin === 'file' ? `${pathToFileURL(work).href}/${escaped}` : `${server.url}/${escaped}`;
}

async function openBox(tab) {
  await tab.waitFor(() => document.querySelector('dialog.box[open]'));
  return tab.eval(() => {
    const d = document.querySelector('dialog.box');
    return { caption: d.querySelector('.caption').textContent, text: d.querySelector('.text').textContent,
             buttons: [...d.querySelectorAll('button')].map((b) => b.textContent),
             count: document.querySelectorAll('dialog.box').length };
  });
}

// What breaks each page before its program shows anything, and what the box must say.
const broken = [
  { what: 'a program that does not compile',
    change: (text) => text.replace(/startTavro\("([A-Za-z0-9+/]{64})/, 'startTavro("AAAA$1'),
    says: /WebAssembly|wasm|abort/i },
  { what: 'a page that names a number the program does not have',
    change: (text) => text.replace("'TuneEnded', 'Resume'", "'TuneEnded', 'Resume', 'Rewound'"),
    says: /Event\.Rewound/ },
  { what: 'an error on the page\'s side while the program starts',
    change: (text) => text.replace('document.title=UTF8ToString(title)',
                                   'document.title=UTF8ToString(title).no.such'),
    says: /such/ },
];

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    test('without its tune the page shows the start-up failure box and no snow', async () => {
      assert.notEqual(withoutTune, html);
      const tab = await browser.open(save('plain', 'sans-musique.html', withoutTune, 'file'));
      const box = await openBox(tab);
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

    for (const origin of ['file', 'http']) {
      for (const name of ['voeux 100%.html', 'a%zz.html', '%.html']) {
        test(`saved as "${name}", over ${origin}: the greeting runs, and its box names the file`, async () => {
          const greeting = await browser.open(save('whole', name, html, origin));
          await firstFrame(greeting);
          await untilSteps(greeting, 6);
          assert.deepEqual(greeting.problems ?? [], []);
          await greeting.close();

          const failing = await browser.open(save('without-tune', name, withoutTune, origin));
          const box = await openBox(failing);
          assert.ok(box.text.startsWith(`Exception EMCIDeviceError dans le module ${name} à `), box.text);
          await failing.close();
        });
      }
    }

    for (const { what, change, says } of broken) {
      test(`${what}: the start-up failure box says what went wrong`, async () => {
        const text = change(html);
        assert.notEqual(text, html, 'the page was changed');
        const tab = await browser.open(save('broken', 'carte.html', text, 'file'));
        const box = await openBox(tab);
        assert.equal(box.caption, "Erreur de l'application");
        assert.match(box.text, /^La page n'a pas pu démarrer le programme\.\n/);
        assert.match(box.text, says);
        assert.deepEqual(box.buttons, ['OK']);
        if (tab.problems) {
          assert.ok(tab.problems.some((p) => p.startsWith('console: tavro:')), 'and the console has it');
        }
        assert.equal(box.count, 1);
        await tab.close();
      });
    }
  });
}
