// The lecturer's panel in headless Chromium, as a lecturer uses it: a class list and the
// course's secret in, seminar-class's CSV bytes out and a class sheet whose QR codes decode
// (zbarimg) back to the links; the secret nowhere but in the file it came from; the check of
// reports with the class, each genuine one named as its student's; the panel's refusals; and
// without a secure context, what it says instead.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { test } from 'node:test';

import { launch, settled, watchedPage } from './browser.js';
import { makeLinks as fill, panelReady } from './kit.js';
import { env, openPage, serveSite } from './site.js';

// Two device pixels to a CSS pixel: a QR code of the sheet, 36 mm wide, has some 6 pixels to
// its module in a screenshot, which zbarimg reads.
const site = serveSite({ serviceWorkers: 'block', deviceScaleFactor: 2 });

const COURSE = 'Orbits 2027';
const BASE = 'https://seminar.example.org/orbits/';
const SECRET = 'correct horse battery staple, 2027';

// A class list as a lecturer's system exports it: the columns in another order and one more,
// names with commas, quotes and letters beyond ASCII.
function classList(count) {
  const names = ['Gauss, Carl Friedrich', 'Émilie du Châtelet', 'Li "Sun" Wei', 'Ōgai Mori', 'Sofia Kovalevskaya'];
  const field = (text) => (/[",\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
  let csv = 'email,name,id\r\n';
  for (let k = 1; k <= count; k += 1) {
    const name = k % 5 === 0 ? names[(k / 5) % names.length] : `Student ${k}`;
    csv += `s${k}@uni.example,${field(name)},s${String(k).padStart(4, '0')}\r\n`;
  }
  return csv;
}

function run(program, args, cwd) {
  return new Promise((done) => {
    execFile(program, args, { cwd, encoding: 'buffer', maxBuffer: 1 << 26 }, (error, stdout, stderr) =>
      done({ code: error ? error.code : 0, stdout, stderr: stderr.toString() }));
  });
}

// The folder of a test's files, removed afterwards.
async function scratch(t) {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-panel-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  return folder;
}

// The report of `seed`, as the native seeded_seminar writes it.
async function nativeReport(seed, folder) {
  const made = await run(join(env('SEMINAR_NATIVE_BUILD'), 'testing', 'seeded_seminar'), [String(seed)], folder);
  assert.equal(made.code, 0, made.stderr);
  return readFile(join(folder, 'lect0101.txt'));
}

// Opens the panel of the page at `path` and waits until it is set up.
async function openPanel(path) {
  const opened = await openPage(site, path);
  await panelReady(opened.page);
  return opened;
}

const makeLinks = (page, { course = COURSE, list, secret, base = BASE }) => fill(page, { course, list, secret, base });

async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

test("the panel gives seminar-class's CSV bytes, and a sheet whose QR codes are the links; the secret stays in its file", async (t) => {
  const folder = await scratch(t);
  const list = { name: 'class.csv', text: classList(30) };
  // The secret file's one line end is no part of the secret, as seminar-class reads it.
  const secret = { name: 'course.secret', text: `${SECRET}\r\n` };
  await writeFile(join(folder, list.name), list.text);
  await writeFile(join(folder, secret.name), secret.text);
  const native = await run(join(env('SEMINAR_NATIVE_BUILD'), 'lecturer', 'seminar-class'),
    ['--course', COURSE, '--secret-file', secret.name, '--base', BASE, '--sheet', 'native-sheet.html', list.name], folder);
  assert.equal(native.code, 0, native.stderr);

  // The panel is not in a student's way: nothing of it is loaded before it is opened.
  const { page, problems } = await openPage(site, '?seed=1');
  assert.equal(await page.isVisible('#lecturer'), false);
  const requests = [];
  page.on('request', (request) => requests.push(request));
  await page.click('footer a[href="#lecturer"]');
  await panelReady(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'lecturer-heading');
  assert.equal(await page.inputValue('#base'), `${site.server.url}`);
  assert.equal(await makeLinks(page, { list, secret }), '30 students, each with a seed and a link. The check of report files on this page now also says whose each genuine report is.');

  const csv = await downloaded(page, '#class-csv');
  assert.equal(csv.name, 'links.csv');
  assert.ok(csv.bytes.equals(native.stdout), `the panel's CSV:\n${csv.bytes}\nseminar-class's:\n${native.stdout}`);
  const links = native.stdout.toString().split('\n').slice(1, -1).map((line) => line.slice(line.lastIndexOf(',') + 1));
  assert.equal(new Set(links).size, 30);
  assert.deepEqual(await page.$$eval('#class-links tbody tr', (rows) => rows.map((row) => row.cells[3].textContent)), links);

  // The sheet: A4, every name, and every QR code read back by zbarimg as its link.
  const sheet = await downloaded(page, '#class-sheet');
  assert.equal(sheet.name, 'sheet.html');
  const html = sheet.bytes.toString();
  assert.match(html, /@page \{ size: A4;/);
  assert.ok(html.includes('<p class="name">Gauss, Carl Friedrich</p>'));
  assert.ok(html.includes('<p class="name">Li &quot;Sun&quot; Wei</p>'));
  assert.equal(await page.getAttribute('#class-sheet-open', 'href'), await page.getAttribute('#class-sheet', 'href'));
  // It is seminar-class's --sheet but for the QR codes' modules (two encoders may mask a code
  // differently): the same style, slips and words.
  const modulesLeftOut = (text) => text.replace(/<path d="[^"]*"/g, '<path');
  assert.equal(modulesLeftOut(html), modulesLeftOut(await readFile(join(folder, 'native-sheet.html'), 'utf8')));
  const { page: printed } = await watchedPage(site.browser.context);
  await printed.setViewportSize({ width: 800, height: 1200 });
  await printed.setContent(html);
  const shot = join(folder, 'sheet.png');
  await printed.screenshot({ path: shot, fullPage: true });
  await printed.close();
  const decoded = await run(env('ZBARIMG'), ['--quiet', '--raw', shot], folder);
  assert.equal(decoded.code, 0, decoded.stderr);
  assert.deepEqual(new Set(decoded.stdout.toString().split('\n').filter(Boolean)), new Set(links));

  // The secret was sent nowhere (the panel asked the server for its own code alone), and
  // stands in no output, in no part of the page and in none of its storage.
  assert.deepEqual(requests.map((r) => [r.method(), r.url()]), [['GET', `${site.server.url}lecturer.js`]]);
  const kept = await page.evaluate(async () => ({
    page: document.documentElement.outerHTML + [...document.querySelectorAll('input')].map((input) => input.value).join('\n'),
    storage: JSON.stringify([{ ...localStorage }, { ...sessionStorage }]),
    databases: (await indexedDB.databases()).length,
    caches: (await caches.keys()).length,
    cookies: document.cookie,
  }));
  for (const text of [csv.bytes.toString(), html, kept.page]) assert.ok(!text.includes('horse battery'), 'the secret in an output or the page');
  assert.deepEqual([kept.storage, kept.databases, kept.caches, kept.cookies], ['[{},{}]', 0, 0, '']);
  assert.deepEqual(problems, []);

  // With the class, the check says whose each genuine report is: a student's own, a
  // classmate's, and one of a seed that no student has.
  const seeds = native.stdout.toString().split('\n').slice(1, -1).map((line) => line.split(',').at(-2));
  const reports = [
    ['mine.txt', await nativeReport(seeds[4], folder)],
    ['classmate.txt', await nativeReport(seeds[11], folder)],
    ['stranger.txt', await nativeReport(42, folder)],
  ];
  await page.setInputFiles('#file', reports.map(([name, buffer]) => ({ name, mimeType: 'text/plain', buffer })));
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelectorAll('#check-results tbody tr').length === 3);
  const rows = await page.$$eval('#check-results tbody tr', (trs) => trs.map((tr) => [tr.dataset.verdict, tr.dataset.student ?? null, tr.cells[2].textContent]));
  assert.deepEqual(rows.map(([verdict, student]) => [verdict, student]), [['genuine', 's0005'], ['genuine', 's0012'], ['genuine', null]]);
  assert.equal(rows[0][2], `What the program writes for the draws it prints: the report of seed ${seeds[4]}, s0005, Émilie du Châtelet.`);
  assert.equal(rows[2][2], 'What the program writes for the draws it prints, but of no student of the class list: no listed seed draws it.');
  await page.close();
});

test('the panel refuses what seminar-class refuses, with its words', async () => {
  const { page } = await openPanel('?seed=2#lecturer');
  const good = { name: 'class.csv', text: classList(3) };
  const secret = { name: 'course.secret', text: SECRET };
  const cases = [
    [{ list: { name: 'dup.csv', text: 'id,name\ns1,A\ns1,B\n' }, secret }, 'The class list dup.csv, line 3: the id s1 is that of line 2 too.'],
    [{ list: { name: 'cols.csv', text: 'id,surname\ns1,A\n' }, secret }, /^The class list cols\.csv, line 1: /],
    [{ list: good, secret: { name: 'empty.secret', text: '\n' } }, 'The secret file is empty: a secret of no bytes protects nothing (empty.secret).'],
    [{ list: good, secret, base: 'https://x.org/?a' }, /^The page's address https:\/\/x\.org\/\?a: it has a query/],
    [{ list: good, secret, course: 'Orbits\t2027' }, "The course's name has a control character (a line end?)."],
  ];
  for (const [input, message] of cases) {
    const said = await makeLinks(page, input);
    if (typeof message === 'string') assert.equal(said, message);
    else assert.match(said, message);
    assert.equal(await page.isVisible('#class-output'), false, said);
  }
  // Closed, the panel leaves the address as it was before it.
  await page.click('#lecturer-close');
  assert.equal(await page.isVisible('#lecturer'), false);
  assert.equal(await page.evaluate(() => location.search + location.hash), '?seed=2');
  await page.close();
});

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

test('from a plain http address, which is no secure context, the panel says why it cannot make the seeds', async () => {
  // The site under a name that is not localhost, answered by the test itself.
  const root = env('SEMINAR_SITE');
  const names = new Set(await readdir(root));
  const other = await launch();
  try {
    await other.context.route('http://seminar.test/**', async (route) => {
      const name = new URL(route.request().url()).pathname.slice(1) || 'index.html';
      if (!names.has(name)) return route.fulfill({ status: 404, body: 'not found' });
      await route.fulfill({ status: 200, contentType: TYPES[extname(name)], body: await readFile(join(root, name)) });
    });
    const { page, problems } = await watchedPage(other.context);
    await page.goto('http://seminar.test/?seed=11#lecturer');
    assert.equal(await settled(page), 'done');
    await panelReady(page);
    assert.equal(await page.evaluate(() => window.isSecureContext), false);
    assert.equal(
      await page.textContent('#class-message'),
      "The class's seeds cannot be made here: this page was opened from http://seminar.test, a plain http: address, which browsers do not count as a secure context, and only a secure context (an https: address, or localhost) has WebCrypto, whose HMAC-SHA-256 makes each seed from the secret. Open the page from its https: address, or run seminar-class.",
    );
    assert.deepEqual(await page.$$eval('#class-form input, #class-form button', (controls) => controls.filter((c) => !c.disabled).map((c) => c.id)), []);
    assert.deepEqual(problems, []);
  } finally {
    await other.close();
  }
});
