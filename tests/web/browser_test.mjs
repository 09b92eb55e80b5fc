// The game played in the system's headless chromium from the web build: the title,
// the menu (its pixels against the window's golden image), F1, the restart, a name
// with ä, a stake, the right answer read from the page's dump, the verdict and the
// new score.
// Prints one line per step and "web: N passed, M failed" at the end.
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { at, dump, openBrowser, openGame, root, serve, sleep, typeText, until } from './zeko_page.mjs';

const shotPath = process.argv[2] || join(root, 'build-web', 'browser-test.png');
let passed = 0;
let failed = 0;

async function step(name, body) {
  try {
    await body();
    passed++;
    console.log(`web: ok ${name}`);
  } catch (e) {
    failed++;
    console.log(`web: FAILED ${name}: ${e.message}`);
    e.reported = true;
    throw e;
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The canvas's pixels and the golden PNG's, both decoded by the browser (no colour
// management), compared exactly. Returns the number of differing pixels.
async function differingPixels(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const golden = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    golden.drawImage(bitmap, 0, 0);
    const canvas = document.getElementById('screen');
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) return -1;
    const want = golden.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) differing++;
    }
    return differing;
  }, png.toString('base64'));
}

const server = await serve();
const browser = await openBrowser();
try {
  const page = await openGame(browser, server.url);

  await step('the title page comes up', async () => {
    await until(page, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    const style = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering);
    check(style === 'pixelated', `canvas image-rendering is ${style}`);
  });

  await step('a key opens the menu, whose pixels are the window golden image', async () => {
    await typeText(page, 'x');
    await until(page, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
    await sleep(1000);  // the box has opened; the star's blink may hide it a moment
    const golden = await readFile(join(root, 'tests/golden/window/menu.png'));
    let differing = -2;
    for (let tries = 0; tries < 20 && differing !== 0; tries++) {
      differing = await differingPixels(page, golden);
      if (differing !== 0) await sleep(100);
    }
    check(differing === 0, `${differing} pixels differ from tests/golden/window/menu.png`);
  });

  await step('F1 opens the help page, which waits asleep, and a key closes it', async () => {
    await page.keyboard.press('F1');
    await until(page, 'the help page', (d) => d.rows[0].includes('P E L I O H J E E T'), 5);
    await sleep(1000);  // the page is drawn and waits for its key, as in the replay tests
    // Nothing on it moves: its wait ends only to look round (once a second), not every
    // few milliseconds as a polling wait would (hundreds in the same time).
    const before = await page.evaluate(() => Module.zekoWakeUps);
    await sleep(2000);
    const woken = (await page.evaluate(() => Module.zekoWakeUps)) - before;
    check(woken <= 10, `the help page's wait ended ${woken} times in 2 s`);
    await typeText(page, 'q');
    await until(page, 'the menu again', (d) => at(d, 11, 32, 16) === 'VALITSE PELITAPA', 5);
  });

  await step('menu choice 3 restarts the program in the same tab', async () => {
    await typeText(page, '3');
    await until(page, 'the title again', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 10);
    await typeText(page, 'x');
    await until(page, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
  });

  await step('a name typed with ä arrives in capitals, Shift gives small letters', async () => {
    await typeText(page, '1');
    await until(page, 'the name prompt', (d) => at(d, 8, 32, 1) === '*', 10);
    await typeText(page, 'mäki');
    await until(page, 'the typed name', (d) => d.rows[7].includes('MÄKI'), 5);
    // Shift gives a small letter under the game's Caps Lock; Backspace takes it back.
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Shift');
    await until(page, 'a small a after Shift+A', (d) => d.rows[7].includes('MÄKIa'), 5);
    await page.keyboard.press('Backspace');
    await until(page, 'the a taken back', (d) => !d.rows[7].includes('MÄKIa'), 5);
    await page.keyboard.press('Enter');
    await until(page, 'the stake prompt', (d) => at(d, 15, 24, 1) === '*' &&
                d.rows[11].includes('ANNA PISTEMÄÄRÄ'), 30);
    const d = await dump(page);
    check(d.rows[1].includes('MÄKI'), `the scoreboard shows ${d.rows[1]}`);
  });

  await step('the right answer gets the right verdict and the new score', async () => {
    await page.screenshot({ path: shotPath });
    await typeText(page, '10');
    await page.keyboard.press('Enter');
    const asked = await until(page, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*' && d.answer, 60);
    // Lower case, as a player types with the game's Caps Lock on.
    await typeText(page, asked.answer.toLowerCase());
    await page.keyboard.press('Enter');
    await until(page, 'the verdict', (d) => at(d, 11, 20, 25) === 'O I K E A   V A S T A U S', 20);
    const scored = await until(page, 'the new score', (d) => d.scores[0] > 0 &&
                               d.rows[3].includes(` ${d.scores[0]} `), 30);
    check(scored.scores[0] % 10 === 0, `score ${scored.scores[0]} for a stake of 10`);
    const sounding = await page.evaluate(() => Module.zekoSoundingBuffers);
    check(sounding > 0, 'no note reached the audio output');
  });

  check(page.zekoErrors.length === 0, `page errors: ${page.zekoErrors.join('; ')}`);
  const stopped = await page.$eval('#status', (e) => e.textContent);
  check(stopped === '', `the page says: ${stopped}`);
  await page.close();  // one game at a time: the mono tab is the one shown

  await step('?mono draws the title in phosphor green alone', async () => {
    const mono = await openGame(browser, server.url + '?mono');
    await until(mono, 'the mono title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    // The page's bytes are there before the next frame has drawn them.
    let colours = [];
    for (let tries = 0; tries < 30 && colours.length < 2; tries++) {
      await sleep(100);
      colours = await mono.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const seen = new Set();
        for (let i = 0; i < data.length; i += 4) seen.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
        return [...seen];
      });
    }
    const green = colours.filter((c) => {
      const [r, g, b] = c.split(',').map(Number);
      return g > r && g > b;
    });
    check(colours.length >= 2 && green.length === colours.length - 1 && colours.includes('0,0,0'),
          `colours on the mono canvas: ${colours.join(' ')}`);
    check(mono.zekoErrors.length === 0, `page errors: ${mono.zekoErrors.join('; ')}`);
    await mono.close();
  });
} catch (e) {
  if (!e.reported) {
    failed++;
    console.log(`web: FAILED ${e.message}`);
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
