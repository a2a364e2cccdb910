// How fast the web build starts and how smoothly it plays on a phone:
//   node tests/browser/benchmark.js [--runs N] [--json FILE] [--web DIR] [--cached-only]
// after `scripts/web --build-only` (DIR: where its site and site-test are,
// build/web unless told). Prints
//   - the first visit's files, compressed as served (gzip, and brotli where the
//     host can send it), the bytes the browser received and those before the
//     first frame;
//   - first contentful and largest contentful paint, first drawn frame and
//     main menu, on a cold start
//     (fresh browser profile) and a warm one (offline cache filled), each on the
//     slow phone profile (CPU 4x slower through Chromium's DevTools protocol;
//     562 ms latency and 180 KB/s down through slow_network.js) and unthrottled;
//   - the main thread's time per frame and the frame rate while a block slides
//     at 4x CPU, and on a still screen.
// A measurement, not a test: nothing here passes or fails. Starts are timed
// on the test build (build/web/site-test, whose module is larger) and, where
// its page has the live region that tells when the menu opens, on the
// players' build too; frames on the test build, whose hooks find the blocks.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');
const { compressible } = require('../../backends/web/tools/serve.js');
const { slowNetwork } = require('./slow_network.js');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const RUNS = Number(option('--runs', 3));
const JSON_OUT = option('--json', null);
const CACHED_ONLY = args.includes('--cached-only');
const web = path.resolve(option('--web', path.join(h.root, 'build/web')));
const site = path.join(web, 'site');
const testSite = path.join(web, 'site-test');

const PROFILES = {
  slow: { cpu: 4, latency: 562, bytesPerSecond: 180 * 1024 },
  unthrottled: null,
};

function median(values) {
  const v = values.filter((x) => typeof x === 'number' && !Number.isNaN(x)).sort((a, b) => a - b);
  if (v.length === 0) return NaN;
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Every file of the players' site, compressed as the server sends it.
function servedSizes() {
  const rows = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (!/\.(gz|br)$/.test(e.name)) rows.push(p);
    }
  };
  walk(site);
  return rows.sort().map((f) => {
    const data = fs.readFileSync(f);
    const packs = compressible.has(path.extname(f));
    return {
      file: path.relative(site, f),
      raw: data.length,
      gzip: packs ? zlib.gzipSync(data, { level: 9 }).length : data.length,
      brotli: packs ? zlib.brotliCompressSync(data, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length : data.length,
    };
  });
}

async function launch() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const launchArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args: launchArgs });
}

async function newPhoneContext(browser) {
  return browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
}

async function shape(cdp, profile) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile ? profile.cpu : 1 });
}

// One visit in a new tab: navigation to first paint, first frame and menu.
async function visit(context, url, profile, limit = 120000) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await shape(cdp, profile);
  await page.goto(url, { waitUntil: 'commit' });
  // The live region names the menu when it opens; a build without one is
  // asked through the test hooks.
  const menuMs = await page.waitForFunction(() => {
    const live = document.getElementById('live');
    if (live) return live.textContent === 'Main menu' ? performance.now() : false;
    const s = window.zorvantaState ? window.zorvantaState() : null;
    return s && s.screen === 'menu_room' ? performance.now() : false;
  }, null, { polling: 20, timeout: limit }).then((handle) => handle.jsonValue());
  const lcp = await page.evaluate(() => new Promise((resolve) => {
    try {
      new PerformanceObserver((list) => {
        const all = list.getEntries();
        resolve(all.length ? all[all.length - 1].startTime : NaN);
      }).observe({ type: 'largest-contentful-paint', buffered: true });
      setTimeout(() => resolve(NaN), 1000);
    } catch (err) {
      resolve(NaN);
    }
  }));
  const figures = await page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const first = window.zorvantaFirstFrameMs;
    let before = 0, all = 0;
    const entries = [performance.getEntriesByType('navigation')[0]].concat(performance.getEntriesByType('resource'));
    for (const e of entries) {
      if (!e) continue;
      all += e.encodedBodySize;
      if (e.responseEnd <= first) before += e.encodedBodySize;
    }
    return { fcp: paint ? paint.startTime : NaN, first, before, all };
  });
  await shape(cdp, null);
  return { page, fcp: figures.fcp, lcp, firstFrame: figures.first, menu: menuMs, bytesBeforeFirstFrame: figures.before,
    pageBytes: figures.all };
}

async function startTimes(browser, url, profile) {
  const cold = [], warm = [];
  let received = 0, beforeFirst = 0;
  for (let run = 0; run < RUNS; ++run) {
    const context = await newPhoneContext(browser);
    const transfers = [];
    context.on('requestfinished', (req) => transfers.push(req.sizes().then((z) => z.responseBodySize).catch(() => 0)));
    const first = await visit(context, url, profile);
    cold.push(first);
    // The offline cache fills behind the first visit; the warm start comes after it.
    await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((ok) => setTimeout(ok, 1500))));
    received = (await Promise.all(transfers)).reduce((a, b) => a + Math.max(b, 0), 0);
    beforeFirst = first.bytesBeforeFirstFrame;
    await first.page.close();
    const again = await visit(context, url, profile);
    warm.push(again);
    await again.page.close();
    await context.close();
  }
  const pick = (list) => ({
    fcp: median(list.map((r) => r.fcp)),
    lcp: median(list.map((r) => r.lcp)),
    first_frame: median(list.map((r) => r.firstFrame)),
    menu: median(list.map((r) => r.menu)),
  });
  return { cold: pick(cold), warm: pick(warm), received_bytes: received, bytes_before_first_frame: beforeFirst };
}

// A cached start three ways: the network there, gone, and taking connections
// without ever answering. Unthrottled, players' build where it can tell the menu.
async function cachedStarts(browser, dir) {
  const context = await newPhoneContext(browser);
  const origin = await h.startServer(dir);
  const port = Number(new URL(origin.url).port);
  const out = {};
  try {
    const first = await visit(context, origin.url, null);
    await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((ok) => setTimeout(ok, 1500))));
    await first.page.close();
    const online = await visit(context, origin.url, null);
    out.online = online.firstFrame;
    await online.page.close();
    await origin.close();
    await context.setOffline(true);
    const offline = await visit(context, origin.url, null);
    out.offline = offline.firstFrame;
    await offline.page.close();
    await context.setOffline(false);
    const sockets = new Set();
    const silent = net.createServer((socket) => { sockets.add(socket); socket.on('error', () => {}); });
    await new Promise((ok) => silent.listen(port, '127.0.0.1', ok));
    try {
      const hanging = await visit(context, origin.url, null, 45000);
      out.hanging = hanging.firstFrame;
      await hanging.page.close();
    } catch (err) {
      out.hanging = NaN;  // no frame within the visit's limit
    } finally {
      for (const socket of sockets) socket.destroy();
      await new Promise((ok) => silent.close(ok));
    }
  } finally {
    await context.close();
  }
  return out;
}

// Main-thread time per animation frame from a trace of the page's renderer.
function frameCosts(trace) {
  const events = JSON.parse(trace.toString()).traceEvents;
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
    events.some((f) => f.pid === e.pid && f.name === 'FireAnimationFrame'));
  if (!main) return { fps: NaN, median_ms: NaN, mean_ms: NaN };
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid);
  const frames = onMain.filter((e) => e.name === 'FireAnimationFrame').map((e) => e.ts).sort((a, b) => a - b);
  const tasks = onMain.filter((e) => e.ph === 'X' && e.name === 'RunTask');
  const costs = [];
  for (let i = 0; i + 1 < frames.length; ++i) {
    let busy = 0;
    for (const t of tasks) if (t.ts >= frames[i] && t.ts < frames[i + 1]) busy += t.dur || 0;
    costs.push(busy / 1000);
  }
  const seconds = (frames[frames.length - 1] - frames[0]) / 1e6;
  return {
    fps: (frames.length - 1) / seconds,
    median_ms: median(costs),
    mean_ms: costs.reduce((a, b) => a + b, 0) / Math.max(1, costs.length),
  };
}

// Level 1 at 4x CPU: a block slid to and fro for three seconds, then a still screen.
async function slideCosts(browser, url) {
  const context = await newPhoneContext(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const phone = { page, cdp };
  await page.goto(url);
  const tapKind = async (kind) => {
    const [x, y] = h.centre(h.find(await h.state(page), kind));
    await h.tap(phone, x, y);
  };
  await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
  await tapKind('red1_m2_o');
  const input = page.locator('.zv-dialog[data-kind=text] input');
  await input.waitFor({ timeout: 10000 });
  await page.waitForTimeout(400);
  await input.fill('Ann Lee');
  await page.locator('.zv-dialog button[type=submit]').tap();
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select');
  await tapKind('no_1');
  const level = await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s) && s.frame > 90, 'level 1');
  const move = ['L', 'R', 'U', 'D'].find((m) => { try { h.blockFor(level, m); return true; } catch (e) { return false; } });
  const block = h.blockFor(level, move);
  const empty = h.find(level, h.MARKER);
  const spots = [[block.x, block.y], [empty.x, empty.y]];
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.waitForTimeout(500);
  const categories = ['devtools.timeline', 'toplevel', 'disabled-by-default-devtools.timeline'];
  await browser.startTracing(page, { categories });
  for (let i = 0; i < 8; ++i) {
    const [x, y] = spots[i % 2];
    await h.tap(phone, x, y);
    await page.waitForTimeout(380);
  }
  const sliding = frameCosts(await browser.stopTracing());
  await page.waitForTimeout(600);
  const drawnBefore = await page.evaluate(() => (window.zorvantaFramesDrawn ? window.zorvantaFramesDrawn() : NaN));
  await browser.startTracing(page, { categories });
  await page.waitForTimeout(2000);
  const still = frameCosts(await browser.stopTracing());
  still.drawn_per_s = ((await page.evaluate(() => (window.zorvantaFramesDrawn ? window.zorvantaFramesDrawn() : NaN))) -
    drawnBefore) / 2;
  await context.close();
  return { sliding, still };
}

async function main() {
  const sizes = servedSizes();
  const server = await h.startServer(testSite);
  const players = fs.readFileSync(path.join(site, 'index.html'), 'utf8').includes('id="live"')
    ? await h.startServer(site) : null;
  const browser = await launch();
  const results = { sizes, starts: {}, frames: null };
  try {
    if (CACHED_ONLY) {
      results.cached = await cachedStarts(browser, players ? site : testSite);
      console.log(JSON.stringify(results.cached));
      return;
    }
    for (const [build, origin] of [['test build', server], ["players' build", players]]) {
      if (!origin) continue;
      for (const [name, profile] of Object.entries(PROFILES)) {
        const network = profile ? await slowNetwork(origin.url, profile) : null;
        try {
          results.starts[name + ', ' + build] = await startTimes(browser, network ? network.url : origin.url, profile);
        } finally {
          if (network) await network.close();
        }
      }
    }
    results.frames = await slideCosts(browser, server.url);
    results.cached = await cachedStarts(browser, players ? site : testSite);
  } finally {
    await browser.close();
    await server.close();
    if (players) await players.close();
  }

  const kb = (n) => (n / 1024).toFixed(1).padStart(8);
  console.log('First visit, players\' build, compressed as served (KB):');
  console.log('  file                               raw     gzip   brotli');
  for (const r of sizes) console.log('  ' + r.file.padEnd(30) + kb(r.raw) + ' ' + kb(r.gzip) + ' ' + kb(r.brotli));
  const sum = (k) => sizes.reduce((a, r) => a + r[k], 0);
  console.log('  ' + 'total'.padEnd(30) + kb(sum('raw')) + ' ' + kb(sum('gzip')) + ' ' + kb(sum('brotli')));
  for (const [name, r] of Object.entries(results.starts)) {
    console.log(`Start, ${name} (median of ${RUNS}; ms after navigation):`);
    for (const k of ['cold', 'warm']) {
      console.log(`  ${k}: first contentful paint ${Math.round(r[k].fcp)}, largest ${Math.round(r[k].lcp)},` +
        ` first frame ${Math.round(r[k].first_frame)},` +
        ` menu ${Math.round(r[k].menu)}`);
    }
    console.log(`  cold visit received ${Math.round(r.received_bytes / 1024)} KB, ` +
      `${Math.round(r.bytes_before_first_frame / 1024)} KB of it before the first frame`);
  }
  const f = results.frames;
  const line = (what, c) => console.log(`  ${what}: ${c.fps.toFixed(1)} fps, main thread per frame median ` +
    `${c.median_ms.toFixed(1)} ms, mean ${c.mean_ms.toFixed(1)} ms`);
  console.log('Frames at 4x CPU, level 1 (390 x 844 at device scale 3, software canvas):');
  line('a block sliding', f.sliding);
  line('the level at rest', f.still);
  console.log(`    (frames drawn a second at rest: ${f.still.drawn_per_s}; the twinkling stars change every frame)`);
  const c = results.cached;
  console.log(`Cached start, unthrottled, first frame ms after navigation: network up ${Math.round(c.online)},` +
    ` offline ${Math.round(c.offline)}, network taking connections and never answering ${Math.round(c.hanging)}`);
  if (JSON_OUT) fs.writeFileSync(JSON_OUT, JSON.stringify(results, null, 2) + '\n');
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
