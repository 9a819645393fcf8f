// The page's reader of reports for the tests under Node: the module's (the site's seminar.wasm,
// through web/src/module.js on the page's own WASI host), one instance for a test file.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { instantiateSeminar, readReport, ReportError } from '../src/module.js';
import { wasiHost } from '../src/runner.js';

const site = process.env.SEMINAR_SITE;
if (!site) throw new Error('SEMINAR_SITE must name the built site; ctest sets it');

export const compiled = await WebAssembly.compile(await readFile(join(site, 'seminar.wasm')));
export const seminar = await instantiateSeminar(compiled, wasiHost(['seminar']));

// read(bytes): the report in `bytes` as the page reads it.
export const read = (bytes) => readReport(seminar, bytes);

// The reader's ReportError for `bytes`, or null when it takes them.
export function errorOf(bytes) {
  try {
    read(bytes);
  } catch (error) {
    if (!(error instanceof ReportError)) throw error;
    return error;
  }
  return null;
}
