// scripts/serve-site as a browser meets it: each file's precompressed copy
// for a browser that accepts it, the bytes of the file once decoded, the
// types a page needs, "not modified" for a copy the browser holds; the
// address on the first line, at the port asked for.
//
//   node --test tests/web/serve_site.test.mjs    (LABS_WEB_SITE: build/web/site)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { request, createServer } from 'node:http';
import { dirname, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { kServeSite, serveSite } from './site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);

// One request as it comes off the wire: no decoding.
function get(url, headers = {}) {
  return new Promise((resolveAnswer, reject) => {
    request(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolveAnswer({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks),
      }));
    }).on('error', reject).end();
  });
}

const decode = { br: brotliDecompressSync, gzip: gunzipSync, none: (bytes) => bytes };

describe('scripts/serve-site', () => {
  let site;
  before(async () => { site = await serveSite(kSite); });
  after(async () => { await site?.close(); });

  const files = [
    ['xterm/xterm.mjs', 'text/javascript; charset=utf-8'],
    ['programs/maxfind.wasm', 'application/wasm'],
    ['programs/maxfind.js', 'text/javascript; charset=utf-8'],
    ['manifest.webmanifest', 'application/manifest+json'],
    ['fonts/tahoma.ttf', 'font/ttf'],
    ['icon.svg', 'image/svg+xml'],
    ['', 'text/html; charset=utf-8', 'index.html'],
  ];
  const codings = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['identity', 'none'],
    [undefined, 'none'],
  ];
  for (const [path, type, file = path] of files) {
    test(`${path || '/'}: ${type}, in the coding the browser accepts, the file's bytes`, async () => {
      const original = readFileSync(`${kSite}/${file}`);
      for (const [accept, coding] of codings) {
        const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
        const answer = await get(new URL(path, site.url), headers);
        const what = `${path} for Accept-Encoding: ${accept}`;
        assert.equal(answer.status, 200, what);
        assert.equal(answer.headers['content-type'], type, what);
        assert.equal(answer.headers['content-encoding'], coding === 'none' ? undefined : coding, what);
        assert.equal(answer.headers.vary, 'Accept-Encoding', what);
        assert.equal(Number(answer.headers['content-length']), answer.body.length, what);
        assert.ok(decode[coding](answer.body).equals(original), `${what}: not the file's bytes`);
        if (coding !== 'none') assert.ok(answer.body.length < original.length, what);
      }
    });
  }

  test('a file the browser holds is not sent again; a missing file or one outside is not found', async () => {
    const first = await get(new URL('programs/maxfind.wasm', site.url), { 'Accept-Encoding': 'br' });
    const again = await get(new URL('programs/maxfind.wasm', site.url),
      { 'Accept-Encoding': 'br', 'If-Modified-Since': first.headers['last-modified'] });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await get(new URL('programs/nothing.wasm', site.url))).status, 404);
    assert.equal((await get(`${site.url}%2e%2e/%2e%2e/CMakeCache.txt`)).status, 404);
  });
});

// Starts scripts/serve-site with these arguments; resolves to its first line
// of output, or its status and standard error when it ends first.
async function start(args) {
  const server = spawn(kServeSite, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  server.stdout.on('data', (text) => { stdout += text; });
  server.stderr.on('data', (text) => { stderr += text; });
  const ended = once(server, 'exit');
  while (!stdout.includes('\n') && server.exitCode === null) {
    await Promise.race([once(server.stdout, 'data'), ended]);
  }
  if (server.exitCode === null) {
    server.kill();
    await ended;
    return { line: stdout.split('\n')[0] };
  }
  return { status: server.exitCode, stderr };
}

async function freePort() {
  const holder = createServer().listen(0, '127.0.0.1');
  await once(holder, 'listening');
  const { port } = holder.address();
  holder.close();
  await once(holder, 'close');
  return port;
}

describe('the port of scripts/serve-site', () => {
  test('the port asked for, and its address as the first line', async () => {
    const port = await freePort();
    assert.deepEqual(await start(['--port', String(port), kSite]), { line: `http://127.0.0.1:${port}/` });
  });

  test('a port in use: a failure that says how to choose another', async () => {
    const holder = createServer().listen(0, '127.0.0.1');
    await once(holder, 'listening');
    try {
      const answer = await start(['--port', String(holder.address().port), kSite]);
      assert.equal(answer.status, 1);
      assert.match(answer.stderr, /--port 0/);
    } finally {
      holder.close();
    }
  });

  test('a folder that is not a site', async () => {
    const answer = await start(['--port', '0', `${kRoot}/docs`]);
    assert.equal(answer.status, 1);
    assert.match(answer.stderr, /is not a built site: scripts\/run web builds it/);
  });
});
