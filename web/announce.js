// What a player who cannot see the canvas hears: the game's announcements said in a
// polite live region (hidden but read, as terminal emulators in the browser mirror
// their screens), a key that says the last announcement again (the text field that echoes
// the typing is zeko_input.js's). The words come from the game (platform/web/web_announcer.cpp).
(function () {
  'use strict';
  const Module = window.Module;
  const region = document.getElementById('spoken');

  // The region keeps the latest lines only: a reader says what is added, and a long
  // game must not grow the page.
  const KEPT = 40;
  let last = '';
  function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    region.appendChild(line);
    while (region.childElementCount > KEPT) region.firstElementChild.remove();
  }
  Module.zekoAnnounce = (text) => {
    if (!text) return;
    last = text;
    say(text);
  };

  // The field on the page stands for the game's open field: emptied when one opens or
  // closes, so the reader echoes the typing as in any text field (zeko_input.js).
  let open = false;
  Module.zekoTyping = (row) => {
    const nowOpen = row > 0;
    if (nowOpen !== open && Module.zekoEcho) Module.zekoEcho('');
    open = nowOpen;
  };

  // F2, which no browser keeps for itself, says the last announcement again. It is the
  // page's: the game never sees it.
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'F2') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (last) say(last);
  }, true);

})();
