// The web build on a phone-sized Chromium: a player's first level by touch
// and by keyboard, the splash (the start-up screen itself) and its progress
// bar, what the live region says (each focus move once), the dialogs by
// keyboard (Enter after a cancelled prompt), progress and name kept over a
// reload, two-finger zoom, vibration, the install control, the wake lock,
// the icon, the offline cache (each file once, sounds with the first level,
// a new version between levels), the same game as the headless driver, an
// offline start and one on a network that never answers, and the size of
// the first download.
// Run by scripts/test.d/40-browser.sh after `scripts/web --build-only`.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');
const { compressible } = require('../../backends/web/tools/serve.js');
const { slowNetwork } = require('./slow_network.js');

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
  // The dialog holds the game: no twinkling star floats on behind it (the canvas draws it, still).
  await phone.page.waitForFunction(() => !document.querySelector('.zv-float'), null, { timeout: 5000 });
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
    start: !!document.querySelector('#splash #start-picture #zv-start-backdrop'),
  }));
  assert.equal(splash.name, 'Zorvanta');
  // The splash is the start-up screen itself, placed as the game places it.
  assert.ok(splash.start, 'the start-up screen is painted at once');
  assert.ok(splash.bar > 0 && splash.bar < 100, 'the bar has begun: ' + splash.bar);
  assert.match(splash.title, /Zorvanta/);
  assert.ok(splash.description.length > 20);
  // Routing keeps the browser's cache out, so the route goes once the module is in.
  const arrived = page.waitForResponse('**/zorvanta.wasm');
  release();
  await arrived;
  await context.unroute('**/zorvanta.wasm');
  const menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
  // The splash goes once the canvas shows the first frame: with a worker
  // painting, at the worker's next animation frame, which may come after the
  // game's state says the menu is open.
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 5000 })
    .catch(() => assert.fail('the first frame replaced the splash'));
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
  // A phone page: the canvas takes one finger's gestures, two zoom the page,
  // nothing scrolls.
  assert.deepEqual(await page.evaluate(() => [
    getComputedStyle(document.getElementById('screen')).touchAction,
    document.scrollingElement.scrollHeight <= innerHeight,
    /user-scalable=no|maximum-scale/.test(document.querySelector('meta[name=viewport]').content),
  ]), ['pinch-zoom', true, false]);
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

test("the players' build, without the test hooks or a file system, reaches the menu, drawn off the main thread or on it alike", async () => {
  const players = await h.startServer(site);
  // The menu as the canvas shows it, small; and whether a worker draws it.
  const visit = async (withoutOffscreenCanvas) => {
    const page = await phone.context.newPage();
    const problems = [], workers = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('worker', (w) => workers.push(w.url()));
    // A browser that cannot hand the canvas to a worker.
    if (withoutOffscreenCanvas) await page.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
    try {
      await page.goto(players.url);
      // Its live region says when the menu opens.
      await page.waitForFunction(() => document.getElementById('live').textContent === 'Main menu', null,
        { timeout: 15000 });
      await page.locator('#splash').waitFor({ state: 'detached', timeout: 5000 });
      assert.equal(await page.evaluate(() => typeof window.zorvantaState), 'undefined');
      const thumb = await page.evaluate(() => {
        const t = document.createElement('canvas');
        t.width = 26;
        t.height = 48;
        const g = t.getContext('2d');
        // The canvas under the floats (the backdrop), then the one over them.
        for (const id of ['sky', 'screen']) g.drawImage(document.getElementById(id), 0, 0, t.width, t.height);
        return Array.from(g.getImageData(0, 0, t.width, t.height).data);
      });
      assert.deepEqual(problems, []);
      return { thumb, painterWorker: workers.some((u) => u.startsWith('blob:')) };
    } finally {
      await page.close();
    }
  };
  try {
    const off = await visit(false), on = await visit(true);
    assert.ok(off.painterWorker, 'a worker draws the canvas');
    assert.ok(!on.painterWorker, 'without OffscreenCanvas the page draws it');
    // The same menu either way (the stars stand elsewhere each time).
    let diff = 0;
    for (let i = 0; i < off.thumb.length; ++i) diff += Math.abs(off.thumb[i] - on.thumb[i]);
    assert.ok(diff / off.thumb.length < 4, 'the two menus differ by ' + (diff / off.thumb.length).toFixed(1));
    assert.ok(off.thumb.some((v, i) => i % 4 !== 3 && v > 60), 'the menu is drawn, not black');
  } finally {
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

test('numbers are written and read in the browser as the desktop writes and reads them', async () => {
  await openGame();
  // What the desktop's C++ library gives (backends/web/tests/charconv_compat_test.cpp holds the logic to it).
  const cases = [[62, '62', '62', 2], [0.1, '0.1', '0.1', 3], [1e21, '1e+21', '1e+21', 5], [1e22, '1e+22', '1e+22', 5],
    [123456789012345680000, '123456789012345683968', '1234.5', 6], [5e-324, '5e-324', '0.5', 3],
    [1 / 3, '0.3333333333333333', '12', 2], [-0.00042, '-0.00042', '-3.5', 4], [3e9, '3e+09', '1e400', 5],
    [-0, '-0', 'abc', 0], [1.7976931348623157e308, '1.7976931348623157e+308', '12abc', 2]];
  const read = { '62': '62', '0.1': '0.1', '1e+21': '1e+21', '1e+22': '1e+22', '1234.5': '1234.5', '0.5': '0.5',
    '12': '12', '-3.5': '-3.5', '1e400': 'out_of_range', 'abc': 'invalid', '12abc': '12' };
  for (const [value, written, text, used] of cases) {
    const [w, r, n] = await phone.page.evaluate(([v, t]) => window.zorvantaNumberText(v, t), [value, text]);
    assert.equal(w, written, 'writes ' + value);
    assert.equal(r, read[text], 'reads ' + text);
    assert.equal(Number(n), used, 'characters of ' + text);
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

// A fresh phone of its own (a new profile), closed after `fn`.
async function withFreshPhone(fn) {
  const other = await h.launchPhone();
  try {
    await fn(other);
  } finally {
    await other.close();
  }
}

async function tapKind(p, kind) {
  const [x, y] = h.centre(h.find(await h.state(p.page), kind));
  await h.tap(p, x, y);
}

// Every line the live region says, in order.
function listenToLiveRegion() {
  window.zvSaid = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const t = document.getElementById('live').textContent;
      if (t) window.zvSaid.push(t);
    }).observe(document.getElementById('live'), { childList: true, subtree: true, characterData: true });
  });
}

test('the keyboard: each focus move is spoken once, and Enter works again after the name prompt is cancelled', async () => {
  await withFreshPhone(async (p) => {
    const { page } = p;
    await page.addInitScript(listenToLiveRegion);
    await page.goto(url);
    await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
    await page.focus('#screen');
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.getElementById('live').textContent === 'Group 1');
    // Enter, held as a finger holds it, opens the name prompt (whose field
    // then takes its release); Escape cancels it; the next Enter opens it again.
    for (let round = 0; round < 2; ++round) {
      await page.keyboard.down('Enter');
      const dialog = page.locator('.zv-dialog[data-kind=text]');
      await dialog.waitFor({ timeout: 5000 });
      await page.keyboard.up('Enter');
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached', timeout: 5000 });
      await page.focus('#screen');
      // The game runs again (it holds while a dialog is open).
      const closed = (await h.state(page)).frame;
      await h.waitForState(page, (s) => s.frame > closed + 2, 'frames after the prompt');
    }
    assert.deepEqual((await h.state(page)).keys, [], 'no key is left held');
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.getElementById('live').textContent === 'Group 2');
    const said = await page.evaluate(() => window.zvSaid);
    assert.deepEqual(said.filter((t) => t === 'Main menu' || t.startsWith('Group')), ['Main menu', 'Group 1', 'Group 2']);
    assert.deepEqual(p.problems, []);
  });
});

test('two fingers zoom the page while one finger plays', async () => {
  await withFreshPhone(async (p) => {
    const { page, cdp } = p;
    await page.goto(url);
    await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: 180, y: 420, id: 1 }, { x: 210, y: 440, id: 2 }]);
    for (let i = 1; i <= 10; ++i) {
      await touch('touchMove', [{ x: 180 - 10 * i, y: 420 - 12 * i, id: 1 }, { x: 210 + 10 * i, y: 440 + 12 * i, id: 2 }]);
      await page.waitForTimeout(16);
    }
    await touch('touchEnd', []);
    await page.waitForFunction(() => window.visualViewport.scale > 1.2, null, { timeout: 5000 });
    // The pinch pressed nothing.
    assert.equal(await page.locator('.zv-dialog').count(), 0);
    assert.equal((await h.state(page)).screen, 'menu_room');
    assert.deepEqual(p.problems, []);
  });
});

test('on a phone: the vibration switch beside the sound switch, kept; a slide buzzes; the install control; the wake lock taken again', async () => {
  const { page } = phone;
  await openGame();
  await page.goto(url);
  // The vibration switch stands on the menu and keeps its choice over a reload.
  let menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
  assert.equal(h.find(menu, 'vibrate_o').image_index, 0, 'on at first');
  await tapObject('vibrate_o');
  await h.waitForState(page, (s) => h.find(s, 'vibrate_o').image_index === 1, 'the switch turned off');
  await page.reload();
  menu = await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the menu after the reload');
  assert.equal(h.find(menu, 'vibrate_o').image_index, 1, 'kept off');
  await tapObject('vibrate_o');
  await h.waitForState(page, (s) => h.find(s, 'vibrate_o').image_index === 0, 'the switch turned on');
  const buzzed = await page.evaluate(() => window.zorvantaBuzzes());

  // The browser's offer to install: a control on the menu that makes it, and none elsewhere.
  const offer = () => page.evaluate(() => {
    const e = new Event('beforeinstallprompt');
    e.prompt = () => { window.zvPrompted = (window.zvPrompted || 0) + 1; };
    e.userChoice = Promise.resolve({ outcome: 'dismissed' });
    window.dispatchEvent(e);
  });
  await offer();
  await page.locator('#zv-install').waitFor({ timeout: 5000 });
  await page.locator('#zv-install').tap();
  await page.waitForFunction(() => window.zvPrompted === 1);
  await page.locator('#zv-install').waitFor({ state: 'detached', timeout: 5000 });
  await offer();
  await page.locator('#zv-install').waitFor({ timeout: 5000 });

  // The wake lock, lost as when the page hides, is taken again when it shows.
  if (await page.evaluate(() => window.zorvantaWakeLock())) {
    await page.evaluate(() => window.zorvantaWakeLockLose());
    await page.waitForFunction(() => !window.zorvantaWakeLock());
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await page.waitForFunction(() => window.zorvantaWakeLock(), null, { timeout: 5000 });
  }

  // A slide buzzes; the install control stays on the menu.
  const asksName = (await h.state(page)).save === 1;
  await tapObject('red1_m2_o');
  if (asksName) await answerName(NAME);
  await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select');
  await page.locator('#zv-install').waitFor({ state: 'detached', timeout: 5000 });
  await tapObject('no_1');
  await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s), 'level 1');
  await slide(h.solution(1)[0]);
  await page.waitForFunction((before) => window.zorvantaBuzzes() > before, buzzed, { timeout: 5000 });
  assert.deepEqual(phone.problems, []);
});

test('the home-screen icon is its picture, drawn whole: the blue block on the night sky', async () => {
  const { page } = phone;
  await openGame();
  const picture = fs.readFileSync(path.join(h.root, 'web/icon.svg'), 'utf8').replace(/(xlink:)?href="block_blue_s.svg"/g,
    (m, x) => (x || '') + 'href="data:image/svg+xml;base64,' +
      fs.readFileSync(path.join(h.root, 'art/sprites/block_blue_s.svg')).toString('base64') + '"');
  const result = await page.evaluate(async (svg) => {
    const pixels = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = c.height = 128;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 128, 128);
      return g.getImageData(0, 0, 128, 128).data;
    };
    const shipped = await pixels('icons/icon-512.png');
    const drawn = await pixels('data:image/svg+xml;base64,' + btoa(svg));
    let diff = 0;
    for (let i = 0; i < shipped.length; ++i) diff += Math.abs(shipped[i] - drawn[i]);
    const mid = (64 * 128 + 40) * 4;  // inside the block, left of its ring
    return { diff: diff / shipped.length, mid: Array.from(shipped.slice(mid, mid + 3)) };
  }, picture);
  assert.ok(result.diff < 6, 'the shipped icon differs from its picture by ' + result.diff.toFixed(1));
  const [r, g, b] = result.mid;
  assert.ok(b > r + 60 && b > g + 20, 'the block is blue: ' + result.mid);
});

test('the offline cache: each file downloaded once, sounds when a level opens, a new version only between levels', async () => {
  // A copy of the site, so that a new version can be put beside it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvanta-site-'));
  fs.cpSync(testSite, dir, { recursive: true });
  const origin = await h.startServer(dir);
  const log = [];
  const network = await slowNetwork(origin.url, { latency: 0, bytesPerSecond: 1e9 }, log);
  try {
    await withFreshPhone(async (p) => {
      const { page, context } = p;
      await context.addInitScript(() => {
        // Counts asks for persistent storage across reloads.
        if (navigator.storage) {
          navigator.storage.persisted = () => Promise.resolve(false);
          navigator.storage.persist = () => {
            localStorage.setItem('zv-persist-calls', String(Number(localStorage.getItem('zv-persist-calls') || 0) + 1));
            return Promise.resolve(true);
          };
        }
      });
      await page.goto(network.url);
      await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the main menu');
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
      await page.waitForTimeout(500);
      const downloads = {};
      for (const r of log) if (r.status === 200) downloads[r.path] = (downloads[r.path] || 0) + 1;
      assert.deepEqual(Object.entries(downloads).filter(([, n]) => n > 1), [], 'each file once');
      assert.ok(downloads['/zorvanta.wasm'] && downloads['/art/more.json'], 'the module and all the pictures came');
      assert.deepEqual(Object.keys(downloads).filter((f) => f.startsWith('/sounds/')), [], 'no sound yet');
      const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
      assert.doesNotMatch(sw.match(/var FILES = (.*);/)[1], /sounds\/|icons\//, 'the cache lists no sounds or icons');

      // Level 1 opens: the sounds come.
      await tapKind(p, 'red1_m2_o');
      const input = page.locator('.zv-dialog[data-kind=text] input');
      await input.waitFor({ timeout: 5000 });
      await page.waitForTimeout(400);
      await input.fill(NAME);
      await page.locator('.zv-dialog button[type=submit]').tap();
      await h.waitForState(page, (s) => s.screen === 'menu2_1_room', 'level select');
      await tapKind(p, 'no_1');
      await h.waitForState(page, (s) => s.screen === 'room1' && h.resting(s), 'level 1');
      await page.waitForFunction(() => window.zorvantaAudioState() !== 'none');
      const soundsCame = () => log.some((r) => r.path.startsWith('/sounds/') && r.status === 200);
      for (let i = 0; i < 100 && !soundsCame(); ++i) await page.waitForTimeout(50);
      assert.ok(soundsCame(), 'the sounds came with level 1');

      // A new version, found in the middle of the level, waits for its end.
      fs.writeFileSync(path.join(dir, 'sw.js'), sw.replace(/var VERSION = '([^']*)'/, "var VERSION = '$1-next'"));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting), null,
        { timeout: 20000, polling: 200 });
      await page.waitForTimeout(1200);
      assert.equal(await page.locator('#zv-notice:not([hidden])').count(), 0, 'no update during the level');
      for (const move of h.solution(1)) {
        const before = await h.waitForState(page, h.resting, 'the blocks to rest');
        const block = h.blockFor(before, move);
        await h.hold(p, block.x, block.y, () => h.waitForState(page, (s) =>
          h.find(s, h.MARKER).x !== h.find(before, h.MARKER).x ||
          h.find(s, h.MARKER).y !== h.find(before, h.MARKER).y, 'slide ' + move));
      }
      await h.waitForState(page, (s) => s.screen === 'win_room', 'the won screen');
      await page.locator('#zv-notice:not([hidden])').waitFor({ timeout: 10000 });
      await page.waitForFunction(() => document.getElementById('zv-notice').textContent === 'Updated', null,
        { timeout: 5000 });
      // The first progress saved asked for persistent storage, once only.
      await page.waitForFunction(() => window.zorvantaStorePending() === 0);
      await page.reload();
      await h.waitForState(page, (s) => s.screen === 'menu_room' && s.frame > 10, 'the menu after the update');
      assert.equal(await page.evaluate(() => localStorage.getItem('zv-persist-calls')), '1');
      assert.deepEqual(p.problems, []);
    });
  } finally {
    await network.close();
    await origin.close();
    fs.rmSync(dir, { recursive: true, force: true });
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
  const critical = FIRST_FRAME_FILES.concat(Object.keys(sizes).filter((f) => f.startsWith('fonts/') && !f.includes('-more')))
    .reduce((sum, f) => sum + (sizes[f] || 0), 0);
  report.before_first_frame_bytes = critical;
  console.log(`first download: ${(total / 1024).toFixed(0)} KB in ${files.length} files` +
    ` (the browser counted ${report.first_visit_transferred_bytes} bytes), ${(critical / 1024).toFixed(0)} KB` +
    ` before the first frame; first frame ${report.first_frame_ms} ms after navigation (the module held` +
    ` back a while), ${report.hanging_network_first_frame_ms} ms on a network that never answers`);
  assert.ok(total < BUDGET, `first download ${total} bytes, budget ${BUDGET}`);
  assert.ok(critical < FIRST_FRAME_BUDGET, `before the first frame ${critical} bytes, budget ${FIRST_FRAME_BUDGET}`);
});
