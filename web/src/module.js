// The exports of the seminar's WebAssembly module, seminar.wasm, as JavaScript functions: the
// same module that runs the seminar (its _start, runner.js) reads and checks reports for the
// page. The convention of every export (wasm/exports.hpp, docs/web.md):
//
//   seminar_argument(i, size) -> pointer   room for argument i of `size` bytes
//   seminar_OPERATION(count) -> size       the operation on arguments 0 to count - 1, its
//                                          answer `size` bytes of JSON
//   seminar_answer() -> pointer            where the answer stands
//
// One instance serves any number of calls: no call keeps anything for the next. The instance
// is never started (its _start is the seminar's run, which ends the instance); its WASI imports
// are there for an error message of the run guard, which ends the call with an exception.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A file that the reader does not take: its message, and the line it names (from 1; 0 for the
// file as a whole).
export class ReportError extends Error {
  constructor(message, line = 0) {
    super(message);
    this.name = 'ReportError';
    this.line = line;
  }
}

// A call that the module ended: the run guard's stop (a run-time error), a trap of the machine.
export class ModuleError extends Error {
  constructor(message) {
    super(message);
    this.name = 'ModuleError';
  }
}

export class SeminarModule {
  // `instance`: an instance of seminar.wasm whose WASI imports are those of `host` (runner.js's
  // wasiHost), which gives the lines that its standard output and error receive.
  constructor(instance, host) {
    host.bind(instance);
    this.exports = instance.exports;
    this.host = host;
  }

  // call(name, ...args): the answer of the export seminar_NAME to `args` (strings, encoded as
  // UTF-8, or Uint8Arrays), parsed.
  call(name, ...args) {
    const operation = this.exports[`seminar_${name}`];
    if (typeof operation !== 'function') throw new ModuleError(`seminar.wasm has no operation ${name}`);
    args.forEach((arg, i) => {
      const bytes = typeof arg === 'string' ? encoder.encode(arg) : arg;
      const at = this.exports.seminar_argument(i, bytes.length);
      if (at === 0) throw new ModuleError(`seminar.wasm has no room for an argument of ${bytes.length} bytes`);
      new Uint8Array(this.exports.memory.buffer, at, bytes.length).set(bytes);
    });
    let size;
    try {
      size = operation(args.length);
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) throw new ModuleError(`seminar.wasm stopped at a trap of WebAssembly: ${error.message}`);
      if (error?.code !== undefined) throw new ModuleError(`seminar.wasm stopped with exit code ${error.code}: ${this.host.said().join(' ')}`);
      throw error;
    }
    // The memory may have grown during the calls: its buffer is taken afresh, after them.
    const at = this.exports.seminar_answer();
    const answer = new Uint8Array(this.exports.memory.buffer, at, size);
    return JSON.parse(decoder.decode(answer));
  }
}

// instantiateSeminar(wasm, host): a SeminarModule of the compiled module `wasm`, its WASI
// imports those of `host` (runner.js's wasiHost(['seminar']): the page's own, under Node too).
export async function instantiateSeminar(wasm, host) {
  return new SeminarModule(await WebAssembly.instantiate(wasm, host.imports), host);
}

// readReport(seminar, bytes): the report in the bytes (a Uint8Array) of a file, as the module's
// reader reads it (reader/report_reader.hpp, the program's own):
//   { orbits (section 1), kepler (section 2), variants (section 3), text (the report with LF
//     line ends), lines (what each line is: { section, part, keys }), iterationCap, lineEnds
//     ('CRLF' or 'LF' as given), bytes (the report with CR LF line ends: the given bytes when
//     they have them) }
// or a ReportError with the reader's message and the line it names.
export function readReport(seminar, bytes) {
  const answer = seminar.call('read_report', bytes);
  if (answer.error !== undefined) throw new ReportError(answer.error, answer.line);
  const whole = answer.lineEnds === 'CRLF' ? bytes : encoder.encode(answer.text.replaceAll('\n', '\r\n'));
  return { ...answer, bytes: whole };
}
