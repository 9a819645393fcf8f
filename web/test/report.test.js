// The page's reader of reports, the module's (reader/report_reader.hpp through module.js),
// against native reports (the build writes them with seeded_seminar into the folder that
// SEMINAR_REPORTS names) and against reports cut short, altered and replaced: what the page
// takes, and the message it shows for what it does not.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { positionAtMeanAnomaly } from '../src/orbit.js';
import { errorOf, read as readReport } from './reader.js';
import { reportFolder } from './reports.js';

const REPORT_LINES = 263;
const DAYS = [0, 1, 10, 20, 50, 100, 500];

const folder = reportFolder();
const names = readdirSync(folder).filter((name) => /^seed-\d+\.txt$/.test(name));
const native = names.map((name) => ({ name, bytes: new Uint8Array(readFileSync(join(folder, name))) }));
const sample = native[0].bytes;
const sampleLines = new TextDecoder().decode(sample).split('\r\n').slice(0, -1);

const encode = (lines, end = '\r\n') => new TextEncoder().encode(lines.map((line) => line + end).join(''));

// The sample report with line n (1-based) passed through `change`.
function altered(n, change) {
  const lines = [...sampleLines];
  const before = lines[n - 1];
  lines[n - 1] = change(before);
  assert.notEqual(lines[n - 1], before, `the alteration of line ${n} changes it`);
  return encode(lines);
}

const messageOf = (bytes) => errorOf(bytes)?.message ?? null;

test('native reports read whole', () => {
  assert.ok(native.length >= 3, `native reports in ${folder}`);
  for (const { name, bytes } of native) {
    const report = readReport(bytes);
    assert.equal(report.bytes, bytes, name);
    assert.equal(report.lineEnds, 'CRLF');
    assert.equal(report.text, new TextDecoder().decode(bytes).replaceAll('\r\n', '\n'));
    assert.equal(report.orbits.length, 6);
    assert.equal(report.kepler.length, 25);
    assert.deepEqual(report.kepler.map((row) => row.k), Array.from({ length: 25 }, (_, k) => k + 1));
    assert.equal(report.variants.length, 6);
    for (const variant of report.variants) assert.deepEqual(variant.rows.map((row) => row.day), DAYS);
    assert.equal(report.lines.length, REPORT_LINES);
    assert.equal(report.iterationCap, 242);
  }
});

test('the numbers read are the ones printed', () => {
  const report = readReport(sample);
  const find = (pattern) => sampleLines.find((line) => pattern.test(line));
  assert.equal(report.orbits[5].a, 25512.56);
  assert.equal(report.orbits[0].M, Number(find(/^M=/).slice(2, 20)));
  const row = sampleLines[87 + 25 - 1];
  assert.equal(report.kepler[24].simpleCount, Number(row.slice(20, 26)));
  assert.equal(report.kepler[24].newtonErrorText, row.slice(54).trim());
  assert.equal(report.variants[5].rows[6].dz, Number(sampleLines[210 - 1].slice(50)));
});

test('the positions of the elements drawn are the positions printed', () => {
  // The figures place each orbit's satellite from its elements; the report printed the same
  // point to 9 decimals of a km.
  for (const { name, bytes } of native) {
    for (const [k, orbit] of readReport(bytes).orbits.entries()) {
      const drawn = positionAtMeanAnomaly(orbit);
      for (let j = 0; j < 3; j += 1) {
        assert.ok(Math.abs(drawn[j] - orbit.position[j]) < 1e-8, `${name} orbit ${k + 1} axis ${j}: ${drawn[j]} ${orbit.position[j]}`);
      }
    }
  }
});

test('line ends: CR LF as written, LF throughout as an editor may leave it, never mixed', () => {
  const lf = readReport(encode(sampleLines, '\n'));
  assert.equal(lf.lineEnds, 'LF');
  assert.deepEqual(lf.bytes, sample); // the download is the report as the program wrote it
  assert.equal(messageOf(encode(sampleLines.slice(0, 100), '\n')), `a truncated report: line 100 is its last, a whole report has ${REPORT_LINES} lines`);
  const mixed = [...sampleLines];
  mixed[99] += '\n' + mixed.splice(100, 1)[0];
  assert.match(messageOf(encode(mixed)), /^a damaged report: line 100 has a stray line end/);
  assert.equal(messageOf(encode(sampleLines, '\r')), "a damaged report: its lines end with CR alone, a report's with CR LF");
  assert.equal(messageOf(new TextEncoder().encode('a\rb\r')), 'not a report: it does not begin with the heading "  Seminar 1. Elliptic orbit"');
});

test('a report cut short names its last line', () => {
  const cases = [1, 2, 5, 6, 18, 83, 84, 85, 87, 112, 113, 150, 210, 213, 214, 262];
  for (const lines of cases) {
    const cut = encode(sampleLines.slice(0, lines));
    assert.equal(messageOf(cut), `a truncated report: line ${lines} is its last, a whole report has ${REPORT_LINES} lines`);
  }
  const text = new TextDecoder().decode(sample);
  for (const end of [1, 3, 40, text.length / 2, 3000 + text.slice(3000).indexOf('\r\n') + 1, text.length - 1, text.length - 2]) {
    const kept = text.slice(0, Math.floor(end));
    const cut = new TextEncoder().encode(kept);
    const lines = kept.split('\r\n').length;
    const how = kept.endsWith('\r') ? 'is cut off between its CR and its LF' : 'is cut off (it has no line end)';
    assert.equal(messageOf(cut), `a truncated report: line ${lines} ${how}, a whole report has ${REPORT_LINES} lines`, `cut after ${end} characters`);
  }
  assert.equal(messageOf(new TextEncoder().encode('  Seminar 1. Elliptic orbit\r')), 'a truncated report: line 1 is cut off between its CR and its LF, a whole report has 263 lines');
});

test('an altered line is named, before any end of the file', () => {
  const kepler = (k) => 87 + k;
  const cases = [
    // line, change, what the message says
    [1, (l) => l.replace('Seminar 1', 'Seminar 2'), /^not a report: it does not begin/],
    [3, (l) => l.toUpperCase(), /^a damaged report: line 3 should be the heading/],
    [84, () => 'x', /^a damaged report: line 84 should be an empty line/],
    [114, (l) => l + ' ', /^a damaged report: line 114 should be the heading/],
    [32, (l) => l.replace('10205.024000', '10205.025000'), /^a damaged report: line 32: orbit 3 of section 1 should have the shape of sample orbit 3/],
    [9, (l) => l.replace('.000000', '.500000'), /^a damaged report: line 9: Omega should be a whole degree/],
    [11, (l) => l.replace(/ +\d+\.000000/, (f) => '360.000000'.padStart(f.length)), /^a damaged report: line 11: M should be a whole degree/],
    [13, (l) => l.replace('position ', 'position'), /^a damaged report: line 13 should be a position line of orbit 1/],
    [18, (l) => l.replace('  m/s     dif', '  m/s    dif '), /^a damaged report: line 18 should be a velocity line/],
    [16, (l) => l.replace(/dif {3}( |-)0\./, 'dif   $1.'), /^a damaged report: line 16 should be a velocity line/],
    [86, (l) => l.replace('complex', 'Complex'), /^a damaged report: line 86 should be the heading/],
    [kepler(3), (l) => '  4' + l.slice(3), /^a damaged report: line 90: the row number should be 3, it is 4/],
    // A solver counts the starting value and one update at least, and stops at its cap.
    [kepler(20), (l) => l.slice(0, 20) + '   243' + l.slice(26), /^a damaged report: line 107: an iteration count of 243 lies outside 2 to 242$/],
    [kepler(5), (l) => l.slice(0, 20) + '     1' + l.slice(26), /^a damaged report: line 92: an iteration count of 1 lies outside 2 to 242$/],
    [kepler(6), (l) => l.slice(0, 48) + '     0' + l.slice(54), /^a damaged report: line 93: an iteration count of 0 lies outside 2 to 242$/],
    [kepler(5), (l) => l.slice(0, 3) + '  0.020' + l.slice(10), /^a damaged report: line 92: the eccentricity 0.020 lies outside 0 to 0.01/],
    [kepler(7), (l) => l.slice(0, 3) + ' -0.001' + l.slice(10), /^a damaged report: line 94: the eccentricity -0.001 lies outside 0 to 0.01$/],
    [kepler(8), (l) => l.slice(0, 10) + '  360.0000' + l.slice(20), /^a damaged report: line 95: E should be a whole degree 0 to 359, it is 360.0000$/],
    [kepler(2), (l) => l.slice(0, 3) + '  0.05' + l.slice(10), /^a damaged report: line 89 should be row 2 of the Kepler table/],
    [kepler(4), (l) => l.slice(0, 3) + ' 00.005' + l.slice(10), /^a damaged report: line 91 should be row 4 of the Kepler table/],
    [kepler(25), (l) => l.slice(0, -1), /^a damaged report: line 112 should be row 25 of the Kepler table/],
    [kepler(25), (l) => l.slice(0, -1), /\(k e E simpleCount simpleError newtonCount newtonError\)/],
    [115, (l) => l.replace('1', '2'), /^a damaged report: line 115: the variant number should be 1, it is 2/],
    [115 + 16 * 2 + 8, (l) => l.replace('dy  km', 'dy   m'), /^a damaged report: line 155 should be the header of the table of variant 3/],
    [115 + 16 * 3 + 9 + 3, (l) => l.replace(' 20.0', ' 30.0'), /^a damaged report: line 175: the day should be 20, it is 30/],
    [115 + 16 * 5 + 7, (l) => l.replace(/(\.\d{11})\d/, '$1'), /^a damaged report: line 202 should be the mean motion of variant 6/],
    [214, (l) => l.replace('2 terms', '3 terms'), /^a damaged report: line 217: a term should stand here/],
    [214, (l) => l.replace('2 terms', '999 terms'), /^a damaged report: line 217: a term should stand here/],
    [215, (l) => l.replace('*', 'x'), /^a damaged report: line 215: a term should stand here/],
    [216, (l) => l.replace('sin[', 'tan['), /^a damaged report: line 216: a term should stand here/],
    // A million factors are no term (a term has each power once at most), and no regular
    // expression's stack to run out of.
    [215, (l) => l.replace(' * sin[', `${' * e^{1}'.repeat(1_000_000)} * sin[`), /^a damaged report: line 215: a term should stand here, it reads ".{57}\.\.\."$/],
    [232, (l) => l.replace('simple', 'single'), /^a damaged report: line 232: a header of a list of terms should stand here/],
    [263, (l) => l + 's', /^a damaged report: line 263: a header of a list of terms/],
    [150, (l) => l.replace('.', '\t'), /^not a report: byte \d+ \(0x09\) is not printable 7-bit text/],
    [60, (l) => l.replace('e', '\u00e9'), /^not a report: byte \d+ \(0xC3\) is not printable 7-bit text/],
    // The line quoted as JSON quotes it.
    [71, (l) => l.replace(/ (\d)/, '\\$1'), /^a damaged report: line 71 should be the semi-major axis of orbit 6 of section 1 .*, it reads "a= +\\\\25512\.560000  km"$/],
  ];
  for (const [line, change, message] of cases) {
    const bytes = altered(line, change);
    assert.match(messageOf(bytes), message, `line ${line}`);
    // Damage counts before an end that comes too early: the file cut just after the wrong line
    // gives the same message.
    const end = errorOf(bytes).line + 1;
    if (end === 1 || end >= REPORT_LINES) continue;
    const cut = encode(new TextDecoder().decode(bytes).split('\r\n').slice(0, end));
    assert.match(messageOf(cut), message, `line ${line}, cut after line ${end}`);
  }
});

test('files that are no report', () => {
  const cases = [
    ['an empty file', new Uint8Array(0), /^not a report: the file is empty$/],
    ['a PNG image', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), /^not a report: byte 1 \(0x89\)/],
    ['a gzip file', new Uint8Array([0x1f, 0x8b, 8, 0]), /^not a report: byte 1 \(0x1F\)/],
    ['UTF-16 text', new Uint8Array([0xff, 0xfe, 0x20, 0x00]), /^not a report: byte 1 \(0xFF\)/],
    ['a text', new TextEncoder().encode('# Notes\r\nThe seminar.\r\n'), /^not a report: it does not begin/],
    ['blank lines', new TextEncoder().encode('\r\n\r\n'), /^not a report: it does not begin/],
    ['the report twice', new Uint8Array([...sample, ...sample]), /^a damaged report: it goes on after line 263/],
    ['the report and a blank line', new Uint8Array([...sample, 0x0d, 0x0a]), /^a damaged report: it goes on after line 263/],
    ['the report and text without a line end', new Uint8Array([...sample, 0x41]), /^a damaged report: it goes on after line 263/],
  ];
  for (const [what, bytes, message] of cases) assert.match(messageOf(bytes), message, what);
});
