// Browser figures for the README (scripts/web_bench.sh): what a first visit takes over the wire;
// start-up from navigation to the first finished frame, the game's page against a bare SDL page,
// in turn; frames a second on a phone page at ratio 3, with the pixel budget and without; and the
// work of each in-play frame with the touch controls shown. Prints Markdown table rows.
import { spawn } from 'node:child_process';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, bare, runs = '9'] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const pct = (v, p) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))]; };

async function serve(dir) {
  const server = spawn('/usr/bin/python3', [path.resolve('web/serve.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((r) => server.stdout.once('data', (d) => r(d.toString().trim())));
  return { server, address };
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
const game = await serve(site), floor = await serve(bare);

// A fresh visitor each time (no cached files), page load to the first finished frame, and the
// bytes the page's requests took on the wire (compressed where the server packs them).
let wire = 0;
async function startup(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({ width: 1280, height: 720 });
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  let bytes = 0;
  client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.mfFirstFrameAt, { timeout: 60000 });
  const ms = await page.evaluate(() => Module.mfFirstFrameAt);
  wire = bytes;
  await context.close();
  return ms;
}

const g = [], b = [], ratio = [];
await startup(game.address); await startup(floor.address + 'bare.html');  // warm-up
for (let i = 0; i < +runs; i++) {
  const x = await startup(game.address), y = await startup(floor.address + 'bare.html');
  g.push(x); b.push(y); ratio.push(x / y);
}
const r = median(ratio);
await startup(game.address);
console.log(`| First visit on the wire, to the first frame (MB) | ${(wire / 1048576).toFixed(2)} | | | <= 2.5 MB | ${wire <= 2.5 * 1048576 ? 'yes' : 'no'} |`);
console.log(`| Start-up, page load to first frame, median of ${runs} (ms) | ${median(g).toFixed(0)} | ${median(b).toFixed(0)} | ${r.toFixed(2)}x | <= 1.5x | ${r <= 1.5 ? 'yes' : 'no'} |`);

// Frames a second in play on a phone page at ratio 3 (844 x 390 points), the last 4 s of 8.
async function phoneRate(query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  await page.goto(game.address + '?autoplay=1&touch=1&sw=0' + query);
  await page.waitForFunction(() => window.mf && mf.state === 'playing', { timeout: 60000 });
  await sleep(4000);
  const a = await page.evaluate(() => [mf.frames, performance.now()]);
  await sleep(4000);
  const b = await page.evaluate(() => [mf.frames, performance.now(), mf.ratio, canvas.width]);
  await context.close();
  return { fps: ((b[0] - a[0]) * 1000) / (b[1] - a[1]), ratio: b[2], width: b[3] };
}
const budget = await phoneRate(''), all = await phoneRate('&budget=0');
console.log(`| Phone page 844 x 390 at ratio 3, in play: frames a second (drawn at ratio) | ${budget.fps.toFixed(0)} (${budget.ratio}) | | | 60 | ${budget.fps >= 59 ? 'yes' : 'no'} |`);
console.log(`| The same without the pixel budget (drawn at ratio) | ${all.fps.toFixed(0)} (${all.ratio}) | | | | |`);

// In play on a phone page: 6 s of frames with the pad held part of the time.
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true });
await page.goto(game.address + '?autoplay=1&touch=1');
await page.waitForFunction(() => window.Module && Module.mfFirstFrameAt, { timeout: 60000 });
await sleep(2500);
await page.evaluate(() => { Module.mfFrameTimes = []; });
const client = await page.createCDPSession();
await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 0.081 * 915, y: 0.698 * 412, id: 1 }] });
await sleep(1500);
await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
await sleep(4500);
const frames = await page.evaluate(() => Module.mfFrameTimes.slice());
const size = await page.evaluate(() => `${canvas.width}x${canvas.height}`);
const work = frames.map((f) => f[1]), gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]);
const row = (what, v) => console.log(`| ${what}, phone page ${size} with touch controls, ${v.length} frames: median / p99 (ms) | ${median(v).toFixed(2)} / ${pct(v, 99).toFixed(2)} | | | | |`);
row('In-play frame work on the main thread', work);
row('In-play time between animation frames', gaps);
await context.close();
await browser.close();
game.server.kill(); floor.server.kill();
