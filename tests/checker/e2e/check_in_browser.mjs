// Drives the checker in a headless Chromium as a user would: the start page,
// a check by address, a check by upload, a jump to a problem's line,
// documents in several encodings (in the listing and in the frame), and
// documents that try to run script.
// Prints one line per step; exits non-zero on the first step that fails.
//
// Usage: node check_in_browser.mjs <settings.json>
//   checker      the checker's address, e.g. http://127.0.0.1:40000
//   address      typed address of a page with problems (without "http://")
//   hostileAddress typed address of the hostile page
//   upload       path of a page with problems to upload
//   hostileUpload path of the hostile page to upload
//   beacon       a text in every address the hostile page's scripts would request
//   encodings    uploads in several encodings: {upload: path, texts: [texts that its listing
//                and its frame show]}
//   greetingLine the line of each of them that holds its first text
//   profile      a fresh folder for the browser's profile
//   screenshot   where to save the screenshot

import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const settings = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const requested = [];

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

async function submitAndWait(page, button) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(button)]);
}

async function resultLine(page) {
  return page.textContent('#ctildrslt');
}

// The text of the document in the page's frame, its comments included.
async function frameText(page) {
  return page.frameLocator('#aspage').locator(':root').evaluate(() => {
    const kinds = NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT;
    const walker = document.createTreeWalker(document, kinds);
    let text = '';
    while (walker.nextNode()) text += `${walker.currentNode.data}\n`;
    return text;
  });
}

async function showsColouredDocument(page) {
  const lineNumbers = await page.locator('#cifrmdsply pre .frimolinenbr').count();
  const coloured = await page.locator('#cifrmdsply pre span[class^="frimo"]').count();
  return lineNumbers > 0 && coloured > lineNumbers;
}

async function run() {
  const context = await chromium.launchPersistentContext(settings.profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  context.setDefaultTimeout(120000);
  context.on('request', (request) => requested.push(request.url()));
  const dialogs = [];
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.on('dialog', async (dialog) => { dialogs.push(dialog.message()); await dialog.dismiss(); });

    await page.goto(`${settings.checker}/`);
    await page.waitForSelector('#idurltext');
    check(new URL(page.url()).pathname === '/kolvey', `"/" forwards to the checker page (${page.url()})`);
    check((await resultLine(page)).includes('no document loaded'), 'a new page has no document');

    await page.fill('#idurltext', settings.address);
    await submitAndWait(page, '#idurlbutton');
    check((await resultLine(page)).includes('document has comments or errors'),
          'a check by address finds the problems');
    check(await showsColouredDocument(page), 'the fetched document is shown coloured and numbered');
    check(await page.inputValue('#idurltext') === settings.address, 'the address box keeps the address');
    const links = page.locator('#ctildrslt a[href^="#aroundline"]');
    check(await links.count() > 0, 'the problem list links to lines');
    await page.screenshot({ path: settings.screenshot, fullPage: true });

    const target = (await links.first().getAttribute('href')).slice(1);
    await links.first().click();
    await page.waitForFunction((hash) => location.hash === `#${hash}`, target);
    const anchor = page.locator(`a[name="${target}"]`);
    const placed = await anchor.evaluate((element) => {
      const box = element.getBoundingClientRect();
      return { top: box.top, height: window.innerHeight, scrolled: window.scrollY };
    });
    check(placed.scrolled > 0 && placed.top >= -1 && placed.top < placed.height,
          `the link jumps to its line (${JSON.stringify(placed)})`);

    await page.setInputFiles('#htmlfile', settings.upload);
    await submitAndWait(page, '#idfilebutton');
    const uploadName = settings.upload.split('/').pop();
    check((await resultLine(page)).includes(`(${uploadName})`), 'a check by upload names the file');
    check((await resultLine(page)).includes('document has comments or errors'),
          'a check by upload finds the problems');
    check(await showsColouredDocument(page), 'the uploaded document is shown coloured and numbered');
    const frameSource = await page.getAttribute('#aspage', 'src');
    check(frameSource.startsWith('kolvey-localfile.html?frimoid='), 'the frame shows the upload');
    const frame = page.frameLocator('#aspage');
    await frame.locator('body').waitFor({ state: 'attached' });

    for (const encoded of settings.encodings) {
      const name = encoded.upload.split('/').pop();
      await page.setInputFiles('#htmlfile', encoded.upload);
      await submitAndWait(page, '#idfilebutton');
      check((await resultLine(page)).includes(`(${name})`), `${name} is checked`);
      const listing = await page.textContent('#cifrmdsply pre');
      // The frame has an origin of its own: it reads the document in the
      // encoding that its answer names, never in one it guesses.
      const shown = await frameText(page);
      for (const text of encoded.texts) {
        check(listing.includes(text), `the listing of ${name} shows "${text}"`);
        check(shown.includes(text),
              `the frame of ${name} shows "${text}" too (${shown.replace(/\s+/g, ' ').trim()})`);
      }
      // The line keeps its number: "003 | <p>...".
      const line = listing.split('\n').find((text) => text.includes(encoded.texts[0])) ?? '';
      check(new RegExp(`^\\s*0*${settings.greetingLine}\\D`).test(line),
            `the listing of ${name} has "${encoded.texts[0]}" on line ${settings.greetingLine} ` +
            `(${line})`);
    }

    const title = await page.title();
    await page.setInputFiles('#htmlfile', settings.hostileUpload);
    await submitAndWait(page, '#idfilebutton');
    await page.fill('#idurltext', settings.hostileAddress);
    await submitAndWait(page, '#idurlbutton');
    await page.fill('#idurltext', `"><script>fetch('/${settings.beacon}-box')</script>`);
    await submitAndWait(page, '#idurlbutton');
    // Give any script that did run the time to call home.
    await page.waitForTimeout(1500);
    const calls = requested.filter((url) => url.includes(settings.beacon));
    check(calls.length === 0, `no script of a checked document runs (${calls.join(' ')})`);
    check(dialogs.length === 0, `no dialog opens (${dialogs.join(' ')})`);
    check(await page.title() === title, 'the checker page keeps its title');
    check(await page.evaluate(() => window.yrPwned === undefined), 'the checker page is untouched');
  } finally {
    await context.close();
  }
}

run().then(
  () => { console.log('browser check passed'); },
  (error) => { console.log(`browser check failed: ${error.message}`); process.exitCode = 1; },
);
