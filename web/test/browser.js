// Debian's Chromium, headless, driven by playwright-core (which downloads no browser), for the
// tests of the page.
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

// playwright-core from the build tree's npm packages (SEMINAR_NODE_MODULES).
function playwright() {
  const modules = process.env.SEMINAR_NODE_MODULES;
  if (!modules) throw new Error('SEMINAR_NODE_MODULES must name the npm packages of the build; ctest sets it');
  return createRequire(join(resolve(modules), 'noop.js'))('playwright-core');
}

const FLAGS = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A fresh browser profile in Chromium; resolves to { context, close() }. Playwright passes
// --no-sandbox itself (its chromiumSandbox is off), which Chromium needs when run as root.
export async function launch(options = {}) {
  const executablePath = process.env.CHROMIUM;
  if (!executablePath) throw new Error('CHROMIUM must name the Chromium program; ctest sets it');
  const profile = await mkdtemp(join(tmpdir(), 'seminar-chromium-'));
  const context = await playwright().chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: FLAGS,
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Records in the page, as `doneAt`, the time from the start of the navigation to the first
// data-state="done" (performance.now() when the attribute changed; polling from outside would
// add its own delay).
function recordDoneTime() {
  new MutationObserver((changes, observer) => {
    if (document.body?.dataset.state !== 'done') return;
    globalThis.doneAt = performance.now();
    observer.disconnect();
  }).observe(document, { attributes: true, attributeFilter: ['data-state'], subtree: true });
}

// A new page that collects its console errors, uncaught exceptions and failed requests in
// `problems`, and records the time to the first data-state="done" (`doneAt` in the page).
export async function watchedPage(context) {
  const page = await context.newPage();
  await page.addInitScript(recordDoneTime);
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  return { page, problems };
}

// Waits until the page has finished a run or a file: 'done' or 'error'.
export async function settled(page) {
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state));
  return page.evaluate(() => document.body.dataset.state);
}
