// Drives the web build in the system's headless chromium, for the browser test and
// the web figures: serves the site, opens the page, reads and types as a player.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
export const site = process.env.ZEKO_SITE || join(root, 'build-web', 'site');
const modules = process.env.ZEKO_NODE_DIR || join(root, 'build-web', 'node');
const puppeteer = createRequire(join(modules, 'package.json'))('puppeteer-core');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts web/serve.mjs on a free port (or `port`); resolves with its URL and a stop function.
export function serve(port = 0) {
  const server = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), site, String(port)],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) {
        resolve({
          url: m[0],
          port: Number(m[0].match(/:(\d+)\//)[1]),
          stop: () => new Promise((done) => {
            if (server.exitCode !== null || server.signalCode !== null) return done();
            server.once('exit', done);
            server.kill();
          }),
        });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

export async function openBrowser() {
  return puppeteer.launch({
    executablePath: process.env.ZEKO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in CI has no user namespace for the sandbox.
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
}

// A tab with the game loaded, the page's errors collected in page.zekoErrors. `touch`
// emulates a phone: touch events, a mobile viewport, its device pixel ratio.
export async function openGame(browser, url, { width = 760, height = 460, touch = false, ratio = 1 } = {}) {
  const page = await browser.newPage();
  page.zekoErrors = [];
  page.on('pageerror', (e) => page.zekoErrors.push(e.message));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  await page.goto(url);
  return page;
}

// Text as an on-screen keyboard, an input method or a paste brings it: inserted into
// the focused input without a key press.
export async function insertText(page, text) {
  const cdp = page.zekoCdp || (page.zekoCdp = await page.createCDPSession());
  await cdp.send('Input.insertText', { text });
  await sleep(30);
}

// The page's text rows and the current question (see zeko_web_dump).
export async function dump(page) {
  return page.evaluate(() => (window.Module && Module.calledRun ? Module.zekoDump() : null));
}

// Waits until test(dump) holds, up to `seconds`; throws with the page text otherwise.
export async function until(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && test(last)) return last;
    if (page.zekoErrors.length) break;
    await sleep(50);
  }
  const text = last ? last.rows.join('\n') : '(no page yet)';
  throw new Error(`${what}: not seen in ${seconds} s ${page.zekoErrors.join('; ')}\n${text}`);
}

// Text at row, column (1-based) as the dump shows it.
export const at = (d, row, column, length) =>
  [...d.rows[row - 1]].slice(column - 1, column - 1 + length).join('');

// Types a text a key at a time as a player's keyboard does: a key press whose
// KeyboardEvent.key is the character (ä as from a Finnish layout), without Shift.
export async function typeText(page, text) {
  const cdp = page.zekoCdp || (page.zekoCdp = await page.createCDPSession());
  for (const ch of text) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
    await sleep(30);
  }
}
