// The seminar's WebAssembly module, the site's seminar.wasm, under Node's WASI (preview 1,
// wasm/run-wasi.mjs, a folder of its own preopened as the current one): the native report of
// seeded_seminar for every seed of the table, byte for byte; its answer to arguments that are
// no seed; and the test programs of the WebAssembly build: the platform layer of WASI, and the
// arithmetic faults of the software real ending the run through the run guard. The module's
// exports (wasm/exports.hpp) through web/src/module.js: the convention, the reader's answer for
// every native report, the check and the class list against the native programs; the page's
// own WASI host against Node's.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { instantiateSeminar, readReport } from '../src/module.js';
import { secretOfFile, studentSeed } from '../src/seeds.js';
import { File, runWasi as pageWasi, wasiHost } from '../src/runner.js';
import { reportFolder } from './reports.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};

const site = env('SEMINAR_SITE');
const wasmBuild = env('SEMINAR_WASM_BUILD');
const reports = reportFolder();
const seeds = (await readdir(reports)).map((name) => /^seed-(\d+)\.txt$/.exec(name)?.[1]).filter(Boolean);

// Runs the WASI program `wasm` with `args` in a new folder, which `prepare` may fill first: its
// exit code, what it wrote on standard output and standard error, and the files it left there.
async function runWasi(wasm, args, prepare = async () => {}) {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-wasi-'));
  try {
    await prepare(folder);
    const { code, stdout, stderr } = await new Promise((done) => {
      execFile(process.execPath, ['--no-warnings', env('SEMINAR_RUN_WASI'), wasm, ...args], { cwd: folder, encoding: 'latin1' },
        (error, out, err) => done({ code: error ? error.code : 0, stdout: out, stderr: err }));
    });
    const files = new Map();
    for (const name of await readdir(folder)) {
      if ((await stat(join(folder, name))).isFile()) files.set(name, await readFile(join(folder, name)));
    }
    return { code, stdout, stderr, files };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const seminar = join(site, 'seminar.wasm');

// One instance of the site's module for the calls of its exports, on the page's own WASI host.
const compiled = await WebAssembly.compile(await readFile(seminar));
const exports = await instantiateSeminar(compiled, wasiHost(['seminar']));
const nativeReport = async (seed) => new Uint8Array(await readFile(join(reports, `seed-${seed}.txt`)));

test('the module writes the native report of seeded_seminar N for every seed of the table', async () => {
  assert.equal(seeds.length, 14, `native reports in ${reports}`);
  await Promise.all(
    seeds.map(async (seed) => {
      const run = await runWasi(seminar, [seed]);
      assert.deepEqual([run.code, run.stdout, run.stderr, [...run.files.keys()]], [0, '', '', ['lect0101.txt']], seed);
      const native = await readFile(join(reports, `seed-${seed}.txt`));
      assert.ok(run.files.get('lect0101.txt').equals(native), `seed ${seed}: the module's report differs from the native one`);
    }),
  );
});

test('the module takes what the page takes for a seed, and refuses the rest with its usage', async () => {
  // Leading zeros are read as seeded_seminar reads them: 007 is seed 7.
  const seven = await runWasi(seminar, ['007']);
  assert.equal(seven.code, 0);
  assert.ok(seven.files.get('lect0101.txt').equals(await readFile(join(reports, 'seed-7.txt'))));
  const refused = [[], ['1', '2'], [''], ['-1'], ['+1'], [' 42'], ['42 '], ['0x10'], ['4.2'], ['18446744073709551616']];
  for (const args of refused) {
    const run = await runWasi(seminar, args);
    assert.deepEqual([run.code, run.stdout, run.stderr, run.files.size], [2, '', 'usage: seminar SEED\n', 0], JSON.stringify(args));
  }
});

// The module's error numbers are WASI's (wasi-libc's errno), not Linux's: a folder in the report's
// place is EISDIR, 31 there and 21 on Linux. The run goes into the stand-in of the null device,
// says so, and exits with that number.
test('a folder in the report\'s place ends the run with WASI\'s error number, 31', async () => {
  const run = await runWasi(seminar, ['42'], (folder) => mkdir(join(folder, 'lect0101.txt')));
  assert.deepEqual([run.code, run.stdout, run.stderr, run.files.size], [31, '', 'seminar: cannot create lect0101.txt: Is a directory\n', 0]);
});

// The sections of a WebAssembly module: [id, its bytes] for the module's own, [name] for the
// custom ones (names, debug information, the producers).
function sections(bytes) {
  const found = [];
  let at = 8; // past the magic number and the version
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    const end = at + size;
    if (id === 0) {
      const length = leb();
      found.push([bytes.subarray(at, at + length).toString('latin1')]);
    } else {
      found.push([id, bytes.subarray(at, end)]);
    }
    at = end;
  }
  return found;
}

test('the site is the page, its service worker and the stripped module; the build tree keeps its names and debug information', async () => {
  assert.deepEqual((await readdir(site)).sort(), ['app.js', 'explore.js', 'index.html', 'lecturer.js', 'runner.js', 'seminar.wasm', 'style.css', 'sw.js']);
  const stripped = sections(await readFile(seminar));
  const symbols = sections(await readFile(join(wasmBuild, 'seminar-symbols.wasm')));
  assert.deepEqual(stripped.filter((section) => section.length === 1), []);
  const custom = symbols.filter((section) => section.length === 1).map(([name]) => name);
  for (const name of ['name', '.debug_info', '.debug_line']) assert.ok(custom.includes(name), `seminar-symbols.wasm has no ${name}`);
  // The same code, so that a trap's wasm-function[N]:0xOFFSET in the site's module names the
  // same place in seminar-symbols.wasm.
  assert.deepEqual(stripped, symbols.filter((section) => section.length === 2));
  let bytes = 0;
  for (const name of await readdir(site)) bytes += (await stat(join(site, name))).size;
  assert.ok(bytes <= 1_000_000, `the site is ${bytes} bytes, more than 1 MB`);
});

test('platform/wasi.cpp under the host: the report file, the null device, the system error text', async () => {
  const run = await runWasi(join(wasmBuild, 'wasm', 'platform_check.wasm'), []);
  assert.equal(run.stdout, 'report: created, emptied, written\nnull device: written\nmissing folder: No such file or directory\n');
  assert.deepEqual([run.code, run.stderr, [...run.files.keys()]], [0, '', ['check.txt']]);
});

test("a fault of the software real ends the run with the run-time error's message and code", async () => {
  // WebAssembly has no code addresses: the position is 0000:0000 (docs/web.md).
  const cases = [
    ['1', 'division by zero', 200],
    ['2', 'overflow', 205],
    ['3', 'zero divided by zero', 207],
    ['4', 'the square root of -1', 207],
  ];
  const program = join(wasmBuild, 'wasm', 'fault_check.wasm');
  for (const [choice, fault, code] of cases) {
    const run = await runWasi(program, [choice]);
    assert.deepEqual([run.code, run.stdout, run.stderr], [code, `Runtime error ${code} at 0000:0000.\n`, ''], fault);
  }
  // Without a fault the same program ends with 1: the cases above stopped at their fault.
  assert.equal((await runWasi(program, ['0'])).code, 1);
});

test('the exports: any number of calls on one instance, each argument in its buffer, each answer JSON', async () => {
  const names = WebAssembly.Module.exports(compiled).map((e) => e.name).sort();
  assert.deepEqual(names, [
    '_start', 'memory', 'seminar_answer', 'seminar_argument', 'seminar_check_report', 'seminar_class_csv', 'seminar_class_list',
    'seminar_explorables', 'seminar_kepler', 'seminar_orbit', 'seminar_read_report',
  ]);
  // No call keeps anything for the next: the same bytes give the same answer after others.
  const sample = await nativeReport(42);
  const first = exports.call('read_report', sample);
  for (const seed of seeds) exports.call('read_report', await nativeReport(seed));
  exports.call('read_report', new Uint8Array(60_000_000));
  assert.deepEqual(exports.call('read_report', sample), first);
  // Nor does the instance grow with calls: wasi-libc's start-up runs before each one, and with
  // a preopened folder would take it into its table again every time.
  const memory = exports.exports.memory.buffer.byteLength;
  for (let k = 0; k < 20_000; k += 1) exports.call('read_report', '');
  assert.equal(exports.exports.memory.buffer.byteLength, memory, 'the memory after 20,000 calls');
  // An operation refuses a count of arguments other than its own; a string is its UTF-8.
  assert.deepEqual(exports.call('read_report'), { error: "seminar_read_report takes one argument, the file's bytes" });
  assert.deepEqual(exports.call('read_report', 'a', 'b'), { error: "seminar_read_report takes one argument, the file's bytes" });
  assert.deepEqual(exports.call('read_report', '\u00e9'), { error: 'not a report: byte 1 (0xC3) is not printable 7-bit text', line: 0 });
  assert.throws(() => exports.call('no_such_operation'), /seminar.wasm has no operation no_such_operation/);
});

// The reading of each native report, as CR LF and as LF: the same answer but its line ends, the
// download the program's bytes, the text the report's, and the numbers the printed ones.
test("the module's reader takes every native report, with either line ends, as the same report", async () => {
  assert.equal(seeds.length, 14);
  for (const seed of seeds) {
    const bytes = await nativeReport(seed);
    const text = new TextDecoder().decode(bytes);
    const lf = new TextEncoder().encode(text.replaceAll('\r\n', '\n'));
    const [read, readLf] = [readReport(exports, bytes), readReport(exports, lf)];
    assert.deepEqual({ ...readLf, lineEnds: 'CRLF', bytes: null }, { ...read, bytes: null }, `seed ${seed}`);
    assert.equal(readLf.lineEnds, 'LF');
    for (const { bytes: whole } of [read, readLf]) assert.ok(Buffer.from(whole).equals(bytes), `seed ${seed}: the download is the report's bytes`);
    assert.equal(read.text, text.replaceAll('\r\n', '\n'));
    // Each number as printed: its line holds the text, and the JSON number is Number of it.
    const lines = text.split('\r\n');
    read.orbits.forEach((orbit, k) => {
      const line = lines[5 + 13 * k + 7];
      assert.equal(line.slice(8, 28).trim(), orbit.positionText[0]);
      assert.equal(orbit.position[0], Number(orbit.positionText[0]));
      assert.equal(lines[5 + 13 * k].slice(2, 20).trim(), orbit.aText);
    });
    read.variants.forEach((variant, k) => {
      const row = lines[114 + 16 * k + 15];
      assert.deepEqual([variant.rows[6].dxText, variant.rows[6].dyText, variant.rows[6].dzText], row.slice(6).trim().split(/ +/));
      assert.equal(variant.rows[6].dz, Number(variant.rows[6].dzText));
    });
  }
});

// The seminar run by the module in this process as the page runs it (runner.js): a new instance
// with its folder in memory; the report's bytes.
async function moduleReport(seed) {
  const run = await pageWasi(compiled, ['seminar', String(seed)]);
  assert.equal(run.code, 0);
  return run.files.get('lect0101.txt').data;
}

// Runs a native program of the build (seminar-check, seminar-class) in `folder`.
function runNative(program, args, folder) {
  return new Promise((done) => {
    execFile(join(env('SEMINAR_NATIVE_BUILD'), 'lecturer', program), args, { cwd: folder, encoding: 'utf8', maxBuffer: 1 << 26 },
      (error, stdout, stderr) => done({ code: error ? error.code : 0, stdout, stderr }));
  });
}

test("the module's check: the native reports genuine, an altered one found where seminar-check finds it", async () => {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-check-'));
  try {
    for (const seed of seeds) {
      const bytes = await nativeReport(seed);
      const check = exports.call('check_report', bytes);
      assert.equal(check.verdict, 'genuine', `seed ${seed}`);
      assert.equal(check.lineEnds, 'CRLF');
      assert.equal(check.draws.length, 86);
      const lf = exports.call('check_report', new TextDecoder().decode(bytes).replaceAll('\r\n', '\n'));
      assert.deepEqual([lf.verdict, lf.lineEnds, lf.draws], ['genuine', 'LF', check.draws]);
    }
    const lines = new TextDecoder().decode(await nativeReport(42)).split('\r\n');
    lines[93] = lines[93].slice(0, 20) + '     3' + lines[93].slice(26); // an iteration count of 3
    const altered = lines.join('\r\n');
    await writeFile(join(folder, 'altered.txt'), altered);
    const check = exports.call('check_report', altered);
    assert.deepEqual([check.verdict, check.line, check.column, check.differingLines], ['altered', 94, 26, 1]);
    assert.equal(check.printed, lines[93]);
    const native = await runNative('seminar-check', ['altered.txt'], folder);
    assert.equal(native.code, 1);
    assert.equal(native.stdout, `altered.txt: altered at line 94: column 26 of ${JSON.stringify(check.printed)}, which the program writes as ${JSON.stringify(check.recomputed)}; 1 of 263 lines differ\n`);
    const unreadable = exports.call('check_report', new Uint8Array(0));
    assert.deepEqual(unreadable, { verdict: 'unreadable', message: 'not a report: the file is empty', line: 0 });
    assert.deepEqual(exports.call('check_report', altered, 'x'), { error: 'the seeds are decimal numbers 0 to 18446744073709551615, one per line' });
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

test('a class of 300: the seeds of WebCrypto, the CSV of seminar-class, each report of its link named as its student\'s', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-class-'));
  try {
    const secretText = 'the course secret, 2027\n';
    const course = 'Orbits 2027';
    const base = 'https://seminar.example.org/orbits/';
    let csv = 'id,name\n';
    for (let k = 1; k <= 300; k += 1) csv += `s${String(k).padStart(4, '0')},${k % 10 === 0 ? '"Gauss, Carl"' : `Student ${k}`}\n`;
    await writeFile(join(folder, 'class.csv'), csv);
    await writeFile(join(folder, 'course.secret'), secretText);
    const listed = exports.call('class_list', csv);
    assert.equal(listed.students.length, 300);
    assert.deepEqual(listed.students[9], { id: 's0010', name: 'Gauss, Carl', line: 11 });
    const secret = secretOfFile(new TextEncoder().encode(secretText));
    const seedList = await Promise.all(listed.students.map(({ id }) => studentSeed(secret, course, id)));
    const seedText = seedList.join('\n');
    const panel = exports.call('class_csv', csv, seedText, base);
    const native = await runNative('seminar-class', ['--course', course, '--secret-file', 'course.secret', '--base', base, 'class.csv'], folder);
    assert.equal(native.code, 0, native.stderr);
    assert.equal(panel.csv, native.stdout);
    assert.deepEqual(panel.links, native.stdout.split('\n').slice(1, -1).map((line) => line.slice(line.lastIndexOf(',') + 1)));
    for (const [k, seed] of seedList.entries()) {
      const check = exports.call('check_report', await moduleReport(seed), seedText);
      assert.deepEqual([check.verdict, check.seedIndex], ['genuine', k], listed.students[k].id);
    }
    assert.equal(exports.call('check_report', await nativeReport(42), seedText).seedIndex, -1);
    // What the panel refuses: the list's faults, seeds that do not fit, a bad address, the same seed twice.
    assert.deepEqual(exports.call('class_list', 'id,name\ns1,A\ns1,B\n'), { error: 'line 3: the id s1 is that of line 2 too' });
    assert.match(exports.call('class_csv', csv, '1\n2', base).error, /one seed per student/);
    assert.match(exports.call('class_csv', csv, seedText, 'https://x.org/?a').error, /it has a query/);
    const twice = exports.call('class_csv', 'id,name\na,A\nb,B\n', '7\n7', base);
    assert.deepEqual(twice.same, ['line 2 (a) and line 3 (b)']);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

// The page's own WASI host (web/src/runner.js), here under Node: the same reports, the same
// files and messages as Node's WASI gives above.
test("the page's WASI host runs the module and the test programs as Node's WASI does", async () => {
  const compile = async (path) => WebAssembly.compile(await readFile(path));
  const module = await compile(seminar);
  for (const seed of seeds) {
    const run = await pageWasi(module, ['seminar', seed]);
    assert.deepEqual([run.code, run.said, [...run.files.keys()]], [0, [], ['lect0101.txt']], seed);
    assert.ok(Buffer.from(run.files.get('lect0101.txt').data).equals(await readFile(join(reports, `seed-${seed}.txt`))), `seed ${seed}`);
  }
  // A report already in the folder is emptied first; the usage goes to standard error.
  const kept = new Map([['lect0101.txt', new File(new Uint8Array(30000).fill(0x41))]]);
  const again = await pageWasi(module, ['seminar', '42'], kept);
  assert.ok(Buffer.from(again.files.get('lect0101.txt').data).equals(await readFile(join(reports, 'seed-42.txt'))));
  assert.deepEqual(await pageWasi(module, ['seminar', '+1']).then((run) => [run.code, run.said, run.files.size]), [2, ['usage: seminar SEED'], 0]);
  const platform = await pageWasi(await compile(join(wasmBuild, 'wasm', 'platform_check.wasm')), ['platform_check']);
  assert.deepEqual([platform.code, platform.said, [...platform.files.keys()]], [0, ['report: created, emptied, written', 'null device: written', 'missing folder: No such file or directory'], ['check.txt']]);
  const faults = await compile(join(wasmBuild, 'wasm', 'fault_check.wasm'));
  for (const [choice, code] of [['1', 200], ['2', 205], ['3', 207], ['4', 207]]) {
    const run = await pageWasi(faults, ['fault_check', choice]);
    assert.deepEqual([run.code, run.said], [code, [`Runtime error ${code} at 0000:0000.`]], choice);
  }
});
