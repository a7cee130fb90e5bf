// The web host's JavaScript half, linked into the module. The page hands the module its screen
// (an element that fills the view, holding the canvas) and a set of callbacks, `qepPage`.
//
// The canvas has one pixel for each device pixel of the picture's place on the page, and the
// program's side draws into it the picture enlarged as the window host does (whole factors, then
// one smooth step): every display pixel a sharp block at any page size, and the browser has no
// scaling of its own to do.

mergeInto(LibraryManager.library, {
  $QepScreen: {
    canvas: null,
    picture: { width: 0, height: 0 },  // the picture's place, in device pixels
    layout: null,      // the screen element's size in device pixels, for pointer positions
    events: [],        // queued pointer events: [kind, x, y, button bit, width, height]
    detach: null,
    image: null,       // the canvas pixels in the module's memory, as the last frame used them
    imageBuffer: null,
    imagePixels: 0,
    context: null,

    // The largest 4:3 rectangle centred in the screen, in device pixels, as the window host
    // computes it.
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
      QepScreen.picture = { width: rect.width, height: rect.height };
      var style = QepScreen.canvas.style;
      style.left = rect.x / ratio + 'px';
      style.top = rect.y / ratio + 'px';
      style.width = rect.width / ratio + 'px';
      style.height = rect.height / ratio + 'px';
    },

    attach: function () {
      var screen = Module['qepScreen'];
      QepScreen.canvas = Module['canvas'];
      QepScreen.events = [];
      QepScreen.image = null;
      var buttonBits = [1, 4, 2];  // the browser's left, middle, right; the driver's bits
      var entry = function (kind, event) {
        var box = screen.getBoundingClientRect();
        var layout = QepScreen.layout;
        return [kind, Math.floor((event.clientX - box.left) * layout.ratio),
                Math.floor((event.clientY - box.top) * layout.ratio),
                kind === 0 ? 0 : (buttonBits[event.button] || 0), layout.width, layout.height];
      };
      var pressed = null;  // the last press sent, until its release
      var push = function (item) {
        if (item[0] === 1) pressed = item;
        else if (item[0] === 2) pressed = null;
        else if (pressed) pressed = [1, item[1], item[2], pressed[3], item[4], item[5]];
        QepScreen.events.push(item);
      };
      var queue = function (kind, event) { push(entry(kind, event)); };
      // A finger's press waits a moment: a second finger in that time makes it the start of the
      // browser's zoom or pan, and no click. A finger let go sooner is a tap all the same.
      var pendingPress = null;
      var sendPendingPress = function () {
        if (!pendingPress) return;
        clearTimeout(pendingPress.timer);
        push(pendingPress.entry);
        pendingPress = null;
      };
      var dropPendingPress = function () {
        if (!pendingPress) return false;
        clearTimeout(pendingPress.timer);
        pendingPress = null;
        return true;
      };
      var controller = new AbortController();
      var options = { signal: controller.signal };
      // Only the first finger (or the mouse, or the pen) is the mouse; others belong to gestures.
      screen.addEventListener('pointermove', function (event) {
        if (!event.isPrimary) return;
        // Moves that the browser merged into one event each keep their place in the queue.
        var moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        if (moves.length === 0) moves = [event];
        for (var i = 0; i < moves.length; i++) queue(0, moves[i]);
      }, options);
      screen.addEventListener('pointerdown', function (event) {
        if (!event.isPrimary) {
          dropPendingPress();
          return;
        }
        event.preventDefault();
        if (screen.setPointerCapture) screen.setPointerCapture(event.pointerId);
        queue(0, event);
        if (event.pointerType === 'touch') {
          pendingPress = { entry: entry(1, event), timer: setTimeout(sendPendingPress, 120) };
        } else {
          queue(1, event);
        }
      }, options);
      screen.addEventListener('pointerup', function (event) {
        if (!event.isPrimary) return;
        sendPendingPress();
        queue(0, event);
        queue(2, event);
      }, options);
      screen.addEventListener('pointercancel', function (event) {
        // The browser took the finger for its zoom or pan: a press not yet sent never happened,
        // and one that was is let go where the pointer was (a cancel carries no position or
        // button of its own).
        if (!event.isPrimary || dropPendingPress() || !pressed) return;
        var release = pressed.slice();
        release[0] = 2;
        push(release);
      }, options);
      screen.addEventListener('contextmenu', function (event) { event.preventDefault(); }, options);
      var observer = new ResizeObserver(function () { QepScreen.fit(); });
      observer.observe(screen);
      window.addEventListener('resize', QepScreen.fit, options);
      QepScreen.detach = function () {
        dropPendingPress();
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

  qep_web_picture_size__deps: ['$QepScreen'],
  qep_web_picture_size: function (width, height) {
    HEAP32[width >> 2] = QepScreen.picture.width;
    HEAP32[height >> 2] = QepScreen.picture.height;
  },

  qep_web_present__deps: ['$QepScreen'],
  qep_web_present: function (pixels, width, height, x, y, rectWidth, rectHeight) {
    var canvas = QepScreen.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // A view of the module's memory, made anew only when the picture's place or the memory
    // (which may grow) has changed since the last frame.
    var image = QepScreen.image;
    if (!image || image.width !== width || image.height !== height ||
        QepScreen.imageBuffer !== HEAPU8.buffer || QepScreen.imagePixels !== pixels) {
      image = QepScreen.image = new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      QepScreen.imageBuffer = HEAPU8.buffer;
      QepScreen.imagePixels = pixels;
      // An opaque canvas that is not synchronised with the page's own frames: the browser then
      // shows each change at about half the cost of a frame of the page.
      QepScreen.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    }
    QepScreen.context.putImageData(image, 0, 0, x, y, rectWidth, rectHeight);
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
