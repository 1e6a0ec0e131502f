// The page around the program: it places the surface, presents its pixels, shows the boxes,
// plays the tune, tells when the page is first active, and starts the program.
'use strict';

class TavroPage {
  constructor() {
    this.surface = document.getElementById('surface');
    this.context = this.surface.getContext('2d', { alpha: false });
    this.hint = document.getElementById('hint');
    this.tune = document.getElementById('tune');
    this.steps = 0;
    this.pixels = null; // an ImageData over the program's memory, remade if that memory grows
    this.dirty = null; // the part written since the last frame: [left, top, right, bottom)
    this.frameRequested = false;
    this.firstFrameShown = false;
    this.place();
    window.addEventListener('resize', () => this.place());
    this.watchPixelRatio();
  }

  // The largest whole number of device pixels per surface pixel that fits the viewport, or,
  // where not even one fits, whatever fits. Placed on whole device pixels, centred.
  place() {
    const ratio = window.devicePixelRatio || 1;
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    const width = this.surface.width;
    const height = this.surface.height;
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

  // `#seed=N&ticks=T`: the checking run, or null for the greeting as it is.
  static checkingRequest() {
    const match = /^#seed=(\d{1,10})&ticks=(\d{1,15})$/.exec(location.hash);
    if (!match) {
      return null;
    }
    const seed = Number(match[1]);
    return seed <= 0xFFFFFFFF ? { seed, ticks: Number(match[2]) } : null;
  }

  // The surface's pixels live in the program's memory as 0xAABBGGRR, which is RGBA in bytes.
  bindPixels(memory, address) {
    const bytes = this.surface.width * this.surface.height * 4;
    this.pixels = () => {
      if (!this.view || this.view.data.buffer !== memory.buffer) {
        this.view = new ImageData(new Uint8ClampedArray(memory.buffer, address, bytes),
                                  this.surface.width, this.surface.height);
      }
      return this.view;
    };
  }

  // Marks a part of the surface as written; the next animation frame shows it.
  written(left, top, right, bottom, steps) {
    this.steps = steps;
    const d = this.dirty;
    this.dirty = d ? [Math.min(d[0], left), Math.min(d[1], top), Math.max(d[2], right),
                      Math.max(d[3], bottom)] : [left, top, right, bottom];
    if (!this.frameRequested) {
      this.frameRequested = true;
      requestAnimationFrame(() => this.present());
    }
  }

  present() {
    this.frameRequested = false;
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

  // Calls back once, when the page is first both visible and focused.
  whenFirstActive(callback) {
    const check = () => {
      if (document.visibilityState === 'visible' && document.hasFocus()) {
        window.removeEventListener('focus', check);
        document.removeEventListener('visibilitychange', check);
        callback();
      }
    };
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', check);
    queueMicrotask(check);
  }

  // A box with a caption, a stop sign, a text and one OK button; the rest of the page goes
  // on behind it. Calls back when it is closed.
  showBox(caption, text, closed) {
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
      closed();
    }, { once: true });
    document.body.append(box);
    box.showModal();
    ok.focus();
  }

  // Starts the tune. A browser that wants a gesture first gets the hint, and the tune starts
  // at the first click, key or touch. Calls back with false if it can never start.
  playTune(refused) {
    // The events that count as a person's activation in current browsers.
    const gestures = ['click', 'keydown', 'pointerup', 'touchend'];
    const onGesture = () => attempt(false);
    const stopWaiting = () => {
      gestures.forEach((g) => window.removeEventListener(g, onGesture, true));
      this.hint.hidden = true;
    };
    const attempt = (first) => {
      this.tune.play().then(stopWaiting, (error) => {
        if (error.name !== 'NotAllowedError') {
          stopWaiting();
          refused();
        } else if (first) {
          this.hint.hidden = false;
          gestures.forEach((g) => window.addEventListener(g, onGesture, true));
        }
      });
    };
    this.tune.addEventListener('playing', () => { this.hint.hidden = true; }, { once: true });
    attempt(true);
  }
}
