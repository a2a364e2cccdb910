// The browser half of the web build (an Emscripten --js-library): what C++
// cannot do itself. Drawing on a 2D canvas from the art's vector drawings
// (each drawn once at the canvas's resolution, when a screen first needs it;
// the first screens' while the module still downloads; a frame that differs
// from the last in a few places redraws only those), off the page's main
// thread where the browser lets a worker draw on the canvas, text in the
// game's fonts, Web Audio, fetch, the two dialogs as HTML overlays, pointer
// input, IndexedDB storage (and the browser asked to keep it), the screen
// wake lock, the share sheet and the clipboard, the page's address and
// fragment (a shared level's link), the start-up splash and the live region.
// The C prototypes are in backends/web/js_api.h; answers go back through the
// exported zv_web_* functions of backends/web/main.cpp.

mergeInto(LibraryManager.library, {
  // Runs as soon as this file is read, while the module still downloads.
  $ZV__postset: 'ZV.early();',
  $ZV: {
    // Sets the page's state; the library's object holds functions only.
    init: function (width, height) {
      ZV.W = width;
      ZV.H = height;
      ZV.canvas = document.getElementById('screen');  // over the floats; it takes the input
      ZV.sky = document.getElementById('sky');         // under them
      ZV.canvasW = ZV.canvas.width;
      ZV.canvasH = ZV.canvas.height;
      // Text is measured on a canvas of its own (the screen's may belong to the painter's worker).
      ZV.measure = document.createElement('canvas').getContext('2d');
      ZV.view = { s: 1, ox: 0, oy: 0 };
      ZV.painter = null;     // draws the ops on the page's own canvas, when no worker does
      ZV.paintWorker = null; // the worker that draws them on the canvas, off the main thread
      ZV.ops = [];           // set-up ops for the painter not handed over yet
      ZV.transfers = [];
      ZV.frame = { numbers: new Float64Array(1024), n: 0, texts: [] };  // the frame being drawn
      ZV.sprites = [];  // by place in the sprite list: {w, h, ox, oy, frames, svg}; svg null until it came
      ZV.pictures = []; // by place in the sprite list: {k} once drawn at k pixels a unit
      ZV.floatPictures = [];  // small pictures the page keeps for floats, by place in the sprite list
      ZV.floats = {};   // the floats over the canvas by id: {el, anim, k, ky, ox, oy}
      ZV.wanted = [];   // sprites to draw, most urgent first
      ZV.drawing = 0;   // pictures being drawn now
      ZV.fonts = [];    // by place in the font list: {family, size}
      ZV.pointerId = null;
      ZV.stale = true;  // the canvas no longer shows the last frame drawn
      ZV.resized = true;
      ZV.drewOnce = false;
      ZV.framesDrawn = 0;
      ZV.soundList = [];
      ZV.more = null;   // the fetch of the pictures beyond the first screens'
      ZV.laterFaces = [];  // loads of the fonts' other letters, after the first frame
      ZV.audio = { ctx: null, unlocked: false, paused: false, buffers: [], voices: [], pendingLoops: new Set(),
                   fetched: false };
      ZV.store = { map: new Map(), db: null, local: false, pending: new Map() };
      ZV.dialogs = { queue: [], open: false };
      ZV.wake = { wanted: false, lock: null };
    },

    // A malloc'd UTF-8 copy of a JS string; the C side frees it.
    cstr: function (s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },

    // Calls an exported C function with JS strings as its trailing arguments.
    callWithStrings: function (name, numbers, strings) {
      var ptrs = strings.map(ZV.cstr);
      try {
        Module[name].apply(null, numbers.concat(ptrs));
      } finally {
        ptrs.forEach(function (p) { _free(p); });
      }
    },

    // --- the canvas ---

    // At most this many canvas pixels to a screen unit: the art's own
    // resolution and a half. A 3x phone would fill four times as many pixels
    // each frame for little more sharpness.
    MAX_SCALE: 1.5,

    fitCanvas: function () {
      var c = ZV.canvas;
      var dpr = window.devicePixelRatio || 1;
      var full = Math.min(c.clientWidth * dpr / ZV.W, c.clientHeight * dpr / ZV.H);
      if (full > ZV.MAX_SCALE) dpr *= ZV.MAX_SCALE / full;
      var w = Math.max(1, Math.round(c.clientWidth * dpr));
      var h = Math.max(1, Math.round(c.clientHeight * dpr));
      ZV.canvasW = w;
      ZV.canvasH = h;
      ZV.stale = true;
      ZV.resized = false;
      // Letterbox: the whole play area, as large as fits, centred; black bars around it.
      var s = Math.min(w / ZV.W, h / ZV.H);
      ZV.view.s = s;
      ZV.view.ox = (w - ZV.W * s) / 2;
      ZV.view.oy = (h - ZV.H * s) / 2;
      ZV.paint(['size', w, h, s, ZV.view.ox, ZV.view.oy, ZV.W, ZV.H]);
      ZV.placeInstall();
      // Pictures drawn for a clearly different size are drawn again.
      for (var i = 0; i < ZV.pictures.length; ++i) {
        var p = ZV.pictures[i];
        if (p && Math.abs(p.k - s) > 0.1 * s) ZV.pictures[i] = ZV.floatPictures[i] = null;
      }
    },

    // --- the painter: what draws a frame's ops on the canvas. Where the
    // browser lets a worker draw on the canvas (OffscreenCanvas), it runs in a
    // worker of its own, whose animation frames also drive the game: the
    // page's main thread then runs only the game, and a frame that changes a
    // few pixels costs it no drawing and no commit of the canvas. Elsewhere
    // the same painter draws on the page. An op is an array, its name first. ---

    // The painter on `sky` (under the floats, opaque) and `canvas` (over
    // them), a function of one message: a list of set-up
    // ops (the canvas's size, fonts, pictures), or a frame, {frame: numbers,
    // texts} (flushFrame). `report(message)` hears it ('drawn' after the
    // first frame, 'stale' when a font came after text was drawn). Uses
    // nothing from outside, as it also runs as a worker's source.
    makePainter: function (canvas, sky, report) {
      var layers = [sky.getContext('2d', { alpha: false }), canvas.getContext('2d')], g = layers[1];
      var pictures = [], fonts = [], view = { s: 1, ox: 0, oy: 0, W: 650, H: 1200 };
      var whole = false, under = false, drawn = 0, wrote = false;
      // A place on the current layer cleared: black under the floats, clear over them.
      var clear = function (x, y, w, h) {
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        if (under) {
          g.fillStyle = '#000';
          g.fillRect(x, y, w, h);
        } else {
          g.clearRect(x, y, w, h);
        }
      };
      var fontOf = function (i) { return fonts[i] || fonts[0] || { family: 'sans-serif', size: 30 }; };
      var setUp = function (op) {
        switch (op[0]) {
          case 'size':  // width, height, then the view: scale, left, top, screen width, height
            [sky, canvas].forEach(function (c) {
              if (c.width !== op[1] || c.height !== op[2]) {
                c.width = op[1];
                c.height = op[2];
              }
            });
            view = { s: op[3], ox: op[4], oy: op[5], W: op[6], H: op[7] };
            // Black bars around the play area; frames draw inside it only.
            layers.forEach(function (c) {
              c.setTransform(1, 0, 0, 1, 0, 0);
              c.globalAlpha = 1;
              c.clearRect(0, 0, op[1], op[2]);
            });
            layers[0].fillStyle = '#000';
            layers[0].fillRect(0, 0, op[1], op[2]);
            break;
          case 'fonts':  // [{family, size}] by place in the font list
            fonts = op[1];
            break;
          case 'face': {  // family, the font file's bytes, unicode range: a worker's own fonts
            if (self.document) break;  // the page has them already
            var face = new FontFace(op[1], op[2], { unicodeRange: op[3] });
            self.fonts.add(face);
            face.load().then(function () { if (wrote) report(['stale']); }).catch(function () {});
            break;
          }
          case 'picture':  // sprite, {image, k, ky, w, h, ox, oy, frames}
            pictures[op[1]] = op[2];
            break;
        }
      };
      // A frame: numbers (each op's code, then its numbers) and its texts.
      var frame = function (n, texts) {
        for (var i = 0; i < n.length;) {
          switch (n[i]) {
            case 1: {  // a layer's beginning: the layer (0 under the floats, 1 over them), whole:
              // its play area is cleared and drawn anew; else only regions are
              g = layers[n[i + 1]];
              under = n[i + 1] === 0;
              whole = !!n[i + 2];
              i += 3;
              if (!whole) break;
              var v = view;
              clear(v.ox, v.oy, v.W * v.s, v.H * v.s);
              g.save();
              g.beginPath();
              g.rect(v.ox, v.oy, v.W * v.s, v.H * v.s);
              g.clip();
              break;
            }
            case 2: {  // region, left, top, right, bottom in canvas pixels: cleared, the only place drawn on
              var x0 = n[i + 1], y0 = n[i + 2], w = n[i + 3] - x0, h = n[i + 4] - y0;
              i += 5;
              g.save();
              g.beginPath();
              g.setTransform(1, 0, 0, 1, 0, 0);
              g.rect(x0, y0, w, h);
              g.clip();
              clear(x0, y0, w, h);
              break;
            }
            case 3:  // the region's end
              i += 1;
              g.restore();
              break;
            case 4: {  // sprite, sprite, frame, x, y, xscale, yscale, angle, alpha
              var p = pictures[n[i + 1]], alpha = n[i + 8];
              if (p && p.image && alpha > 0) {
                var fr = p.frames, f = ((n[i + 2] % fr) + fr) % fr, s = view.s;
                var r = -n[i + 7] * Math.PI / 180, c = Math.cos(r), si = Math.sin(r);
                g.setTransform(s * c * n[i + 5], s * si * n[i + 5], -s * si * n[i + 6], s * c * n[i + 6],
                               view.ox + s * n[i + 3], view.oy + s * n[i + 4]);
                g.globalAlpha = alpha > 1 ? 1 : alpha;
                g.drawImage(p.image, f * p.w * p.k, 0, p.w * p.k, p.h * p.ky, -p.ox, -p.oy, p.w, p.h);
              }
              i += 9;
              break;
            }
            case 5: {  // text, its place in the texts, x, y, font, halign (0 left, 1 centre, 2 right), colour 0xRRGGBB
              var t = fontOf(n[i + 4]), halign = n[i + 5];
              wrote = true;
              g.setTransform(view.s, 0, 0, view.s, view.ox, view.oy);
              g.globalAlpha = 1;
              g.font = t.size + 'px "' + t.family + '", sans-serif';
              g.fillStyle = '#' + (n[i + 6] & 0xFFFFFF).toString(16).padStart(6, '0');
              g.textAlign = halign === 1 ? 'center' : halign === 2 ? 'right' : 'left';
              g.textBaseline = 'top';
              var lines = texts[n[i + 1]].split('\n');
              for (var l = 0; l < lines.length; ++l) g.fillText(lines[l], n[i + 2], n[i + 3] + l * Math.round(t.size * 1.17));
              i += 7;
              break;
            }
            case 7:  // the layer's end
              i += 1;
              if (whole) g.restore();
              break;
            case 6:  // the frame's end
              i += 1;
              // A worker's drawing reaches the page's canvas with its next
              // animation frame: the splash goes once the canvas shows it.
              if (++drawn === 1) {
                if (self.document || !self.requestAnimationFrame) report(['drawn']);
                else requestAnimationFrame(function () { report(['drawn']); });
              }
              break;
            default:
              return;  // not an op: the rest cannot be read
          }
        }
      };
      return function (m) {
        if (m.frame) frame(m.frame, m.texts);
        else m.forEach(setUp);
      };
    },

    // The painter's worker: takes the canvas and the ops, and while told to
    // run, says each animation frame's time (a number, ms since the epoch).
    // Says at once whether it can draw at all. Self-contained, as makePainter.
    painterWorker: function (makePainter) {
      var paint = null, running = false, asked = false;
      var ask = function () {
        if (asked) return;
        asked = true;
        if (self.requestAnimationFrame) requestAnimationFrame(tick);
        else setTimeout(function () { tick(performance.now()); }, 1000 / 60);
      };
      var tick = function (t) {
        asked = false;
        if (!running) return;
        postMessage(t + performance.timeOrigin);
        ask();
      };
      onmessage = function (e) {
        var m = e.data;
        if (m.canvas) {
          paint = makePainter(m.canvas, m.sky, function (r) { postMessage(r); });
          return;
        }
        if (Array.isArray(m)) {
          m = m.filter(function (op) {
            if (op[0] !== 'run') return true;
            running = op[1];
            if (running) ask();
            return false;
          });
        }
        if (paint) paint(m);
      };
      var can = false;
      try {
        can = !!(self.OffscreenCanvas && self.FontFace && self.fonts && new OffscreenCanvas(1, 1).getContext('2d'));
      } catch (err) {}
      postMessage(['hello', can]);
    },

    // Starts the painter: in a worker where the browser can, else on the page.
    openPainter: function () {
      return new Promise(function (done) {
        var c = ZV.canvas, w = null, decided = false;
        var decide = function (worker) {
          if (decided) return;
          decided = true;
          clearTimeout(late);
          if (worker) {
            ZV.paintWorker = worker;
            worker.onmessage = function (e) { ZV.fromPainter(e.data); };
          } else {
            if (w) w.terminate();
            ZV.painter = ZV.makePainter(c, ZV.sky, ZV.fromPainter);
          }
          ZV.flushPaint();
          done();
        };
        var late = setTimeout(function () { decide(null); }, 3000);
        if (!c.transferControlToOffscreen || !window.Worker || !window.OffscreenCanvas || !window.Blob) return decide(null);
        try {
          var source = 'var makePainter = ' + ZV.makePainter.toString() + ';\n(' + ZV.painterWorker.toString() +
            ')(makePainter);\n';
          w = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
        } catch (err) {
          return decide(null);
        }
        w.onerror = function () { decide(null); };
        w.onmessage = function (e) {
          if (e.data[0] !== 'hello' || decided) return;
          if (!e.data[1]) return decide(null);
          var off, sky;
          try {
            off = c.transferControlToOffscreen();
            sky = ZV.sky.transferControlToOffscreen();
          } catch (err) {
            return decide(null);  // (a browser that took one canvas takes the other)
          }
          w.onerror = null;
          w.postMessage({ canvas: off, sky: sky }, [off, sky]);
          decide(w);
        };
      });
    },

    // A set-up op for the painter; `transfer` lists what it hands over (pictures, fonts).
    paint: function (op, transfer) {
      ZV.ops.push(op);
      if (transfer) ZV.transfers.push.apply(ZV.transfers, transfer);
    },

    // Hands the set-up ops so far over: to the worker in one message, or to
    // the page's painter. Until the painter is chosen they wait.
    flushPaint: function () {
      if ((!ZV.paintWorker && !ZV.painter) || ZV.ops.length === 0) return;
      var ops = ZV.ops, transfers = ZV.transfers;
      ZV.ops = [];
      ZV.transfers = [];
      if (ZV.paintWorker) ZV.paintWorker.postMessage(ops, transfers);
      else ZV.painter(ops);
    },

    // A frame's op: its code and numbers, kept in one array of numbers, which
    // goes to the worker whole (a frame's ops cost little to send that way).
    frameOp: function () {
      var F = ZV.frame;
      if (F.n + arguments.length > F.numbers.length) {
        var more = new Float64Array(F.numbers.length * 2 + arguments.length);
        more.set(F.numbers);
        F.numbers = more;
      }
      for (var i = 0; i < arguments.length; ++i) F.numbers[F.n++] = arguments[i];
    },

    flushFrame: function () {
      var F = ZV.frame;
      ZV.flushPaint();
      var numbers = F.numbers.slice(0, F.n), texts = F.texts;
      F.n = 0;
      F.texts = [];
      if (ZV.paintWorker) ZV.paintWorker.postMessage({ frame: numbers, texts: texts }, [numbers.buffer]);
      else if (ZV.painter) ZV.painter({ frame: numbers, texts: texts });
    },

    fromPainter: function (m) {
      if (typeof m === 'number') {
        if (ZV.running && document.visibilityState !== 'hidden') Module['_zv_web_tick'](m - performance.timeOrigin);
      } else if (m[0] === 'drawn') {
        ZV.firstFrameShown();
      } else if (m[0] === 'stale') {
        ZV.stale = true;
      }
    },

    // The game's first frame is on the canvas: it replaces the splash; then
    // the rest of the art and the fonts' other letters.
    firstFrameShown: function () {
      if (ZV.drewOnce) return;
      ZV.drewOnce = true;
      // Navigation to the first drawn frame, for the page's own timing.
      window.zorvantaFirstFrameMs = performance.now();
      if (performance.mark) performance.mark('zorvanta-first-frame');
      window.dispatchEvent(new Event('zorvanta-first-frame'));
      ZV.progress(1);
      var splash = document.getElementById('splash');
      if (splash) splash.remove();
      ZV.canvas.setAttribute('aria-busy', 'false');
      ZV.fetchMore();
      ZV.laterFaces.forEach(function (load) { load(); });
    },

    // --- pictures: each sprite's drawing, all its frames side by side, drawn
    // once at the canvas's scale when a screen first needs it (the first
    // screens' while the module downloads), two at a time so the frames go
    // on meanwhile; a drawing not sent yet waits for art/more.json ---

    want: function (sprite, urgent) {
      if (ZV.pictures[sprite] || !ZV.sprites[sprite]) return;
      var at = ZV.wanted.indexOf(sprite);
      if (at >= 0 && !urgent) return;
      if (at >= 0) ZV.wanted.splice(at, 1);
      if (urgent) ZV.wanted.unshift(sprite);
      else ZV.wanted.push(sprite);
      if (!ZV.sprites[sprite].svg) ZV.fetchMore();
      // Once the frame (or the list) has asked for all it wants: one batch.
      if (!ZV.batching) {
        ZV.batching = true;
        Promise.resolve().then(function () {
          ZV.batching = false;
          ZV.drawPictures();
        });
      }
    },

    // Pictures are drawn in batches: each SVG document the browser draws
    // costs it a good deal before its first pixel, so the small pictures a
    // screen wants go into one drawing, side by side, cut apart afterwards;
    // a large one (a backdrop) is drawn alone.
    BATCH_PIXELS: 1200000,
    BATCH_WIDTH: 2048,

    // The picture's size in canvas pixels: all frames side by side.
    pictureSize: function (sprite) {
      var info = ZV.sprites[sprite], k = ZV.view.s;
      return { w: Math.max(1, Math.round(info.w * info.frames * k)), h: Math.max(1, Math.round(info.h * k)) };
    },

    drawPictures: function () {
      while (ZV.drawing < 2) {
        var batch = [], pixels = 0;
        for (var i = 0; i < ZV.wanted.length;) {
          var sprite = ZV.wanted[i];
          if (ZV.pictures[sprite]) {
            ZV.wanted.splice(i, 1);
            continue;
          }
          var size = ZV.pictureSize(sprite), alone = size.w * size.h >= ZV.BATCH_PIXELS || size.w > ZV.BATCH_WIDTH;
          // Its drawing still on the way, or no room left in this batch.
          if (!ZV.sprites[sprite].svg || (batch.length && (alone || pixels + size.w * size.h > ZV.BATCH_PIXELS))) {
            ++i;
            continue;
          }
          ZV.wanted.splice(i, 1);
          batch.push(sprite);
          pixels += size.w * size.h;
          if (alone) break;
        }
        if (batch.length === 0) return;
        ZV.drawing++;
        ZV.drawBatch(batch).then(function () {
          ZV.drawing--;
          ZV.stale = true;
          ZV.drawPictures();
        });
      }
    },

    // One SVG holding the batch's drawings on shelves (their ids made
    // distinct), drawn once, then cut into one ImageBitmap each.
    drawBatch: function (batch) {
      var gap = 2, x = 0, y = 0, shelf = 0, width = 0, parts = [], places = [];
      batch.forEach(function (sprite, n) {
        var size = ZV.pictureSize(sprite);
        if (x > 0 && x + size.w > ZV.BATCH_WIDTH) {
          x = 0;
          y += shelf + gap;
          shelf = 0;
        }
        places.push({ sprite: sprite, x: x, y: y, w: size.w, h: size.h });
        var tag = 'z' + n + '-';
        // The drawing's own width and height set the size it is drawn at.
        parts.push(ZV.sprites[sprite].svg
          .replace(/\bid="([^"]*)"/g, 'id="' + tag + '$1"')
          .replace(/url\(#([^)]*)\)/g, 'url(#' + tag + '$1)')
          .replace(/href="#([^"]*)"/g, 'href="#' + tag + '$1"')
          .replace(/^<svg([^>]*?) width="[^"]*"/, '<svg$1 width="' + size.w + '"')
          .replace(/^<svg([^>]*?) height="[^"]*"/, '<svg$1 height="' + size.h + '"')
          .replace(/^<svg/, '<svg x="' + x + '" y="' + y + '"'));
        x += size.w + gap;
        width = Math.max(width, x);
        shelf = Math.max(shelf, size.h);
      });
      var height = y + shelf;
      var svg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="' +
        width + '" height="' + height + '">' + parts.join('') + '</svg>';
      var url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      var img = new Image();
      img.src = url;
      var keep = function (p, image) {
        var info = ZV.sprites[p.sprite];
        ZV.givePicture(p.sprite, image, p.w / (info.w * info.frames), p.h / info.h);
      };
      return img.decode().then(function () {
        return Promise.all(places.map(function (p) {
          var cut = window.createImageBitmap ? createImageBitmap(img, p.x, p.y, p.w, p.h) : Promise.reject();
          return cut.catch(function () {
            // Without ImageBitmaps: the piece on a canvas of its own.
            var c = document.createElement('canvas');
            c.width = p.w;
            c.height = p.h;
            c.getContext('2d').drawImage(img, p.x, p.y, p.w, p.h, 0, 0, p.w, p.h);
            return c;
          }).then(function (image) { keep(p, image); });
        }));
      }).catch(function () {
        // A drawing that will not draw stays blank rather than hold the game.
        places.forEach(function (p) { if (!ZV.pictures[p.sprite]) ZV.givePicture(p.sprite, null, 1, 1); });
      }).then(function () { URL.revokeObjectURL(url); });
    },

    // Pictures up to this size (canvas pixels, all frames) may float between
    // the canvases (a star, not a button); the page keeps its own copy of them.
    FLOAT_PIXELS: 16384,

    // A sprite's picture, drawn at k (ky) canvas pixels a unit, to the painter.
    givePicture: function (sprite, image, k, ky) {
      var info = ZV.sprites[sprite];
      ZV.pictures[sprite] = { k: k, ky: ky };
      // (A browser without Web Animations cannot move a float: it draws them all.)
      if (image && image.width * image.height <= ZV.FLOAT_PIXELS && Element.prototype.animate) {
        var copy = image;
        if (ZV.paintWorker) {
          copy = document.createElement('canvas');
          copy.width = image.width;
          copy.height = image.height;
          copy.getContext('2d').drawImage(image, 0, 0);
        }
        ZV.floatPictures[sprite] = copy;
      }
      // A worker takes ImageBitmaps only (the fallback canvas pieces stay blank there).
      if (ZV.paintWorker && image && !(window.ImageBitmap && image instanceof ImageBitmap)) image = null;
      ZV.paint(['picture', sprite, { image: image, k: k, ky: ky, w: info.w, h: info.h, ox: info.ox, oy: info.oy,
        frames: info.frames }], image && ZV.paintWorker ? [image] : null);
      ZV.flushPaint();
    },

    // The drawings beyond the first screens', fetched once (after the first
    // frame, or sooner when a screen needs one).
    fetchMore: function () {
      if (ZV.more || !ZV.moreFile) return;
      ZV.more = fetch(ZV.moreFile).then(function (r) { return r.json(); }).then(function (more) {
        ZV.registerWorker();
        Object.keys(more.svg).forEach(function (i) {
          if (ZV.sprites[i]) ZV.sprites[i].svg = more.svg[i];
        });
      }).catch(function () {
        // A drawing that never came stays blank rather than hold the game.
        ZV.sprites.forEach(function (info, i) {
          if (!info.svg && !ZV.pictures[i]) ZV.givePicture(i, null, ZV.view.s, ZV.view.s);
        });
        ZV.stale = true;
      }).then(function () { ZV.drawPictures(); });
    },

    // --- the splash, the progress bar and the live region (index.html) ---

    progress: function (fraction) {
      if (window.zorvantaProgress) window.zorvantaProgress(fraction);
    },

    announce: function (text) {
      var live = document.getElementById('live');
      if (!live) return;
      // A fresh text node, so the same words said again are spoken again.
      live.textContent = '';
      live.appendChild(document.createTextNode(text));
    },

    // A pointer event's position in screen units.
    toScreen: function (e) {
      var r = ZV.canvas.getBoundingClientRect();
      var k = r.width > 0 ? ZV.canvasW / r.width : 1;
      var px = (e.clientX - r.left) * k, py = (e.clientY - r.top) * k;
      return [(px - ZV.view.ox) / ZV.view.s, (py - ZV.view.oy) / ZV.view.s];
    },

    // --- pointer: touch and mouse as one pointer, the first finger only ---

    listenPointer: function () {
      var c = ZV.canvas;
      var send = function (phase, e) {
        var p = ZV.toScreen(e);
        Module['_zv_web_pointer'](phase, p[0], p[1]);
      };
      var opts = { passive: false };
      c.addEventListener('pointerdown', function (e) {
        ZV.unlockAudio();
        e.preventDefault();
        if (ZV.pointerId !== null) return;
        ZV.pointerId = e.pointerId;
        try { c.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
      }, opts);
      c.addEventListener('pointermove', function (e) {
        if (e.pointerId !== ZV.pointerId) return;
        e.preventDefault();
        send(1, e);
      }, opts);
      var end = function (e) {
        ZV.unlockAudio();
        if (e.pointerId !== ZV.pointerId) return;
        e.preventDefault();
        ZV.pointerId = null;
        send(2, e);
      };
      c.addEventListener('pointerup', end, opts);
      c.addEventListener('pointercancel', end, opts);
      // A capture lost without an up (the page hidden mid-press) still lets go.
      c.addEventListener('lostpointercapture', end, opts);
      c.addEventListener('contextmenu', function (e) { e.preventDefault(); }, opts);
      // Browsers count a touch's end, not its start, as the gesture that may start sound.
      window.addEventListener('touchend', ZV.unlockAudio, { passive: true });
      window.addEventListener('keydown', ZV.unlockAudio);
    },

    // --- keys: the page's keyboard as the game's keys (names as in platform/keys.h) ---

    keyName: function (e) {
      var named = { ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down', Enter: 'Enter',
                    ' ': 'Space', Escape: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Control: 'Ctrl',
                    Shift: 'Shift', Pause: 'Pause' };
      if (named[e.key]) return named[e.key];
      return /^[a-zA-Z]$/.test(e.key) ? e.key.toUpperCase() : null;
    },

    listenKeys: function () {
      var send = function (down, e) {
        // An open dialog, or a field of the page, has the keyboard to itself.
        if (ZV.dialogs.open) return;
        var t = e.target;
        if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'BUTTON')) return;
        var name = ZV.keyName(e);
        if (!name || e.repeat || e.altKey || e.metaKey) return;
        // Keys the game uses do not also scroll the page or move the browser's focus.
        e.preventDefault();
        ZV.callWithStrings('_zv_web_key', [down ? 1 : 0], [name]);
      };
      window.addEventListener('keydown', function (e) { send(true, e); });
      window.addEventListener('keyup', function (e) { send(false, e); });
      // Keys and the pointer held when the page loses the focus would never
      // be let go: the game lets go of them and pauses (zv_web_focus_lost).
      window.addEventListener('blur', function () {
        ZV.pointerId = null;
        Module['_zv_web_focus_lost']();
      });
    },

    // --- sound ---

    unlockAudio: function () {
      var a = ZV.audio.ctx;
      if (!a || a.state === 'running') return;
      ZV.audio.unlocked = true;
      a.resume().catch(function () {});
      // Some phones also want a sound started inside the gesture.
      try {
        var src = a.createBufferSource();
        src.buffer = a.createBuffer(1, 1, 22050);
        src.connect(a.destination);
        src.start(0);
      } catch (err) {}
    },

    startVoice: function (sound, loop) {
      var A = ZV.audio;
      var src = A.ctx.createBufferSource();
      src.buffer = A.buffers[sound];
      src.loop = !!loop;
      // Every voice goes through one gain, which the mute turns to 0.
      if (!A.master) {
        A.master = A.ctx.createGain();
        A.master.gain.value = A.muted ? 0 : 1;
        A.master.connect(A.ctx.destination);
      }
      src.connect(A.master);
      src.onended = function () {
        var list = A.voices[sound];
        var i = list.indexOf(src);
        if (i >= 0) list.splice(i, 1);
      };
      A.voices[sound].push(src);
      src.start(0);
    },

    // The sound list's voices at once (a loop asked for early waits for its
    // sound); the files themselves with fetchSounds.
    openAudio: function (list) {
      var A = ZV.audio;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      // The page made one while it waited for the network (index.html):
      // making one holds the main thread a while.
      A.ctx = window.zorvantaAudio || new Ctx();
      list.forEach(function (s, i) { A.voices[i] = []; });
    },

    fetchSounds: function (list) {
      var A = ZV.audio;
      if (!A.ctx || A.fetched) return;
      A.fetched = true;
      list.forEach(function (s, i) {
        fetch(s.file)
          .then(function (r) { if (!r.ok) throw new Error(s.file); return r.arrayBuffer(); })
          .then(function (data) {
            return new Promise(function (ok, fail) { A.ctx.decodeAudioData(data, ok, fail); });
          })
          .then(function (buffer) {
            A.buffers[i] = buffer;
            // A loop asked for before its sound was ready starts now.
            if (A.pendingLoops.delete(i)) ZV.startVoice(i, true);
          })
          .catch(function () {});  // a sound that will not load stays silent
      });
    },

    // --- saved files: IndexedDB, else localStorage, else this visit only ---

    openStore: function () {
      var S = ZV.store;
      var useLocal = function () {
        try {
          for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k.indexOf('zorvanta/') === 0) S.map.set(k.slice(9), localStorage.getItem(k));
          }
          S.local = true;
        } catch (err) {}
      };
      return new Promise(function (done) {
        var req;
        try {
          req = indexedDB.open('zorvanta', 1);
        } catch (err) {
          useLocal();
          return done();
        }
        req.onupgradeneeded = function () { req.result.createObjectStore('files'); };
        req.onerror = req.onblocked = function () { useLocal(); done(); };
        req.onsuccess = function () {
          var db = req.result;
          var tx = db.transaction('files', 'readonly');
          var cursor = tx.objectStore('files').openCursor();
          cursor.onsuccess = function () {
            var c = cursor.result;
            if (!c) return;
            S.map.set(String(c.key), String(c.value));
            c.continue();
          };
          tx.oncomplete = function () { S.db = db; done(); };
          tx.onerror = tx.onabort = function () { useLocal(); done(); };
        };
      });
    },

    // Text on the clipboard: the Clipboard API where the page may use it,
    // else a selected text field copied the old way. True when it went.
    copyText: function (text) {
      if (navigator.clipboard && navigator.clipboard.writeText && window.isSecureContext) {
        navigator.clipboard.writeText(text).catch(function () { ZV.copyByField(text); });
        return true;
      }
      return ZV.copyByField(text);
    },

    copyByField: function (text) {
      var field = document.createElement('textarea');
      field.value = text;
      field.setAttribute('readonly', '');
      field.style.cssText = 'position:fixed;left:-1000px;top:0;opacity:0';
      document.body.appendChild(field);
      field.select();
      var done = false;
      try {
        done = document.execCommand('copy');
      } catch (err) {}
      field.remove();
      ZV.canvas.focus({ preventScroll: true });
      return done;
    },

    // Asks the browser to keep the saved files, once ever (a key of the
    // page's own), when the first progress is saved: then there is something
    // to keep. A refusal is said once, on the page: a transfer code is the
    // way to keep the progress then.
    askPersist: function () {
      var key = 'zorvanta-persist-asked';
      try {
        if (localStorage.getItem(key)) return;
        localStorage.setItem(key, '1');
      } catch (err) {}
      if (!navigator.storage || !navigator.storage.persist) return;
      var asked = navigator.storage.persisted ? navigator.storage.persisted() : Promise.resolve(false);
      asked.then(function (kept) { return kept || navigator.storage.persist(); }).then(function (kept) {
        if (!kept) ZV.notice('This browser may clear your saved progress. Keep a transfer code: Statistics, Transfer.', 8000);
      }).catch(function () {});
    },

    // --- installing: the browser's own offer where it makes one, else the
    // steps to add the game to the home screen; shown on the main menu ---

    listenInstall: function () {
      window.addEventListener('beforeinstallprompt', function (e) {
        e.preventDefault();
        ZV.installOffer = e;
        ZV.showInstall();
      });
      window.addEventListener('appinstalled', function () {
        ZV.installOffer = null;
        ZV.showInstall();
      });
    },

    installed: function () {
      return navigator.standalone === true ||
        (window.matchMedia && matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches);
    },

    // Browsers that never offer it (Safari) get the steps instead, on a phone.
    showInstall: function () {
      var on = ZV.screen === 'menu_room' && !ZV.installed() && (ZV.installOffer ||
        (!('onbeforeinstallprompt' in window) && window.matchMedia && matchMedia('(pointer: coarse)').matches));
      var b = document.getElementById('zv-install');
      if (!on) {
        if (b) b.remove();
        return;
      }
      if (b) return;
      b = document.createElement('button');
      b.id = 'zv-install';
      b.type = 'button';
      b.textContent = 'Install';
      ZV.placeInstall(b);
      b.addEventListener('click', function () {
        var offer = ZV.installOffer;
        if (!offer) {
          ZV.installSteps();
          return;
        }
        ZV.installOffer = null;
        offer.prompt();
        Promise.resolve(offer.userChoice).catch(function () {}).then(function () { ZV.showInstall(); });
      });
      document.body.appendChild(b);
    },

    // The install control's centre on the menu, in screen units: left of
    // "Your Rank", in empty sky (the top corners hold Create and Daily).
    INSTALL_AT: [95, 980],

    placeInstall: function (b) {
      b = b || document.getElementById('zv-install');
      if (!b) return;
      var r = ZV.canvas.getBoundingClientRect(), v = ZV.view;
      var c = ZV.canvasW > 0 ? r.width / ZV.canvasW : 1;
      b.style.left = r.left + c * (v.ox + v.s * ZV.INSTALL_AT[0]) + 'px';
      b.style.top = r.top + c * (v.oy + v.s * ZV.INSTALL_AT[1]) + 'px';
    },

    installSteps: function () {
      if (document.getElementById('zv-steps')) return;
      var ios = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
        (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
      var panel = document.createElement('div');
      panel.id = 'zv-steps';
      panel.setAttribute('role', 'dialog');
      panel.setAttribute('aria-labelledby', 'zv-steps-title');
      var title = document.createElement('p');
      title.id = 'zv-steps-title';
      title.textContent = 'Add Zorvanta to your Home Screen';
      var steps = document.createElement('ol');
      (ios ? ['Tap the Share button', 'Choose "Add to Home Screen"', 'Tap Add']
           : ['Open your browser\'s menu', 'Choose "Add to Home Screen" or "Install"']).forEach(function (t) {
        var li = document.createElement('li');
        li.textContent = t;
        steps.appendChild(li);
      });
      var close = document.createElement('button');
      close.type = 'button';
      close.textContent = 'OK';
      close.addEventListener('click', function () {
        panel.remove();
        ZV.canvas.focus({ preventScroll: true });
      });
      panel.appendChild(title);
      panel.appendChild(steps);
      panel.appendChild(close);
      document.body.appendChild(panel);
      close.focus();
    },

    // Commits one file (null: its removal) at once; a write still in flight
    // is sent again when the page is hidden.
    persist: function (name, content) {
      var S = ZV.store;
      if (S.local) {
        try {
          if (content === null) localStorage.removeItem('zorvanta/' + name);
          else localStorage.setItem('zorvanta/' + name, content);
          return true;
        } catch (err) {
          return false;
        }
      }
      if (!S.db) return false;
      S.pending.set(name, content);
      try {
        var tx = S.db.transaction('files', 'readwrite', { durability: 'strict' });
        var files = tx.objectStore('files');
        if (content === null) files.delete(name);
        else files.put(content, name);
        tx.oncomplete = function () {
          if (S.pending.get(name) === content) S.pending.delete(name);
        };
      } catch (err) {}
      return true;
    },

    flushStore: function () {
      ZV.store.pending.forEach(function (content, name) { ZV.persist(name, content); });
    },

    // --- dialogs: HTML overlays, one at a time ---

    showNextDialog: function () {
      var D = ZV.dialogs;
      if (D.open || D.queue.length === 0) return;
      var d = D.queue.shift();
      D.open = true;
      var layer = document.createElement('div');
      layer.className = 'zv-dialog';
      layer.setAttribute('role', d.yesNo ? 'alertdialog' : 'dialog');
      layer.setAttribute('aria-modal', 'true');
      layer.setAttribute('aria-labelledby', 'zv-dialog-prompt');
      layer.dataset.kind = d.yesNo ? 'yesno' : 'text';
      var form = document.createElement('form');
      var p = document.createElement('p');
      p.id = 'zv-dialog-prompt';
      p.textContent = d.prompt;
      form.appendChild(p);
      var input = null;
      if (!d.yesNo) {
        input = document.createElement('input');
        input.type = 'text';
        input.value = d.defaultText;
        input.autocomplete = 'off';
        input.setAttribute('autocapitalize', 'words');
        input.setAttribute('enterkeyhint', 'done');
        input.spellcheck = false;
        input.setAttribute('aria-labelledby', 'zv-dialog-prompt');
        form.appendChild(input);
      }
      var row = document.createElement('div');
      // The tap that opened the dialog ends in a click of its own, which must
      // not land on a button: only a press that began inside the dialog, or
      // the keyboard (a click without pointer detail), counts.
      var armed = false;
      layer.addEventListener('pointerdown', function () { armed = true; }, true);
      var answer = function (accepted) {
        var text = accepted && input ? input.value : '';
        layer.remove();
        D.open = false;
        ZV.canvas.focus({ preventScroll: true });
        ZV.callWithStrings('_zv_web_dialog_answer', [d.id, accepted ? 1 : 0], [text]);
        ZV.showNextDialog();
      };
      var button = function (label, accepted, submit) {
        var b = document.createElement('button');
        b.type = submit ? 'submit' : 'button';
        b.textContent = label;
        b.dataset.answer = accepted ? 'yes' : 'no';
        b.addEventListener('click', function (e) {
          if (!armed && e.detail > 0) {
            e.preventDefault();
            return;
          }
          if (!submit) answer(accepted);
        });
        row.appendChild(b);
      };
      button(d.yesNo ? 'No' : 'Cancel', false, false);
      button(d.yesNo ? 'Yes' : 'OK', true, true);
      form.appendChild(row);
      form.addEventListener('submit', function (e) { e.preventDefault(); answer(true); });
      // Escape is the No (or Cancel) button; Tab goes round inside the dialog.
      layer.addEventListener('keydown', function (e) {
        if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          answer(false);
        } else if (e.key === 'Tab') {
          var stops = Array.prototype.slice.call(form.querySelectorAll('input, button'));
          var at = stops.indexOf(document.activeElement);
          var next = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at + 1) % stops.length;
          e.preventDefault();
          stops[next].focus();
        }
      });
      // The focus may not leave while the dialog is open.
      layer.addEventListener('focusout', function (e) {
        if (D.open && layer.isConnected && !layer.contains(e.relatedTarget)) {
          setTimeout(function () { if (layer.isConnected) (input || row.firstChild).focus(); }, 0);
        }
      });
      layer.appendChild(form);
      document.body.appendChild(layer);
      // The dialog has the keyboard and the pointer now: what the game held
      // (the Enter that opened it) is let go there, or its release, which the
      // dialog takes, would leave the game thinking it still held and the
      // next press lost.
      ZV.pointerId = null;
      Module['_zv_web_let_go']();
      if (input) {
        input.focus();
        input.select();
      } else {
        row.firstChild.focus();
      }
    },

    // --- screen wake lock ---

    requestWakeLock: function () {
      var W = ZV.wake;
      if (!W.wanted || W.lock || document.visibilityState !== 'visible') return;
      if (!navigator.wakeLock || !navigator.wakeLock.request) return;
      navigator.wakeLock.request('screen').then(function (lock) {
        W.lock = lock;
        lock.addEventListener('release', function () { W.lock = null; });
      }).catch(function () {});
    },

    // --- the offline cache (sw.js) and its updates ---

    // Registered once the first visit's files are in (so that the cache takes
    // them from the browser's own), or 10 s after the start whatever happens.
    registerWorker: function () {
      if (ZV.worker || !('serviceWorker' in navigator)) return;
      ZV.worker = navigator.serviceWorker.register('sw.js').then(function (reg) {
        var watch = function (w) {
          if (!w) return;
          var check = function () {
            // Only a new version beside a running one waits for its moment.
            if (w.state === 'installed' && navigator.serviceWorker.controller) ZV.updateWaiting(w);
          };
          w.addEventListener('statechange', check);
          check();
        };
        watch(reg.waiting);
        watch(reg.installing);
        reg.addEventListener('updatefound', function () { watch(reg.installing); });
        return reg;
      }).catch(function () {});
    },

    // A new version waits: it takes over at once when no level is in play,
    // else as soon as none is (a level's files and timing stay as they began).
    updateWaiting: function (worker) {
      if (ZV.update) return;
      ZV.update = worker;
      navigator.serviceWorker.addEventListener('controllerchange', function () {
        ZV.notice('Updated');
      });
      var tryNow = function () {
        if (!ZV.started || Module['_zv_web_in_level']()) return;
        clearInterval(ZV.updateTimer);
        worker.postMessage('zorvanta-take-over');
      };
      ZV.updateTimer = setInterval(tryNow, 500);
      tryNow();
    },

    // A line over the game for `ms` (2.5 s unless told): "Updated", the
    // storage warning. A live region of its own (the game's says what the
    // game says), in the page before its words come, so that they are spoken.
    notice: function (text, ms) {
      var n = document.getElementById('zv-notice');
      if (!n) {
        n = document.createElement('div');
        n.id = 'zv-notice';
        n.setAttribute('role', 'status');
        n.setAttribute('aria-live', 'polite');
        document.body.appendChild(n);
      }
      n.textContent = '';
      n.hidden = false;
      clearTimeout(ZV.noticeWords);
      clearTimeout(ZV.noticeTimer);
      ZV.noticeWords = setTimeout(function () { n.textContent = text; }, 100);
      ZV.noticeTimer = setTimeout(function () { n.hidden = true; }, 100 + (ms || 2500));
    },

    // --- start-up ---

    // While the module downloads: the art list, the fonts, the saved files
    // and the settings are fetched, and the first screens' pictures drawn
    // (the page is idle meanwhile). zv_js_boot waits for all but the pictures.
    early: function () {
      var picture = document.getElementById('start-picture');
      var box = picture ? picture.viewBox.baseVal : null;
      ZV.init(box ? box.width : 650, box ? box.height : 1200);
      ZV.loading = Promise.all([ZV.loadArt(), ZV.openStore(), ZV.fetchSettings(), ZV.openPainter()]);
    },

    loadArt: function () {
      return fetch('art/art.json').then(function (r) { return r.json(); }).then(function (art) {
        ZV.sprites = art.sprites;
        ZV.moreFile = art.more;
        // The start-up screen's backdrop is the page's own picture, sent once.
        ZV.sprites.forEach(function (info) {
          var own = info.page ? document.getElementById(info.page) : null;
          if (own) info.svg = new XMLSerializer().serializeToString(own).replace(/ x="[^"]*" y="[^"]*"/, '');
        });
        ZV.fitCanvas();
        // The page shows the start-up screen meanwhile. Started from the
        // offline cache, the game is soon there and shows it on the canvas
        // first, so its backdrop comes first; from the network the game comes
        // when the start-up screen is over, so the backdrop waits until asked for.
        var cached = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
        ZV.sprites.forEach(function (info, i) { if (info.svg && (!info.page || cached)) ZV.want(i, !!info.page); });
        ZV.progress(0.8);
        // One web font per font file; the list gives each entry its size. Its
        // plain letters (ASCII) come before the first frame; the others
        // (accents, typographic marks), in a file of their own, after it.
        // The page measures text in them (and its dialogs use them), and a
        // painter in a worker draws with its own copy of the same bytes.
        var families = {};
        var faces = [];
        var face = function (family, file, range, list) {
          list.push(function () {
            return fetch(file).then(function (r) {
              if (!r.ok) throw new Error(file);
              return r.arrayBuffer();
            }).then(function (bytes) {
              var f = new FontFace(family, bytes.slice(0), { unicodeRange: range });
              document.fonts.add(f);
              return f.load().then(function () {
                ZV.paint(['face', family, bytes, range], [bytes]);
                ZV.flushPaint();
                ZV.stale = true;
              });
            }).catch(function () {});
          });
        };
        ZV.fonts = art.fonts.map(function (f) {
          if (!(f.file in families)) {
            var family = 'zv-font-' + Object.keys(families).length;
            families[f.file] = family;
            if (window.FontFace) {
              face(family, f.file, 'U+0020-007E', faces);
              if (f.more) face(family, f.more, 'U+00A0-FFFF', ZV.laterFaces);
            }
          }
          return { family: families[f.file], size: f.size };
        });
        ZV.paint(['fonts', ZV.fonts]);
        // Sounds come when the first level opens or the sound is switched on.
        ZV.soundList = art.sounds;
        ZV.openAudio(art.sounds);
        return Promise.all(faces.map(function (load) { return load(); }));
      }).catch(function () {});
    },

    // The offline cache answers at once; without one, a network that does
    // not answer within a few seconds leaves the defaults.
    fetchSettings: function () {
      // The page asks for it early (index.html), beside the module.
      var asked = window.zorvantaSettings || fetch('settings.ini', { cache: 'no-cache' });
      var late = new Promise(function (ok) { setTimeout(function () { ok(''); }, 4000); });
      return Promise.race([asked.then(function (r) { return r && r.ok ? r.text() : ''; }), late])
        .catch(function () { return ''; });
    },
  },

  // void zv_js_boot(int screen_width, int screen_height);
  // Sets up input; once the art list, fonts, saved files and settings that
  // early() asked for are in, calls zv_web_start(shown_ms, settings_ini).
  zv_js_boot__deps: ['$ZV'],
  zv_js_boot: function (width, height) {
    if (performance.mark) performance.mark('zorvanta-boot');
    if (width !== ZV.W || height !== ZV.H) {
      ZV.W = width;
      ZV.H = height;
      ZV.resized = true;
    }
    ZV.progress(0.7);
    ZV.listenPointer();
    ZV.listenKeys();
    ZV.listenInstall();
    window.addEventListener('resize', function () { ZV.resized = true; });
    // A hidden page stops its frames (the browser stops calling back), so
    // its sound pauses too; saved files still in flight are sent again.
    document.addEventListener('visibilitychange', function () {
      var a = ZV.audio.ctx;
      if (document.visibilityState === 'hidden') {
        // A level in play pauses: its timer is the score.
        Module['_zv_web_focus_lost']();
        ZV.flushStore();
        if (a && a.state === 'running') {
          ZV.audio.paused = true;
          a.suspend().catch(function () {});
        }
      } else {
        ZV.requestWakeLock();
        if (a && ZV.audio.paused) {
          ZV.audio.paused = false;
          a.resume().catch(function () {});
        }
      }
    });
    window.addEventListener('pagehide', ZV.flushStore);
    ZV.loading.then(function (all) {
      ZV.progress(0.95);
      if (performance.mark) performance.mark('zorvanta-start');
      if (ZV.resized) ZV.fitCanvas();
      // The start-up screen has shown since the page's first paint: its frames count from then.
      var shown = window.zorvantaStartShown || performance.now();
      ZV.callWithStrings('_zv_web_start', [shown], [all[2]]);
      ZV.started = true;
    });
    setTimeout(ZV.registerWorker, 10000);
  },

  // void zv_js_run_frames(void);
  // The browser's animation frames drive the game (and stop while the page
  // is hidden): the painter's worker's, which it says as ticks, or the page's.
  zv_js_run_frames__deps: ['$ZV'],
  zv_js_run_frames: function () {
    ZV.running = true;
    if (ZV.paintWorker) {
      var run = function () {
        ZV.paintWorker.postMessage([['run', document.visibilityState !== 'hidden']]);
      };
      document.addEventListener('visibilitychange', run);
      run();
      return;
    }
    var frame = function (now) {
      requestAnimationFrame(frame);
      Module['_zv_web_tick'](now);
    };
    requestAnimationFrame(frame);
  },

  // int zv_js_sprite_ready(int sprite);
  // 1 when the sprite's picture is drawn, 2 when it can float too; else asks
  // for it first and says 0.
  zv_js_sprite_ready__deps: ['$ZV'],
  zv_js_sprite_ready: function (sprite) {
    if (ZV.resized) ZV.fitCanvas();
    if (!ZV.sprites[sprite]) return 1;
    if (ZV.pictures[sprite]) return ZV.floatPictures[sprite] ? 2 : 1;
    ZV.want(sprite, true);
    return 0;
  },

  // int zv_js_canvas_stale(void);
  // 1 when the canvas must be drawn again although the frame is the same.
  zv_js_canvas_stale__deps: ['$ZV'],
  zv_js_canvas_stale: function () {
    if (ZV.resized) ZV.fitCanvas();
    return ZV.stale ? 1 : 0;
  },

  // double zv_js_canvas_scale(void);
  zv_js_canvas_scale__deps: ['$ZV'],
  zv_js_canvas_scale: function () {
    if (ZV.resized) ZV.fitCanvas();
    return ZV.view.s;
  },

  // void zv_js_layer_begin(int layer, int whole);
  // layer 0 under the floats, 1 over them; whole: its play area is cleared
  // and drawn anew, else only regions are.
  zv_js_layer_begin__deps: ['$ZV'],
  zv_js_layer_begin: function (layer, whole) {
    if (ZV.resized) ZV.fitCanvas();
    ZV.frameOp(1, layer, whole ? 1 : 0);
  },

  // void zv_js_layer_end(void);
  zv_js_layer_end__deps: ['$ZV'],
  zv_js_layer_end: function () {
    ZV.frameOp(7);
  },

  // void zv_js_region_begin(double* box, double pad);
  // box: left, top, right, bottom in screen units. The region on whole canvas
  // pixels, `pad` pixels wider, is cleared and becomes the only place drawn
  // on until zv_js_region_end; `box` gets the place cleared, which what is
  // drawn must cover.
  zv_js_region_begin__deps: ['$ZV'],
  zv_js_region_begin: function (box, pad) {
    var v = ZV.view, at = box >> 3;
    var x0 = Math.floor(v.ox + HEAPF64[at] * v.s - pad), y0 = Math.floor(v.oy + HEAPF64[at + 1] * v.s - pad);
    var x1 = Math.ceil(v.ox + HEAPF64[at + 2] * v.s + pad), y1 = Math.ceil(v.oy + HEAPF64[at + 3] * v.s + pad);
    // Inside the play area.
    x0 = Math.max(x0, Math.floor(v.ox)); y0 = Math.max(y0, Math.floor(v.oy));
    x1 = Math.min(x1, Math.ceil(v.ox + ZV.W * v.s)); y1 = Math.min(y1, Math.ceil(v.oy + ZV.H * v.s));
    HEAPF64[at] = (x0 - v.ox) / v.s;
    HEAPF64[at + 1] = (y0 - v.oy) / v.s;
    HEAPF64[at + 2] = (x1 - v.ox) / v.s;
    HEAPF64[at + 3] = (y1 - v.oy) / v.s;
    ZV.frameOp(2, x0, y0, x1, y1);
  },

  // void zv_js_region_end(void);
  zv_js_region_end__deps: ['$ZV'],
  zv_js_region_end: function () {
    ZV.frameOp(3);
  },

  // double zv_js_text_width(const char* text, int font);
  // The widest line of the text, in screen units.
  zv_js_text_width__deps: ['$ZV'],
  zv_js_text_width: function (text, font) {
    var f = ZV.fonts[font] || ZV.fonts[0] || { family: 'sans-serif', size: 30 };
    var g = ZV.measure;
    g.font = f.size + 'px "' + f.family + '", sans-serif';
    var widest = 0;
    UTF8ToString(text).split('\n').forEach(function (line) {
      widest = Math.max(widest, g.measureText(line).width);
    });
    return widest;
  },

  // void zv_js_sprite(int sprite, int frame, double x, double y, double xscale,
  //                   double yscale, double angle, double alpha);
  // The look's origin lands on (x, y); angle in degrees, counter-clockwise.
  zv_js_sprite__deps: ['$ZV'],
  zv_js_sprite: function (sprite, frame, x, y, xscale, yscale, angle, alpha) {
    ZV.frameOp(4, sprite, frame, x, y, xscale, yscale, angle, alpha);
  },

  // void zv_js_text(const char* text, double x, double y, int font, int halign, int color);
  // Text hangs from y; halign 0 left, 1 centre, 2 right; color 0xRRGGBB.
  zv_js_text__deps: ['$ZV'],
  zv_js_text: function (text, x, y, font, halign, color) {
    ZV.frameOp(5, ZV.frame.texts.length, x, y, font, halign, color);
    ZV.frame.texts.push(UTF8ToString(text));
  },

  // void zv_js_frame_end(void);
  // The frame goes to the painter (the game's first one replaces the splash once drawn).
  zv_js_frame_end__deps: ['$ZV'],
  zv_js_frame_end: function () {
    ZV.frameOp(6);
    ZV.flushFrame();
    ZV.stale = false;
    ZV.framesDrawn++;
  },

  // void zv_js_float(int id, int sprite, int frame, double x, double y,
  //                  double xscale, double yscale, double angle, double alpha,
  //                  double dx, double dy, double dxscale, double dyscale,
  //                  double dangle, double dalpha, int frames, double fps);
  // A sprite on a layer of its own over the canvas, moving on by the d…
  // values each game frame: the browser's compositor carries the motion
  // (transform and opacity), so the page does nothing per frame for it.
  zv_js_float__deps: ['$ZV'],
  zv_js_float: function (id, sprite, frame, x, y, xscale, yscale, angle, alpha,
                         dx, dy, dxscale, dyscale, dangle, dalpha, frames, fps) {
    var f = ZV.floats[id], info = ZV.sprites[sprite], pic = ZV.pictures[sprite], strip = ZV.floatPictures[sprite];
    if (!f) {
      if (!info || !pic || !strip) return;
      var el = document.createElement('canvas');
      var w = Math.max(1, Math.round(info.w * pic.k)), h = Math.max(1, Math.round(info.h * pic.ky));
      var n = info.frames, at = ((frame % n) + n) % n;
      el.width = w;
      el.height = h;
      el.getContext('2d').drawImage(strip, at * info.w * pic.k, 0, info.w * pic.k, info.h * pic.ky, 0, 0, w, h);
      el.className = 'zv-float';
      el.setAttribute('aria-hidden', 'true');
      ZV.canvas.parentNode.insertBefore(el, ZV.canvas);
      f = ZV.floats[id] = { el: el, anim: null, k: w / info.w, ky: h / info.h, ox: info.ox, oy: info.oy };
    }
    // Canvas pixels to the page's: the canvas fills its box.
    var v = ZV.view, c = ZV.canvasW > 0 ? ZV.canvas.clientWidth / ZV.canvasW : 1;
    var place = function (k) {
      var a = alpha + k * dalpha;
      return {
        transform: 'translate(' + c * (v.ox + v.s * (x + k * dx)) + 'px,' + c * (v.oy + v.s * (y + k * dy)) + 'px) ' +
          'rotate(' + -(angle + k * dangle) + 'deg) ' +
          'scale(' + c * v.s * (xscale + k * dxscale) / f.k + ',' + c * v.s * (yscale + k * dyscale) / f.ky + ') ' +
          'translate(' + -f.ox * f.k + 'px,' + -f.oy * f.ky + 'px)',
        opacity: Math.max(0, Math.min(1, a)),
      };
    };
    // The frames where the opacity reaches 0 or 1 (the canvas draws nothing
    // below 0 and opaque above 1) are keyframes of their own.
    var at = [0];
    if (dalpha) [(0 - alpha) / dalpha, (1 - alpha) / dalpha].sort(function (a, b) { return a - b; })
      .forEach(function (k) { if (k > 0 && k < frames) at.push(k); });
    at.push(frames);
    var keys = at.map(function (k) {
      var key = place(k);
      key.offset = k / frames;
      return key;
    });
    if (f.anim) f.anim.cancel();
    f.anim = f.el.animate(keys, { duration: frames * 1000 / fps, easing: 'linear', fill: 'forwards' });
  },

  // void zv_js_float_end(int id);
  zv_js_float_end__deps: ['$ZV'],
  zv_js_float_end: function (id) {
    var f = ZV.floats[id];
    if (!f) return;
    if (f.anim) f.anim.cancel();
    f.el.remove();
    delete ZV.floats[id];
  },

  // void zv_js_screen_shown(const char* screen);
  // The canvas shows another screen now (the install control lives on the menu).
  zv_js_screen_shown__deps: ['$ZV'],
  zv_js_screen_shown: function (screen) {
    ZV.screen = UTF8ToString(screen);
    ZV.showInstall();
  },

  // void zv_js_announce(const char* text);
  zv_js_announce__deps: ['$ZV'],
  zv_js_announce: function (text) {
    ZV.announce(UTF8ToString(text));
  },

  // void zv_js_load_sounds(void);
  // The sounds' files, once: when the first level opens.
  zv_js_load_sounds__deps: ['$ZV'],
  zv_js_load_sounds: function () {
    ZV.fetchSounds(ZV.soundList);
  },

  // void zv_js_audio_play(int sound, int loop);
  // Before the first touch the page may not make sound: one-shots are
  // dropped then, loops start when the first touch unlocks the sound.
  zv_js_audio_play__deps: ['$ZV'],
  zv_js_audio_play: function (sound, loop) {
    var A = ZV.audio;
    if (!A.ctx || !A.voices[sound]) return;
    if (!A.buffers[sound]) {
      if (loop) A.pendingLoops.add(sound);
      return;
    }
    if (!loop && !A.unlocked && A.ctx.state !== 'running') return;
    try { ZV.startVoice(sound, loop); } catch (err) {}
  },

  // void zv_js_audio_mute(int muted);
  zv_js_audio_mute__deps: ['$ZV'],
  zv_js_audio_mute: function (muted) {
    var A = ZV.audio;
    // Switched on: the sounds are wanted now.
    if (A.muted && !muted) ZV.fetchSounds(ZV.soundList);
    A.muted = !!muted;
    if (A.master) A.master.gain.value = A.muted ? 0 : 1;
  },

  // int zv_js_audio_playing(int sound);
  zv_js_audio_playing__deps: ['$ZV'],
  zv_js_audio_playing: function (sound) {
    var A = ZV.audio;
    return (A.voices[sound] && A.voices[sound].length > 0) || A.pendingLoops.has(sound) ? 1 : 0;
  },

  // void zv_js_audio_stop(int sound);
  zv_js_audio_stop__deps: ['$ZV'],
  zv_js_audio_stop: function (sound) {
    var A = ZV.audio;
    A.pendingLoops.delete(sound);
    (A.voices[sound] || []).forEach(function (src) {
      src.onended = null;
      try { src.stop(); } catch (err) {}
    });
    if (A.voices[sound]) A.voices[sound] = [];
  },

  // void zv_js_audio_stop_all(void);
  zv_js_audio_stop_all__deps: ['$ZV', 'zv_js_audio_stop'],
  zv_js_audio_stop_all: function () {
    for (var i = 0; i < ZV.audio.voices.length; ++i) _zv_js_audio_stop(i);
  },

  // void zv_js_http_post(int id, const char* url, const char* body,
  //                      const char* content_type, double timeout_s);
  // The reply comes back as zv_web_http_reply(id, status, http_status,
  // retry_after, body): status 0 when a reply came, -1 when none did
  // (network, time-out); retry_after the seconds of a Retry-After header the
  // page may read, -1 without one.
  zv_js_http_post__deps: ['$ZV'],
  zv_js_http_post: function (id, url, body, contentType, timeoutS) {
    var u = UTF8ToString(url), b = UTF8ToString(body), t = UTF8ToString(contentType);
    var abort = window.AbortController ? new AbortController() : null;
    var timer = abort && timeoutS > 0 ? setTimeout(function () { abort.abort(); }, timeoutS * 1000) : 0;
    var reply = function (status, http, text, retryAfter) {
      clearTimeout(timer);
      ZV.callWithStrings('_zv_web_http_reply', [id, status, http, retryAfter], [text]);
    };
    // Seconds, or an HTTP date; -1 when absent or unreadable.
    var waitOf = function (r) {
      var v = r.headers.get('Retry-After');
      if (!v) return -1;
      var s = /^\d+$/.test(v.trim()) ? Number(v) : (Date.parse(v) - Date.now()) / 1000;
      return isFinite(s) ? Math.max(0, Math.min(86400, Math.round(s))) : -1;
    };
    fetch(u, {
      method: 'POST',
      body: b,
      headers: t ? { 'Content-Type': t } : {},
      cache: 'no-store',
      signal: abort ? abort.signal : undefined,
    }).then(function (r) {
      return readCapped(r).then(function (text) { reply(0, r.status, text, waitOf(r)); });
    }).catch(function () { reply(-1, 0, '', -1); });

    // A reply longer than 64 KiB is a failed request, as on the desktop: a
    // list reply is a few hundred bytes, and an endless one must not fill
    // the phone's memory.
    function readCapped(r) {
      var cap = 65536;
      if (!r.body || !r.body.getReader) {
        return r.text().then(function (text) {
          if (new TextEncoder().encode(text).length > cap) throw new Error('reply too long');
          return text;
        });
      }
      var reader = r.body.getReader(), parts = [], size = 0;
      var pump = function () {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(size), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return new TextDecoder().decode(all);
          }
          size += part.value.length;
          if (size > cap) {
            reader.cancel();
            if (abort) abort.abort();
            throw new Error('reply too long');
          }
          parts.push(part.value);
          return pump();
        });
      };
      return pump();
    }
  },

  // void zv_js_dialog(int id, int yes_no, const char* prompt, const char* default_text);
  // The answer comes back as zv_web_dialog_answer(id, accepted, text).
  zv_js_dialog__deps: ['$ZV'],
  zv_js_dialog: function (id, yesNo, prompt, defaultText) {
    ZV.dialogs.queue.push({
      id: id, yesNo: !!yesNo, prompt: UTF8ToString(prompt), defaultText: UTF8ToString(defaultText),
    });
    ZV.showNextDialog();
  },

  // int zv_js_store_exists(const char* name);
  zv_js_store_exists__deps: ['$ZV'],
  zv_js_store_exists: function (name) {
    return ZV.store.map.has(UTF8ToString(name)) ? 1 : 0;
  },

  // char* zv_js_store_read(const char* name);  malloc'd, or 0; the caller frees.
  zv_js_store_read__deps: ['$ZV'],
  zv_js_store_read: function (name) {
    var v = ZV.store.map.get(UTF8ToString(name));
    return v === undefined ? 0 : ZV.cstr(v);
  },

  // int zv_js_store_write(const char* name, const char* content);
  // 1 when the file goes to persistent storage, 0 when it lasts this visit only.
  zv_js_store_write__deps: ['$ZV'],
  zv_js_store_write: function (name, content) {
    var n = UTF8ToString(name), c = UTF8ToString(content);
    if (n === 'save.ini') ZV.askPersist();
    ZV.store.map.set(n, c);
    return ZV.persist(n, c) ? 1 : 0;
  },

  // int zv_js_store_remove(const char* name);
  zv_js_store_remove__deps: ['$ZV'],
  zv_js_store_remove: function (name) {
    var n = UTF8ToString(name);
    var had = ZV.store.map.delete(n);
    ZV.persist(n, null);
    return had ? 1 : 0;
  },

  // void zv_js_keep_awake(void);
  zv_js_keep_awake__deps: ['$ZV'],
  zv_js_keep_awake: function () {
    ZV.wake.wanted = true;
    ZV.requestWakeLock();
  },

  // int zv_js_can_vibrate(void);
  // A phone (a coarse pointer) whose browser can vibrate.
  zv_js_can_vibrate: function () {
    var coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
    return coarse && typeof navigator.vibrate === 'function' ? 1 : 0;
  },

  // void zv_js_vibrate(int milliseconds);
  zv_js_vibrate__deps: ['$ZV'],
  zv_js_vibrate: function (ms) {
    ZV.buzzes = (ZV.buzzes || 0) + 1;
    try { navigator.vibrate(ms); } catch (err) {}
  },

  // int zv_js_share(const char* text);
  // The phone's share sheet where there is one (1), else the clipboard (2, or 0 when that fails too).
  zv_js_share__deps: ['$ZV'],
  zv_js_share: function (text) {
    var t = UTF8ToString(text);
    if (navigator.share) {
      // A sheet the browser would not open (not the player's cancel) leaves the line on the clipboard.
      navigator.share({ text: t }).catch(function (e) { if (!e || e.name !== 'AbortError') ZV.copyText(t); });
      return 1;
    }
    return ZV.copyText(t) ? 2 : 0;
  },

  // int zv_js_copy(const char* text);
  // The clipboard: 2 when the text went there, 0 when it did not.
  zv_js_copy__deps: ['$ZV'],
  zv_js_copy: function (text) {
    return ZV.copyText(UTF8ToString(text)) ? 2 : 0;
  },

  // void zv_js_random_bytes(uint8_t* out, int count);
  zv_js_random_bytes: function (out, count) {
    var bytes = new Uint8Array(count);
    if (window.crypto && crypto.getRandomValues) crypto.getRandomValues(bytes);
    else for (var i = 0; i < count; ++i) bytes[i] = Math.floor(Math.random() * 256);
    HEAPU8.set(bytes, out);
  },

  // void zv_js_number_exponential(double value, char* out, int capacity);
  // |value| in the fewest digits that read back as it ("1.5e+2"): the page's
  // own conversion is shortest and exact by definition, so the module needs
  // no printf (backends/web/charconv_compat.h).
  zv_js_number_exponential: function (value, out, capacity) {
    stringToUTF8(Math.abs(value).toExponential(), out, capacity);
  },

  // void zv_js_number_whole(double value, char* out, int capacity);
  // Every digit of the whole number |value|.
  zv_js_number_whole: function (value, out, capacity) {
    // toFixed is exact for whole numbers below 1e21; BigInt for the larger.
    var a = Math.abs(value);
    var text = a < 1e21 || typeof BigInt !== 'function' ? a.toFixed(0) : BigInt(a).toString();
    stringToUTF8(text, out, capacity);
  },

  // int zv_js_number_parse(const char* text, int length, double* out);
  // strtod in the "C" locale: the length of the number text starts with
  // (its value to *out), 0 when there is none.
  zv_js_number_parse: function (text, length, out) {
    var s = UTF8ToString(text, length);
    var m = /^[+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan)/i.exec(s);
    if (!m) return 0;
    var word = m[0].replace(/^[+-]/, '').toLowerCase();
    var sign = m[0][0] === '-' ? -1 : 1;
    HEAPF64[out >> 3] = word === 'nan' ? NaN : word[0] === 'i' ? sign * Infinity : Number(m[0]);
    return m[0].length;
  },

  // char* zv_js_page_address(int with_fragment);  malloc'd; the caller frees.
  // The page's own address without its fragment, or the fragment alone (no '#').
  zv_js_page_address__deps: ['$ZV'],
  zv_js_page_address: function (with_fragment) {
    var at = location.href.indexOf('#');
    if (with_fragment) return ZV.cstr(at < 0 ? '' : location.href.slice(at + 1));
    return ZV.cstr(at < 0 ? location.href : location.href.slice(0, at));
  },

  // void zv_js_install_test_hooks(void);
  // The test build's window.zorvantaState() and friends.
  zv_js_install_test_hooks__deps: ['$ZV'],
  zv_js_install_test_hooks: function () {
    window.zorvantaState = function () {
      return JSON.parse(UTF8ToString(Module['_zv_web_state_json']()));
    };
    window.zorvantaStorePending = function () { return ZV.store.pending.size; };
    window.zorvantaFramesDrawn = function () { return ZV.framesDrawn; };
    window.zorvantaBuzzes = function () { return ZV.buzzes || 0; };
    // The module's number text: [written value, read text or error, characters read].
    window.zorvantaNumberText = function (value, text) {
      var p = ZV.cstr(text);
      try {
        return UTF8ToString(Module['_zv_web_number_text'](value, p)).split(' ');
      } finally {
        _free(p);
      }
    };
    // The screen wake lock held now; letting it go as the browser does when the page hides.
    window.zorvantaWakeLock = function () { return !!ZV.wake.lock; };
    window.zorvantaWakeLockLose = function () { return ZV.wake.lock ? ZV.wake.lock.release() : null; };
    window.zorvantaAudioState = function () { return ZV.audio.ctx ? ZV.audio.ctx.state : 'none'; };
    // Headless browsers let sound start at once; this locks it as a phone does
    // before the first touch.
    window.zorvantaAudioLock = function () {
      ZV.audio.unlocked = false;
      return ZV.audio.ctx ? ZV.audio.ctx.suspend() : null;
    };
    // Runs driver script lines on a fresh game; returns {status, out, err}.
    window.zorvantaScript = function (lines, options) {
      var o = options || {};
      var text = Array.isArray(lines) ? lines.join('\n') : String(lines);
      var p = ZV.cstr(text), u = ZV.cstr(o.udid || '');
      try {
        return JSON.parse(UTF8ToString(Module['_zv_web_script'](p, o.seed === undefined ? 1 : o.seed, u)));
      } finally {
        _free(p);
        _free(u);
      }
    };
  },
});
