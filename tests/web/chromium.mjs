// Debian's Chromium, headless, driven by playwright-core (web/package.json).
// Playwright starts it with a fresh temporary profile of its own.
import { chromium } from '../../web/node_modules/playwright-core/index.mjs';

export const kChromium = process.env.LABS_CHROMIUM ?? '/usr/bin/chromium';

// The switches of every Chromium the tests and benchmarks start. Chromium
// makes each window's address-bar popup as a web page of its own, ahead of
// its first use, and in a headless window those pages keep a renderer
// process busy for as long as the window stands: some 0.7 of a processor
// each, measured with the site's page idle beside them. No test uses the
// address bar, so the popup's pages are off (Chromium then draws the popup
// itself): they would take the processor from the pages under test, and
// they took half of it from a browser held to a quarter of one
// (bench/web_slow_phone.mjs).
export const kChromiumSwitches = [
  '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run',
  '--disable-features=WebUIOmniboxPopup,WebUIOmniboxFullPopup,WebUIOmniboxAimPopup',
  // Chromium's sandbox refuses to start as root.
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
];

// executablePath: a Chromium to start in its place (a wrapper that puts it
// somewhere first, say).
export function launchChromium(executablePath = kChromium) {
  return chromium.launch({ executablePath, headless: true, args: kChromiumSwitches });
}
