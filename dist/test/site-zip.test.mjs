// The site's zip as a lecturer puts it on a server: unpacked into an empty folder, served on
// 127.0.0.1 as any static server serves it, and opened in headless Chromium: `?seed=N` shows
// and downloads exactly the native report of seeded_seminar N. The zip holds the page's files
// with the lecturer's README.txt and LICENSE.txt.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launch, settled, watchedPage } from '../../web/test/browser.js';
import { startServer } from '../../web/test/server.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};
const version = env('SEMINAR_VERSION');
const zip = join(env('SEMINAR_DIST_DIR'), `seminar-${version}-site.zip`);
const reports = env('SEMINAR_REPORTS');
const seeds = (await readdir(reports)).map((name) => /^seed-(\d+)\.txt$/.exec(name)?.[1]).filter(Boolean);

let folder;
let server;
let browser;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'seminar-site-'));
  execFileSync('unzip', ['-q', zip, '-d', folder]);
  server = await startServer({ root: folder });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('the zip holds the page, its module, README.txt and LICENSE.txt, at its top', async () => {
  const names = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).trim().split('\n');
  for (const name of ['index.html', 'seminar.wasm', 'README.txt', 'LICENSE.txt']) {
    assert.ok(names.includes(name), `${name} in ${names.join(', ')}`);
  }
  const readme = await readFile(join(folder, 'README.txt'), 'utf8');
  assert.match(readme, new RegExp(`version ${version.replaceAll('.', '\\.')}`));
});

test('?seed=N gives the native report of seeded_seminar N, shown and downloaded', async () => {
  assert.ok(seeds.length >= 3, `native reports in ${reports}`);
  for (const seed of seeds) {
    const { page, problems } = await watchedPage(browser.context);
    await page.goto(`${server.url}?seed=${seed}`);
    assert.equal(await settled(page), 'done', `seed ${seed}`);
    assert.deepEqual(problems, [], `seed ${seed}`);
    const native = await readFile(join(reports, `seed-${seed}.txt`));
    const shown = await page.$eval('#report', (node) => node.textContent);
    assert.equal(shown, native.toString('latin1').replaceAll('\r\n', '\n'), `the report of seed ${seed}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'lect0101.txt');
    assert.ok((await readFile(await download.path())).equals(native), `the download of seed ${seed}`);
    await page.close();
  }
});
