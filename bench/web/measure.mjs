// SPDX-License-Identifier: MIT
// The page's figures, in Debian's Chromium, headless:
//   node bench/web/measure.mjs [--tune]   (after make web; TAVRO_WEB_MODULES as the tests have it)
// - a snow step as WebAssembly in Chromium (bench/web/step_time, against the native build's);
// - the greeting against its yardstick, plain.html, in one browser, in interleaved rounds of
//   10 s (TAVRO_BENCH_ROUNDS of each, 5 unless told): the whole browser's CPU (every thread of
//   every one of its processes, from /proc, and by kind of process), the main thread's busy
//   time (its tasks, as Chromium counts them) and its time on a core (from /proc), as shares
//   of a core;
// - the time from opening the file to its first painted frame, median of 15 openings;
// - the page's size.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.TAVRO_PAGE ??= path.join(root, 'build/web/tavro.html');
process.env.TAVRO_WEB_MODULES ??= path.join(root, 'build/web/tests/web/node');
const snow = process.env.TAVRO_SNOW ?? path.join(root, 'build/dev/tools/tavro-snow/tavro-snow');
const { engines, pageUrl, pagePath, firstFrame, untilSteps, steps } =
  await import('../../tests/web/harness.mjs');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rounds = Number(process.env.TAVRO_BENCH_ROUNDS ?? 5);
// With --tune the greeting plays its tune from the start, as Chromium lets it where no gesture
// is asked for; without, it waits for a gesture, as in desktop Chrome, and only the hint shows.
const withTune = process.argv.includes('--tune');
const chromium = await engines.find((e) => e.name === 'Chromium')
  .launch(withTune ? ['--autoplay-policy=no-user-gesture-required'] : []);
const page = await chromium.open('about:blank');

{
  const lines = [];
  page.page.on('console', (m) => lines.push(m.text()));
  const script = readFileSync(path.join(root, 'build/web/bench/web/step_time.js'), 'utf8');
  await page.page.setContent('<title>step</title>');
  await page.page.addScriptTag({ content: script });
  for (let i = 0; i < 600 && lines.length < 2; ++i) {
    await sleep(200);
  }
  console.log(`WebAssembly in Chromium: ${lines.join('; ')}`);
}

// The yardstick, with the same picture as the greeting's painted window.
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-bench-'));
execFileSync(snow, ['--background', 'picture', '--no-snow', '--out', path.join(work, 'picture.ppm')]);
const ppm = readFileSync(path.join(work, 'picture.ppm'));
const picture = ppm.subarray(/^P6\s+\d+\s+\d+\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'))[0].length);
const plainPath = path.join(work, 'plain.html');
writeFileSync(plainPath, readFileSync(path.join(root, 'bench/web/plain.html'), 'utf8')
  .replace('@PICTURE@', picture.toString('base64')));

// Nanoseconds on a core of every thread of the browser's processes, by process id.
function browserCpu() {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch { /* gone */ }
  }
  const ours = new Set([String(chromium.browser.process().pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!ours.has(pid) && ours.has(parent)) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  const cpu = new Map();
  for (const pid of ours) {
    try {
      let total = 0;
      let main = 0; // the thread that runs the page's scripts, in a renderer
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        const spent = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        total += spent;
        main += task === pid ? spent : 0;
      }
      // Zygote's children rewrite their command line with spaces for separators.
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = /--type=([^\s\0]+)/.exec(command)?.[1] ?? 'browser';
      const service = /--utility-sub-type=([^\s\0]+)/.exec(command)?.[1].split('.')[0];
      cpu.set(pid, { kind: service ?? kind, ns: total, mainNs: kind === 'renderer' ? main : 0 });
    } catch { /* gone */ }
  }
  return cpu;
}

// One round: the page opened in the tab, running, then 10 s of the browser's and the main
// thread's time, in processes that lived through the whole round.
async function round(url) {
  await page.page.goto(url, { waitUntil: 'load' });
  await firstFrame(page);
  await untilSteps(page, 100);
  const session = await page.page.createCDPSession();
  await session.send('Performance.enable');
  const task = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const cpuBefore = browserCpu();
  const taskBefore = await task();
  const stepsBefore = await steps(page);
  const began = process.hrtime.bigint();
  await sleep(10000);
  const seconds = Number(process.hrtime.bigint() - began) / 1e9;
  const cpuAfter = browserCpu();
  const busy = (await task()) - taskBefore;
  const stepped = (await steps(page)) - stepsBefore;
  await session.detach();
  let cpu = 0;
  let mainCpu = 0;
  const kinds = {};
  for (const [pid, after] of cpuAfter) {
    const spent = cpuBefore.has(pid) ? after.ns - cpuBefore.get(pid).ns : 0;
    cpu += spent;
    mainCpu += cpuBefore.has(pid) ? after.mainNs - cpuBefore.get(pid).mainNs : 0;
    kinds[after.kind] = (kinds[after.kind] ?? 0) + spent / 1e9 / seconds;
  }
  return { browser: cpu / 1e9 / seconds, main: busy / seconds, mainCpu: mainCpu / 1e9 / seconds,
           rate: stepped / seconds, kinds };
}

const pages = { greeting: pageUrl, plain: pathToFileURL(plainPath).href };
const figures = { greeting: [], plain: [] };
for (let r = 0; r < rounds; ++r) {
  for (const name of r % 2 ? ['plain', 'greeting'] : ['greeting', 'plain']) {
    const f = await round(pages[name]);
    figures[name].push(f);
    console.log(`round ${r + 1} ${name}: browser ${(100 * f.browser).toFixed(1)} %, ` +
                `main thread ${(100 * f.main).toFixed(1)} % busy, ${(100 * f.mainCpu).toFixed(1)} % on a core, ` +
                `${f.rate.toFixed(1)} steps a second ` +
                `(${Object.entries(f.kinds).map(([k, v]) => `${k} ${(100 * v).toFixed(1)}`).join(', ')})`);
  }
}
const share = (name, key) => median(figures[name].map((f) => f[key]));
const names = { browser: 'whole browser', main: 'main thread busy', mainCpu: 'main thread on a core' };
for (const key of Object.keys(names)) {
  console.log(`${names[key]}: greeting ` +
              `${(100 * share('greeting', key)).toFixed(1)} %, plain ${(100 * share('plain', key)).toFixed(1)} % ` +
              `of a core (medians): ${(share('greeting', key) / share('plain', key)).toFixed(2)}x`);
}

{
  const times = [];
  for (let i = 0; i < 15; ++i) {
    const tab = await chromium.open(pageUrl);
    await firstFrame(tab);
    times.push(await tab.eval(() => performance.getEntriesByName('tavro-first-frame')[0].startTime));
    await tab.close();
  }
  console.log(`open to first painted frame: median ${median(times).toFixed(0)} ms ` +
              `(from ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms)`);
}

console.log(`page: ${statSync(pagePath).size} bytes`);
await chromium.close();
rmSync(work, { recursive: true, force: true });
