// The browser build played end to end in Debian's chromium: a phone-sized
// touch screen plays the tutorial and a lost game, the profile survives a
// reload, online and offline; the page installs, updates to a new build,
// keeps a second tab from writing and survives a reload during a save; a
// mouse and the Escape key work on a desktop-sized window.
//
//   EDGEWISE_WEB_URL=http://127.0.0.1:PORT/ node e2e.mjs
// scripts/test-web builds, serves and runs this.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const shots = process.env.EDGEWISE_SCREENSHOTS || path.join(root, 'build/web/screenshots');
const url = process.env.EDGEWISE_WEB_URL;
if (!url) throw new Error('EDGEWISE_WEB_URL is not set (scripts/test-web sets it)');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (install the chromium package)');
}

const flags = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--enable-unsafe-swiftshader'];

class Failure extends Error {}
function check(ok, what) {
  if (!ok) throw new Failure(what);
}

// Reads the game through the page's hooks and touches it like a player.
class Game {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }
  dump() { return this.page.evaluate(() => Module.edgewiseDump()); }
  stats() { return this.page.evaluate(() => Module.edgewiseStats()); }
  async shot(name) {
    fs.mkdirSync(shots, { recursive: true });
    await this.page.screenshot({ path: path.join(shots, name + '.png') });
  }
  async started() {
    await this.page.waitForFunction(() => window.edgewiseFirstFrame, null, { timeout: 30000 });
    const at = await this.page.evaluate(() => window.edgewiseFirstFrame);
    // The loading overlay fades out; screenshots should not catch it.
    await this.page.waitForTimeout(400);
    return at;
  }
  static top(d) { return d.scenes[d.scenes.length - 1]; }
  static object(scene, name) { return scene.objects.find((o) => o.name === name); }
  static field(d, index, name) {
    const s = d.scenes.find((x) => x.index === index);
    return s ? s.fields[name] : undefined;
  }
  static text(d, name) {
    for (const s of d.scenes) {
      const o = Game.object(s, name);
      if (o) return o.text;
    }
    return undefined;
  }
  static onCanvas(p) { return Math.abs(p[0]) <= 400 && Math.abs(p[1]) <= 711; }
  // The topmost visible button bound to `op`, in the topmost scene that has one.
  static button(d, op) {
    for (let i = d.scenes.length - 1; i >= 0; --i) {
      const hits = d.scenes[i].objects.filter(
        (o) => o.kind === 'button' && o.operation === op && o.visible && Game.onCanvas(o.world_position));
      if (hits.length) return hits[hits.length - 1];
    }
    return null;
  }
  // Canvas units (origin in the centre, y up) to CSS pixels of the page.
  // The screen's colours in its top and bottom 5 %, each beside the colour
  // just inside the canvas in the same column.
  async edges() {
    const png = await this.page.screenshot();
    const v = await this.page.evaluate(() => Module.edgewiseView());
    return this.page.evaluate(async ([b64, v]) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const g = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
      g.drawImage(bmp, 0, 0);
      const at = (x, y) => Array.from(g.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3));
      const k = bmp.width / v.out_w, top = v.top * k, bottom = (v.top + 1422 * v.scale) * k;
      const out = [];
      for (const fx of [0.05, 0.95])
        for (const fy of [0.01, 0.045]) {
          const x = fx * bmp.width;
          out.push({ where: `top ${fx},${fy}`, seen: at(x, fy * bmp.height), inside: at(x, top + 6 * k) });
          out.push({ where: `bottom ${fx},${fy}`, seen: at(x, (1 - fy) * bmp.height), inside: at(x, bottom - 6 * k) });
        }
      return out;
    }, [png.toString('base64'), v]);
  }
  async toPage(x, y) {
    return this.page.evaluate(([x, y]) => {
      const v = Module.edgewiseView();
      const r = Module.canvas.getBoundingClientRect();
      return {
        x: r.left + (v.left + (x + 400) * v.scale) * r.width / v.out_w,
        y: r.top + (v.top + (711 - y) * v.scale) * r.height / v.out_h,
      };
    }, [x, y]);
  }
  async until(what, pred, timeout = 10000) {
    const end = Date.now() + timeout;
    let d;
    while (Date.now() < end) {
      d = await this.dump();
      const r = await pred(d);
      if (r) return r;
      await this.page.waitForTimeout(50);
    }
    throw new Failure(`timed out waiting for ${what}; top scene ${d && Game.top(d).name}`);
  }
  async buttonAt(op) {
    const b = await this.until(`button ${op}`, (d) => Game.button(d, op));
    return this.toPage(b.world_position[0], b.world_position[1]);
  }
  async tap(op) {
    const p = await this.buttonAt(op);
    await this.page.touchscreen.tap(p.x, p.y);
  }
  async click(op) {
    const p = await this.buttonAt(op);
    await this.page.mouse.click(p.x, p.y);
  }
  // Playwright's touchscreen only taps; a swipe is a CDP touch sequence.
  async swipe(dir) {
    const c = await this.toPage(0, -100);
    const step = { 1: [0, -1], 2: [0, 1], 3: [1, 0], 4: [-1, 0] }[dir];
    const at = (i) => [{ x: c.x + step[0] * 30 * i, y: c.y + step[1] * 30 * i, id: 7 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    for (let i = 1; i <= 5; ++i) {
      await this.page.waitForTimeout(20);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i) });
    }
    await this.page.waitForTimeout(20);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

const near = (a, b) => a && b && a.every((v, i) => Math.abs(v - b[i]) < 1e-3);
const edges = ['spriteRenderer_TOP', 'spriteRenderer_DOWN', 'spriteRenderer_RIGHT', 'spriteRenderer_LEFT'];

// The edge (1 up, 2 down, 3 right, 4 left) whose colour is the card's.
function rightAnswer(d) {
  const play = d.scenes.find((s) => s.index === 1);
  const face = play && Game.object(play, 'Rend');
  if (!face || !face.color) return 0;
  for (let e = 0; e < 4; ++e) {
    const sp = Game.object(play, edges[e]);
    if (sp && near(sp.color, face.color)) return e + 1;
  }
  return 0;
}

function cardAtRest(d) {
  const play = d.scenes.find((s) => s.index === 1);
  const card = play && Game.object(play, 'card');
  return card && near(card.world_position, [0, 0, 0]);
}

const metrics = {};

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// The server's root is a link: the first build, the next build, or nothing.
const serveRoot = process.env.EDGEWISE_WEB_ROOT;
const [firstBuild, nextBuild, noBuild] = (process.env.EDGEWISE_WEB_BUILDS || '').split(':');
function serve(dir) {
  const tmp = serveRoot + ".tmp";
  fs.rmSync(tmp, { force: true });
  fs.symlinkSync(dir, tmp);
  fs.renameSync(tmp, serveRoot);
}

async function openPhone(browser, init, arg) {
  const ctx = await browser.newContext(phone);
  if (init) await ctx.addInitScript(init, arg);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  const g = new Game(page, await ctx.newCDPSession(page));
  g.errors = errors;
  g.firstFrame = await g.started();
  return { ctx, page, g };
}

async function saved(g) {
  await g.until('saved', async () => {
    const s = await g.stats();
    return s.syncs_done === s.syncs_started;
  });
}

// A fresh profile shows the daily bonus first; its coins come with the tap.
async function takeBonus(g) {
  await g.until('daily bonus', (d) => Game.button(d, 'ContinuePressed'));
  await g.tap('ContinuePressed');
  await g.until('bonus panel closed', (d) => !Game.button(d, 'ContinuePressed'));
  return Number(Game.text(await g.dump(), 'COINS'));
}

// The first game is the tutorial: two right swipes (down, then up), a wrong
// one, the revive countdown runs out, back to the menu. `during` runs while
// the first task waits. Returns the menu's coins and record.
async function playTutorial(g, during) {
  const page = g.page;
  await g.tap('ColorPlay');
  // Modus is read at the scene's start, which runs on its first frame.
  let d = await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d) && d);
  check(Game.field(d, 1, 'FirstGame') === 2, `the first game is no tutorial: ${JSON.stringify(d.scenes.map((s) => s.fields))}`);
  if (during) await during();
  const expected = [2, 1];
  for (let task = 0; task < 2; ++task) {
    d = await g.until(`task ${task + 1}`, (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === task && d);
    const right = rightAnswer(d);
    check(right === expected[task], `task ${task + 1}: the card's colour is at edge ${right}, not ${expected[task]}`);
    const downsBefore = (await g.stats()).pointer_downs;
    await g.swipe(right);
    await g.until(`point ${task + 1}`, (d) => Game.field(d, 1, 'Punkte') === task + 1);
    check((await g.stats()).pointer_downs === downsBefore + 1, 'one swipe arrived as several touches');
    if (task === 0 && g.shots) await g.shot('4-play-after-first-swipe');
  }
  // A wrong swipe loses; the revive countdown runs out to the summary.
  d = await g.until('task 3', (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === 2 && d);
  const right = rightAnswer(d);
  await g.swipe(right === 1 ? 2 : 1);
  await g.until('revive offer', (d) => Game.button(d, 'REVIVE'));
  if (g.shots) await g.shot('5-revive');
  await g.until('summary', (d) => Game.button(d, 'ToMenü'), 8000);
  if (g.shots) await g.shot('6-summary');
  for (let i = 0; i < 5; ++i) {
    d = await g.dump();
    if (!d.scenes.some((s) => s.index === 1)) break;
    if (Game.button(d, 'ToMenü')) await g.tap('ToMenü');
    await page.waitForTimeout(400);
  }
  d = await g.until('menu again', (d) => Game.top(d).index === 0 && Game.button(d, 'ColorPlay') && d);
  return { coins: Game.text(d, 'COINS'), best: Game.text(d, 'HighscoreText') };
}

// Above and below the canvas a tall phone shows the scene's background going
// on, not black bars.
async function checkFullScreen(g, what) {
  for (const e of await g.edges()) {
    const s = e.seen, dark = s[0] + s[1] + s[2] < 48;
    const same = s.every((c, i) => Math.abs(c - e.inside[i]) <= 10);
    check(!dark && same, `${what}, ${e.where}: rgb(${s}) where the background is rgb(${e.inside})`);
  }
}

async function phoneGameSurvivesReload(browser) {
  // The browser's answer to persist() is its own; here it says no.
  const { ctx, page, g } = await openPhone(browser, () => {
    window.persistAsked = 0;
    if (navigator.storage) {
      navigator.storage.persisted = () => Promise.resolve(false);
      navigator.storage.persist = () => { ++window.persistAsked; return Promise.resolve(false); };
    }
  });
  metrics.firstFrameMs = g.firstFrame;
  g.shots = true;
  let stats = await g.stats();
  check(stats.storage === 'indexeddb', `profile not in IndexedDB: ${JSON.stringify(stats)}`);

  await g.until('daily bonus', (d) => Game.button(d, 'ContinuePressed'));
  await g.shot('1-menu-bonus');
  const downs = stats.pointer_downs;
  const bonusCoins = await takeBonus(g);
  stats = await g.stats();
  check(stats.pointer_downs === downs + 1, `one tap arrived as ${stats.pointer_downs - downs} presses`);
  check(bonusCoins > 0, `no coins after the daily bonus: ${bonusCoins}`);
  await g.shot('2-menu');
  await checkFullScreen(g, 'menu');
  check(await page.evaluate(() => window.persistAsked) === 0, 'persistent storage was asked for before a game');

  const playing = () => page.evaluate(() => ({ lock: window.edgewiseWakeLock(), requests: window.edgewiseWakeLockRequests }));
  const { coins, best } = await playTutorial(g, async () => {
    await g.shot('3-play-first-task');
    await checkFullScreen(g, 'play');
    const w = await playing();
    check(w.requests > 0, 'no screen wake lock asked for while a game runs');
    if (w.lock !== 'held') console.log(`     note: the browser did not grant the wake lock (${w.lock})`);
    // Hidden, the game stands still, the profile is saved and the wake lock
    // goes; shown, it goes on and asks again.
    const before = await g.stats();
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await g.stats();
    const timeHidden = Game.field(await g.dump(), 1, 'TimeLeft');
    await page.waitForTimeout(700);
    const stillHidden = await g.stats();
    check(stillHidden.frames === hidden.frames,
      `the game ran ${stillHidden.frames - hidden.frames} frames while hidden`);
    check(Game.field(await g.dump(), 1, 'TimeLeft') === timeHidden, 'the task timer ran while hidden');
    check(hidden.syncs_started > before.syncs_started, 'hiding the page did not save the profile');
    check((await playing()).lock === 'none', 'the wake lock was kept while hidden');
    await page.evaluate(() => {
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    check((await g.stats()).frames > stillHidden.frames + 3, 'the game did not resume when shown');
    check((await playing()).requests > w.requests, 'the wake lock was not asked for again when shown');
  });
  check((await playing()).lock === 'none', 'the wake lock was kept on the menu');
  check(Number(coins) > bonusCoins, `two right answers earned no coins: ${bonusCoins} -> ${coins}`);
  check(/\b2\b/.test(best), `the record of 2 points is not shown: "${best}"`);
  check(await page.evaluate(() => window.persistAsked) === 1, 'persistent storage was not asked for after the first game');
  stats = await g.stats();
  check(/may clear your saved progress/.test(stats.notice), `the refusal was not shown: "${stats.notice}"`);
  // Said once, on the menu, with what to do, where it can be read.
  const warning = () => page.evaluate(() => {
    const k = document.getElementById('keep');
    return { shown: !k.hidden && k.getBoundingClientRect().height > 0, text: k.textContent, times: window.edgewiseStorageWarnings || 0 };
  });
  let w = await warning();
  check(w.shown && w.times === 1 && /install/i.test(w.text) && /export/i.test(w.text),
    `the storage warning on the menu: ${JSON.stringify(w)}`);
  await g.shot('7-menu-after-game');
  await page.locator('#keep-ok').tap();
  check(!(await warning()).shown, 'the storage warning stayed after OK');
  // The page names the game for a screen reader and said the lost game's points.
  check(await page.getByRole('application', { name: /Edgewise/ }).count() === 1, 'the canvas has no accessible name');
  const said = await page.evaluate(() => window.edgewiseSaid || []);
  check(said.some((l) => /Lost, 2 points, a new record/.test(l)), `the live region said: ${JSON.stringify(said)}`);
  check(said.some((l) => /^Menu/.test(l)), `the live region did not name the menu: ${JSON.stringify(said)}`);
  check(await page.locator('#said[aria-live="polite"]').count() === 1, 'no polite live region');
  await saved(g);

  await page.reload();
  metrics.firstFrameReloadMs = await g.started();
  const d = await g.until('menu after reload', (d) => Game.button(d, 'ColorPlay') && d);
  await g.shot('8-menu-after-reload');
  check(Game.text(d, 'COINS') === coins, `coins after reload ${Game.text(d, 'COINS')}, before ${coins}`);
  check(Game.text(d, 'HighscoreText') === best,
    `record after reload "${Game.text(d, 'HighscoreText')}", before "${best}"`);
  check(!Game.button(d, 'ContinuePressed'), 'the daily bonus came again after a reload');
  metrics.journal = (await g.stats()).journal;
  check(metrics.journal === 'delete', `the profile is in ${metrics.journal} mode, not a rollback journal`);
  check((await warning()).times === 0, 'the storage warning came again after a reload');
  // The settings screen keeps saying it, until an install makes the browser promise.
  await g.tap('OpenSettings');
  await g.until('the warning in the settings', async () => /may clear/.test((await g.stats()).lasting));
  await g.shot('8b-settings-storage-warning');
  await g.tap('backpressed');
  await g.until('menu', async (d) => Game.top(d).index === 0 && (await g.stats()).lasting === '');
  await page.evaluate(() => {
    navigator.storage.persist = () => { ++window.persistAsked; return Promise.resolve(true); };
    window.dispatchEvent(new Event('appinstalled'));
  });
  await page.waitForFunction(() => window.edgewisePersisted === true, null, { timeout: 5000 });
  await g.tap('OpenSettings');
  await g.until('settings', (d) => Game.top(d).index === 4);
  await page.waitForTimeout(300);
  const lasting = (await g.stats()).lasting;
  check(lasting === '', `after the install the settings still say "${lasting}"`);
  check(g.errors.length === 0, `page errors: ${g.errors.join('; ')}`);
  await ctx.close();
}

async function safeAreaKeepsTheCanvasClear(browser) {
  const ctx = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await ctx.newPage();
  await page.goto(url);
  const g = new Game(page, await ctx.newCDPSession(page));
  await g.started();
  await g.until('daily bonus', (d) => Game.button(d, 'ContinuePressed'));
  // As a phone with a notch and a home bar reports them (headless Chromium has none).
  await page.evaluate(() => {
    document.getElementById('edgewise-safe-area').style.padding = '47px 0px 34px 0px';
    Module.edgewiseSafeAreaChanged();
  });
  await page.waitForTimeout(200);
  const v = await page.evaluate(() => Module.edgewiseView());
  check(v.safe[0] === 94 && v.safe[2] === 68, `the page's insets did not reach the game: ${JSON.stringify(v)}`);
  check(v.top >= v.safe[0] - 0.5 && v.top + 1422 * v.scale <= v.out_h - v.safe[2] + 0.5,
    `the canvas is not inside the safe area: ${JSON.stringify(v)}`);
  // Taps land on the canvas where it now is.
  await g.tap('ContinuePressed');
  await g.until('bonus panel closed', (d) => !Game.button(d, 'ContinuePressed'));
  await page.waitForTimeout(200);
  await g.shot('11-safe-area');
  await checkFullScreen(g, 'menu with a notch');
  await ctx.close();
}

async function pngSize(page, href) {
  return page.evaluate(async (href) => {
    const r = await fetch(href);
    const b = new DataView(await r.arrayBuffer());
    const png = b.getUint32(0) === 0x89504e47 && b.getUint32(12) === 0x49484452;
    return { ok: r.ok, type: r.headers.get('content-type'), png, w: b.getUint32(16), h: b.getUint32(20) };
  }, href);
}

async function installable(browser) {
  const { ctx, page } = await openPhone(browser);
  const link = await page.evaluate(() => {
    const m = document.querySelector('link[rel="manifest"]');
    const a = document.querySelector('link[rel="apple-touch-icon"]');
    return { manifest: m && m.href, apple: a && a.href };
  });
  check(link.manifest, 'no <link rel="manifest">');
  const res = await page.evaluate(async (href) => {
    const r = await fetch(href);
    return { type: r.headers.get('content-type'), text: await r.text() };
  }, link.manifest);
  check(/application\/manifest\+json/.test(res.type), `manifest served as ${res.type}`);
  const m = JSON.parse(res.text);
  for (const [k, v] of Object.entries({ name: 'Edgewise', short_name: 'Edgewise', display: 'standalone', orientation: 'portrait' }))
    check(m[k] === v, `manifest ${k} is ${JSON.stringify(m[k])}, not ${JSON.stringify(v)}`);
  check(new URL(m.start_url, link.manifest).href === url, `start_url ${m.start_url} is not the game`);
  for (const k of ['theme_color', 'background_color']) check(/^#[0-9a-f]{6}$/i.test(m[k] || ''), `manifest ${k}: ${m[k]}`);
  const want = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
  for (const [sizes, purpose] of want) {
    const icon = m.icons.find((i) => i.sizes === sizes && (i.purpose || 'any').split(' ').includes(purpose));
    check(icon, `no ${purpose} icon of ${sizes}`);
    const p = await pngSize(page, new URL(icon.src, link.manifest).href);
    check(p.ok && p.png && `${p.w}x${p.h}` === sizes, `icon ${icon.src}: ${JSON.stringify(p)}`);
  }
  check(link.apple, 'no apple-touch-icon');
  const apple = await pngSize(page, link.apple);
  check(apple.ok && apple.png && apple.w === 180, `apple-touch-icon: ${JSON.stringify(apple)}`);
  await ctx.close();
}

// The first visit leaves a service worker with every file of the build.
async function offlineReady(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const version = document.querySelector('meta[name="edgewise-build"]').content;
    const keys = await caches.keys();
    const cache = await caches.open('edgewise-' + version);
    return { state: reg.active && reg.active.state, version, keys, files: (await cache.keys()).length };
  });
}

async function waitOfflineReady(g) {
  let r;
  for (let i = 0; i < 100; ++i) {
    r = await offlineReady(g.page);
    if (r.state === 'activated' && r.keys.includes('edgewise-' + r.version)) return r;
    await g.page.waitForTimeout(100);
  }
  throw new Failure(`the offline copy never got ready: ${JSON.stringify(r)}`);
}

async function offlineGameKeepsCoins(browser) {
  const { ctx, page, g } = await openPhone(browser);
  await takeBonus(g);
  await saved(g);
  const ready = await waitOfflineReady(g);
  check(ready.files >= 10, `the offline cache holds ${ready.files} files`);
  // Offline, and the server gone as well: only the service worker answers.
  await ctx.setOffline(true);
  serve(noBuild);
  try {
    await page.reload();
    await g.started();
    await g.shot('11-offline-menu');
    const { coins } = await playTutorial(g);
    await saved(g);
    await page.reload();
    await g.started();
    const d = await g.until('menu after offline reload', (d) => Game.button(d, 'ColorPlay') && d);
    check(Game.text(d, 'COINS') === coins, `offline coins after reload ${Game.text(d, 'COINS')}, before ${coins}`);
    check(!Game.button(d, 'ContinuePressed'), 'the daily bonus came again offline');
  } finally {
    serve(firstBuild);
    await ctx.setOffline(false);
  }
  check(g.errors.length === 0, `page errors: ${g.errors.join('; ')}`);
  await ctx.close();
}

async function newBuildReplacesCache(browser) {
  const { ctx, page, g } = await openPhone(browser);
  const coins = await takeBonus(g);
  await saved(g);
  const first = await waitOfflineReady(g);
  // The second start runs on the offline copy.
  await page.reload();
  await g.started();
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker does not control the page');
  try {
    serve(nextBuild);
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    // Installed in the background: the running page keeps its build and
    // offers the new one between games.
    await page.waitForFunction(() => getComputedStyle(document.getElementById('update')).display !== 'none', null, { timeout: 15000 });
    let now = await offlineReady(page);
    check(now.version === first.version, 'the page changed build without asking');
    check(now.keys.length === 2, `caches while the new build waits: ${now.keys}`);
    await g.shot('12-update-ready');
    const pill = await page.evaluate(() => {
      const e = document.getElementById('update');
      return { h: e.getBoundingClientRect().height, line: parseFloat(getComputedStyle(e).fontSize) * 1.4 + 20 };
    });
    check(pill.h <= pill.line, `the update pill wraps: ${pill.h} px high for one line of ${pill.line}`);
    await page.reload();
    await g.started();
    check((await offlineReady(page)).version === first.version, 'a reload took the new build before it was accepted');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('update')).display !== 'none', null, { timeout: 15000 });
    const box = await page.locator('#update').boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction((v) => document.querySelector('meta[name="edgewise-build"]').content !== v,
      first.version, { timeout: 15000 });
    await g.started();
    now = await waitOfflineReady(g);
    check(now.version !== first.version, 'still the old build');
    check(now.keys.length === 1 && now.keys[0] === 'edgewise-' + now.version, `caches after the update: ${now.keys}`);
    const d = await g.until('menu in the new build', (d) => Game.button(d, 'ColorPlay') && d);
    check(Number(Game.text(d, 'COINS')) === coins, `coins in the new build ${Game.text(d, 'COINS')}, before ${coins}`);
  } finally {
    serve(firstBuild);
  }
  await ctx.close();
}

// A second tab on the same profile would save its own copy over the first's.
async function secondTabWaits(browser) {
  const ctx = await browser.newContext(phone);
  const first = await ctx.newPage();
  await first.goto(url);
  const g1 = new Game(first, await ctx.newCDPSession(first));
  await g1.started();
  const coins = await takeBonus(g1);
  await saved(g1);
  const before = await g1.stats();

  const second = await ctx.newPage();
  await second.goto(url);
  await second.waitForFunction(() => window.edgewiseWaitingForTab === true, null, { timeout: 15000 });
  await second.waitForTimeout(1000);
  const g2 = new Game(second, await ctx.newCDPSession(second));
  const text = await second.evaluate(() => document.getElementById('status').textContent);
  check(/open in another tab/.test(text), `the second tab says "${text}"`);
  await g2.shot('13-second-tab');
  const s2 = await g2.stats();
  check(s2.frames === 0 && s2.syncs_started === 0, `the second tab ran or saved: ${JSON.stringify(s2)}`);
  const s1 = await g1.stats();
  check(s1.syncs_started === before.syncs_started, 'the first tab stopped being the one that saves');
  // Saved by the first tab after the second one read the profile: the second
  // must read it again once it is its turn.
  await g1.tap('OpenSettings');
  await g1.tap('SoundToggle');
  await g1.until('sound off in the first tab', (d) => Game.field(d, 4, 'Sound') === false);
  await saved(g1);

  await first.close();
  await g2.started();
  let d = await g2.until('menu in the second tab', (d) => Game.button(d, 'ColorPlay') && d);
  check(Number(Game.text(d, 'COINS')) === coins, `coins in the second tab ${Game.text(d, 'COINS')}, first had ${coins}`);
  check(!Game.button(d, 'ContinuePressed'), 'the second tab started a fresh profile');
  await g2.tap('OpenSettings');
  d = await g2.until('settings in the second tab', (d) => Game.field(d, 4, 'Sound') !== undefined && d);
  check(Game.field(d, 4, 'Sound') === false, 'the second tab has the profile from before the first tab\'s last save');
  await ctx.close();
}

// A reload while a save is being written to IndexedDB loses that save and
// nothing else: the stored profile is the one before it, whole.
async function reloadDuringSave(browser) {
  const { ctx, page, g } = await openPhone(browser, () => {
    window.profilePuts = [];
    window.afterBrokenSave = !!sessionStorage.getItem('brokenSave');
    let dead = false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const req = put.call(this, value, key);
      const name = String(key);
      // As if the tab died here: this save and every later one never land.
      if (dead) {
        this.transaction.abort();
        return req;
      }
      if (/\/data\//.test(name)) {
        window.profilePuts.push([name, value && value.contents ? value.contents.byteLength : 0]);
        if (window.breakNextSave && /profile\.db$/.test(name)) {
          dead = true;
          sessionStorage.setItem('brokenSave', name);
          this.transaction.abort();
          location.reload();
        }
      }
      return req;
    };
  });
  const coins = await takeBonus(g);
  await saved(g);
  const puts = await page.evaluate(() => window.profilePuts);
  const biggest = Math.max(...puts.map((p) => p[1]));
  metrics.saveBytes = biggest;
  check(puts.every((p) => !/-wal$|-shm$|-journal$/.test(p[0])), `a save copied ${puts.map((p) => p[0]).join(', ')}`);
  check(biggest <= 64 * 1024, `a save copied ${biggest} bytes`);

  await g.tap('ColorPlay');
  let d = await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d) && d);
  await saved(g);
  // The right answer writes the coins; its save is cut off by a reload.
  await page.evaluate(() => { window.breakNextSave = true; });
  await g.swipe(rightAnswer(d));
  await page.waitForFunction(() => window.afterBrokenSave && window.edgewiseFirstFrame, null, { timeout: 15000 });
  await g.started();
  const stats = await g.stats();
  check(stats.storage === 'indexeddb' && stats.notice === '', `after the broken save: ${JSON.stringify(stats)}`);
  d = await g.until('menu after the broken save', (d) => Game.button(d, 'ColorPlay') && d);
  check(Number(Game.text(d, 'COINS')) === coins, `coins after the broken save ${Game.text(d, 'COINS')}, the save before had ${coins}`);
  // And saving works on.
  await g.tap('ColorPlay');
  d = await g.until('play scene again', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d) && d);
  await g.swipe(rightAnswer(d));
  await g.until('a point', (d) => Game.field(d, 1, 'Punkte') === 1);
  await saved(g);
  await page.reload();
  await g.started();
  d = await g.until('menu after reload', (d) => Game.button(d, 'ColorPlay') && d);
  check(Number(Game.text(d, 'COINS')) > coins, `the point after the broken save was not kept: ${Game.text(d, 'COINS')} coins`);
  await ctx.close();
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b), m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// Performance figures, printed: the game's first frame against the floor
// page's (webapp/floor: SDL2 opens the canvas, SDL2_ttf draws a line), both
// from this server, in pairs whose order alternates. Cold: a fresh context
// for every load, nothing cached, a new profile. Warm: one context per page,
// every file from that page's own service worker (the game's offline copy,
// the floor's worker), the game on the profile it made. Both pages report
// window.edgewiseFirstFrame, performance.now() after their first present.
async function firstFrameTimes() {
  // A browser of its own: pages an earlier test left behind would slow one side.
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: flags });
  try {
    await pairedFirstFrames(browser);
  } finally {
    await browser.close();
  }
}

async function pairedFirstFrames(browser) {
  const runs = Number(process.env.EDGEWISE_WEB_RUNS) || 7;
  const at = { game: url, floor: new URL('floor/', url).href };
  const load = async (page, which) => {
    await page.goto(at[which]);
    await page.waitForFunction(() => window.edgewiseFirstFrame, null, { timeout: 30000 });
    return page.evaluate(() => window.edgewiseFirstFrame);
  };
  const order = (i) => (i % 2 ? ['floor', 'game'] : ['game', 'floor']);
  const cold = { game: [], floor: [] };
  for (let i = 0; i < runs; ++i)
    for (const which of order(i)) {
      const ctx = await browser.newContext(phone);
      cold[which].push(await load(await ctx.newPage(), which));
      await ctx.close();
    }

  const pages = {}, contexts = [];
  for (const which of ['game', 'floor']) {
    const ctx = await browser.newContext(phone);
    contexts.push(ctx);
    const page = await ctx.newPage();
    await load(page, which);
    if (which === 'game') await waitOfflineReady(new Game(page));
    else {
      const active = () => page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        return !!(reg && reg.active && reg.active.state === 'activated');
      });
      for (let i = 0; i < 300 && !(await active()); ++i) await page.waitForTimeout(100);
    }
    await load(page, which);
    check(await page.evaluate(() => !!navigator.serviceWorker.controller), `the ${which} page's service worker does not control it`);
    // Idle between its loads: a running page would slow the other's.
    await page.goto('about:blank');
    pages[which] = page;
  }
  const warm = { game: [], floor: [] };
  for (let i = 0; i < runs; ++i)
    for (const which of order(i)) {
      warm[which].push(await load(pages[which], which));
      await pages[which].goto('about:blank');
    }
  for (const ctx of contexts) await ctx.close();
  metrics.firstFrame = { cold, warm };
}

// Work before the first frame that only costs time: the canvas sized again
// for a window made twice (each sizing reallocates the WebGL drawing
// buffer), every WebGL extension the browser has switched on.
async function firstFrameDoesNoExtraWork(browser) {
  const { ctx, page } = await openPhone(browser, () => {
    const seen = window.edgewiseCanvasWork = { sizings: [], extensions: [] };
    for (const prop of ['width', 'height']) {
      const d = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, prop);
      Object.defineProperty(HTMLCanvasElement.prototype, prop, {
        get: d.get,
        set(v) {
          if (!window.edgewiseFirstFrame) seen.sizings.push(prop + ' ' + v);
          d.set.call(this, v);
        },
        configurable: true,
      });
    }
    const getExtension = WebGLRenderingContext.prototype.getExtension;
    WebGLRenderingContext.prototype.getExtension = function (name) {
      if (!window.edgewiseFirstFrame) seen.extensions.push(name);
      return getExtension.call(this, name);
    };
  });
  const seen = await page.evaluate(() => window.edgewiseCanvasWork);
  // SDL sizes it 1 x 1 to see whether CSS sizes it, then to its pixels.
  check(seen.sizings.length <= 4, `the canvas was sized ${seen.sizings.length} times before the first frame: ${seen.sizings.join(', ')}`);
  check(seen.extensions.length === 0, `WebGL extensions switched on before the first frame: ${seen.extensions.join(', ')}`);
  await ctx.close();
}

// The settings screen hands the profile to the player as a download and takes
// one back from the file picker; a reset in between is undone by the import.
async function profileExportAndImport(browser) {
  const { ctx, page, g } = await openPhone(browser);
  const coins = await takeBonus(g);
  await g.tap('OpenSettings');
  await g.until('settings', (d) => Game.button(d, 'ExportPress'));
  const download = page.waitForEvent('download', { timeout: 10000 }).catch(() => null);
  await g.tap('ExportPress');
  const said = await g.until('export said', (d) => Game.text(d, 'Status') || false);
  const got = await download;
  check(got, `no download; the screen said "${said}"`);
  if (!got) { await ctx.close(); return; }
  const file = await got.path();
  const head = fs.readFileSync(file).subarray(0, 16).toString('latin1');
  check(head === 'SQLite format 3\0', `the download is no SQLite file: ${JSON.stringify(head)}`);

  await g.tap('ResetPress');
  await g.tap('ResetConfirm');
  await g.until('reset', (d) => /Started afresh/.test(Game.text(d, 'Status') || ''));
  const chooser = page.waitForEvent('filechooser');
  await g.tap('ImportPress');
  await (await chooser).setFiles(file);
  // The import goes on over a few frames; the settings screen then says how it ended (a
  // failure too, which an empty status line alone would not tell apart).
  const ended = await g.until('the import ended', (d) => {
    // The screen wraps the message to its width.
    const s = (Game.text(d, 'Status') || '').replace(/\n/g, ' ');
    return /^Imported |was not imported|^Could not/.test(s) && s;
  });
  check(/^Imported profile-import\.db; the old profile is kept as /.test(ended), `the import said "${ended}"`);
  await g.tap('backpressed');
  await g.until('menu', (d) => Game.top(d).index === 0 && Game.text(d, 'COINS') !== undefined);
  // A scene starts on the frame after the one that loaded it; until then its texts are the
  // ones it was built with (the coin counter's "0").
  const loadedBy = (await g.stats()).frames;
  await page.waitForFunction((f) => Module.edgewiseStats().frames > f + 1, loadedBy, { timeout: 10000 });
  const d = await g.dump();
  check(Number(Game.text(d, 'COINS')) === coins, `after the import the menu shows ${Game.text(d, 'COINS')} coins, not ${coins}`);
  check(!Game.button(d, 'ContinuePressed'), 'the imported profile lost its daily bonus date');
  await ctx.close();
}

// A phone held sideways is asked to turn upright; held upright it is not.
async function landscapeHint(browser) {
  for (const [w, h, shown] of [[844, 390, true], [390, 844, false]]) {
    const ctx = await browser.newContext({ viewport: { width: w, height: h }, hasTouch: true, isMobile: true });
    const page = await ctx.newPage();
    await page.goto(url);
    const hint = await page.evaluate(() => {
      const e = document.getElementById('rotate');
      const r = e.getBoundingClientRect();
      return { display: getComputedStyle(e).display, w: r.width, h: r.height, text: e.textContent };
    });
    const visible = hint.display !== 'none' && hint.w > 0 && hint.h > 0;
    check(visible === shown, `at ${w}x${h} the turn-upright hint is ${visible ? 'shown' : 'hidden'}: ${JSON.stringify(hint)}`);
    if (shown) {
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, '12-landscape-hint.png') });
    }
    await ctx.close();
  }
}

async function mouseAndBackKey(browser) {
  const ctx = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await ctx.newPage();
  await page.goto(url);
  const g = new Game(page, null);
  await g.started();
  const fresh = await g.dump();
  if (Game.button(fresh, 'ContinuePressed')) await g.click('ContinuePressed');
  await g.until('bonus panel closed', (d) => !Game.button(d, 'ContinuePressed'));
  const downs = (await g.stats()).pointer_downs;
  await g.click('OpenShop');
  await g.until('shop', (d) => Game.top(d).index === 2);
  check((await g.stats()).pointer_downs === downs + 1, 'one click arrived as several presses');

  // The privacy page is on the last shop page: drag there with the mouse.
  for (let i = 0; i < 6; ++i) {
    if (Game.button(await g.dump(), 'PrivacyPolicy')) break;
    const from = await g.toPage(250, 0), to = await g.toPage(-250, 0);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let s = 1; s <= 5; ++s) {
      await page.mouse.move(from.x + (to.x - from.x) * s / 5, from.y);
      await page.waitForTimeout(20);
    }
    await page.mouse.up();
    await page.waitForTimeout(500);
  }
  await g.shot('9-shop-desktop');
  // Nothing leaves the machine: the policy page is answered here.
  await ctx.route(/\/privacy/, (route) => route.fulfill({ contentType: 'text/html', body: 'policy' }));
  const popup = ctx.waitForEvent('page', { timeout: 5000 });
  await g.click('PrivacyPolicy');
  const tab = await popup;
  await tab.waitForURL(/privacy/, { timeout: 5000 }).catch(() => {});
  check(/^https:\/\/[^/]+\/(.+\/)?privacy$/.test(tab.url()), `privacy opened "${tab.url()}"`);
  check(page.url() === url, 'the game page navigated away');
  await tab.close();

  await page.keyboard.press('Escape');
  await g.until('menu after Escape', (d) => Game.top(d).index === 0 && d.scenes.length === 1);
  await ctx.close();
}

async function privateWindowKeepsNothing(browser) {
  const ctx = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  // As in a private window of a browser that offers no IndexedDB there.
  await ctx.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
  });
  const page = await ctx.newPage();
  await page.goto(url);
  const g = new Game(page, await ctx.newCDPSession(page));
  await g.started();
  const stats = await g.stats();
  check(stats.storage === 'memory', `storage is ${stats.storage}`);
  check(/private/i.test(stats.notice), `no notice for the player: "${stats.notice}"`);
  await g.shot('10-private-notice');
  await g.tap('ContinuePressed');
  const coins = await g.until('bonus paid', (d) => Number(Game.text(d, 'COINS')) > 0 && Game.text(d, 'COINS'));
  await g.tap('ColorPlay');
  await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0);
  await page.reload();
  await g.started();
  const d = await g.until('menu after reload', (d) => Game.button(d, 'ColorPlay') && d);
  check(Game.button(d, 'ContinuePressed'), `a memory profile outlived the page (coins were ${coins})`);
  await ctx.close();
}

// A tap that wobbles by 2 px answers nothing; a right answer vibrates once
// for 10 ms and a wrong one for 40 ms (navigator.vibrate is stubbed).
async function wobbleAndVibration(browser) {
  const ctx = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  await ctx.addInitScript(() => {
    window.edgewiseVibrations = [];
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true, value: (p) => { window.edgewiseVibrations.push(p); return true; },
    });
  });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  const g = new Game(page, await ctx.newCDPSession(page));
  await g.started();
  await g.tap('ContinuePressed');
  await g.until('bonus panel closed', (d) => !Game.button(d, 'ContinuePressed'));
  await g.tap('ColorPlay');
  let d = await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d) && d);
  const vibrations = () => page.evaluate(() => window.edgewiseVibrations);

  const c = await g.toPage(0, -100);
  const at = (dx, dy) => [{ x: c.x + dx, y: c.y + dy, id: 5 }];
  await g.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0, 0) });
  for (const [dx, dy] of [[1, 0], [2, 1], [0, 2], [-1, 1], [1, -1]]) {
    await page.waitForTimeout(20);
    await g.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(dx, dy) });
  }
  await page.waitForTimeout(20);
  await g.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(400);
  d = await g.dump();
  check(Game.field(d, 1, 'RICHTUNG') === 0 && Game.field(d, 1, 'Lost') === false &&
    Game.field(d, 1, 'Punkte') === 0,
  `a 2 px wobble answered: ${JSON.stringify(Game.top(d).fields)}`);
  check((await vibrations()).length === 0, 'a wobble vibrated');

  await g.swipe(rightAnswer(d));
  await g.until('a point', (d) => Game.field(d, 1, 'Punkte') === 1);
  await page.waitForTimeout(100);
  check(JSON.stringify(await vibrations()) === '[10]',
    `a right answer vibrated ${JSON.stringify(await vibrations())}`);
  await g.shot('11-right-answer');

  d = await g.until('task 2', (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === 1 && d);
  await g.swipe(rightAnswer(d) === 1 ? 2 : 1);
  await g.until('revive offer', (d) => Game.button(d, 'REVIVE'));
  check(JSON.stringify(await vibrations()) === '[10,40]',
    `a wrong answer vibrated ${JSON.stringify(await vibrations())}`);
  check(errors.length === 0, `page errors: ${errors.join('; ')}`);
  await ctx.close();
}

// Every node that reaches the page's speakers also feeds an analyser here,
// and the loudest sample since the last reset is kept.
function listenToSpeakers() {
  window.edgewisePeak = 0;
  window.edgewiseAnalysers = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (dest, ...rest) {
    const r = connect.call(this, dest, ...rest);
    if (dest instanceof AudioDestinationNode) {
      const a = this.context.createAnalyser();
      a.fftSize = 2048;
      connect.call(this, a);
      window.edgewiseAnalysers.push(a);
    }
    return r;
  };
  const buf = new Float32Array(2048);
  setInterval(() => {
    for (const a of window.edgewiseAnalysers) {
      a.getFloatTimeDomainData(buf);
      for (const v of buf) window.edgewisePeak = Math.max(window.edgewisePeak, Math.abs(v));
    }
  }, 15);
}

const arrowOf = { 1: 'ArrowUp', 2: 'ArrowDown', 3: 'ArrowRight', 4: 'ArrowLeft' };

// One right answer from a fresh task; returns the loudest sample heard from
// just before it until 600 ms after.
async function rightAnswerHeard(g, points) {
  const d = await g.until(`task after ${points} points`, (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === points && d);
  await g.page.evaluate(() => { window.edgewisePeak = 0; });
  await g.swipe(rightAnswer(d));
  await g.until(`point ${points + 1}`, (d) => Game.field(d, 1, 'Punkte') === points + 1);
  await g.page.waitForTimeout(600);
  return g.page.evaluate(() => window.edgewisePeak);
}

async function rightAnswerSounds(browser) {
  const { ctx, page, g } = await openPhone(browser, listenToSpeakers);
  await takeBonus(g);
  await g.tap('ColorPlay');
  await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d));
  const loud = await rightAnswerHeard(g, 0);
  const outputs = await page.evaluate(() => window.edgewiseAnalysers.length);
  check(outputs > 0, 'nothing was connected to the speakers');
  check(loud > 0.05, `a right answer was not heard: loudest sample ${loud}`);
  // Hidden, the page is silent; shown, it sounds again.
  const state = () => page.evaluate(() => Module.edgewiseSound && Module.edgewiseSound.state);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await g.until('sound suspended while hidden', async () => (await state()) === 'suspended');
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await g.until('sound running when shown', async () => (await state()) === 'running');

  // Sound off in the settings: the same answer is silent.
  await saved(g);
  await page.reload();
  await g.started();
  await g.until('menu', (d) => Game.top(d).index === 0 && Game.button(d, 'OpenSettings'));
  await g.tap('OpenSettings');
  await g.until('settings', (d) => Game.field(d, 4, 'Sound') !== undefined);
  await g.tap('SoundToggle');
  await g.until('sound off', (d) => Game.field(d, 4, 'Sound') === false);
  await g.tap('backpressed');
  await g.until('menu', (d) => Game.top(d).index === 0 && Game.button(d, 'ColorPlay'));
  await g.tap('ColorPlay');
  await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d));
  const quiet = await rightAnswerHeard(g, 0);
  check(quiet === 0, `with sound off a right answer was heard: loudest sample ${quiet}`);
  check(g.errors.length === 0, `page errors: ${g.errors.join('; ')}`);
  await ctx.close();
}

// Arrow keys and W A S D answer as swipes do, with the canvas focused from the start.
async function keysPlay(browser) {
  const { ctx, page, g } = await openPhone(browser);
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === 'canvas',
    'the canvas does not have the keyboard focus');
  await takeBonus(g);
  await g.tap('ColorPlay');
  const letterOf = { 1: 'w', 2: 's', 3: 'd', 4: 'a' };
  for (const [points, keyOf] of [[0, arrowOf], [1, letterOf]]) {
    const d = await g.until(`task after ${points} points`, (d) => Field(d, 'Modus') === 0 && cardAtRest(d) && Field(d, 'Punkte') === points && rightAnswer(d) && d);
    const key = keyOf[rightAnswer(d)];
    await page.keyboard.press(key);
    await g.until(`${key} answered`, (d) => Field(d, 'Punkte') === points + 1);
  }
  await ctx.close();
}
const Field = (d, name) => Game.field(d, 1, name);

// Turned sideways mid-task the game stands still behind the cover, which
// takes the touches; upright again, the task goes on.
async function sidewaysStandsStill(browser) {
  const { ctx, page, g } = await openPhone(browser);
  await takeBonus(g);
  await g.tap('ColorPlay');
  let d = await g.until('a task', (d) => Field(d, 'Modus') === 0 && cardAtRest(d) && d);
  const right = rightAnswer(d);
  await page.setViewportSize({ width: 844, height: 390 });
  await g.until('covered', async () => (await g.stats()).covered);
  const before = Field(await g.dump(), 'TimeLeft');
  const frames = (await g.stats()).frames;
  // A swipe where the card was: the cover is there now.
  await g.swipe(right);
  await page.waitForTimeout(1500);
  await g.shot('13-sideways-cover');
  d = await g.dump();
  check(Field(d, 'TimeLeft') === before, `sideways the task's time ran from ${before} to ${Field(d, 'TimeLeft')}`);
  check((await g.stats()).frames === frames, 'the game drew frames behind the cover');
  check(Field(d, 'Punkte') === 0 && Field(d, 'RICHTUNG') === 0 && Field(d, 'Lost') === false,
    `a swipe behind the cover answered: ${JSON.stringify(Game.top(d).fields)}`);
  await page.setViewportSize({ width: 390, height: 844 });
  await g.until('uncovered', async () => !(await g.stats()).covered);
  await g.until('time runs again', (d) => Field(d, 'TimeLeft') < before);
  d = await g.until('card at rest', (d) => cardAtRest(d) && d);
  await g.swipe(rightAnswer(d));
  await g.until('answered upright', (d) => Field(d, 'Punkte') === 1);
  await ctx.close();
}

// The browser's "reduce motion" is a fresh profile's motion setting; a
// stored choice wins over it.
async function reducedMotionByDefault(browser) {
  for (const [media, want] of [['reduce', true], ['no-preference', false]]) {
    const ctx = await browser.newContext({ ...phone, reducedMotion: media });
    const page = await ctx.newPage();
    await page.goto(url);
    const g = new Game(page, await ctx.newCDPSession(page));
    await g.started();
    await takeBonus(g);
    await g.tap('OpenSettings');
    let d = await g.until('settings', (d) => Game.field(d, 4, 'ReducedMotion') !== undefined && d);
    check(Game.field(d, 4, 'ReducedMotion') === want,
      `under prefers-reduced-motion: ${media} the motion setting is ${Game.text(d, 'MotionValue')}`);
    if (want) {
      await g.tap('MotionToggle');
      await g.until('full motion chosen', (d) => Game.field(d, 4, 'ReducedMotion') === false);
      await saved(g);
      await page.reload();
      await g.started();
      await g.tap('OpenSettings');
      d = await g.until('settings again', (d) => Game.field(d, 4, 'ReducedMotion') !== undefined && d);
      check(Game.field(d, 4, 'ReducedMotion') === false, 'the stored choice of full motion did not win over the browser\'s');
    }
    await ctx.close();
  }
}

// The daily game on a phone: the menu's Daily button, a game without a
// revive to its summary, Share handing its line to the share sheet (or the
// clipboard where there is none), and the statistics' daily line.
async function dailyGameShares(browser) {
  for (const sheet of [true, false]) {
    const { ctx, page, g } = await openPhone(browser, (sheet) => {
      // Storage kept for good: the page's one-off warning card would cover the menu.
      if (navigator.storage) {
        navigator.storage.persisted = () => Promise.resolve(true);
        navigator.storage.persist = () => Promise.resolve(true);
      }
      window.sharedTexts = [];
      if (sheet) {
        navigator.share = (d) => { window.sharedTexts.push('sheet:' + d.text); return Promise.resolve(); };
      } else {
        delete Navigator.prototype.share;
        Object.defineProperty(navigator, 'clipboard', { configurable: true,
          value: { writeText: (t) => { window.sharedTexts.push('clipboard:' + t); return Promise.resolve(); } } });
      }
    }, sheet);
    await takeBonus(g);
    if (sheet) await g.shot('13-menu-daily');
    await g.tap('DailyPlay');
    await g.until('daily game', (d) => Game.field(d, 1, 'Daily') === true);
    // A mode's first game explains it on a card; the game waits for Play.
    const intro = await g.until('card or task', (d) => Game.button(d, 'IntroPlay') ? 'card' : cardAtRest(d) && 'task');
    if (intro === 'card') await g.tap('IntroPlay');
    // No swipe: the task runs out and, with no revive, the summary follows.
    await g.until('summary', (d) => Game.button(d, 'DailyShare'), 10000);
    check(!Game.button(await g.dump(), 'REVIVE'), 'a daily game offered a revive');
    if (sheet) await g.shot('14-summary-share');
    await g.tap('DailyShare');
    const shared = await g.until('shared line', () => page.evaluate(() => window.sharedTexts[0]));
    const want = (sheet ? 'sheet:' : 'clipboard:') + 'Edgewise daily ';
    check(shared.startsWith(want) && /#[0-9A-F]{6}$/.test(shared), `shared ${shared}`);
    // Asked for, the day's replay comes as a download, the file the code checks.
    const download = page.waitForEvent('download', { timeout: 10000 }).catch(() => null);
    await g.tap('DailySaveReplay');
    const got = await download;
    check(got && /^daily-\d{4}-\d{2}-\d{2}\.replay$/.test(got.suggestedFilename()),
      `no replay download (${got && got.suggestedFilename()})`);
    if (got) {
      const text = fs.readFileSync(await got.path(), 'utf8');
      check(text.startsWith('edgewise-replay 1\n'), `the download is no replay: ${JSON.stringify(text.slice(0, 30))}`);
      // The shared line's code is the replay's checksum (FNV-1a 64, its top 24 bits).
      let h = 0xcbf29ce484222325n;
      for (const b of Buffer.from(text, 'utf8')) h = BigInt.asUintN(64, (h ^ BigInt(b)) * 0x100000001b3n);
      const code = (h >> 40n).toString(16).toUpperCase().padStart(6, '0');
      check(shared.endsWith('#' + code), `the line's code ${shared.slice(-7)} is not the replay's #${code}`);
    }
    if (sheet) {
      await g.tap('ToMenü');
      await g.tap('OpenScore');
      await g.tap('statspressed');
      const d = await g.until('daily line', (d) => (Game.text(d, 'DailyResults') || '').startsWith('Daily: 1 day') && d);
      check(d, 'no daily line on the statistics screen');
      await g.shot('15-statistics-daily');
    }
    await ctx.close();
  }
}

const tests = [
  ['a right answer is heard, and with sound off it is not', rightAnswerSounds],
  ['arrow keys and W A S D answer tasks, the canvas has the focus', keysPlay],
  ['sideways the game stands still behind the cover, which takes the touches', sidewaysStandsStill],
  ['prefers-reduced-motion is a fresh profile\'s motion setting, a stored choice wins', reducedMotionByDefault],
  ['a 2 px wobble loses nothing; right and wrong answers vibrate 10 and 40 ms', wobbleAndVibration],
  ['a phone plays the tutorial by touch, loses, and keeps coins and record over a reload', phoneGameSurvivesReload],
  ['the manifest has the fields an install needs and its icons load', installable],
  ['offline after the first visit: the game starts, plays, and keeps its coins over a reload', offlineGameKeepsCoins],
  ['a new build installs in the background, takes over when tapped and replaces the old cache', newBuildReplacesCache],
  ['a second tab says the game is open in another tab and writes nothing until it closes', secondTabWaits],
  ['a reload in the middle of a save loses that save only', reloadDuringSave],
  ['first frame times, cold and warm', firstFrameTimes],
  ['before the first frame the canvas is sized once and no WebGL extension is switched on', firstFrameDoesNoExtraWork],
  ['without IndexedDB the game plays on a memory profile and says so', privateWindowKeepsNothing],
  ['mouse clicks and drags, the privacy page in a new tab, Escape as the back key', mouseAndBackKey],
  ['the canvas keeps to the safe area, its background fills the screen', safeAreaKeepsTheCanvasClear],
  ['a phone held sideways is asked to turn upright', landscapeHint],
  ['the profile goes out as a download and comes back through the file picker', profileExportAndImport],
  ['a daily game shares its line through the share sheet, else the clipboard', dailyGameShares],
];

const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: flags });
let passed = 0, failed = 0;
// EDGEWISE_WEB_ONLY=word runs the tests whose name has the word.
const only = process.env.EDGEWISE_WEB_ONLY;
for (const [name, fn] of tests.filter(([name]) => !only || name.includes(only))) {
  try {
    await fn(browser);
    ++passed;
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}\n     ${e instanceof Failure ? e.message : e.stack}`);
  }
}
await browser.close();
if (metrics.firstFrameMs !== undefined)
  console.log(`first frame after page load: ${metrics.firstFrameMs.toFixed(0)} ms` +
    (metrics.firstFrameReloadMs !== undefined ? `, after reload ${metrics.firstFrameReloadMs.toFixed(0)} ms` : '') +
    (metrics.journal ? `; profile journal: ${metrics.journal}` : ''));
if (metrics.firstFrame) {
  const spread = (xs, digits, unit) =>
    `${median(xs).toFixed(digits)}${unit} (${Math.min(...xs).toFixed(digits)}-${Math.max(...xs).toFixed(digits)})`;
  for (const [how, t] of Object.entries(metrics.firstFrame)) {
    const ratio = t.game.map((g, i) => g / t.floor[i]);
    console.log(`first frame, ${how}: game/floor ${spread(ratio, 2, 'x')}, ` +
      `game ${spread(t.game, 0, ' ms')}, floor ${spread(t.floor, 0, ' ms')}; median (min-max) of ${ratio.length} pairs, ` +
      `load ${os.loadavg()[0].toFixed(1)}`);
  }
  // scripts/bench reads the figures from here.
  if (process.env.EDGEWISE_WEB_TIMES) fs.writeFileSync(process.env.EDGEWISE_WEB_TIMES, JSON.stringify(metrics.firstFrame));
}
if (metrics.saveBytes !== undefined) console.log(`largest file a save copies to IndexedDB: ${metrics.saveBytes} bytes`);
console.log(`web e2e: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
