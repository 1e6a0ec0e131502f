// SPDX-License-Identifier: MIT
// The page around the program, as a few plain objects with one job each: the layout places
// the surface, the surface shows the program's pixels and its step count, the clock makes the
// events of the program's loop, the boxes show the program's boxes and the page's own failure,
// the tune plays the tune, the readers' text tells the message to those who cannot see it, the
// greeting runs the program and starts it again with another fragment. The program reaches
// them through library.js; startTavro makes them and starts the program.
'use strict';

// The names of the numbers the page and the program exchange. The numbers are the program's
// (HostNumbers.h), read from the module before it starts, which it does only when the module
// names exactly these.
const HostNumberNames = {
  Event: ['Tick', 'Activated', 'BoxClosed', 'TuneEnded', 'Resume'],
  TuneEnd: ['PlayedThrough', 'Failed'],
  TuneState: ['Playable', 'Missing', 'UnplayableKind'],
};

// The caption of the box the page shows when the program cannot even start, as the program's
// own start-up failure box has it.
const StartupFailureCaption = "Erreur de l'application";

function agreedNumbers(table) {
  const differences = [];
  for (const group of new Set([...Object.keys(HostNumberNames), ...Object.keys(table)])) {
    const ours = HostNumberNames[group] || [];
    const theirs = Object.keys(table[group] || {});
    const lacking = (names, others) => names.filter((name) => !others.includes(name));
    differences.push(...lacking(ours, theirs).map((name) => `${group}.${name} is not the program's`),
                     ...lacking(theirs, ours).map((name) => `${group}.${name} is not the page's`));
  }
  if (differences.length > 0) {
    throw new Error(`the page and its program disagree on their numbers: ${differences.join(', ')}`);
  }
  return table;
}

// The largest whole number of device pixels per surface pixel that fits the viewport, or,
// where not even one fits, whatever fits. Centred, its corner on a device pixel; raised, while
// a panel holds the bottom of the viewport, as far as keeps it clear of the panel, but never
// above the top. The surface's size is the program's, set when it binds its pixels.
class Layout {
  constructor(surface) {
    this.surface = surface;
    this.reserved = 0; // CSS pixels at the bottom
    this.place();
    window.addEventListener('resize', () => this.place());
    this.watchPixelRatio();
  }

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
    const centred = (viewHeight - height * scale) / 2;
    const raised = Math.max(0, Math.min(centred, viewHeight - this.reserved - height * scale));
    style.top = `${onDevicePixel(raised)}px`;
  }

  reserve(bottom) {
    this.reserved = bottom;
    this.place();
  }

  // Zooming or moving to another screen changes the ratio, not always the viewport.
  watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      this.place();
      this.watchPixelRatio();
    }, { once: true });
  }
}

// The program's pixels on the canvas, and the steps it has run in data-steps, shown at the
// next animation frame after they were written.
class Surface {
  constructor(canvas, layout) {
    this.canvas = canvas;
    this.layout = layout;
    // Opaque, and not held in step with the page's other painting: a third less of the main
    // thread's time goes into showing each frame.
    this.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    this.pixels = null;
    // Whether [left, top, right, bottom) was written since the last frame: numbers, so that a
    // frame makes no garbage.
    this.dirty = false;
    this.left = this.top = this.right = this.bottom = 0;
    this.steps = 0;
    this.firstFrameShown = false;
    this.onWritten = () => {}; // asks for a frame
    this.onFirstFrame = () => {};
  }

  // The program's pixels are rows of 0xFFBBGGRR, RGBA bytes as ImageData takes them; the
  // view is made again whenever the program's memory has grown.
  bind(memory, address, width, height) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.layout.place();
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

  // A program starting again: no step run yet.
  restart() {
    this.steps = 0;
    this.dirty = false;
    this.canvas.dataset.steps = '0';
  }

  written(left, top, right, bottom, steps) {
    this.steps = steps;
    if (this.dirty) {
      this.left = Math.min(this.left, left);
      this.top = Math.min(this.top, top);
      this.right = Math.max(this.right, right);
      this.bottom = Math.max(this.bottom, bottom);
    } else {
      this.dirty = true;
      this.left = left;
      this.top = top;
      this.right = right;
      this.bottom = bottom;
    }
    this.onWritten();
  }

  present() {
    if (!this.dirty) {
      return;
    }
    this.dirty = false;
    const { left, top, right, bottom } = this;
    if (right > left && bottom > top) {
      this.context.putImageData(this.pixels(), 0, 0, left, top, right - left, bottom - top);
    }
    this.canvas.dataset.steps = String(this.steps);
    if (!this.firstFrameShown) {
      this.firstFrameShown = true;
      performance.mark('tavro-first-frame');
      this.onFirstFrame();
    }
  }
}

// The events of a program's loop, oldest first, each handed to whichever of its loops waits:
// the outermost one by a direct call, a loop nested in a handler (a box's), suspended, by
// resuming it. While the program runs, they wait for it to take them.
class EventQueue {
  constructor(events, onError) {
    this.events = events; // the numbers of the event kinds
    this.onError = onError; // what the program throws
    this.queue = [];
    this.wake = null; // resumes the program's nested loop when it waits for an event
    this.deliver = null; // hands an event to the outermost loop while it waits
    this.resumeOutermost = null; // ends the outermost loop's wait, once it has quit
    this.handing = false; // the program runs an event handed to it
    this.quitting = false;
    this.stopped = false;
  }

  push(event) {
    this.queue.push(event);
    this.handOver();
  }

  // The oldest event, or null. An entry with a count stands for that many in a row.
  take() {
    const event = this.queue[0];
    if (!event) {
      return null;
    }
    if (event.count > 1) {
      event.count -= 1;
    } else {
      this.queue.shift();
    }
    return event;
  }

  // The outermost loop waits from now on; what came before follows once it is suspended.
  idle(deliver, resumeOutermost) {
    this.deliver = deliver;
    this.resumeOutermost = resumeOutermost;
    queueMicrotask(() => this.handOver());
  }

  // The loop has quit: it is handed nothing more, and its wait ends once the program is back.
  quit() {
    this.quitting = true;
    queueMicrotask(() => this.handOver());
  }

  // The program left behind is handed nothing more and stays suspended.
  stop() {
    this.stopped = true;
    this.wake = null;
    this.deliver = null;
    this.queue = [];
  }

  handOver() {
    if (this.handing) {
      return; // the program takes it itself, or the handing under way goes on with it
    }
    this.handing = true;
    try {
      while (!this.stopped && !this.quitting && this.queue.length > 0 && (this.wake || this.deliver)) {
        if (this.wake) {
          const wake = this.wake;
          this.wake = null;
          wake();
        } else {
          const event = this.take();
          this.deliver(event.target, event.kind, event.value || 0);
        }
      }
      if (this.quitting && !this.stopped && !this.wake && this.resumeOutermost) {
        const resume = this.resumeOutermost;
        this.resumeOutermost = null;
        this.deliver = null;
        resume();
      }
    } catch (error) {
      this.onError(error);
    } finally {
      this.handing = false;
    }
  }
}

// The page's program's events: timer ticks on animation frames, the first activation, and
// whatever the other objects push.
class Clock extends EventQueue {
  constructor(events, surface, onError) {
    super(events, onError);
    this.surface = surface;
    this.timers = new Map(); // target -> { interval, due, pending }
    this.frameRequested = false;
    this.onFrame = (now) => this.frame(now);
    this.frameTime = 1000 / 60; // the display's, measured as frames come
    this.resumeChannel = new MessageChannel();
    this.resumeChannel.port1.onmessage = (message) =>
      this.push({ target: message.data, kind: this.events.Resume });
    surface.onWritten = () => this.runFrames();
    this.listeners = []; // [target, type, listener] to remove at stop
    this.watchVisibility();
  }

  listen(target, type, listener) {
    target.addEventListener(type, listener);
    this.listeners.push([target, type, listener]);
  }

  // The program it served is left behind, suspended: nothing wakes it again.
  stop() {
    super.stop();
    this.timers.clear();
    clearInterval(this.hiddenClock);
    this.resumeChannel.port1.onmessage = null;
    this.listeners.forEach(([target, type, listener]) => target.removeEventListener(type, listener));
  }

  // A timer whose tick has been taken to the last is given the next that falls due.
  take() {
    const event = super.take();
    const timer = event?.kind === this.events.Tick && this.queue[0] !== event &&
                  this.timers.get(event.target);
    if (timer) {
      timer.pending = false;
    }
    return event;
  }

  // Resume goes to target after the browser has had its thread: a message, which the browser
  // queues behind what is waiting (frames, input, scripts) without the delay of a timeout.
  resumeSoon(target) {
    this.resumeChannel.port2.postMessage(target);
  }

  // Every frame delivers the ticks that fell due, then shows what they drew, so the page wakes
  // once a frame and not once a tick. Frames go on while a timer runs or something is to show.
  runFrames() {
    if (!this.frameRequested) {
      this.frameRequested = true;
      requestAnimationFrame(this.onFrame);
    }
  }

  // The next frame is asked for once this one is shown, not while its ticks draw: asked for
  // before the image is put, it costs the main thread more (bench/web).
  frame(now) {
    if (this.stopped) {
      this.frameRequested = false;
      return;
    }
    if (this.lastFrame !== undefined) {
      // A slow average of the display's frame time, so one late frame does not move it.
      const gap = Math.min(Math.max(now - this.lastFrame, 4), 50);
      this.frameTime += (gap - this.frameTime) / 16;
    }
    this.lastFrame = now;
    try {
      this.deliverTicks(now);
      this.surface.present();
    } finally {
      this.frameRequested = false;
    }
    if (this.timers.size > 0) {
      this.runFrames();
    }
  }

  // A hidden page has no frames: its timers go on at whatever pace the browser gives hidden
  // pages' timers (seldom), one delivery each.
  watchVisibility() {
    this.listen(document, 'visibilitychange', () => {
      clearInterval(this.hiddenClock);
      if (document.visibilityState === 'hidden') {
        this.hiddenClock = setInterval(() => {
          this.deliverTicks(performance.now());
          this.surface.present();
        }, 10);
      }
    });
  }

  // Each timer's ticks that fell due since the last delivery, as many as one ordinary frame
  // holds at most: a page that was busy or hidden for a while gets those, not a burst of all
  // it missed, and its cadence starts afresh. A tick still waiting to be taken stands for
  // every later one.
  deliverTicks(now) {
    for (const [target, timer] of this.timers) {
      if (now < timer.due) {
        continue;
      }
      const due = Math.floor((now - timer.due) / timer.interval) + 1;
      const perFrame = Math.max(1, Math.ceil(this.frameTime / timer.interval));
      timer.due = due <= perFrame ? timer.due + due * timer.interval : now + timer.interval;
      if (!timer.pending) {
        timer.pending = true;
        this.push({ target, kind: this.events.Tick, count: Math.min(due, perFrame) });
      }
    }
  }

  startTimer(target, interval) {
    this.timers.set(target, { interval, due: performance.now() + interval, pending: false });
    this.runFrames();
  }

  stopTimer(target) {
    this.timers.delete(target);
    this.queue = this.queue.filter((e) => !(e.kind === this.events.Tick && e.target === target));
  }

  // The first time the page is both visible and focused.
  watchActivation(target) {
    let activated = false;
    const check = () => {
      if (!activated && document.visibilityState === 'visible' && document.hasFocus()) {
        activated = true;
        this.push({ target, kind: this.events.Activated });
      }
    };
    this.listen(window, 'focus', check);
    this.listen(document, 'visibilitychange', check);
    check();
  }
}

// A caption, a stop sign, a text and one OK button; modal, while the page goes on behind. To
// a reader, an alert dialog named by its caption and described by its text, with its focus on
// OK.
class Boxes {
  constructor() {
    this.shown = 0;
  }

  show(caption, text, onClose) {
    const id = `box-${++this.shown}`;
    const box = document.createElement('dialog');
    box.className = 'box';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-labelledby', `${id}-caption`);
    box.setAttribute('aria-describedby', `${id}-text`);
    const heading = document.createElement('h1');
    heading.className = 'caption';
    heading.id = `${id}-caption`;
    heading.textContent = caption;
    const body = document.createElement('div');
    body.className = 'body';
    const stop = document.createElement('div');
    stop.className = 'stop';
    stop.setAttribute('aria-hidden', 'true');
    stop.textContent = '\u2715';
    const message = document.createElement('p');
    message.className = 'text';
    message.id = `${id}-text`;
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
      onClose();
    }, { once: true });
    document.body.append(box);
    box.showModal();
    ok.focus();
  }
}

// The one tune, held as base64 text in a script element of its own (not a data URL, which
// costs the page's parser far more to read), played by the audio element. Where the browser
// wants a gesture first, the hint asks for one: a button, announced politely, that a click,
// a touch or a key anywhere answers as well as the button itself.
class Tune {
  constructor() {
    this.audio = document.getElementById('tune');
    this.data = document.getElementById('tune-data');
    this.hint = document.getElementById('hint');
    this.closed = false;
  }

  // The TuneState's name: whether the page holds a tune this browser can play.
  open() {
    if (!this.audio || !this.data || !/[A-Za-z0-9+/]/.test(this.data.textContent)) {
      return 'Missing';
    }
    return this.audio.canPlayType(this.data.dataset.type) === '' ? 'UnplayableKind' : 'Playable';
  }

  // The audio element gets the tune's bytes only when it is to play: with a source it holds
  // the sound device open even while paused, which costs the browser while the hint waits.
  load() {
    if (!this.audio.src) {
      const bytes = decodeBase64(this.data.textContent.trim());
      this.audio.src = URL.createObjectURL(new Blob([bytes], { type: this.data.dataset.type }));
    }
  }

  // Starts the tune once; ended(true) at its end, ended(false) when the browser refuses it
  // for a reason no gesture can lift. Moving the focus to the hint (Tab) is not yet a gesture.
  // A greeting started again asks again: the tune goes on as it was, and its end is told to
  // the one that asked last.
  play(ended) {
    this.ended = ended;
    if (this.asked) {
      return;
    }
    this.asked = true;
    const audio = this.audio;
    const gestures = ['click', 'keydown', 'pointerup', 'touchend'];
    const onGesture = (event) => {
      if (event.type !== 'keydown' || !['Tab', 'Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
        attempt(false);
      }
    };
    const waitForGesture = () => {
      this.hint.hidden = false;
      gestures.forEach((g) => window.addEventListener(g, onGesture, true));
    };
    const stopWaiting = () => {
      gestures.forEach((g) => window.removeEventListener(g, onGesture, true));
      this.hint.hidden = true;
    };
    const attempt = (first) => {
      if (this.closed) {
        return;
      }
      this.load();
      audio.play().then(stopWaiting, (error) => {
        if (error.name !== 'NotAllowedError') {
          stopWaiting();
          this.ended(false);
        } else if (first) {
          waitForGesture();
        }
      });
    };
    audio.loop = false;
    this.onEnded = () => this.ended(true);
    audio.addEventListener('ended', this.onEnded, { once: true });
    this.stopWaiting = stopWaiting;
    // A browser that wants a gesture refuses to play even an element without a source: there
    // the bytes wait for the gesture. An element of its own is asked, so that the tune's is
    // left as it was. Either way nothing happens before the first frame is shown, so that the
    // picture does not wait for the tune.
    let refused = false;
    new Audio().play().catch((error) => { refused = error.name === 'NotAllowedError'; });
    requestAnimationFrame(() => setTimeout(() => (refused && !this.closed ? waitForGesture() : attempt(true))));
  }

  // The device's close: silence at once, nothing told afterwards.
  close() {
    this.closed = true;
    if (this.stopWaiting) {
      this.stopWaiting();
    }
    if (this.onEnded) {
      this.audio.removeEventListener('ended', this.onEnded);
    }
    this.audio.pause();
  }

  positionMs() {
    return Math.round(this.audio.currentTime * 1000);
  }

  lengthMs() {
    const duration = this.audio.duration;
    return Number.isFinite(duration) ? Math.round(duration * 1000) : 0;
  }

  rewind() {
    this.audio.currentTime = 0;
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

// The message in the sky for readers who cannot see the canvas: in the canvas's text
// alternative, quoted, and told once, politely, when the greeting first shows.
class ReadersText {
  constructor(canvas, announcer) {
    this.canvas = canvas;
    this.announcer = announcer;
    this.picture = canvas.getAttribute('aria-label');
    this.text = '';
  }

  show(text) {
    this.text = text;
    this.canvas.setAttribute('aria-label', text === '' ? this.picture
      : `${this.picture} Dans le ciel, le message « ${text} ».`);
  }

  announce() {
    if (this.text !== '') {
      this.announcer.textContent = `Message dans le ciel : « ${this.text} ».`;
    }
  }
}

// The program on the page, made anew from the page's WebAssembly whenever the greeting starts
// again (a new fragment from the composer), on the same surface, boxes and tune: the program
// left behind is never woken again. exports() is the running program's, for the composer.
class Greeting {
  constructor(wasmBinary, page, onError) {
    this.wasmBinary = wasmBinary;
    this.page = page; // surface, boxes, tune, readers, fragment()
    this.onError = onError;
    this.program = null;
    this.clock = null;
    this.starts = 0; // a start overtaken by a later one is dropped
  }

  // A program not yet started on hooks (Module.tavroPage): its fragment(), builtInMessage(),
  // skyMessage(), surface, boxes and tune; the caller sets numbers and clock, then callMain.
  makeProgram(hooks, onAbort) {
    return createTavro({ tavroPage: hooks, wasmBinary: this.wasmBinary, onAbort })
      .then((program) => {
        hooks.numbers = agreedNumbers(JSON.parse(program.UTF8ToString(program._tavro_host_numbers())));
        return program;
      });
  }

  start() {
    const { surface, boxes, tune, readers } = this.page;
    const meta = document.querySelector('meta[name="tavro-message"]');
    const hooks = { surface, boxes, tune, fragment: this.page.fragment,
                    builtInMessage: () => (meta ? meta.content : ''),
                    skyMessage: (text) => readers.show(text) };
    // The program shown so far stops at once, so that no step of it is counted for the next.
    const start = ++this.starts;
    if (this.clock) {
      this.clock.stop();
      surface.restart();
    }
    return this.makeProgram(hooks, this.onError).then((program) => {
      if (start !== this.starts) {
        return;
      }
      this.clock = hooks.clock = new Clock(hooks.numbers.Event, surface, this.onError);
      this.program = program;
      program.callMain([]);
    });
  }

  exports() {
    return this.program;
  }
}

// Makes the page's objects, then the program from its WebAssembly (inlined in base64), checks
// that the two agree on their numbers and starts it. Whatever goes wrong before the first frame
// is shown in the start-up failure box, unless the program has already shown a box of its own.
// A new fragment typed by hand starts the page again, as a new page would. The page's own text
// is kept first, as it came, for the composer's card.
function startTavro(wasmBase64) {
  const pristine = document.documentElement.cloneNode(true);
  window.addEventListener('hashchange', () => location.reload());
  const canvas = document.getElementById('surface');
  const layout = new Layout(canvas);
  const surface = new Surface(canvas, layout);
  const boxes = new Boxes();
  const fail = (error) => {
    console.error('tavro:', error);
    if (!surface.firstFrameShown && boxes.shown === 0) {
      const reason = error instanceof Error ? error.message : String(error);
      boxes.show(StartupFailureCaption, `La page n'a pas pu démarrer le programme.\n${reason}`,
                 () => {});
    }
  };
  window.addEventListener('error', (event) => fail(event.error || event.message));
  window.addEventListener('unhandledrejection', (event) => fail(event.reason));
  const readers = new ReadersText(canvas, document.getElementById('sky-message'));
  surface.onFirstFrame = () => readers.announce();
  const greeting = new Greeting(decodeBase64(wasmBase64),
                                { surface, boxes, tune: new Tune(), readers,
                                  fragment: () => location.hash }, fail);
  greeting.start().catch(fail);
  new ComposerButton(greeting, layout, pristine);
}
