// The toolchain's probe (wasm/probe/probe.cpp) built for WebAssembly: under Node's WASI and in
// Chromium through the page's runner (the WASI shim), it must write the same probe.txt as the
// probe built for this machine, and say what WASI lacks.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { launch, watchedPage } from './browser.js';
import { startServer } from './server.js';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set; ctest sets it`);
  return value;
};
const run = promisify(execFile);
const SEEDS = ['0', '1', '42', '9223372036854775808', '18446744073709551615'];

// Runs `command` with `args` in a new folder; what it said and the probe.txt it left.
async function inFolder(command, args) {
  const folder = await mkdtemp(join(tmpdir(), 'seminar-probe-'));
  try {
    const { stdout } = await run(command, args, { cwd: folder });
    return { said: stdout, file: await readFile(join(folder, 'probe.txt')) };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const native = (seed) => inFolder(env('SEMINAR_NATIVE_PROBE'), [seed]);
const underNode = (seed) =>
  inFolder(process.execPath, ['--no-warnings', env('SEMINAR_RUN_WASI'), join(env('SEMINAR_WASM_BUILD'), 'probe.wasm'), seed]);

let server;
let browser;

before(async () => {
  server = await startServer({ root: env('SEMINAR_TEST_SITE') });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("under Node's WASI the probe writes what the native one writes", async () => {
  for (const seed of SEEDS) {
    const [mine, theirs] = await Promise.all([underNode(seed), native(seed)]);
    assert.ok(mine.file.equals(theirs.file), `seed ${seed}:\n${mine.file}\n${theirs.file}`);
    assert.match(mine.file.toString(), new RegExp(`^seed ${seed}\r\n`));
    assert.equal(mine.said, 'lock: none on this system\nclock: after 2020\nstdio: written\n');
    assert.equal(theirs.said, 'lock: held\nclock: after 2020\nstdio: written\n');
  }
});

test('in Chromium the page runner runs the probe through the WASI shim alike', async () => {
  const { page, problems } = await watchedPage(browser.context);
  await page.goto(server.url + 'wasi/runner.js'); // a page at the runner's place, for its imports
  for (const seed of SEEDS) {
    const result = await page.evaluate(async (probeSeed) => {
      const { runWasi } = await import('./runner.js');
      const wasm = await WebAssembly.compile(await (await fetch('probe.wasm')).arrayBuffer());
      const { code, said, files } = await runWasi(wasm, ['probe', probeSeed]);
      return { code, said, names: [...files.keys()].sort(), file: [...files.get('probe.txt').data] };
    }, seed);
    assert.equal(result.code, 0, seed);
    assert.deepEqual(result.said, ['lock: none on this system', 'clock: after 2020', 'stdio: written']);
    assert.deepEqual(result.names, ['probe-stdio.txt', 'probe.txt']);
    assert.ok(Buffer.from(result.file).equals((await native(seed)).file), `seed ${seed}`);
  }
  assert.deepEqual(problems, []);
  await page.close();
});
