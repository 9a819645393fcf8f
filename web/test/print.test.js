// The page printed as a handout, by headless Chromium to PDF and read back by poppler's
// pdfinfo, pdftotext and pdftoppm: A4, the address of the run at the top of the first page, the
// figures and every line of the report, each whole on a line of its own and in its order, and
// no page but the last left blank for half its height.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, readdir, rm } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { reportFolder } from './reports.js';
import { env, openPage, serveSite } from './site.js';

const run = promisify(execFile);
const site = serveSite({ serviceWorkers: 'block' });
const output = () => env('SEMINAR_TEST_OUTPUT');
const squeeze = (line) => line.trim().replace(/ +/g, ' ');

// The rows of a page rendered in grey (a binary PGM file) that hold no ink, from its top and
// from its bottom, as fractions of its height.
function blankEnds(pgm) {
  const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.toString('latin1', 0, 40));
  const [width, height] = [Number(header[1]), Number(header[2])];
  const pixels = pgm.subarray(header[0].length);
  const inked = (row) => pixels.subarray(row * width, (row + 1) * width).some((value) => value < 200);
  let top = 0;
  while (top < height && !inked(top)) top += 1;
  let bottom = 0;
  while (bottom < height && !inked(height - 1 - bottom)) bottom += 1;
  return { top: top / height, bottom: bottom / height };
}

test('printed: A4, the address first, the figures and every line of the report whole and in order', async (t) => {
  const seed = '42';
  const { page } = await openPage(site, `?seed=${seed}`, { viewport: { width: 1280, height: 900 } });
  const address = await page.evaluate(() => location.href);
  const pdf = join(output(), 'page-print.pdf');
  await page.pdf({ path: pdf, preferCSSPageSize: true });
  await page.close();

  const info = (await run('pdfinfo', [pdf])).stdout;
  const pages = Number(/^Pages:\s+(\d+)$/m.exec(info)[1]);
  assert.match(info, /^Page size:\s+59[45]\.\d+ x 841\.\d+ pts \(A4\)$/m);
  t.diagnostic(`${pages} A4 pages`);
  const first = (await run('pdftotext', ['-layout', '-f', '1', '-l', '1', pdf, '-'])).stdout.split('\n').filter((line) => line.trim());
  assert.equal(squeeze(first[0]), address, 'the address is the first line of the first page');

  // Every line of the report, in its order, each a line of the text by itself.
  const text = (await run('pdftotext', ['-layout', pdf, '-'], { maxBuffer: 1 << 24 })).stdout.split('\n').map(squeeze);
  const report = (await readFile(join(reportFolder(), `seed-${seed}.txt`), 'latin1')).split('\r\n').map(squeeze).filter(Boolean);
  let at = 0;
  for (const [n, line] of report.entries()) {
    const found = text.indexOf(line, at);
    assert.ok(found >= 0, `report line ${n + 1} is not a line of the printed text after its line ${at}: ${JSON.stringify(line)}`);
    at = found + 1;
  }

  // The pages as pictures: the first for a look, each in grey for its blank space.
  await run('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', pdf, join(output(), 'page-print-1')]);
  t.diagnostic(`screenshot ${join(output(), 'page-print-1.png')}`);
  const stem = join(output(), 'page-print-grey');
  for (const name of await readdir(output())) if (name.startsWith('page-print-grey')) await rm(join(output(), name));
  await run('pdftoppm', ['-gray', '-r', '30', pdf, stem]);
  const greys = (await readdir(output())).filter((name) => name.startsWith('page-print-grey')).sort();
  assert.equal(greys.length, pages);
  for (const [k, name] of greys.entries()) {
    const blank = blankEnds(await readFile(join(output(), name)));
    t.diagnostic(`page ${k + 1}: blank ${Math.round(blank.top * 100)}% at the top, ${Math.round(blank.bottom * 100)}% at the bottom`);
    assert.ok(blank.top < 0.1, `page ${k + 1} begins with ${Math.round(blank.top * 100)}% blank`);
    if (k < pages - 1) assert.ok(blank.bottom < 0.5, `page ${k + 1} ends with ${Math.round(blank.bottom * 100)}% blank`);
  }
});

test("printed with an explorable open: the view's address first, its lines, then the report", async () => {
  for (const [view, address, input, key] of [['kepler', '#kepler?e=0.900&E=249&row=17', '#kepler-E', 'ArrowRight'], ['orbit', '#orbit', '#orbit-M', 'Backspace']]) {
    const { page } = await openPage(site, `?seed=42${address}`, { viewport: { width: 1280, height: 900 } });
    await page.waitForFunction((id) => document.getElementById(`${id}-result`)?.childElementCount, view);
    // A move changes the address that the view keeps, and so the printed one.
    await page.focus(input);
    await page.keyboard.press(key);
    const [href, lines] = await page.evaluate((id) => [location.href, [...document.querySelectorAll(`#${id} pre`)].flatMap((pre) => pre.textContent.split('\n'))], view);
    const pdf = join(output(), `explore-${view}-print.pdf`);
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    await page.close();
    const text = (await run('pdftotext', ['-layout', pdf, '-'], { maxBuffer: 1 << 24 })).stdout.split('\n').map(squeeze).filter(Boolean);
    assert.equal(text[0], href, view);
    let at = 0;
    for (const line of [...lines, ...(await readFile(join(reportFolder(), 'seed-42.txt'), 'latin1')).split('\r\n').filter((l) => l.trim())].map(squeeze)) {
      const found = text.indexOf(line, at);
      assert.ok(found >= 0, `${view}: ${JSON.stringify(line)} is not a line of the printed text after its line ${at}`);
      at = found + 1;
    }
  }
});
