// SPDX-License-Identifier: MIT
// The page's figures, in Debian's Chromium, headless:
//   node bench/web/measure.mjs [--tune] [--other PAGE]   (after make web; TAVRO_WEB_MODULES as the
//   tests have it; PAGE another build's tavro.html, run in the same rounds)
// - a snow step as WebAssembly in Chromium (bench/web/step_time, against the native build's);
// - the greeting against its yardstick, plain.html, in rounds of 10 s (TAVRO_BENCH_ROUNDS, 9
//   unless told) in which every page runs at once, each in a browser of its own, the pages
//   moving to the next browser each round: the whole browser's CPU (every thread of every one
//   of its processes, from /proc, and by kind of process), the main thread's busy time (its
//   tasks, as Chromium counts them) and its time on a core (from /proc), as shares of a core;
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
const { engines, pageUrl, pagePath, firstFrame, untilSteps, untilTunePlays, steps } =
  await import('../../tests/web/harness.mjs');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rounds = Number(process.env.TAVRO_BENCH_ROUNDS ?? 9);
// With --tune the greeting plays its tune from the start, as Chromium lets it where no gesture
// is asked for; without, it waits for a gesture, as in desktop Chrome, and only the hint shows.
const withTune = process.argv.includes('--tune');
const chromium = engines.find((e) => e.name === 'Chromium');
const launch = () => chromium.launch({ autoplay: withTune });

{
  const browser = await launch();
  const tab = await browser.open('about:blank');
  const lines = [];
  tab.page.on('console', (m) => lines.push(m.text()));
  const script = readFileSync(path.join(root, 'build/web/bench/web/step_time.js'), 'utf8');
  await tab.page.setContent('<title>step</title>');
  await tab.page.addScriptTag({ content: script });
  for (let i = 0; i < 600 && lines.length < 3; ++i) {
    await sleep(200);
  }
  console.log(`WebAssembly in Chromium: ${lines.join('; ')}`);
  await browser.close();
}

// The yardstick, with the same picture as the greeting's painted window.
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-bench-'));
execFileSync(snow, ['--background', 'picture', '--no-snow', '--out', path.join(work, 'picture.ppm')]);
const ppm = readFileSync(path.join(work, 'picture.ppm'));
const picture = ppm.subarray(/^P6\s+\d+\s+\d+\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'))[0].length);
const plainPath = path.join(work, 'plain.html');
writeFileSync(plainPath, readFileSync(path.join(root, 'bench/web/plain.html'), 'utf8')
  .replace('@PICTURE@', picture.toString('base64')));

// The processes of a browser: its own and those under it, by id, with none that has ended.
function processesOf(browser) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // A process that has ended but is not yet reaped reads as having spent nothing.
      if (fields[0] !== 'Z') {
        parents.set(pid, fields[1]);
      }
    } catch { /* gone */ }
  }
  const ours = new Set([String(browser.browser.process().pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!ours.has(pid) && ours.has(parent)) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  return [...ours].filter((pid) => parents.has(pid)).map((pid) => {
    try {
      // Zygote's children rewrite their command line with spaces for separators.
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = /--type=([^\s\0]+)/.exec(command)?.[1] ?? 'browser';
      const service = /--utility-sub-type=([^\s\0]+)/.exec(command)?.[1].split('.')[0];
      return { pid, kind: service ?? kind, renderer: kind === 'renderer' };
    } catch {
      return null; // gone
    }
  }).filter(Boolean);
}

// Nanoseconds on a core of every live thread of a browser's processes, each thread named by
// its process, its id and its start, so that an id used again is another thread.
function browserCpu(browser) {
  const threads = new Map();
  for (const { pid, kind, renderer } of processesOf(browser)) {
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        try {
          const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
          const started = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19];
          const ns = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
          // The main thread of a renderer runs the page's scripts.
          threads.set(`${pid}/${task}/${started}`, { kind, ns, main: renderer && task === pid });
        } catch { /* gone */ }
      }
    } catch { /* gone */ }
  }
  return threads;
}

// The core that every renderer's main thread is held to, so that the pages of a round run on
// a core equally fast for all: on this shared machine a core's speed moves with what else
// runs, in time and from core to core, by up to twice, where the pages differ by a few
// hundredths. Their other threads go where the system puts them: held with them, they would
// keep the main threads waiting.
const core = String(Number(process.env.TAVRO_BENCH_CORE ?? os.cpus().length - 1));
function holdMainThreads(browser) {
  for (const { pid } of processesOf(browser).filter((p) => p.renderer)) {
    execFileSync('taskset', ['-p', '-c', core, pid], { stdio: 'ignore' }); // the thread pid only
  }
}

// What each thread spent between two readings: all of it for one that began meanwhile,
// nothing for one that ended meanwhile (what it spent after the first reading is not known;
// never its whole life taken off).
function spent(before, after, seconds) {
  let cpu = 0;
  let mainCpu = 0;
  const kinds = {};
  for (const [thread, now] of after) {
    const ns = now.ns - (before.get(thread)?.ns ?? 0);
    cpu += ns;
    mainCpu += now.main ? ns : 0;
    kinds[now.kind] = (kinds[now.kind] ?? 0) + ns / 1e9 / seconds;
  }
  return { browser: cpu / 1e9 / seconds, mainCpu: mainCpu / 1e9 / seconds, kinds };
}

// One round: each page opened in its browser's tab and running (with --tune, the tune of each
// page that has one playing), then 10 s of every browser's and main thread's time, the same 10 s for all, so
// that what else the machine does weighs on every page alike.
async function round(placed) {
  await Promise.all(placed.map(async ({ url, tab }) => {
    await tab.page.goto(url, { waitUntil: 'load' });
    await firstFrame(tab);
    await untilSteps(tab, 100);
    if (withTune && await tab.eval(() => document.getElementById('tune') !== null)) {
      await untilTunePlays(tab);
    }
  }));
  placed.forEach(({ browser }) => holdMainThreads(browser));
  const sessions = await Promise.all(placed.map(async ({ tab }) => {
    const session = await tab.page.createCDPSession();
    await session.send('Performance.enable');
    return session;
  }));
  const task = async (session) => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const cpuBefore = placed.map(({ browser }) => browserCpu(browser));
  const taskBefore = await Promise.all(sessions.map(task));
  const stepsBefore = await Promise.all(placed.map(({ tab }) => steps(tab)));
  const began = process.hrtime.bigint();
  await sleep(10000);
  const seconds = Number(process.hrtime.bigint() - began) / 1e9;
  const cpuAfter = placed.map(({ browser }) => browserCpu(browser));
  const taskAfter = await Promise.all(sessions.map(task));
  const stepsAfter = await Promise.all(placed.map(({ tab }) => steps(tab)));
  await Promise.all(sessions.map((session) => session.detach()));
  return placed.map((_, i) => ({
    ...spent(cpuBefore[i], cpuAfter[i], seconds),
    main: (taskAfter[i] - taskBefore[i]) / seconds,
    rate: (stepsAfter[i] - stepsBefore[i]) / seconds,
  }));
}

// With --other PAGE, another build's page runs in the same rounds, for a before and after.
const otherAt = process.argv.indexOf('--other');
const pages = { greeting: pageUrl, plain: pathToFileURL(plainPath).href };
if (otherAt > 0) {
  // Another yardstick gets the picture as this one does.
  const other = path.join(work, `other-${path.basename(process.argv[otherAt + 1])}`);
  writeFileSync(other, readFileSync(process.argv[otherAt + 1], 'latin1')
    .replace('@PICTURE@', picture.toString('base64')), 'latin1');
  pages.other = pathToFileURL(other).href;
}
const names = Object.keys(pages);
const browsers = await Promise.all(names.map(async () => {
  const browser = await launch();
  return { browser, tab: await browser.open('about:blank') };
}));
const figures = Object.fromEntries(names.map((name) => [name, []]));
for (let r = 0; r < rounds; ++r) {
  // Each round every page in the next browser, so that no page keeps what one browser has.
  const placed = names.map((name, i) => ({
    name, url: pages[name], ...browsers[(i + r) % browsers.length] }));
  const found = await round(placed);
  placed.forEach(({ name }, i) => {
    const f = found[i];
    figures[name].push(f);
    console.log(`round ${r + 1} ${name}: browser ${(100 * f.browser).toFixed(1)} %, ` +
                `main thread ${(100 * f.main).toFixed(2)} % busy, ${(100 * f.mainCpu).toFixed(2)} % on a core, ` +
                `${f.rate.toFixed(1)} steps a second ` +
                `(${Object.entries(f.kinds).map(([k, v]) => `${k} ${(100 * v).toFixed(1)}`).join(', ')})`);
  });
}
await Promise.all(browsers.map(({ browser }) => browser.close()));
// A page is compared with the yardstick of its own round, and the median of those ratios is
// the figure.
const share = (name, key) => median(figures[name].map((f) => f[key]));
const paired = (name, key) => median(figures[name].map((f, r) => f[key] / figures.plain[r][key]));
const measures = { browser: 'whole browser', main: 'main thread busy', mainCpu: 'main thread on a core' };
for (const key of Object.keys(measures)) {
  for (const name of names.filter((n) => n !== 'plain')) {
    console.log(`${measures[key]}: ${name} ${(100 * share(name, key)).toFixed(2)} %, ` +
                `plain ${(100 * share('plain', key)).toFixed(2)} % of a core (medians); ` +
                `${paired(name, key).toFixed(2)}x the plain page, median of the rounds' ratios ` +
                `(${figures[name].map((f, r) => (f[key] / figures.plain[r][key]).toFixed(2)).join(' ')})`);
  }
}

{
  const browser = await launch();
  const times = [];
  for (let i = 0; i < 15; ++i) {
    const tab = await browser.open(pageUrl);
    await firstFrame(tab);
    times.push(await tab.eval(() => performance.getEntriesByName('tavro-first-frame')[0].startTime));
    await tab.close();
  }
  console.log(`open to first painted frame: median ${median(times).toFixed(0)} ms ` +
              `(from ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms)`);
  await browser.close();
}

console.log(`page: ${statSync(pagePath).size} bytes`);
rmSync(work, { recursive: true, force: true });
