// SPDX-License-Identifier: MIT
// What the program asks of the page (see Host.h), for emscripten's --js-library: each call
// goes to one of the page's objects (page.js), the numbers taken from the program's own table.
mergeInto(LibraryManager.library, {
  // A loop nested in a handler, a box's, waits here suspended; each event resumes it.
  tavro_host_next_event__deps: ['$Asyncify'],
  tavro_host_next_event: function (out) {
    const clock = Module['tavroPage'].clock;
    const write = (event) => {
      HEAP32[out >> 2] = event.target;
      HEAP32[(out + 4) >> 2] = event.kind;
      HEAP32[(out + 8) >> 2] = event.value || 0;
    };
    // On the way back from a wait this runs again: the event was written before the wake.
    if (Asyncify.state === Asyncify.State.Normal) {
      const event = clock.take();
      if (event) {
        write(event);
        return 1;
      }
    }
    return Asyncify.handleSleep((wakeUp) => {
      clock.wake = () => {
        write(clock.take());
        wakeUp(1);
      };
    });
  },

  // The outermost loop waits here, suspended once, until it has quit: meanwhile the page hands
  // it each event by a direct call. A box's wait, suspended in its turn, takes the place of this
  // one's record in Asyncify, which is put back to resume it.
  tavro_host_wait_for_quit__deps: ['$Asyncify'],
  tavro_host_wait_for_quit: function () {
    let resume = null;
    Asyncify.handleSleep((wakeUp) => {
      resume = wakeUp;
    });
    if (Asyncify.state === Asyncify.State.Unwinding) {
      const suspended = Asyncify.currData;
      Module['tavroPage'].clock.idle(
        (target, kind, value) => Module['_tavro_host_deliver'](target, kind, value),
        () => {
          Asyncify.currData = suspended;
          resume();
        });
    }
  },

  tavro_host_loop_quit: function () {
    Module['tavroPage'].clock.quit();
  },

  tavro_host_resume_soon: function (target) {
    Module['tavroPage'].clock.resumeSoon(target);
  },

  // Each program reads its page object's fragment and message: the page's own program its
  // location's and its meta element's, a recording's the ones it records.
  tavro_host_fragment__deps: ['malloc'],
  tavro_host_fragment: function () {
    return allocateUTF8(Module['tavroPage'].fragment());
  },

  // A card's message, which tavro-card writes into the page's tavro-message meta element.
  tavro_host_built_in_message__deps: ['malloc'],
  tavro_host_built_in_message: function () {
    return allocateUTF8(Module['tavroPage'].builtInMessage());
  },

  tavro_host_sky_message: function (text) {
    Module['tavroPage'].skyMessage(UTF8ToString(text));
  },

  // The page's file name, as the start-up failure box names the program's file: its %XX
  // escapes decoded where they are escapes, so that a name such as "voeux 100%.html" keeps
  // its lone %, and never an error.
  tavro_host_page_file__deps: ['malloc'],
  tavro_host_page_file: function () {
    const decoded = (run) => {
      try {
        return decodeURIComponent(run);
      } catch (error) {
        return run; // escapes of bytes that are no UTF-8
      }
    };
    const last = location.pathname.split('/').pop();
    return allocateUTF8(last.replace(/(?:%[0-9A-Fa-f]{2})+/g, decoded) || 'tavro.html');
  },

  tavro_host_set_title: function (title) {
    document.title = UTF8ToString(title);
  },

  tavro_host_screen_size: function (width, height) {
    HEAP32[width >> 2] = window.screen.width;
    HEAP32[height >> 2] = window.screen.height;
  },

  tavro_host_bind_surface: function (pixels, width, height) {
    Module['tavroPage'].surface.bind(wasmMemory, pixels, width, height);
  },

  tavro_host_written: function (left, top, right, bottom, steps) {
    Module['tavroPage'].surface.written(left, top, right, bottom, steps);
  },

  tavro_host_watch_activation: function (target) {
    Module['tavroPage'].clock.watchActivation(target);
  },

  tavro_host_start_timer: function (target, milliseconds) {
    Module['tavroPage'].clock.startTimer(target, milliseconds);
  },

  tavro_host_stop_timer: function (target) {
    Module['tavroPage'].clock.stopTimer(target);
  },

  tavro_host_show_box: function (target, caption, text) {
    const page = Module['tavroPage'];
    page.boxes.show(UTF8ToString(caption), UTF8ToString(text),
                    () => page.clock.push({ target, kind: page.numbers.Event.BoxClosed }));
  },

  tavro_host_open_tune: function () {
    const page = Module['tavroPage'];
    return page.numbers.TuneState[page.tune.open()];
  },

  tavro_host_play_tune: function (target) {
    const page = Module['tavroPage'];
    const { Event, TuneEnd } = page.numbers;
    page.tune.play((playedThrough) => page.clock.push({
      target, kind: Event.TuneEnded, value: playedThrough ? TuneEnd.PlayedThrough : TuneEnd.Failed }));
  },

  tavro_host_close_tune: function () {
    Module['tavroPage'].tune.close();
  },

  tavro_host_tune_position_ms: function () {
    return Module['tavroPage'].tune.positionMs();
  },

  tavro_host_tune_length_ms: function () {
    return Module['tavroPage'].tune.lengthMs();
  },

  tavro_host_rewind_tune: function () {
    Module['tavroPage'].tune.rewind();
  },
});
