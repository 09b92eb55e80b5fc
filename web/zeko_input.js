// The game's keys: key presses, text typed without them (a phone's on-screen keyboard,
// an input method, dictation, a paste), the touch keys under the picture, and Ctrl+P,
// which mutes as in the other front ends. Every key goes into Module.zekoKeys, which
// the program reads (platform/web/web_keys.cpp turns the names into the PC's keys).
(function () {
  'use strict';
  const Module = window.Module;
  const typing = document.getElementById('typing');
  const stage = document.getElementById('stage');

  // What the text input shows: the game's open field as typed into it, so a screen reader
  // reads it as any text field (announce.js empties it when a field opens or closes).
  let echo = '';
  function showEcho(text) {
    echo = text;
    if (typing.value !== echo) typing.value = echo;
  }
  Module.zekoEcho = showEcho;

  function queue(key, shift, control, repeat) {
    Module.zekoKeyAt = performance.now();
    Module.zekoKeys.push({ key, shift, control, repeat });
    if (Module.zekoWake) Module.zekoWake();  // the game reads it now, not at its next frame
    if (Module.zekoSoundStart) Module.zekoSoundStart();  // browsers sound only after a key
  }
  Module.zekoQueueKey = (key) => queue(key, false, false, false);

  // Text that came without a key press of its own, a character at a time. Its case is
  // the one typed, as Shift would have given it.
  function queueText(text) {
    for (const ch of text) {
      if (ch === '\n' || ch === '\r') {
        queue('Enter', false, false, false);
      } else {
        queue(ch, ch !== ch.toLowerCase(), false, false);
      }
    }
  }

  // Where keys belong to the game: its text input, or nothing in particular. A focused
  // button takes its own keys (Enter, Space); Escape there gives the keys back.
  const forGame = (target) => target === typing || target === document.body ||
    target === document.documentElement;

  document.addEventListener('keydown', (event) => {
    const control = (event.ctrlKey && !event.getModifierState('AltGraph')) || event.metaKey;
    if (control && !event.altKey && (event.key === 'p' || event.key === 'P')) {
      event.preventDefault();  // the browser's print dialog is not the game's Ctrl+P
      if (!event.repeat) Module.zekoToggleMute();
      return;
    }
    if (!forGame(event.target)) {
      if (event.key === 'Escape') typing.focus();
      return;
    }
    // Tab and Shift+Tab move to the controls under the picture; F11 and F12 and the
    // browser's Ctrl shortcuts stay the browser's.
    if (event.key === 'Tab' || event.key === 'F11' || event.key === 'F12' || control) return;
    // An input method composing, or a keyboard that tells no key (Android's): the text
    // comes through the input.
    if (event.isComposing || event.key === 'Process' || event.key === 'Unidentified' ||
        event.key === 'Dead') {
      return;
    }
    event.preventDefault();
    queue(event.key, event.shiftKey, false, event.repeat);
    if (event.key.length === 1) showEcho(echo + event.key);
    if (event.key === 'Backspace') showEcho(echo.slice(0, -1));
  });

  // What a key press did not bring: inserted text, a line break, a deletion.
  typing.addEventListener('beforeinput', (event) => {
    if (event.isComposing) return;
    const kind = event.inputType;
    if (kind === 'deleteContentBackward') {
      event.preventDefault();
      queue('Backspace', false, false, false);
      showEcho(echo.slice(0, -1));
    } else if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
      event.preventDefault();
      queue('Enter', false, false, false);
    }
  });
  // Only what was added to the echo is new.
  function takeTyped() {
    const text = typing.value;
    const added = text.startsWith(echo) ? text.slice(echo.length) : text;
    if (added) queueText(added);
    showEcho(echo + added.replace(/[\r\n]/g, ''));
  }
  typing.addEventListener('input', (event) => { if (!event.isComposing) takeTyped(); });
  typing.addEventListener('compositionend', takeTyped);
  // Enter on a phone's keyboard submits rather than types.
  typing.addEventListener('change', takeTyped);

  // A tap or click on the picture gives the keys to the game (and on a phone, brings up
  // its keyboard: the input lies over the picture).
  stage.addEventListener('pointerdown', () => {
    if (Module.zekoSoundStart) Module.zekoSoundStart();
  });
  typing.focus({ preventScroll: true });

  // The touch keys: they type into the game without taking its focus, so a phone's
  // keyboard stays up.
  for (const button of document.querySelectorAll('#bar button[data-key]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      queue(button.dataset.key, false, false, false);
      if (document.activeElement === document.body) typing.focus({ preventScroll: true });
    });
  }
})();
