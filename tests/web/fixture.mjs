// A dialogue fixture (tests/fixtures/<program>/*.txt) as the text a screen
// shows, read by the fixtures' one reader: tests/e2e/fixtures.py, whose
// command --screen-text gives it as JSON. LABS_PYTHON: the Python to run it
// with (python3 on the PATH unless given).
import { execFileSync } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const kReader = resolve(dirname(fileURLToPath(import.meta.url)), '../e2e/fixtures.py');

// {stdout, stderr, status, dialogue: [{kind: '<' | '>', text}]}
export function readFixture(path) {
  const [fixture] = JSON.parse(execFileSync(process.env.LABS_PYTHON ?? 'python3',
    [kReader, '--screen-text', path], { encoding: 'utf8' }));
  return fixture;
}
