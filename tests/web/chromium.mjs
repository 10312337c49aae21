// Debian's Chromium, headless, driven by playwright-core (web/package.json).
// Playwright starts it with a fresh temporary profile of its own.
import { chromium } from '../../web/node_modules/playwright-core/index.mjs';

export const kChromium = process.env.LABS_CHROMIUM ?? '/usr/bin/chromium';

// executablePath: a Chromium to start in its place (a wrapper that puts it
// somewhere first, say).
export function launchChromium(executablePath = kChromium) {
  const args = [
    '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run',
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args });
}
