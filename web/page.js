// The page around the game: checks the browser can run it, shows the download's progress, passes
// ?touch=1 and ?autoplay=1 on as the command line, and offers full screen. The game reads the
// canvas size and the pixel ratio through SDL itself.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var full = document.getElementById('full');

  function fail(message) {
    cover.classList.add('failed');
    cover.style.display = '';
    status.textContent = message;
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

  var query = new URLSearchParams(location.search);
  var args = [];
  if (query.get('touch') === '1') args.push('-touch');
  if (query.get('autoplay') === '1') args.push('-autoplay');
  // Developers: print a day's daily kitchen and stop (tests/daily_check.sh).
  var day = query.get('daily-layout');
  if (day) args.push('-daily-layout', day);

  var started = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    // The game's warnings go to stderr; they are warnings here too, not page errors.
    printErr: function (text) { console.warn(text); },
    // Emscripten reports the data package's download as "… (loaded/total)".
    setStatus: function (text) {
      if (started || !text) return;
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && +m[2] > 0) {
        var part = +m[1] / +m[2];
        fill.style.width = Math.round(part * 100) + '%';
        status.textContent = '正在下载 ' + Math.round(part * 100) + '%';
      } else {
        status.textContent = '正在准备……';
      }
    },
    // The frame loop is running: the game draws from here on.
    mfRunning: function () {
      started = true;
      cover.style.display = 'none';
      if (document.fullscreenEnabled || document.webkitFullscreenEnabled) full.hidden = false;
      canvas.focus();
    },
    onAbort: function () {
      fail('暗夜觅食记出错停止了。请刷新页面重试。');
    },
  };
  window.addEventListener('error', function (e) {
    if (!started && e.target && e.target.tagName === 'SCRIPT') fail('游戏文件下载失败。请检查网络后刷新页面。');
  }, true);

  // Full screen: the whole page, so the canvas keeps filling it. F11 and Alt+Enter are the page's
  // here (the browser's own F11 would not tell the page), so the game never sees them.
  function isFull() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
  function toggleFull() {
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
    }
  }
  full.addEventListener('click', function (e) { e.stopPropagation(); toggleFull(); canvas.focus(); });
  function syncButton() {
    full.classList.toggle('on', isFull());
    full.title = isFull() ? '退出全屏 (F11)' : '全屏 (F11)';
  }
  document.addEventListener('fullscreenchange', syncButton);
  document.addEventListener('webkitfullscreenchange', syncButton);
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

  // Browsers start sound only after a gesture; the first tap, click or key resumes it.
  function resumeAudio() {
    var sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  var script = document.createElement('script');
  script.src = 'midnight-forage.js';
  script.async = true;
  document.body.appendChild(script);
})();
