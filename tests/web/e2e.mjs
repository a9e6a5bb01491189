// The browser build played end to end in Debian's chromium: a phone-sized
// touch screen plays the tutorial and a lost game, the profile survives a
// reload; a mouse and the Escape key work on a desktop-sized window.
//
//   EDGEWISE_WEB_URL=http://127.0.0.1:PORT/ node e2e.mjs
// scripts/test-web builds, serves and runs this.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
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
      const r = pred(d);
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

async function phoneGameSurvivesReload(browser) {
  const ctx = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  const g = new Game(page, await ctx.newCDPSession(page));
  metrics.firstFrameMs = await g.started();
  let stats = await g.stats();
  check(stats.storage === 'indexeddb', `profile not in IndexedDB: ${JSON.stringify(stats)}`);

  // A fresh profile: the daily bonus comes first.
  await g.until('daily bonus', (d) => Game.button(d, 'ContinuePressed'));
  await g.shot('1-menu-bonus');
  const downs = stats.pointer_downs;
  await g.tap('ContinuePressed');
  await g.until('bonus panel closed', (d) => !Game.button(d, 'ContinuePressed'));
  stats = await g.stats();
  check(stats.pointer_downs === downs + 1, `one tap arrived as ${stats.pointer_downs - downs} presses`);
  const bonusCoins = Number(Game.text(await g.dump(), 'COINS'));
  check(bonusCoins > 0, `no coins after the daily bonus: ${bonusCoins}`);
  await g.shot('2-menu');

  await g.tap('ColorPlay');
  // Modus is read at the scene's start, which runs on its first frame.
  let d = await g.until('play scene', (d) => Game.field(d, 1, 'Modus') === 0 && cardAtRest(d) && d);
  check(Game.field(d, 1, 'FirstGame') === 2, `the first game is no tutorial: ${JSON.stringify(d.scenes.map((s) => s.fields))}`);
  await g.shot('3-play-first-task');

  // Hidden, the game stands still and the profile is saved; shown, it goes on.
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
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(300);
  check((await g.stats()).frames > stillHidden.frames + 3, 'the game did not resume when shown');

  // The tutorial's two tasks: the right edges are down, then up.
  const expected = [2, 1];
  for (let task = 0; task < 2; ++task) {
    d = await g.until(`task ${task + 1}`, (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === task && d);
    const right = rightAnswer(d);
    check(right === expected[task], `task ${task + 1}: the card's colour is at edge ${right}, not ${expected[task]}`);
    const downsBefore = (await g.stats()).pointer_downs;
    await g.swipe(right);
    await g.until(`point ${task + 1}`, (d) => Game.field(d, 1, 'Punkte') === task + 1);
    check((await g.stats()).pointer_downs === downsBefore + 1, 'one swipe arrived as several touches');
    if (task === 0) await g.shot('4-play-after-first-swipe');
  }

  // A wrong swipe loses; the revive countdown runs out to the summary.
  d = await g.until('task 3', (d) => cardAtRest(d) && Game.field(d, 1, 'Punkte') === 2 && d);
  const right = rightAnswer(d);
  await g.swipe(right === 1 ? 2 : 1);
  await g.until('revive offer', (d) => Game.button(d, 'REVIVE'));
  await g.shot('5-revive');
  await g.until('summary', (d) => Game.button(d, 'ToMenü'), 8000);
  await g.shot('6-summary');
  for (let i = 0; i < 5; ++i) {
    d = await g.dump();
    if (!d.scenes.some((s) => s.index === 1)) break;
    if (Game.button(d, 'ToMenü')) await g.tap('ToMenü');
    await page.waitForTimeout(400);
  }
  d = await g.until('menu again', (d) => Game.top(d).index === 0 && Game.button(d, 'ColorPlay') && d);
  const coins = Game.text(d, 'COINS');
  const best = Game.text(d, 'HighscoreText');
  check(Number(coins) > bonusCoins, `two right answers earned no coins: ${bonusCoins} -> ${coins}`);
  check(/\b2\b/.test(best), `the record of 2 points is not shown: "${best}"`);
  await g.shot('7-menu-after-game');
  await g.until('saved', async () => {
    const s = await g.stats();
    return s.syncs_done === s.syncs_started;
  });

  await page.reload();
  metrics.firstFrameReloadMs = await g.started();
  d = await g.until('menu after reload', (d) => Game.button(d, 'ColorPlay') && d);
  await g.shot('8-menu-after-reload');
  check(Game.text(d, 'COINS') === coins, `coins after reload ${Game.text(d, 'COINS')}, before ${coins}`);
  check(Game.text(d, 'HighscoreText') === best,
    `record after reload "${Game.text(d, 'HighscoreText')}", before "${best}"`);
  check(!Game.button(d, 'ContinuePressed'), 'the daily bonus came again after a reload');
  metrics.journal = (await g.stats()).journal;
  check(errors.length === 0, `page errors: ${errors.join('; ')}`);
  await ctx.close();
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
  check(/^https:\/\/[^/]+\/privacy/.test(tab.url()), `privacy opened "${tab.url()}"`);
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

const tests = [
  ['a 2 px wobble loses nothing; right and wrong answers vibrate 10 and 40 ms', wobbleAndVibration],
  ['a phone plays the tutorial by touch, loses, and keeps coins and record over a reload', phoneGameSurvivesReload],
  ['without IndexedDB the game plays on a memory profile and says so', privateWindowKeepsNothing],
  ['mouse clicks and drags, the privacy page in a new tab, Escape as the back key', mouseAndBackKey],
];

const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: flags });
let passed = 0, failed = 0;
for (const [name, fn] of tests) {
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
console.log(`web e2e: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
