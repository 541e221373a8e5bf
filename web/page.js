// The page around the game: checks the browser can run it, downloads the program and its data
// with one honest progress bar (and says so when a download fails), passes ?touch=1 and
// ?autoplay=1 on as the command line, keeps the browser's own keys and Back working, and takes
// the game's full-screen switch to the whole page. build.js (made with the site) lists every
// file's size and the site's version.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var retry = document.getElementById('retry');
  var note = document.getElementById('note');
  var canvas = document.getElementById('canvas');
  var build = window.MF_BUILD || { version: '', files: {} };
  var query = new URLSearchParams(location.search);

  // For tests and tools: where the page is ("loading", "running", "failed") and the game's state.
  window.mf = { page: 'loading', state: '', frames: 0, ratio: 1, error: '', notes: [] };

  var failed = false, started = false;
  function fail(message) {
    if (failed || started) return;
    failed = true;
    mf.page = 'failed';
    mf.error = message;
    cover.classList.add('failed');
    cover.style.display = '';
    status.textContent = message;
    retry.hidden = false;
  }
  retry.addEventListener('click', function () { location.reload(); });

  function say(text) {
    mf.notes.push(text);
    note.textContent = text;
    note.hidden = false;
    clearTimeout(say.timer);
    say.timer = setTimeout(function () { note.hidden = true; }, 8000);
  }

  function hasWebAssembly() {
    try {
      return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' &&
        WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    } catch (e) {
      return false;
    }
  }
  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }
  if (!hasWebAssembly()) {
    fail('这个浏览器不支持 WebAssembly，无法运行暗夜觅食记。请换用最新版的 Chrome、Edge、Firefox 或 Safari。');
    return;
  }
  if (!hasWebGL()) {
    fail('这个浏览器无法使用 WebGL（可能已被关闭，或显卡驱动不支持），无法绘制暗夜觅食记。' +
      '请在浏览器设置中开启硬件加速，或换用最新版的 Chrome、Edge、Firefox 或 Safari。');
    return;
  }

  // ---- the pixel budget ------------------------------------------------------------------
  // A phone's screen has up to three pixels per point, and filling them all costs more than the
  // game's own work: the canvas is drawn at most at ratio 2, and less while frames run long (the
  // game runs in slow motion under 30 frames a second). SDL sizes the canvas by devicePixelRatio,
  // so that is what it is shown.
  // ?budget=0 draws at the device's full ratio (for measuring).
  var CAP = query.get('budget') === '0' ? Infinity : 2, STEP = 0.25, WINDOW = 30;
  var ratioOf = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
  function deviceRatio() { return (ratioOf && ratioOf.get ? ratioOf.get.call(window) : 1) || 1; }
  var budget = CAP;  // the most this page may draw at now
  function drawRatio() { return Math.max(1, Math.min(deviceRatio(), CAP, budget)); }
  try {
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: drawRatio });
  } catch (e) { /* the browser keeps its own: the game draws at the device's ratio */ }
  mf.ratio = drawRatio();
  var intervals = [], lastFrame = 0, good = 0, tooSlow = {};
  function setBudget(value) {
    var before = drawRatio();
    budget = value;
    if (drawRatio() === before) return;
    mf.ratio = drawRatio();
    window.dispatchEvent(new Event('resize'));  // SDL sizes the canvas again
  }
  function budgetFrame(now) {
    var gap = now - lastFrame;
    lastFrame = now;
    if (gap <= 0 || gap > 250) return;  // a hidden tab's pause is no slow frame
    intervals.push(gap);
    if (intervals.length < WINDOW) return;
    intervals.sort(function (a, b) { return a - b; });
    // The quicker frames give the screen's own pace; a frame half as long again missed its turn.
    var pace = intervals[WINDOW >> 2], typical = intervals[WINDOW >> 1], missed = 0;
    intervals.forEach(function (g) { if (g > 1.5 * pace) missed++; });
    intervals = [];
    var ratio = drawRatio();
    if ((typical > 20 || (pace < 20 && missed >= 2)) && ratio > 1) {
      // A level that ran slow is not tried again for a while, longer each time it fails.
      var before = tooSlow[ratio];
      tooSlow[ratio] = { at: now, wait: before ? 2 * before.wait : 30000 };
      good = 0;
      setBudget(Math.max(1, ratio - STEP));
    } else if (typical < 18 && missed === 0 && ratio < Math.min(deviceRatio(), CAP) && ++good >= 4) {
      good = 0;
      var up = Math.min(deviceRatio(), CAP, ratio + STEP);
      var slow = tooSlow[up];
      if (!slow || now - slow.at >= slow.wait) setBudget(up);
    } else if (missed > 0) {
      good = 0;
    }
  }

  // ---- the download: the program and the data package, fetched side by side ----------------
  var NET_FAILED = '游戏文件没能下载完整（网络中断了，或服务器出了问题）。请检查网络后重试。';
  var loaded = {}, total = 0;
  ['midnight-forage.wasm', 'midnight-forage.data'].forEach(function (f) { total += build.files[f] || 0; });
  function progress() {
    if (failed) return;
    var got = 0;
    for (var f in loaded) got += loaded[f];
    var part = total > 0 ? Math.min(1, got / total) : 0;
    fill.style.width = Math.round(part * 100) + '%';
    status.textContent = part < 1 ? '正在下载 ' + Math.round(part * 100) + '%' : '正在准备……';
  }
  // The whole file or an error: a cut or a missing file is never taken for the real one. The sizes
  // are the unpacked ones, so a compressed download counts the same.
  function download(name) {
    var want = build.files[name];
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      if (!r.body || !r.body.getReader) return r.arrayBuffer();
      var reader = r.body.getReader(), parts = [], size = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) return;
          parts.push(step.value);
          size += step.value.length;
          loaded[name] = size;
          progress();
          return pump();
        });
      }
      return pump().then(function () {
        var bytes = new Uint8Array(size), at = 0;
        parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
        return bytes.buffer;
      });
    }).then(function (buf) {
      if (want && buf.byteLength !== want) throw new Error(name + ': ' + buf.byteLength + ' of ' + want + ' bytes');
      loaded[name] = buf.byteLength;
      progress();
      return buf;
    });
  }
  var wasmModule = download('midnight-forage.wasm').then(function (buf) { return WebAssembly.compile(buf); });
  var data = download('midnight-forage.data');
  [wasmModule, data].forEach(function (p) {
    p.catch(function (e) {
      console.info('[page] ' + e);
      fail(e instanceof WebAssembly.CompileError ? '游戏程序已损坏，无法运行。请重试。' : NET_FAILED);
    });
  });

  var args = [];
  if (query.get('touch') === '1') args.push('-touch');
  if (query.get('autoplay') === '1') args.push('-autoplay');
  // Developers: print a day's daily kitchen and stop (tests/daily_check.sh).
  var day = query.get('daily-layout');
  if (day) args.push('-daily-layout', day);

  window.Module = {
    canvas: canvas,
    arguments: args,
    // The game's own lines: info goes to the console as info; what it prints as a warning stays one.
    print: function (text) { console.info(text); },
    printErr: function (text) {
      if (/\[info\]/.test(text)) console.info(text); else console.warn(text);
    },
    // The runtime's own status lines are not shown: the bar above is the download's.
    setStatus: function () {},
    instantiateWasm: function (imports, done) {
      wasmModule.then(function (m) {
        return WebAssembly.instantiate(m, imports).then(function (instance) { done(instance, m); });
      }).catch(function (e) {
        console.info('[page] ' + e);
        fail('游戏程序无法启动。请重试。');
      });
      return {};
    },
    // The frame loop is running: the game draws from here on.
    mfRunning: function () {
      started = true;
      mf.page = 'running';
      cover.style.display = 'none';
      canvas.focus();
      if (Module.mfNoStorage) say('浏览器存储不可用：这次的进度只保留到关闭页面为止。');
      keepOffline();
    },
    mfFrameDone: function (now) {
      mf.frames = Module.mfFrames;
      if (query.get('budget') !== '0') budgetFrame(now);
    },
    mfState: function (state) { onState(state); },
    onAbort: function () {
      started = false;
      fail('暗夜觅食记出错停止了。请重试。');
    },
  };
  window.addEventListener('error', function (e) {
    if (!started) fail(e.target && e.target.tagName === 'SCRIPT' ? NET_FAILED : '暗夜觅食记没能启动。请重试。');
  }, true);
  window.addEventListener('unhandledrejection', function () { if (!started) fail('暗夜觅食记没能启动。请重试。'); });

  // ---- Back: a level in play pauses first -------------------------------------------------
  // While a level is played or paused the page holds one extra history entry: Back takes it and
  // pauses; a second Back leaves the page as usual. Once the level is over (its card, the menu,
  // the next briefing) the page takes the entry back itself, so Back there leaves at once.
  var held = false, dropping = false;
  function press(key, code, keyCode) {
    ['keydown', 'keyup'].forEach(function (type, i) {
      setTimeout(function () {
        window.dispatchEvent(new KeyboardEvent(type, { key: key, code: code, keyCode: keyCode, which: keyCode, bubbles: true }));
      }, i * 50);
    });
  }
  function holdBack() {
    if (!dropping) {  // else the browser is still taking the last one back
      if (mf.state === 'playing' && !held) {
        history.pushState({ mf: 'play' }, '');
        held = true;
      } else if (held && mf.state !== 'playing' && mf.state !== 'paused') {
        held = false;
        dropping = true;
        history.back();
      }
    }
    mf.backHeld = held || dropping;  // for tests: Back is the page's own until this is false
  }
  function onState(state) {
    mf.state = state;
    holdBack();
  }
  window.addEventListener('popstate', function () {
    if (dropping) {
      dropping = false;
      holdBack();
      return;
    }
    if (!held) return;
    held = false;
    mf.backHeld = false;
    if (mf.state === 'playing') press('Escape', 'Escape', 27);
  });

  // ---- the browser's own keys -------------------------------------------------------------
  // The game takes the keys it plays with; reload, zoom, find, print, developer tools and the
  // like go to the browser as on any page (SDL would swallow them).
  function browserKey(e) {
    if (e.key === 'F11') return false;  // full screen: the page's own, below
    if (/^F([1-9]|1[0-2])$/.test(e.key)) return true;
    return (e.ctrlKey || e.metaKey) && !(e.key === 'Control' || e.key === 'Meta');
  }
  ['keydown', 'keyup', 'keypress'].forEach(function (type) {
    window.addEventListener(type, function (e) { if (browserKey(e)) e.stopImmediatePropagation(); }, true);
  });

  // ---- full screen ------------------------------------------------------------------------
  // The whole page, so the canvas keeps filling it. F11 and Alt+Enter are the page's here (the
  // browser's own F11 would not tell the page).
  function isFull() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  function toggleFull(refused) {
    var root = document.documentElement;
    if (isFull()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (!request) return;
      var p = request.call(root, { navigationUI: 'hide' });
      if (p && p.then && screen.orientation && screen.orientation.lock && matchMedia('(pointer: coarse)').matches) {
        p.then(function () { return screen.orientation.lock('landscape'); }).catch(function () {});
      }
      if (p && p.catch) p.catch(function () { if (refused) refused(); });
    }
  }
  // The game's own switch: its click is handled a frame after the gesture, which browsers allow
  // for a moment; when they refuse, the next tap or key does it from inside its handler.
  var armed = null;
  Module.mfSetFull = function (on) {
    if (on === isFull()) return;
    armed = null;
    try {
      toggleFull(function () { armed = on; });
    } catch (e) {
      armed = on;
    }
  };
  ['pointerup', 'touchend', 'keyup', 'click'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (armed === null) return;
      var on = armed;
      armed = null;
      if (on !== isFull()) toggleFull();
    }, true);
  });
  window.addEventListener('keydown', function (e) {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFull();
    }
  }, true);
  window.addEventListener('keyup', function (e) {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) e.stopImmediatePropagation();
  }, true);

  // ---- sound ------------------------------------------------------------------------------
  // Browsers start sound only after a gesture; the first tap, click or key resumes it. A hidden
  // tab is silent (the level pauses too) until the page is seen again.
  function audio() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  function resumeAudio() {
    var a = audio();
    if (a && a.state === 'suspended' && !document.hidden) a.resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });
  document.addEventListener('visibilitychange', function () {
    var a = audio();
    if (!a) return;
    if (document.hidden) a.suspend(); else a.resume();
  });

  // ---- offline ----------------------------------------------------------------------------
  // The service worker keeps this version's files for offline play. It starts once the game runs,
  // so its copies come from the browser's cache instead of a second download. A newer version it
  // finds is used from the next visit on.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || query.get('sw') === '0') return;
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (hadController) say('新版本已下载，下次打开时使用。');
      hadController = true;
    });
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready.then(function () { mf.offline = true; });
    }).catch(function (e) { console.info('[page] no offline copy: ' + e); });
  }

  // The program itself waits for the data package; the .wasm compiles meanwhile.
  data.then(function (buf) {
    if (failed) return;
    Module.getPreloadedPackage = function () { return buf; };
    var script = document.createElement('script');
    script.src = 'midnight-forage.js';
    script.async = true;
    document.body.appendChild(script);
  }, function () {});
})();
