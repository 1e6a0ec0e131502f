// SPDX-License-Identifier: MIT
// What the program's entry asks of a page that records it (WebRecording.cpp), for emscripten's
// --js-library: the page's `recording` object, which only a recording's page has.
mergeInto(LibraryManager.library, {
  tavro_recording_steps_per_frame: function () {
    const recording = Module['tavroPage'].recording;
    return recording ? recording.stepsPerFrame : 0;
  },

  tavro_recording_frame: function (frame) {
    return Module['tavroPage'].recording.frame(frame) ? 1 : 0;
  },
});
