// The site served as people serve it: scripts/serve-site on 127.0.0.1 at a
// free port (or the one given: the browser keeps a site per address), its
// first line of output the address.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { dirname, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const kServeSite = resolve(dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-site');

// Serves the folder root; resolves to {url, close()} once it listens.
export async function serveSite(root, { port = 0 } = {}) {
  const server = spawn(kServeSite, ['--port', String(port), root], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (text) => { log = (log + text).slice(-4000); });
  const exited = once(server, 'exit');
  const lines = createInterface({ input: server.stdout });
  const [url] = await Promise.race([
    once(lines, 'line'),
    exited.then(([code]) => {
      throw new Error(`scripts/serve-site ended (status ${code}) before its address:\n${log}`);
    }),
  ]);
  if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(url)) {
    server.kill();
    throw new Error(`scripts/serve-site printed no address but: ${url}`);
  }
  return {
    url,
    close: async () => {
      if (server.exitCode === null && server.signalCode === null) server.kill();
      await exited;
    },
  };
}
