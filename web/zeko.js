// The page around the game: the program's options from the address, the picture it
// draws (scaled to the tab, crisp at every size) and the line under it. The keys are
// in zeko_input.js, the sound in zeko_sound.js; the program itself is zeko7000.js.
(function () {
  'use strict';
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const bar = document.getElementById('bar');

  // The address's options: ?mono, ?phosphor=green|amber|white, ?aspect, ?whole,
  // ?no-blink (the default when the system asks for reduced motion; ?blink overrides).
  const params = new URLSearchParams(location.search);
  const problems = [];
  const args = [];
  const known = new Set(['mono', 'phosphor', 'aspect', 'whole', 'no-blink', 'blink']);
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

  // The picture comes in at 720 x 400 and is drawn onto the canvas enlarged pixel for
  // pixel by the next whole factor k (at most 4); the browser then smooths that down to
  // the size shown, as the window does. At a whole size it is shown as it is.
  const source = document.createElement('canvas');
  source.width = 720;
  source.height = 400;
  const sourceContext = source.getContext('2d', { alpha: false });
  let context = null;
  let factor = 0;  // k
  let image = null;

  const Module = {
    arguments: args,
    zekoKeys: [],
    zekoFrames: 0,
    zekoFirstFrameMs: null,
    zekoKeyAt: null,  // when the last key came, until a picture has been put after it
    zekoEchoMs: null,  // an array there collects the time from each key to the next picture
    zekoWakeUps: 0,  // waits of the game ended, by their time or by the page
    zekoWake: null,  // set while the game waits: ends the wait at once
    zekoSource: source,  // the picture before scaling, for tests
    // Only the rectangle that changed is put and enlarged: the spinning roulette is a
    // digit, not the page. The picture is read in place from the program's memory.
    zekoShowFrame(address, width, height, x, y, w, h) {
      const buffer = Module.HEAPU8.buffer;
      if (!image || image.zekoBuffer !== buffer || image.zekoAddress !== address) {
        image = new ImageData(new Uint8ClampedArray(buffer, address, width * height * 4), width, height);
        image.zekoBuffer = buffer;
        image.zekoAddress = address;
        x = 0; y = 0; w = width; h = height;
      }
      sourceContext.putImageData(image, 0, 0, x, y, w, h);
      enlarge(x, y, w, h);
      if (Module.zekoFrames++ === 0) Module.zekoFirstFrameMs = performance.now();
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

  function enlarge(x, y, w, h) {
    if (!context) return;
    if (factor === 1) {
      context.drawImage(source, x, y, w, h, x, y, w, h);
    } else {
      context.drawImage(source, x, y, w, h, x * factor, y * factor, w * factor, h * factor);
    }
  }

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
    canvas.style.width = `${w / ratio}px`;
    canvas.style.height = `${h / ratio}px`;
    canvas.style.left = `${Math.floor((roomW - w) / 2) / ratio}px`;
    canvas.style.top = `${Math.max(0, Math.floor((stageH - h) / 2)) / ratio}px`;
    canvas.classList.toggle('smooth', !exact);
    if (k !== factor) {
      factor = k;
      canvas.width = 720 * k;
      canvas.height = 400 * k;
      context = canvas.getContext('2d', { alpha: false });
      context.imageSmoothingEnabled = false;
      enlarge(0, 0, 720, 400);
    }
    Module.zekoScale = { ratio, w, h, k, exact };
  }
  fit();
  window.addEventListener('resize', fit);
  // A phone turned round may report its new size only after the event.
  window.addEventListener('orientationchange', () => setTimeout(fit, 100));
  if (problems.length) tell(problems.join(' · '));

  // A fatal error ends the program with a JavaScript exception: say so under the page
  // rather than leave a page that no longer answers.
  window.addEventListener('error', (event) => tell('Peli pysähtyi: ' + (event.message || 'virhe')));

  // Kept for play without a network and installing on a phone's home screen (needs
  // https or this machine: browsers refuse service workers elsewhere).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
