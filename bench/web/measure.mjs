// SPDX-License-Identifier: MIT
// The page's figures, in Debian's Chromium, headless:
//   node bench/web/measure.mjs     (after make web; TAVRO_WEB_MODULES as the tests have it)
// - a snow step as WebAssembly in Chromium (bench/web/step_time, against the native build's);
// - the main thread's busy time while the snow steps 100 times a second, as a share of a core;
// - the time from opening the file to its first painted frame, median of 15 openings;
// - the page's size.
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.TAVRO_PAGE ??= path.join(root, 'build/web/tavro.html');
process.env.TAVRO_WEB_MODULES ??= path.join(root, 'build/web/tests/web/node');
const { launch, open, pageUrl, pagePath, firstFrame } = await import('../../tests/web/harness.mjs');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const browser = await launch();

{
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  const script = readFileSync(path.join(root, 'build/web/bench/web/step_time.js'), 'utf8');
  await page.setContent('<title>step</title>');
  await page.addScriptTag({ content: script });
  await page.waitForFunction((n) => n <= 0, { polling: 200, timeout: 120000 }, 0)
    .catch(() => {});
  for (let i = 0; i < 100 && lines.length < 2; ++i) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  console.log(`WebAssembly in Chromium: ${lines.join('; ')}`);
  await page.close();
}

{
  const { page } = await open(browser, pageUrl);
  await firstFrame(page);
  await page.waitForFunction(() => Number(document.getElementById('surface').dataset.steps) > 100);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const sample = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    const steps = Number(await page.$eval('#surface', (s) => s.dataset.steps));
    return { task: value('TaskDuration'), script: value('ScriptDuration'), at: value('Timestamp'), steps };
  };
  const start = await sample();
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const end = await sample();
  const seconds = end.at - start.at;
  console.log(`main thread: ${(100 * (end.task - start.task) / seconds).toFixed(2)} % of a core busy ` +
              `(script ${(100 * (end.script - start.script) / seconds).toFixed(2)} %) at ` +
              `${((end.steps - start.steps) / seconds).toFixed(1)} steps a second`);
  await page.close();
}

{
  const times = [];
  for (let i = 0; i < 15; ++i) {
    const { page } = await open(browser, pageUrl);
    await firstFrame(page);
    times.push(await page.evaluate(() => performance.getEntriesByName('tavro-first-frame')[0].startTime));
    await page.close();
  }
  console.log(`open to first painted frame: median ${median(times).toFixed(0)} ms ` +
              `(from ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms)`);
}

console.log(`page: ${statSync(pagePath).size} bytes`);
await browser.close();
