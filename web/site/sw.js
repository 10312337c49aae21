// Keeps the site in the browser, so that its pages work without a network.
// A page registers it (support.js) once it is ready (its program at its
// first prompt, the window laid out, the index loaded), so that nothing
// competes with the bytes the page needs first. It then keeps the whole
// site, whichever page was opened: after that one visit every page works
// offline. A file a page asks for meanwhile is kept as it passes.
//
// One cache per version of the site, named after it: a new site comes with
// a new sw.js, which the browser installs beside the old one and starts only
// when no page of the old one is open, so a running program never has its
// files swapped under it; the old cache then goes.
'use strict';

// Every file of the site with the first 16 hex digits of its SHA-256, and
// the version hashed from them: written when the site is assembled
// (web/assemble_site.py).
const kSite = { version: 'unassembled', files: {} };

const kCache = `labs-${kSite.version}`;
const kScope = new URL(self.registration.scope);

// The site file a URL names, or null for anything else.
function siteFile(url) {
  if (url.origin !== kScope.origin || !url.pathname.startsWith(kScope.pathname)) return null;
  let name = decodeURIComponent(url.pathname.slice(kScope.pathname.length));
  if (name === '' || name.endsWith('/')) name += 'index.html';
  return Object.hasOwn(kSite.files, name) ? name : null;
}

const cacheKey = (name) => new URL(name, kScope).href;

async function hashOf(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0'))
    .join('').slice(0, 16);
}

// Keeps a response only when its bytes are this version's: a server that
// already holds a newer site must not fill this version's cache.
async function keep(cache, name, response) {
  if (response.ok && await hashOf(response.clone()) === kSite.files[name]) {
    await cache.put(cacheKey(name), response);
  }
}

// Fetched past the browser's HTTP cache's own guess of freshness: the server
// answers "not modified" cheaply when the copy there is still the file.
async function fetchAndKeep(cache, name) {
  try {
    await keep(cache, name, await fetch(cacheKey(name), { cache: 'no-cache' }));
  } catch {
    // Without a network the file is fetched when a page next asks for it.
  }
}

async function keepAll(names) {
  const cache = await caches.open(kCache);
  const missing = [];
  for (const name of names) {
    if (!(await cache.match(cacheKey(name)))) missing.push(name);
  }
  await Promise.all(missing.map((name) => fetchAndKeep(cache, name)));
  const kept = await Promise.all(names.map((name) => cache.match(cacheKey(name))));
  return kept.every((response) => response !== undefined);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepAll(Object.keys(kSite.files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('labs-') && name !== kCache)
    .map((name) => caches.delete(name)))));
});

async function answer(event, name) {
  const cache = await caches.open(kCache);
  const kept = await cache.match(cacheKey(name));
  if (kept) return kept;
  const response = await fetch(event.request);
  event.waitUntil(keep(cache, name, response.clone()));
  return response;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = siteFile(new URL(event.request.url));
  if (name !== null) event.respondWith(answer(event, name));
});

// 'keep the site' from a page: whatever the install could not fetch (the
// network went away) is fetched again, and the page hears 'site kept' once
// the whole site is here.
self.addEventListener('message', (event) => {
  if (event.data !== 'keep the site') return;
  event.waitUntil(keepAll(Object.keys(kSite.files)).then((whole) => {
    if (whole) event.source?.postMessage('site kept');
  }));
});
