// Says in one line what to do when the pages cannot work where they were
// opened: as files (a browser runs no module script and loads no
// WebAssembly from file://), or in a browser without WebAssembly. A classic
// script, so that it runs in both cases; the pages show the line in place
// of their programs.
(function () {
  var reason = '';
  if (location.protocol === 'file:') {
    reason = 'Эти страницы открываются через веб-сервер, а не как файлы: запустите ' +
      'scripts/run web (или python3 -m http.server в этой папке) и откройте адрес, который он напечатает.';
  } else if (typeof WebAssembly !== 'object') {
    reason = 'Этот браузер не выполняет WebAssembly: откройте страницу в современном браузере ' +
      '(Firefox, Chrome, Edge, Safari) с включённым WebAssembly.';
  }
  if (reason === '') return;
  document.documentElement.className += ' unsupported';
  document.addEventListener('DOMContentLoaded', function () {
    var notice = document.getElementById('unsupported');
    notice.textContent = reason;
    notice.hidden = false;
  });
})();
