// The browser build's daily kitchen of fixed days, by the fingerprint the page's game prints for
// ?daily-layout=YYYY-MM-DD, against the desktop build's (tests/daily_check.sh passes both in).
//
//   MF_SITE=build-web/site MF_DAILY_DAYS="2026-12-26 ..." MF_DAILY_EXPECT="daily ...\n..." node --test daily.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.MF_SITE || path.join(ROOT, 'build-web/site');
const DAYS = (process.env.MF_DAILY_DAYS || '').split(' ').filter(Boolean);
const EXPECT = process.env.MF_DAILY_EXPECT || '';
// Download and compile with software WebGL take a while on a loaded machine.
const LOAD_TIMEOUT = 180000;

let server, address, browser;

before(async () => {
  server = spawn('/usr/bin/python3', [path.join(ROOT, 'web/serve.py'), SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(d.toString().trim()));
    server.once('exit', (code) => reject(new Error(`server exited ${code}`)));
  });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.MF_CHROMIUM || '/usr/bin/chromium', headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// The line the game prints for one day, or a timeout.
async function dailyLine(day) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const line = new Promise((resolve) => {
    page.on('console', (m) => { if (m.text().startsWith('daily ')) resolve(m.text().trim()); });
  });
  await page.goto(`${address}?daily-layout=${day}`);
  let timer;
  const late = new Promise((r) => { timer = setTimeout(() => r('(nothing printed)'), LOAD_TIMEOUT); });
  const got = await Promise.race([line, late]);
  clearTimeout(timer);  // or it holds the run open for the whole wait
  await context.close();
  return got;
}

test('the daily kitchens are the desktop build\'s', async () => {
  assert.ok(DAYS.length > 0, 'no days given');
  const lines = [];
  for (const day of DAYS) lines.push(await dailyLine(day));
  assert.equal(lines.join('\n'), EXPECT);
});
