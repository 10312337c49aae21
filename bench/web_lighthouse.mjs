// Prints Lighthouse's scores for every page of the built site, under its
// mobile profile (a mid-range phone: the processor slowed four times, a
// slow 4G network, simulated) and its desktop one: performance,
// accessibility, best practices and SEO, with the figures behind the
// performance score and each audit that kept a score below 100. Each run
// is a cold first visit (Lighthouse clears the site's storage), the site
// served by scripts/serve-site on 127.0.0.1. A benchmark: it prints, it
// does not judge.
//
//   node bench/web_lighthouse.mjs [PAGE...]     (LABS_WEB_SITE: build/web/site;
//                                                CHROME_PATH: /usr/bin/chromium)
// PAGE: index, textops or a console program's name; every page when none.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { kChromium, kChromiumSwitches } from '../tests/web/chromium.mjs';
import { serveSite } from '../tests/web/site_server.mjs';

const kRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const kSite = resolve(process.env.LABS_WEB_SITE ?? `${kRoot}/build/web/site`);
const kModules = `${kRoot}/web/node_modules`;
const { default: lighthouse } = await import(`${kModules}/lighthouse/core/index.js`);
const { default: desktopConfig } = await import(`${kModules}/lighthouse/core/config/desktop-config.js`);
const chromeLauncher = await import(`${kModules}/chrome-launcher/dist/index.js`);
const { kConsolePrograms } = await import(pathToFileURL(`${kSite}/js/programs.js`).href);

const kPages = [
  { name: 'index', path: '' },
  { name: 'textops', path: 'textops.html' },
  ...kConsolePrograms.map((program) => ({ name: program, path: `console.html?program=${program}` })),
].filter(({ name }) => process.argv.length <= 2 || process.argv.slice(2).includes(name));
const kProfiles = [['mobile', undefined], ['desktop', desktopConfig]];
const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];
// The figures the performance score is made of.
const kMetrics = [
  ['first-contentful-paint', 'FCP', 'ms'], ['largest-contentful-paint', 'LCP', 'ms'],
  ['total-blocking-time', 'TBT', 'ms'], ['cumulative-layout-shift', 'CLS', ''],
  ['speed-index', 'SI', 'ms'],
];

const figure = (audit, unit) => (unit === 'ms' ? `${Math.round(audit.numericValue)} ms`
  : audit.numericValue.toFixed(3));

const site = await serveSite(kSite);
const chrome = await chromeLauncher.launch({
  chromePath: process.env.CHROME_PATH ?? kChromium, chromeFlags: ['--headless=new', ...kChromiumSwitches],
});
try {
  const browser = (await (await fetch(`http://127.0.0.1:${chrome.port}/json/version`)).json()).Browser;
  const { version } = JSON.parse(readFileSync(`${kModules}/lighthouse/package.json`, 'utf8'));
  console.log(`Lighthouse ${version} scores in ${browser}`);
  console.log('page        profile   perf  a11y  best   seo   ' + kMetrics.map(([, name]) => name).join(', '));
  for (const { name, path } of kPages) {
    for (const [profile, config] of kProfiles) {
      const { lhr } = await lighthouse(new URL(path, site.url).href,
        { port: chrome.port, output: 'json', logLevel: 'error' }, config);
      const scores = kCategories.map((category) => {
        const score = lhr.categories[category].score;
        return String(score === null ? '-' : Math.round(score * 100)).padStart(4);
      });
      const metrics = kMetrics.map(([id, , unit]) => figure(lhr.audits[id], unit));
      console.log(`${name.padEnd(11)} ${profile.padEnd(8)} ${scores.join('  ')}   ${metrics.join(', ')}`);
      // What kept a category below 100: its audits that scored below 1.
      for (const category of kCategories) {
        for (const { id, weight } of lhr.categories[category].auditRefs) {
          const audit = lhr.audits[id];
          if (weight > 0 && audit.score !== null && audit.score < 1) {
            const value = audit.displayValue ? ` (${audit.displayValue})` : '';
            console.log(`${' '.repeat(21)}${category}: ${id} ${audit.score}${value}`);
          }
        }
      }
      if (lhr.runtimeError) console.log(`${' '.repeat(21)}runtime error: ${lhr.runtimeError.message}`);
    }
  }
} finally {
  await chrome.kill();
  await site.close();
}
