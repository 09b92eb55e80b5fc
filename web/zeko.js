// The page around the game: the canvas the program draws on, the key queue it reads,
// the sound output it fills, and the mute toggle. The program itself is zeko7000.js.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const bar = document.getElementById('bar');
  const muteButton = document.getElementById('mute');
  const hint = document.getElementById('hint');
  const status = document.getElementById('status');

  const args = [];
  if (params.has('mono')) args.push('--mono');  // as the mono launcher starts it
  if (params.get('phosphor')) args.push('--phosphor=' + params.get('phosphor'));
  if (params.has('aspect')) args.push('--aspect');

  let image = null;
  let audio = null;
  let muted = false;
  try { muted = localStorage.getItem('zeko7000.muted') === '1'; } catch (e) { /* private mode */ }

  const Module = {
    arguments: args,
    zekoKeys: [],
    zekoFrames: 0,
    zekoSoundingBuffers: 0,  // audio buffers that carried a note
    zekoFirstFrameMs: null,
    zekoKeyAt: null,  // when the last key came, until a picture has been put after it
    zekoEchoMs: null,  // an array there collects the time from each key to the next picture
    zekoWakeUps: 0,  // waits of the game ended, by their time or by the page
    zekoWake: null,  // set while the game waits: ends the wait at once
    // The picture is read in place from the program's memory (no copy): the view is
    // made again only when that memory has grown or the picture moved. Only the
    // rectangle that changed is put, unless the view is new.
    zekoShowFrame(address, width, height, x, y, w, h) {
      const buffer = Module.HEAPU8.buffer;
      if (!image || image.zekoBuffer !== buffer || image.zekoAddress !== address) {
        canvas.width = width;
        canvas.height = height;
        image = new ImageData(new Uint8ClampedArray(buffer, address, width * height * 4), width, height);
        image.zekoBuffer = buffer;
        image.zekoAddress = address;
        context.putImageData(image, 0, 0);
      } else {
        context.putImageData(image, 0, 0, x, y, w, h);
      }
      if (Module.zekoFrames++ === 0) Module.zekoFirstFrameMs = performance.now();
      if (Module.zekoKeyAt !== null) {
        if (Module.zekoEchoMs) Module.zekoEchoMs.push(performance.now() - Module.zekoKeyAt);
        Module.zekoKeyAt = null;
      }
    },
    zekoAreaHeight() { return window.innerHeight - bar.offsetHeight; },
    zekoPlaceCanvas(width, height) {
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    },
    // The page and the current question, for tests and tools.
    zekoDump() { return JSON.parse(Module.UTF8ToString(Module._zeko_web_dump())); },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
    onAbort(what) { status.textContent = 'Peli pysähtyi: ' + what; },
  };
  window.Module = Module;

  function showMute() { muteButton.textContent = muted ? 'Ääni: pois' : 'Ääni: päällä'; }
  showMute();
  muteButton.addEventListener('click', () => {
    muted = !muted;
    try { localStorage.setItem('zeko7000.muted', muted ? '1' : '0'); } catch (e) { /* ignored */ }
    showMute();
    muteButton.blur();
  });

  // Browsers let a page sound only after the player has pressed or clicked something.
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext();
    const node = audio.createScriptProcessor(2048, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      // The program renders even while muted, so its notes keep their time.
      const at = Module.calledRun ? Module._zeko_web_audio(out.length, audio.sampleRate) : 0;
      if (at && !muted) {
        out.set(Module.HEAPF32.subarray(at >> 2, (at >> 2) + out.length));
        if (out.some((v) => v !== 0)) Module.zekoSoundingBuffers++;
      } else {
        out.fill(0);
      }
    };
    node.connect(audio.destination);
    if (audio.state === 'suspended') audio.resume();
    hint.textContent = 'F1 = ohje';
  }

  document.addEventListener('keydown', (event) => {
    startAudio();
    const control = (event.ctrlKey && !event.getModifierState('AltGraph')) || event.metaKey;
    if (!control && event.key !== 'F11' && event.key !== 'F12') event.preventDefault();
    Module.zekoKeyAt = performance.now();
    Module.zekoKeys.push({
      key: event.key,
      shift: event.shiftKey,
      control,
      repeat: event.repeat,
    });
    if (Module.zekoWake) Module.zekoWake();  // the game reads it now, not at its next frame
  });
  // The page is fitted to the tab by the game as soon as it is woken.
  window.addEventListener('resize', () => { if (Module.zekoWake) Module.zekoWake(); });
  document.addEventListener('pointerdown', startAudio);
  // A fatal error ends the program with a JavaScript exception: say so under the page
  // rather than leave a page that no longer answers.
  window.addEventListener('error', (event) => {
    status.textContent = 'Peli pysähtyi: ' + (event.message || 'virhe');
  });
})();
