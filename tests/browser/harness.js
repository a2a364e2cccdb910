// What the browser test needs around the page: the static server, a
// phone-sized Chromium (Debian's, through playwright-core), touches in the
// game's screen units, and the headless driver for comparison.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../backends/web/tools/serve.js');

const root = path.resolve(__dirname, '../..');
const output = path.join(__dirname, 'output');
// The play area, in screen units (the backgrounds' size).
const SCREEN = { w: 650, h: 1200 };

function startServer(dir) {
  return new Promise((resolve) => {
    serve(dir, 0, (server) => {
      resolve({
        url: 'http://127.0.0.1:' + server.address().port + '/',
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(() => done());
        }),
      });
    });
  });
}

// A portrait phone: 390 x 844 CSS pixels, three device pixels to each, touch.
// A fresh profile, or `profile` again to start the browser anew on it.
async function launchPhone(profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvanta-chromium-'))) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox cannot run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  const cdp = await context.newCDPSession(page);
  return {
    context,
    page,
    cdp,
    problems,
    profile,
    // Closes the browser; the profile goes too unless it is kept for a restart.
    close: async ({ keepProfile = false } = {}) => {
      await context.close();
      if (!keepProfile) fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

function state(page) {
  return page.evaluate(() => window.zorvantaState());
}

// Polls the game's state until `test` holds; fails with the last state
// (only a failing run waits the whole timeout).
async function waitForState(page, test, what, timeout = 60000) {
  const end = Date.now() + timeout;
  let s = null;
  for (;;) {
    s = await page.evaluate(() => (window.zorvantaState ? window.zorvantaState() : null));
    if (s && test(s)) return s;
    if (Date.now() > end) {
      throw new Error('timed out waiting for ' + what + '; screen ' + (s && s.screen) + ', frame ' + (s && s.frame));
    }
    await page.waitForTimeout(50);
  }
}

function find(s, kind) {
  const o = s.instances.find((i) => i.kind === kind);
  if (!o) throw new Error('no ' + kind + ' on ' + s.screen);
  return o;
}

function centre(o) {
  return o.bbox ? [(o.bbox[0] + o.bbox[2]) / 2, (o.bbox[1] + o.bbox[3]) / 2] : [o.x, o.y];
}

// Screen units to CSS pixels of the page, through the canvas's letterbox.
async function toPage(page, x, y) {
  return page.evaluate(([x, y, w, h]) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const s = Math.min(r.width / w, r.height / h);
    return [r.left + (r.width - w * s) / 2 + x * s, r.top + (r.height - h * s) / 2 + y * s];
  }, [x, y, SCREEN.w, SCREEN.h]);
}

async function tap(phone, x, y) {
  const [px, py] = await toPage(phone.page, x, y);
  await phone.page.touchscreen.tap(px, py);
}

// A finger held on one spot, as a player holds a block, until `done()`
// (an async function) has finished, however many frames that takes.
async function hold(phone, x, y, done) {
  const [px, py] = await toPage(phone.page, x, y);
  await phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py }] });
  try {
    return await done();
  } finally {
    await phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

// The slides of a level's solution, from its file ("solution 4 LDLL").
function solution(level) {
  const file = path.join(root, 'assets/levels', 'level' + String(level).padStart(2, '0') + '.txt');
  const line = fs.readFileSync(file, 'utf8').split('\n').find((l) => /^solution\s/.test(l));
  const words = line.replace(/#.*/, '').trim().split(/\s+/);
  return Number(words[1]) === 0 ? '' : words[2];
}

const BLOCKS = ['blo_o', 'ylo_o', 'red_o', 'prpl_o', 'grn_o'];
const MARKER = 'object4';

function blocks(s) {
  return s.instances.filter((i) => BLOCKS.includes(i.kind));
}

function resting(s) {
  return blocks(s).every((b) => b.x === b.TargetX && b.y === b.TargetY);
}

// The block that a slide in direction `move` moves: it stands on the far
// side of the empty cell (L moves the block right of it, and so on).
function blockFor(s, move) {
  const m = find(s, MARKER);
  const d = { L: [100, 0], R: [-100, 0], U: [0, 100], D: [0, -100] }[move];
  const b = blocks(s).find((i) => Math.abs(i.x - (m.x + d[0])) < 1e-6 && Math.abs(i.y - (m.y + d[1])) < 1e-6);
  if (!b) throw new Error('no block for slide ' + move + ' next to the empty cell at ' + m.x + ',' + m.y);
  return b;
}

// The headless driver, on a fresh data folder; returns its `state` lines.
function runSim(script, seed) {
  const sim = process.env.ZV_SIM || path.join(root, 'build/default/backends/headless/zorvanta-sim');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvanta-sim-'));
  try {
    const r = spawnSync(sim, ['--data', data, '--seed', String(seed)], { input: script.join('\n') + '\n', encoding: 'utf8' });
    if (r.status !== 0) throw new Error('zorvanta-sim failed: ' + (r.error || r.stderr));
    return r.stdout.split('\n').filter((l) => l.startsWith('{'));
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

module.exports = {
  root, output, startServer, launchPhone, state, waitForState, find, centre, tap, hold,
  solution, blocks, resting, blockFor, runSim, MARKER,
};
