// SPDX-License-Identifier: MIT
// The composer, in every engine, from the disk and from a server: reached and used by the
// keyboard alone, it draws what is typed into the sky as a #message= fragment does, refuses
// what cannot be written with the reason and no saving, saves the card tavro-card writes
// (from the page and from a card), and keeps clear of the sky, on a desktop and on a phone.
// The page's text is in the form the engines serialise back unchanged, which is what the card
// is made from where the page cannot read its own bytes.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pageOrigins, firstFrame, snow, assertCanvasIs, centreOf, untilTunePlays, browserAndOrigins, compose } from './harness.mjs';

const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-composer-'));
const twoLines = 'Joyeux Noël, chère Élodie\nEt meilleurs vœux à tous « 2027 »';

function card(page, message, name) {
  const file = path.join(work, name);
  execFileSync(process.env.TAVRO_CARD, ['--page', page, '--message', message, file]);
  return file;
}

const focusedId = () => document.activeElement?.id ?? null;
const stepsAre = (t) => document.getElementById('surface').dataset.steps === t;

// Presses Tab until the composer's button has the focus (the hint may come first), Enter.
async function openByKeyboard(tab) {
  for (let presses = 0; presses < 4 && (await tab.eval(focusedId)) !== 'card-open'; ++presses) {
    await tab.press('Tab');
  }
  assert.equal(await tab.eval(focusedId), 'card-open');
  await tab.press('Enter');
  await tab.waitFor(() => document.activeElement?.id === 'card-text');
}

// Sets the field's text as a paste would, the caret at its end.
async function write(tab, text) {
  await tab.eval((t) => {
    const field = document.getElementById('card-text');
    field.focus();
    field.value = t;
    field.setSelectionRange(t.length, t.length);
    field.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste' }));
  }, text);
}

// Waits for the sky to show the fragment with this message and the run to end.
async function untilPreviewed(tab, message, ticks) {
  await tab.waitFor((m) => decodeURIComponent(location.hash).includes(`message=${m}`), 10000, message);
  await tab.waitFor(stepsAre, 60000, String(ticks));
}

// The bytes of the card the composer saves, caught on their way to the download, which is
// left out: Firefox's downloads panel would take the keyboard from the next tab.
async function savedCard(tab) {
  await tab.eval(() => {
    window.savedCards = [];
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      if (blob.type === 'text/html') {
        window.savedCards.push(blob);
      }
      return make.call(URL, blob);
    };
    HTMLAnchorElement.prototype.click = function saving() {
      window.savedName = this.download;
    };
    document.getElementById('card-save').click();
  });
  await tab.waitFor(() => window.savedCards.length > 0, 20000);
  assert.equal(await tab.eval(() => window.savedName), 'carte.html');
  const base64 = await tab.eval(async () => {
    const bytes = new Uint8Array(await window.savedCards[0].arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Chromium cannot fetch a page from disk, and says so on its console: the one expected problem.
const unexpected = (problems) => (problems ?? []).filter((p) => !/fetch|Failed to load resource/.test(p));

for (const engine of engines) {
  describe(engine.name, () => {
    const run = browserAndOrigins(engine);

    test('the page is in the form the engine serialises back unchanged', async () => {
      const tab = await run.browser.open('about:blank');
      const differs = await tab.eval((text) => {
        const parsed = new DOMParser().parseFromString(text, 'text/html');
        const back = `<!DOCTYPE html>${parsed.documentElement.outerHTML}`;
        let at = 0;
        while (at < text.length && back[at] === text[at]) {
          at += 1;
        }
        return at === text.length && back.length === text.length ? null
          : `at ${at}: ${JSON.stringify(text.slice(at - 30, at + 30))} became ${JSON.stringify(back.slice(at - 30, at + 30))}`;
      }, readFileSync(process.env.TAVRO_PAGE, 'utf8'));
      assert.equal(differs, null);
      await tab.close();
    });

    test('typed by the keyboard, accents and two lines: the sky is tavro-snow --message\'s, the run kept', async () => {
      const tab = await run.browser.open(`${run.server.origins[0].url}#seed=5&ticks=2000`);
      await firstFrame(tab);
      await tab.waitFor(stepsAre, 60000, '2000');
      await openByKeyboard(tab);
      await tab.type(twoLines);
      await untilPreviewed(tab, twoLines, 2000);
      assert.match(await tab.eval(() => location.hash), /^#seed=5&ticks=2000&message=/);
      await assertCanvasIs(tab, snow(5, 2000, twoLines));
      assert.match(await tab.eval(() => document.getElementById('card-left').textContent),
                   /^Il reste \d+ caractères sur cette ligne\.$/);
      assert.deepEqual(unexpected(tab.problems), []);
      await tab.close();
    });

    test('the greeting starts again at each pause in the typing, the tune going on', { skip: !engine.tunePlays && 'its audio element would stall the test' }, async () => {
      const tab = await run.browser.open(run.server.origins[0].url);
      await firstFrame(tab);
      await tab.waitFor(() => !document.getElementById('hint').hidden);
      const { x, y } = await centreOf(tab, '#hint');
      await tab.click(x, y);
      await untilTunePlays(tab);
      await openByKeyboard(tab);
      let before = await tab.eval(() => document.getElementById('tune').currentTime);
      for (const [typed, shown] of [['Un', 'Un'], ['\nDeux', 'Un / Deux']]) {
        await tab.type(typed);
        await tab.waitFor((t) => document.getElementById('surface').getAttribute('aria-label').endsWith(`« ${t} ».`), 10000, shown);
        const tune = await tab.eval(() => ({ paused: document.getElementById('tune').paused,
                                             at: document.getElementById('tune').currentTime }));
        assert.equal(tune.paused, false);
        assert.ok(tune.at > before, `the tune at ${tune.at} s after ${before} s`);
        before = tune.at;
      }
      await tab.close();
    });

    test('each text that cannot be written gives its reason and disables saving; fixed, it saves', async () => {
      const tab = await run.browser.open(`${run.server.origins[0].url}#seed=2&ticks=100`);
      await firstFrame(tab);
      await openByKeyboard(tab);
      const refusals = [
        ['Bonne année ☃', "☃ n'existe pas dans la police"],
        ['un\ndeux\ntrois', 'Le ciel ne tient que deux lignes : la troisième est de trop.'],
        [`court\n${'W'.repeat(62)}`, 'La ligne 2 est trop longue : 61 caractères au plus.'],
      ];
      for (const [text, reason] of refusals) {
        await write(tab, text);
        const shown = await tab.eval(() => ({
          problem: document.getElementById('card-problem').textContent,
          live: document.getElementById('card-problem').getAttribute('aria-live'),
          left: document.getElementById('card-left').textContent,
          saving: document.getElementById('card-save').disabled }));
        assert.deepEqual(shown, { problem: reason, live: 'polite', left: '', saving: true }, text);
      }
      // A refused text never reaches the sky.
      await new Promise((resolve) => setTimeout(resolve, 600));
      assert.equal(await tab.eval(() => location.hash), '#seed=2&ticks=100');
      await write(tab, 'Bonne année');
      assert.deepEqual(await tab.eval(() => [document.getElementById('card-problem').textContent,
                                             document.getElementById('card-left').textContent,
                                             document.getElementById('card-save').disabled]),
                       ['', 'Il reste 50 caractères sur cette ligne.', false]);
      await tab.close();
    });

    for (const origin of ['file', 'http']) {
      test(`from ${origin}: the saved card is tavro-card's, opens to its pixels, and a card of it replaces its message`, async () => {
        const url = run.server.origins.find((o) => o.name === origin).url;
        const tab = await run.browser.open(url);
        await firstFrame(tab);
        await openByKeyboard(tab);
        await write(tab, twoLines);
        const saved = await savedCard(tab);
        const want = readFileSync(card(process.env.TAVRO_PAGE, twoLines, `want-${engine.name}-${origin}.html`));
        assert.ok(saved.equals(want), `${saved.length} bytes where tavro-card writes ${want.length}`);
        assert.deepEqual(unexpected(tab.problems), []);
        await tab.close();

        const savedFile = path.join(work, `carte-${engine.name}-${origin}.html`);
        writeFileSync(savedFile, saved);
        const again = await run.browser.open(`${pathToFileURL(savedFile).href}#seed=6&ticks=500`);
        await firstFrame(again);
        await again.waitFor(stepsAre, 60000, '500');
        await assertCanvasIs(again, snow(6, 500, twoLines));
        await openByKeyboard(again);
        await write(again, 'Merci !');
        const answer = await savedCard(again);
        assert.ok(answer.equals(readFileSync(card(savedFile, 'Merci !', `answer-${engine.name}-${origin}.html`))));
        assert.ok(answer.equals(readFileSync(card(process.env.TAVRO_PAGE, 'Merci !', `merci-${engine.name}-${origin}.html`))));
        await again.close();
      });
    }

    test('keyboard only: Tab reaches every control of the panel in order, Escape closes it', async () => {
      for (const { name, url } of run.server.origins) {
        const tab = await run.browser.open(url);
        await firstFrame(tab);
        await openByKeyboard(tab);
        const order = ['card-text', 'card-save', ...(await tab.eval(() => !document.getElementById('card-video').hidden) ? ['card-video'] : []),
                       ...(name === 'http' ? ['card-link'] : []), 'card-close'];
        const reached = [await tab.eval(focusedId)];
        for (let i = 1; i < order.length; ++i) {
          await tab.press('Tab');
          reached.push(await tab.eval(focusedId));
        }
        assert.deepEqual(reached, order, name);
        await tab.press('Escape');
        assert.deepEqual(await tab.eval(() => [document.getElementById('card').hidden, document.activeElement?.id]),
                         [true, 'card-open']);
        // Fermer closes it as Escape does.
        await tab.press('Enter');
        await tab.waitFor(() => document.activeElement?.id === 'card-text');
        for (let i = 1; i < order.length; ++i) {
          await tab.press('Tab');
        }
        await tab.press('Enter');
        assert.equal(await tab.eval(() => document.getElementById('card').hidden), true);
        await tab.close();
      }
    });

    test('a message is in the canvas\'s text alternative, quoted, and told once at the start', async () => {
      const tab = await run.browser.open(`${run.server.origins[0].url}#message=${encodeURIComponent('Bonne année / à tous')}`);
      await firstFrame(tab);
      const told = () => document.getElementById('sky-message').textContent;
      await tab.waitFor(told);
      assert.equal(await tab.eval(told), 'Message dans le ciel : « Bonne année / à tous ».');
      assert.match(await tab.eval(() => document.getElementById('surface').getAttribute('aria-label')),
                   /« Bonne année ! ».* Dans le ciel, le message « Bonne année \/ à tous »\.$/);
      // The composer's preview changes the text alternative and tells nothing more.
      await openByKeyboard(tab);
      await write(tab, 'Salut');
      await tab.waitFor(() => document.getElementById('surface').getAttribute('aria-label').endsWith('« Salut ».'));
      assert.equal(await tab.eval(told), 'Message dans le ciel : « Bonne année / à tous ».');
      await tab.close();
    });
  });
}

// The download itself, as the browser saves it: carte.html, tavro-card's bytes.
for (const engine of engines) {
  describe(`${engine.name}, saving into a folder`, () => {
    let browser;
    const downloads = path.join(work, `downloads-${engine.name}`);
    before(async () => {
      mkdirSync(downloads);
      browser = await engine.launch({ downloads });
    });
    after(async () => { await browser?.close(); });

    test('« Enregistrer la carte » saves carte.html', async () => {
      const tab = await browser.open(pathToFileURL(process.env.TAVRO_PAGE).href);
      await compose(tab, twoLines);
      await tab.eval(() => document.getElementById('card-save').click());
      const file = path.join(downloads, 'carte.html');
      for (const end = Date.now() + 10000; !(existsSync(file) && readdirSync(downloads).length === 1) && Date.now() < end;) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.deepEqual(readdirSync(downloads), ['carte.html']);
      assert.ok(readFileSync(file).equals(readFileSync(card(process.env.TAVRO_PAGE, twoLines, `download-${engine.name}.html`))));
      await tab.close();
    });
  });
}

describe('Chromium', () => {
  let browser;
  before(async () => { browser = await engines.find((e) => e.name === 'Chromium').launch(); });
  after(async () => { await browser?.close(); });

  function nodes(tree) {
    return [tree, ...(tree.children || []).flatMap(nodes)];
  }

  test('every control of the composer has its French name; the image\'s name holds the message', async () => {
    const tab = await browser.open(`${pathToFileURL(process.env.TAVRO_PAGE).href}#message=Salut`);
    await firstFrame(tab);
    await openByKeyboard(tab);
    const all = nodes(await tab.page.accessibility.snapshot({ interestingOnly: false }));
    const named = (role, name) => all.some((n) => n.role === role && n.name === name);
    for (const [role, name] of [['textbox', 'Votre message'], ['button', 'Enregistrer la carte'],
                                ['button', 'Fermer']]) {
      assert.ok(named(role, name), `${role} « ${name} »`);
    }
    const image = all.find((n) => n.role === 'image' || n.role === 'img');
    assert.match(image.name, /Dans le ciel, le message « Salut »\.$/);
    await tab.close();
  });

  test('a page of another build makes no card, as tavro-card refuses it, and says so', async () => {
    const other = path.join(work, 'autre version.html');
    writeFileSync(other, readFileSync(process.env.TAVRO_PAGE, 'utf8')
      .replace(/<meta name="tavro-version" content="[^"]*">/, '<meta name="tavro-version" content="0.0.1">'));
    const tab = await browser.open(pathToFileURL(other).href);
    await firstFrame(tab);
    await openByKeyboard(tab);
    await write(tab, 'Salut');
    await tab.eval(() => {
      window.savedCards = 0;
      const make = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        window.savedCards += blob.type === 'text/html' ? 1 : 0;
        return make.call(URL, blob);
      };
      document.getElementById('card-save').click();
    });
    await tab.waitFor(() => document.getElementById('card-problem').textContent !== '');
    assert.equal(await tab.eval(() => document.getElementById('card-problem').textContent),
                 "Cette page n'est pas celle de la carte : elle ne peut pas en faire une.");
    assert.equal(await tab.eval(() => window.savedCards), 0);
    assert.ok(tab.messages.some((m) => m.includes('no card: this page is the page of tavro 0.0.1')), tab.messages.join('\n'));
    await tab.close();
  });

  test('over http, « Copier le lien » copies the page\'s address with the message, the run kept', async () => {
    const server = await pageOrigins();
    try {
      const url = server.origins.find((o) => o.name === 'http').url;
      const tab = await browser.open(`${url}#seed=1&ticks=10`);
      await firstFrame(tab);
      await openByKeyboard(tab);
      await write(tab, twoLines);
      await tab.eval(() => {
        navigator.clipboard.writeText = async (text) => { window.copied = text; };
        document.getElementById('card-link').click();
      });
      await tab.waitFor(() => document.getElementById('card-problem').textContent === 'Lien copié.');
      const link = await tab.eval(() => window.copied);
      const encoded = readFileSync(card(process.env.TAVRO_PAGE, twoLines, 'lien.html'), 'utf8')
        .match(/<meta name="tavro-message" content="([^"]*)">/)[1];
      assert.equal(link, `${url}#seed=1&ticks=10&message=${encoded}`);
      await tab.close();
    } finally {
      await server.close();
    }
  });

  // Viewport, and whether the canvas may rise: where there is room below it the panel sits
  // there, elsewhere it covers at most the bottom of the black ground, never the sky.
  for (const { width, height, ratio, room } of [{ width: 390, height: 844, ratio: 3, room: true },
                                                { width: 1280, height: 800, ratio: 1, room: true },
                                                { width: 1280, height: 1000, ratio: 1, room: false }]) {
    test(`a ${width}x${height} viewport: the open panel keeps clear of the sky`, async () => {
      const tab = await browser.open(pathToFileURL(process.env.TAVRO_PAGE).href,
                                     { viewport: { width, height, deviceScaleFactor: ratio, isMobile: width < height, hasTouch: width < height } });
      await firstFrame(tab);
      await openByKeyboard(tab);
      // The canvas moves at the frame after the dock has changed (the hint goes once the tune
      // plays): the place it settles at.
      const settle = (roomBelow) => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect();
        const canvas = rect('surface');
        const panel = rect('card');
        // The picture's lower fifth is its ground: houses, snowman and the snow on them.
        const holds = panel.height > 0 && panel.bottom <= innerHeight &&
          panel.top >= (roomBelow ? canvas.bottom - 0.01 : canvas.top + canvas.height * 0.8);
        return { holds, canvasTop: canvas.top, canvasBottom: canvas.bottom, panelTop: panel.top,
                 panelBottom: panel.bottom };
      };
      let box = await tab.eval(settle, room);
      for (const end = Date.now() + 3000; !box.holds && Date.now() < end;) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        box = await tab.eval(settle, room);
      }
      assert.ok(box.holds, JSON.stringify(box));
      await tab.close();
    });
  }
});
