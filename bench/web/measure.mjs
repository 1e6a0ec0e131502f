// SPDX-License-Identifier: MIT
// The page's figures, in Debian's Chromium, headless:
//   node bench/web/measure.mjs [--tune] [--other PAGE]   (after make web; TAVRO_WEB_MODULES as the
//   tests have it; PAGE another build's tavro.html, run in the same rounds)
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

// Nanoseconds on a core of every live thread of the browser's processes, each thread named by
// its process, its id and its start, so that an id used again is another thread.
function browserCpu() {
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
  const threads = new Map();
  for (const pid of [...ours].filter((p) => parents.has(p))) {
    try {
      // Zygote's children rewrite their command line with spaces for separators.
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = /--type=([^\s\0]+)/.exec(command)?.[1] ?? 'browser';
      const service = /--utility-sub-type=([^\s\0]+)/.exec(command)?.[1].split('.')[0];
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        try {
          const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
          const started = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19];
          const ns = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
          // The main thread of a renderer runs the page's scripts.
          threads.set(`${pid}/${task}/${started}`,
                      { kind: service ?? kind, ns, main: kind === 'renderer' && task === pid });
        } catch { /* gone */ }
      }
    } catch { /* gone */ }
  }
  return threads;
}

// One round: the page opened in the tab, running, then 10 s of the browser's and the main
// thread's time.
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
  // What each thread spent between the two readings: all of it for one that began meanwhile,
  // nothing for one that ended meanwhile (what it spent after the first reading is not known;
  // never its whole life taken off).
  let cpu = 0;
  let mainCpu = 0;
  const kinds = {};
  for (const [thread, after] of cpuAfter) {
    const spent = after.ns - (cpuBefore.get(thread)?.ns ?? 0);
    cpu += spent;
    mainCpu += after.main ? spent : 0;
    kinds[after.kind] = (kinds[after.kind] ?? 0) + spent / 1e9 / seconds;
  }
  return { browser: cpu / 1e9 / seconds, main: busy / seconds, mainCpu: mainCpu / 1e9 / seconds,
           rate: stepped / seconds, kinds };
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
const figures = Object.fromEntries(names.map((name) => [name, []]));
for (let r = 0; r < rounds; ++r) {
  // Each round in another order, so that no page always follows the same one.
  for (const name of names.map((_, i) => names[(i + r) % names.length])) {
    const f = await round(pages[name]);
    figures[name].push(f);
    console.log(`round ${r + 1} ${name}: browser ${(100 * f.browser).toFixed(1)} %, ` +
                `main thread ${(100 * f.main).toFixed(1)} % busy, ${(100 * f.mainCpu).toFixed(1)} % on a core, ` +
                `${f.rate.toFixed(1)} steps a second ` +
                `(${Object.entries(f.kinds).map(([k, v]) => `${k} ${(100 * v).toFixed(1)}`).join(', ')})`);
  }
}
// The machine's load moves between rounds: a page is compared with the yardstick of its own
// round, and the median of those ratios is the figure.
const share = (name, key) => median(figures[name].map((f) => f[key]));
const paired = (name, key) => median(figures[name].map((f, r) => f[key] / figures.plain[r][key]));
const measures = { browser: 'whole browser', main: 'main thread busy', mainCpu: 'main thread on a core' };
for (const key of Object.keys(measures)) {
  for (const name of names.filter((n) => n !== 'plain')) {
    console.log(`${measures[key]}: ${name} ${(100 * share(name, key)).toFixed(1)} %, ` +
                `plain ${(100 * share('plain', key)).toFixed(1)} % of a core (medians); ` +
                `${paired(name, key).toFixed(2)}x the plain page, median of the rounds' ratios ` +
                `(${figures[name].map((f, r) => (f[key] / figures.plain[r][key]).toFixed(2)).join(' ')})`);
  }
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
