// The web host's JavaScript half, linked into the module. The page hands the module its screen
// (an element that fills the view, holding the canvas) and a set of callbacks, `qepPage`.
//
// The picture is drawn twice: into a 320 x 200 canvas of its own, then from there, enlarged by
// whole factors without smoothing, onto the shown canvas, which the browser scales to its 4:3 place
// in one smooth step. So every display pixel stays a sharp block of even size at any page size.

mergeInto(LibraryManager.library, {
  $QepScreen: {
    source: null,      // the 320 x 200 canvas
    shown: null,       // the page's canvas: 320 fx x 200 fy pixels
    fx: 1, fy: 1,
    layout: null,      // the screen element's size in device pixels, for pointer positions
    events: [],        // queued pointer events: [kind, x, y, button bit, width, height]
    detach: null,

    // The largest 4:3 rectangle centred in the screen, in device pixels, as the window host
    // computes it; then the whole factors that reach it.
    fit: function () {
      var screen = Module['qepScreen'];
      var ratio = window.devicePixelRatio || 1;
      var width = Math.round(screen.clientWidth * ratio);
      var height = Math.round(screen.clientHeight * ratio);
      var rect = {};
      if (width * 3 >= height * 4) {
        rect.height = height;
        rect.width = Math.floor(height * 4 / 3);
      } else {
        rect.width = width;
        rect.height = Math.floor(width * 3 / 4);
      }
      rect.x = Math.floor((width - rect.width) / 2);
      rect.y = Math.floor((height - rect.height) / 2);
      QepScreen.layout = { width: width, height: height, ratio: ratio };

      var shown = QepScreen.shown;
      var style = shown.style;
      style.left = rect.x / ratio + 'px';
      style.top = rect.y / ratio + 'px';
      style.width = rect.width / ratio + 'px';
      style.height = rect.height / ratio + 'px';
      var fx = Math.max(1, Math.ceil(rect.width / 320));
      var fy = Math.max(1, Math.ceil(rect.height / 200));
      if (fx !== QepScreen.fx || fy !== QepScreen.fy || shown.width !== 320 * fx) {
        QepScreen.fx = fx;
        QepScreen.fy = fy;
        shown.width = 320 * fx;   // clears the canvas: it is drawn again whole
        shown.height = 200 * fy;
        QepScreen.copy(0, 0, 320, 200);
      }
    },

    copy: function (x, y, width, height) {
      var context = QepScreen.shown.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.drawImage(QepScreen.source, x, y, width, height, x * QepScreen.fx,
                        y * QepScreen.fy, width * QepScreen.fx, height * QepScreen.fy);
    },

    attach: function () {
      var screen = Module['qepScreen'];
      QepScreen.shown = Module['canvas'];
      QepScreen.source = document.createElement('canvas');
      QepScreen.source.width = 320;
      QepScreen.source.height = 200;
      QepScreen.fx = 0;
      QepScreen.events = [];

      var buttonBits = [1, 4, 2];  // the browser's left, middle, right; the driver's bits
      var queue = function (kind, event) {
        var box = screen.getBoundingClientRect();
        var layout = QepScreen.layout;
        QepScreen.events.push([kind, Math.floor((event.clientX - box.left) * layout.ratio),
                               Math.floor((event.clientY - box.top) * layout.ratio),
                               kind === 0 ? 0 : (buttonBits[event.button] || 0),
                               layout.width, layout.height]);
      };
      var controller = new AbortController();
      var options = { signal: controller.signal };
      screen.addEventListener('pointermove', function (event) {
        // Moves that the browser merged into one event each keep their place in the queue.
        var moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        if (moves.length === 0) moves = [event];
        for (var i = 0; i < moves.length; i++) queue(0, moves[i]);
      }, options);
      screen.addEventListener('pointerdown', function (event) {
        event.preventDefault();
        if (screen.setPointerCapture) screen.setPointerCapture(event.pointerId);
        queue(0, event);
        queue(1, event);
      }, options);
      var release = function (event) { queue(0, event); queue(2, event); };
      screen.addEventListener('pointerup', release, options);
      screen.addEventListener('pointercancel', release, options);
      screen.addEventListener('contextmenu', function (event) { event.preventDefault(); }, options);
      var observer = new ResizeObserver(function () { QepScreen.fit(); });
      observer.observe(screen);
      window.addEventListener('resize', QepScreen.fit, options);
      QepScreen.detach = function () {
        controller.abort();
        observer.disconnect();
        QepScreen.detach = null;
      };
      QepScreen.fit();
    },
  },

  qep_web_video_mode__deps: ['$QepScreen'],
  qep_web_video_mode: function (mode) {
    var page = Module['qepPage'];
    if (mode === 0x13) {
      if (!QepScreen.detach) {
        page.showScreen();
        QepScreen.attach();
        // A run-time error ends the program in this mode; the listeners go with the module.
        Module['qepDetach'] = function () { if (QepScreen.detach) QepScreen.detach(); };
      }
    } else if (QepScreen.detach) {
      QepScreen.detach();
      page.hideScreen();
    }
  },

  qep_web_present__deps: ['$QepScreen'],
  qep_web_present: function (rgba, x, y, width, height) {
    // A view made anew each time: the memory may have grown since the last frame.
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4), 320, 200);
    QepScreen.source.getContext('2d').putImageData(pixels, 0, 0, x, y, width, height);
    QepScreen.copy(x, y, width, height);
    Module['qepPage'].frameShown();
  },

  qep_web_retrace: function () {
    Module['qepPage'].retrace();
  },

  qep_web_take_pointer_events__deps: ['$QepScreen'],
  qep_web_take_pointer_events: function (events, capacity) {
    var queued = QepScreen.events;
    var count = Math.min(capacity, queued.length);
    for (var i = 0; i < count; i++) HEAP32.set(queued[i], (events >> 2) + i * 6);
    queued.splice(0, count);
    return count;
  },

  qep_web_title: function (text, length) {
    Module['qepPage'].titleChanged(HEAPU8.slice(text, text + length));
  },
});
