// SPDX-License-Identifier: MIT
// What the program asks of the page (see Host.h), for emscripten's --js-library.
mergeInto(LibraryManager.library, {
  tavro_host_next_event__deps: ['$Asyncify'],
  tavro_host_next_event: function (out) {
    const page = Module['tavroPage'];
    const write = (event) => {
      HEAP32[out >> 2] = event.target;
      HEAP32[(out + 4) >> 2] = event.kind;
      HEAP32[(out + 8) >> 2] = event.value || 0;
    };
    // On the way back from a wait this runs again: the event was written before the wake.
    if (Asyncify.state === Asyncify.State.Normal) {
      const event = page.take();
      if (event) {
        write(event);
        return 1;
      }
    }
    return Asyncify.handleSleep((wakeUp) => {
      page.wake = () => {
        write(page.take());
        wakeUp(1);
      };
    });
  },

  tavro_host_checking_seed: function (seed) {
    const request = Module['tavroPage'].checking;
    if (!request) {
      return 0;
    }
    HEAPU32[seed >> 2] = request.seed;
    return 1;
  },

  // The page's file name, as the start-up failure box names the program's file.
  tavro_host_page_file: function () {
    const name = decodeURIComponent(location.pathname.split('/').pop()) || 'tavro.html';
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
  },
  tavro_host_page_file__deps: ['malloc'],

  tavro_host_set_title: function (title) {
    document.title = UTF8ToString(title);
  },

  tavro_host_screen_size: function (width, height) {
    HEAP32[width >> 2] = window.screen.width;
    HEAP32[height >> 2] = window.screen.height;
  },

  tavro_host_bind_surface: function (pixels, width, height) {
    Module['tavroPage'].bindSurface(wasmMemory, pixels, width, height);
  },

  tavro_host_written: function (left, top, right, bottom, steps) {
    Module['tavroPage'].written(left, top, right, bottom, steps);
  },

  tavro_host_watch_activation: function (target) {
    Module['tavroPage'].watchActivation(target);
  },

  tavro_host_start_timer: function (target, milliseconds) {
    Module['tavroPage'].startTimer(target, milliseconds);
  },

  tavro_host_stop_timer: function (target) {
    Module['tavroPage'].stopTimer(target);
  },

  tavro_host_show_box: function (target, caption, text) {
    Module['tavroPage'].showBox(target, UTF8ToString(caption), UTF8ToString(text));
  },

  tavro_host_open_tune: function () {
    return Module['tavroPage'].openTune();
  },

  tavro_host_play_tune: function (target) {
    Module['tavroPage'].playTune(target);
  },

  tavro_host_close_tune: function () {
    Module['tavroPage'].closeTune();
  },

  tavro_host_tune_position_ms: function () {
    return Math.round(Module['tavroPage'].tune.currentTime * 1000);
  },

  tavro_host_tune_length_ms: function () {
    const duration = Module['tavroPage'].tune.duration;
    return Number.isFinite(duration) ? Math.round(duration * 1000) : 0;
  },

  tavro_host_rewind_tune: function () {
    Module['tavroPage'].tune.currentTime = 0;
  },
});
