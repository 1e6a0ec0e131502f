// SPDX-License-Identifier: MIT
// Opens the page in Debian's Chromium, headless, and watches what it does: console errors,
// uncaught errors and every request, which must never leave the file.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(path.join(process.env.TAVRO_WEB_MODULES, 'package.json'));
const puppeteer = require('puppeteer-core');

export const pagePath = process.env.TAVRO_PAGE;
export const pageUrl = pathToFileURL(pagePath).href;

// The page's text, and the same page without its tune, which fails at start-up.
export const pageText = readFileSync(pagePath, 'latin1');
export const pageTextWithoutTune = pageText.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/, '$1');

// The flags keep Chromium from reaching out on its own (updates, sync, field trials), so that
// every request seen is the page's.
export async function launch(extraArgs = []) {
  const args = [...(process.env.TAVRO_GPU ? [] : ['--disable-gpu']), '--disable-quic', '--no-first-run', '--disable-sync',
                '--disable-background-networking', '--disable-component-update',
                '--disable-default-apps', ...extraArgs];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox'); // Chromium refuses to start as root without it
  }
  return puppeteer.launch({
    executablePath: process.env.TAVRO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
}

// A new tab on url, with what went wrong in it and everything its console said collected as
// it runs.
export async function open(browser, url, { viewport = { width: 800, height: 600 } } = {}) {
  const page = await browser.newPage();
  const problems = [];
  const requests = [];
  const messages = [];
  page.on('console', (message) => {
    messages.push(message.text());
    if (message.type() === 'error') {
      problems.push(`console: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page: ${error.message}`));
  page.on('request', (request) => requests.push(request.url()));
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  await page.bringToFront();
  return { page, problems, requests, messages };
}

// Requests that left the file: anything but the file itself and the data it holds.
export function outsideRequests(requests, url) {
  const own = url.split('#')[0];
  return requests.filter((r) => r.split('#')[0] !== own && !/^(data|blob):/.test(r));
}

// Puppeteer's own evaluations count as a person's gesture; these do not.
export async function untilQuietly(page, expression, timeout = 10000) {
  const session = await page.createCDPSession();
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const { result } = await session.send('Runtime.evaluate',
                                          { expression, returnByValue: true, userGesture: false });
    if (result.value) {
      await session.detach();
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`still not ${expression}`);
}

export async function firstFrame(page) {
  await page.waitForFunction(
    () => performance.getEntriesByName('tavro-first-frame').length > 0, { timeout: 20000 });
}

export async function steps(page) {
  return Number(await page.$eval('#surface', (s) => s.dataset.steps));
}

// The canvas's pixels as RGB bytes, rows top first.
export async function surfaceRgb(page) {
  const rgba = await page.$eval('#surface', (surface) => {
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

// A web server on a free port of 127.0.0.1 for the files of folder. A path's %XX escapes are
// decoded where they are escapes and a lone % is kept, as common servers do.
export async function serveFolder(folder) {
  const server = http.createServer((request, response) => {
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
