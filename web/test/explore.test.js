// The page's explorables (#kepler, #orbit) in headless Chromium: the address restores a view at
// a seeded report's values, which then show that report's row and lines; the report's rows and
// orbits open them; both work by keyboard alone; a move of an input keeps to its entry of the
// history and to the run's seed; inputs outside the domain are said in the module's words;
// reduced motion stops the animation. It measures the time from a slider's move to the view
// drawn anew (a figure to report, not a bound) and takes the screenshots of both views.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { reportFolder } from './reports.js';
import { env, openPage, serveSite } from './site.js';

const site = serveSite({ serviceWorkers: 'block' });

const reportLines = async (seed) => (await readFile(join(reportFolder(), `seed-${seed}.txt`), 'latin1')).split('\r\n');
// The native report's row k of section 2, its fields (n, e, E, both counts and dE); orbit k of
// section 1, its 13 lines; the value of an element's line.
const rowLine = (lines, k) => lines[86 + k];
const rowFields = (line) => line.trim().split(/ +/);
const orbitLines = (lines, k) => lines.slice(5 + 13 * (k - 1), 18 + 13 * (k - 1));
const value = (line) => line.slice(2, 20).trim();

// What the view `view` shows, once it shows a result or a message.
async function shown(page, view) {
  await page.waitForFunction((id) => !document.getElementById(id).hidden && (document.getElementById(`${id}-result`)?.childElementCount || !document.getElementById(`${id}-message`)?.hidden), view);
  return page.evaluate((id) => {
    const texts = (selector) => [...document.querySelectorAll(selector)].map((node) => node.textContent);
    const message = document.getElementById(`${id}-message`);
    return {
      hash: location.hash,
      search: location.search,
      message: message.hidden ? null : message.textContent,
      e: document.getElementById('kepler-e-text').textContent,
      line: document.getElementById('kepler-line')?.textContent ?? null,
      counts: texts('#kepler [data-solver] .count'),
      dE: texts('#kepler [data-solver] .dE'),
      lines: document.getElementById('orbit-lines')?.textContent.split('\n') ?? null,
      text: document.getElementById(id).innerText,
      focused: document.activeElement.id || document.activeElement.textContent,
    };
  }, view);
}

// The address of row k of a report (lines) in the Kepler view, and of its orbit k in the other.
function rowAddress(lines, k) {
  const [n, e, E] = rowFields(rowLine(lines, k));
  return `#kepler?e=${e}&E=${Math.trunc(Number(E))}&row=${n}`;
}
function orbitAddress(lines, k) {
  const [a, e, i, O, o, M] = orbitLines(lines, k).map(value);
  return `#orbit?a=${a}&e=${e}&i=${i}&O=${O}&o=${o}&M=${M}`;
}

// The row of a report that simple iteration takes longest over: at the cap where the report has
// one.
const slowestRow = (lines) => [...Array(25).keys()].map((k) => k + 1).reduce((a, b) => (Number(rowFields(rowLine(lines, b))[3]) > Number(rowFields(rowLine(lines, a))[3]) ? b : a));

test("the address restores the views at a seeded report's values: its row's counts and dE, its orbit's lines", async () => {
  const seeds = ['1', '42', '65535', '18446744073709551615'];
  for (const [n, seed] of seeds.entries()) {
    const lines = await reportLines(seed);
    for (const k of [slowestRow(lines), 17 - n]) {
      const { page, problems } = await openPage(site, `?seed=${seed}${rowAddress(lines, k)}`);
      const view = await shown(page, 'kepler');
      const fields = rowFields(rowLine(lines, k));
      const at = `seed ${seed}, row ${k}`;
      assert.deepEqual([view.counts, view.dE], [[fields[3], fields[5]], [fields[4], fields[6]]], at);
      assert.equal(view.line, rowLine(lines, k), at);
      assert.deepEqual([view.e, view.search, view.message], [fields[1], `?seed=${seed}`, null], at);
      assert.deepEqual(problems, [], at);
      await page.close();
    }
    const orbit = [1, 3, 5, 6][n];
    const { page, problems } = await openPage(site, `?seed=${seed}${orbitAddress(lines, orbit)}`);
    const view = await shown(page, 'orbit');
    assert.deepEqual(view.lines, orbitLines(lines, orbit), `seed ${seed}, orbit ${orbit}`);
    assert.deepEqual(problems, [], `seed ${seed}, orbit ${orbit}`);
    await page.close();
  }
});

test("a row and an orbit of the report open their explorables at the report's values; Back closes them", async () => {
  const lines = await reportLines('42');
  const { page, problems } = await openPage(site, '?seed=42');
  const entries = await page.evaluate(() => history.length);
  // Row 17 is line 104, orbit 2's inclination line 21.
  await page.click('.line[data-line="104"]');
  await page.click('#line-info a >> text="Try this row step by step"');
  const row = await shown(page, 'kepler');
  const fields = rowFields(rowLine(lines, 17));
  assert.equal(row.hash, `#kepler?e=${fields[1]}&E=${Math.trunc(Number(fields[2]))}&row=17`);
  assert.deepEqual([row.counts, row.dE, row.line], [[fields[3], fields[5]], [fields[4], fields[6]], rowLine(lines, 17)]);
  assert.equal(row.focused, 'kepler-heading');
  assert.equal(await page.evaluate(() => history.length), entries + 1);
  // Another row, with the view open: the view at its values, in sight.
  await page.click('.line[data-line="112"]');
  await page.click('#line-info a >> text="Try this row step by step"');
  await page.waitForFunction(() => location.hash.endsWith('&row=25'));
  const other = await shown(page, 'kepler');
  assert.deepEqual([other.line, other.focused], [rowLine(lines, 25), 'kepler-heading']);
  assert.ok(await page.$eval('#kepler', (view) => view.getBoundingClientRect().top >= -1 && view.getBoundingClientRect().top < 10), 'the view is in sight');
  await page.goBack();
  await page.goBack();
  await page.waitForFunction(() => document.getElementById('kepler').hidden && location.hash === '');

  await page.click('.line[data-line="21"]');
  await page.click('#line-info a >> text="Try this orbit there and back"');
  const orbit = await shown(page, 'orbit');
  assert.deepEqual(orbit.lines, orbitLines(lines, 2));
  assert.equal(orbit.search, '?seed=42');
  // Moving an input keeps to this entry of the history and to the run's seed.
  await page.fill('#orbit-M', '90.5');
  const moved = await shown(page, 'orbit');
  assert.equal(moved.lines[5], 'M=         90.500000  degree mean anomaly');
  assert.match(moved.hash, /^#orbit\?a=9567\.210000&e=0\.005000&i=98\.100000&O=\d+&o=\d+&M=90\.5$/);
  assert.equal(await page.evaluate(() => history.length), entries + 1);
  // A new run keeps the view open and its inputs, with the new seed in the query.
  await page.click('#run');
  await page.waitForFunction((before) => location.search !== before && document.body.dataset.state === 'done', '?seed=42');
  const after = await shown(page, 'orbit');
  assert.deepEqual([after.hash, after.lines], [moved.hash, moved.lines]);
  await page.goBack();
  await page.waitForFunction(() => location.search === '?seed=42' && document.body.dataset.state === 'done');
  await page.goBack();
  await page.waitForFunction(() => document.getElementById('orbit').hidden);
  assert.deepEqual(problems, []);
  await page.close();
});

// Presses `key` (Tab, or Shift+Tab) until `ready` (a function of the page) holds, at most `most`
// times.
async function tabTo(page, ready, arg, key = 'Tab', most = 60) {
  for (let k = 0; k < most; k += 1) {
    await page.keyboard.press(key);
    if (await page.evaluate(ready, arg)) return;
  }
  throw new Error(`Tab reached no element for ${ready}`);
}
const focusIs = (selector) => document.activeElement?.matches(selector);

test('both explorables work by keyboard alone', async () => {
  const lines = await reportLines('42');
  const { page, problems } = await openPage(site, '?seed=42');
  const entries = await page.evaluate(() => history.length);
  await tabTo(page, focusIs, 'a[href="#kepler"]');
  await page.keyboard.press('Enter');
  let view = await shown(page, 'kepler');
  assert.deepEqual([view.focused, view.e, view.hash], ['kepler-heading', '0.900', '#kepler?e=0.900&E=249']);
  // The arrows go by the report's steps: above 0.010, hundredths of e; whole degrees of E.
  await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  view = await shown(page, 'kepler');
  assert.deepEqual([view.e, view.hash], ['0.880', '#kepler?e=0.880&E=249']);
  await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowRight');
  assert.equal((await shown(page, 'kepler')).hash, '#kepler?e=0.880&E=250');
  // A row of the report: its values, and its band's steps for e (thousandths in rows 1 to 8).
  await page.keyboard.press('Tab');
  await page.keyboard.type('3');
  view = await shown(page, 'kepler');
  const fields = rowFields(rowLine(lines, 3));
  assert.deepEqual([view.line, view.counts], [rowLine(lines, 3), [fields[3], fields[5]]]);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('End');
  assert.equal((await shown(page, 'kepler')).e, '0.010');
  await page.keyboard.press('ArrowLeft');
  assert.equal((await shown(page, 'kepler')).e, '0.009');
  // No move added an entry to the history; Close goes back to the report.
  assert.equal(await page.evaluate(() => history.length), entries + 1);
  await tabTo(page, focusIs, '#kepler a[href="#report-section"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('kepler').hidden);

  await tabTo(page, focusIs, 'a[href="#orbit"]', 'Shift+Tab');
  await page.keyboard.press('Enter');
  await shown(page, 'orbit');
  // Sample orbit 4 with this report's angles: the report's lines.
  for (let k = 0; k < 4; k += 1) await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), '4: e 0.1');
  await page.keyboard.press('Enter');
  assert.deepEqual((await shown(page, 'orbit')).lines, orbitLines(lines, 4));
  await tabTo(page, focusIs, '#orbit-M');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-30');
  view = await shown(page, 'orbit');
  assert.equal(view.lines[5], 'M=        -30.000000  degree mean anomaly');
  await tabTo(page, focusIs, '#orbit-play');
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(() => 'playing' in document.getElementById('orbit').dataset), true);
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(() => 'playing' in document.getElementById('orbit').dataset), false);
  assert.deepEqual(problems, []);
  await page.close();
});

test("inputs outside the domain are said in the module's words, and nothing shows NaN", async () => {
  const cases = [
    ['#kepler?e=0.015&E=10', 'kepler', 'above 0.010, e goes in steps of 0.01.'],
    ['#kepler?e=0.95&E=10&row=20', 'kepler', 'rows 17 to 25 take e from 0 to 0.94 in steps of 0.01.'],
    ['#kepler?e=0.5&E=360', 'kepler', 'E must be a whole number of degrees from 0 to 359.'],
    ['#kepler?e=x&E=10', 'kepler', 'e must be a decimal number, such as 0.900.'],
    ['#orbit?a=7000&e=1&i=50&O=0&o=0&M=0', 'orbit', 'e must be below 1: from 1 on the orbit is a parabola or a hyperbola, no ellipse.'],
    ['#orbit?a=0.5&e=0.1&i=50&O=0&o=0&M=0', 'orbit', 'a must lie between 1 and 100000000 km.'],
    ['#orbit?a=7000&e=0.1&i=50&O=0&o=0&M=1e400x', 'orbit', 'M must be a decimal number of degrees.'],
    // Defined elements but none recovered: a message beside the state, no result refused.
    ['#orbit?a=7015.954&e=0.001&i=0&O=119&o=212&M=177', 'orbit', null],
    ['#orbit?a=7015.954&e=0&i=51.2&O=119&o=212&M=177', 'orbit', null],
  ];
  for (const [hash, view, message] of cases) {
    const { page, problems } = await openPage(site, `?seed=7${hash}`);
    const found = await shown(page, view);
    assert.equal(found.message, message, hash);
    // A number of JavaScript's would say NaN or Infinity; a missing text, "= undefined".
    assert.doesNotMatch(found.text, /NaN|Infinity|(=|:) undefined\b|null/, hash);
    if (hash.includes('i=0&')) assert.match(found.text, /No elements come back: the state's orbit lies in the equator/);
    if (hash.includes('e=0&')) assert.match(found.text, /e = 0: a circle has no perigee/);
    assert.deepEqual(problems, [], hash);
    await page.close();
  }
});

test('the animation runs one period from M, and stops under reduced motion', async () => {
  const satellite = (page) => page.$eval('#orbit-svg .satellite', (node) => node.getAttribute('transform'));
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const { page, problems } = await openPage(site, '?seed=3#orbit', { media: { reducedMotion } });
    await shown(page, 'orbit');
    const atM = await satellite(page);
    await page.click('#orbit-play');
    await page.waitForTimeout(400);
    const [moving, pressed, said] = await page.evaluate(() => ['playing' in document.getElementById('orbit').dataset, document.getElementById('orbit-play').getAttribute('aria-pressed'), document.getElementById('orbit-motion').textContent]);
    if (reducedMotion === 'reduce') {
      assert.deepEqual([moving, pressed, await satellite(page)], [false, 'false', atM]);
      assert.match(said, /^Reduced motion is asked for/);
    } else {
      assert.deepEqual([moving, pressed], [true, 'true']);
      assert.notEqual(await satellite(page), atM);
      // Asked for while it runs, reduced motion stops it, the satellite back at M.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.waitForFunction(() => !('playing' in document.getElementById('orbit').dataset));
      assert.equal(await satellite(page), atM);
    }
    assert.deepEqual(problems, [], reducedMotion);
    await page.close();
  }
});

// In the page: the times from each key press to the view it changes laid out anew (its result
// replaced, then its layout forced).
function timeMoves(view) {
  globalThis.moves = [];
  let pressed = 0;
  addEventListener('keydown', () => {
    pressed = performance.now();
  }, true);
  new MutationObserver(() => {
    if (!pressed) return;
    void document.getElementById(view).offsetHeight;
    globalThis.moves.push(performance.now() - pressed);
    pressed = 0;
  }).observe(document.getElementById(`${view}-result`), { childList: true });
}

const median = (times) => [...times].sort((a, b) => a - b)[times.length >> 1];

test("the time from a slider's move to the view drawn anew, and the screenshots of both views", async (t) => {
  for (const [view, address, keys] of [['kepler', '#kepler?e=0.900&E=249&row=17', ['#kepler-E', 'ArrowRight']], ['kepler', '#kepler?e=0.940&E=0', ['#kepler-E', 'ArrowRight']], ['orbit', '#orbit', ['#orbit-M', 'Digit1']]]) {
    const { page } = await openPage(site, `?seed=42${address}`);
    await shown(page, view);
    await page.evaluate(timeMoves, view);
    await page.focus(keys[0]);
    for (let k = 0; k < 30; k += 1) {
      if (keys[1] === 'Digit1') await page.keyboard.press('Backspace');
      await page.keyboard.press(keys[1]);
    }
    const times = await page.evaluate(() => globalThis.moves);
    t.diagnostic(`${view} ${address}: a move to the view laid out anew, median ${median(times).toFixed(1)} ms, ${Math.min(...times).toFixed(1)} to ${Math.max(...times).toFixed(1)} ms (${times.length} moves)`);
    assert.ok(times.length >= 30, `${times.length} moves timed`);
    await page.close();
  }
  for (const width of [390, 1280]) {
    for (const [view, address] of [['kepler', '#kepler?e=0.940&E=1'], ['orbit', '#orbit']]) {
      const { page } = await openPage(site, `?seed=42${address}`, { viewport: { width, height: 900 } });
      await shown(page, view);
      const path = join(env('SEMINAR_TEST_OUTPUT'), `explore-${view}-${width}.png`);
      await page.locator(`#${view}`).screenshot({ path });
      t.diagnostic(`screenshot ${path}`);
      await page.close();
    }
  }
});
