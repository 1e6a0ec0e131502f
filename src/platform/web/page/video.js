// SPDX-License-Identifier: MIT
// The greeting as a video, carte.webm, made in the page faster than real time: the whole tune
// with the snow and the message. A second program from the page's module runs the greeting as
// a checking run, on the recording's own clock and not the wall's: frame k is the window after
// step 2k, 50 frames a second at the program's 100 steps. WebCodecs encodes the frames in VP8
// and the tune, decoded from the page's MP3, in Opus; webm.js writes the file.
'use strict';

const Recording = {
  frameUs: 20000,
  stepsPerFrame: 2,
  sampleRate: 48000,
  channels: 2,
  keyFrameEvery: 500, // frames: a key frame every 10 s, where a player can seek
  videoBitrate: 4000000, // the first frames want it; the snow alone takes less (WebKit keeps to 500 k)
  audioBitrate: 128000,
  mostFramesQueued: 8, // the program waits while the encoder holds more
};
Recording.samplesPerFrame = (Recording.sampleRate * Recording.frameUs) / 1e6;

// What the browser lacks to make the video, in French, or null where it can.
function videoRecordingMissing() {
  const missing = ['VideoEncoder', 'VideoFrame', 'AudioEncoder', 'AudioData', 'OfflineAudioContext']
    .filter((name) => typeof window[name] !== 'function');
  return missing.length === 0 ? null : `Ce navigateur n'a pas ${missing.join(', ')}.`;
}

// What an MP3 decoder holds back: its output starts this many samples late.
const Mp3DecoderDelay = 529;

// The gap the MP3's encoder left around the tune, from its LAME tag, in samples of its own
// rate: its delay at the start and its padding at the end, and the tune's own length. Null for
// a file without the tag.
function mp3Gap(bytes) {
  let at = 0;
  if (bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) { // an ID3v2 tag first
    at = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
  }
  if (bytes[at] !== 0xFF || (bytes[at + 1] & 0xE0) !== 0xE0) {
    return null;
  }
  const mpeg1 = (bytes[at + 1] & 0x18) === 0x18;
  const mono = (bytes[at + 3] & 0xC0) === 0xC0;
  const rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
  const rate = rates[(bytes[at + 1] >> 3) & 3]?.[(bytes[at + 2] >> 2) & 3];
  const tag = at + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  const name = String.fromCharCode(...bytes.subarray(tag, tag + 4));
  if (!rate || (name !== 'Xing' && name !== 'Info')) {
    return null;
  }
  const flags = bytes[tag + 7];
  const fields = [1, 2, 4, 8].reduce((sum, flag, i) => sum + (flags & flag ? [4, 4, 100, 4][i] : 0), 0);
  const frames = flags & 1 ? new DataView(bytes.buffer, bytes.byteOffset + tag + 8, 4).getUint32(0) : 0;
  const lame = tag + 8 + fields;
  if (!frames || bytes[lame] !== 0x4C) { // 'L', as LAME and FFmpeg name themselves
    return null;
  }
  const delay = (bytes[lame + 21] << 4) | (bytes[lame + 22] >> 4);
  const padding = ((bytes[lame + 22] & 0x0F) << 8) | bytes[lame + 23];
  return { rate, delay, padding, samples: frames * (mpeg1 ? 1152 : 576) - delay - padding };
}

// The page's tune at the recording's rate, one array a channel, with the encoder's gap taken
// off where the browser's decoder kept it: Chromium's gives the tune alone; WebKit's and
// Firefox's give every frame's samples but the decoder delay's at the end, WebKit's late by the
// encoder's delay and the decoder's, Firefox's by the encoder's alone. So what is more than the
// tune, less the padding left at the end, is how late it starts.
async function decodedTune() {
  const data = document.getElementById('tune-data');
  const bytes = decodeBase64(data.textContent.trim());
  const gap = mp3Gap(bytes);
  const context = new OfflineAudioContext(Recording.channels, 1, Recording.sampleRate);
  const decoded = await context.decodeAudioData(bytes.buffer);
  const channel = (i) => decoded.getChannelData(Math.min(i, decoded.numberOfChannels - 1));
  let first = 0;
  let length = decoded.length;
  if (gap) {
    const ours = (samples) => Math.round((samples * Recording.sampleRate) / gap.rate);
    const more = decoded.length - ours(gap.samples);
    const late = more - ours(Math.max(gap.padding - Mp3DecoderDelay, 0));
    first = Math.min(Math.max(late, 0), ours(gap.delay + Mp3DecoderDelay));
    length = Math.min(ours(gap.samples), decoded.length - first);
  }
  return { length, channels: Array.from({ length: Recording.channels },
                                        (_, i) => channel(i).subarray(first, first + length)) };
}

function deferred() {
  const parts = {};
  parts.promise = new Promise((resolve, reject) => Object.assign(parts, { resolve, reject }));
  return parts;
}

// The page a recording's program runs on: no canvas, no sound, its fragment a checking run of
// the recording's length with the message, and its frames handed to `frame`, which says
// whether the program should wait (`busy`) before going on.
class RecordingPage {
  constructor({ fragment, frame, busy, fail }) {
    this.fragment = () => fragment;
    this.builtInMessage = () => '';
    this.skyMessage = () => {};
    this.recording = { stepsPerFrame: Recording.stepsPerFrame, frame };
    this.busy = busy;
    this.surface = { pixels: null, bind(memory, address, width, height) {
      this.pixels = () => ({ bytes: new Uint8Array(memory.buffer, address, width * height * 4), width, height });
    }, written() {} };
    this.boxes = { show: (caption, text) => fail(new Error(`${caption}: ${text}`)) };
    this.tune = { open: () => 'Playable', play() {}, close() {}, positionMs: () => 0,
                  lengthMs: () => 0, rewind() {} };
    this.fail = fail;
  }

  // The program's loop: only the run's own Resume, after the browser has had its thread (a
  // message, as the page's clock does) and once the encoder has room.
  start() {
    const numbers = this.numbers; // set by makeProgram
    const clock = new EventQueue(numbers.Event, this.fail);
    const channel = new MessageChannel();
    let stopped = false;
    const resume = (target) => {
      if (stopped) {
        return;
      }
      if (this.busy()) {
        setTimeout(resume, 1, target);
      } else {
        clock.push({ target, kind: numbers.Event.Resume });
      }
    };
    channel.port1.onmessage = (message) => resume(message.data);
    clock.resumeSoon = (target) => channel.port2.postMessage(target);
    this.clock = clock;
    // The program is left waiting for good, nothing polling for it.
    this.stop = () => {
      stopped = true;
      channel.port1.close();
    };
  }
}

// The checking run the recording's program makes, of so many steps: the seed of the page's
// fragment where it names one (so that frame k is step 2k of that page's checking run), else
// any, and the fragment's message as it is.
function recordingFragment(pageFragment, steps) {
  const parts = pageFragment.replace(/^#/, '').split('&');
  const value = (key) => parts.find((part) => part.startsWith(`${key}=`))?.slice(key.length + 1);
  const named = /^\d{1,10}$/.test(value('seed') ?? '') ? Number(value('seed')) : NaN;
  const seed = named <= 0xFFFFFFFF ? named : crypto.getRandomValues(new Uint32Array(1))[0];
  const message = value('message');
  return `#seed=${seed}&ticks=${steps}${message ? `&message=${message}` : ''}`;
}

// The video as a Blob: the greeting as the page's fragment (#message=TEXT, and seed=N where it
// names a checking run) asks, over the whole tune. progress(fraction) as the frames are made;
// signal (an AbortSignal) stops it with its reason.
async function recordGreeting(page, { fragment, progress = () => {}, signal }) {
  const tune = await decodedTune();
  const frames = Math.ceil(tune.length / Recording.samplesPerFrame);
  const failed = deferred();
  const fail = (error) => failed.reject(error);
  const handed = deferred();
  const cleanUp = [];
  const videoChunks = [];
  const audioChunks = [];
  let size = null;
  let audioHead = null;
  const kept = (chunk) => {
    const bytes = new Uint8Array(chunk.byteLength);
    chunk.copyTo(bytes);
    return { bytes, timeUs: chunk.timestamp, durationUs: chunk.duration, key: chunk.type === 'key' };
  };
  let colour = null; // what the encoder made of the RGB frames
  const video = new VideoEncoder({
    output: (chunk, metadata) => {
      colour ??= metadata?.decoderConfig?.colorSpace;
      videoChunks.push(kept(chunk));
    },
    error: fail });
  const audio = new AudioEncoder({
    output: (chunk, metadata) => {
      const description = metadata?.decoderConfig?.description;
      if (description && !audioHead) {
        audioHead = new Uint8Array(ArrayBuffer.isView(description) ? description.buffer : description).slice();
      }
      audioChunks.push(kept(chunk));
    },
    error: fail });
  cleanUp.push(() => [video, audio].forEach((e) => e.state !== 'closed' && e.close()));
  const onAbort = () => fail(signal.reason);
  signal?.addEventListener('abort', onAbort);
  cleanUp.push(() => signal?.removeEventListener('abort', onAbort));

  let stopped = false;
  failed.promise.catch(() => { stopped = true; });
  const frame = (k) => {
    if (stopped) {
      return true; // the program waits for good
    }
    try {
      const { bytes, width, height } = ownPage.surface.pixels();
      if (k === 0) {
        size = { width, height };
        // Firefox's encoder at its real-time speed takes a third of the time, its frames as
        // good; the others' are the same either way.
        video.configure({ codec: 'vp8', width, height, bitrate: Recording.videoBitrate,
                          framerate: 1e6 / Recording.frameUs, latencyMode: 'realtime' });
      }
      const picture = new VideoFrame(bytes, { format: 'RGBA', codedWidth: width, codedHeight: height,
                                              timestamp: k * Recording.frameUs, duration: Recording.frameUs });
      video.encode(picture, { keyFrame: k % Recording.keyFrameEvery === 0 });
      picture.close();
      progress((k + 1) / frames);
      if (k + 1 === frames) {
        handed.resolve();
        return true;
      }
      return video.encodeQueueSize >= Recording.mostFramesQueued;
    } catch (error) {
      fail(error);
      return true;
    }
  };
  const ownPage = new RecordingPage({
    fragment: recordingFragment(fragment, frames * Recording.stepsPerFrame - 1), frame, fail,
    busy: () => video.encodeQueueSize >= Recording.mostFramesQueued / 2 });
  try {
    const program = await Promise.race([page.makeProgram(ownPage, fail), failed.promise]);
    ownPage.start();
    audio.configure({ codec: 'opus', sampleRate: Recording.sampleRate,
                      numberOfChannels: Recording.channels, bitrate: Recording.audioBitrate });
    program.callMain([]);
    await Promise.race([handed.promise, failed.promise]);
    encodeSound(audio, tune);
    await Promise.race([Promise.all([video.flush(), audio.flush()]), failed.promise]);
    const writer = new Webm.Writer({ ...size, frameMs: Recording.frameUs / 1000, colour },
                                   opusTrack(audioHead));
    videoChunks.forEach((c) => writer.addVideo(c.bytes, c.timeUs, c.key));
    // Each packet follows the last: Firefox takes the pre-skip off the times after the first,
    // which the track's codec delay takes off again.
    audioChunks.reduce((timeUs, c) => {
      writer.addAudio(c.bytes, timeUs);
      return timeUs + c.durationUs;
    }, 0);
    return writer.finish((tune.length / Recording.sampleRate) * 1000);
  } finally {
    stopped = true;
    ownPage.stop?.();
    cleanUp.forEach((step) => step());
  }
}

// The tune in 20 ms pieces: WebKit stamps each packet with its input's time.
function encodeSound(encoder, tune) {
  for (let start = 0; start < tune.length; start += Recording.samplesPerFrame) {
    const count = Math.min(Recording.samplesPerFrame, tune.length - start);
    const data = new Float32Array(count * Recording.channels);
    tune.channels.forEach((samples, i) => data.set(samples.subarray(start, start + count), i * count));
    const piece = new AudioData({ format: 'f32-planar', sampleRate: Recording.sampleRate,
                                  numberOfFrames: count, numberOfChannels: Recording.channels,
                                  timestamp: Math.round((start * 1e6) / Recording.sampleRate), data });
    encoder.encode(piece);
    piece.close();
  }
}

// The Opus track: the encoder's OpusHead, or, where it gives none, the usual one of its
// libopus (a 312-sample pre-skip); the codec's delay is the pre-skip.
function opusTrack(head) {
  let codecPrivate = head;
  if (!codecPrivate || String.fromCharCode(...codecPrivate.subarray(0, 8)) !== 'OpusHead') {
    codecPrivate = new Uint8Array(19);
    const view = new DataView(codecPrivate.buffer);
    codecPrivate.set([...'OpusHead'].map((c) => c.charCodeAt(0)));
    view.setUint8(8, 1);
    view.setUint8(9, Recording.channels);
    view.setUint16(10, 312, true);
    view.setUint32(12, Recording.sampleRate, true);
  }
  const preSkip = new DataView(codecPrivate.buffer, codecPrivate.byteOffset).getUint16(10, true);
  return { sampleRate: Recording.sampleRate, channels: Recording.channels, codecPrivate,
           delayNs: Math.round((preSkip * 1e9) / 48000) };
}

// « Enregistrer la vidéo » of the composer: a click makes the video and downloads it as
// carte.webm, showing in slot how far it is, with « Annuler »; then « Partager » where the
// browser can share the file. Where the browser cannot make it, the button says so. Nothing
// runs before a click.
class VideoSaver {
  constructor(page, { button, slot, fragment }) {
    Object.assign(this, { page, button, slot, fragment, running: null });
    const missing = videoRecordingMissing();
    if (missing) {
      button.textContent = 'Vidéo impossible dans ce navigateur';
      button.setAttribute('aria-disabled', 'true');
      button.title = missing;
      return;
    }
    button.addEventListener('click', () => this.record());
  }

  async record() {
    if (this.running || this.button.disabled) {
      return;
    }
    const running = new AbortController();
    this.running = running;
    this.button.setAttribute('aria-busy', 'true');
    const bar = document.createElement('progress');
    bar.setAttribute('role', 'progressbar');
    bar.setAttribute('aria-label', 'Enregistrement de la vidéo');
    bar.max = 100;
    bar.value = 0;
    const percent = document.createElement('span');
    percent.textContent = '0\u00a0%';
    const cancel = this.makeButton('Annuler', () => running.abort(new DOMException('Annulé', 'AbortError')));
    this.show(bar, percent, cancel);
    let shown = 0;
    const progress = (fraction) => {
      const now = Math.floor(fraction * 100);
      if (now !== shown) {
        shown = now;
        bar.value = now;
        percent.textContent = `${now}\u00a0%`;
      }
    };
    try {
      const blob = await recordGreeting(this.page, { fragment: this.fragment(), progress, signal: running.signal });
      const file = new File([blob], 'carte.webm', { type: 'video/webm' });
      download(file);
      const done = this.status('Vidéo enregistrée : carte.webm');
      if (navigator.canShare?.({ files: [file] })) {
        this.show(done, this.makeButton('Partager', () => navigator.share({ files: [file] }).catch(() => {})));
      } else {
        this.show(done);
      }
    } catch (error) {
      if (running.signal.aborted) {
        this.show();
      } else {
        console.error('tavro: no video:', error);
        this.show(this.status(`La vidéo n'a pas pu être faite : ${error?.message ?? error}`));
      }
    } finally {
      this.running = null;
      this.button.removeAttribute('aria-busy');
    }
  }

  makeButton(label, onClick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.addEventListener('click', onClick);
    return button;
  }

  status(text) {
    const line = document.createElement('span');
    line.setAttribute('role', 'status');
    line.textContent = text;
    return line;
  }

  // The slot holds these, or is hidden for none; the focus, were it in what goes, goes back to
  // the button.
  show(...parts) {
    const hadFocus = this.slot.contains(document.activeElement);
    this.slot.replaceChildren(...parts);
    this.slot.hidden = parts.length === 0;
    if (hadFocus) {
      (parts.find((part) => part instanceof HTMLButtonElement) ?? this.button).focus();
    }
  }
}

// The file through a link, as a download; its address is let go once the browser has it.
function download(file) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(file);
  link.download = file.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
