// The page for every reader, in headless Chromium: axe-core in the light and dark themes and in
// forced colours; the contrast of every stroke, fill and word of the figures, which axe-core
// leaves to a person, computed against what each stands on; the tables of the figures'
// numbers against the native report; what a line of the report says it is.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { checkThree, makeLinks, panelReady, SMALL_CLASS } from './kit.js';
import { reportFolder } from './reports.js';
import { env, openPage, serveSite } from './site.js';

const site = serveSite({ serviceWorkers: 'block' });
const AXE = join(env('SEMINAR_NODE_MODULES'), 'axe-core', 'axe.min.js');

const MODES = [
  ['light', { colorScheme: 'light', forcedColors: 'none' }],
  ['dark', { colorScheme: 'dark', forcedColors: 'none' }],
  ['forced colours', { colorScheme: 'light', forcedColors: 'active' }],
];

const nativeLines = async (seed) => (await readFile(join(reportFolder(), `seed-${seed}.txt`), 'latin1')).split('\r\n');

// Opens every table of numbers and points at a line of the report, so that all the page can
// show is there to be checked.
async function showEverything(page) {
  for (const button of await page.$$('.show-numbers')) await button.click();
  await page.hover('.line[data-line="104"]');
}

test('axe-core finds no violation in the light and dark themes and in forced colours', async (t) => {
  for (const [name, media] of MODES) {
    const { page, problems } = await openPage(site, '?seed=42', { viewport: { width: 1280, height: 900 }, media });
    assert.deepEqual(problems, [], name);
    await showEverything(page);
    await page.addScriptTag({ path: AXE });
    const results = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations', 'incomplete'] }));
    const summary = (list) => list.map((rule) => `${rule.id} (${rule.nodes.length})`).join(', ') || 'none';
    t.diagnostic(`${name}: axe-core ${results.testEngine.version}: ${results.violations.length} violations; ${results.passes.length} rules passed; incomplete: ${summary(results.incomplete)}`);
    const violations = results.violations.map((rule) => `${rule.id}: ${rule.nodes.map((n) => n.target.join(' ')).join('; ')}`);
    assert.deepEqual(violations, [], name);
    await page.screenshot({ path: join(env('SEMINAR_TEST_OUTPUT'), `page-${name.replace(' ', '-')}.png`), fullPage: true });
    await page.close();
  }
});

// The lecturer's kit: the table of a check, an altered file with its marks, and the lecturer's
// panel with a class's links, as they stand after use.
test("axe-core finds no violation in the check's table, an altered file's marks and the lecturer's panel, in the three modes", async (t) => {
  const native = await readFile(join(reportFolder(), 'seed-42.txt'));
  for (const [name, media] of MODES) {
    const { page, problems } = await openPage(site, '?seed=42#lecturer', { viewport: { width: 1280, height: 900 }, media });
    await panelReady(page);
    assert.match(await makeLinks(page, SMALL_CLASS), /^3 students/);
    await checkThree(page, native);
    await page.hover('#report .differs');
    // The differing line is told apart from the others: by its background, or in forced
    // colours, which keep no backgrounds, by its frame.
    const looks = await page.$eval('#report .differs', (line) => [line, line.nextElementSibling].map((n) => {
      const style = getComputedStyle(n);
      return [style.backgroundColor, style.outlineStyle];
    }));
    if (name === 'forced colours') assert.equal(looks[0][1], 'solid', name);
    else assert.notEqual(looks[0][0], looks[1][0], name);
    await page.addScriptTag({ path: AXE });
    const results = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations'] }));
    const violations = results.violations.map((rule) => `${rule.id}: ${rule.nodes.map((n) => n.target.join(' ')).join('; ')}`);
    t.diagnostic(`${name}: ${results.violations.length} violations, ${results.passes.length} rules passed`);
    assert.deepEqual(violations, [], name);
    assert.deepEqual(problems, [], name);
    await page.screenshot({ path: join(env('SEMINAR_TEST_OUTPUT'), `kit-${name.replace(' ', '-')}.png`), fullPage: true });
    await page.close();
  }
});

// In the page: the contrast of every stroke and fill of the figures' shapes against what lies
// beneath them (at points along each shape's outline), of every word against what lies beneath
// its middle, and of the focus ring of each kind of control against what surrounds it. Large
// filled shapes (panels, bands, the Earth) are what others stand on: their fill is not held,
// their outline is. `drawings` names the figures, `controls` the controls whose rings are held;
// the report's text is held beside the report's figures.
function contrasts({ drawings = '#figures svg', controls = ['#run', '#download', '#open-file', '.show-numbers', '.line[data-line="17"]', '#history summary'] } = {}) {
  const rgb = (text) => {
    const parts = /rgba?\(([^)]*)\)/.exec(text)?.[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return parts ? { r: parts[0], g: parts[1], b: parts[2], a: parts[3] ?? 1 } : null;
  };
  const luminance = ({ r, g, b }) => {
    const f = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const over = (top, under) => ({ r: top.r * top.a + under.r * (1 - top.a), g: top.g * top.a + under.g * (1 - top.a), b: top.b * top.a + under.b * (1 - top.a), a: 1 });
  const ratio = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  const painted = (node, property) => {
    const style = getComputedStyle(node);
    if (style[property] === 'none' || (property === 'stroke' && parseFloat(style.strokeWidth) === 0)) return null;
    const colour = rgb(style[property]);
    if (!colour) return null;
    colour.a *= Number(style[`${property}Opacity`] ?? 1) * Number(style.opacity);
    return colour.a > 0 ? colour : null;
  };
  const isArea = (node) => {
    if (!(node instanceof SVGGeometryElement) || node instanceof SVGLineElement || !painted(node, 'fill')) return false;
    const box = node.getBoundingClientRect();
    return box.width * box.height >= 400;
  };
  // The colour beneath (x, y) for `node`: the first large filled shape under it, else the first
  // background of the page's boxes.
  const beneath = (node, x, y) => {
    const layers = [];
    for (const under of document.elementsFromPoint(x, y)) {
      if (under === node || node.contains(under)) continue;
      if (under instanceof SVGElement && !(under instanceof SVGSVGElement)) {
        if (isArea(under)) layers.push(painted(under, 'fill'));
      } else {
        const colour = rgb(getComputedStyle(under).backgroundColor);
        if (colour && colour.a > 0) layers.push(colour);
      }
      if (layers.length && layers[layers.length - 1].a === 1) break;
    }
    return layers.reduceRight((under, top) => over(top, under), { r: 255, g: 255, b: 255, a: 1 });
  };
  const outline = (node, count = 16) => {
    const length = node.getTotalLength();
    const matrix = node.getScreenCTM();
    return Array.from({ length: count }, (_, k) => {
      const p = node.getPointAtLength((length * (k + 0.5)) / count);
      return [matrix.a * p.x + matrix.c * p.y + matrix.e, matrix.b * p.x + matrix.d * p.y + matrix.f];
    });
  };
  const found = [];
  // The least ratio at `points`, all of them in the window (elementsFromPoint sees no farther).
  const hold = (what, colour, points, node, least) => {
    const seen = points.filter(([x, y]) => x >= 0 && y >= 0 && x < innerWidth && y < innerHeight);
    const worst = seen.length ? Math.min(...seen.map(([x, y]) => ratio(over(colour, beneath(node, x, y)), beneath(node, x, y)))) : NaN;
    found.push({ what, ratio: worst, least });
  };
  for (const svg of document.querySelectorAll(drawings)) {
    svg.scrollIntoView({ block: 'start' });
    for (const node of svg.querySelectorAll('*')) {
      const name = `${svg.id} ${node.tagName} ${node.getAttribute('class') ?? ''}`.trim();
      if (node instanceof SVGGeometryElement) {
        const points = outline(node);
        const stroke = painted(node, 'stroke');
        if (stroke) hold(`${name}: stroke`, stroke, points, node, 3);
        // A line has no inside to fill.
        const fill = node instanceof SVGLineElement ? null : painted(node, 'fill');
        if (fill && !isArea(node)) hold(`${name}: fill`, fill, points, node, 3);
      } else if (node instanceof SVGTextElement) {
        const box = node.getBoundingClientRect();
        hold(`${name} "${node.textContent}"`, painted(node, 'fill'), [[box.left + box.width / 2, box.top + box.height / 2]], node, 4.5);
      }
    }
  }
  // The report's text, which axe-core leaves undecided where the box scrolls it out of sight.
  if (drawings === '#figures svg') {
    const report = document.getElementById('report');
    report.scrollIntoView({ block: 'start' });
    const first = report.querySelector('.line').getBoundingClientRect();
    hold('the report\'s text', rgb(getComputedStyle(report).color), [[first.left + 20, first.top + first.height / 2]], report.querySelector('.line'), 4.5);
  }
  for (const selector of controls) {
    const node = document.querySelector(selector);
    node.scrollIntoView({ block: 'center' });
    node.focus();
    const style = getComputedStyle(node);
    const ring = rgb(style.outlineColor);
    const box = node.getBoundingClientRect();
    const out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth) / 2;
    const around = [[box.left - out, box.top + box.height / 2], [box.right + out, box.top + box.height / 2], [box.left + box.width / 2, box.top - out]];
    found.push({ what: `the focus ring of ${selector} (${style.outlineStyle})`, ratio: Math.min(...around.map(([x, y]) => ratio(ring, beneath(node, x, y)))), least: style.outlineStyle === 'none' ? Infinity : 3 });
    node.blur();
  }
  return found;
}

test('every line, mark and focus ring 3:1 against what it stands on, every word of the figures 4.5:1', async (t) => {
  for (const [name, media] of MODES) {
    const { page } = await openPage(site, '?seed=8', { viewport: { width: 1280, height: 900 }, media });
    const found = await page.evaluate(contrasts);
    const low = found.filter((f) => !(f.ratio >= f.least)).map((f) => `${f.what}: ${f.ratio.toFixed(2)}`);
    const least = (filter) => Math.min(...found.filter(filter).map((f) => f.ratio)).toFixed(2);
    t.diagnostic(`${name}: ${found.length} strokes, fills, words and focus rings; the least ratios: graphics ${least((f) => f.least === 3)}, words ${least((f) => f.least === 4.5)}`);
    assert.ok(found.length > 400, `${name}: ${found.length} checked`);
    assert.deepEqual([...new Set(low)], [], name);
    await page.close();
  }
});

test("each figure's table holds its marks' numbers, as the report prints them", async () => {
  const seed = '18446744073709551615';
  const lines = await nativeLines(seed);
  const { page } = await openPage(site, `?seed=${seed}`);
  const tables = await page.$$eval('#figures .numbers table', (nodes) => nodes.map((table) => [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))));
  // Section 2: the fields of each row, cut at the report's widths.
  const widths = [3, 7, 10, 6, 22, 6, 22];
  const rows = Array.from({ length: 25 }, (_, k) => {
    let at = 0;
    return widths.map((w) => lines[87 + k].slice(at, (at += w)).trim());
  });
  assert.deepEqual(tables[0], rows);
  const counted = await page.$$eval('.count-mark, .error-mark', (marks) => marks.map((m) => Number(m.dataset.row)));
  assert.deepEqual([...new Set(counted)].sort((a, b) => a - b), rows.map((row) => Number(row[0])));
  // Section 3: for each orbit and interval, the largest of |dx|, |dy|, |dz|.
  const largest = (line) => line.trim().split(/ +/).slice(1).map((v) => v.replace('-', '')).sort((a, b) => Number(b) - Number(a))[0];
  const days = ['0', '1', '10', '20', '50', '100', '500'];
  assert.deepEqual(tables[1], Array.from({ length: 6 }, (_, v) => days.map((day, j) => [String(v + 1), day, largest(lines[114 + 16 * v + 9 + j])])).flat());
  const deltas = await page.$$eval('.delta-mark', (marks) => marks.map((m) => `${m.dataset.orbit} ${m.dataset.day}`));
  assert.deepEqual(new Set(deltas), new Set(tables[1].map(([orbit, day]) => `${orbit} ${day}`)));
  // Section 1: each orbit's elements, and the position its satellite is drawn at.
  const value = (line) => line.slice(2, 20).trim();
  const elements = Array.from({ length: 6 }, (_, k) => {
    const n = 5 + 13 * k;
    const angle = (j) => String(Number(value(lines[n + j])));
    return [String(k + 1), value(lines[n]), value(lines[n + 1]), value(lines[n + 2]), angle(3), angle(4), angle(5)];
  });
  assert.deepEqual(tables[2], elements);
  assert.deepEqual(tables[3], Array.from({ length: 6 }, (_, k) => [String(k + 1), ...[7, 8, 9].map((j) => lines[5 + 13 * k + j].slice(8, 28).trim())]));
  const satellites = await page.$$eval('.satellite', (marks) => marks.map((m) => m.dataset.orbit));
  assert.deepEqual(new Set(satellites), new Set(elements.map(([orbit]) => orbit)));
  // Shown on request: hidden from sight (not from a screen reader) until its button is pressed.
  const shown = () => page.$eval('#figure-kepler .numbers', (n) => [n.getBoundingClientRect().height > 100, document.querySelector('#figure-kepler .show-numbers').getAttribute('aria-expanded')]);
  assert.deepEqual(await shown(), [false, 'false']);
  await page.click('#figure-kepler .show-numbers');
  assert.deepEqual(await shown(), [true, 'true']);
  // One title and one description for each figure, nothing else titled inside it.
  const named = await page.$$eval('#figures svg', (svgs) => svgs.map((svg) => [svg.getAttribute('role'), svg.querySelectorAll('title').length, svg.querySelectorAll('desc').length, svg.hasAttribute('aria-labelledby')]));
  assert.deepEqual(named, [['img', 1, 1, false], ['img', 1, 1, false], ['img', 1, 1, false]]);
  await page.close();
});

test('a line of the report says what it is when focused, moved to by the arrow keys, pointed at or tapped', async () => {
  const { page } = await openPage(site, '?seed=42');
  const info = () => page.textContent('#line-info');
  // Tab reaches the report's first line; the arrows go on from there.
  await page.focus('#report-links a[href="#section-4"]');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.line), '1');
  assert.match(await info(), /^Line 1 of 263, the title: the title of the report\. Reading the report$/);
  for (let k = 0; k < 16; k += 1) await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.line), '17');
  assert.match(await info(), /^Line 17 of 263, section 1, orbit 1 \(y\): one component of the velocity of the first state, in m\/s .*; after dif the second state minus the first, in m\/s\. More on section 1\. Try this orbit there and back$/);
  await page.keyboard.press('End');
  assert.match(await info(), /^Line 263 of 263, section 4, the derivative by h: its partial derivative by L, G, H, l, g or h/);
  await page.keyboard.press('PageUp');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.line), '243');
  await page.hover('.line[data-line="104"]');
  assert.match(await info(), /^Line 104 of 263, section 2, row 17: n the row, 1 to 25; e the eccentricity.*; i the method's iteration count .*; dE the method's result minus the true root, in degrees, with its sign\. More on section 2\. Try this row step by step$/);
  await page.click('.line[data-line="207"]');
  assert.match(await info(), /^Line 207 of 263, section 3, variant 6, 20 days: day the interval, in days, .*; dx, dy, dz the position reached minus the starting position, x, y and z, in km\./);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.line), '207');
  // Its link leads to the part of the guide.
  await page.click('#line-info a');
  assert.equal(await page.evaluate(() => location.hash), '#about-3');
  // The report's text is the report, whatever is marked.
  const native = (await nativeLines('42')).join('\n');
  assert.equal(await page.$eval('#report', (pre) => pre.textContent), native);
  await page.close();
});

test('with reduced motion asked for, nothing on the page moves', async () => {
  const spinner = (page) =>
    page.evaluate(() => {
      document.body.dataset.state = 'running';
      return getComputedStyle(document.getElementById('status'), '::before').animationName;
    });
  for (const [reducedMotion, expected] of [['no-preference', 'spin'], ['reduce', 'none']]) {
    const { page } = await openPage(site, '?seed=2', { media: { reducedMotion } });
    assert.equal(await spinner(page), expected, reducedMotion);
    await page.close();
  }
});

// The explorables as a student leaves them: at the cap of simple iteration, at a row of the
// report, an orbit, and inputs that the module refuses.
test('the explorables: axe-core finds no violation, and every line, mark, word and focus ring holds its contrast, in the three modes', async (t) => {
  const views = [['kepler', '#kepler?e=0.940&E=1'], ['kepler', '#kepler?e=0.900&E=249&row=17'], ['orbit', '#orbit'], ['orbit', '#orbit?a=7000&e=1&i=50&O=0&o=0&M=0']];
  const controls = { kepler: ['#kepler-e', '#kepler-row', '#kepler .check-scroll', '#kepler a.button'], orbit: ['#orbit-a', '#orbit-samples button', '#orbit-play', '#orbit a.button'] };
  for (const [name, media] of MODES) {
    for (const [view, address] of views) {
      const at = `${name}, ${address}`;
      const { page, problems } = await openPage(site, `?seed=42${address}`, { viewport: { width: 1280, height: 900 }, media });
      await page.waitForFunction((id) => document.getElementById(`${id}-result`)?.childElementCount || document.getElementById(`${id}-message`)?.hidden === false, view);
      await page.addScriptTag({ path: AXE });
      const results = await page.evaluate(() => globalThis.axe.run(document, { resultTypes: ['violations'] }));
      const violations = results.violations.map((rule) => `${rule.id}: ${rule.nodes.map((n) => n.target.join(' ')).join('; ')}`);
      assert.deepEqual(violations, [], at);
      const found = await page.evaluate(contrasts, { drawings: `#${view} svg`, controls: controls[view] });
      const low = found.filter((f) => !(f.ratio >= f.least)).map((f) => `${f.what}: ${f.ratio.toFixed(2)}`);
      t.diagnostic(`${at}: ${results.passes.length} rules passed; ${found.length} strokes, fills, words and rings held`);
      assert.deepEqual([...new Set(low)], [], at);
      assert.deepEqual(problems, [], at);
      await page.close();
    }
  }
});
