// The game played in the system's headless chromium from the web build: the title,
// the menu (its pixels against the window's golden image), F1, the restart, a name
// with ä, a stake, the right answer read from the page's dump, the verdict and the
// new score; the picture at desktop and phone sizes; a whole game by touch and
// inserted text; mute by Ctrl+P; the kept scores; players' own question files (a report,
// a set played, ?questions=, a reload, back to the game's own); play with the server
// stopped; what a screen reader hears in the live region along the way (the menu, the
// stake prompt and nothing while the roulette spins, F2 saying it again, the whole
// question once, the verdict with the right answer).
// Prints one line per step and "web: N passed, M failed" at the end.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { at, dump, insertText, openBrowser, openGame, root, serve, sleep, typeText, until } from './zeko_page.mjs';
import { shot, strokesAt } from './pixels.mjs';

const shotPath = process.argv[2] || join(root, 'build-web', 'browser-test.png');
const shotDir = join(root, 'build-web', 'shots');  // the sizes' screenshots, to look at
await mkdir(shotDir, { recursive: true });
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

// A step whose failure leaves the next ones to run: it opens its own tab.
const alone = (name, body) => step(name, body).catch(() => {});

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
    const canvas = Module.zekoSourceCanvas();  // the picture before it is scaled to the tab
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

// The lines said in the live region so far.
const spoken = (page) => page.$$eval('#spoken > p', (lines) => lines.map((p) => p.textContent));

// The question as the page shows it: the rows of the question box above its divider, from
// column 14 up to the box's fill, joined.
function shownQuestion(d) {
  const lines = [];
  for (let row = 12; row <= 14; row++) {
    const text = [...d.rows[row - 1]].slice(13).join('').split(/[█▌]/)[0].trim();
    if (text) lines.push(text);
  }
  // A line broken after a hyphen goes on without a blank (POHJOIS-KARJALASSA).
  return lines.reduce((text, line) => (!text ? line : text.endsWith('-') ? text + line : `${text} ${line}`), '');
}

const server = await serve();
const browser = await openBrowser();
try {
  const page = await openGame(browser, server.url);

  await step('the title page comes up', async () => {
    await until(page, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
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

  await step('a screen reader finds a heading, a labelled canvas and the menu said', async () => {
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const names = [];
    const walk = (node) => {
      names.push(`${node.role}:${node.name || ''}`);
      (node.children || []).forEach(walk);
    };
    walk(tree);
    check(names.some((n) => n === 'heading:ZEKO 7000'), 'no heading "ZEKO 7000"');
    check(names.some((n) => n.startsWith('image:ZEKO 7000 -tietovisan ruutu')), 'the canvas has no label');
    const said = await spoken(page);
    check(said[said.length - 1] === 'VALITSE PELITAPA. 1 - TIETOKONETTA VASTAAN. ' +
          '2 - VASTUSTAJAN KANSSA. 3 - UUSI OHJELMA.', `last said: ${said[said.length - 1]}`);
  });

  await step('F1 opens the help page, which waits asleep, and a key closes it', async () => {
    await page.keyboard.press('F1');
    const help = await until(page, 'the help page', (d) => d.rows[0].includes('P E L I O H J E E T'), 5);
    // A tab is closed, not ended with Ctrl+C; the rest of the line keeps its layout.
    check(help.rows[23] === '║ F1 = ohje  Lopetus: sulje välilehti  Muu näppäin palauttaa peliin.' +
          ' '.repeat(11) + '║', `the help page's last line: ${help.rows[23]}`);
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

  await step('the stake prompt is said once: not again while the roulette spins; F2 repeats it', async () => {
    const before = await spoken(page);
    check(before[before.length - 1] === '1. KYSYMYS, MÄKI, 100 PISTETTÄ. ANNA PISTEMÄÄRÄ TAI X-HYÖKKÄYSPELI.',
          `last said: ${before[before.length - 1]}`);
    await sleep(1500);
    const spun = await spoken(page);
    check(spun.length === before.length, `said while spinning: ${spun.slice(before.length).join(' | ')}`);
    await page.keyboard.press('F2');
    const again = await spoken(page);
    check(again.length === before.length + 1 && again[again.length - 1] === before[before.length - 1],
          `after F2: ${again.slice(before.length).join(' | ')}`);
    const d = await dump(page);
    check(at(d, 15, 24, 1) === '*', 'F2 reached the game');
  });

  await step('a tab hidden at the stake prompt rests, and spins again when shown', async () => {
    const counts = () => page.evaluate(() => [Module.zekoWakeUps, Module.zekoFrames]);
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const hidden0 = await counts();
    await sleep(2000);
    const hidden1 = await counts();
    check(hidden1[0] - hidden0[0] <= 4 && hidden1[1] === hidden0[1],
          `hidden for 2 s: ${hidden1[0] - hidden0[0]} waits ended, ${hidden1[1] - hidden0[1]} pictures put`);
    await other.close();
    await page.bringToFront();
    await sleep(300);
    const shown0 = await counts();
    await sleep(1000);
    const shown1 = await counts();
    check(shown1[1] - shown0[1] >= 20, `shown again: ${shown1[1] - shown0[1]} pictures put in 1 s`);
    await page.focus('#typing');
  });

  await step('the right answer gets the right verdict and the new score', async () => {
    await page.screenshot({ path: shotPath });
    await typeText(page, '10');
    await page.keyboard.press('Enter');
    const asked = await until(page, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*' && d.answer, 60);
    // The whole question, said once, after the multiplier that scores.
    const question = shownQuestion(asked);
    const said = await spoken(page);
    check(said.filter((t) => t === question).length === 1,
          `the question "${question}" in the region: ${said.join(' | ')}`);
    check(said.filter((t) => t.includes(question.slice(0, 8))).length === 1, 'the question said in parts');
    check(/^BONUS [234] X$/.test(said[said.length - 2]), `before the question: ${said[said.length - 2]}`);
    check(said[said.length - 2] === `BONUS ${at(asked, 7, 44, 1)} X`, 'the multiplier said is not the one shown');
    // Lower case, as a player types with the game's Caps Lock on.
    await typeText(page, asked.answer.toLowerCase());
    await page.keyboard.press('Enter');
    await until(page, 'the verdict', (d) => at(d, 11, 20, 25) === 'O I K E A   V A S T A U S', 20);
    const scored = await until(page, 'the new score', (d) => d.scores[0] > 100 &&
                               d.rows[3].includes(` ${d.scores[0]} `), 30);
    check(scored.scores[0] % 10 === 0, `score ${scored.scores[0]} for a stake of 10`);
    // The scores are said once the scoreboard is drawn whole.
    let verdict = [];
    for (let tries = 0; tries < 40; tries++) {
      verdict = await spoken(page);
      if (verdict.some((t) => t.startsWith('MÄKI: '))) break;
      await sleep(50);
    }
    check(verdict.includes(`OIKEA VASTAUS: ${asked.answer}`), `no verdict with the answer: ${verdict.slice(-3).join(' | ')}`);
    check(verdict.some((t) => t.startsWith(`MÄKI: ${scored.scores[0]} PISTETTÄ, 1 LAMPPU.`)),
          `no scores said: ${verdict.slice(-3).join(' | ')}`);
    // The page's own text field echoed the typing and was emptied as the field closed.
    check(await page.$eval('#typing', (e) => e === document.activeElement), 'the text field lost the keys');
    const sounding = await page.evaluate(() => Module.zekoSoundingBlocks);
    check(sounding > 0, 'no note reached the audio output');
  });

  await step('the sound rests through a silence and comes back for the next note', async () => {
    // The verdict's tune has ended by the next stake prompt; the music is off.
    await until(page, 'the next stake prompt', (d) => at(d, 15, 24, 1) === '*', 60);
    let state = '';
    for (let tries = 0; tries < 40 && state !== 'suspended'; tries++) {
      await sleep(250);
      state = await page.evaluate(() => Module.zekoSoundState());
    }
    check(state === 'suspended', `the audio context is ${state} through the silence`);
    const before = await page.evaluate(() => Module.zekoSoundingBlocks);
    await typeText(page, '10');
    await page.keyboard.press('Enter');
    const asked = await until(page, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*' && d.answer, 60);
    await typeText(page, asked.answer.toLowerCase());
    await page.keyboard.press('Enter');
    await until(page, 'the verdict', (d) => at(d, 11, 20, 25) === 'O I K E A   V A S T A U S', 20);
    await sleep(1000);
    const after = await page.evaluate(() => [Module.zekoSoundingBlocks, Module.zekoSoundState()]);
    check(after[0] > before, `no note after the rest (context ${after[1]})`);
  });

  await step('Ctrl+P mutes and unmutes, and the browser prints nothing', async () => {
    const pressCtrlP = async () => {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyP');
      await page.keyboard.up('Control');
    };
    await page.evaluate(() => {
      window.zekoPrintKept = null;
      window.addEventListener('keydown', (e) => { window.zekoPrintKept = e.defaultPrevented; });
      window.print = () => { window.zekoPrinted = true; };
    });
    await pressCtrlP();
    const muted = await page.evaluate(() => [Module.zekoMuted(), document.getElementById('mute').getAttribute('aria-pressed'),
                                              window.zekoPrintKept]);
    check(muted.join() === 'true,true,true', `after Ctrl+P: muted, aria-pressed, print kept off = ${muted}`);
    await pressCtrlP();
    check(!(await page.evaluate(() => Module.zekoMuted())), 'a second Ctrl+P left the sound off');
  });

  await step('Tab reaches the labelled controls, Enter works them, Escape gives the keys back', async () => {
    await page.keyboard.press('Tab');
    const names = [];
    for (let i = 0; i < 5; i++) {
      names.push(await page.evaluate(() => {
        const e = document.activeElement;
        return e.tagName === 'BUTTON' ? e.getAttribute('aria-label') || e.textContent : `(${e.tagName})`;
      }));
      if (i < 4) await page.keyboard.press('Tab');
    }
    check(names.join('|') === 'F1: ohje|Enter|Askelpalautin|Caps Lock|Ääni pois (Ctrl+P)',
          `the controls in Tab order: ${names.join(' | ')}`);
    await page.keyboard.press('Enter');
    check(await page.evaluate(() => Module.zekoMuted()), 'Enter on the sound button did not mute');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    check(await page.evaluate(() => document.activeElement.id === 'typing'), 'Escape left the focus on the controls');
  });

  check(page.zekoErrors.length === 0, `page errors: ${page.zekoErrors.join('; ')}`);
  const stopped = await page.$eval('#notice', (e) => e.textContent);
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
        const canvas = Module.zekoSourceCanvas();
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

  // The menu's box at each size: every stroke of its double lines two lines apart, in
  // the top border (═) and both sides (║); the picture and the keys inside the tab.
  const sizes = [
    { width: 800, height: 600 }, { width: 1000, height: 700 }, { width: 1280, height: 800 },
    { width: 1920, height: 1080 }, { width: 1920, height: 1080, ratio: 2 },
    { width: 390, height: 844, touch: true, ratio: 3 }, { width: 844, height: 390, touch: true, ratio: 3 },
    { width: 320, height: 568, touch: true, ratio: 2 }, { width: 430, height: 932, touch: true, ratio: 3 },
    { width: 1000, height: 700, query: '?whole' },
  ];
  for (const size of sizes) {
    const name = `${size.width}x${size.height}${size.ratio ? `@${size.ratio}` : ''}${size.query || ''}`;
    await alone(`the menu at ${name}: double lines apart, nothing cut`, async () => {
      const tab = await openGame(browser, server.url + (size.query || ''), size);
      await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
      await typeText(tab, 'x');
      const menu = await until(tab, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
      await sleep(300);
      const s = await shot(tab, join(shotDir, `${name}.png`));
      const scale = await tab.evaluate(() => Module.zekoScale);
      // Below the page's own size (a 320 px phone of ratio 2) no gap of one pixel can stay.
      if (scale.w >= 720) {
        const top = [...menu.rows[9]];
        const left = top.indexOf('╔') + 1;
        const right = top.lastIndexOf('╗') + 1;
        check(left > 0 && right > left + 1, `no box on row 10: ${menu.rows[9]}`);
        const merged = [];
        for (let column = left + 1; column < right; column++) {
          if (strokesAt(s, 10, column, false) !== 2) merged.push(`═ at column ${column}`);
        }
        for (let row = 11; row <= 16; row++) {
          for (const column of [left, right]) {
            if (strokesAt(s, row, column, true) !== 2) merged.push(`║ at ${row},${column}`);
          }
        }
        check(merged.length === 0, `strokes merged or lost: ${merged.join(', ')}`);
      }
      const out = await tab.evaluate(() => {
        const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
        const parts = [...document.querySelectorAll('#screen, #bar button')];
        return parts.filter((e) => !inside(e.getBoundingClientRect())).map((e) => e.id || e.textContent);
      });
      check(out.length === 0, `cut off: ${out.join(', ')}`);
      if (size.query === '?whole') {
        check(scale.exact && scale.w === 720, `?whole at ${name}: ${JSON.stringify(scale)}`);
      }
      if (size.touch) {
        // Upright: the full width; on its side: the height the keys under it leave.
        const under = await tab.evaluate(() => document.getElementById('bar').offsetHeight +
                                               document.getElementById('notice').offsetHeight);
        const fills = size.height > size.width ? scale.w === size.width * size.ratio
          : Math.abs(scale.h / size.ratio + under - size.height) < 1;
        check(fills, `the picture's size on the phone: ${JSON.stringify(scale)}, ${under} px under it`);
      }
      check(tab.zekoErrors.length === 0, `page errors: ${tab.zekoErrors.join('; ')}`);
      await tab.close();
    });
  }

  await alone('a whole game by taps and inserted text on a phone; a reload keeps the winner', async () => {
    const phone = await openGame(browser, server.url, { width: 390, height: 844, touch: true, ratio: 3 });
    await until(phone, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    const tapKey = async (label) => {
      const button = await phone.$(`#bar button[aria-label="${label}"]`);
      const box = await button.boundingBox();
      await phone.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(50);
    };
    const picture = await (await phone.$('#screen')).boundingBox();
    await phone.touchscreen.tap(picture.x + picture.width / 2, picture.y + picture.height / 2);
    check(await phone.evaluate(() => document.activeElement.id === 'typing'),
          'a tap on the picture does not focus the text input');
    await insertText(phone, 'x');
    await until(phone, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
    await tapKey('F1: ohje');
    await until(phone, 'the help page', (d) => d.rows[0].includes('P E L I O H J E E T'), 5);
    await insertText(phone, 'q');
    await until(phone, 'the menu again', (d) => at(d, 11, 32, 16) === 'VALITSE PELITAPA', 5);
    await insertText(phone, '2');
    await until(phone, 'the first name prompt', (d) => at(d, 8, 32, 1) === '*', 10);
    await insertText(phone, 'äö');  // as an on-screen keyboard sends it
    await tapKey('Askelpalautin');
    await insertText(phone, 'å');
    await until(phone, 'the first name', (d) => d.rows[7].includes('ÄÅ'), 5);
    await tapKey('Enter');
    await until(phone, 'the second name prompt', (d) => at(d, 18, 32, 1) === '*', 10);
    await tapKey('Caps Lock');  // the game's Caps Lock off: letters come as typed
    await insertText(phone, 'Öljy');
    await tapKey('Caps Lock');
    await until(phone, 'the second name', (d) => d.rows[17].includes('Öljy'), 5);
    await tapKey('Enter');
    // ÄÅ stakes all and answers wrong: the game ends, Öljy wins with 100 points.
    await until(phone, 'the stake prompt', (d) => at(d, 15, 24, 1) === '*', 30);
    await insertText(phone, '100');
    await tapKey('Enter');
    await until(phone, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*', 60);
    await insertText(phone, 'zz');
    await tapKey('Enter');
    await until(phone, 'the end of the game', (d) => d.rows[12].includes('P E L I   L O P P U I'), 60);
    const table = await until(phone, 'the winner in the table', (d) => d.hiscores[0][0] === 'Öljy', 20);
    check(table.hiscores[0][1] === 100, `the table's first place: ${table.hiscores[0]}`);
    const stored = await phone.evaluate(() => localStorage.getItem('zeko7000.scores'));
    check(stored.startsWith('Öljy\t100\nZEKO 7000\t0\n') && stored.split('\n').length === 11,
          `the stored table: ${JSON.stringify(stored)}`);
    await phone.reload();
    const again = await until(phone, 'the title after a reload', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    check(again.hiscores[0].join() === 'Öljy,100', `after a reload the table starts ${again.hiscores[0]}`);
    check(phone.zekoErrors.length === 0, `page errors: ${phone.zekoErrors.join('; ')}`);
    await phone.close();
  });

  await alone('two tabs\' winners are merged; a damaged table is told and started afresh', async () => {
    const tab = await openGame(browser, server.url);
    await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    // Another tab's winner arrives while this one plays: the table merges both.
    const other = 'Öljy\t100\nMUU\t50\n' + 'ZEKO 7000\t0\n'.repeat(8);
    await tab.evaluate((text) => localStorage.setItem('zeko7000.scores', text), other);
    await typeText(tab, 'x');
    await until(tab, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
    await typeText(tab, '2');
    await until(tab, 'the first name prompt', (d) => at(d, 8, 32, 1) === '*', 10);
    await typeText(tab, 'a');
    await tab.keyboard.press('Enter');
    await until(tab, 'the second name prompt', (d) => at(d, 18, 32, 1) === '*', 10);
    await typeText(tab, 'b');
    await tab.keyboard.press('Enter');
    await until(tab, 'the stake prompt', (d) => at(d, 15, 24, 1) === '*', 30);
    await typeText(tab, '100');
    await tab.keyboard.press('Enter');
    await until(tab, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*', 60);
    await typeText(tab, 'zz');
    await tab.keyboard.press('Enter');
    // The newest of equal scores goes first, as the game sorts them.
    const merged = await until(tab, 'the merged table', (d) => d.hiscores[0][0] === 'B', 60);
    check(merged.hiscores.slice(0, 3).map((e) => e.join()).join('|') === 'B,100|Öljy,100|MUU,50',
          `the merged table: ${merged.hiscores.slice(0, 3).join(' | ')}`);
    await tab.evaluate(() => localStorage.setItem('zeko7000.scores', 'Öljy\t100\nnot a table\n'));
    await tab.reload();
    const fresh = await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    const told = await tab.$eval('#notice', (e) => e.textContent);
    check(told.includes('vioittuneet (') , `the notice: ${told}`);
    check(fresh.hiscores[0].join() === 'ZEKO 7000,0', `the table after the damage: ${fresh.hiscores[0]}`);
    const kept = await tab.evaluate(() => [localStorage.getItem('zeko7000.scores'),
                                           localStorage.getItem('zeko7000.scores.damaged')]);
    check(kept[0] === 'ZEKO 7000\t0\n'.repeat(10) && kept[1] === 'Öljy\t100\nnot a table\n',
          `stored after the damage: ${JSON.stringify(kept)}`);
    await tab.evaluate(() => localStorage.clear());
    await tab.close();
  });

  // A person's own questions: through the file control, the address and the tab's storage.
  const setDir = await mkdtemp(join(tmpdir(), 'zeko-questions-'));
  const writeSet = async (name, text) => {
    await writeFile(join(setDir, name), text);
    return join(setDir, name);
  };
  // By the keyboard, as the other controls under the picture: Tab from the sound button, Enter.
  const choose = async (tab, file) => {
    await tab.focus('#mute');
    await tab.keyboard.press('Tab');
    check(await tab.evaluate(() => document.activeElement.id) === 'questions-file', 'Tab does not reach the file control');
    const chooser = tab.waitForFileChooser();
    await tab.evaluate(() => 0);  // the page takes the chooser over before the key comes
    await tab.keyboard.press('Enter');
    await (await chooser).accept([file]);
  };
  // A set that can be played starts the page anew.
  const chooseToPlay = (tab, file) => Promise.all([tab.waitForNavigation(), choose(tab, file)]);
  const menuOf = async (tab) => {
    await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    await typeText(tab, 'x');
    return until(tab, 'the menu prompt', (d) => at(d, 16, 28, 1) === '*', 10);
  };
  const capitals = { 'MIKÄ ON SUOMEN PÄÄKAUPUNKI?': 'HELSINKI', 'MIKÄ ON RUOTSIN PÄÄKAUPUNKI?': 'TUKHOLMA',
                     'MIKÄ ON NORJAN PÄÄKAUPUNKI?': 'OSLO' };

  await alone('own questions: a broken file dropped is reported by line and column and not played; a good one ' +
              'chosen starts with its name and is played to the verdict, its winner in a table of its own', async () => {
    const tab = await openGame(browser, server.url);
    await menuOf(tab);
    // Dropped on the page, as a file from the desktop.
    await tab.evaluate((text) => {
      window.zekoSameLoad = true;
      const files = new DataTransfer();
      files.items.add(new File([text], 'rikki.txt', { type: 'text/plain' }));
      for (const type of ['dragover', 'drop']) {
        document.getElementById('screen').dispatchEvent(new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }));
      }
    }, '# Rikki\nMikä on Suomen pääkaupunki, Helsinki\nonko hauki kala, kyllä\nmikä on €, euro\n');
    const report = await tab.waitForSelector('#questions-report[open]', { timeout: 5000 });
    const text = await report.evaluate((e) => e.innerText);
    check(text.includes('rivi 3, sarake 18: kyllä/ei-kysymyksen vastaus on K (kyllä) tai E (ei)') &&
          text.includes("rivi 4, sarake 9: merkkiä '€' (U+20AC) ei voi näyttää eikä kirjoittaa pelissä") &&
          text.includes('2 virhettä'), `the report: ${text}`);
    await tab.screenshot({ path: join(shotDir, 'questions-report.png') });
    // Escape closes it and gives the keys back to the game.
    await tab.keyboard.press('Escape');
    await tab.waitForFunction(() => document.activeElement.id === 'typing', { timeout: 2000 });
    // Not played: the same page, the game where it was, nothing kept.
    const kept = await tab.evaluate(() => [window.zekoSameLoad, sessionStorage.getItem('zeko7000.questions')]);
    check(kept.join() === 'true,', `after the report: same page, kept set = ${kept}`);
    check(at(await dump(tab), 16, 28, 1) === '*', 'the game left its menu');

    await chooseToPlay(tab, await writeSet('pääkaupungit.txt', '# Pohjolan pääkaupungit\n' +
      Object.entries(capitals).map(([q, a]) => `${q.toLowerCase().slice(0, -1)}, ${a.toLowerCase()}`).join('\n')));
    const menu = await menuOf(tab);
    check(menu.rows[11].includes('Pohjolan pääkaupungit'), `the menu: ${menu.rows[11]}`);
    await typeText(tab, '2');
    for (const [row, name] of [[8, 'a'], [18, 'b']]) {
      await until(tab, 'a name prompt', (d) => at(d, row, 32, 1) === '*', 10);
      await typeText(tab, name);
      await tab.keyboard.press('Enter');
    }
    // A's question, from the set, answered right; B stakes all and answers wrong: A wins.
    for (const right of [true, false]) {
      await until(tab, 'the stake prompt', (d) => at(d, 15, 24, 1) === '*', 60);
      await typeText(tab, '100');
      await tab.keyboard.press('Enter');
      const asked = await until(tab, 'the answer prompt', (d) => at(d, 16, 14, 1) === '*' && d.answer, 60);
      check(capitals[shownQuestion(asked)] === asked.answer, `not a question of the set: ${shownQuestion(asked)}`);
      await typeText(tab, right ? asked.answer.toLowerCase() : 'zz');
      await tab.keyboard.press('Enter');
      if (right) await until(tab, 'the verdict', (d) => at(d, 11, 20, 25) === 'O I K E A   V A S T A U S', 20);
    }
    const table = await until(tab, 'the winner in the table', (d) => d.hiscores[0][0] === 'A', 60);
    const stored = await tab.evaluate(() => Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]));
    const own = stored.filter(([k, v]) => /^zeko7000\.scores-[0-9a-f]{16}$/.test(k) && v.startsWith(`A\t${table.hiscores[0][1]}\n`));
    const builtIn = stored.find(([k]) => k === 'zeko7000.scores');
    check(own.length === 1 && (!builtIn || !builtIn[1].startsWith('A\t')), `the stored tables: ${JSON.stringify(stored)}`);
    check(tab.zekoErrors.length === 0, `page errors: ${tab.zekoErrors.join('; ')}`);
    await tab.evaluate(() => localStorage.clear());
    await tab.close();
  });

  await alone('own questions: ?questions= of this site starts with the set, another site\'s is refused; ' +
              'a reload keeps a chosen set and "Pelin kysymykset" drops it', async () => {
    const tab = await openGame(browser, server.url + '?questions=questions/aurinkokunta.txt');
    const linked = await menuOf(tab);
    check(linked.rows[11].includes('Aurinkokunta ja avaruus'), `the menu from the link: ${linked.rows[11]}`);
    await tab.goto(server.url + '?mono&questions=' + encodeURIComponent('http://example.com/kysymykset.txt'));
    const refused = await menuOf(tab);
    const told = await tab.$eval('#notice', (e) => e.textContent);
    check(told.includes('kysymystiedoston on oltava tällä sivustolla') && !refused.rows[11].includes('Aurinko'),
          `another site's file: ${told} / ${refused.rows[11]}`);
    await tab.goto(server.url + '?mono');
    await menuOf(tab);
    await chooseToPlay(tab, await writeSet('oma.txt', 'Mikä on Suomen pääkaupunki, Helsinki\n'));
    const chosen = await menuOf(tab);
    check(chosen.rows[11].includes('oma.txt'), `the set named by its file: ${chosen.rows[11]}`);
    await tab.reload();
    const again = await menuOf(tab);
    check(again.rows[11].includes('oma.txt') && tab.url().endsWith('?mono'), `after a reload: ${again.rows[11]} at ${tab.url()}`);
    await Promise.all([tab.waitForNavigation(), tab.click('#questions-built-in')]);
    const builtIn = await menuOf(tab);
    const left = await tab.evaluate(() => [sessionStorage.getItem('zeko7000.questions'),
                                           document.getElementById('questions-built-in').hidden]);
    check(!builtIn.rows[11].includes('oma.txt') && left.join() === ',true', `back to the game's own: ${builtIn.rows[11]}, ${left}`);
    check(tab.zekoErrors.length === 0, `page errors: ${tab.zekoErrors.join('; ')}`);
    await tab.close();
  });
  await rm(setDir, { recursive: true, force: true });

  await alone('a bad query value is told in one line; ?no-blink and reduced motion stop the blink', async () => {
    const tab = await openGame(browser, server.url + '?mono&phosphor=purple&no-blink', { width: 800, height: 600 });
    await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    const told = await tab.$eval('#notice', (e) => [e.textContent, e.getBoundingClientRect().height,
                                                     parseFloat(getComputedStyle(e).lineHeight) || 20]);
    check(told[0].includes('purple') && told[1] < 2 * told[2] + 8, `the notice: ${told}`);
    // The title's mascot blinks: with blink off, nothing on the page changes in 1.5 s.
    // (After a moment for the title's own first frames.)
    const frames = async (t) => {
      await sleep(500);
      const f0 = await t.evaluate(() => Module.zekoFrames);
      await sleep(1500);
      return (await t.evaluate(() => Module.zekoFrames)) - f0;
    };
    check(await frames(tab) === 0, 'the title changed with ?no-blink');
    await tab.close();
    const still = await browser.newPage();
    still.zekoErrors = [];
    await still.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await still.goto(server.url);
    await until(still, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    check(await frames(still) === 0, 'the title blinked though the system asks for reduced motion');
    await still.goto(server.url + '?blink');
    await until(still, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    check(await frames(still) > 0, 'the title did not blink with ?blink');
    await still.close();
  });

  await alone('a port in use is one line and exit status 1', async () => {
    const busy = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), join(root, 'web'), String(server.port)],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    busy.stdout.on('data', (c) => { out += c; });
    busy.stderr.on('data', (c) => { out += c; });
    const code = await new Promise((resolve) => busy.on('exit', resolve));
    check(code === 1 && out.trim().split('\n').length === 1 && out.includes(`port ${server.port} is in use`),
          `exit ${code}: ${out}`);
  });

  await alone('installable, and played with the server stopped after a first visit', async () => {
    const tab = await openGame(browser, server.url);
    await until(tab, 'the title', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    await tab.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    const cdp = await tab.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `not installable: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
    await server.stop();
    await tab.reload();
    await until(tab, 'the title offline', (d) => d.rows.some((r) => r.includes('PAINA JOTAIN')), 20);
    await typeText(tab, 'x');
    await until(tab, 'the menu offline', (d) => at(d, 16, 28, 1) === '*', 10);
    check(tab.zekoErrors.length === 0, `page errors: ${tab.zekoErrors.join('; ')}`);
    await tab.close();
  });
} catch (e) {
  if (!e.reported) {
    failed++;
    console.log(`web: FAILED ${e.message}`);
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
