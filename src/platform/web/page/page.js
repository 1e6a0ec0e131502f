// SPDX-License-Identifier: MIT
// The page around the program: it places the surface and shows its pixels, produces the
// events of the program's loop (timer ticks, the first activation, closed boxes, the tune's
// end), shows the boxes and plays the tune. The program reaches it through library.js.
'use strict';

const TavroEvent = { Tick: 1, Activated: 2, BoxClosed: 3, TuneEnded: 4 };
const TavroTuneOutcome = { Successful: 0, Failure: 3 };

class TavroPage {
  constructor() {
    this.surface = document.getElementById('surface');
    // Opaque, and not held in step with the page's other painting: a third less of the main
    // thread's time goes into showing each frame.
    this.context = this.surface.getContext('2d', { alpha: false, desynchronized: true });
    this.hint = document.getElementById('hint');
    this.tune = document.getElementById('tune');
    this.checking = TavroPage.checkingRequest();
    this.queue = []; // events for the program's loop, oldest first
    this.wake = null; // resumes the program's loop when it waits for an event
    this.timers = new Map(); // target -> { interval, due, pending }
    this.steps = 0;
    this.pixels = null;
    this.dirty = null; // [left, top, right, bottom) written since the last frame
    this.frameRequested = false;
    this.frameTime = 1000 / 60; // the display's, measured as frames come
    this.firstFrameShown = false;
    this.place();
    window.addEventListener('resize', () => this.place());
    this.watchPixelRatio();
    this.watchVisibility();
  }

  // `#seed=N&ticks=T`: the checking run, or null for the greeting as it is.
  static checkingRequest() {
    const match = /^#seed=(\d{1,10})&ticks=(\d{1,15})$/.exec(location.hash);
    if (!match || Number(match[1]) > 0xFFFFFFFF) {
      return null;
    }
    return { seed: Number(match[1]), ticks: Number(match[2]) };
  }

  // --- Layout

  // The largest whole number of device pixels per surface pixel that fits the viewport, or,
  // where not even one fits, whatever fits. Centred, its corner on a device pixel.
  place() {
    const ratio = window.devicePixelRatio || 1;
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    const { width, height } = this.surface;
    const whole = Math.floor(Math.min((viewWidth * ratio) / width, (viewHeight * ratio) / height));
    const scale = whole >= 1 ? whole / ratio : Math.min(viewWidth / width, viewHeight / height);
    const onDevicePixel = (css) => Math.round(css * ratio) / ratio;
    const style = this.surface.style;
    style.width = `${width * scale}px`;
    style.height = `${height * scale}px`;
    style.left = `${onDevicePixel((viewWidth - width * scale) / 2)}px`;
    style.top = `${onDevicePixel((viewHeight - height * scale) / 2)}px`;
  }

  // Zooming or moving to another screen changes the ratio, not always the viewport.
  watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      this.place();
      this.watchPixelRatio();
    }, { once: true });
  }

  // --- The surface

  // The program's pixels are rows of 0xFFBBGGRR, RGBA bytes as ImageData takes them; the
  // view is made again whenever the program's memory has grown.
  bindSurface(memory, address, width, height) {
    if (this.surface.width !== width || this.surface.height !== height) {
      this.surface.width = width;
      this.surface.height = height;
      this.place();
    }
    let view = null;
    this.pixels = () => {
      if (!view || view.data.buffer !== memory.buffer) {
        view = new ImageData(new Uint8ClampedArray(memory.buffer, address, width * height * 4),
                             width, height);
      }
      return view;
    };
  }

  // Part of the surface has been written; the next animation frame shows it.
  written(left, top, right, bottom, steps) {
    this.steps = steps;
    const d = this.dirty;
    this.dirty = d ? [Math.min(d[0], left), Math.min(d[1], top), Math.max(d[2], right),
                      Math.max(d[3], bottom)] : [left, top, right, bottom];
    this.runFrames();
  }

  present() {
    if (!this.dirty) {
      return;
    }
    const [left, top, right, bottom] = this.dirty;
    this.dirty = null;
    if (right > left && bottom > top) {
      this.context.putImageData(this.pixels(), 0, 0, left, top, right - left, bottom - top);
    }
    this.surface.dataset.steps = String(this.steps);
    if (!this.firstFrameShown) {
      this.firstFrameShown = true;
      performance.mark('tavro-first-frame');
    }
  }

  // --- The clock: animation frames

  // Every frame delivers the ticks that fell due, then shows what they drew, so the page wakes
  // once a frame and not once a tick. Frames go on while a timer runs or something is to show.
  runFrames() {
    if (this.frameRequested) {
      return;
    }
    this.frameRequested = true;
    requestAnimationFrame((now) => {
      this.frameRequested = false;
      if (this.lastFrame !== undefined) {
        // A slow average of the display's frame time, so one late frame does not move it.
        const gap = Math.min(Math.max(now - this.lastFrame, 4), 50);
        this.frameTime += (gap - this.frameTime) / 16;
      }
      this.lastFrame = now;
      this.deliverTicks(now);
      this.present();
      if (this.timers.size > 0 && !this.checking) {
        this.runFrames();
      }
    });
  }

  // A hidden page has no frames: its timers go on at whatever pace the browser gives hidden
  // pages' timers (seldom), one delivery each.
  watchVisibility() {
    document.addEventListener('visibilitychange', () => {
      clearInterval(this.hiddenClock);
      if (document.visibilityState === 'hidden' && !this.checking) {
        this.hiddenClock = setInterval(() => {
          this.deliverTicks(performance.now());
          this.present();
        }, 10);
      }
    });
  }

  // Each timer's ticks that fell due since the last delivery, as many as one ordinary frame
  // holds at most: a page that was busy or hidden for a while gets those, not a burst of all
  // it missed, and its cadence starts afresh. A tick still waiting to be taken stands for
  // every later one.
  deliverTicks(now) {
    if (this.checking) {
      return;
    }
    for (const [target, timer] of this.timers) {
      if (now < timer.due) {
        continue;
      }
      const due = Math.floor((now - timer.due) / timer.interval) + 1;
      const perFrame = Math.max(1, Math.ceil(this.frameTime / timer.interval));
      timer.due = due <= perFrame ? timer.due + due * timer.interval : now + timer.interval;
      if (!timer.pending) {
        timer.pending = true;
        this.push({ target, kind: TavroEvent.Tick, count: Math.min(due, perFrame) });
      }
    }
  }

  // --- The program's events

  push(event) {
    this.queue.push(event);
    if (this.wake) {
      const wake = this.wake;
      this.wake = null;
      wake();
    }
  }

  // The oldest event, or null. An entry with a count stands for that many in a row.
  take() {
    const event = this.queue[0];
    if (!event) {
      return null;
    }
    if (event.count > 1) {
      event.count -= 1;
      return event;
    }
    this.queue.shift();
    const timer = event.kind === TavroEvent.Tick && this.timers.get(event.target);
    if (timer) {
      timer.pending = false;
    }
    return event;
  }

  // Ticks every interval through the clock above. The checking run has no clock: its ticks
  // all come at once after the activation.
  startTimer(target, interval) {
    this.timers.set(target, { interval, due: performance.now() + interval, pending: false });
    if (!this.checking) {
      this.runFrames();
    }
  }

  stopTimer(target) {
    this.timers.delete(target);
    this.queue = this.queue.filter((e) => !(e.kind === TavroEvent.Tick && e.target === target));
  }

  // The first time the page is both visible and focused; in the checking run, at once,
  // followed by all of its ticks.
  watchActivation(target) {
    if (this.checking) {
      this.push({ target, kind: TavroEvent.Activated });
      for (const timer of this.timers.keys()) {
        if (this.checking.ticks > 0) {
          this.push({ target: timer, kind: TavroEvent.Tick, count: this.checking.ticks });
        }
      }
      return;
    }
    const check = () => {
      if (document.visibilityState === 'visible' && document.hasFocus()) {
        window.removeEventListener('focus', check);
        document.removeEventListener('visibilitychange', check);
        this.push({ target, kind: TavroEvent.Activated });
      }
    };
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', check);
    check();
  }

  // --- Boxes

  // A caption, a stop sign, a text and one OK button; modal, while the page goes on behind.
  showBox(target, caption, text) {
    const box = document.createElement('dialog');
    box.className = 'box';
    box.setAttribute('role', 'alertdialog');
    const heading = document.createElement('h1');
    heading.className = 'caption';
    heading.textContent = caption;
    const body = document.createElement('div');
    body.className = 'body';
    const stop = document.createElement('div');
    stop.className = 'stop';
    stop.setAttribute('aria-hidden', 'true');
    stop.textContent = '\u2715';
    const message = document.createElement('p');
    message.className = 'text';
    message.textContent = text;
    body.append(stop, message);
    const form = document.createElement('form');
    form.method = 'dialog';
    const ok = document.createElement('button');
    ok.textContent = 'OK';
    form.append(ok);
    box.append(heading, body, form);
    box.addEventListener('close', () => {
      box.remove();
      this.push({ target, kind: TavroEvent.BoxClosed });
    }, { once: true });
    document.body.append(box);
    box.showModal();
    ok.focus();
  }

  // --- The tune

  // 0 when the page holds a tune this browser can play; 1 when it holds none; 2 when the
  // browser cannot play its kind. The tune is held as base64 text in a script element of
  // its own, not in a data URL, which costs the page's parser far more to read.
  openTune() {
    const data = document.getElementById('tune-data');
    if (!this.tune || !data || !/[A-Za-z0-9+/]/.test(data.textContent)) {
      return 1;
    }
    this.tuneData = data;
    return this.tune.canPlayType(data.dataset.type) === '' ? 2 : 0;
  }

  // The tune's bytes go to the audio element after the first frame has been shown, so that
  // the picture does not wait for them.
  whenTuneReady(callback) {
    if (this.tune.src) {
      callback();
      return;
    }
    requestAnimationFrame(() => setTimeout(() => {
      if (!this.tune.src) {
        const bytes = decodeBase64(this.tuneData.textContent.trim());
        this.tune.src = URL.createObjectURL(new Blob([bytes], { type: this.tuneData.dataset.type }));
      }
      callback();
    }));
  }

  // Starts the tune once. A browser that wants a gesture first gets the hint, and the tune
  // starts at the first click, key or touch. Its end, or a refusal that no gesture can
  // lift, is told to target.
  playTune(target) {
    const tune = this.tune;
    const gestures = ['click', 'keydown', 'pointerup', 'touchend']; // what counts as activation
    const onGesture = () => attempt(false);
    const stopWaiting = () => {
      gestures.forEach((g) => window.removeEventListener(g, onGesture, true));
      this.hint.hidden = true;
    };
    const attempt = (first) => {
      if (this.tuneClosed) {
        return;
      }
      tune.play().then(stopWaiting, (error) => {
        if (error.name !== 'NotAllowedError') {
          stopWaiting();
          this.push({ target, kind: TavroEvent.TuneEnded, value: TavroTuneOutcome.Failure });
        } else if (first) {
          this.hint.hidden = false;
          gestures.forEach((g) => window.addEventListener(g, onGesture, true));
        }
      });
    };
    tune.loop = false;
    this.tuneEnded = () => this.push({ target, kind: TavroEvent.TuneEnded,
                                       value: TavroTuneOutcome.Successful });
    tune.addEventListener('ended', this.tuneEnded, { once: true });
    this.stopWaitingForGesture = stopWaiting;
    this.whenTuneReady(() => attempt(true));
  }

  // The device's close: silence at once, nothing told afterwards.
  closeTune() {
    this.tuneClosed = true;
    if (this.stopWaitingForGesture) {
      this.stopWaitingForGesture();
    }
    if (this.tuneEnded) {
      this.tune.removeEventListener('ended', this.tuneEnded);
    }
    this.tune.pause();
  }
}

function decodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

// Starts the program once the page is laid out. Its WebAssembly is inlined in base64.
function startTavro(wasmBase64) {
  createTavro({ tavroPage: new TavroPage(), wasmBinary: decodeBase64(wasmBase64) })
    .catch((error) => console.error('tavro:', error));
}
