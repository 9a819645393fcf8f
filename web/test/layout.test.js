// The page at every width a student meets it, from a small phone to a desktop, in headless
// Chromium: nothing wider than the window, the report's lines whole in a type that can be read,
// the figures' words apart from one another and from the marks, and no layout shift while
// the page loads.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { readFile } from 'node:fs/promises';

import { checkThree, makeLinks, panelReady, SMALL_CLASS } from './kit.js';
import { reportFolder } from './reports.js';
import { env, openPage, serveSite } from './site.js';

const site = serveSite();

const WIDTHS = [320, 390, 768, 1280];
// Seeds whose figures crowd: 42 draws four rows with e = 0, 8 puts four end labels together.
const SEEDS = ['1', '8', '42', '18446744073709551615'];

// In the page: the report's box and type, and every word of a figure that meets another word
// or a mark, or leaves the figure, and every mark of figures 1 and 2 that hides half of another;
// `drawings` names the figures.
function measure(drawings = '#figures svg') {
  const box = (node) => {
    const r = node.getBoundingClientRect();
    return { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom };
  };
  const meet = (a, b) => Math.max(0, Math.min(a.x1, b.x1) - Math.max(a.x0, b.x0)) * Math.max(0, Math.min(a.y1, b.y1) - Math.max(a.y0, b.y0));
  const area = (a) => (a.x1 - a.x0) * (a.y1 - a.y0);
  const problems = [];
  for (const svg of document.querySelectorAll(drawings)) {
    const frame = box(svg);
    const name = (node) => `${svg.id}: ${node.getAttribute('class')} ${node.dataset.row ?? node.dataset.orbit ?? ''} ${node.dataset.day ?? ''}`.trim();
    const texts = [...svg.querySelectorAll('text')].map((node) => ({ what: `${svg.id}: "${node.textContent}"`, ...box(node) }));
    const marks = [...svg.querySelectorAll('.series-mark, .simple, .newton')].map((node) => ({ what: name(node), plotted: node.matches('.count-mark, .error-mark, .delta-mark'), ...box(node) }));
    texts.forEach((a, i) => {
      if (a.x0 < frame.x0 - 0.5 || a.x1 > frame.x1 + 0.5 || a.y0 < frame.y0 - 0.5 || a.y1 > frame.y1 + 0.5) problems.push(`${a.what} leaves the figure`);
      for (const b of texts.slice(i + 1)) if (meet(a, b) > 0.5) problems.push(`${a.what} meets ${b.what}`);
      for (const m of marks) if (meet(a, m) > 0.5) problems.push(`${a.what} stands on the mark ${m.what}`);
    });
    const plotted = marks.filter((m) => m.plotted);
    plotted.forEach((a, i) => {
      for (const b of plotted.slice(i + 1)) if (meet(a, b) > Math.min(area(a), area(b)) / 2) problems.push(`the mark ${a.what} hides half of ${b.what}`);
    });
  }
  const report = document.getElementById('report');
  const cue = document.querySelector('.scroll-cue');
  return {
    pageWidth: document.documentElement.scrollWidth,
    window: innerWidth,
    reportScroll: report.scrollWidth,
    reportClient: report.clientWidth,
    type: parseFloat(getComputedStyle(report).fontSize),
    cue: getComputedStyle(cue).display !== 'none' && cue.getBoundingClientRect().height > 0,
    figures: document.querySelectorAll('#figures svg').length,
    problems,
  };
}

// The layout shifts of the page (the Web Vitals' sum), recorded from its start.
function recordShifts() {
  globalThis.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) globalThis.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
}

test('at 320, 390, 768 and 1280 px every seed fits: the report whole from 390 px, the figures\' words apart', async (t) => {
  for (const width of WIDTHS) {
    for (const seed of SEEDS) {
      const { page, problems, state } = await openPage(site, `?seed=${seed}`, { viewport: { width, height: 900 } });
      const at = `${width} px, seed ${seed}`;
      assert.equal(state, 'done', at);
      assert.deepEqual(problems, [], at);
      // The cue is set once the report is laid out, before the next frame is painted.
      await page.evaluate(() => new Promise((painted) => requestAnimationFrame(() => requestAnimationFrame(painted))));
      const found = await page.evaluate(measure);
      assert.equal(found.figures, 3, at);
      assert.ok(found.pageWidth <= width, `${at}: the page is ${found.pageWidth} px wide`);
      if (width >= 390) {
        assert.ok(found.reportScroll <= found.reportClient, `${at}: the report's lines are ${found.reportScroll} px in a box of ${found.reportClient}`);
        assert.ok(found.type >= (width >= 768 ? 11 : 7.5), `${at}: the report's type is ${found.type} px`);
        assert.equal(found.cue, false, at);
      } else {
        assert.ok(found.type >= 7.5, `${at}: the report's type is ${found.type} px`);
        assert.equal(found.cue, found.reportScroll > found.reportClient, `${at}: the cue that the report scrolls sideways`);
      }
      assert.deepEqual(found.problems, [], at);
      if (seed === '42') {
        // The whole page, and its top (the run, the report and the first figures).
        const shot = (name, clip) => page.screenshot({ path: join(env('SEMINAR_TEST_OUTPUT'), name), fullPage: true, clip });
        await shot(`page-${width}.png`);
        await shot(`page-${width}-top.png`, { x: 0, y: 0, width, height: width >= 1040 ? 1100 : 2000 });
        t.diagnostic(`screenshots ${join(env('SEMINAR_TEST_OUTPUT'), `page-${width}.png`)}, page-${width}-top.png`);
      }
      await page.close();
    }
  }
});

test('the figures follow a change of width, and their words stay apart', async () => {
  const { page } = await openPage(site, '?seed=8', { viewport: { width: 1280, height: 900 } });
  const widths = () => page.$$eval('#figures svg', (svgs) => svgs.map((svg) => Number(svg.getAttribute('width'))));
  const wide = await widths();
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction((before) => Number(document.querySelector('#figures svg').getAttribute('width')) !== before, wide[0]);
  const narrow = await widths();
  assert.ok(narrow.every((w, j) => w < wide[j] && w <= 390), `${wide} -> ${narrow}`);
  const found = await page.evaluate(measure);
  assert.deepEqual(found.problems, []);
  assert.ok(found.pageWidth <= 390);
  await page.close();
});

test('nothing moves while the page loads: no layout shift on a phone or a desktop', async (t) => {
  for (const width of [390, 1280]) {
    const page = await site.browser.context.newPage();
    await page.setViewportSize({ width, height: 844 });
    await page.addInitScript(recordShifts);
    await page.goto(`${site.server.url}?seed=42`);
    await page.waitForFunction(() => document.body.dataset.state === 'done');
    await page.waitForTimeout(300);
    const shift = await page.evaluate(() => globalThis.layoutShift);
    t.diagnostic(`${width} px: layout shift ${shift}`);
    assert.ok(shift < 0.01, `${width} px: layout shift ${shift}`);
    await page.close();
  }
});

// In the page: every piece of text in the elements `selectors` name that stands on another
// (their line boxes meeting by more than 2 px each way), and every cell of a table whose
// text is wider than the cell.
function textOverlaps(selectors) {
  const boxes = [];
  for (const root of document.querySelectorAll(selectors)) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.trim() || !node.parentElement.checkVisibility()) continue;
      // What a scrolling box holds shows only within it.
      let clip = { left: -Infinity, top: -Infinity, right: Infinity, bottom: Infinity };
      for (let box = node.parentElement; box; box = box.parentElement) {
        if (getComputedStyle(box).overflow === 'visible') continue;
        const b = box.getBoundingClientRect();
        clip = { left: Math.max(clip.left, b.left), top: Math.max(clip.top, b.top), right: Math.min(clip.right, b.right), bottom: Math.min(clip.bottom, b.bottom) };
      }
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const whole of range.getClientRects()) {
        const r = { left: Math.max(whole.left, clip.left), top: Math.max(whole.top, clip.top), right: Math.min(whole.right, clip.right), bottom: Math.min(whole.bottom, clip.bottom) };
        if (r.right - r.left > 0 && r.bottom - r.top > 0) boxes.push({ text: node.textContent.trim().slice(0, 40), r });
      }
    }
  }
  const problems = [];
  boxes.forEach((a, i) => {
    for (const b of boxes.slice(i + 1)) {
      const w = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
      const h = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
      if (w > 2 && h > 2) problems.push(`"${a.text}" on "${b.text}"`);
    }
  });
  for (const cell of document.querySelectorAll(`${selectors.split(',').map((s) => `${s} td, ${s} th`).join(', ')}`)) {
    if (cell.checkVisibility() && cell.scrollWidth > cell.clientWidth + 1) problems.push(`the cell "${cell.textContent.slice(0, 40)}" is wider than its column`);
  }
  return { problems, boxes: boxes.length, pageWidth: document.documentElement.scrollWidth };
}

test("the check's table, an altered file's marks and the lecturer's panel: no text on another at any width from 320 px", async (t) => {
  const native = await readFile(join(reportFolder(), 'seed-42.txt'));
  for (const width of WIDTHS) {
    const { page, problems } = await openPage(site, '?seed=42#lecturer', { viewport: { width, height: 900 } });
    await panelReady(page);
    await makeLinks(page, SMALL_CLASS);
    await checkThree(page, native);
    const found = await page.evaluate(textOverlaps, '#check, #difference, #lecturer, #status');
    t.diagnostic(`${width} px: ${found.boxes} pieces of text`);
    assert.ok(found.pageWidth <= width, `${width} px: the page is ${found.pageWidth} px wide`);
    assert.deepEqual(found.problems, [], `${width} px`);
    assert.deepEqual(problems, [], `${width} px`);
    await page.screenshot({ path: join(env('SEMINAR_TEST_OUTPUT'), `kit-${width}.png`), fullPage: true });
    await page.close();
  }
});

// The explorables as a student may leave them: at the cap of simple iteration, at a row of the
// report, at e = 0 and E = 0 (errors of zero), the default orbit, one in the equator (no
// elements recovered), refused inputs.
test('the explorables at 320 and 1280 px: nothing wider than the window, no piece of text on another, no word of a drawing on a mark', async (t) => {
  const views = [
    ['kepler', '#kepler?e=0.940&E=1'],
    ['kepler', '#kepler?e=0.900&E=249&row=17'],
    ['kepler', '#kepler?e=0&E=0'],
    ['orbit', '#orbit'],
    ['orbit', '#orbit?a=7015.954&e=0.001&i=0&O=119&o=212&M=177'],
    ['orbit', '#orbit?a=7000&e=1&i=50&O=0&o=0&M=0'],
  ];
  for (const width of [320, 1280]) {
    for (const [view, address] of views) {
      const at = `${width} px, ${address}`;
      const { page, problems } = await openPage(site, `?seed=42${address}`, { viewport: { width, height: 900 } });
      await page.waitForFunction((id) => document.getElementById(`${id}-result`)?.childElementCount || document.getElementById(`${id}-message`)?.hidden === false, view);
      const found = await page.evaluate(textOverlaps, `#${view}`);
      const drawn = await page.evaluate(measure, `#${view} svg`);
      t.diagnostic(`${at}: ${found.boxes} pieces of text`);
      assert.ok(found.pageWidth <= width, `${at}: the page is ${found.pageWidth} px wide`);
      assert.deepEqual([...found.problems, ...drawn.problems], [], at);
      assert.deepEqual(problems, [], at);
      await page.close();
    }
  }
});
