// The browser build played in headless Chromium as a player would: through the keyboard, touch
// and the page, judged by the canvas's pixels, the console, the browser's storage and what the
// page tells of itself (window.mf: the page's state, the game's, a frame counter).
//
//   node --test web/tests/      (after scripts/web.sh --build-only; web/tests/run.sh does both)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { brightest, changed, decodePng, look } from './pixels.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.MF_SITE || path.join(ROOT, 'build-web/site');
const SHOTS = path.join(ROOT, 'build-web/test-shots', process.env.MF_BROWSER || 'chromium');
const DESKTOP = { width: 1280, height: 720 };
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
const PHONE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0.0.0 Mobile Safari/537.36';
// The counter's lower left, where the roach starts: bright in play, dimmed under a card.
const ROACH_AREA = { x: 0.12, y: 0.45, w: 0.42, h: 0.55 };
const ROACH_CHANGE = 120;  // the roach's brown body against the counter's wood
const PREFS_KEY = '/libsdl/midnight-forage/prefs';
// The start screen's card, where the best score and the continue button show.
const CARD = { x: 0.25, y: 0.15, w: 0.5, h: 0.75 };
// The music switch in the top bar during play, on a 16:9 page.
// The bar's music switch on a 16:9 page in English (the test browsers speak it).
const MUSIC_SWITCH = { x: 1197 / 1280, y: 27 / 720 };
const MUSIC_SWITCH_AREA = { x: 1180 / 1280, y: 10 / 720, w: 36 / 1280, h: 36 / 720 };
// The phone page's roach start and touch controls (docked to the bottom corners), in fractions
// of the page.
const PHONE_CONTROLS = {
  roach: { x: 0.2105, y: 0.867 },
  padRight: { x: 0.1224, y: 0.8045 },
  padRightArea: { x: 0.1114, y: 0.7715, w: 0.022, h: 0.065 },
  padArea: { x: 0.02, y: 0.65, w: 0.11, h: 0.31 },
  dash: { x: 0.9458, y: 0.6416 },
  dashArea: { x: 0.915, y: 0.575, w: 0.062, h: 0.135 },
};
// Where the roach starts level 1 on a 16:9 page.
const ROACH_START = { x: 0.139, y: 0.868 };

let server, address, browser;
// MF_BROWSER=firefox plays the same tests in Firefox; what it cannot be driven to do is skipped.
const FIREFOX = process.env.MF_BROWSER === 'firefox';
const CHROMIUM_ONLY = FIREFOX && 'Firefox takes no emulated touch screen or phone page';
// Download, compile and first frames with software WebGL: seconds here, far longer on a loaded or
// two-core machine, so the wait is generous; a page that never starts still fails.
const LOAD_TIMEOUT = 180000;

before(async () => {
  server = spawn('/usr/bin/python3', [path.join(ROOT, 'web/serve.py'), SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(d.toString().trim()));
    server.once('exit', (code) => reject(new Error(`server exited ${code}`)));
  });
  if (FIREFOX) {
    // Debian's Firefox through WebDriver BiDi, in a window (run.sh gives it Xvfb): headless it
    // has no WebGL here.
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.MF_FIREFOX || '/usr/bin/firefox-esr',
      headless: false, extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.volume_scale': '0.0',
        // No calls home, as below.
        'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false, 'network.captive-portal-service.enabled': false } });
    return;
  }
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    // No calls home: a closed network refuses them, many at a time.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  browser = await puppeteer.launch({ executablePath: process.env.MF_CHROMIUM || '/usr/bin/chromium', headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A page in its own storage (a fresh visitor unless `context` is reused), with its console kept.
async function open(name, view, query = '', context = null, prepare = null) {
  context = context || (await browser.createBrowserContext());
  const page = await context.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  page.mfName = name;
  const log = { errors: [], warnings: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
    if (m.type() === 'warn' || m.type() === 'warning') log.warnings.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  if (view.isMobile) await page.setUserAgent(PHONE_UA);
  await page.setViewport(view);
  await page.goto(address + query);
  await running(page);
  return { page, log, context };
}

// The game runs and has drawn its first frames: pictures up, the start screen faded in.
async function running(page) {
  await page.waitForFunction(() => window.mf && (mf.page === 'running' || mf.page === 'failed'), { timeout: LOAD_TIMEOUT });
  assert.equal(await page.evaluate(() => mf.page), 'running', await page.evaluate(() => mf.error));
  await frames(page, 40);
}

// Waits until the game has drawn `n` more frames.
async function frames(page, n) {
  const from = await page.evaluate(() => mf.frames);
  await page.waitForFunction((until) => mf.frames >= until, { timeout: LOAD_TIMEOUT }, from + n);
}

async function state(page, want) {
  await page.waitForFunction((s) => mf.state === s, { timeout: 20000 }, want);
}

// The page as it looks now; the last one of each page is kept in build-web/test-shots/.
async function shot(page) {
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, `${page.mfName || 'page'}.png`), png);
  return decodePng(png);
}

// Warnings the game or the page print (missing pictures, unreadable settings). The browser's own
// notice that SDL's sound node is an old kind is no warning of theirs.
function warnings(log) {
  return log.warnings.filter((l) => !/^The ScriptProcessorNode is deprecated/.test(l));
}

// The centre of the bright orange button in the middle of the screen (the start screen's, the
// briefing's, low on the card), in page pixels; null when there is none. A button is rows of long orange runs,
// which orange food and a suspicious cone never make.
function orangeButton(img, view) {
  const isOrange = (o) => img.data[o] > 190 && img.data[o + 1] > 95 && img.data[o + 1] < 175 && img.data[o + 2] < 70;
  let rows = 0, sx = 0, sy = 0;
  for (let y = Math.floor(img.height * 0.25); y < img.height * 0.97; y++) {
    let run = 0, best = 0, end = 0;
    for (let x = Math.floor(img.width * 0.2); x < img.width * 0.8; x++) {
      run = isOrange((y * img.width + x) * 4) ? run + 1 : 0;
      if (run > best) { best = run; end = x; }
    }
    if (best < img.width * 0.1) continue;
    rows++; sx += end - best / 2; sy += y;
  }
  if (rows < img.height * 0.03) return null;
  return { x: (sx / rows / img.width) * view.width, y: (sy / rows / img.height) * view.height };
}

// Presses on (the start button, the briefing) until the game says a level plays. A press may
// find nothing to press while one card fades out and the next fades in; it is simply tried again.
async function waitForPlay(page, press) {
  for (let i = 0; i < 10; i++) {
    if ((await page.evaluate(() => mf.state)) === 'playing') {
      await frames(page, 60);  // the card fades out, the level settles
      return;
    }
    await press(await shot(page));
    await frames(page, 40);
  }
  assert.fail(`play never began (the game is at ${await page.evaluate(() => mf.state)})`);
}

// The box around the roach's start on this page, in fractions of the page.
function startBox(view) {
  const at = view.isMobile ? PHONE_CONTROLS.roach : ROACH_START;
  return { x: at.x - 0.035, y: at.y - 0.06, w: 0.07, h: 0.12 };
}

// How much of the roach's start box changes while `act` runs, against the same time at rest.
// Henri and his cone move all the while, so only the roach's own spot is watched.
async function leavesStart(page, view, act, n = 30) {
  const box = startBox(view);
  const a = await shot(page);
  await frames(page, n);
  const rest = changed(a, await shot(page), box, ROACH_CHANGE).part;
  await act();
  await frames(page, n);
  const moved = changed(a, await shot(page), box, ROACH_CHANGE).part;
  return { rest, moved };
}

async function storedPrefs(page) {
  return page.evaluate((key) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/libsdl');
    req.onerror = () => reject(new Error('no database'));
    req.onsuccess = () => {
      const get = req.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => reject(new Error('no prefs'));
    };
  }), PREFS_KEY);
}

// The stored copy once it matches `want` (saves reach storage a moment after the game makes them).
async function stored(page, want) {
  for (let i = 0; i < 100; i++) {
    const text = await storedPrefs(page);
    if (text && want.test(text)) return text;
    await frames(page, 3);
  }
  return storedPrefs(page);
}

async function storePrefs(page, text) {
  await page.evaluate((key, text) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/libsdl', 21);  // the page's own layout, made if missing
    req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    req.onsuccess = () => {
      const tx = req.result.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      // The file and its folder, as the file system layer keeps them.
      store.put({ timestamp: new Date(), mode: 0o40755 }, key.slice(0, key.lastIndexOf('/')));
      store.put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) }, key);
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(new Error('cannot store'));
    };
    req.onerror = () => reject(new Error('no database'));
  }), PREFS_KEY, text);
}

test('the start screen appears with nothing wrong in the console', async () => {
  const { page, log, context } = await open('start', DESKTOP);
  const img = await shot(page);
  assert.equal(img.width, DESKTOP.width);
  assert.ok(look(img).colours > 60, 'the canvas shows a picture, not a blank');
  assert.ok(orangeButton(img, DESKTOP), 'the start button is on screen');
  assert.deepEqual(log.errors, []);
  assert.deepEqual(warnings(log), []);
  assert.equal(await page.title(), '暗夜觅食记');
  await context.close();
});

test('a browser without WebAssembly or WebGL gets a clear message in Chinese', async () => {
  const cases = [
    ['WebAssembly', () => { delete window.WebAssembly; }],
    ['WebGL', () => { HTMLCanvasElement.prototype.getContext = () => null; }],
  ];
  for (const [missing, take] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(take);
    await page.goto(address);
    const text = await page.$eval('#status', (e) => e.textContent);
    assert.ok(text.includes(missing) && text.includes('无法'), `${missing}: ${text}`);
    assert.equal(await page.$eval('#retry', (e) => !e.hidden), true, `${missing}: a retry button`);
    assert.equal(await page.evaluate(() => !!document.querySelector('script[src="midnight-forage.js"]')), false,
      'the game is not loaded');
    await context.close();
  }
});

test('a desktop page plays with the keyboard and pauses when hidden', async () => {
  const { page, log, context } = await open('keyboard', DESKTOP);
  await waitForPlay(page, () => page.keyboard.press('Enter'));
  const m = await leavesStart(page, DESKTOP, () => page.keyboard.down('KeyW'));
  await page.keyboard.up('KeyW');
  assert.ok(m.rest < 0.01, `the roach waits for a key (${m.rest} of its spot changed)`);
  assert.ok(m.moved > 0.04, `the roach leaves its spot on W (${m.moved}; at rest ${m.rest})`);

  // The tab goes out of sight (another tab in front): the level pauses under its card, silent.
  // What the page asks of the sound (a machine without a sound device never runs it at all).
  const asked = () => page.evaluate(() => {
    const a = Module.SDL2.audioContext;
    return a.asked || [];
  });
  await page.evaluate(() => {
    const a = Module.SDL2.audioContext;
    a.asked = [];
    for (const call of ['suspend', 'resume']) {
      const f = a[call].bind(a);
      a[call] = () => { a.asked.push(call); return f(); };
    }
  });
  const seen = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await seen(true);
  await state(page, 'paused');
  await frames(page, 30);
  const paused = await shot(page);
  assert.ok(look(paused, ROACH_AREA).brightness < 90, 'a hidden tab pauses the level');
  assert.deepEqual(await asked(), ['suspend'], 'a hidden tab is silent');
  await seen(false);
  assert.deepEqual(await asked(), ['suspend', 'resume'], 'sound comes back with the tab');
  assert.deepEqual(log.errors, []);
  assert.deepEqual(warnings(log), []);
  await context.close();
});

test('a gamepad plugged in during play moves the roach with its stick', async () => {
  const { page, log, context } = await open('gamepad', DESKTOP, '?autoplay=1');
  await state(page, 'playing');
  await frames(page, 90);
  // The browser's gamepad interface, with one standard pad in it.
  await page.evaluate(() => {
    const pad = { id: 'Test Pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
    const e = new Event('gamepadconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  });
  const m = await leavesStart(page, DESKTOP, () => page.evaluate(() => {
    testPad.axes[1] = -1;  // the left stick pushed up
    testPad.timestamp = performance.now();
  }));
  assert.ok(m.rest < 0.01, `the roach waits for the stick (${m.rest} of its spot changed)`);
  assert.ok(m.moved > 0.04, `the roach leaves its spot on the stick (${m.moved}; at rest ${m.rest})`);
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('a phone plays with touch: a tap starts, the pad moves the roach while a second finger dashes', { skip: CHROMIUM_ONLY }, async () => {
  const { page, log, context } = await open('phone', PHONE);
  assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  await waitForPlay(page, async (img) => {
    const b = orangeButton(img, PHONE);
    if (b) await page.touchscreen.tap(b.x, b.y);
  });
  const client = await page.createCDPSession();
  // touchStart and touchMove list the fingers down; touchEnd lists the ones that lift (none: all).
  const fingers = (type, points) => client.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const at = (p, id) => ({ x: p.x * PHONE.width, y: p.y * PHONE.height, id });
  // Right, along the counter: it leaves room for the whole test at full speed (the back edge is
  // less than a second and a half above the start).
  const pad = at(PHONE_CONTROLS.padRight, 1), dash = at(PHONE_CONTROLS.dash, 2);
  const keyArea = PHONE_CONTROLS.padRightArea, dashArea = PHONE_CONTROLS.dashArea;

  const idle = await shot(page);
  assert.ok(look(idle, PHONE_CONTROLS.padArea).colours > 40, 'the touch pad shows');
  const m = await leavesStart(page, PHONE, () => fingers('touchStart', [pad]), 24);
  assert.ok(m.rest < 0.01, `the roach waits for a touch (${m.rest} of its spot changed)`);
  // The canvas may draw at less than the phone's ratio (its pixel budget): a softer roach.
  assert.ok(m.moved > 0.03, `holding the pad moves the roach (${m.moved}; at rest ${m.rest})`);
  const held = await shot(page);
  assert.ok(changed(idle, held, keyArea, 60).part > 0.1, 'the held key lights up');

  // A second finger dashes while the first stays on the pad; it lifts alone.
  await fingers('touchStart', [pad, dash]);
  await frames(page, 9);
  await fingers('touchEnd', [dash]);
  await frames(page, 18);
  const after = await shot(page);
  assert.ok(changed(held, after, dashArea, 60).part > 0.05, 'the dash button shows its cooldown');
  assert.ok(changed(held, after, keyArea, 60).part < 0.05, 'the pad key is still held');
  const path = { x: PHONE_CONTROLS.roach.x, y: PHONE_CONTROLS.roach.y - 0.06, w: 0.6, h: 0.12 };
  await frames(page, 15);
  const onward = changed(after, await shot(page), path, ROACH_CHANGE).part;
  assert.ok(onward > 0.01, `the roach goes on along the counter (${onward})`);
  await fingers('touchEnd', []);
  await frames(page, 18);
  assert.ok(changed(held, await shot(page), keyArea, 60).part > 0.1, 'the key goes dark when the finger lifts');
  // Three device pixels a point would cost a phone its frame rate: the canvas gets two at most.
  const drawn = await page.evaluate(() => document.getElementById('canvas').width / innerWidth);
  assert.ok(drawn <= 2 && drawn >= 1, `the canvas is drawn at ratio ${drawn}`);
  assert.deepEqual(log.errors, []);
  assert.deepEqual(warnings(log), []);
  await context.close();
});

test('progress and the mute switches survive a reload; damaged stored progress reads as a fresh start', async () => {
  const visit = await open('storage', DESKTOP);
  const { page, log } = visit;
  const reload = async (query) => {
    await page.goto(address + query);
    await running(page);
  };
  const fresh = await shot(page);
  await storePrefs(page, 'midnight-forage prefs 1\nsh_best=4321\nsh_music=1\nsh_sfx=0\nsh_unlocked=2\n');
  await reload('');
  assert.ok(changed(fresh, await shot(page), CARD).part > 0.002, 'stored progress shows on the start screen');

  // The game writes what it changes at once: the music switched back on in play is in storage
  // beside the progress, and the next visit starts with it on.
  await reload('?autoplay=1');
  const muted = await shot(page);
  await page.mouse.click(MUSIC_SWITCH.x * DESKTOP.width, MUSIC_SWITCH.y * DESKTOP.height);
  const text = await stored(page, /sh_music=0/);
  const unmuted = await shot(page);
  assert.match(text, /^midnight-forage prefs 1\n/);
  for (const kept of ['sh_best=4321', 'sh_unlocked=2', 'sh_music=0']) assert.ok(text.includes(kept), `${kept} in ${text}`);
  await reload('?autoplay=1');
  const next = await shot(page);
  // The switch's glyph is grey while muted, amber while playing.
  const amber = (img) => brightest(img, MUSIC_SWITCH_AREA)[1] > 190;
  assert.equal(amber(muted), false, 'the stored mute shows on the switch');
  assert.equal(amber(unmuted), true, 'the switch shows the music on');
  assert.equal(amber(next), true, 'the next visit starts with the music on');

  // Damaged copies: nothing readable is a first visit's start screen again, one warning says why,
  // and a whole copy replaces the damaged one. (A bad line beside good ones costs only itself.)
  for (const damaged of ['midnight-forage prefs 1\nsh_unlocked=2x\nsh_best=12x4\n', '\u0000\u00ff garbage', '']) {
    await storePrefs(page, damaged);
    log.warnings.length = 0;
    await reload('');
    assert.ok(changed(fresh, await shot(page), CARD).part < 0.002, `${JSON.stringify(damaged)} shows a first visit`);
    // One line says why; a copy that is no settings file at all is also kept aside, and says where.
    const said = warnings(log).filter((l) => l.includes('[Prefs]'));
    assert.match(said[0] ?? '', /unreadable/i, warnings(log).join('\n'));
    assert.ok(said.length === 1 || (said.length === 2 && said[1].includes('prefs.bad')), said.join('\n'));
    assert.match(await stored(page, /^midnight-forage prefs 1\n/), /^midnight-forage prefs 1\n/);
  }
  assert.deepEqual(log.errors, []);
  await visit.context.close();
});

test('two tabs keep the larger progress, and a tab on the start screen shows what the other won', async () => {
  const a = await open('tab-a', DESKTOP);
  const b = await open('tab-b', DESKTOP, '', a.context);
  const firstVisit = await shot(a.page);
  // Progress lands in storage behind both tabs' backs (a third tab, an older build): neither hears.
  await storePrefs(a.page, 'midnight-forage prefs 1\nsh_best=3963\nsh_unlocked=2\n');
  // B, still holding its first visit, starts a level and mutes the music: its save merges.
  await waitForPlay(b.page, () => b.page.keyboard.press('Enter'));
  await b.page.mouse.click(MUSIC_SWITCH.x * DESKTOP.width, MUSIC_SWITCH.y * DESKTOP.height);
  const text = await stored(b.page, /sh_music=1/);
  for (const kept of ['sh_best=3963', 'sh_music=1', 'sh_unlocked=2']) assert.ok(text.includes(kept), `${kept} in ${text}`);

  // A, on its start screen, heard of B's save: it shows the stored best and the continue button.
  await a.page.bringToFront();  // a tab out of sight draws nothing
  await frames(a.page, 30);
  assert.ok(changed(firstVisit, await shot(a.page), CARD).part > 0.002, 'the other tab\'s save shows on the start screen');
  for (const { log } of [a, b]) {
    assert.deepEqual(log.errors, []);
    assert.deepEqual(warnings(log), []);
  }
  await a.context.close();
});

test('storage that fails keeps what it holds: a failed read is never written over, a failed write is tried again', async () => {
  const context = await browser.createBrowserContext();
  const seed = await context.newPage();
  await seed.goto(address + 'build.js');
  await storePrefs(seed, 'midnight-forage prefs 1\nsh_best=777\nsh_unlocked=3\n');
  // The stored copy cannot be read at start, and the first write fails too.
  const { page, log } = await open('failing-storage', DESKTOP, '?autoplay=1', context, () => {
    IDBObjectStore.prototype.openCursor = () => { throw new DOMException('read fails', 'UnknownError'); };
    const transaction = IDBDatabase.prototype.transaction;
    let refused = 0;
    IDBDatabase.prototype.transaction = function (names, mode) {
      if (mode === 'readwrite' && refused++ === 0) throw new DOMException('write fails', 'UnknownError');
      return transaction.call(this, names, mode);
    };
  });
  await page.mouse.click(MUSIC_SWITCH.x * DESKTOP.width, MUSIC_SWITCH.y * DESKTOP.height);
  const text = await stored(page, /sh_music=1/);
  for (const kept of ['sh_best=777', 'sh_music=1', 'sh_unlocked=3']) assert.ok(text.includes(kept), `${kept} in ${text}`);
  const said = warnings(log).join('\n');
  assert.match(said, /Cannot read browser storage/);
  assert.match(said, /Cannot write browser storage/);
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('without browser storage the game plays and says progress lasts only this visit', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); });
  await page.setViewport(DESKTOP);
  await page.goto(address + '?autoplay=1');
  await running(page);
  await state(page, 'playing');
  assert.ok((await page.evaluate(() => mf.notes)).some((n) => n.includes('只保留到关闭页面为止')));
  await context.close();
});

test('a download that fails, is cut short or is missing says so with a retry that loads the game', async () => {
  const cases = [
    ['the data package missing', 'midnight-forage.data', (r) => r.respond({ status: 404, body: 'not here' })],
    ['the data package cut after 1 MB', 'midnight-forage.data', (r) => r.respond({ status: 200, body: Buffer.alloc(1 << 20) })],
    ['the program failing', 'midnight-forage.wasm', (r) => r.abort('connectionreset')],
  ];
  for (const [what, file, answer] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    let broken = true;
    await page.setRequestInterception(true);
    page.on('request', (r) => (broken && r.url().endsWith(file) ? answer(r) : r.continue()));
    await page.goto(address);
    await page.waitForFunction(() => mf.page === 'failed', { timeout: LOAD_TIMEOUT });
    assert.match(await page.$eval('#status', (e) => e.textContent), /没能下载完整/, what);
    assert.equal(await page.$eval('#retry', (e) => !e.hidden && e.textContent), '重试', what);
    broken = false;
    await Promise.all([page.waitForNavigation(), page.click('#retry')]);
    await running(page);
    await context.close();
  }
});

test('an installed copy plays offline, and a new version is taken with a notice', async () => {
  // A server and a site of its own: this test stops the one and changes the other.
  const site = fs.mkdtempSync(path.join(ROOT, 'build-web/offline-'));
  fs.cpSync(SITE, site, { recursive: true });
  const serve = () => new Promise((resolve) => {
    const s = spawn('/usr/bin/python3', [path.join(ROOT, 'web/serve.py'), site, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
    s.stdout.once('data', (d) => resolve([s, d.toString().trim()]));
  });
  let port = 0;
  let [own, at] = await serve();
  port = Number(new URL(at).port);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(DESKTOP);
  try {
    await page.goto(at);
    await running(page);
    await page.waitForFunction(() => mf.offline && navigator.serviceWorker.controller, { timeout: 60000 });
    own.kill();
    await new Promise((r) => own.once('exit', r));
    await page.reload();
    await running(page);

    // A new build on the server: the page is told, and the next visit runs it.
    const build = fs.readFileSync(path.join(site, 'build.js'), 'utf8').replace(/"version": "[^"]+"/, '"version": "next"');
    for (const f of ['build.js', 'sw.js']) {
      const old = fs.readFileSync(path.join(site, f), 'utf8');
      fs.writeFileSync(path.join(site, f), f === 'build.js' ? build : build + old.slice(old.indexOf('\n') + 1));
      fs.rmSync(path.join(site, f + '.gz'), { force: true });
      fs.rmSync(path.join(site, f + '.br'), { force: true });
    }
    [own] = await serve();
    await page.reload();
    await running(page);
    await page.waitForFunction(() => !document.getElementById('note').hidden, { timeout: 60000 });
    assert.match(await page.$eval('#note', (e) => e.textContent), /新版本/);
    await page.reload();
    await running(page);
    assert.equal(await page.evaluate(() => MF_BUILD.version), 'next');
  } finally {
    own.kill();
    await context.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
});

test('the browser keeps its own keys, and Back pauses a level before it leaves', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Which key presses the page kept from the browser.
  await page.evaluateOnNewDocument(() => {
    window.kept = [];
    const prevent = Event.prototype.preventDefault;
    Event.prototype.preventDefault = function () {
      if (this.type === 'keydown') kept.push((this.ctrlKey ? 'Control+' : '') + this.key);
      return prevent.call(this);
    };
  });
  await page.setViewport(DESKTOP);
  await page.goto(address + 'build.js');  // somewhere to go Back to
  await page.goto(address);
  await running(page);
  await waitForPlay(page, () => page.keyboard.press('Enter'));
  for (const key of ['F5', 'Control+KeyR', 'Control+Equal', 'Control+Minus', 'Control+Digit0', 'Control+KeyF', 'Control+KeyP', 'F12', 'ArrowDown']) {
    const [mod, name] = key.includes('+') ? key.split('+') : [null, key];
    if (mod) await page.keyboard.down(mod);
    await page.keyboard.press(name);
    if (mod) await page.keyboard.up(mod);
  }
  await frames(page, 5);
  const kept = await page.evaluate(() => kept);
  for (const key of ['F5', 'Control+r', 'Control+=', 'Control+-', 'Control+0', 'Control+f', 'Control+p', 'F12'])
    assert.ok(!kept.includes(key), `${key} reaches the browser (kept: ${kept.join(' ')})`);
  assert.ok(kept.includes('ArrowDown'), `the game keeps its own keys (kept: ${kept.join(' ')})`);

  await state(page, 'playing');
  await page.goBack();
  await state(page, 'paused');
  assert.equal(new URL(page.url()).pathname, '/', 'the first Back stays on the page');
  await page.goBack();
  assert.match(page.url(), /build\.js$/, 'the second Back leaves');

  // A level over, on its card or left for the menu, holds no entry: one Back leaves. Firefox's
  // driver cannot be trusted with this one: after the page's own step back, its Back sometimes
  // stays on the page (the game then needs a second Back there, as every browser did before).
  for (const [over, end] of FIREFOX ? [] : [
    ['the menu', async () => {
      await page.keyboard.press('Escape');
      await state(page, 'paused');
      for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
        await page.keyboard.press(key);
        await frames(page, 5);
      }
    }],
  ]) {
    await page.goto(address);
    await running(page);
    await waitForPlay(page, () => page.keyboard.press('Enter'));
    await end();
    await page.waitForFunction(() => mf.state !== 'playing' && mf.state !== 'paused', { timeout: 20000 });
    // The page gives its entry back on its own; Back is the player's once it has.
    await page.waitForFunction(() => !mf.backHeld, { timeout: 20000 });
    await page.goBack();
    assert.match(page.url(), /build\.js$/, `one Back from ${over} leaves (the game is at ${await page.evaluate(() => window.mf && mf.state)})`);
  }
  await context.close();
});
