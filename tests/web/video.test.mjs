// SPDX-License-Identifier: MIT
// « Enregistrer la vidéo » downloads carte.webm: VP8 at the window's size and the tune in Opus
// at 48 kHz stereo, as long as the tune; frame k is the checking run's step 2k with the
// message (tavro-snow's, within what the encoder loses) and the sound is the tune's, in time.
// A page whose tune is three seconds long keeps each engine's recordings short; Chromium also
// makes the whole tune's, and is stopped once with « Annuler ». Where the browser shares
// files the video can be shared; an encoder's failure is told; without WebCodecs the button
// says it cannot.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { engines, pageText, serveFolder, compose } from './harness.mjs';

const ffmpeg = process.env.TAVRO_FFMPEG;
const ffprobe = path.join(path.dirname(ffmpeg), 'ffprobe');
const work = mkdtempSync(path.join(os.tmpdir(), 'tavro-video-'));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const seed = 5;
const message = 'Bonne ann\u00e9e\n\u00e0 tous !';
const rate = 48000;

// The page's tune cut to its first three seconds, encoded as the page's own.
const shortTune = path.join(work, 'short.mp3');
execFileSync(ffmpeg, ['-v', 'error', '-y', '-i', process.env.TAVRO_PAGE_TUNE_WAV, '-t', '3',
                      '-map_metadata', '-1', '-fflags', '+bitexact', '-flags:a', '+bitexact',
                      '-c:a', 'libmp3lame', '-q:a', '5.5', '-cutoff', '18000', shortTune]);
const wholeTune = path.join(work, 'whole.mp3');
writeFileSync(wholeTune, Buffer.from(/<script [^>]*id="tune-data"[^>]*>([^<]*)</.exec(pageText)[1].trim(), 'base64'));

// The page with another tune; `before` runs first: a browser as the test makes it.
function pageWith(tune, { before = '' } = {}) {
  const text = pageText.replace(/(<script [^>]*id="tune-data"[^>]*>)[^<]*/,
                                `$1${readFileSync(tune).toString('base64')}`);
  if (!before) {
    return text;
  }
  const last = text.lastIndexOf('<script>', text.indexOf('\nstartTavro("'));
  return `${text.slice(0, last)}<script>${before}</script>${text.slice(last)}`;
}

function pageFile(name, text) {
  const file = path.join(work, name);
  writeFileSync(file, text, 'latin1');
  return file;
}
const shortPage = pageFile('short.html', pageWith(shortTune));
// Its timeouts counted: once a recording has ended, none is left polling for it.
const wholePage = pageFile('whole.html', pageWith(wholeTune, { before: `
window.timeoutsSet = 0;
const setTimeoutAsBuilt = window.setTimeout;
window.setTimeout = (...args) => { window.timeoutsSet += 1; return setTimeoutAsBuilt(...args); };` }));
const noEncoderPage = pageFile('no-encoder.html', pageWith(shortTune, { before: 'delete window.VideoEncoder;' }));
// A phone's sharing, which no desktop engine here has: what it was given is kept.
// An encoder that refuses its settings, as one without VP8 would.
const refusingPage = pageFile('refusing.html', pageWith(shortTune, { before: `
VideoEncoder.prototype.configure = function () { throw new DOMException('VP8 refus\\u00e9', 'NotSupportedError'); };` }));
const sharingPage = pageFile('sharing.html', pageWith(shortTune, { before: `
navigator.canShare = (data) => data.files?.length === 1;
navigator.share = async (data) => { window.shared = data.files.map((f) => [f.name, f.type, f.size]); };` }));

function probe(file) {
  const json = JSON.parse(execFileSync(ffprobe, ['-v', 'error', '-print_format', 'json', '-show_streams',
                                                 '-show_format', file]));
  const video = json.streams.find((s) => s.codec_type === 'video');
  const audio = json.streams.find((s) => s.codec_type === 'audio');
  return { video, audio, duration: Number(json.format.duration) };
}

// The tune's own length, as ffmpeg takes it without the encoder's gap.
function tuneSeconds(mp3) {
  return sound(mp3).length / 2 / rate;
}

// Interleaved stereo floats at 48 kHz.
function sound(file) {
  const raw = execFileSync(ffmpeg, ['-v', 'error', '-i', file, '-f', 'f32le', '-ac', '2', '-ar', String(rate), '-'],
                           { maxBuffer: 1 << 30 });
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
}

// The best normalised correlation of the two sounds' left channels over a second from `from`,
// and its lag (how late the video's is), looked for within ±40 ms. Within 5 ms: the MP3's
// encoder gap (25 ms; 13 ms in Firefox, whose decoder drops part of it), left in or taken off
// where the decoder had, shows.
function bestCorrelation(video, tune, from) {
  const start = Math.round(from * rate);
  const length = rate;
  const most = Math.round(0.04 * rate);
  const left = (samples, i) => samples[2 * i] ?? 0;
  let best = { correlation: -1, lagMs: 0 };
  let tuneEnergy = 0;
  for (let i = start; i < start + length; ++i) tuneEnergy += left(tune, i) ** 2;
  for (let lag = -most; lag <= most; ++lag) {
    let sum = 0;
    let energy = 0;
    for (let i = start; i < start + length; ++i) {
      const v = left(video, i + lag);
      sum += v * left(tune, i);
      energy += v * v;
    }
    const correlation = sum / Math.sqrt(energy * tuneEnergy);
    if (correlation > best.correlation) {
      best = { correlation, lagMs: (lag * 1000) / rate };
    }
  }
  return best;
}

// Frame k of the video as it holds it, YUV 4:2:0.
function frameOf(file, k) {
  const frame = path.join(work, 'frame.yuv');
  execFileSync(ffmpeg, ['-v', 'error', '-y', '-i', file, '-vf', `select=eq(n\\,${k})`, '-frames:v', '1',
                        '-f', 'rawvideo', '-pix_fmt', 'yuv420p', frame]);
  return frame;
}

// PSNR of a frame against what tavro-snow writes after `ticks` steps (with the message unless
// told otherwise), both in the video's own YUV 4:2:0: the colour matrix and range it says it
// has (a video that says the wrong ones fails here).
function framePsnr(frame, { video }, { ticks, withMessage = true }) {
  const size = `${video.width}x${video.height}`;
  const snow = path.join(work, 'snow.ppm');
  const reference = path.join(work, 'snow.yuv');
  execFileSync(process.env.TAVRO_SNOW, ['--background', 'picture', '--seed', String(seed), '--ticks',
                                        String(ticks), ...(withMessage ? ['--message', message] : []),
                                        '--out', snow]);
  const matrix = video.color_space === 'smpte170m' ? 'bt601' : video.color_space;
  execFileSync(ffmpeg, ['-v', 'error', '-y', '-i', snow, '-vf',
                        `scale=out_color_matrix=${matrix}:out_range=${video.color_range},format=yuv420p`,
                        '-f', 'rawvideo', reference]);
  const { stderr } = spawnSync(ffmpeg, ['-v', 'info', '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-s', size, '-i', frame,
                                    '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-s', size, '-i', reference,
                                    '-lavfi', 'psnr', '-f', 'null', '-']);
  return Number(/average:([\d.]+|inf)/.exec(stderr.toString())?.[1].replace('inf', 'Infinity'));
}

// Frame k is step 2k with the message: within least dB of it, and nearer to it than to the
// steps beside it or to the same step without the message (which WebKit's low bit rate alone
// would not tell: there step 2k is under 1 dB nearer than its neighbours).
function assertFrame(file, k, info, least) {
  const frame = frameOf(file, k);
  const own = framePsnr(frame, info, { ticks: 2 * k });
  assert.ok(own >= least, `frame ${k}: ${own} dB`);
  const others = [{ ticks: 2 * k + 1 }, { ticks: 2 * k, withMessage: false },
                  ...(k > 0 ? [{ ticks: 2 * k - 1 }] : [])];
  for (const other of others) {
    const psnr = framePsnr(frame, info, other);
    assert.ok(own > psnr, `frame ${k}: ${own} dB, against ${JSON.stringify(other)} ${psnr} dB`);
  }
}

async function saved(folder) {
  const file = path.join(folder, 'carte.webm');
  for (let i = 0; i < 100 && !(existsSync(file) && readdirSync(folder).length === 1); ++i) {
    await pause(100);
  }
  assert.deepEqual(readdirSync(folder), ['carte.webm']);
  return file;
}

async function record(tab) {
  await compose(tab, message);
  await tab.eval(() => document.getElementById('card-video').click());
  return tab.waitFor(() => {
    const slot = document.getElementById('card-recording');
    return !slot.querySelector('progress') && slot.textContent;
  }, 120000);
}

// WebKitGTK's encoder keeps to about 500 kbit/s whatever it is asked: its frames lose more.
const leastPsnr = { Chromium: 35, Firefox: 35, WebKit: 25 };

for (const engine of engines) {
  describe(`the video in ${engine.name}`, () => {
    let browser;
    let server;
    const downloads = path.join(work, `downloads-${engine.name}`);
    before(async () => {
      mkdirSync(downloads);
      browser = await engine.launch({ downloads });
      server = await serveFolder(work);
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    for (const origin of ['file', 'http']) {
      test(`from ${origin}: VP8 and Opus, the tune's length, the run's frames and the tune's sound`, async () => {
        const url = origin === 'file' ? pathToFileURL(shortPage).href : `${server.url}/short.html`;
        const tab = await browser.open(`${url}#seed=${seed}&ticks=0`);
        try {
          assert.equal(await record(tab), 'Vid\u00e9o enregistr\u00e9e : carte.webm');
          const file = await saved(downloads);
          const info = probe(file);
          assert.equal(info.video.codec_name, 'vp8');
          assert.deepEqual([info.video.width, info.video.height], [585, 441]);
          assert.equal(info.audio.codec_name, 'opus');
          assert.deepEqual([Number(info.audio.sample_rate), info.audio.channels], [48000, 2]);
          assert.ok(Math.abs(info.duration - tuneSeconds(shortTune)) < 0.2, `${info.duration} s`);
          for (const k of [0, 1, 74, 149]) {
            assertFrame(file, k, info, leastPsnr[engine.name]);
          }
          const tune = sound(shortTune);
          const video = sound(file);
          for (const from of [0.2, 1.5]) {
            const { correlation, lagMs } = bestCorrelation(video, tune, from);
            assert.ok(correlation >= 0.99 && Math.abs(lagMs) < 5, `from ${from} s: ${correlation} at ${lagMs} ms`);
          }
        } finally {
          rmSync(path.join(downloads, 'carte.webm'), { force: true });
          await tab.close();
        }
      });
    }

    if (engine.name === 'Chromium') {
      test('the whole tune, after one recording stopped with « Annuler »', async () => {
        const tab = await browser.open(`${pathToFileURL(wholePage).href}#seed=${seed}&ticks=0`);
        try {
          await compose(tab, message);
          await tab.eval(() => document.getElementById('card-video').click());
          const shown = await tab.waitFor(() => {
            const bar = document.querySelector('#card-recording [role="progressbar"]');
            const slot = document.getElementById('card-recording');
            return bar && bar.value > 0 && !slot.hidden &&
                   { text: slot.textContent, value: bar.value, buttons: [...slot.querySelectorAll('button')].map((b) => b.textContent) };
          }, 20000);
          assert.match(shown.text, new RegExp(`^${shown.value}\u00a0%Annuler$`));
          assert.deepEqual(shown.buttons, ['Annuler']);
          await tab.eval(() => document.querySelector('#card-recording button').click());
          await tab.waitFor(() => document.getElementById('card-recording').hidden, 5000);
          await pause(500);
          assert.deepEqual(readdirSync(downloads), []);
          const timeouts = await tab.eval(() => window.timeoutsSet);
          await pause(300);
          assert.equal(await tab.eval(() => window.timeoutsSet), timeouts, 'nothing polls after « Annuler »');

          assert.equal(await record(tab), 'Vid\u00e9o enregistr\u00e9e : carte.webm');
          const file = await saved(downloads);
          const info = probe(file);
          assert.ok(Math.abs(info.duration - tuneSeconds(wholeTune)) < 0.2, `${info.duration} s`);
          const last = Math.floor(info.duration * 50) - 1;
          assertFrame(file, last, info, 35);
          const { correlation, lagMs } = bestCorrelation(sound(file), sound(wholeTune), 90);
          assert.ok(correlation >= 0.99 && Math.abs(lagMs) < 5, `${correlation} at ${lagMs} ms`);
        } finally {
          rmSync(path.join(downloads, 'carte.webm'), { force: true });
          await tab.close();
        }
      });

      test('where the browser shares files, « Partager » shares the video', async () => {
        const tab = await browser.open(`${pathToFileURL(sharingPage).href}#seed=${seed}&ticks=0`);
        try {
          assert.equal(await record(tab), 'Vid\u00e9o enregistr\u00e9e : carte.webmPartager');
          const size = statSync(await saved(downloads)).size;
          await tab.eval(() => document.querySelector('#card-recording button').click());
          assert.deepEqual(await tab.waitFor(() => window.shared), [['carte.webm', 'video/webm', size]]);
        } finally {
          rmSync(path.join(downloads, 'carte.webm'), { force: true });
          await tab.close();
        }
      });

      test('an encoder that fails: the reason said, nothing saved, the button ready again', async () => {
        const tab = await browser.open(`${pathToFileURL(refusingPage).href}#seed=${seed}&ticks=0`);
        try {
          assert.equal(await record(tab), "La vid\u00e9o n'a pas pu \u00eatre faite : VP8 refus\u00e9");
          assert.deepEqual(await tab.eval(() => [document.getElementById('card-video').getAttribute('aria-busy'),
                                                 document.querySelector('#card-recording [role="status"]') !== null]),
                           [null, true]);
          await pause(300);
          assert.deepEqual(readdirSync(downloads), []);
        } finally {
          await tab.close();
        }
      });

      test('without WebCodecs the button says it cannot make the video', async () => {
        const tab = await browser.open(pathToFileURL(noEncoderPage).href);
        try {
          await compose(tab, message);
          const button = await tab.eval(() => {
            const b = document.getElementById('card-video');
            b.click();
            return { text: b.textContent, disabled: b.getAttribute('aria-disabled'),
                     slotHidden: document.getElementById('card-recording').hidden };
          });
          assert.deepEqual(button, { text: 'Vid\u00e9o impossible dans ce navigateur', disabled: 'true', slotHidden: true });
        } finally {
          await tab.close();
        }
      });
    }
  });
}

after(() => rmSync(work, { recursive: true, force: true }));
