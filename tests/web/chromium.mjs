// Debian's Chromium, headless, driven by playwright-core (web/package.json).
// Playwright starts it with a fresh temporary profile of its own.
import { chromium } from '../../web/node_modules/playwright-core/index.mjs';

export const kChromium = process.env.LABS_CHROMIUM ?? '/usr/bin/chromium';

// The switches of every Chromium the tests and benchmarks start. Chromium
// makes each window's address-bar popup as web pages of its own, loaded
// ahead of its first use in a renderer process of theirs: some 1.8 s of
// processor time in a new window's first two seconds, just as the page
// under test loads there (every browser context of a test is a new
// window). No test uses the address bar, so those pages are off (Chromium
// then draws the popup itself): held to a quarter of a processor, a
// browser gave them half of it (bench/web_slow_phone.mjs, docs/web.md).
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
