// Players' own question sets: a file chosen with the control under the picture or
// dropped on the page, or a file of this site named in the address (?questions=
// questions/aurinkokunta.txt: a teacher's link). The program checks each with the
// native programs' own checker (launchers/web_questions.cpp). A set with problems is
// reported in a dialog over the page and not played; a set that can be played is kept in
// this tab's storage and the page is loaded anew, starting the game with it, until the
// player goes back to the game's own questions.
(function () {
  'use strict';
  const Module = window.Module;
  const bar = document.getElementById('bar');
  const stage = document.getElementById('stage');
  const typing = document.getElementById('typing');

  const KEPT = 'zeko7000.questions';  // in sessionStorage: {"file":NAME,"text":UTF8}
  const FOLDER = '/questions';  // where the program finds the files the page gives it
  // kMostQuestionFileBytes (launchers/question_file.h): a byte more is read, for the
  // program to refuse the file in its own words, and nothing beyond.
  const MOST_BYTES = 4 << 20;

  const tell = (line) => Module.zekoTell(line);
  // The picture takes the room the bar leaves: made to fit again as the bar changes.
  const relayout = () => Module.zekoFit();
  const linkAsked = new URLSearchParams(location.search).has('questions');
  const encode = (text) => new TextEncoder().encode(text);
  // Kept as written: the byte order mark too, as the set's table is named by its bytes.
  const decode = (bytes) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);

  // %-escapes undone, or the text as it is where they are malformed.
  function unescaped(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }

  // The file's own name, as the report and the set's table know it; what a file
  // system can hold.
  function fileName(name) {
    const base = String(name || '').split(/[\\/]/).pop().replace(/\0/g, '').slice(0, 100);
    return base && base !== '.' && base !== '..' ? base : 'kysymykset.txt';
  }

  // The address without ?questions=, the rest of the query as written.
  function addressWithoutLink() {
    const kept = location.search.slice(1).split('&')
      .filter((option) => option && unescaped(option.split('=')[0]) !== 'questions');
    return location.pathname + (kept.length ? '?' + kept.join('&') : '') + location.hash;
  }

  // A new start: the game is begun afresh with what the tab keeps now.
  function startAnew() {
    const address = addressWithoutLink();
    if (address === location.pathname + location.search + location.hash) {
      location.reload();
    } else {
      location.replace(address);
    }
  }

  function keptSet() {
    try {
      const kept = JSON.parse(sessionStorage.getItem(KEPT));
      return kept && typeof kept.file === 'string' && typeof kept.text === 'string' ? kept : null;
    } catch (e) {
      return null;
    }
  }
  function forget() {
    try { sessionStorage.removeItem(KEPT); } catch (e) { /* nothing kept */ }
  }

  // The controls, after the game's keys in the bar: they take no key of the game's.
  function control(text, label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.setAttribute('aria-label', label);
    bar.appendChild(button);
    return button;
  }
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.txt,text/plain';
  picker.hidden = true;
  picker.setAttribute('aria-label', 'Kysymystiedosto');
  bar.appendChild(picker);
  const pick = control('Omat kysymykset…', 'Omat kysymykset: valitse kysymystiedosto');
  pick.id = 'questions-file';
  pick.addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    if (picker.files.length) take(picker.files[0]);
    picker.value = '';
  });
  const builtIn = control('Pelin kysymykset', 'Takaisin pelin omiin kysymyksiin');
  builtIn.id = 'questions-built-in';
  builtIn.addEventListener('click', () => {
    forget();
    startAnew();
  });

  // The report of a set with problems: a dialog over the page until it is closed (its
  // button or Escape), room enough on a phone for every problem.
  const style = document.createElement('style');
  style.textContent = `
    #questions-report { width: min(46em, calc(100vw - 2.5em)); max-height: calc(100vh - 2.5em);
      box-sizing: border-box; overflow: auto; padding: 0.7em 1em; border: 1px solid #555;
      background: #0b0b0b; color: #eee; font: 15px/1.45 sans-serif; }
    #questions-report::backdrop { background: rgba(0, 0, 0, 0.6); }
    #questions-report h2 { font-size: 1.05em; margin: 0 0 0.4em; color: #f88; outline: none; }
    #questions-report ol { margin: 0 0 0.5em; padding-left: 1.8em; }
    #questions-report p { margin: 0.2em 0; color: #bbb; }
    #questions-report button { font: inherit; margin-top: 0.5em; background: #111; color: #ccc;
      border: 1px solid #555; border-radius: 4px; padding: 0.25em 0.8em; min-height: 44px; }
    #stage.questions-drop { outline: 3px dashed #ff5; outline-offset: -3px; }`;
  document.head.appendChild(style);
  const report = document.createElement('dialog');
  report.id = 'questions-report';
  report.setAttribute('aria-labelledby', 'questions-report-title');
  document.body.appendChild(report);
  // Closed, the keys are the game's again.
  report.addEventListener('close', () => typing.focus({ preventScroll: true }));
  function showReport(checked) {
    const title = document.createElement('h2');
    title.id = 'questions-report-title';
    title.tabIndex = -1;  // focused first: the report is read from its top
    title.textContent = `Kysymystiedostoa ${checked.file} ei pelata`;
    const list = document.createElement('ol');
    for (const p of checked.problems) {
      const item = document.createElement('li');
      item.textContent = `rivi ${p.line}, sarake ${p.column}: ${p.reason}`;
      list.appendChild(item);
    }
    const notes = checked.notes.map((note) => {
      const line = document.createElement('p');
      line.textContent = `${checked.file}: ${note}`;
      return line;
    });
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Sulje';
    close.addEventListener('click', () => report.close());
    report.replaceChildren(title, list, ...notes, close);
    if (!report.open) report.showModal();
    title.focus();
  }

  // One notice for what is no question file at all; the report for a set with problems.
  function sayWhy(checked) {
    if (checked.notice) {
      tell(checked.notice);
    } else {
      showReport(checked);
    }
  }

  // The program is there once it has started (a file may be dropped before).
  const running = new Promise((resolve) => {
    Module.postRun = [].concat(Module.postRun || [], () => resolve());
  });

  // The program's check, called while the game waits (ccall would wait for the game's
  // own wait to end first).
  function check(path) {
    const name = encode(path + '\0');
    const at = Module._malloc(name.length);
    try {
      Module.HEAPU8.set(name, at);
      return Module.UTF8ToString(Module._zeko_web_check_questions(at));
    } finally {
      Module._free(at);
    }
  }

  // A file from the player: checked by the running game, which plays on with the
  // questions it had unless the set can be played.
  async function take(file) {
    const name = fileName(file.name);
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(0, MOST_BYTES + 1).arrayBuffer());
    } catch (e) {
      tell(`${name}: tiedostoa ei voi lukea (${(e && e.message) || e})`);
      return;
    }
    await running;
    const path = `${FOLDER}/${name}`;
    let checked;
    try {
      Module.FS.writeFile(path, bytes);
      checked = JSON.parse(check(path));
    } catch (e) {
      tell(`${name}: tiedostoa ei voi tarkistaa (${(e && e.message) || e})`);
      return;
    } finally {
      try { Module.FS.unlink(path); } catch (e) { /* never written */ }
    }
    if (!checked.playable) {
      sayWhy(checked);
      return;
    }
    try {
      sessionStorage.setItem(KEPT, JSON.stringify({ file: name, text: decode(bytes) }));
    } catch (e) {
      tell(`${name}: sarjaa ei voi pitää tallessa tämän välilehden muistissa (${(e && e.message) || e})`);
      return;
    }
    startAnew();
  }

  // Dropped on the page: the first file.
  const bringsFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!bringsFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    stage.classList.add('questions-drop');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) stage.classList.remove('questions-drop');
  });
  document.addEventListener('drop', (event) => {
    if (!bringsFiles(event)) return;
    event.preventDefault();
    stage.classList.remove('questions-drop');
    const item = event.dataTransfer.items && event.dataTransfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    const file = event.dataTransfer.files[0];
    if (entry && entry.isDirectory) {
      tell(`${fileName(entry.name)}: kansio eikä kysymystiedosto`);
    } else if (file) {
      take(file);
    }
  });

  // A file of this site named in the address: fetched while the program loads, and at
  // most a byte over the limit.
  async function fetchFromSite(url) {
    const response = await fetch(url, { mode: 'same-origin', cache: 'no-cache' });
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    while (size <= MOST_BYTES) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      size += value.length;
    }
    reader.cancel().catch(() => {});
    return new Uint8Array(await new Blob(chunks).arrayBuffer()).subarray(0, MOST_BYTES + 1);
  }

  // The set the game starts with: the address's link, else the one this tab keeps.
  // The link's file is one of this site's only: a quiz is published where the game is.
  function linked() {
    if (!linkAsked) return null;
    const wanted = new URLSearchParams(location.search).get('questions');
    if (!wanted.trim()) {
      tell('?questions= tarvitsee kysymystiedoston nimen');
      return null;
    }
    let url = null;
    try { url = new URL(wanted, location.href); } catch (e) { /* no address */ }
    if (!url || url.origin !== location.origin) {
      tell(`?questions=${wanted} ei käy: kysymystiedoston on oltava tällä sivustolla (${location.origin})`);
      return null;
    }
    const file = fileName(unescaped(url.pathname.split('/').pop()));
    return fetchFromSite(url).then((bytes) => ({ file, bytes }), (e) => {
      tell(`?questions=${wanted}: tiedostoa ei saatu (${(e && e.message) || e})`);
      return null;
    });
  }
  const link = linked();
  const kept = keptSet();
  const fromTab = kept && { file: fileName(kept.file), bytes: encode(kept.text) };
  builtIn.hidden = !fromTab && !linkAsked;
  relayout();

  // Into the program's files before it starts, and named among its options.
  let given = null;
  Module.preRun = [].concat(Module.preRun || [], () => {
    Module.FS.mkdir(FOLDER);
    const give = (set) => {
      if (!set) return;
      given = set;
      Module.FS.writeFile(`${FOLDER}/${set.file}`, set.bytes);
      Module.arguments.push(`--questions=${FOLDER}/${set.file}`);
    };
    if (!link) {
      give(fromTab);
      return;
    }
    Module.addRunDependency('zeko-questions');
    link.then((set) => {
      give(set || fromTab);
      Module.removeRunDependency('zeko-questions');
    });
  });

  // What came of it: a set that cannot be played any more is forgotten and reported.
  Module.zekoQuestionsAtStart = (json) => {
    const checked = JSON.parse(json);
    if (checked.playable) {
      document.title = `ZEKO 7000 – ${checked.name}`;
      builtIn.hidden = false;
    } else {
      if (given === fromTab) {
        forget();
        builtIn.hidden = !linkAsked;
      }
      sayWhy(checked);
    }
    relayout();
  };
})();
