// The guide to the report, web/src/reading.md: it is the README's section "Reading the report"
// word for word, its excerpts are lines of a real report, and it says what every line of every
// native report is.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { describeLine, headingId, lineDescriptions, parseReading } from '../src/reading.js';
import { REPORT_LINES } from '../src/report.js';
import { reportFolder } from './reports.js';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const guide = readFileSync(join(top, 'web', 'src', 'reading.md'), 'utf8');
const blocks = parseReading(guide);
const descriptions = lineDescriptions(blocks);
const folder = reportFolder();
const reports = readdirSync(folder)
  .filter((name) => /^seed-\d+\.txt$/.test(name))
  .map((name) => ({ name, lines: readFileSync(join(folder, name), 'latin1').split('\r\n').slice(0, -1) }));

test("the README's section \"Reading the report\" is reading.md, word for word", () => {
  const readme = readFileSync(join(top, 'README.md'), 'utf8');
  const section = /\n## Reading the report\n\n([\s\S]*?)\n## /.exec(readme);
  assert.ok(section, 'README.md has a section "## Reading the report" followed by another');
  assert.equal(section[1], guide, 'README.md\'s "Reading the report" differs from web/src/reading.md: copy the one into the other');
});

test('the guide is read as its blocks: headings, paragraphs, excerpts, tables, lists', () => {
  const headings = blocks.filter((b) => b.kind === 'h').map((b) => [headingId(b.text), b.text]);
  assert.deepEqual(headings.map(([id]) => id), ['about-1', 'about-2', 'about-3', 'about-4', 'about-symbols', 'about-how']);
  for (const block of blocks.filter((b) => b.kind === 'table')) {
    for (const row of block.rows) assert.equal(row.length, 2, JSON.stringify(row));
  }
  // Nothing of the Markdown is left in the text as a mark of its own.
  for (const block of blocks.filter((b) => b.kind === 'p' || b.kind === 'ul')) {
    for (const text of block.kind === 'p' ? [block.text] : block.items) {
      assert.doesNotMatch(text, /^(#|\||- |\s)|\n/, text);
      assert.equal((text.match(/`/g) ?? []).length % 2, 0, `unpaired code marks: ${text}`);
    }
  }
  assert.equal(blocks.filter((b) => b.kind === 'ul')[0].items.length, 3);
});

test('the excerpts are lines of the report of seed 42, in its order', () => {
  const report = reports.find((r) => r.name === 'seed-42.txt');
  assert.ok(report, `seed-42.txt in ${folder}`);
  const excerpts = blocks.filter((b) => b.kind === 'pre');
  assert.equal(excerpts.length, 4);
  for (const excerpt of excerpts) {
    let at = 0;
    for (const line of excerpt.text.split('\n').slice(0, -1)) {
      const found = report.lines.indexOf(line, at);
      assert.ok(found >= 0, `not a line of the report of seed 42 after line ${at}: ${JSON.stringify(line)}`);
      at = found + 1;
    }
  }
});

test('every line of every native report is described, in the section it stands in', () => {
  assert.equal(reports.length, 14);
  for (const { name, lines } of reports) {
    assert.equal(lines.length, REPORT_LINES, name);
    lines.forEach((line, index) => {
      const what = describeLine(index + 1, line);
      if (line.trim() === '') return assert.equal(what, null, `${name} line ${index + 1}`);
      for (const key of what.keys) assert.ok(descriptions.has(key), `${name} line ${index + 1} (${JSON.stringify(line)}): no description of "${key}"`);
    });
  }
  // The sections' first and last lines, and lines whose place names a part of the section.
  const lines = reports[0].lines;
  const cases = [
    [1, 0, 'the title', ['Seminar 1. Elliptic orbit']],
    [3, 1, 'the heading', ['from Kepler elements to DesCart coordinates']],
    [6, 1, 'orbit 1', ['a=']],
    [13, 1, 'orbit 1 (x)', ['position']],
    [17, 1, 'orbit 1 (y)', ['velosity']],
    [83, 1, 'orbit 6 (z)', ['velosity']],
    [85, 2, 'the heading', ['to compare two methods to solve  Kepler equation']],
    [86, 2, 'the header', ['simple iterations']],
    [104, 2, 'row 17', ['n', 'e', 'E', 'i', 'dE']],
    [115, 3, 'variant 1', ['variant']],
    [122, 3, 'variant 1', ['n=']],
    [123, 3, 'variant 1, the header', ['day', 'dx, dy, dz']],
    [210, 3, 'variant 6, 500.0 days', ['day', 'dx, dy, dz']],
    [213, 4, 'the heading', ['a first simple try']],
    [214, 4, 'the table of dv/dL', ['for dv/dL , N terms']],
    [215, 4, 'a term', ['a term']],
    [263, 4, 'the derivative by h', ['to L  there are  N terms']],
  ];
  for (const [n, section, where, keys] of cases) {
    assert.deepEqual(describeLine(n, lines[n - 1]), { section, where, keys }, `line ${n}: ${lines[n - 1]}`);
  }
  // The velocity's description, as a line of section 1 says it.
  assert.equal(descriptions.get('velosity'), 'one component of the velocity of the first state, in m/s (x, y and z on three lines); after `dif` the second state minus the first, in m/s');
});
