// SPDX-License-Identifier: MIT
// The tune inside the page against the render it was encoded from: the bells' top octave is
// still there, and it sounds as loud.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const rate = 44100;
const bandFloorHz = 16500;

// Interleaved stereo floats of any file ffmpeg reads, at the render's rate.
function decode(file) {
  const raw = execFileSync(process.env.TAVRO_FFMPEG,
    ['-v', 'error', '-i', file, '-f', 'f32le', '-ac', '2', '-ar', String(rate), '-'],
    { maxBuffer: 1 << 30 });
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length / 4);
}

function tuneOfPage() {
  const html = readFileSync(process.env.TAVRO_PAGE, 'utf8');
  const data = html.match(/<script [^>]*id="tune-data"[^>]*>([^<]*)</);
  assert.ok(data, 'the page holds its tune');
  const folder = mkdtempSync(join(tmpdir(), 'tavro-tune-'));
  try {
    const mp3 = join(folder, 'tune.mp3');
    writeFileSync(mp3, Buffer.from(data[1].trim(), 'base64'));
    return decode(mp3);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function levelDb(samples) {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  return 10 * Math.log10(sum / samples.length);
}

// In-place radix-2 FFT of re/im (length a power of two).
function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let size = 2; size <= n; size <<= 1) {
    const step = (-2 * Math.PI) / size;
    for (let start = 0; start < n; start += size) {
      for (let k = 0; k < size / 2; k++) {
        const wr = Math.cos(step * k);
        const wi = Math.sin(step * k);
        const a = start + k;
        const b = a + size / 2;
        const tr = re[b] * wr - im[b] * wi;
        const ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// The mid signal's energy in each bin of 44100 / 4096 Hz, summed over Hann windows.
const binCount = 4096;
function spectrum(samples) {
  const re = new Float64Array(binCount);
  const im = new Float64Array(binCount);
  const power = new Float64Array(binCount / 2);
  for (let start = 0; start + binCount <= samples.length / 2; start += binCount) {
    for (let i = 0; i < binCount; i++) {
      const window = 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / binCount);
      re[i] = (window * (samples[2 * (start + i)] + samples[2 * (start + i) + 1])) / 2;
      im[i] = 0;
    }
    fft(re, im);
    for (let bin = 1; bin < binCount / 2; bin++) power[bin] += re[bin] * re[bin] + im[bin] * im[bin];
  }
  return power;
}

function energyIn(power, fromHz, toHz) {
  let sum = 0;
  for (let bin = 0; bin < power.length; bin++) {
    const hz = (bin * rate) / binCount;
    if (hz >= fromHz && hz < toHz) sum += power[bin];
  }
  return sum;
}

test('the page\'s MP3 keeps the band above 16.5 kHz and the level of its render', () => {
  const source = decode(process.env.TAVRO_PAGE_TUNE_WAV);
  const page = tuneOfPage();
  const levelChange = levelDb(page) - levelDb(source);
  const [sourcePower, pagePower] = [spectrum(source), spectrum(page)];
  const dbOf = (from, to) => 10 * Math.log10(energyIn(pagePower, from, to) / energyIn(sourcePower, from, to));
  const justAbove = dbOf(bandFloorHz, bandFloorHz + 250);
  const share = (power) => energyIn(power, bandFloorHz, rate / 2) / energyIn(power, 0, rate / 2);
  console.log(`level ${levelChange.toFixed(3)} dB; ${bandFloorHz}-${bandFloorHz + 250} Hz ` +
              `${justAbove.toFixed(1)} dB against the render; share of the energy above ` +
              `${bandFloorHz} Hz: ${(100 * share(pagePower)).toFixed(4)} % ` +
              `(render ${(100 * share(sourcePower)).toFixed(4)} %)`);
  assert.ok(Math.abs(levelChange) <= 0.1, `the level moves by ${levelChange.toFixed(3)} dB`);
  // The band's edge is where it has lost half its amplitude.
  assert.ok(justAbove >= -6, `${bandFloorHz} Hz and just above: ${justAbove.toFixed(1)} dB`);
});
