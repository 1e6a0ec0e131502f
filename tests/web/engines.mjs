// SPDX-License-Identifier: MIT
// The three browser engines the page is tested in, behind one small interface, so that each
// test runs in every engine from a table:
//   Chromium and Firefox through puppeteer-core (CDP and WebDriver BiDi), WebKitGTK through
//   plain W3C WebDriver over HTTP. Each engine starts what it needs (a sound server, an X
//   display, a driver) and stops it again.
// A browser: open(url, { viewport }) gives a tab; close(). A tab: go(url) / eval(fn, ...args) /
// waitFor(fn, timeout, ...args) / click(x, y) / tap(x, y) where there is touch / press(key:
// 'Tab', 'Enter', 'Escape' or ' ') / type(text, a newline for Enter) / title() / close(); `problems` and `requests` are what the page did
// wrong and asked for, where the engine lets the test see them (null where not). eval never
// counts as a person's gesture, so the tests see the page as it is before anyone touches it.
// launch({ downloads: DIR }) has the browser save what the page downloads into DIR, asking
// nothing; launch({ autoplay: true }), in Chromium only, lets the page's sound play with no
// gesture first.
// `messages` is everything the console said, where the engine passes it on (null where not).
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(path.join(process.env.TAVRO_WEB_MODULES, 'package.json'));
const puppeteer = require('puppeteer-core');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Helper processes of this test run, stopped at close or, at the latest, when node exits.
const helpers = new Set();
process.on('exit', () => helpers.forEach((child) => child.kill('SIGKILL')));

function startHelper(command, args, options = {}) {
  const child = spawn(command, args, { stdio: 'ignore', ...options });
  helpers.add(child);
  child.on('exit', () => helpers.delete(child));
  return child;
}

async function stopHelper(child) {
  if (child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await exited;
  }
}

async function until(what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}`);
    }
    await sleep(50);
  }
}

// The function called with its arguments in the page, its result passed back as JSON text.
function expression(fn, args) {
  return `(async () => JSON.stringify(await (${fn})(...${JSON.stringify(args)})))()`;
}

// What every tab has: waiting on the page, and the problems a test wants to be none.
class Tab {
  async waitFor(fn, timeout = 10000, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.eval(fn, ...args);
      if (value) {
        return value;
      }
      if (Date.now() > end) {
        throw new Error(`still not ${fn}`);
      }
      await sleep(50);
    }
  }
}

// --- Chromium and Firefox, through puppeteer

class PuppeteerTab extends Tab {
  constructor(page, quietEval) {
    super();
    this.page = page;
    this.quietEval = quietEval;
    this.problems = [];
    this.requests = [];
    this.messages = [];
    page.on('console', (message) => {
      this.messages.push(message.text());
      if (message.type() === 'error') {
        this.problems.push(`console: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => this.problems.push(`page: ${error.message}`));
    page.on('request', (request) => this.requests.push(request.url()));
  }

  async eval(fn, ...args) {
    const text = await this.quietEval(this.page, expression(fn, args));
    return text === undefined ? undefined : JSON.parse(text);
  }

  go(url) { return this.page.goto(url); }
  click(x, y) { return this.page.mouse.click(x, y); }
  tap(x, y) { return this.page.touchscreen.tap(x, y); }
  press(key) { return this.page.keyboard.press(key); }
  type(text) { return this.page.keyboard.type(text); }
  title() { return this.page.title(); }
  close() { return this.page.close(); }
}

class PuppeteerBrowser {
  constructor(browser, quietEval, stop = async () => {}) {
    this.browser = browser;
    this.quietEval = quietEval;
    this.stop = stop;
  }

  // viewport: puppeteer's, with deviceScaleFactor, isMobile and hasTouch where supported.
  async open(url, { viewport = { width: 800, height: 600 } } = {}) {
    const page = await this.browser.newPage();
    const tab = new PuppeteerTab(page, this.quietEval);
    await page.setViewport(viewport);
    await page.goto(url, { waitUntil: 'load' });
    await page.bringToFront();
    return tab;
  }

  async close() {
    await this.browser.close();
    await this.stop();
  }
}

// The flags keep Chromium from reaching out on its own (updates, sync, field trials), so that
// every request seen is the page's. Sound waits for the person's first activation, as in
// desktop Chrome, unless autoplay is asked for.
async function launchChromium({ downloads, autoplay = false } = {}) {
  const args = [...(process.env.TAVRO_GPU ? [] : ['--disable-gpu']), '--disable-quic', '--no-first-run',
                '--disable-sync', '--disable-background-networking', '--disable-component-update',
                '--disable-default-apps',
                `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox'); // Chromium refuses to start as root without it
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.TAVRO_CHROMIUM || '/usr/bin/chromium', headless: true, args });
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  const sessions = new WeakMap();
  return new PuppeteerBrowser(browser, async (page, source) => {
    if (!sessions.has(page)) {
      sessions.set(page, await page.createCDPSession());
    }
    const { result, exceptionDetails } = await sessions.get(page).send('Runtime.evaluate', {
      expression: source, awaitPromise: true, returnByValue: true, userGesture: false });
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    }
    return result.value;
  });
}

// Firefox plays into a PulseAudio null sink of its own: without a sound server its audio
// element fails with a media error. Its profile and the sound server live in a temporary home.
async function launchFirefox({ downloads } = {}) {
  const home = mkdtempSync(path.join(os.tmpdir(), 'tavro-firefox-'));
  const runtime = path.join(home, 'run');
  const environment = { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime };
  const pulse = startHelper('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
    '--load=module-native-protocol-unix', '--load=module-null-sink sink_name=nullsink'],
    { env: environment });
  await until('the sound server', () => existsSync(path.join(runtime, 'pulse', 'native')));
  const stop = async () => {
    await stopHelper(pulse);
    rmSync(home, { recursive: true, force: true });
  };
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.TAVRO_FIREFOX || '/usr/bin/firefox-esr',
      headless: true, env: environment,
      extraPrefsFirefox: downloads ? { 'browser.download.dir': downloads, 'browser.download.folderList': 2,
                                       'browser.download.useDownloadDir': true } : {} });
  } catch (error) {
    await stop();
    throw error;
  }
  return new PuppeteerBrowser(browser, async (page, source) => {
    const { result } = await page.browser().connection.send('script.evaluate', {
      expression: source, target: { context: page.mainFrame()._id }, awaitPromise: true,
      resultOwnership: 'none', userActivation: false });
    if (result.type === 'exception') {
      throw new Error(result.exceptionDetails.text);
    }
    return result.result.value;
  }, stop);
}

// --- WebKitGTK, through W3C WebDriver

const webDriverKeys = { Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', ' ': ' ' };

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// An X display of its own: Xvfb picks a free number and tells it on a pipe.
async function startDisplay() {
  const xvfb = startHelper('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                           { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        resolve(text.trim());
      }
    });
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { xvfb, display: `:${number}` };
}

// One MiniBrowser window, one page at a time.
class WebKitTab extends Tab {
  constructor(call) {
    super();
    this.call = call;
    this.problems = null; // plain WebDriver does not pass on the console
    this.requests = null;
    this.messages = null;
  }

  async eval(fn, ...args) {
    const text = await this.call('POST', 'execute/async', {
      script: `${expression(fn, args)}.then(arguments[0], (e) => arguments[0](JSON.stringify({ thrown: String(e) })))`,
      args: [] });
    const value = text === undefined ? undefined : JSON.parse(text);
    if (value?.thrown) {
      throw new Error(value.thrown);
    }
    return value;
  }

  // Straight to url, as a person typing it: a new fragment alone does not load WebKit's page.
  go(url) { return this.call('POST', 'url', { url }); }

  click(x, y) {
    return this.actions({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] });
  }

  press(key) {
    const value = webDriverKeys[key];
    return this.actions({ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value }, { type: 'keyUp', value }] });
  }

  type(text) {
    const values = [...text].map((c) => (c === '\n' ? webDriverKeys.Enter : c));
    return this.actions({ type: 'key', id: 'keyboard', actions: values.flatMap((value) => [
      { type: 'keyDown', value }, { type: 'keyUp', value }]) });
  }

  async actions(source) {
    await this.call('POST', 'actions', { actions: [source] });
    await this.call('DELETE', 'actions');
  }

  title() { return this.call('GET', 'title'); }

  // A new fragment alone does not load the page again in WebKit: the next open goes through
  // a blank page.
  async close() { await this.call('POST', 'url', { url: 'about:blank' }); }
}

class WebKitBrowser {
  constructor(call, stop) {
    this.call = call;
    this.stop = stop;
  }

  // The viewport is the window's inside, at the display's one device pixel per CSS pixel.
  async open(url, { viewport = { width: 800, height: 600 } } = {}) {
    const tab = new WebKitTab(this.call);
    await this.call('POST', 'url', { url: 'about:blank' });
    // The window's frame and tool bar are around the viewport: grow it by what they take.
    const rect = await this.call('GET', 'window/rect');
    const inside = await tab.eval(() => ({ width: innerWidth, height: innerHeight }));
    await this.call('POST', 'window/rect', { width: viewport.width + rect.width - inside.width,
                                             height: viewport.height + rect.height - inside.height });
    await this.call('POST', 'url', { url });
    return tab;
  }

  async close() {
    await this.call('DELETE', '').catch(() => {});
    await this.stop();
  }
}

// MiniBrowser saves downloads into the XDG download folder: a configuration of its own names it.
async function launchWebKit({ downloads } = {}) {
  const { xvfb, display } = await startDisplay();
  const port = await freePort();
  const config = downloads && mkdtempSync(path.join(os.tmpdir(), 'tavro-webkit-'));
  if (config) {
    writeFileSync(path.join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  }
  const driver = startHelper('WebKitWebDriver', [`--port=${port}`],
                             { env: { ...process.env, DISPLAY: display, ...(config && { XDG_CONFIG_HOME: config }) } });
  const stop = async () => {
    await stopHelper(driver);
    await stopHelper(xvfb);
    if (config) {
      rmSync(config, { recursive: true, force: true });
    }
  };
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, url, body) => {
    // A driver that stops answering fails the test in a minute rather than hanging it.
    const response = await fetch(url, { method, headers: { 'content-type': 'application/json' },
                                        body: body && JSON.stringify(body),
                                        signal: AbortSignal.timeout(60000) });
    const { value } = await response.json();
    if (value?.error) {
      throw new Error(`WebDriver ${method} ${url}: ${value.error}: ${value.message}`);
    }
    return value;
  };
  try {
    await until('WebKitWebDriver', () => request('GET', `${base}/status`).then((s) => s.ready, () => false));
    const { sessionId } = await request('POST', `${base}/session`, { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': {
        binary: process.env.TAVRO_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        args: ['--automation'] } } } });
    return new WebKitBrowser((method, command, body) =>
      request(method, `${base}/session/${sessionId}${command ? `/${command}` : ''}`, body), stop);
  } catch (error) {
    await stop();
    throw error;
  }
}

// What the tests ask of each engine beyond the interface above:
// - pixelRatio: the test can set the device pixel ratio (WebKitGTK's is the display's);
// - touch: the test can make it a phone (isMobile, hasTouch) and tap;
// - tunePlays: the tests may start the tune in it. WebKitGTK's audio element here now and then
//   fails to load the tune (error 4) or stalls loading it, about one opening in twelve whatever
//   the page does, and a stall holds every later WebDriver call of the session: there the
//   tests start no tune;
// - codeOffsets: its stack traces give the offset of WebAssembly code, which the start-up
//   failure box shows as the raise site (WebKit's name the function only: 00000000 there);
// - launch({ downloads, autoplay }): a running browser, closed with close().
export const engines = [
  { name: 'Chromium', pixelRatio: true, touch: true, tunePlays: true, codeOffsets: true, launch: launchChromium },
  { name: 'Firefox', pixelRatio: true, touch: false, tunePlays: true, codeOffsets: true, launch: launchFirefox },
  { name: 'WebKit', pixelRatio: false, touch: false, tunePlays: false, codeOffsets: false, launch: launchWebKit },
];
