// The web build on a phone-sized Chromium: a player's first level by touch
// and by keyboard, the splash and its progress bar, what the live region
// says, the dialogs by keyboard, progress and name kept over a reload, the
// same game as the headless driver, an offline start and one on a network
// that never answers, and the size of the first download.
// Run by scripts/test.d/40-browser.sh after `scripts/web --build-only`.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');
const { compressible } = require('../../backends/web/tools/serve.js');

const site = path.join(h.root, 'build/web/site');
const testSite = path.join(h.root, 'build/web/site-test');
const NAME = 'Ann Lee';
// The whole first visit, and what must arrive before the first frame.
const BUDGET = 450 * 1024;
const FIRST_FRAME_BUDGET = 250 * 1024;
const FIRST_FRAME_FILES = ['index.html', 'zorvanta.js', 'zorvanta.wasm', 'art/art.json', 'settings.ini'];

let server;
let url;
let phone;
const report = {};

test.before(async () => {
  fs.mkdirSync(h.output, { recursive: true });
  server = await h.startServer(testSite);
  url = server.url;
  phone = await h.launchPhone();
});

test.after(async () => {
  if (phone) await phone.close();
  if (server) await server.close();
  fs.writeFileSync(path.join(h.output, 'report.json'), JSON.stringify(report, null, 2) + '\n');
});

// The page, loaded and on the main menu (each test may run alone).
async function openGame() {
  if (await phone.page.evaluate(() => !!window.zorvantaState)) return;
  await phone.page.goto(url);
  await h.waitForState(phone.page, (s) => s.screen === 'menu_room', 'the main menu');
}

async function tapObject(kind) {
  const s = await h.state(phone.page);
  const [x, y] = h.centre(h.find(s, kind));
  await h.tap(phone, x, y);
}

// Types the name into the page's own text dialog and confirms it.
async function answerName(name) {
  const input = phone.page.locator('.zv-dialog[data-kind=text] input');
  await input.waitFor({ timeout: 5000 });
  // The click that ends the opening tap lands on the dialog: it must stay open.
  await phone.page.waitForTimeout(400);
  assert.equal(await input.count(), 1, 'the dialog is still open');
  await input.fill(name);
  await phone.page.locator('.zv-dialog button[type=submit]').tap();
}

// Plays one slide by holding a finger on the block that makes it until it goes.
async function slide(move) {
  const before = await h.waitForState(phone.page, h.resting, 'the blocks to rest');
  const block = h.blockFor(before, move);
  const marker = h.find(before, h.MARKER);
  await h.hold(phone, block.x, block.y, () => h.waitForState(phone.page, (s) => {
    const m = h.find(s, h.MARKER);
    return m.x !== marker.x || m.y !== marker.y;
  }, 'slide ' + move));
}

test('a phone plays level 1 by touch, and the progress and name survive a reload', async () => {
  const { page, context } = phone;
  // What the first visit really transfers, the offline cache's fill included.
  const transfers = [];
  const count = (req) => transfers.push(req.sizes().then((z) => z.responseBodySize).catch(() => 0));
  context.on('requestfinished', count);
  // The module held back a while: the page's own splash shows the name and
  // the bar meanwhile, and the game's first frame replaces it.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route('**/zorvanta.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(url, { waitUntil: 'commit' });
  await page.locator('#splash h1').waitFor({ timeout: 10000 });
  const splash = await page.evaluate(() => ({
    name: document.querySelector('#splash h1').textContent,
    bar: Number(document.querySelector('#splash [role=progressbar]').getAttribute('aria-valuenow')),
    title: document.title,
    description: document.querySelector('meta[name=description]').content,
  }));
  assert.equal(splash.name, 'Zorvanta');
  assert.ok(splash.bar > 0 && splash.bar < 100, 'the bar has begun: ' + splash.bar);
  assert.match(splash.title, /Zorvanta/);
  assert.ok(splash.description.length > 20);
  // Routing keeps the browser's cache out, so the route goes once the module is in.
  const arrived = page.waitForResponse('**/zorvanta.wasm');
  release();
  await arrived;
  await context.unroute('**/zorvanta.wasm');
  const menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
  assert.equal(await page.locator('#splash').count(), 0, 'the first frame replaced the splash');
  assert.equal(await page.locator('#live').textContent(), 'Main menu');
  assert.equal(await page.getAttribute('#screen', 'tabindex'), '0');
  report.first_frame_ms = Math.round(await page.evaluate(() => window.zorvantaFirstFrameMs));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1000);
  context.off('requestfinished', count);
  report.first_visit_transferred_bytes = (await Promise.all(transfers)).reduce((a, b) => a + Math.max(b, 0), 0);
  assert.ok(report.first_frame_ms > 0, 'a frame was drawn');
  assert.equal(menu.save, 1);
  await page.evaluate(() => window.zorvantaAudioLock());
  assert.equal(await page.evaluate(() => window.zorvantaAudioState()), 'suspended');
  // A phone page: the canvas takes every gesture, nothing scrolls, and the
  // player may still zoom the page.
  assert.deepEqual(await page.evaluate(() => [
    getComputedStyle(document.getElementById('screen')).touchAction,
    document.scrollingElement.scrollHeight <= innerHeight,
    /user-scalable=no|maximum-scale/.test(document.querySelector('meta[name=viewport]').content),
  ]), ['none', true, false]);
  await page.screenshot({ path: path.join(h.output, 'menu.png') });

  // Nothing solved yet: the first group asks for the name, in the page's own dialog.
  await tapObject('red1_m2_o');
  // The name dialog is named by its question and keeps the focus inside.
  const dialog = page.locator('.zv-dialog[data-kind=text]');
  await dialog.waitFor({ timeout: 5000 });
  assert.equal(await dialog.getAttribute('aria-modal'), 'true');
  assert.ok((await page.locator('#' + await dialog.getAttribute('aria-labelledby')).textContent()).length > 0);
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');
  assert.ok(await page.evaluate(() => document.querySelector('.zv-dialog').contains(document.activeElement)),
    'Tab stays inside the dialog');
  await page.locator('.zv-dialog input').focus();
  await answerName(NAME);
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select of group 1');
  assert.equal(await page.evaluate(() => window.zorvantaAudioState()), 'running', 'the first touch starts sound');
  assert.equal(await page.locator('.zv-dialog').count(), 0, 'the dialog has closed');
  assert.equal((await h.state(page)).namelocal, NAME);

  await tapObject('no_1');
  await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s), 'level 1');
  await page.waitForFunction(() => document.getElementById('live').textContent.startsWith('Level 1'));
  await page.waitForTimeout(800);  // past the fade-in, for the picture
  await page.screenshot({ path: path.join(h.output, 'level1.png') });

  for (const move of h.solution(1)) await slide(move);
  // The texts are those of the last drawn frame: the frame that opens the won
  // screen still drew the level, so wait for the won screen's own drawing.
  const won = await h.waitForState(page, (s) => s.screen === 'win_room' &&
    s.texts.some((t) => t.text.includes('You Win')), 'the won screen says so');
  assert.equal(won.save, 2);
  await page.waitForFunction(() => document.getElementById('live').textContent === 'You Win');
  await page.screenshot({ path: path.join(h.output, 'won.png') });
  await page.waitForFunction(() => window.zorvantaStorePending() === 0);

  await page.reload();
  const back = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the menu after the reload');
  assert.equal(back.save, 2, 'level 2 is still unlocked');
  assert.equal(back.namelocal, NAME);
  // The reset asks first; No keeps everything.
  await tapObject('reset_o');
  const question = page.locator('.zv-dialog[data-kind=yesno]');
  await question.waitFor({ timeout: 5000 });
  assert.equal(await question.locator('p').textContent(), 'Are you sure you want to Reset?');
  await question.locator('button[data-answer=no]').tap();
  await page.waitForTimeout(300);
  assert.equal((await h.state(page)).save, 2);
  // Escape is No too.
  await tapObject('reset_o');
  await question.waitFor({ timeout: 5000 });
  await page.waitForTimeout(400);
  await page.keyboard.press('Escape');
  await question.waitFor({ state: 'detached' });
  assert.equal(await question.count(), 0, 'Escape closed the question');
  assert.equal((await h.state(page)).save, 2);
  // A level is solved, so the group opens without asking again.
  await tapObject('red1_m2_o');
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select after the reload');
  assert.equal(await page.locator('.zv-dialog').count(), 0);
  assert.deepEqual(phone.problems, []);
});

// Tab until the focus ring stands on a control of `kind`, then Enter.
async function pressByKeyboard(kind) {
  const focused = (s) => (s.instances.find((o) => o.kind === 'focus_o') || {}).focused;
  for (let i = 0; i < 40; ++i) {
    const s = await h.state(phone.page);
    const target = h.find(s, kind);
    if (target && focused(s) === target.id) {
      await phone.page.keyboard.press('Enter');
      return;
    }
    await phone.page.keyboard.press('Tab');
    await h.waitForState(phone.page, (t) => focused(t) !== focused(s), 'the focus to move on');
  }
  throw new Error('Tab never reached ' + kind);
}

test('a keyboard plays level 1: Tab and Enter open it, the arrow keys slide its blocks', async () => {
  const { page } = phone;
  await openGame();
  await page.goto(url);
  await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
  await page.focus('#screen');
  const asksName = (await h.state(page)).save === 1;
  await pressByKeyboard('red1_m2_o');
  if (asksName) {
    // The name dialog has the keyboard: type and confirm with Enter.
    await page.locator('.zv-dialog[data-kind=text] input').waitFor({ timeout: 5000 });
    await page.waitForTimeout(400);
    await page.keyboard.type(NAME);
    await page.keyboard.press('Enter');
    await page.focus('#screen');
  }
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select of group 1');
  await pressByKeyboard('no_1');
  await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s), 'level 1');
  // M on the level: the notice on the screen, and the live region says it, each time.
  for (const notice of ['Sound Off', 'Sound On']) {
    await page.keyboard.press('m');
    await page.waitForFunction((n) => document.getElementById('live').textContent === n, notice, { timeout: 5000 });
    await h.waitForState(page, (s) => s.instances.some((i) => i.kind === 'sound_notice_o' && i.text === notice),
      'the notice ' + notice);
  }
  const arrows = { L: 'ArrowLeft', R: 'ArrowRight', U: 'ArrowUp', D: 'ArrowDown' };
  for (const move of h.solution(1)) {
    const before = await h.waitForState(page, h.resting, 'the blocks to rest');
    const marker = h.find(before, h.MARKER);
    await page.keyboard.press(arrows[move]);
    await h.waitForState(page, (s) => {
      const m = h.find(s, h.MARKER);
      return m.x !== marker.x || m.y !== marker.y;
    }, 'slide ' + move + ' by key');
  }
  const won = await h.waitForState(page, (s) => s.screen === 'win_room' &&
    s.texts.some((t) => t.text.includes('You Win')), 'the won screen after a keyboard play');
  assert.ok(won.save >= 2);
  assert.deepEqual(phone.problems, []);
});

test("the players' build, without the test hooks or a file system, reaches the menu", async () => {
  const players = await h.startServer(site);
  const page = await phone.context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  try {
    await page.goto(players.url);
    // Its live region says when the menu opens.
    await page.waitForFunction(() => document.getElementById('live').textContent === 'Main menu', null,
      { timeout: 15000 });
    assert.equal(await page.locator('#splash').count(), 0);
    assert.equal(await page.evaluate(() => typeof window.zorvantaState), 'undefined');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await players.close();
  }
});

test('held sideways, the page asks for the phone to be turned upright', async () => {
  await openGame();
  const { page } = phone;
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  assert.equal(await shown(), false);
  await page.setViewportSize({ width: 844, height: 390 });
  try {
    assert.equal(await shown(), true);
    assert.match(await page.locator('#turn').textContent(), /upright/);
  } finally {
    await page.setViewportSize({ width: 390, height: 844 });
  }
  assert.equal(await shown(), false);
});

test('a script of presses gives the browser the same states as the headless driver', async () => {
  // The presses are found by probing the headless driver, then both play them.
  const seed = 7;
  const script = ['step 70'];
  const probe = () => JSON.parse(h.runSim(script.concat('state'), seed).pop());
  const press = (kind, frames = 1) => {
    const [x, y] = h.centre(h.find(probe(), kind));
    script.push(`down ${x} ${y}`, `step ${frames}`, 'up', 'step 2', 'state');
  };
  const until = (screen) => {
    for (let i = 0; i < 40 && probe().screen !== screen; ++i) script.push('step 5');
    script.push('state');
  };
  press('red1_m2_o');
  script.push('answer last accept "Ann Lee"');
  until('menu2_1_room');
  press('no_1');
  until('room1');
  script.push('step 60', 'state');
  for (const move of h.solution(1)) {
    const b = h.blockFor(probe(), move);
    script.push(`down ${b.x} ${b.y}`, 'step 20', 'up', 'step 5', 'state');
  }
  script.push('step 60', 'state', 'step 220', 'state');

  const headless = h.runSim(script, seed);
  await openGame();
  const web = await phone.page.evaluate(([lines, seed]) => window.zorvantaScript(lines, { seed }), [script, seed]);
  assert.equal(web.status, 0, web.err);
  const browser = web.out.split('\n').filter((l) => l.startsWith('{'));
  assert.equal(browser.length, headless.length);
  const screens = headless.map((l) => JSON.parse(l).screen);
  assert.ok(screens.includes('room1') && screens.includes('win_room'), 'the script wins level 1: ' + screens);
  for (let i = 0; i < headless.length; ++i) {
    const a = JSON.parse(headless[i]), b = JSON.parse(browser[i]);
    const differ = Object.keys(a).filter((k) => JSON.stringify(a[k]) !== JSON.stringify(b[k]));
    assert.deepEqual(differ, [], `state ${i + 1} (frame ${a.frame}, ${a.screen}) differs in ${differ}`);
    assert.equal(browser[i], headless[i]);
  }
});

test('the leaderboard list goes out by fetch and its reply reaches the game', async () => {
  const { page, context } = phone;
  await openGame();
  const sent = [];
  // The service stands on another origin, so its reply carries a CORS header.
  await context.route('https://localhost:8443/quelmira/ShowHiscore.php', (route) => {
    sent.push(route.request().postData());
    route.fulfill({
      status: 200,
      headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' },
      body: '1___Zed___75,,,2___Ann___90',
    });
  });
  try {
    await page.reload();
    await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
    await tapObject('object121gotodraw_highscore');
    const board = await h.waitForState(page, (s) => s.texts.some((t) => t.text === '1-Zed'), 'the rows of the reply');
    assert.equal(board.screen, 'DRAW_HISCORE');
    assert.ok(board.texts.some((t) => t.text === '01:15'));
    assert.equal(sent.length, 1);
    // The install id (made on the first visit, kept since) and the client value.
    assert.match(sent[0], /^id=[0-9a-f]{32}&hash=4817$/);
    assert.deepEqual(phone.problems, []);
  } finally {
    await context.unrouteAll();
  }
});

test('a leaderboard reply longer than 64 KiB counts as a failed request', async () => {
  const { page, context } = phone;
  await openGame();
  let answered = false;
  await context.route('https://localhost:8443/quelmira/ShowHiscore.php', (route) => {
    answered = true;
    route.fulfill({
      status: 200,
      headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' },
      body: '1___Zed___75,,,' + 'x'.repeat(70000),
    });
  });
  try {
    await page.reload();
    await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
    await tapObject('object121gotodraw_highscore');
    // The failed request ends "Loading..." with the ten default rows.
    const board = await h.waitForState(page, (s) => s.texts.some((t) => t.text === '1-'), 'the default rows');
    assert.equal(board.screen, 'DRAW_HISCORE');
    assert.ok(answered, 'the list request went out');
    assert.ok(!board.texts.some((t) => t.text === '1-Zed'), 'nothing of the long reply is shown');
  } finally {
    await context.unrouteAll();
  }
});

test('after one online visit the game starts and plays offline, also once the browser was closed', async () => {
  await openGame();
  await phone.page.evaluate(() => navigator.serviceWorker.ready);
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const saved = (await h.state(phone.page)).save;
  await server.close();
  server = null;
  // The whole browser closes and starts again on the same profile, without a network.
  await phone.close({ keepProfile: true });
  phone = await h.launchPhone(phone.profile);
  const { page, context } = phone;
  await context.setOffline(true);
  await page.goto(url);
  const menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the menu offline');
  assert.equal(menu.save, saved, 'the progress came through the restart');
  await tapObject('red1_m2_o');
  if (menu.save === 1) await answerName(NAME);
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select offline');
  await tapObject('no_1');
  const level = await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s), 'level 1 offline');
  const move = ['L', 'R', 'U', 'D'].find((m) => { try { h.blockFor(level, m); return true; } catch (e) { return false; } });
  await slide(move);
  assert.deepEqual(phone.problems, []);
});

test('with a network that takes connections and never answers, the cached game starts', async () => {
  // The same address as before, now a server that reads and says nothing.
  const port = Number(new URL(url).port);
  const sockets = new Set();
  const silent = net.createServer((socket) => { sockets.add(socket); socket.on('error', () => {}); });
  await new Promise((resolve) => silent.listen(port, '127.0.0.1', resolve));
  try {
    await phone.close({ keepProfile: true });
    phone = await h.launchPhone(phone.profile);
    const { page } = phone;
    await page.goto(url, { waitUntil: 'commit' });
    const menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the menu on a silent network');
    assert.ok(menu.save >= 1);
    report.hanging_network_first_frame_ms = Math.round(await page.evaluate(() => window.zorvantaFirstFrameMs));
    assert.deepEqual(phone.problems.filter((p) => !/ERR_|Failed to load|net::/.test(p)), []);
  } finally {
    for (const socket of sockets) socket.destroy();
    await new Promise((resolve) => silent.close(resolve));
  }
});

test('the first download stays within its budget, compressed as served', () => {
  const files = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else files.push(p);
    }
  };
  walk(site);
  const sizes = {};
  let total = 0;
  for (const f of files.sort()) {
    const data = fs.readFileSync(f);
    const served = compressible.has(path.extname(f)) ? zlib.gzipSync(data, { level: 9 }).length : data.length;
    sizes[path.relative(site, f)] = served;
    total += served;
  }
  report.download_bytes = total;
  report.download_files = sizes;
  const critical = FIRST_FRAME_FILES.concat(Object.keys(sizes).filter((f) => f.startsWith('fonts/')))
    .reduce((sum, f) => sum + (sizes[f] || 0), 0);
  report.before_first_frame_bytes = critical;
  console.log(`first download: ${(total / 1024).toFixed(0)} KB in ${files.length} files` +
    ` (the browser counted ${report.first_visit_transferred_bytes} bytes), ${(critical / 1024).toFixed(0)} KB` +
    ` before the first frame; first frame ${report.first_frame_ms} ms after navigation (the module held` +
    ` back a while), ${report.hanging_network_first_frame_ms} ms on a network that never answers`);
  assert.ok(total < BUDGET, `first download ${total} bytes, budget ${BUDGET}`);
  assert.ok(critical < FIRST_FRAME_BUDGET, `before the first frame ${critical} bytes, budget ${FIRST_FRAME_BUDGET}`);
});
