// The seminar's WebAssembly module behind runSeminar(seed): seminar.wasm, a WASI (preview 1)
// program beside this file, runs with the seed as its one argument in a folder of its own in
// memory, and the report is the file lect0101.txt that it leaves there.
//
// The host is the part of WASI preview 1 that the module and its test programs import: their
// arguments, the standard streams (standard input empty), and one preopened folder "." of plain
// files (open, read, write, seek, size, close). What else a program asks for answers ENOSYS, so
// that any WASI program runs as far as it can.

import { instantiateSeminar } from './module.js';

// The page reads reports with the module's reader: its functions come with the module.
export { readReport, ReportError } from './module.js';

const MODULE = new URL('seminar.wasm', import.meta.url);
const REPORT = 'lect0101.txt';

// WASI's error numbers (errno) that this host gives.
const BADF = 8;
const EXIST = 20;
const INVAL = 28;
const NOENT = 44;
const NOSYS = 52;
const NOTDIR = 54;
const SPIPE = 70;

// path_open's open flags, fd_fdstat's file types.
const [CREAT, DIRECTORY, EXCL, TRUNC] = [1, 2, 4, 8];
const [CHARACTER_DEVICE, FOLDER, REGULAR_FILE] = [2, 3, 4];
const PREOPEN = 3;
const ALL_RIGHTS = (1n << 64n) - 1n;

// A file of the folder: its bytes.
export class File {
  constructor(data = new Uint8Array()) {
    this.data = data;
  }
}

// proc_exit's way out of the program.
class Exit {
  constructor(code) {
    this.code = code;
  }
}

// The host of one instance of a WASI program `args`, in a preopened folder "." holding
// `files` (a Map of names to File), or with no folder when `files` is null: `imports` for
// WebAssembly.instantiate, `bind(instance)` once it is made, and `said()`, the lines that it
// wrote on standard output and standard error. proc_exit throws an exception whose `code` is
// the exit code.
export function wasiHost(args, files = null) {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytes = (at, length) => new Uint8Array(memory.buffer, at, length);
  const encoded = args.map((arg) => new TextEncoder().encode(`${arg}\0`));
  const said = [];
  const pending = ['', '', ''];
  const decoders = [null, new TextDecoder(), new TextDecoder()];
  const open = new Map();
  let next = PREOPEN + 1;
  // The folder, if there is one: fd 3.
  const folderFd = (fd) => files !== null && fd === PREOPEN;

  const fileOf = (fd) => open.get(fd);
  const wasi = {
    args_sizes_get(count, size) {
      view().setUint32(count, encoded.length, true);
      view().setUint32(size, encoded.reduce((sum, arg) => sum + arg.length, 0), true);
      return 0;
    },
    args_get(pointers, buffer) {
      for (const arg of encoded) {
        view().setUint32(pointers, buffer, true);
        bytes(buffer, arg.length).set(arg);
        [pointers, buffer] = [pointers + 4, buffer + arg.length];
      }
      return 0;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    fd_prestat_get(fd, at) {
      if (!folderFd(fd)) return BADF;
      view().setUint32(at, 0, true); // a folder
      view().setUint32(at + 4, 1, true); // its name's length: "."
      return 0;
    },
    fd_prestat_dir_name(fd, at, length) {
      if (!folderFd(fd)) return BADF;
      if (length > 0) bytes(at, 1)[0] = 0x2e;
      return 0;
    },
    path_open(folder, lookup, path, length, flags, rights, inherited, fdflags, result) {
      if (!folderFd(folder)) return BADF;
      const name = new TextDecoder().decode(bytes(path, length).slice()).replace(/^(\.\/)+/, '');
      if (name === '' || name.includes('/') || name === '.' || name === '..') return NOENT;
      let file = files.get(name);
      if (file && flags & EXCL) return EXIST;
      if (file && flags & DIRECTORY) return NOTDIR;
      if (!file) {
        if (!(flags & CREAT)) return NOENT;
        file = new File();
        files.set(name, file);
      }
      if (flags & TRUNC) file.data = new Uint8Array();
      open.set(next, { file, at: 0, append: Boolean(fdflags & 1) });
      view().setUint32(result, next, true);
      next += 1;
      return 0;
    },
    fd_fdstat_get(fd, at) {
      const type = fd < PREOPEN ? CHARACTER_DEVICE : folderFd(fd) ? FOLDER : fileOf(fd) ? REGULAR_FILE : 0;
      if (!type) return BADF;
      bytes(at, 24).fill(0);
      view().setUint8(at, type);
      // A console may neither seek nor tell, as a terminal; the rest may do anything.
      view().setBigUint64(at + 8, fd < PREOPEN ? 0n : ALL_RIGHTS, true);
      view().setBigUint64(at + 16, fd < PREOPEN ? 0n : ALL_RIGHTS, true);
      return 0;
    },
    fd_filestat_get(fd, at) {
      const open = fileOf(fd);
      if (!open) return BADF;
      bytes(at, 64).fill(0);
      view().setUint8(at + 16, REGULAR_FILE);
      view().setBigUint64(at + 24, 1n, true);
      view().setBigUint64(at + 32, BigInt(open.file.data.length), true);
      return 0;
    },
    fd_filestat_set_size(fd, size) {
      const open = fileOf(fd);
      if (!open) return BADF;
      const data = new Uint8Array(Number(size));
      data.set(open.file.data.subarray(0, data.length));
      open.file.data = data;
      return 0;
    },
    fd_seek(fd, offset, whence, result) {
      if (fd < PREOPEN) return SPIPE;
      const open = fileOf(fd);
      if (!open) return BADF;
      const from = [0, open.at, open.file.data.length][whence];
      const at = from + Number(offset);
      if (from === undefined || at < 0) return INVAL;
      open.at = at;
      view().setBigUint64(result, BigInt(at), true);
      return 0;
    },
    fd_write(fd, vectors, count, result) {
      const open = fileOf(fd);
      if (fd !== 1 && fd !== 2 && !open) return BADF;
      let written = 0;
      for (let k = 0; k < count; k += 1) {
        const chunk = bytes(view().getUint32(vectors + 8 * k, true), view().getUint32(vectors + 8 * k + 4, true)).slice();
        written += chunk.length;
        if (!open) {
          // The console, a line at a time.
          const lines = (pending[fd] + decoders[fd].decode(chunk, { stream: true })).split('\n');
          pending[fd] = lines.pop();
          said.push(...lines);
          continue;
        }
        const at = open.append ? open.file.data.length : open.at;
        if (at + chunk.length > open.file.data.length) {
          const data = new Uint8Array(at + chunk.length);
          data.set(open.file.data);
          open.file.data = data;
        }
        open.file.data.set(chunk, at);
        open.at = at + chunk.length;
      }
      view().setUint32(result, written, true);
      return 0;
    },
    fd_read(fd, vectors, count, result) {
      const open = fileOf(fd);
      if (fd !== 0 && !open) return BADF;
      let read = 0;
      for (let k = 0; k < count && open; k += 1) {
        const chunk = open.file.data.subarray(open.at, open.at + view().getUint32(vectors + 8 * k + 4, true));
        bytes(view().getUint32(vectors + 8 * k, true), chunk.length).set(chunk);
        open.at += chunk.length;
        read += chunk.length;
      }
      view().setUint32(result, read, true);
      return 0;
    },
    fd_close(fd) {
      return open.delete(fd) ? 0 : BADF;
    },
    proc_exit(code) {
      throw new Exit(code);
    },
  };
  return {
    imports: { wasi_snapshot_preview1: new Proxy(wasi, { get: (host, name) => host[name] ?? (() => NOSYS) }) },
    bind(instance) {
      memory = instance.exports.memory;
    },
    // The lines so far, and a last one without its line end.
    said: () => [...said, ...[1, 2].map((fd) => pending[fd]).filter(Boolean)],
  };
}

// Runs the module `wasm` (a WebAssembly.Module) as the WASI program `args`, in a preopened
// folder "." holding `files` (a Map of names to File); the exit code, the lines it wrote on
// standard output and standard error, and the folder's files afterwards.
export async function runWasi(wasm, args, files = new Map()) {
  const host = wasiHost(args, files);
  const instance = await WebAssembly.instantiate(wasm, host.imports);
  host.bind(instance);
  let code = 0;
  try {
    instance.exports._start();
  } catch (error) {
    if (!(error instanceof Exit)) throw error;
    code = error.code;
  }
  return { code, said: host.said(), files };
}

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
// Its host has no folder: the exports open no file, and wasi-libc, whose start-up runs before
// every call of an export, would take a preopened folder into its table anew each time.
export async function openSeminar() {
  return instantiateSeminar(await module(), wasiHost(['seminar']));
}
