// The site (build/web/site: the page and the seminar's WebAssembly module) in headless Chromium,
// served from 127.0.0.1: each run's report against the native report of seeded_seminar with the
// same seed, the figures, files dropped on the page, and failed runs.
import assert from 'node:assert/strict';
import { mkdir, readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { launch, settled, watchedPage } from './browser.js';
import { alteredReport, dropFiles } from './kit.js';
import { reportFolder } from './reports.js';
import { startServer } from './server.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};

const reports = reportFolder();
const output = env('SEMINAR_TEST_OUTPUT');
const seeds = (await readdir(reports)).map((name) => /^seed-(\d+)\.txt$/.exec(name)?.[1]).filter(Boolean);
const nativeBytes = (seed) => readFile(join(reports, `seed-${seed}.txt`));

let server;
let browser;

before(async () => {
  await mkdir(output, { recursive: true });
  server = await startServer({ root: env('SEMINAR_SITE') });
  // No service worker here: the failed runs below answer the page's requests themselves, which
  // a service worker would serve from its cache (offline.test.js tries it).
  browser = await launch({ serviceWorkers: 'block' });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(path) {
  const { page, problems } = await watchedPage(browser.context);
  await page.goto(server.url + path);
  const state = await settled(page);
  return { page, problems, state };
}

const reportText = (page) => page.$eval('#report', (node) => node.textContent);

async function downloaded(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'lect0101.txt');
  return readFile(await download.path());
}

// The marks that the figures carry, counted.
const marks = (page) =>
  page.evaluate(() => {
    const count = (selector) => document.querySelectorAll(`#figures ${selector}`).length;
    const distinct = (selector, ...names) =>
      new Set([...document.querySelectorAll(`#figures ${selector}`)].map((n) => names.map((a) => n.getAttribute(a)).join(' '))).size;
    return {
      svgs: count('svg'),
      titled: count('svg > title'),
      captions: count('figure > figcaption'),
      countMarks: count('.count-mark'),
      errorMarks: count('.error-mark'),
      rows: distinct('.count-mark', 'data-row'),
      deltaMarks: count('.delta-mark'),
      deltaPoints: distinct('.delta-mark', 'data-orbit', 'data-day'),
      orbits: count('.orbit[data-view="xy"]'),
      orbitsSide: count('.orbit[data-view="xz"]'),
      satellites: count('.satellite'),
    };
  });

const WHOLE_FIGURES = {
  svgs: 3,
  titled: 3,
  captions: 3,
  countMarks: 50,
  errorMarks: 50,
  rows: 25,
  deltaMarks: 42,
  deltaPoints: 42,
  orbits: 6,
  orbitsSide: 6,
  satellites: 12,
};

const dropFile = (page, name, bytes) => dropFiles(page, [[name, bytes]]);

// The rows of the table of a check: [verdict, data-line, the file's name].
const checkRows = (page) =>
  page.$$eval('#check-results tbody tr', (rows) => rows.map((row) => [row.dataset.verdict, row.dataset.line ?? null, row.querySelector('button').textContent]));

test('?seed=N shows and downloads exactly the native report of seeded_seminar N', async (t) => {
  assert.equal(seeds.length, 14, `native reports in ${reports}`);
  for (const seed of seeds) {
    const { page, problems, state } = await open(`?seed=${seed}`);
    const [drawn, run] = await page.evaluate(() => [globalThis.doneAt, document.body.dataset.runMs]);
    t.diagnostic(`seed ${seed}: report and figures drawn ${Math.round(drawn)} ms after the navigation began, ${run} ms after the run began`);
    assert.equal(state, 'done', seed);
    assert.deepEqual(problems, [], seed);
    const native = await nativeBytes(seed);
    assert.equal(await reportText(page), native.toString('latin1').replaceAll('\r\n', '\n'), seed);
    assert.ok((await downloaded(page)).equals(native), `the download of seed ${seed}`);
    assert.equal(await page.$eval('#status a', (a) => a.getAttribute('href')), `?seed=${seed}`);
    assert.equal(await page.$eval('body', (b) => b.dataset.seed), seed);
    assert.deepEqual(await marks(page), WHOLE_FIGURES, seed);
    await page.close();
  }
});

test('the page loads everything from its own server, with no console error', async () => {
  const { page, problems } = await watchedPage(browser.context);
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(server.url);
  assert.equal(await settled(page), 'done');
  assert.deepEqual(problems, []);
  const seed = await page.$eval('body', (b) => b.dataset.seed);
  const paths = requests.map((url) => {
    assert.ok(url.startsWith(server.url), url);
    return url.slice(server.url.length);
  });
  assert.match(seed, /^\d+$/);
  assert.deepEqual(new Set(paths), new Set(['', 'style.css', 'app.js', 'runner.js', 'seminar.wasm']));
  await page.close();
});

test('the sections links lead into the report', async () => {
  const { page } = await open('?seed=42');
  const links = await page.$$eval('nav a', (as) => as.map((a) => a.getAttribute('href')));
  assert.deepEqual(links, ['#section-1', '#section-2', '#section-3', '#section-4']);
  const starts = await page.$$eval('.section-start', (spans) => spans.map((s) => [s.id, s.textContent]));
  assert.deepEqual(starts, [
    ['section-1', '  from Kepler elements to DesCart coordinates\n'],
    ['section-2', 'to compare two methods to solve  Kepler equation\n'],
    ['section-3', 'forward and backward with time\n'],
    ['section-4', '  a first simple try\n'],
  ]);
  await page.click('a[href="#section-3"]');
  const scrolled = await page.$eval('#report', (pre) => {
    const target = document.getElementById('section-3');
    return target.getBoundingClientRect().top - pre.getBoundingClientRect().top;
  });
  assert.ok(scrolled >= 0 && scrolled < 40, `the heading of section 3 at the top of the view (${scrolled})`);
  await page.close();
});

test('a report dropped on the page or chosen with the file button is shown and drawn', async () => {
  const { page } = await open('?seed=1');
  const seed = seeds.find((s) => s !== '1');
  const native = await nativeBytes(seed);
  assert.equal(await dropFile(page, 'lect0101.txt', native), 'done');
  assert.equal(await reportText(page), native.toString('latin1').replaceAll('\r\n', '\n'));
  assert.deepEqual(await marks(page), WHOLE_FIGURES);
  assert.ok((await downloaded(page)).equals(native));
  assert.match(await page.textContent('#status'), /^Report from the file lect0101\.txt: genuine\. What the program writes for the draws it prints\.$/);
  assert.deepEqual(await checkRows(page), [['genuine', null, 'lect0101.txt']]);
  // LF line ends are taken, and the download has the program's CR LF again.
  const lf = Buffer.from(native.toString('latin1').replaceAll('\r\n', '\n'), 'latin1');
  await page.setInputFiles('#file', { name: 'copy.txt', mimeType: 'text/plain', buffer: lf });
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('copy.txt'));
  assert.equal(await page.$eval('body', (b) => b.dataset.state), 'done');
  assert.ok((await downloaded(page)).equals(native));
  await page.close();
});

test('once loaded, the page runs again, reads and draws a report with no network', async () => {
  const { page } = await open('?seed=42');
  const native = await nativeBytes(seeds[seeds.length - 1]);
  await browser.context.setOffline(true);
  try {
    await page.click('#run');
    await page.waitForFunction(() => document.body.dataset.state === 'done' && document.body.dataset.seed !== '42');
    assert.deepEqual(await marks(page), WHOLE_FIGURES);
    assert.equal(await dropFile(page, 'lect0101.txt', native), 'done');
    assert.deepEqual(await marks(page), WHOLE_FIGURES);
    assert.ok((await downloaded(page)).equals(native));
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

test('a file that is not a whole report gives its message and nothing drawn', async () => {
  const native = (await nativeBytes(seeds[0])).toString('latin1');
  const lines = native.split('\r\n');
  const cases = [
    ['cut.txt', lines.slice(0, 150).join('\r\n') + '\r\n', /^cut\.txt is a truncated report: line 150 is its last, a whole report has 263 lines\.$/],
    ['half-line.txt', native.slice(0, 5000), /^half-line\.txt is a truncated report: line \d+ is cut off/],
    ['notes.txt', 'Shopping list\r\nmilk\r\n', /^notes\.txt is not a report: it does not begin with the heading/],
    ['picture.png', '\x89PNG\r\n\x1a\n\0\0\0\rIHDR', /^picture\.png is not a report: byte 1 \(0x89\) is not printable 7-bit text\.$/],
    ['empty.txt', '', /^empty\.txt is not a report: the file is empty\.$/],
    ['lost-line.txt', lines.filter((_, k) => k !== 100).join('\r\n'), /^lost-line\.txt is a damaged report: line 112 should be row 25 of the Kepler table .*, it reads ""\.$/],
  ];
  const { page } = await open('?seed=0');
  for (const [name, content, message] of cases) {
    assert.equal(await dropFile(page, name, Buffer.from(content, 'latin1')), 'error', name);
    assert.match(await page.textContent('#message'), message, name);
    assert.ok(await page.isVisible('#message'), name);
    assert.equal(await reportText(page), '', name);
    assert.equal(await page.$$eval('#figures > *', (nodes) => nodes.length), 0, name);
    assert.equal(await page.getAttribute('#download', 'aria-disabled'), 'true', name);
    assert.deepEqual(await checkRows(page), [['unreadable', null, name]], name);
  }
  // A report's length and layout with another heading is no report the program writes: it is
  // altered at that line, shown with it marked, without figures or download.
  const changed = native.replace('forward and backward with time', 'forward and back with time');
  assert.equal(await dropFile(page, 'changed.txt', Buffer.from(changed, 'latin1')), 'done');
  assert.deepEqual(await checkRows(page), [['altered', '114', 'changed.txt']]);
  assert.equal(await reportText(page), changed.replaceAll('\r\n', '\n'));
  assert.deepEqual(await page.$$eval('#report .differs', (spans) => spans.map((s) => s.dataset.line)), ['114']);
  assert.equal(await page.$$eval('#figures > *', (nodes) => nodes.length), 0);
  assert.equal(await page.getAttribute('#download', 'aria-disabled'), 'true');
  // A good report after a bad one is shown again, without the message.
  assert.equal(await dropFile(page, 'lect0101.txt', Buffer.from(native, 'latin1')), 'done');
  assert.equal(await page.isVisible('#message'), false);
  await page.close();
});

// The smallest WASI program that traps: _start is the instruction unreachable.
const TRAPPING_MODULE = Uint8Array.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version 1
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // types: () -> ()
  0x03, 0x02, 0x01, 0x00, // functions: one of type 0
  0x05, 0x03, 0x01, 0x00, 0x01, // memories: one of one page
  0x07, 0x13, 0x02, 0x06, ...Buffer.from('_start'), 0x00, 0x00, 0x06, ...Buffer.from('memory'), 0x02, 0x00,
  0x0a, 0x05, 0x01, 0x03, 0x00, 0x00, 0x0b, // code: unreachable, end
]);

test('bad seeds in the address and failed runs end in a visible error, with nothing drawn', async () => {
  const seeds = [
    ['abc', /^The address asks for a bad seed "abc": a seed is a whole number 0 to 18446744073709551615 in decimal digits\.$/],
    ['-1', /^The address asks for a bad seed "-1": .* written without a sign\.$/],
    ['+1', /^The address asks for a bad seed "\+1": .* written without a sign\.$/],
    ['%2B1', /^The address asks for a bad seed "\+1": .* written without a sign\.$/],
    ['18446744073709551616', /^The address asks for a bad seed 18446744073709551616: the largest seed is 18446744073709551615\.$/],
    ['', /^The address asks for a bad seed "": /],
  ];
  for (const [seed, message] of seeds) {
    const { page, state } = await open(`?seed=${seed}`);
    assert.equal(state, 'error', seed);
    assert.match(await page.textContent('#message'), message, seed);
    assert.ok(await page.isVisible('#message'));
    // No report, so no links into one.
    assert.equal(await page.isVisible('#report-links'), false, seed);
    await page.close();
  }
  const serve = (body) => (route) => route.fulfill({ status: 200, body });
  const testProgram = async (name) => serve(await readFile(join(env('SEMINAR_WASM_BUILD'), 'wasm', name)));
  const cases = [
    // No runner.js; no seminar.wasm beside it; a file that is no WebAssembly in its place.
    ['runner.js', (route) => route.fulfill({ status: 404, body: 'not found' }), 5, /^The run failed: the seminar's WebAssembly module could not be loaded/],
    ['seminar.wasm', (route) => route.fulfill({ status: 404, body: 'not found' }), 5, /^The run failed: the seminar's WebAssembly module seminar\.wasm could not be loaded: 404 Not Found$/],
    ['seminar.wasm', serve('<!doctype html>'), 5, /^The run failed: seminar\.wasm is not a WebAssembly module that this browser can run: .*magic/],
    // Other WASI programs in the module's place: one that writes no report; one that stops at a
    // fault of the software real (its first case, division by zero: seed 1), with the run-time
    // error's message; one that traps.
    ['seminar.wasm', await testProgram('platform_check.wasm'), 5, /^The run failed: the seminar left no lect0101\.txt$/],
    ['seminar.wasm', await testProgram('fault_check.wasm'), 1, /^The run failed: the seminar stopped with exit code 200: Runtime error 200 at 0000:0000\.$/],
    ['seminar.wasm', serve(Buffer.from(TRAPPING_MODULE)), 5, /^The run failed: the seminar stopped at a trap of WebAssembly: unreachable$/],
  ];
  for (const [file, answer, seed, message] of cases) {
    const { page, problems } = await watchedPage(browser.context);
    await page.route(`**/${file}`, answer);
    await page.goto(`${server.url}?seed=${seed}`);
    assert.equal(await settled(page), 'error', String(message));
    assert.match(await page.textContent('#message'), message);
    assert.ok(await page.isVisible('#message'));
    assert.equal(await reportText(page), '');
    assert.equal(await page.$$eval('#figures > *', (nodes) => nodes.length), 0);
    // The answers of 404 are the case's own: the browser reports them as failed loads.
    const others = problems.filter((problem) => !problem.includes('404') && !problem.endsWith(`/${file}`));
    assert.deepEqual(others, [], String(message));
    await page.close();
  }
});

test('opened as a file, the page says that it needs a web server', async () => {
  const { page } = await watchedPage(browser.context);
  await page.goto(pathToFileURL(join(env('SEMINAR_SITE'), 'index.html')).href);
  assert.equal(await settled(page), 'error');
  assert.match(await page.textContent('#message'), /^This page was opened as a file, .* python3 -m http\.server serves it/);
  assert.ok(await page.isVisible('#message'));
  await page.close();
});

test('several files dropped at once are each checked on their own draws, and a click on a file shows it', async (t) => {
  const native = await nativeBytes('42');
  const lines = native.toString('latin1').split('\r\n');
  // Row 7's simple iteration count, 3 for the program's own 7.
  const altered = alteredReport(native);
  const alteredText = altered.text;
  const lf = Buffer.from(lines.join('\n'), 'latin1');
  const files = [
    ['genuine.txt', native],
    ['altered.txt', altered.bytes],
    ['notes.txt', Buffer.from('Shopping list\r\nmilk\r\n', 'latin1')],
    ['copied.txt', lf],
  ];
  const { page, problems } = await open('?seed=1');
  assert.equal(await dropFiles(page, files), 'done');
  t.diagnostic(`${files.length} files checked in ${await page.$eval('body', (b) => b.dataset.checkMs)} ms`);
  assert.deepEqual(await checkRows(page), [
    ['genuine', null, 'genuine.txt'],
    ['altered', '94', 'altered.txt'],
    ['unreadable', null, 'notes.txt'],
    ['genuine', null, 'copied.txt'],
  ]);
  assert.equal(await page.textContent('#status'), "Checked 4 files, each run again on the draws it prints: 2 genuine, 1 altered, 1 unreadable. Choose a file's name in the table to see it.");
  assert.match(await page.textContent('#check-results tr[data-verdict="unreadable"]'), /Not a report: it does not begin with the heading/);
  assert.match(await page.textContent('#check-results tr[data-verdict="genuine"]:last-child'), /lines end with LF alone/);
  // Nothing of the run stays beside the table; the address names no seed.
  assert.equal(await reportText(page), '');
  assert.equal(await page.evaluate(() => location.search), '');
  // The altered file: its own text in the report, the differing line marked there, and beside
  // the report that line as the file has it and as the program writes it for its draws.
  await page.click('#check-results button >> text="altered.txt"');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#report .differs'));
  assert.equal(await reportText(page), alteredText.replaceAll('\r\n', '\n'));
  assert.deepEqual(await page.$$eval('#report .differs', (spans) => spans.map((s) => s.dataset.line)), ['94']);
  assert.deepEqual(await page.$$eval('#difference pre', (pres) => pres.map((p) => p.textContent)), [altered.printed, lines[93]]);
  assert.deepEqual(await page.$$eval('#difference mark', (marks) => marks.map((m) => m.textContent)), ['3', '7']);
  assert.ok(await page.isVisible('#difference'));
  assert.equal(await page.$$eval('#figures > *', (nodes) => nodes.length), 0);
  assert.equal(await page.getAttribute('#download', 'aria-disabled'), 'true');
  assert.equal(await page.getAttribute('#check-results tr[data-verdict="altered"]', 'aria-current'), 'true');
  // The marked line is in the report's view, and says that it differs.
  const inView = await page.$eval('#report', (box) => {
    const line = box.querySelector('.differs').getBoundingClientRect();
    const view = box.getBoundingClientRect();
    return line.top >= view.top && line.bottom <= view.bottom;
  });
  assert.ok(inView, 'line 94 is in the report box');
  await page.hover('#report .differs');
  assert.match(await page.textContent('#line-info'), /^Line 94 of 263, section 2, row 7: .* It differs from what the program writes/);
  // The genuine one as any report: its figures and its download.
  await page.click('#check-results button >> text="genuine.txt"');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelectorAll('#figures svg').length === 3);
  assert.deepEqual(await marks(page), WHOLE_FIGURES);
  assert.ok((await downloaded(page)).equals(native));
  assert.equal(await page.isVisible('#difference'), false);
  assert.equal(await page.$$eval('#report .differs', (spans) => spans.length), 0);
  // The unreadable one by its message, the table beside it.
  await page.click('#check-results button >> text="notes.txt"');
  await page.waitForFunction(() => document.body.dataset.state === 'error');
  assert.match(await page.textContent('#message'), /^notes\.txt is not a report: it does not begin with the heading/);
  assert.ok(await page.isVisible('#check-results'));
  // Back to the run before the check, and Forward to the check again.
  await page.goBack();
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.body.dataset.seed === '1');
  assert.equal(await page.isVisible('#check'), false);
  await page.goForward();
  await page.waitForFunction(() => document.body.dataset.state !== 'running' && !document.getElementById('check').hidden);
  assert.equal((await checkRows(page)).length, 4);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the keyboard reaches the run button first, Enter and Space open the file chooser, Enter runs again', async () => {
  const { page, state } = await open('');
  assert.equal(state, 'done');
  const first = await page.$eval('body', (b) => b.dataset.seed);
  const stops = [];
  for (let tab = 0; tab < 4; tab += 1) {
    await page.keyboard.press('Tab');
    stops.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
  }
  assert.deepEqual(stops, ['Skip to the report', 'run', 'download', 'open-file']);
  assert.equal(await page.$eval('#open-file', (button) => getComputedStyle(button).outlineStyle), 'solid');
  for (const key of ['Enter', ' ']) {
    const { page: other } = await watchedPage(browser.context);
    // Playwright takes over file choosers once it listens for them, which it starts to do
    // without waiting: listening from the start, it has by the time the key is pressed.
    other.on('filechooser', () => {});
    await other.goto(`${server.url}?seed=3`);
    await settled(other);
    await other.focus('#open-file');
    const [chooser] = await Promise.all([other.waitForEvent('filechooser'), other.keyboard.press(key)]);
    assert.equal(chooser.isMultiple(), true, key);
    await other.close();
  }
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction((seed) => document.body.dataset.state === 'done' && document.body.dataset.seed !== seed, first);
  const second = await page.$eval('body', (b) => b.dataset.seed);
  assert.match(second, /^\d+$/);
  assert.deepEqual(await page.$$eval('#runs a', (as) => as.map((a) => a.textContent)), [second, first]);
  assert.deepEqual(await marks(page), WHOLE_FIGURES);
  await page.close();
});


const statusSeed = (page) => page.$eval('#status a', (a) => a.textContent);

test('the address is the run: each run puts its seed there, the seed links run in the page, Back and Forward step through the runs', async () => {
  const { page } = await open('?seed=000000000000000000042');
  // The seed as the program reads it: leading zeros are no other seed.
  assert.equal(await statusSeed(page), '42');
  assert.equal(await page.evaluate(() => location.search), '?seed=42');
  assert.equal(await reportText(page), (await nativeBytes('42')).toString('latin1').replaceAll('\r\n', '\n'));
  // One page for the whole visit: nothing below reloads it.
  await page.evaluate(() => {
    globalThis.sameDocument = true;
  });
  const runAgain = async (action) => {
    const before = await page.$eval('body', (b) => b.dataset.runMs + b.dataset.seed + document.getElementById('runs').children.length);
    await action();
    await page.waitForFunction((was) => document.body.dataset.state === 'done' && document.body.dataset.runMs + document.body.dataset.seed + document.getElementById('runs').children.length !== was, before);
  };
  await runAgain(() => page.click('#run'));
  const second = await statusSeed(page);
  assert.notEqual(second, '42');
  assert.equal(await page.evaluate(() => location.search), `?seed=${second}`);
  await runAgain(() => page.click('#run'));
  const third = await statusSeed(page);
  assert.equal(await page.evaluate(() => location.search), `?seed=${third}`);
  assert.deepEqual(await page.$$eval('#runs a', (as) => as.map((a) => a.textContent)), [third, second, '42']);
  // Back and Forward: the former runs again, their reports, their addresses.
  await runAgain(() => page.goBack());
  assert.equal(await statusSeed(page), second);
  await runAgain(() => page.goBack());
  assert.equal(await statusSeed(page), '42');
  assert.equal(await page.evaluate(() => location.search), '?seed=42');
  assert.equal(await reportText(page), (await nativeBytes('42')).toString('latin1').replaceAll('\r\n', '\n'));
  await runAgain(() => page.goForward());
  assert.equal(await statusSeed(page), second);
  // A seed of the list runs in the page, as a new step of the history; the list keeps them all.
  await page.click('#history summary');
  await runAgain(() => page.click(`#runs a >> text="${third}"`));
  assert.equal(await page.evaluate(() => location.search), `?seed=${third}`);
  assert.equal(await page.$$eval('#runs a', (as) => as.length), 4);
  await runAgain(() => page.goBack());
  assert.equal(await statusSeed(page), second);
  // A link within the page runs nothing again.
  await page.click('a[href="#section-2"]');
  assert.equal(await page.evaluate(() => location.search + location.hash), `?seed=${second}#section-2`);
  await page.waitForTimeout(100);
  assert.equal(await page.$eval('body', (b) => b.dataset.state), 'done');
  assert.equal(await page.evaluate(() => globalThis.sameDocument), true);
  await page.close();
});

test('a file opened during a run waits for it, and is what the page then shows', async () => {
  const { page } = await open('?seed=42');
  const native = await nativeBytes('1000');
  await page.evaluate(() => {
    delete document.body.dataset.state;
  });
  await page.click('#run');
  await page.setInputFiles('#file', { name: 'handed-in.txt', mimeType: 'text/plain', buffer: native });
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('handed-in.txt') && document.body.dataset.state === 'done');
  await page.waitForTimeout(100);
  assert.equal(await reportText(page), native.toString('latin1').replaceAll('\r\n', '\n'));
  assert.equal(await page.isVisible('#message'), false);
  // The address names no seed while a file is shown; Back returns to the run it waited for.
  assert.equal(await page.evaluate(() => location.search), '');
  await page.goBack();
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.body.dataset.seed);
  const [search, seed] = await page.evaluate(() => [location.search, document.body.dataset.seed]);
  assert.equal(search, `?seed=${seed}`);
  assert.notEqual(seed, '42');
  await page.close();
});

test('text dragged over the page raises no drop overlay; a file does', async () => {
  const { page } = await open('?seed=7');
  const drag = (kind) =>
    page.evaluate((what) => {
      const data = new DataTransfer();
      if (what === 'file') data.items.add(new File(['x'], 'x.txt', { type: 'text/plain' }));
      else data.setData('text/plain', 'selected words');
      document.querySelector('main').dispatchEvent(new DragEvent('dragenter', { dataTransfer: data, bubbles: true }));
      const raised = document.body.classList.contains('dropping');
      document.querySelector('main').dispatchEvent(new DragEvent('dragleave', { dataTransfer: data, bubbles: true }));
      return raised;
    }, kind);
  assert.equal(await drag('text'), false);
  assert.equal(await drag('file'), true);
  assert.equal(await page.evaluate(() => document.body.classList.contains('dropping')), false);
  await page.close();
});
