// What the page's tests in Chromium share: the site served on 127.0.0.1, one browser, and
// pages opened on it that report their problems.
import { mkdir } from 'node:fs/promises';
import { after, before } from 'node:test';

import { launch, settled, watchedPage } from './browser.js';
import { startServer } from './server.js';

export const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};

// Serves the site and starts Chromium for the tests of this file; `site.server` and
// `site.browser` once they run. `options` are the browser's (launch()).
export function serveSite(options = {}) {
  const site = {};
  before(async () => {
    await mkdir(env('SEMINAR_TEST_OUTPUT'), { recursive: true });
    site.server = await startServer({ root: env('SEMINAR_SITE') });
    site.browser = await launch(options);
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.close();
  });
  return site;
}

// Opens `path` of the site in a new page, `viewport` and `media` (emulateMedia) set first;
// resolves once a run or a file has settled: { page, problems, state }.
export async function openPage(site, path, { viewport, media } = {}) {
  const { page, problems } = await watchedPage(site.browser.context);
  if (viewport) await page.setViewportSize(viewport);
  if (media) await page.emulateMedia(media);
  await page.goto(site.server.url + path);
  const state = await settled(page);
  return { page, problems, state };
}
