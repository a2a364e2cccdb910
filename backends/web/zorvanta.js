// The browser half of the web build (an Emscripten --js-library): what C++
// cannot do itself. Drawing on a 2D canvas from the art's vector drawings
// (drawn once at the canvas's resolution), text in the game's fonts, Web
// Audio, fetch, the two dialogs as HTML overlays, pointer input, IndexedDB
// storage (and the browser asked to keep it), the screen wake lock, the
// share sheet and the clipboard, the page's address and fragment (a shared
// level's link), the start-up splash and the live region.
// The C prototypes are in backends/web/js_api.h; answers go back through the
// exported zv_web_* functions of backends/web/main.cpp.

mergeInto(LibraryManager.library, {
  $ZV: {
    // Sets the page's state; the library's object holds functions only.
    init: function (width, height) {
      ZV.W = width;
      ZV.H = height;
      ZV.canvas = document.getElementById('screen');
      ZV.ctx = ZV.canvas.getContext('2d', { alpha: false });
      ZV.view = { s: 1, ox: 0, oy: 0 };
      ZV.sprites = [];  // by place in the sprite list: {w, h, ox, oy, frames, svg}
      ZV.pictures = []; // by place in the sprite list: {image, k} once drawn at k pixels a unit
      ZV.wanted = [];   // sprites to draw, most urgent first
      ZV.drawing = 0;   // pictures being drawn now
      ZV.fonts = [];    // by place in the font list: {family, size}
      ZV.pointerId = null;
      ZV.stale = true;  // the canvas no longer shows the last frame drawn
      ZV.resized = true;
      ZV.drewOnce = false;
      ZV.framesDrawn = 0;
      ZV.soundList = [];
      ZV.audio = { ctx: null, unlocked: false, paused: false, buffers: [], voices: [], pendingLoops: new Set() };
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
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
      }
      // Black bars around the play area; frames draw inside it only.
      ZV.ctx.setTransform(1, 0, 0, 1, 0, 0);
      ZV.ctx.fillStyle = '#000';
      ZV.ctx.fillRect(0, 0, w, h);
      ZV.stale = true;
      ZV.resized = false;
      // Letterbox: the whole play area, as large as fits, centred.
      var s = Math.min(w / ZV.W, h / ZV.H);
      ZV.view.s = s;
      ZV.view.ox = (w - ZV.W * s) / 2;
      ZV.view.oy = (h - ZV.H * s) / 2;
      // Pictures drawn for a clearly different size are drawn again.
      for (var i = 0; i < ZV.pictures.length; ++i) {
        var p = ZV.pictures[i];
        if (p && Math.abs(p.k - s) > 0.1 * s) ZV.pictures[i] = null;
      }
    },

    // --- pictures: each sprite's drawing, all its frames side by side, drawn
    // once at the canvas's scale; wanted ones first, the rest after the
    // first frame, two at a time so the frames go on meanwhile ---

    want: function (sprite, urgent) {
      if (ZV.pictures[sprite] || ZV.wanted.indexOf(sprite) >= 0 || !ZV.sprites[sprite]) return;
      if (urgent) ZV.wanted.unshift(sprite);
      else ZV.wanted.push(sprite);
      ZV.drawPictures();
    },

    drawPictures: function () {
      while (ZV.drawing < 2 && ZV.wanted.length > 0) {
        var sprite = ZV.wanted.shift();
        if (ZV.pictures[sprite]) continue;
        ZV.drawing++;
        ZV.drawPicture(sprite).then(function () {
          ZV.drawing--;
          ZV.stale = true;
          ZV.drawPictures();
        });
      }
    },

    drawPicture: function (sprite) {
      var info = ZV.sprites[sprite];
      var k = ZV.view.s;
      var w = Math.max(1, Math.round(info.w * info.frames * k)), h = Math.max(1, Math.round(info.h * k));
      // The drawing's own width and height set the size it is drawn at.
      var svg = info.svg.replace(/^<svg([^>]*?) width="[^"]*"/, '<svg$1 width="' + w + '"')
        .replace(/^<svg([^>]*?) height="[^"]*"/, '<svg$1 height="' + h + '"');
      var url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      var img = new Image();
      img.src = url;
      return img.decode().then(function () {
        return window.createImageBitmap ? createImageBitmap(img).catch(function () { return img; }) : img;
      }).then(function (image) {
        ZV.pictures[sprite] = { image: image, k: w / (info.w * info.frames), ky: h / info.h };
      }).catch(function () {
        // A drawing that will not draw stays blank rather than hold the game.
        ZV.pictures[sprite] = { image: null, k: k, ky: k };
      }).then(function () { URL.revokeObjectURL(url); });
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
      var k = r.width > 0 ? ZV.canvas.width / r.width : 1;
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
      A.ctx = new Ctx();
      list.forEach(function (s, i) { A.voices[i] = []; });
    },

    fetchSounds: function (list) {
      var A = ZV.audio;
      if (!A.ctx) return;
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
      }).then(ZV.keepStorage);
    },

    // Asks the browser to keep the saved files; a refusal is said once on
    // this device (while its local storage lasts), on the page: a transfer
    // code is the way to keep the progress then.
    keepStorage: function () {
      if (!navigator.storage || !navigator.storage.persist) return;
      navigator.storage.persist().then(function (kept) {
        if (kept) return;
        try {
          if (localStorage.getItem('zorvanta-storage-told')) return;
          localStorage.setItem('zorvanta-storage-told', '1');
        } catch (err) {}
        ZV.notice('This browser may clear your saved progress. Keep a transfer code: Statistics, Transfer.');
      }).catch(function () {});
    },

    // A one-line notice across the top of the page for a few seconds. It is
    // a live region of its own (the game's says what the game says): in
    // the page first, its words a moment later, so that they are spoken.
    notice: function (text) {
      var band = document.createElement('div');
      band.setAttribute('role', 'status');
      band.setAttribute('aria-live', 'polite');
      band.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:10;padding:0.6em 1em;' +
        'background:#141a44;color:#fff;border-bottom:2px solid #a9b8ff;font:bold 15px sans-serif;text-align:center';
      document.body.appendChild(band);
      setTimeout(function () { band.textContent = text; }, 100);
      setTimeout(function () { band.remove(); }, 8000);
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

    // --- start-up ---

    loadArt: function () {
      return fetch('art/art.json').then(function (r) { return r.json(); }).then(function (art) {
        ZV.sprites = art.sprites;
        ZV.progress(0.8);
        // One web font per font file; the list gives each entry its size.
        var families = {};
        var faces = [];
        ZV.fonts = art.fonts.map(function (f) {
          if (!(f.file in families)) {
            var family = 'zv-font-' + Object.keys(families).length;
            families[f.file] = family;
            if (window.FontFace) {
              var face = new FontFace(family, 'url(' + f.file + ')');
              faces.push(face.load().then(function (loaded) { document.fonts.add(loaded); })
                .catch(function () {}));
            }
          }
          return { family: families[f.file], size: f.size };
        });
        // Sounds come after the first frame: nothing plays before a touch.
        ZV.soundList = art.sounds;
        ZV.openAudio(art.sounds);
        return Promise.all(faces);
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
  // Sets up the canvas and input, loads art, fonts, saved files and
  // settings, then calls zv_web_start(settings_ini).
  zv_js_boot__deps: ['$ZV'],
  zv_js_boot: function (width, height) {
    if (performance.mark) performance.mark('zorvanta-boot');
    ZV.init(width, height);
    ZV.progress(0.7);
    ZV.listenPointer();
    ZV.listenKeys();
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
    var settings = ZV.fetchSettings();
    Promise.all([ZV.loadArt(), ZV.openStore(), settings]).then(function (all) {
      ZV.progress(0.95);
      if (performance.mark) performance.mark('zorvanta-start');
      ZV.fitCanvas();
      ZV.callWithStrings('_zv_web_start', [], [all[2]]);
    });
  },

  // void zv_js_run_frames(void);
  // The browser's animation frames drive the game (and stop while the page is hidden).
  zv_js_run_frames: function () {
    var frame = function (now) {
      requestAnimationFrame(frame);
      Module['_zv_web_tick'](now);
    };
    requestAnimationFrame(frame);
  },

  // int zv_js_sprite_ready(int sprite);
  // 1 when the sprite's picture is drawn; else asks for it first and says 0.
  zv_js_sprite_ready__deps: ['$ZV'],
  zv_js_sprite_ready: function (sprite) {
    if (ZV.resized) ZV.fitCanvas();
    if (ZV.pictures[sprite] || !ZV.sprites[sprite]) return 1;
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

  // void zv_js_frame_begin(void);
  zv_js_frame_begin__deps: ['$ZV'],
  zv_js_frame_begin: function () {
    if (ZV.resized) ZV.fitCanvas();
    var g = ZV.ctx, v = ZV.view;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = '#000';
    g.fillRect(v.ox, v.oy, ZV.W * v.s, ZV.H * v.s);
    g.save();
    g.beginPath();
    g.rect(v.ox, v.oy, ZV.W * v.s, ZV.H * v.s);
    g.clip();
  },

  // void zv_js_sprite(int sprite, int frame, double x, double y, double xscale,
  //                   double yscale, double angle, double alpha);
  // The look's origin lands on (x, y); angle in degrees, counter-clockwise.
  zv_js_sprite__deps: ['$ZV'],
  zv_js_sprite: function (sprite, frame, x, y, xscale, yscale, angle, alpha) {
    var info = ZV.sprites[sprite];
    var picture = ZV.pictures[sprite];
    if (!info || !picture || !picture.image || alpha <= 0) return;
    var n = info.frames;
    var f = ((frame % n) + n) % n;
    var g = ZV.ctx, v = ZV.view;
    var r = -angle * Math.PI / 180;
    var c = Math.cos(r), s = Math.sin(r);
    g.setTransform(v.s * c * xscale, v.s * s * xscale, -v.s * s * yscale, v.s * c * yscale,
                   v.ox + v.s * x, v.oy + v.s * y);
    g.globalAlpha = alpha > 1 ? 1 : alpha;
    g.drawImage(picture.image, f * info.w * picture.k, 0, info.w * picture.k, info.h * picture.ky,
                -info.ox, -info.oy, info.w, info.h);
  },

  // void zv_js_text(const char* text, double x, double y, int font, int halign, int color);
  // Text hangs from y; halign 0 left, 1 centre, 2 right; color 0xRRGGBB.
  zv_js_text__deps: ['$ZV'],
  zv_js_text: function (text, x, y, font, halign, color) {
    var f = ZV.fonts[font] || ZV.fonts[0] || { family: 'sans-serif', size: 30 };
    var g = ZV.ctx, v = ZV.view;
    g.setTransform(v.s, 0, 0, v.s, v.ox, v.oy);
    g.globalAlpha = 1;
    g.font = f.size + 'px "' + f.family + '", sans-serif';
    g.fillStyle = '#' + (color & 0xFFFFFF).toString(16).padStart(6, '0');
    g.textAlign = halign === 1 ? 'center' : halign === 2 ? 'right' : 'left';
    g.textBaseline = 'top';
    var lines = UTF8ToString(text).split('\n');
    for (var i = 0; i < lines.length; ++i) g.fillText(lines[i], x, y + i * Math.round(f.size * 1.17));
  },

  // void zv_js_frame_end(void);
  zv_js_frame_end__deps: ['$ZV'],
  zv_js_frame_end: function () {
    ZV.ctx.restore();
    ZV.stale = false;
    ZV.framesDrawn++;
    if (!ZV.drewOnce) {
      ZV.drewOnce = true;
      // Navigation to the first drawn frame, for the page's own timing.
      window.zorvantaFirstFrameMs = performance.now();
      if (performance.mark) performance.mark('zorvanta-first-frame');
      window.dispatchEvent(new Event('zorvanta-first-frame'));
      // The game's frame replaces the splash; then the rest of the art and the sounds.
      ZV.progress(1);
      var splash = document.getElementById('splash');
      if (splash) splash.remove();
      ZV.canvas.setAttribute('aria-busy', 'false');
      for (var i = 0; i < ZV.sprites.length; ++i) ZV.want(i, false);
      ZV.fetchSounds(ZV.soundList);
    }
  },

  // void zv_js_announce(const char* text);
  zv_js_announce__deps: ['$ZV'],
  zv_js_announce: function (text) {
    ZV.announce(UTF8ToString(text));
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
