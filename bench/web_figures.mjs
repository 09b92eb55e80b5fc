// The web build's figures for bench/README.md: download size (raw and gzip), time
// to the first frame, the CPU an idle tab takes and how often the game's waits end at
// the title, the help page and the stake prompt, and the echo of a key there.
//   node bench/web_figures.mjs [WIDTHxHEIGHT]   (after ./play --web or ./run-tests built
//                                                build-web/; the tab 760x460 by default)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { at, openBrowser, openGame, serve, site, sleep, typeText, until } from '../tests/web/zeko_page.mjs';

const [width, height] = (process.argv[2] || '760x460').split('x').map(Number);
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
let raw = 0;
let packed = 0;
for (const name of readdirSync(site, { recursive: true }).sort()) {
  if (statSync(join(site, name)).isDirectory()) continue;
  const bytes = readFileSync(join(site, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`size ${name}: ${kib(bytes.length)} raw, ${kib(gz)} gzip`);
}
console.log(`size total: ${kib(raw)} raw, ${kib(packed)} gzip`);

// All CPU time (user + system, in seconds) of the browser and its child processes.
function browserCpu(pid) {
  const tick = 100;  // USER_HZ on Linux
  const children = new Map();
  const stats = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      stats.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / tick);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* ended meanwhile */ }
  }
  let total = 0;
  const queue = [pid];
  while (queue.length) {
    const p = queue.pop();
    total += stats.get(p) || 0;
    queue.push(...(children.get(p) || []));
  }
  return total;
}

// The tab's main-thread time (Chrome's TaskDuration) and the whole browser's CPU time
// over `seconds`, with the pictures put on the canvas and the game's waits meanwhile.
async function measure(page, what, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const pid = page.browser().process().pid;
  const f0 = await page.evaluate(() => Module.zekoFrames);
  const w0 = await page.evaluate(() => Module.zekoWakeUps);
  const t0 = await task();
  const c0 = browserCpu(pid);
  await sleep(seconds * 1000);
  const t1 = await task();
  const c1 = browserCpu(pid);
  const f1 = await page.evaluate(() => Module.zekoFrames);
  const w1 = await page.evaluate(() => Module.zekoWakeUps);
  console.log(`${what}: tab main thread ${((t1 - t0) / seconds * 100).toFixed(1)} % of a core, ` +
              `whole browser ${((c1 - c0) / seconds * 100).toFixed(1)} % of a core (over ${seconds} s, ` +
              `${((f1 - f0) / seconds).toFixed(1)} pictures put and ` +
              `${((w1 - w0) / seconds).toFixed(1)} waits ended a second)`);
}

// The anchor beside the game: a bare page with a canvas like the game's that changes a
// digit as often as the roulette does (or nothing, #still), in the same browser.
async function measureFloor(hash, what, seconds) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.goto('file://' + join(dirname(fileURLToPath(import.meta.url)), 'web_floor.html') + hash);
  await sleep(2000);
  const pid = browser.process().pid;
  const f0 = await page.evaluate(() => window.floorFrames);
  const c0 = browserCpu(pid);
  await sleep(seconds * 1000);
  const c1 = browserCpu(pid);
  const f1 = await page.evaluate(() => window.floorFrames);
  console.log(`${what}: whole browser ${((c1 - c0) / seconds * 100).toFixed(1)} % of a core ` +
              `(over ${seconds} s, ${((f1 - f0) / seconds).toFixed(1)} pictures put a second)`);
  await page.close();
}

const server = await serve();
const browser = await openBrowser();
try {
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const page = await openGame(browser, server.url, { width, height });
    await until(page, 'the first frame', () => true, 20);
    await page.waitForFunction(() => Module.zekoFirstFrameMs !== null);
    firsts.push(await page.evaluate(() => Module.zekoFirstFrameMs));
    await page.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame: median ${firsts[2].toFixed(0)} ms of ${firsts.map((t) => t.toFixed(0)).join(', ')} ms`);

  const page = await openGame(browser, server.url, { width, height });
  await until(page, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
  await sleep(2000);
  await measure(page, 'idle at the title', 10);
  await typeText(page, 'x');
  await until(page, 'the menu', (d) => at(d, 16, 28, 1) === '*', 10);
  await page.keyboard.press('F1');
  await until(page, 'the help page', (d) => d.rows[0].includes('P E L I O H J E E T'), 5);
  await sleep(1000);
  await measure(page, 'idle at the help page', 10);
  await typeText(page, 'q');
  await until(page, 'the menu again', (d) => at(d, 11, 32, 16) === 'VALITSE PELITAPA', 5);
  await typeText(page, '1');
  await until(page, 'the name prompt', (d) => at(d, 8, 32, 1) === '*', 10);
  await typeText(page, 'pekka');
  await page.keyboard.press('Enter');
  await until(page, 'the stake prompt', (d) => at(d, 15, 24, 1) === '*', 30);
  await sleep(3000);  // the opening music has ended
  await measure(page, 'idle at the stake prompt', 20);
  // From a key's event to the next picture put on the canvas, in the stake field with
  // the roulette spinning (a digit and Backspace, 30 times).
  await page.evaluate(() => { Module.zekoEchoMs = []; });
  for (let i = 0; i < 30; i++) {
    await typeText(page, '1');
    await sleep(70);
    await page.keyboard.press('Backspace');
    await sleep(70);
  }
  const echoes = (await page.evaluate(() => Module.zekoEchoMs)).sort((a, b) => a - b);
  const pick = (q) => echoes[Math.min(echoes.length - 1, Math.floor(q * echoes.length))];
  console.log(`echo in the stake field: median ${pick(0.5).toFixed(1)} ms, p99 ` +
              `${pick(0.99).toFixed(1)} ms over ${echoes.length} keys`);
  // The tab left at the stake prompt behind another one.
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(1000);
  await measure(page, 'hidden tab at the stake prompt', 10);
  await other.close();
  await page.close();
  await measureFloor('', 'anchor: a bare page changing a digit as the roulette does', 20);
  await measureFloor('#still', 'anchor: a bare page that only wakes once a second', 10);
} finally {
  await browser.close();
  server.stop();
}
