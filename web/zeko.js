// The page around the game: the program's options from the address, the picture it
// draws (scaled to the tab, crisp at every size) and the line under it. The keys are
// in zeko_input.js, the sound in zeko_sound.js; the program itself is zeko7000.js.
(function () {
  'use strict';
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const bar = document.getElementById('bar');

  // The address's options: ?mono, ?phosphor=green|amber|white, ?aspect, ?whole,
  // ?no-blink (the default when the system asks for reduced motion; ?blink overrides);
  // ?questions=FILE is zeko_questions.js's.
  const params = new URLSearchParams(location.search);
  const problems = [];
  const args = [];
  const known = new Set(['mono', 'phosphor', 'aspect', 'whole', 'no-blink', 'blink', 'questions']);
  for (const key of params.keys()) {
    if (!known.has(key)) problems.push(`tuntematon valinta ?${key}`);
  }
  if (params.has('mono')) args.push('--mono');  // as the mono launcher starts it
  if (params.has('phosphor')) {
    const phosphor = params.get('phosphor');
    if (['green', 'amber', 'white'].includes(phosphor)) {
      args.push('--phosphor=' + phosphor);
    } else {
      problems.push(`?phosphor=${phosphor} ei käy (green, amber tai white), näytetään green`);
    }
  }
  const aspect = params.has('aspect');
  if (aspect) args.push('--aspect');
  const whole = params.has('whole');
  const reducedMotion = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
  if (params.has('no-blink') || (reducedMotion && !params.has('blink'))) args.push('--no-blink');

  // The program scales its 720 x 400 picture to the size the tab holds in device pixels
  // (platform/web/picture_scaler) and hands over the rectangle that changed; it lands on
  // one canvas at that size. The canvas is desynchronized: its pixels reach the screen
  // without a pass through the page's compositor each frame, which costs headless
  // chromium about half of a spinning roulette's CPU (rows of canvases cost more).
  let view = null;  // the size shown, the canvas and its picture in the program's memory

  function makeView(w, h, ratio) {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = `${w / ratio}px`;
    canvas.style.height = `${h / ratio}px`;
    screen.replaceChildren(canvas);
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    return { w, h, ratio, context, image: null };
  }

  const Module = {
    arguments: args,
    zekoKeys: [],
    zekoFrames: 0,
    zekoFirstFrameMs: null,
    zekoKeyAt: null,  // when the last key came, until a picture has been put after it
    zekoEchoMs: null,  // an array there collects the time from each key to the next picture
    zekoWakeUps: 0,  // waits of the game ended, by their time or by the page
    zekoWake: null,  // set while the game waits: ends the wait at once
    zekoViewWanted: null,  // a new size for the program to scale to
    // The picture before scaling, on a canvas of its own (for tests).
    zekoSourceCanvas() {
      const c = document.createElement('canvas');
      c.width = 720;
      c.height = 400;
      const data = new Uint8ClampedArray(Module.HEAPU8.buffer, Module.zekoSourceAt, 720 * 400 * 4);
      c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(data), 720, 400), 0, 0);
      return c;
    },
    // Only the rectangle that changed is put: the spinning roulette is a digit, not the
    // page. The picture is read in place from the program's memory.
    zekoShowFrame(address, width, height, x, y, w, h) {
      if (!view || view.w !== width || view.h !== height) return;  // a new size is on its way
      const buffer = Module.HEAPU8.buffer;
      const image = view.image;
      if (!image || image.zekoBuffer !== buffer || image.zekoAddress !== address) {
        view.image = new ImageData(new Uint8ClampedArray(buffer, address, width * height * 4), width, height);
        view.image.zekoBuffer = buffer;
        view.image.zekoAddress = address;
      }
      view.context.putImageData(view.image, 0, 0, x, y, w, h);
      if (Module.zekoFrames++ === 0) {
        Module.zekoFirstFrameMs = performance.now();
        setTimeout(keepForOffline, 0);  // not before: it fetches every file once more
      }
      if (Module.zekoKeyAt !== null) {
        if (Module.zekoEchoMs) Module.zekoEchoMs.push(performance.now() - Module.zekoKeyAt);
        Module.zekoKeyAt = null;
      }
    },
    zekoTell(line) { tell(line); },
    // The page and the current question, for tests and tools.
    zekoDump() { return JSON.parse(Module.UTF8ToString(Module._zeko_web_dump())); },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
    onAbort(what) { tell('Peli pysähtyi: ' + what); },
  };
  window.Module = Module;

  // Lines under the picture: the address's problems, the game's notices.
  const lines = [];
  function tell(line) {
    lines.push(line);
    notice.textContent = lines.join(' · ');
    fit();
  }

  // Sizes the canvas to the room the tab leaves, in device pixels.
  let placed = '';
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const portrait = window.innerHeight > window.innerWidth;
    const roomW = Math.floor(window.innerWidth * ratio);
    const roomH = Math.floor(Math.max(1, window.innerHeight - notice.offsetHeight - bar.offsetHeight) * ratio);
    const baseW = 720, baseH = aspect ? 540 : 400;
    let f = Math.min(roomW / baseW, roomH / baseH);
    if (whole && f >= 1) f = Math.floor(f + 1e-9);
    const w = Math.max(1, Math.round(baseW * f));
    const h = Math.max(1, Math.round(baseH * f));
    const k = Math.min(4, Math.max(1, Math.ceil(w / 720 - 1e-9), Math.ceil(h / 400 - 1e-9)));
    const exact = w === 720 * k && h === 400 * k;
    const key = [ratio, portrait, roomW, roomH, w, h, k].join();
    if (key === placed) return;
    placed = key;
    stage.style.height = portrait ? `${h / ratio}px` : '';
    const stageH = portrait ? h : Math.floor(stage.clientHeight * ratio);
    screen.style.width = `${w / ratio}px`;
    screen.style.height = `${h / ratio}px`;
    screen.style.left = `${Math.floor((roomW - w) / 2) / ratio}px`;
    screen.style.top = `${Math.max(0, Math.floor((stageH - h) / 2)) / ratio}px`;
    if (!view || view.w !== w || view.h !== h || view.ratio !== ratio) {
      view = makeView(w, h, ratio);
      Module.zekoViewWanted = { w, h };
      if (Module.zekoWake) Module.zekoWake();
    }
    Module.zekoScale = { ratio, w, h, k, exact };
  }
  fit();
  window.addEventListener('resize', fit);
  Module.zekoFit = fit;  // for what changes the bar's height (zeko_questions.js)
  // A hidden tab's game draws nothing and rests (platform/web/web_machine.cpp): shown
  // again, it is woken to draw what changed meanwhile.
  document.addEventListener('visibilitychange', () => {
    if (Module.zekoWake) Module.zekoWake();
  });
  // A phone turned round may report its new size only after the event.
  window.addEventListener('orientationchange', () => setTimeout(fit, 100));
  if (problems.length) tell(problems.join(' · '));

  // A fatal error ends the program with a JavaScript exception: say so under the page
  // rather than leave a page that no longer answers.
  window.addEventListener('error', (event) => tell('Peli pysähtyi: ' + (event.message || 'virhe')));

  // Kept for play without a network and installing on a phone's home screen (needs
  // https or this machine: browsers refuse service workers elsewhere).
  function keepForOffline() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }
})();
