// The page without a network, in headless Chromium with its service worker: after one visit a
// reload, a seed link and a new address give the native report of their seed with the server
// gone; a changed site replaces the kept one on the next visit with a network; where the page
// has no secure context it works online and says why it cannot work offline.
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { after, before, test } from 'node:test';

import { launch, settled, watchedPage } from './browser.js';
import { reportFolder } from './reports.js';
import { startServer } from './server.js';
import { env } from './site.js';

const nativeText = async (seed) => (await readFile(join(reportFolder(), `seed-${seed}.txt`), 'latin1')).replaceAll('\r\n', '\n');
const reportText = (page) => page.$eval('#report', (node) => node.textContent);

let browser;
let folder;

before(async () => {
  browser = await launch();
  folder = await mkdtemp(join(tmpdir(), 'seminar-sites-'));
});

after(async () => {
  await browser?.close();
  await rm(folder, { recursive: true, force: true });
});

// A copy of the site in `name`, its index.html and its service worker's version changed by
// `change` (as a new build of a changed page would have them).
async function siteCopy(name, change = null) {
  const copy = join(folder, name);
  await cp(env('SEMINAR_SITE'), copy, { recursive: true });
  if (change) {
    const index = join(copy, 'index.html');
    await writeFile(index, (await readFile(index, 'utf8')).replace('<title>', `<meta name="build" content="${change}">\n<title>`));
    const worker = join(copy, 'sw.js');
    await writeFile(worker, (await readFile(worker, 'utf8')).replace(/VERSION="[0-9a-f]{16}"/, `VERSION="${change.padEnd(16, '0')}"`));
  }
  return copy;
}

async function visit(page, url) {
  await page.goto(url);
  assert.equal(await settled(page), 'done', url);
}

test('after one visit: a reload, a seed link and new addresses with no network give the native reports', async () => {
  const server = await startServer({ root: await siteCopy('first') });
  const { page, problems } = await watchedPage(browser.context);
  await visit(page, `${server.url}?seed=1`);
  await page.waitForFunction(() => document.body.dataset.offline === 'ready');
  assert.match(await page.textContent('#offline'), /^This page is kept for use offline/);
  assert.deepEqual(problems, []);
  // No network: the server is gone, and the browser is offline.
  await server.close();
  await browser.context.setOffline(true);
  try {
    await page.reload();
    assert.equal(await settled(page), 'done');
    assert.equal(await reportText(page), await nativeText('1'));
    for (const seed of ['42', '18446744073709551615', '0000000000065535']) {
      await visit(page, `${server.url}?seed=${seed}`);
      assert.equal(await reportText(page), await nativeText(String(BigInt(seed))), seed);
    }
    await page.click('#status a');
    assert.equal(await reportText(page), await nativeText('65535'));
    // A new page, as a link opened anew would be.
    const other = await browser.context.newPage();
    await visit(other, `${server.url}?seed=123`);
    assert.equal(await reportText(other), await nativeText('123'));
    await other.close();
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

test('a changed site replaces the kept one on the next visit with a network, and is kept in its place', async () => {
  const first = await startServer({ root: await siteCopy('old') });
  const port = new URL(first.url).port;
  const url = `${first.url}?seed=5`;
  const page = await browser.context.newPage();
  await visit(page, url);
  await page.waitForFunction(() => document.body.dataset.offline === 'ready');
  const build = () => page.evaluate(() => document.querySelector('meta[name="build"]')?.content ?? 'old');
  const kept = () => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('seminar-')));
  const [oldCache] = await kept();
  await first.close();
  // The next visit, the new site on the server: the page still opens from what was kept, the
  // browser finds the new service worker, which takes the new site and drops the old.
  const second = await startServer({ root: await siteCopy('new', 'b1d2'), port: Number(port) });
  await visit(page, url);
  assert.equal(await build(), 'old');
  await page.waitForSelector('#update:not([hidden])');
  assert.match(await page.textContent('#update'), /^A new version of this page has been installed\. Reload$/);
  // Its activation, which the page hears of at its start, drops the old cache at its end.
  for (let wait = 0; wait < 50 && (await kept()).length > 1; wait += 1) await page.waitForTimeout(100);
  assert.deepEqual(await kept(), ['seminar-b1d2000000000000']);
  assert.notEqual(oldCache, 'seminar-b1d2000000000000');
  await Promise.all([page.waitForNavigation(), page.click('#update button')]);
  assert.equal(await settled(page), 'done');
  assert.equal(await build(), 'b1d2');
  assert.equal(await page.isHidden('#update'), true);
  // And with no network again, the new site it is.
  await second.close();
  await browser.context.setOffline(true);
  try {
    await page.reload();
    assert.equal(await settled(page), 'done');
    assert.equal(await build(), 'b1d2');
    assert.equal(await reportText(page), await nativeText('5'));
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

test('from a plain http address the page runs, and says why it cannot be kept for use offline', async () => {
  // The site under a name that is not localhost, answered by the test itself.
  const site = env('SEMINAR_SITE');
  const names = new Set(await readdir(site));
  const other = await launch();
  const { context } = other;
  await context.route('http://seminar.test/**', async (route) => {
    const name = new URL(route.request().url()).pathname.slice(1) || 'index.html';
    if (!names.has(name)) return route.fulfill({ status: 404, body: 'not found' });
    await route.fulfill({ status: 200, contentType: TYPES[extname(name)], body: await readFile(join(site, name)) });
  });
  const { page, problems } = await watchedPage(context);
  await visit(page, 'http://seminar.test/?seed=11');
  assert.equal(await page.evaluate(() => window.isSecureContext), false);
  assert.equal(await reportText(page), await nativeText('11'));
  await page.waitForFunction(() => document.getElementById('offline').textContent !== '');
  assert.match(await page.textContent('#offline'), /^This page cannot be kept for use offline from this address: browsers keep pages only from https: addresses and from localhost, and this one is plain http\. It works while the network does\.$/);
  assert.deepEqual(problems, []);
  await other.close();
});
