// The browser's side of listing_in_browser.sh: uploads each page to the
// checker from a fresh profile and times the result until it is shown whole.
// Usage: node listing_in_browser.mjs <e2e folder> <checker address> <scratch folder> <page>...

import { mkdtempSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename } from 'node:path';

const [e2e, checker, scratch, ...pages] = process.argv.slice(2);
const { chromium } = createRequire(`${e2e}/`)('playwright-core');
// However long a browser takes, a result is given up after this long.
const kGiveUpMs = 30 * 60 * 1000;

function lineCount(file) {
  const text = readFileSync(file);
  let lines = 0;
  for (const byte of text) if (byte === 10) ++lines;
  return text.length > 0 && text[text.length - 1] !== 10 ? lines + 1 : lines;
}

/// The number shown in front of the listing's last line, and how many lines it shows.
function lastLineShown() {
  const numbers = document.querySelectorAll(
    '#cifrmdsply pre .frimolinenbr, #cifrmdsply pre a[name^="aroundline"]');
  if (numbers.length === 0) return { last: 0, count: 0 };
  const text = numbers[numbers.length - 1].textContent;
  return { last: parseInt(text, 10), count: numbers.length };
}

async function timeUpload(file) {
  const context = await chromium.launchPersistentContext(mkdtempSync(`${scratch}/profile.`), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  context.setDefaultTimeout(kGiveUpMs);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${checker}/`);
    await page.setInputFiles('#htmlfile', file);
    let failure = '';
    page.on('requestfailed', (request) => {
      if (request.resourceType() === 'document') failure = request.failure()?.errorText ?? 'failed';
    });
    const start = Date.now();
    await page.click('#idfilebutton', { noWaitAfter: true });
    // Until the answer's document is parsed (the frame's document need not
    // be), or what came of a cut answer is. Asked in turns: a busy page
    // answers when it can, and a page being replaced not at all.
    for (;;) {
      const state = await Promise.race([
        page.evaluate(() => [location.pathname, document.readyState]).catch(() => []),
        new Promise((wait) => setTimeout(wait, 5000, []))]);
      if (state[0] === '/kolvey-file' && state[1] !== 'loading') break;
      if (Date.now() - start > kGiveUpMs) throw new Error('no result shown');
      await new Promise((wait) => setTimeout(wait, 200));
    }
    // Laid out: the page's height asked for.
    await page.evaluate(() => document.body.offsetHeight);
    const seconds = (Date.now() - start) / 1000;
    return { seconds, failure, ...(await page.evaluate(lastLineShown)) };
  } finally {
    await context.close();
  }
}

console.log(`${'document'.padEnd(20)} ${'MB'.padStart(7)} ${'lines'.padStart(8)} ` +
            `${'shown'.padStart(8)} ${'seconds'.padStart(8)}  whole`);
const seconds = new Map();
for (const file of pages) {
  const lines = lineCount(file);
  const result = await timeUpload(file);
  const whole = result.last === lines && result.count === lines && !result.failure;
  seconds.set(basename(file), result.seconds);
  console.log(`${basename(file).padEnd(20)} ${(statSync(file).size / 1e6).toFixed(2).padStart(7)} ` +
              `${String(lines).padStart(8)} ${String(result.count).padStart(8)} ` +
              `${result.seconds.toFixed(1).padStart(8)}  ${whole ? 'yes' : `no ${result.failure}`}`);
}

// Each document on one line beside its form of many lines.
for (const [name, oneLine] of seconds) {
  const many = seconds.get(name.replace('-one-line', '-lines'));
  if (!name.includes('-one-line') || many === undefined) continue;
  console.log(`${name}: ${oneLine.toFixed(1)} s, on many lines ${many.toFixed(1)} s: ` +
              `${(oneLine / many).toFixed(1)}x`);
}
