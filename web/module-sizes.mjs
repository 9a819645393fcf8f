// Where the bytes of the WebAssembly module go (a measurement, not a test: it prints and asserts
// nothing):
//   node web/module-sizes.mjs build/web/wasm/seminar-symbols.wasm [FUNCTIONS] [FILES]
// Reads the module with its names (seminar-symbols.wasm: the same sections as seminar.wasm, and
// the names and DWARF besides) and prints its sections' sizes; the code by part, each function
// counted in the source file whose compile unit holds it (by the DWARF ranges that
// llvm-dwarfdump-14 prints: a function inlined into another counts in its caller's file), the
// program's files by their folder, the libraries' by library; the FILES largest files (default
// 30); and the FUNCTIONS largest functions (default 40) with the file of each. A function's size
// is its whole body in the code section, its length's bytes included.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { relative, resolve } from 'node:path';

const [file, functionsText = '40', filesText = '30'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node web/module-sizes.mjs SEMINAR-SYMBOLS.wasm [FUNCTIONS] [FILES]');
  process.exit(2);
}
const bytes = readFileSync(file);
const SOURCE = resolve(new URL('..', import.meta.url).pathname);

// ---- The module's sections ----------------------------------------------------------------

let at = 0;
function unsigned() {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    if ((byte & 0x80) === 0) return value;
    shift += 7;
  }
}
function name() {
  const length = unsigned();
  const text = bytes.subarray(at, at + length).toString('utf8');
  at += length;
  return text;
}

const SECTION_NAMES = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start', 'element', 'code', 'data', 'datacount'];
const sections = [];
let importedFunctions = 0;
let bodies = [];
let codeStart = 0;
const functionNames = new Map();
const segmentNames = new Map();
const segments = [];
at = 8;
while (at < bytes.length) {
  const id = bytes[at++];
  const size = unsigned();
  const start = at;
  const end = at + size;
  let label = SECTION_NAMES[id];
  if (id === 0) {
    label = name();
    if (label === 'name') {
      while (at < end) {
        const kind = bytes[at++];
        const length = unsigned();
        const next = at + length;
        if (kind === 1 || kind === 9) {
          const names = kind === 1 ? functionNames : segmentNames;
          for (let count = unsigned(); count > 0; count -= 1) {
            const index = unsigned();
            names.set(index, name());
          }
        }
        at = next;
      }
    }
  } else if (id === 2) {
    for (let count = unsigned(); count > 0; count -= 1) {
      name();
      name();
      const kind = bytes[at++];
      if (kind === 0) {
        unsigned();
        importedFunctions += 1;
      } else if (kind === 1) {
        at += 1;
        const flags = unsigned();
        unsigned();
        if (flags & 1) unsigned();
      } else if (kind === 2) {
        const flags = unsigned();
        unsigned();
        if (flags & 1) unsigned();
      } else {
        at += 2;
      }
    }
  } else if (id === 10) {
    codeStart = start;
    const count = unsigned();
    bodies = [];
    for (let index = 0; index < count; index += 1) {
      const bodyStart = at;
      const length = unsigned();
      bodies.push({ index: importedFunctions + index, offset: at - codeStart, size: at + length - bodyStart });
      at += length;
    }
  } else if (id === 11) {
    for (let count = unsigned(), index = 0; index < count; index += 1) {
      const segmentStart = at;
      const flags = unsigned();
      if (flags === 2) unsigned();
      if (flags !== 1) while (bytes[at++] !== 0x0b);
      const length = unsigned();
      at += length;
      segments.push({ index, size: at - segmentStart });
    }
  }
  sections.push({ label, size: end - start });
  at = end;
}

// ---- The compile units' ranges --------------------------------------------------------------

const units = [];
{
  const dump = execFileSync('llvm-dwarfdump-14', ['--debug-info', file], { maxBuffer: 1 << 30, encoding: 'utf8' });
  let unit = null;
  let low = null;
  for (const line of dump.split('\n')) {
    if (line.includes('DW_TAG_compile_unit')) {
      unit = { name: '', ranges: [] };
      units.push(unit);
      low = null;
      continue;
    }
    if (unit === null) continue;
    if (line.trim() === '') {
      unit = null;
      continue;
    }
    let match = /DW_AT_name\t\("(.*)"\)/.exec(line);
    if (match) unit.name = match[1];
    else if ((match = /DW_AT_low_pc\t\((0x[0-9a-f]+)\)/.exec(line))) low = Number(match[1]);
    else if ((match = /DW_AT_high_pc\t\((0x[0-9a-f]+)\)/.exec(line)) && low !== null) unit.ranges.push([low, Number(match[1])]);
    else if ((match = /^\s+\[(0x[0-9a-f]+), (0x[0-9a-f]+)\)/.exec(line))) unit.ranges.push([Number(match[1]), Number(match[2])]);
  }
}
// The compile unit of an offset in the code section: its ranges, sorted, searched.
const ranges = units.flatMap((unit) => unit.ranges.filter(([low, high]) => high > low && low > 0).map(([low, high]) => ({ low, high, unit })));
ranges.sort((a, b) => a.low - b.low);
function unitAt(offset) {
  let lo = 0;
  let hi = ranges.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (ranges[mid].low <= offset) lo = mid + 1;
    else hi = mid;
  }
  const range = ranges[lo - 1];
  return range && offset < range.high ? range.unit : null;
}

// A source file as the program's own path, or as its library's.
function sourceOf(unit) {
  if (unit === null) return 'no compile unit';
  const path = unit.name;
  if (path.startsWith('/') && !relative(SOURCE, path).startsWith('..')) return relative(SOURCE, path);
  for (const [pattern, library] of [
    [/libcxxabi\//, 'libc++abi'],
    [/libcxx\//, 'libc++'],
    [/compiler-rt\//, 'compiler-rt'],
  ])
    if (pattern.test(path)) return `${library}: ${path.replace(/^.*\/src\//, '').replace(/^.*\/builtins\//, '')}`;
  return `wasi-libc: ${path.replace(/^\.\//, '')}`;
}
function partOf(source) {
  const colon = source.indexOf(':');
  if (colon > 0) return source.slice(0, colon);
  const slash = source.indexOf('/');
  return slash > 0 ? `${source.slice(0, slash)}/` : source;
}

// ---- The tables -----------------------------------------------------------------------------

const commas = (n) => n.toLocaleString('en-US');
const percent = (n, of) => `${((100 * n) / of).toFixed(1)} %`;
function table(title, rows, total) {
  console.log(`\n${title}`);
  const width = Math.max(...rows.map(([label]) => label.length));
  for (const [label, size] of rows) console.log(`  ${label.padEnd(width)}  ${commas(size).padStart(9)}  ${percent(size, total).padStart(7)}`);
}

const fileSize = bytes.length;
const code = sections.find((s) => s.label === 'code').size;
table(`${file}: ${commas(fileSize)} bytes, by section`, sections.map((s) => [s.label, s.size]), fileSize);
if (segments.length > 0) {
  const data = sections.find((s) => s.label === 'data').size;
  table('the data section, by segment', segments.map((s) => [segmentNames.get(s.index) ?? `segment ${s.index}`, s.size]), data);
}

const functions = bodies.map((body) => {
  const source = sourceOf(unitAt(body.offset));
  return { ...body, name: functionNames.get(body.index) ?? `function ${body.index}`, source, part: partOf(source) };
});
const sum = (key) => {
  const totals = new Map();
  for (const f of functions) totals.set(f[key], (totals.get(f[key]) ?? 0) + f.size);
  return [...totals].sort((a, b) => b[1] - a[1]);
};
table(`the code, ${commas(code)} bytes, by part (the program's folders and the libraries)`, sum('part'), code);
table(`the ${filesText} largest source files`, sum('source').slice(0, Number(filesText)), code);
const largest = [...functions].sort((a, b) => b.size - a.size).slice(0, Number(functionsText));
const demangled = execFileSync('llvm-cxxfilt-14', { input: largest.map((f) => f.name).join('\n'), encoding: 'utf8' }).split('\n');
console.log(`\nthe ${functionsText} largest functions`);
largest.forEach((f, k) => {
  const shown = demangled[k].length > 90 ? `${demangled[k].slice(0, 87)}...` : demangled[k];
  console.log(`  ${commas(f.size).padStart(7)}  ${shown}  (${f.source})`);
});
