// The browser build played in headless Chromium as a player would: through the keyboard, touch
// and the page, judged by the canvas's pixels, the console and the browser's storage.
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
const SHOTS = path.join(ROOT, 'build-web/test-shots');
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
const MUSIC_SWITCH = { x: 1221 / 1280, y: 30 / 720 };
const MUSIC_SWITCH_AREA = { x: 1204 / 1280, y: 10 / 720, w: 34 / 1280, h: 40 / 720 };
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
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Download, compile and first frames with software WebGL: seconds here, far longer on a loaded or
// two-core machine, so the wait is generous; a page that never starts still fails.
const LOAD_TIMEOUT = 180000;

before(async () => {
  server = spawn('/usr/bin/python3', [path.join(ROOT, 'web/serve.py'), SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(d.toString().trim()));
    server.once('exit', (code) => reject(new Error(`server exited ${code}`)));
  });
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
async function open(name, view, query = '', context = null) {
  context = context || (await browser.createBrowserContext());
  const page = await context.newPage();
  page.mfName = name;
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  if (view.isMobile) await page.setUserAgent(PHONE_UA);
  await page.setViewport(view);
  await page.goto(address + query);
  await page.waitForFunction(() => document.getElementById('cover').style.display === 'none', { timeout: LOAD_TIMEOUT });
  await sleep(1200);  // the first frames: pictures up, the start screen faded in
  return { page, log, context };
}

// The page as it looks now; the last one of each page is kept in build-web/test-shots/.
async function shot(page) {
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, `${page.mfName || 'page'}.png`), png);
  return decodePng(png);
}

// Game warnings (missing pictures, unreadable settings) come through the console as "[warn]".
function warnings(log) {
  return log.lines.filter((l) => l.includes('[warn]'));
}

// The centre of the bright orange button in the middle of the screen (the start screen's, the
// briefing's), in page pixels; null when there is none. A button is rows of long orange runs,
// which orange food and a suspicious cone never make.
function orangeButton(img, view) {
  const isOrange = (o) => img.data[o] > 190 && img.data[o + 1] > 95 && img.data[o + 1] < 175 && img.data[o + 2] < 70;
  let rows = 0, sx = 0, sy = 0;
  for (let y = Math.floor(img.height * 0.25); y < img.height * 0.9; y++) {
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

// Play has begun once the kitchen is shown without a card dimming it.
async function waitForPlay(page, press) {
  for (let i = 0; i < 6; i++) {
    const img = await shot(page);
    if (look(img, ROACH_AREA).brightness > 90 && !orangeButton(img, DESKTOP)) {
      await sleep(2500);  // the card fades out, the level settles
      return;
    }
    await press(img);
    await sleep(700);
  }
  assert.fail('play never began');
}

// The box around the roach's start on this page, in fractions of the page.
function startBox(view) {
  const at = view.isMobile ? PHONE_CONTROLS.roach : ROACH_START;
  return { x: at.x - 0.035, y: at.y - 0.06, w: 0.07, h: 0.12 };
}

// How much of the roach's start box changes while `act` runs, against the same time at rest.
// Henri and his cone move all the while, so only the roach's own spot is watched.
async function leavesStart(page, view, act, ms = 500) {
  const box = startBox(view);
  const a = await shot(page);
  await sleep(ms);
  const rest = changed(a, await shot(page), box, ROACH_CHANGE).part;
  await act();
  await sleep(ms);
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

async function storePrefs(page, text) {
  await page.evaluate((key, text) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/libsdl');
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

  // The tab goes out of sight (another tab in front): the level pauses under its card.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(800);
  const paused = await shot(page);
  assert.ok(look(paused, ROACH_AREA).brightness < 90, 'a hidden tab pauses the level');
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('a gamepad plugged in during play moves the roach with its stick', async () => {
  const { page, log, context } = await open('gamepad', DESKTOP, '?autoplay=1');
  await sleep(1500);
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

test('a phone plays with touch: a tap starts, the pad moves the roach while a second finger dashes', async () => {
  const { page, log, context } = await open('phone', PHONE);
  assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  await waitForPlay(page, async (img) => {
    const b = orangeButton(img, PHONE);
    assert.ok(b, 'a button to tap');
    await page.touchscreen.tap(b.x, b.y);
  });
  const client = await page.createCDPSession();
  // Every finger down at once is listed; a finger missing from the list has lifted.
  const fingers = (type, points) => client.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const at = (p, id) => ({ x: p.x * PHONE.width, y: p.y * PHONE.height, id });
  // Right, along the counter: it leaves room for the whole test at full speed (the back edge is
  // less than a second and a half above the start).
  const pad = at(PHONE_CONTROLS.padRight, 1), dash = at(PHONE_CONTROLS.dash, 2);
  const keyArea = PHONE_CONTROLS.padRightArea, dashArea = PHONE_CONTROLS.dashArea;

  const idle = await shot(page);
  assert.ok(look(idle, PHONE_CONTROLS.padArea).colours > 40, 'the touch pad shows');
  const m = await leavesStart(page, PHONE, () => fingers('touchStart', [pad]), 300);
  assert.ok(m.rest < 0.01, `the roach waits for a touch (${m.rest} of its spot changed)`);
  assert.ok(m.moved > 0.04, `holding the pad moves the roach (${m.moved}; at rest ${m.rest})`);
  const held = await shot(page);
  assert.ok(changed(idle, held, keyArea, 60).part > 0.1, 'the held key lights up');

  // A second finger dashes while the first stays on the pad, then lifts.
  await fingers('touchStart', [pad, dash]);
  await sleep(150);
  await fingers('touchMove', [pad]);
  await sleep(300);
  const after = await shot(page);
  assert.ok(changed(held, after, dashArea, 60).part > 0.05, 'the dash button shows its cooldown');
  assert.ok(changed(held, after, keyArea, 60).part < 0.05, 'the pad key is still held');
  const path = { x: PHONE_CONTROLS.roach.x, y: PHONE_CONTROLS.roach.y - 0.06, w: 0.6, h: 0.12 };
  await sleep(250);
  const onward = changed(after, await shot(page), path, ROACH_CHANGE).part;
  assert.ok(onward > 0.01, `the roach goes on along the counter (${onward})`);
  await fingers('touchEnd', []);
  await sleep(300);
  assert.ok(changed(held, await shot(page), keyArea, 60).part > 0.1, 'the key goes dark when the finger lifts');
  assert.deepEqual(log.errors, []);
  await context.close();
});

test('progress and the mute switches survive a reload; damaged stored progress reads as a fresh start', async () => {
  const visit = await open('storage', DESKTOP);
  const { page, log } = visit;
  const reload = async (query) => {
    await page.goto(address + query);
    await page.waitForFunction(() => document.getElementById('cover').style.display === 'none', { timeout: LOAD_TIMEOUT });
    await sleep(1200);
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
  await sleep(400);
  const unmuted = await shot(page);
  const text = await storedPrefs(page);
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
    log.lines.length = 0;
    await reload('');
    assert.ok(changed(fresh, await shot(page), CARD).part < 0.002, `${JSON.stringify(damaged)} shows a first visit`);
    // One line says why; a copy that is no settings file at all is also kept aside, and says where.
    const said = warnings(log).filter((l) => l.includes('[Prefs]'));
    assert.match(said[0] ?? '', /unreadable/i, warnings(log).join('\n'));
    assert.ok(said.length === 1 || (said.length === 2 && said[1].includes('prefs.bad')), said.join('\n'));
    assert.match(await storedPrefs(page), /^midnight-forage prefs 1\n/);
  }
  assert.deepEqual(log.errors, []);
  await visit.context.close();
});
