// Changes a select widget and a text widget in a headless Chromium, each on
// a fresh visit, with the window scrolled down to them. The server opens a
// dialog from each change; it must lie in the middle of the window. Prints
// one line per step; exits non-zero on the first step that fails.
//
// Usage: node widgets_in_browser.mjs <server> <package.json beside playwright-core> <profile>
//   server   the server's address without a trailing slash, e.g. http://127.0.0.1:40000

import { createRequire } from 'node:module';

const [server, playwrightPackage, profile] = process.argv.slice(2);
const { chromium } = createRequire(playwrightPackage)('playwright-core');
const scrolled = 600;

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

async function visitScrolled(page) {
  await page.goto(`${server}/`);
  await page.waitForSelector('#fruitselect');
  check(new URL(page.url()).pathname === '/widgets',
        `"/" forwards to the widget page (${page.url()})`);
  await page.evaluate((y) => window.scrollTo(0, y), scrolled);
}

async function changeAndWait(page, change) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), change()]);
}

async function dialogIsCentred(page, what) {
  const frame = page.locator('iframe[genericid^="modalbox"]');
  check(await frame.count() === 1, `${what} opens the dialog`);
  const placed = await frame.evaluate((element) => {
    const box = element.getBoundingClientRect();
    return {
      x: box.left + box.width / 2, y: box.top + box.height / 2,
      width: window.innerWidth, height: window.innerHeight, scrolled: window.scrollY,
    };
  });
  check(placed.scrolled === scrolled,
        `the page comes back where it was (${JSON.stringify(placed)})`);
  // The frame's border makes it a few pixels larger than the box.
  check(Math.abs(placed.x - placed.width / 2) <= 3 && Math.abs(placed.y - placed.height / 2) <= 3,
        `the dialog of ${what} lies in the middle of the window (${JSON.stringify(placed)})`);
  await page.frameLocator('iframe[genericid^="modalbox"]').locator('text=the dialog').waitFor();
  check(true, `the dialog of ${what} shows its page`);
}

async function run() {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1000, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  context.setDefaultTimeout(120000);
  try {
    const page = context.pages()[0] ?? (await context.newPage());

    await visitScrolled(page);
    await changeAndWait(page, () => page.selectOption('#fruitselect', '2'));
    await dialogIsCentred(page, 'a select change');

    await visitScrolled(page);
    await page.fill('#nameinput', 'typed words');
    await changeAndWait(page, () => page.press('#nameinput', 'Tab'));
    await dialogIsCentred(page, 'a text change');
  } finally {
    await context.close();
  }
}

run().then(
  () => { console.log('browser check passed'); },
  (error) => { console.log(`browser check failed: ${error.message}`); process.exitCode = 1; },
);
