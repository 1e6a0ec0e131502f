// SPDX-License-Identifier: MIT
// What the page's tests share: where the page is, from disk and from a local web server, and
// how to read it in any engine's tab (see engines.mjs).
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export { engines } from './engines.mjs';

export const pagePath = process.env.TAVRO_PAGE;
export const pageUrl = pathToFileURL(pagePath).href;

// The page's text, and the same page without its tune, which fails at start-up.
export const pageText = readFileSync(pagePath, 'latin1');
export const pageTextWithoutTune = pageText.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/, '$1');

// A web server on a free port of 127.0.0.1 for the files of folder. A path's %XX escapes are
// decoded where they are escapes and a lone % is kept, as common servers do.
export async function serveFolder(folder) {
  const server = createServer((request, response) => {
    const decoded = (run) => {
      try {
        return decodeURIComponent(run);
      } catch {
        return run;
      }
    };
    const parts = request.url.split(/[?#]/)[0].split('/')
      .map((part) => part.replace(/(?:%[0-9A-Fa-f]{2})+/g, decoded))
      .filter((part) => part !== '' && part !== '..');
    try {
      const body = readFileSync(path.join(folder, ...parts));
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`,
           close: () => new Promise((resolve) => {
             server.close(resolve);
             server.closeAllConnections(); // the browser's, kept alive
           }) };
}

// The page from the disk and from the web server: the places a test runs it from.
export async function pageOrigins() {
  const server = await serveFolder(path.dirname(pagePath));
  const name = encodeURIComponent(path.basename(pagePath));
  return { origins: [{ name: 'file', url: pageUrl }, { name: 'http', url: `${server.url}/${name}` }],
           close: server.close };
}

// A browser of engine and the page's origins for the tests of the suite it is called in:
// run.browser and run.server, started before them and stopped after.
export function browserAndOrigins(engine) {
  const run = {};
  before(async () => {
    run.browser = await engine.launch();
    run.server = await pageOrigins();
  });
  after(async () => {
    await run.browser?.close();
    await run.server?.close();
  });
  return run;
}

// Requests that left the page: anything but the page itself and the data it holds.
export function outsideRequests(requests, url) {
  const own = url.split('#')[0];
  return requests.filter((r) => r.split('#')[0] !== own && !/^(data|blob):/.test(r));
}

export async function firstFrame(tab) {
  await tab.waitFor(() => performance.getEntriesByName('tavro-first-frame').length > 0, 20000);
}

// The composer opened once the first frame is shown, with text written in it.
export async function compose(tab, text) {
  await firstFrame(tab);
  await tab.eval((written) => {
    document.getElementById('card-open').click();
    const field = document.getElementById('card-text');
    field.value = written;
    field.dispatchEvent(new Event('input'));
  }, text);
}

export async function steps(tab) {
  return tab.eval(() => Number(document.getElementById('surface').dataset.steps));
}

export async function untilSteps(tab, count, timeout = 10000) {
  await tab.waitFor((n) => Number(document.getElementById('surface').dataset.steps) >= n,
                    timeout, count);
}

// The canvas's pixels as RGB bytes, rows top first.
export async function surfaceRgb(tab) {
  const rgba = await tab.eval(() => {
    const surface = document.getElementById('surface');
    const { data } = surface.getContext('2d').getImageData(0, 0, surface.width, surface.height);
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const bytes = Buffer.from(rgba, 'base64');
  const rgb = Buffer.alloc((bytes.length / 4) * 3);
  for (let i = 0, j = 0; i < bytes.length; i += 4, j += 3) {
    rgb[j] = bytes[i];
    rgb[j + 1] = bytes[i + 1];
    rgb[j + 2] = bytes[i + 2];
  }
  return rgb;
}

// The tune playing: the page took the gesture.
export async function untilTunePlays(tab) {
  await tab.waitFor(() => !document.getElementById('tune').paused &&
                          document.getElementById('tune').currentTime > 0.3, 10000);
}

// The centre of an element of the page, in CSS pixels of the viewport, for a click.
export async function centreOf(tab, selector) {
  return tab.eval((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
}

// A binary PPM (P6, maxval 255) as tavro-snow writes it.
export function readPpm(file) {
  const bytes = readFileSync(file);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 64).toString('latin1'));
  if (!header) {
    throw new Error(`${file} is not a binary PPM`);
  }
  const start = header[0].length;
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(start) };
}

// What tavro-snow writes for the painted window after seed and ticks, with a message in the
// sky when one is given.
const snowFolder = mkdtempSync(path.join(os.tmpdir(), 'tavro-snow-'));
let snowRuns = 0;
export function snow(seed, ticks, message) {
  const file = path.join(snowFolder, `snow-${(snowRuns += 1)}.ppm`);
  execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--seed', String(seed),
                                        '--ticks', String(ticks), '--out', file,
                                        ...(message === undefined ? [] : ['--message', message])]);
  return readPpm(file);
}

// The canvas holds exactly want's pixels (readPpm's form).
export async function assertCanvasIs(tab, want) {
  assert.equal(await tab.eval(() => {
    const s = document.getElementById('surface');
    return `${s.width}x${s.height}`;
  }), `${want.width}x${want.height}`);
  const got = await surfaceRgb(tab);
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
