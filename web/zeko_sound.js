// The sound: the program renders its notes on this thread, a little ahead, and an
// AudioWorklet (sound.js) plays them. Through a silence (nothing sounding, nothing to
// come) the audio context is suspended, so a quiet page costs nothing; the program's
// next note resumes it first. Muting (the button, Ctrl+P) is remembered by the tab.
(function () {
  'use strict';
  const Module = window.Module;
  const muteButton = document.getElementById('mute');
  const AHEAD_SECONDS = 0.12;  // rendered ahead of what is heard
  const TICK_MS = 40;

  let muted = false;
  try { muted = localStorage.getItem('zeko7000.muted') === '1'; } catch (e) { /* private mode */ }
  function showMute() {
    muteButton.textContent = muted ? 'Ääni: pois' : 'Ääni: päällä';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
    muteButton.setAttribute('aria-label', muted ? 'Ääni päälle (Ctrl+P)' : 'Ääni pois (Ctrl+P)');
  }
  Module.zekoToggleMute = () => {
    muted = !muted;
    try { localStorage.setItem('zeko7000.muted', muted ? '1' : '0'); } catch (e) { /* ignored */ }
    showMute();
  };
  Module.zekoMuted = () => muted;
  showMute();
  muteButton.addEventListener('pointerdown', (event) => event.preventDefault());
  muteButton.addEventListener('click', Module.zekoToggleMute);

  let audio = null;
  let node = null;
  let feeding = false;  // the context runs and the program's samples are fed to it
  let timer = null;
  let sent = 0;  // samples sent since the context last started
  let since = 0;  // the context's time when it did
  Module.zekoSoundingBlocks = 0;  // blocks that carried a note
  Module.zekoSoundState = () => (audio ? audio.state : 'none');

  function feed() {
    timer = null;
    if (!feeding || !Module.calledRun) {
      if (feeding) timer = setTimeout(feed, TICK_MS);
      return;
    }
    const rate = audio.sampleRate;
    const played = Math.floor((audio.currentTime - since) * rate);
    if (sent < played) sent = played;  // ran dry meanwhile: what was missed is gone
    const wanted = Math.min(16384, Math.ceil(AHEAD_SECONDS * rate) - (sent - played));
    if (wanted > 0) {
      const at = Module._zeko_web_audio(wanted, rate);
      if (at) {
        const block = new Float32Array(wanted);
        if (!muted) block.set(Module.HEAPF32.subarray(at >> 2, (at >> 2) + wanted));
        if (block.some((v) => v !== 0)) Module.zekoSoundingBlocks++;
        node.port.postMessage(block, [block.buffer]);
        sent += wanted;
      }
    }
    if (Module._zeko_web_audio_rest()) {
      // Nothing more to play: what was sent is heard out, then the context rests.
      feeding = false;
      setTimeout(() => { if (!feeding && audio.state === 'running') audio.suspend(); },
                 AHEAD_SECONDS * 1000 + 100);
      return;
    }
    timer = setTimeout(feed, TICK_MS);
  }

  function startFeeding() {
    if (feeding || !node) return;
    feeding = true;
    if (audio.state === 'running') {  // still playing out the last notes
      if (timer === null) feed();
      return;
    }
    audio.resume().then(() => {
      since = audio.currentTime;
      sent = 0;
      if (feeding && timer === null) feed();
    });
  }
  // The program's next note is coming.
  Module.zekoAudioWake = startFeeding;

  // Browsers let a page sound only after the player has pressed or tapped something.
  Module.zekoSoundStart = () => {
    if (audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext || !window.AudioWorkletNode) return;
    audio = new AudioContext();
    audio.audioWorklet.addModule('sound.js').then(() => {
      node = new AudioWorkletNode(audio, 'zeko-sound', { numberOfInputs: 0, outputChannelCount: [1] });
      node.connect(audio.destination);
      startFeeding();  // the tune already begun is heard from here
    }).catch((e) => console.warn('no sound: ' + e));
  };
})();
