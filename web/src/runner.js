// The seminar's WebAssembly module behind runSeminar(seed): seminar.wasm, a WASI (preview 1)
// program beside this file, runs with the seed as its one argument in a folder of its own in
// memory, and the report is the file lect0101.txt that it leaves there.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from '@bjorn3/browser_wasi_shim';

import { instantiateSeminar } from './module.js';

const MODULE = new URL('seminar.wasm', import.meta.url);
const REPORT = 'lect0101.txt';

// Compiled once: a second run needs no network.
let compiled = null;

async function compile() {
  const response = await fetch(MODULE);
  if (!response.ok) {
    throw new Error(`the seminar's WebAssembly module seminar.wasm could not be loaded: ${response.status} ${response.statusText}`);
  }
  // Compiled from the bytes, not the stream: a static server may not send application/wasm.
  const bytes = await response.arrayBuffer();
  try {
    return await WebAssembly.compile(bytes);
  } catch (error) {
    throw new Error(`seminar.wasm is not a WebAssembly module that this browser can run: ${error.message}`);
  }
}

function module() {
  compiled ??= compile().catch((error) => {
    compiled = null;
    throw error;
  });
  return compiled;
}

// Runs the module `wasm` (a WebAssembly.Module) as the WASI program `args`, in a preopened
// folder "." holding `files` (a Map of names to File); the exit code, what it said on standard
// output and standard error, and the folder's files afterwards.
export async function runWasi(wasm, args, files = new Map()) {
  const said = [];
  const folder = new PreopenDirectory('.', files);
  const wasi = new WASI(args, [], [
    new OpenFile(new File([])),
    ConsoleStdout.lineBuffered((line) => said.push(line)),
    ConsoleStdout.lineBuffered((line) => said.push(line)),
    folder,
  ]);
  const instance = await WebAssembly.instantiate(wasm, { wasi_snapshot_preview1: wasi.wasiImport });
  const code = wasi.start(instance);
  return { code, said, files: folder.dir.contents };
}

export async function runSeminar(seed) {
  const wasm = await module();
  let outcome;
  try {
    outcome = await runWasi(wasm, ['seminar', String(seed)]);
  } catch (error) {
    // A trap of the WebAssembly machine (an integer division by zero, an unreachable
    // instruction): the module stops at once, and no message of its own is written.
    if (error instanceof WebAssembly.RuntimeError) throw new Error(`the seminar stopped at a trap of WebAssembly: ${error.message}`);
    throw error;
  }
  const { code, said, files } = outcome;
  if (code !== 0) throw new Error(`the seminar stopped with exit code ${code}${said.length ? `: ${said.join(' ')}` : ''}`);
  const report = files.get(REPORT);
  if (!(report instanceof File)) throw new Error(`the seminar left no ${REPORT}`);
  return report.data;
}

// openSeminar(): the module's exports (module.js) on an instance of its own, for the page's
// reading and checking of reports; the module is compiled once, for runs and exports alike.
export async function openSeminar() {
  return instantiateSeminar(await module(), { ConsoleStdout, File, OpenFile, WASI });
}
