// The explorables' exports of the site's seminar.wasm (wasm/explorable_exports.cpp) under Node,
// through web/src/module.js, against the native program: every case that the second section can
// draw gives the row of the native table (kepler-cases.txt, written at build time by
// kepler_case_table: counts and dE as the report prints them), each row of the 14 native seeded
// reports its row, each of their sample orbits with its draws the report's thirteen lines;
// each answer's steps hold together with its counts; inputs outside the domains are answered
// with a message, never a NaN.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { instantiateSeminar } from '../src/module.js';
import { wasiHost } from '../src/runner.js';
import { reportFolder } from './reports.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};

const compiled = await WebAssembly.compile(await readFile(join(env('SEMINAR_SITE'), 'seminar.wasm')));
const seminar = await instantiateSeminar(compiled, wasiHost(['seminar']));

const SEEDS = ['0', '1', '2', '3', '5', '7', '11', '42', '99', '123', '1000', '65535', '4294967296', '18446744073709551615'];
const reports = reportFolder();
const reportLines = async (seed) => (await readFile(join(reports, `seed-${seed}.txt`), 'latin1')).split('\r\n');

// The report's row of the second section: n, e, E and the solvers' fields.
const rowFields = (line) => line.trim().split(/ +/);

// The answer's steps agree with its counts and its last dE with the row's, for each solver.
function holdsTogether(answer, what) {
  for (const solver of ['simple', 'newton']) {
    const { count, steps, plot, dE } = answer[solver];
    assert.equal(steps.length, count, `${what}: ${solver} steps`);
    assert.equal(plot.length, count, `${what}: ${solver} plot`);
    assert.equal(steps.at(-1).dE, dE, `${what}: ${solver} last dE`);
    assert.equal('change' in steps[0], false, what);
  }
}

test('every drawable case of the second section gives the native row', async () => {
  const table = (await readFile(env('SEMINAR_KEPLER_CASES'), 'latin1')).split('\r\n');
  assert.equal(table.pop(), '');
  assert.equal(table.length, 42_120);
  let capped = 0;
  for (const line of table) {
    const [row, e, E] = rowFields(line);
    const answer = seminar.call('kepler', e, String(Math.trunc(Number(E))), row);
    assert.equal(answer.line, line, `e ${e}, E ${E}, row ${row}: ${answer.error ?? ''}`);
    capped += answer.simple.stop === 'cap' ? 1 : 0;
    if (line === table[0] || answer.simple.stop === 'cap') holdsTogether(answer, line);
  }
  // e from 0.88 on near a whole turn and half a turn (orbit/kepler.hpp).
  assert.ok(capped > 100, `${capped} rows at the cap`);
});

test('the rows of the seeded reports, chosen by the texts they print, are the report rows', async () => {
  for (const seed of SEEDS) {
    const lines = await reportLines(seed);
    for (const line of lines.slice(87, 112)) {
      const [row, e, E] = rowFields(line);
      const answer = seminar.call('kepler', e, E, row);
      assert.equal(answer.line, line, `seed ${seed}, row ${row}`);
      assert.deepEqual([answer.e, answer.E, answer.row], [e, E, Number(row)]);
      assert.equal(answer.step, Number(row) <= 8 ? '0.001' : '0.01');
      holdsTogether(answer, `seed ${seed}, row ${row}`);
    }
  }
});

test("the sample orbits with the seeded reports' draws give the report's first-section lines", async () => {
  const { orbit } = seminar.call('explorables');
  assert.equal(orbit.samples.length, 6);
  const value = (line) => line.slice(2, 20).trim();
  for (const seed of SEEDS) {
    const lines = await reportLines(seed);
    for (let k = 0; k < 6; k += 1) {
      const block = lines.slice(5 + 13 * k, 18 + 13 * k);
      const { a, e, i } = orbit.samples[k];
      const answer = seminar.call('orbit', a, e, i, value(block[3]), value(block[4]), value(block[5]));
      assert.deepEqual(answer.lines, block, `seed ${seed}, orbit ${k + 1}`);
      assert.equal(answer.recovered.length, 6);
      assert.deepEqual(answer.state.position, block.slice(7, 10).map((line) => line.slice(8, 28).trim()));
      assert.deepEqual(answer.state.velocity, block.slice(10, 13).map((line) => line.slice(8, 28).trim()));
    }
  }
});

test('the choices are the report bands and the sample orbits of its table', () => {
  const { kepler, orbit } = seminar.call('explorables');
  assert.deepEqual(kepler.bands, [
    { rows: [1, 8], step: '0.001', last: '0.010' },
    { rows: [9, 16], step: '0.01', last: '0.10' },
    { rows: [17, 25], step: '0.01', last: '0.94' },
  ]);
  assert.deepEqual([kepler.last, kepler.E, kepler.cap, kepler.tolerance], ['0.99', [0, 359], 242, '1e-15']);
  assert.deepEqual(orbit.samples.map(({ a, e, i }) => [a, e, i]), [
    ['7015.954000', '0.001000', '51.200000'],
    ['9567.210000', '0.005000', '98.100000'],
    ['10205.024000', '0.020000', '47.700000'],
    ['11480.652000', '0.100000', '73.400000'],
    ['12756.280000', '0.200000', '109.000000'],
    ['25512.560000', '0.700000', '64.300000'],
  ]);
});

test('inputs outside the domains are answered with a message; no answer holds a NaN', () => {
  const refused = [
    [['kepler', '0.9'], 'seminar_kepler takes two or three arguments: e, E and the row'],
    [['kepler', '1', '5'], 'e must lie between 0 and 0.99'],
    [['kepler', '0.015', '5'], 'above 0.010, e goes in steps of 0.01'],
    [['kepler', '0.5', '360'], 'E must be a whole number of degrees from 0 to 359'],
    [['kepler', '0.95', '1', '20'], 'rows 17 to 25 take e from 0 to 0.94 in steps of 0.01'],
    [['orbit', '7000', '0.1', '50', '0', '0'], 'seminar_orbit takes six arguments: a, e, i, Omega, omega and M'],
    [['orbit', '7000', '1', '50', '0', '0', '0'], 'e must be below 1: from 1 on the orbit is a parabola or a hyperbola, no ellipse'],
    [['orbit', '7000', '-0.1', '50', '0', '0', '0'], 'e must be at least 0'],
    [['orbit', '0', '0.1', '50', '0', '0', '0'], 'a must lie between 1 and 100000000 km'],
    [['orbit', '7000', '0.1', '50', '0', '0', 'x'], 'M must be a decimal number of degrees'],
    [['explorables', 'x'], 'seminar_explorables takes no arguments'],
  ];
  for (const [[name, ...args], message] of refused) {
    assert.deepEqual(seminar.call(name, ...args), { error: message }, `${name} ${args.join(' ')}`);
  }
  assert.match(seminar.call('orbit', '7000', '0.95', '50', '0', '0', '0').error, /^e must be at most 0.9428090 \(2 sqrt\(2\)\/3\)/);

  // In the equator the recovered elements are undefined: the elements' lines and the state stay.
  for (const i of ['0', '180']) {
    const answer = seminar.call('orbit', '7015.954', '0.001', i, '119', '212', '177');
    assert.equal(answer.lines.length, 7);
    assert.match(answer.undefined, /^the state's orbit lies in the equator/);
    assert.equal(answer.recovered, undefined);
    assert.equal(answer.state.position.length, 3);
  }
  // A circle: omega and M undefined each, the state comes back.
  const circle = seminar.call('orbit', '7015.954', '0', '51.2', '119', '212', '177');
  assert.equal(circle.lines.length, 13);
  assert.match(circle.note, /^e = 0: a circle has no perigee/);

  // No NaN nor infinity as text, and every drawing number finite, over the corners of the domain.
  for (const a of ['1', '7015.954', '100000000'])
    for (const e of ['0', '0.5', '0.9428090'])
      for (const i of ['0', '1e-7', '90', '180'])
        for (const angle of ['-360', '0', '359.5']) {
          const text = JSON.stringify(seminar.call('orbit', a, e, i, angle, angle, angle));
          assert.doesNotMatch(text, /\b(nan|inf)\b|"error"/i, `${a} ${e} ${i} ${angle}`);
        }
  for (const e of ['0', '0.005', '0.5', '0.99'])
    for (const E of ['0', '1', '180', '359']) {
      const answer = seminar.call('kepler', e, E);
      assert.doesNotMatch(JSON.stringify(answer), /\b(nan|inf)\b|"error"/i, `${e} ${E}`);
      for (const solver of ['simple', 'newton']) assert.ok(answer[solver].plot.every(Number.isFinite));
    }
});

test('the exports keep nothing from one call to the next', () => {
  const first = seminar.call('kepler', '0.940', '1', '20');
  seminar.call('orbit', '7015.954', '0', '0', '0', '0', '0');
  seminar.call('kepler', '0.5', '90');
  assert.deepEqual(seminar.call('kepler', '0.940', '1', '20'), first);
});
