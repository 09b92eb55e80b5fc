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

  // The picture comes in at 720 x 400 (kept on `source` too, for tests). It is shown at
  // the size the tab holds in device pixels, as the window shows it: enlarged pixel for
  // pixel by the next whole factor k (at most 4) and smoothed down from there (bilinear),
  // which at a whole size is the picture itself. The page scales it here, only where it
  // changed, onto a canvas per text row: a changed digit costs its row's canvas, not a
  // canvas of the whole picture the browser would copy and scale every frame.
  const source = document.createElement('canvas');
  source.width = 720;
  source.height = 400;
  const sourceContext = source.getContext('2d', { alpha: false });
  let image = null;
  let view = null;  // the scaled picture's size, tables and row canvases

  // For each output pixel along one axis: the two source pixels (as byte offsets, times
  // `stride`) and the weight of the second.
  function axis(out, size, k, stride) {
    const first = new Int32Array(out);
    const second = new Int32Array(out);
    const weight = new Float32Array(out);
    const step = (size * k) / out;
    for (let o = 0; o < out; o++) {
      const at = Math.min(Math.max((o + 0.5) * step - 0.5, 0), size * k - 1);
      const i = Math.floor(at);
      first[o] = Math.floor(i / k) * stride;
      second[o] = Math.floor(Math.min(i + 1, size * k - 1) / k) * stride;
      weight[o] = at - i;
    }
    return { first, second, weight };
  }

  function makeView(w, h, k, ratio) {
    screen.replaceChildren();
    const rows = [];
    for (let r = 0; r < 25; r++) {
      const top = Math.round((r * h) / 25);
      const bottom = Math.round(((r + 1) * h) / 25);
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = bottom - top;
      canvas.style.top = `${top / ratio}px`;
      canvas.style.width = `${w / ratio}px`;
      canvas.style.height = `${(bottom - top) / ratio}px`;
      screen.appendChild(canvas);
      const context = canvas.getContext('2d', { alpha: false });
      rows.push({ top, bottom, context, pixels: context.createImageData(w, bottom - top) });
    }
    return { w, h, k, ratio, rows, columns: axis(w, 720, k, 4), lines: axis(h, 400, k, 720 * 4) };
  }

  // Scales the source rectangle x, y, w, h (and the pixels its smoothing reaches) onto
  // the row canvases.
  function scale(x, y, w, h) {
    if (!view || !image) return;
    const s = image.data;
    const { columns, lines } = view;
    const x0 = Math.max(0, Math.floor((x * view.w) / 720) - 1);
    const x1 = Math.min(view.w, Math.ceil(((x + w) * view.w) / 720) + 1);
    const y0 = Math.max(0, Math.floor((y * view.h) / 400) - 1);
    const y1 = Math.min(view.h, Math.ceil(((y + h) * view.h) / 400) + 1);
    for (const row of view.rows) {
      const from = Math.max(y0, row.top);
      const to = Math.min(y1, row.bottom);
      if (from >= to) continue;
      const d = row.pixels.data;
      for (let oy = from; oy < to; oy++) {
        const a = lines.first[oy];
        const b = lines.second[oy];
        const v = lines.weight[oy];
        let o = ((oy - row.top) * view.w + x0) * 4;
        for (let ox = x0; ox < x1; ox++, o += 4) {
          const c = columns.first[ox];
          const e = columns.second[ox];
          const u = columns.weight[ox];
          for (let ch = 0; ch < 3; ch++) {
            const top = s[a + c + ch] + (s[a + e + ch] - s[a + c + ch]) * u;
            const bottom = s[b + c + ch] + (s[b + e + ch] - s[b + c + ch]) * u;
            d[o + ch] = top + (bottom - top) * v + 0.5;
          }
          d[o + 3] = 255;
        }
      }
      row.context.putImageData(row.pixels, 0, 0, x0, from - row.top, x1 - x0, to - from);
    }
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
      scale(x, y, w, h);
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
    if (!view || view.w !== w || view.h !== h || view.k !== k || view.ratio !== ratio) {
      view = makeView(w, h, k, ratio);
      scale(0, 0, 720, 400);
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
  function keepForOffline() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }
})();
