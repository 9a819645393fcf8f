// The seminar's WebAssembly module, the site's seminar.wasm, under Node's WASI (preview 1,
// wasm/run-wasi.mjs, a folder of its own preopened as the current one): the native report of
// seeded_seminar for every seed of the table, byte for byte; its answer to arguments that are
// no seed; and the test programs of the WebAssembly build: the platform layer of WASI, and the
// arithmetic faults of the software real ending the run through the run guard. The module's
// exports (wasm/exports.hpp) through web/src/module.js: the convention, and the module's reader
// held against the page's JavaScript reader, so that the page can take the one for the other.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { instantiateSeminar, readReport as readReportByModule } from '../src/module.js';
import { readReport, ReportError } from '../src/report.js';
import { damagedFiles, mendedFiles } from './damaged.js';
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

// Runs the WASI program `wasm` with `args` in a new folder: its exit code, what it wrote on
// standard output and standard error, and the files it left there.
async function runWasi(wasm, args) {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-wasi-'));
  try {
    const { code, stdout, stderr } = await new Promise((done) => {
      execFile(process.execPath, ['--no-warnings', env('SEMINAR_RUN_WASI'), wasm, ...args], { cwd: folder, encoding: 'latin1' },
        (error, out, err) => done({ code: error ? error.code : 0, stdout: out, stderr: err }));
    });
    const files = new Map();
    for (const name of await readdir(folder)) files.set(name, await readFile(join(folder, name)));
    return { code, stdout, stderr, files };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const seminar = join(site, 'seminar.wasm');

// The page's WASI shim, from the build's npm packages, and one instance of the site's module
// for the calls of its exports.
const shim = await import(pathToFileURL(join(env('SEMINAR_NODE_MODULES'), '@bjorn3/browser_wasi_shim/dist/index.js')));
const compiled = await WebAssembly.compile(await readFile(seminar));
const exports = await instantiateSeminar(compiled, shim);
const nativeReport = async (seed) => new Uint8Array(await readFile(join(reports, `seed-${seed}.txt`)));

// The ReportError of `read`, as [message, line], or the result.
function outcome(read) {
  try {
    return read();
  } catch (error) {
    assert.ok(error instanceof ReportError, `${error.stack}`);
    return [error.message, error.line];
  }
}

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

test('the site is the page and the stripped module; the build tree keeps its names and debug information', async () => {
  assert.deepEqual((await readdir(site)).sort(), ['app.js', 'index.html', 'runner.js', 'seminar.wasm', 'style.css']);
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
  assert.deepEqual(names, ['_start', 'memory', 'seminar_answer', 'seminar_argument', 'seminar_explorables', 'seminar_kepler', 'seminar_orbit', 'seminar_read_report']);
  // No call keeps anything for the next: the same bytes give the same answer after others.
  const sample = await nativeReport(42);
  const first = exports.call('read_report', sample);
  for (const seed of seeds) exports.call('read_report', await nativeReport(seed));
  exports.call('read_report', new Uint8Array(60_000_000));
  assert.deepEqual(exports.call('read_report', sample), first);
  // An operation refuses a count of arguments other than its own; a string is its UTF-8.
  assert.deepEqual(exports.call('read_report'), { error: "seminar_read_report takes one argument, the file's bytes" });
  assert.deepEqual(exports.call('read_report', 'a', 'b'), { error: "seminar_read_report takes one argument, the file's bytes" });
  assert.deepEqual(exports.call('read_report', '\u00e9'), { error: 'not a report: byte 1 (0xC3) is not printable 7-bit text', line: 0 });
  assert.throws(() => exports.call('no_such_operation'), /seminar.wasm has no operation no_such_operation/);
});

test("the module's reader gives what the page's reader gives, for every native report and damaged file", async () => {
  assert.equal(seeds.length, 14);
  for (const seed of seeds) {
    const bytes = await nativeReport(seed);
    const lf = new TextEncoder().encode(new TextDecoder().decode(bytes).replaceAll('\r\n', '\n'));
    for (const [what, file] of [['CR LF', bytes], ['LF', lf]]) {
      const read = readReportByModule(exports, file);
      assert.deepEqual(read, readReport(file), `seed ${seed}, ${what}`);
      assert.ok(Buffer.from(read.bytes).equals(bytes), `seed ${seed}, ${what}: the bytes are the report's`);
    }
  }
  const files = damagedFiles(await nativeReport(42));
  assert.ok(files.length > 60);
  for (const [what, bytes] of files) {
    assert.deepEqual(outcome(() => readReportByModule(exports, bytes)), outcome(() => readReport(bytes)), what);
  }
});

test("the module's reader names what the page's reader misses or misnames", async () => {
  for (const [what, bytes, message] of mendedFiles(await nativeReport(42))) {
    const said = outcome(() => readReportByModule(exports, bytes));
    assert.ok(Array.isArray(said), `${what}: read as a report`);
    assert.equal(said[0], message, what);
  }
});
