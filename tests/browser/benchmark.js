// How fast the web build starts and how smoothly it plays on a phone:
//   node tests/browser/benchmark.js [--runs N] [--json FILE] [--web DIR] [--cached-only]
// after `scripts/web --build-only` (DIR: where its site is, build/web unless
// told), on the players' build (build/web/site), with the commit printed
// beside the figures. Prints
//   - the first visit: every file it downloaded (the offline cache's fill
//     included) and how often, compressed as served (gzip, and brotli where
//     the host can send it), in all and before the first frame;
//   - on a cold start (fresh browser profile) and a warm one (offline cache
//     filled, new tab), each on the slow phone profile (CPU 4x slower through
//     Chromium's DevTools protocol; 562 ms latency and 180 KB/s down through
//     slow_network.js) and unthrottled: first contentful and largest
//     contentful paint, the first frame, the main menu drawn (the canvas's
//     pixels match the menu's, taken from an unthrottled visit) and the main
//     menu answering a tap (taps on group 1 every 100 ms from the start; the
//     time its name dialog appears);
//   - at 4x CPU, the main thread's time per frame (median, mean, 95th
//     percentile), the frame rate and the 95th percentile of the frame
//     interval: the main menu and level 1 at rest, and a block of level 1
//     sliding to and fro; where the page draws in a worker (zorvanta.js),
//     that worker's time per frame too.
// A measurement, not a test: nothing here passes or fails. The positions of
// the controls and blocks come from the headless driver (build/default).
// tests/browser/readme_figures.js writes the READMEs' tables from --json.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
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

const PROFILES = {
  slow: { cpu: 4, latency: 562, bytesPerSecond: 180 * 1024 },
  unthrottled: null,
};
// A thumbnail of the canvas this size is compared with the menu's.
const THUMB = { w: 26, h: 48 };
// Mean difference per colour channel (0..255) under which two thumbnails show the same screen.
const SAME_PICTURE = 4;

function median(values) {
  const v = values.filter((x) => typeof x === 'number' && !Number.isNaN(x)).sort((a, b) => a - b);
  if (v.length === 0) return NaN;
  const m = Math.floor(v.length / 2);
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

function percentile(values, p) {
  const v = values.slice().sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(p * v.length))] : NaN;
}

// The commit measured; "+changes" when the work tree differs from it.
function commit() {
  const git = (...a) => execFileSync('git', a, { cwd: h.root, encoding: 'utf8' }).trim();
  return git('rev-parse', '--short', 'HEAD') + (git('status', '--porcelain', '--untracked-files=no') ? '+changes' : '');
}

// Every file of the players' site, compressed as the server sends it.
function servedSizes() {
  const rows = {};
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else rows[path.relative(site, p)] = p;
    }
  };
  walk(site);
  const out = {};
  for (const [file, p] of Object.entries(rows).sort()) {
    const data = fs.readFileSync(p);
    const packs = compressible.has(path.extname(p));
    out[file] = {
      raw: data.length,
      gzip: packs ? zlib.gzipSync(data, { level: 9 }).length : data.length,
      brotli: packs ? zlib.brotliCompressSync(data, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length : data.length,
    };
  }
  return out;
}

// The site's file a request path stands for ("/" is index.html).
function fileOf(p) {
  const name = decodeURIComponent(p).replace(/^\//, '');
  return name === '' || name.endsWith('/') ? name + 'index.html' : name;
}

// The local server compresses each file once, at its first request: asked
// for everything once beforehand, so that no visit waits for it.
async function warmUp(url, files) {
  for (const file of files) {
    for (const coding of ['br', 'gzip']) {
      await new Promise((resolve) => {
        http.get(new URL(file, url), { headers: { 'Accept-Encoding': coding } }, (res) => {
          res.resume();
          res.on('end', resolve);
        }).on('error', resolve);
      });
    }
  }
}

async function launch() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const launchArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args: launchArgs });
}

// In every page: a thumbnail of the game's canvas, and (given the menu's)
// the time it first shows the menu; the time the name dialog first appears.
function watchScreen(reference) {
  const thumb = () => {
    const t = document.createElement('canvas');
    t.width = reference.w;
    t.height = reference.h;
    const g = t.getContext('2d');
    // The canvas under the floats (the backdrop), then the one over them.
    for (const id of ['sky', 'screen']) {
      const c = document.getElementById(id);
      if (c) g.drawImage(c, 0, 0, t.width, t.height);
    }
    return g.getImageData(0, 0, t.width, t.height).data;
  };
  window.zvThumb = () => Array.from(thumb());
  new MutationObserver(() => {
    if (!window.zvDialogAt && document.querySelector('.zv-dialog[data-kind=text]')) window.zvDialogAt = performance.now();
  }).observe(document, { childList: true, subtree: true });
  if (!reference.pixels) return;
  const look = () => {
    const now = thumb();
    let diff = 0;
    for (let i = 0; i < now.length; ++i) diff += Math.abs(now[i] - reference.pixels[i]);
    if (diff / now.length < reference.same) window.zvMenuDrawnAt = performance.now();
    else requestAnimationFrame(look);
  };
  window.addEventListener('zorvanta-first-frame', () => requestAnimationFrame(look));
}

async function newPhoneContext(browser, reference) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(watchScreen, reference);
  return context;
}

async function shape(cdp, profile) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile ? profile.cpu : 1 });
}

// Screen units to the page's CSS pixels, through the canvas's letterbox (the
// canvas fills the 390 x 844 viewport).
function pagePoint([x, y]) {
  const s = Math.min(390 / 650, 844 / 1200);
  return [(390 - 650 * s) / 2 + x * s, (844 - 1200 * s) / 2 + y * s];
}

// One visit in a new tab: first paint, first frame, the menu drawn and
// answering a tap on `group` (screen units).
async function visit(context, url, profile, group, limit = 60000) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await shape(cdp, profile);
  await page.goto(url, { waitUntil: 'commit' });
  const [px, py] = pagePoint(group);
  const end = Date.now() + limit;
  // Asked in the page's own world through the protocol: Playwright's
  // page.evaluate would first put its helper script into the page, which
  // costs the throttled main thread 80-140 ms just as the page is parsed
  // and first painted, a cost no player's phone has.
  const answered = async () => (await cdp.send('Runtime.evaluate',
    { expression: '!!window.zvDialogAt', returnByValue: true })).result.value === true;
  while (!(await answered())) {
    if (Date.now() > end) throw new Error('the menu never answered a tap');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await new Promise((ok) => setTimeout(ok, 100));
  }
  await page.waitForFunction(() => window.zvMenuDrawnAt, null, { timeout: limit });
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
    const before = [];
    for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= first) before.push(e.name);
    return { fcp: paint ? paint.startTime : NaN, first, drawn: window.zvMenuDrawnAt, answered: window.zvDialogAt, before };
  });
  await shape(cdp, null);
  return { page, fcp: figures.fcp, lcp, first_frame: figures.first, menu_drawn: figures.drawn,
    menu_answered: figures.answered, before: figures.before.map((u) => fileOf(new URL(u).pathname)) };
}

async function startTimes(browser, url, profile, reference, group, log) {
  const cold = [], warm = [];
  let downloads = null, beforeFirst = null;
  for (let run = 0; run < RUNS; ++run) {
    const context = await newPhoneContext(browser, reference);
    if (log) log.length = 0;
    const first = await visit(context, url, profile, group);
    cold.push(first);
    // The offline cache fills behind the first visit; the warm start comes after it.
    await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((ok) => setTimeout(ok, 2000))));
    if (log) {
      downloads = {};
      for (const r of log) {
        const f = fileOf(r.path);
        downloads[f] = downloads[f] || { downloads: 0, bytes: 0 };
        if (r.status === 200) downloads[f].downloads++;
        downloads[f].bytes += r.bytes;
      }
    }
    beforeFirst = ['index.html'].concat(first.before);
    await first.page.close();
    const again = await visit(context, url, profile, group);
    warm.push(again);
    await again.page.close();
    await context.close();
  }
  const pick = (list) => {
    const out = {};
    for (const k of ['fcp', 'lcp', 'first_frame', 'menu_drawn', 'menu_answered']) out[k] = median(list.map((r) => r[k]));
    return out;
  };
  return { cold: pick(cold), warm: pick(warm), downloads, before_first_frame: [...new Set(beforeFirst)] };
}

// A cached start three ways: the network there, gone, and taking connections
// without ever answering. Unthrottled.
async function cachedStarts(browser, reference, group) {
  const context = await newPhoneContext(browser, reference);
  const origin = await h.startServer(site);
  const port = Number(new URL(origin.url).port);
  const out = {};
  try {
    const first = await visit(context, origin.url, null, group);
    await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((ok) => setTimeout(ok, 2000))));
    await first.page.close();
    const online = await visit(context, origin.url, null, group);
    out.online = online.first_frame;
    await online.page.close();
    await origin.close();
    await context.setOffline(true);
    const offline = await visit(context, origin.url, null, group);
    out.offline = offline.first_frame;
    await offline.page.close();
    await context.setOffline(false);
    const sockets = new Set();
    const silent = net.createServer((socket) => { sockets.add(socket); socket.on('error', () => {}); });
    await new Promise((ok) => silent.listen(port, '127.0.0.1', ok));
    try {
      const hanging = await visit(context, origin.url, null, group, 45000);
      out.hanging = hanging.first_frame;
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
// The animation frames are those of the thread that runs them: the
// painter's worker where the page draws off its main thread (zorvanta.js),
// else the main thread. All the main thread's tasks between two frames count
// for the first; where a worker draws, its own time per frame is given too.
function frameCosts(trace) {
  const none = { fps: NaN, median_ms: NaN, mean_ms: NaN, p95_ms: NaN, interval_p95_ms: NaN };
  const events = JSON.parse(trace.toString()).traceEvents;
  const fires = {};
  for (const e of events) if (e.name === 'FireAnimationFrame') fires[e.pid + ':' + e.tid] = (fires[e.pid + ':' + e.tid] || 0) + 1;
  const busiest = Object.keys(fires).sort((a, b) => fires[b] - fires[a])[0];
  if (!busiest) return none;
  const [pid, tid] = busiest.split(':').map(Number);
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.pid === pid &&
    e.args.name === 'CrRendererMain');
  if (!main) return none;
  const frames = events.filter((e) => e.pid === pid && e.tid === tid && e.name === 'FireAnimationFrame')
    .map((e) => e.ts).sort((a, b) => a - b);
  const tasksOf = (thread) => events.filter((e) => e.pid === pid && e.tid === thread && e.ph === 'X' && e.name === 'RunTask');
  const perFrame = (tasks) => {
    const costs = [];
    for (let i = 0; i + 1 < frames.length; ++i) {
      let busy = 0;
      for (const t of tasks) if (t.ts >= frames[i] && t.ts < frames[i + 1]) busy += t.dur || 0;
      costs.push(busy / 1000);
    }
    return costs;
  };
  const costs = perFrame(tasksOf(main.tid));
  const gaps = [];
  for (let i = 0; i + 1 < frames.length; ++i) gaps.push((frames[i + 1] - frames[i]) / 1000);
  const seconds = (frames[frames.length - 1] - frames[0]) / 1e6;
  const out = {
    fps: (frames.length - 1) / seconds,
    frames: frames.length - 1,
    median_ms: median(costs),
    mean_ms: costs.reduce((a, b) => a + b, 0) / Math.max(1, costs.length),
    p95_ms: percentile(costs, 0.95),
    interval_p95_ms: percentile(gaps, 0.95),
    // Whether the p95 above is frames missed or the spread of the moments
    // the frames' callbacks start: the typical gap, the longest, and the
    // gaps of more than one and a half of the typical one (a missed frame).
    interval_median_ms: median(gaps),
    interval_max_ms: Math.max(...gaps),
    late_frames: gaps.filter((g) => g > 1.5 * median(gaps)).length,
  };
  if (tid !== main.tid) {
    const drawing = perFrame(tasksOf(tid));
    out.painter_median_ms = median(drawing);
    out.painter_p95_ms = percentile(drawing, 0.95);
  }
  return out;
}

// The driver's positions: the menu's first group button and no_1 of its
// level select, level 1's board.
function positions() {
  const state = (lines) => JSON.parse(h.runSim(lines.concat('state'), 1).pop());
  const menu = state(['step 70']);
  const select = state(['step 70', 'goto menu2_1_room', 'step 5']);
  const level = state(['step 70', 'goto room1', 'step 90']);
  const move = ['L', 'R', 'U', 'D'].find((m) => { try { h.blockFor(level, m); return true; } catch (e) { return false; } });
  const block = h.blockFor(level, move);
  const empty = h.find(level, h.MARKER);
  return {
    group: h.centre(h.find(menu, 'red1_m2_o')),
    level: h.centre(h.find(select, 'no_1')),
    // The block's spot and the empty cell's, tapped in turn: it slides there and back.
    slide: [h.centre(block), [empty.x + (h.centre(block)[0] - block.x), empty.y + (h.centre(block)[1] - block.y)]],
  };
}

async function trace(browser, page, ms, during) {
  const categories = ['devtools.timeline', 'toplevel', 'disabled-by-default-devtools.timeline'];
  await browser.startTracing(page, { categories });
  await (during ? during() : page.waitForTimeout(ms));
  return frameCosts(await browser.stopTracing());
}

// At 4x CPU: the menu at rest; level 1 with a block slid to and fro, then at rest.
async function frameFigures(browser, url, reference, spots) {
  const context = await newPhoneContext(browser, reference);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const tap = async (at) => {
    const [x, y] = pagePoint(at);
    await page.touchscreen.tap(x, y);
  };
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.zvMenuDrawnAt, null, { timeout: 30000 });
    await page.waitForTimeout(1000);
    await shape(cdp, PROFILES.slow);
    await page.waitForTimeout(500);
    const menu = await trace(browser, page, 2000);
    await shape(cdp, null);
    await tap(spots.group);
    const input = page.locator('.zv-dialog[data-kind=text] input');
    await input.waitFor({ timeout: 10000 });
    await page.waitForTimeout(400);
    await input.fill('Ann Lee');
    await page.locator('.zv-dialog button[type=submit]').tap();
    await page.waitForFunction(() => document.getElementById('live').textContent.startsWith('Group 1'), null,
      { timeout: 10000 });
    await tap(spots.level);
    await page.waitForFunction(() => document.getElementById('live').textContent.startsWith('Level 1'), null,
      { timeout: 10000 });
    await page.waitForTimeout(2000);  // past the fade-in
    await shape(cdp, PROFILES.slow);
    await page.waitForTimeout(500);
    const sliding = await trace(browser, page, 0, async () => {
      for (let i = 0; i < 8; ++i) {
        await tap(spots.slide[i % 2]);
        await page.waitForTimeout(380);
      }
    });
    await page.waitForTimeout(600);
    const still = await trace(browser, page, 2000);
    return { menu, sliding, still };
  } finally {
    await context.close();
  }
}

async function main() {
  const sizes = servedSizes();
  const spots = positions();
  const players = await h.startServer(site);
  await warmUp(players.url, Object.keys(sizes).concat(''));
  const browser = await launch();
  const results = { commit: commit(), runs: RUNS, machine: { cores: os.cpus().length, load_before: os.loadavg()[0] },
    sizes, starts: {}, frames: null };
  try {
    // The menu as the canvas shows it, unthrottled.
    const refContext = await newPhoneContext(browser, { ...THUMB });
    const refPage = await refContext.newPage();
    await refPage.goto(players.url);
    await refPage.waitForFunction(() => document.getElementById('live').textContent === 'Main menu', null,
      { timeout: 30000 });
    await refPage.waitForTimeout(1500);
    const reference = { ...THUMB, same: SAME_PICTURE, pixels: await refPage.evaluate(() => window.zvThumb()) };
    await refContext.close();
    if (CACHED_ONLY) {
      results.cached = await cachedStarts(browser, reference, spots.group);
      console.log(JSON.stringify(results.cached));
      return;
    }
    for (const [name, profile] of Object.entries(PROFILES)) {
      const log = profile ? [] : null;
      const network = profile ? await slowNetwork(players.url, profile, log) : null;
      try {
        results.starts[name] = await startTimes(browser, network ? network.url : players.url, profile, reference,
          spots.group, log);
      } finally {
        if (network) await network.close();
      }
    }
    results.frames = await frameFigures(browser, players.url, reference, spots);
    results.cached = await cachedStarts(browser, reference, spots.group);
  } finally {
    await browser.close();
    await players.close();
  }
  results.machine.load_after = os.loadavg()[0];
  report(results);
  if (JSON_OUT) fs.writeFileSync(JSON_OUT, JSON.stringify(results, null, 2) + '\n');
}

// The first visit's files and sums, from the slow cold visit's downloads.
function firstVisit(results) {
  const slow = results.starts.slow;
  const files = Object.keys(slow.downloads).filter((f) => results.sizes[f]).sort();
  const sum = (list, k) => list.reduce((a, f) => a + results.sizes[f][k], 0);
  const before = slow.before_first_frame.filter((f) => results.sizes[f]);
  return {
    files,
    most_downloads: Math.max(...files.map((f) => slow.downloads[f].downloads)),
    gzip: sum(files, 'gzip'), brotli: sum(files, 'brotli'),
    before_gzip: sum(before, 'gzip'), before_brotli: sum(before, 'brotli'), before,
  };
}

function report(results) {
  const kb = (n) => (n / 1024).toFixed(1).padStart(8);
  const visit = firstVisit(results);
  results.first_visit = visit;
  console.log(`Zorvanta web build, commit ${results.commit}, players' build, median of ${results.runs} runs` +
    ` (${results.machine.cores} cores, load average ${results.machine.load_before.toFixed(1)} before,` +
    ` ${results.machine.load_after.toFixed(1)} after)`);
  console.log('First visit (slow cold), compressed as served (KB); downloads of each file:');
  console.log('  file                               raw     gzip   brotli  downloads');
  for (const f of visit.files) {
    const r = results.sizes[f];
    console.log('  ' + f.padEnd(30) + kb(r.raw) + ' ' + kb(r.gzip) + ' ' + kb(r.brotli) + '  ' +
      results.starts.slow.downloads[f].downloads + (visit.before.includes(f) ? '  (before the first frame)' : ''));
  }
  console.log(`  whole first visit: ${kb(visit.gzip)} gzip, ${kb(visit.brotli)} brotli;` +
    ` before the first frame: ${kb(visit.before_gzip)} gzip, ${kb(visit.before_brotli)} brotli`);
  for (const [name, r] of Object.entries(results.starts)) {
    console.log(`Start, ${name} (ms after navigation):`);
    for (const k of ['cold', 'warm']) {
      const v = r[k];
      console.log(`  ${k}: first contentful paint ${Math.round(v.fcp)}, largest ${Math.round(v.lcp)},` +
        ` first frame ${Math.round(v.first_frame)}, menu drawn ${Math.round(v.menu_drawn)},` +
        ` menu answering a tap ${Math.round(v.menu_answered)}`);
    }
  }
  const line = (what, c) => console.log(`  ${what}: ${c.fps.toFixed(1)} fps, frame interval p95 ` +
    `${c.interval_p95_ms.toFixed(1)} ms (median ${c.interval_median_ms.toFixed(2)}, longest ` +
    `${c.interval_max_ms.toFixed(1)}, ${c.late_frames} of ${c.frames} gaps over 1.5 frames); main thread per frame median ${c.median_ms.toFixed(2)} ms, ` +
    `mean ${c.mean_ms.toFixed(2)} ms, p95 ${c.p95_ms.toFixed(2)} ms` +
    (c.painter_median_ms === undefined ? '' : `; the painter's worker per frame median ` +
      `${c.painter_median_ms.toFixed(2)} ms, p95 ${c.painter_p95_ms.toFixed(2)} ms`));
  console.log('Frames at 4x CPU (390 x 844 at device scale 3, software canvas):');
  line('main menu at rest', results.frames.menu);
  line('level 1, a block sliding', results.frames.sliding);
  line('level 1 at rest', results.frames.still);
  const c = results.cached;
  console.log(`Cached start, unthrottled, first frame ms after navigation: network up ${Math.round(c.online)},` +
    ` offline ${Math.round(c.offline)}, network taking connections and never answering ${Math.round(c.hanging)}`);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
