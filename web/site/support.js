// Says in one line what to do when the pages cannot work where they were
// opened: as files (a browser runs no module script and loads no
// WebAssembly from file://), or in a browser that runs no WebAssembly, or
// none under the pages' content security policy (one that predates
// 'wasm-unsafe-eval'). A classic script, so that it runs in every case; the
// pages show the line in place of their programs.
//
// Where the pages work, on a console page it starts the program's Worker
// at once (see below), and it registers the service worker that keeps the
// whole site for use without a network (sw.js), whichever page is the first,
// once the page is ready: at the load event on the index, at its program's
// first prompt (or the window laid out) on a program page, whose bytes thus
// come first.
(function () {
  // The smallest WebAssembly module: its header.
  function runsWebAssembly() {
    try {
      return new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])) instanceof
        WebAssembly.Module;
    } catch (refused) {
      return false;
    }
  }

  var reason = '';
  if (location.protocol === 'file:') {
    reason = 'Эти страницы открываются через веб-сервер, а не как файлы: в папке сайта ' +
      'запустите python3 -m http.server 8000 и откройте http://localhost:8000/ ' +
      '(в исходниках проекта: scripts/run web).';
  } else if (typeof WebAssembly !== 'object' || !runsWebAssembly()) {
    reason = 'Этот браузер не выполняет WebAssembly: откройте страницу в современном браузере ' +
      '(Firefox, Chrome, Edge, Safari) с включённым WebAssembly.';
  }
  if (reason !== '') {
    document.documentElement.className += ' unsupported';
    document.addEventListener('DOMContentLoaded', function () {
      var notice = document.getElementById('unsupported');
      notice.textContent = reason;
      notice.hidden = false;
    });
    return;
  }

  // A console page's first prompt waits on its program: the Worker that
  // runs it (js/program_worker.js) starts here, as the page's head is read,
  // so that the program's loader and WebAssembly load and compile while the
  // page's own scripts and the terminal widget do. Until the page's script
  // takes the Worker over (js/console_page.js), what it says is kept for it.
  var program = /(?:^|&)program=([a-z]+)(?:&|$)/.exec(location.search.slice(1));

  // What each console program does ("name — what it does."), from the one
  // table of descriptions, written here when the site is assembled: the
  // console page, one file for every program, describes the one it runs.
  var kDescriptions = {};
  if (program !== null && Object.prototype.hasOwnProperty.call(kDescriptions, program[1])) {
    var description = document.querySelector('meta[name=description]');
    if (description !== null) description.setAttribute('content', kDescriptions[program[1]]);
    // Its terminal's place is kept from the first paint on (site.css).
    document.documentElement.className += ' known-program';
  }
  if (program !== null && /\/console\.html$/.test(location.pathname)) {
    try {
      var said = [];
      var worker = new Worker('js/program_worker.js', { type: 'module' });
      worker.onmessage = worker.onerror = function (event) {
        if (event.type === 'error') event.preventDefault();
        said.push(event);
      };
      worker.postMessage({ type: 'start', name: program[1] });
      window.labsStartedProgram = { name: program[1], worker: worker, said: said };
    } catch (refused) {
      // The page's script starts the program itself.
    }
  }

  // No service worker where the browser allows none (plain http away from
  // localhost): the site then works online only.
  if (!('serviceWorker' in navigator)) return;

  var kReadyMarks = ['labs-first-read', 'labs-window-ready'];
  var registered = false;

  function keepOffline() {
    if (registered) return;
    registered = true;
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (event.data === 'site kept') document.documentElement.setAttribute('data-offline', 'kept');
    });
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      registration.active.postMessage('keep the site');
    }).catch(function () {
      // The site works online as it did; a later visit tries again.
    });
  }

  window.addEventListener('load', function () {
    if (document.querySelector('script[type=module]') === null) {
      keepOffline();
      return;
    }
    // A program that never gets ready (it failed) still leaves the site kept.
    setTimeout(keepOffline, 20000);
    if (typeof PerformanceObserver !== 'function') return;
    new PerformanceObserver(function (list, observer) {
      if (list.getEntries().some(function (mark) { return kReadyMarks.indexOf(mark.name) >= 0; })) {
        observer.disconnect();
        keepOffline();
      }
    }).observe({ type: 'mark', buffered: true });
  });
})();
