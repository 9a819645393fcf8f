// The guide to the report, web/src/reading.md: it is the README's section "Reading the report"
// word for word, its excerpts are lines of a real report, and it says what every line of every
// native report is, by the names that the module's reader gives each line.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { headingId, lineDescriptions, parseReading } from '../src/reading.js';
import { read } from './reader.js';
import { reportFolder } from './reports.js';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const guide = readFileSync(join(top, 'web', 'src', 'reading.md'), 'utf8');
const blocks = parseReading(guide);
const descriptions = lineDescriptions(blocks);
const folder = reportFolder();
const reports = readdirSync(folder)
  .filter((name) => /^seed-\d+\.txt$/.test(name))
  .map((name) => ({ name, bytes: new Uint8Array(readFileSync(join(folder, name))) }))
  .map((report) => ({ ...report, lines: new TextDecoder().decode(report.bytes).split('\r\n').slice(0, -1) }));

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
  for (const { name, bytes, lines } of reports) {
    const described = read(bytes).lines;
    assert.equal(described.length, lines.length, name);
    lines.forEach((line, index) => {
      const what = described[index];
      if (line.trim() === '') return assert.deepEqual(what, { section: 0, part: 'an empty line', keys: [] }, `${name} line ${index + 1}`);
      assert.ok(what.keys.length > 0, `${name} line ${index + 1}`);
      for (const key of what.keys) assert.ok(descriptions.has(key), `${name} line ${index + 1} (${JSON.stringify(line)}): no description of "${key}"`);
    });
  }
  // What the page shows of a line: the reader's section, part and keys (the whole table of them
  // is the reader's own test, WholeReport.EveryLineIsDescribedInTheSectionItStandsIn).
  const described = read(reports[0].bytes).lines;
  const cases = [
    [1, 0, 'the title', ['Seminar 1. Elliptic orbit']],
    [17, 1, 'orbit 1 (y)', ['velosity']],
    [104, 2, 'row 17', ['n', 'e', 'E', 'i', 'dE']],
    [210, 3, 'variant 6, 500 days', ['day', 'dx, dy, dz']],
    [263, 4, 'the derivative by h', ['to L  there are  N terms']],
  ];
  for (const [n, section, part, keys] of cases) assert.deepEqual(described[n - 1], { section, part, keys }, `line ${n}`);
  // The velocity's description, as a line of section 1 says it.
  assert.equal(descriptions.get('velosity'), 'one component of the velocity of the first state, in m/s (x, y and z on three lines); after `dif` the second state minus the first, in m/s');
});
