// The time of a call of the module's exports (web/src/module.js), under Node and in headless
// Chromium (a benchmark, not a test: it prints and asserts nothing):
//   CHROMIUM=/usr/bin/chromium SEMINAR_NODE_MODULES=build/web/npm/node_modules \
//     node web/bench-exports.mjs build/web/site REPORT [ROUNDS]
// For each operation, ROUNDS batches of 50 calls on one instance after as many to warm the
// engine up (a browser's clock has steps of 0.1 ms: a call is timed as its batch's share): the
// call overhead (an empty argument, which read_report refuses at once: copying the argument
// in, the call, decoding and parsing the JSON answer), each operation on the report file
// REPORT, and the explorables' operations on the page's cases. Then the page's own check of
// report files (data-check-ms, from the files dropped to their verdicts): ROUNDS drops of REPORT
// alone, and of 300 copies of it at once, per file. Each line gives the median, the fastest and
// the slowest, in microseconds.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { instantiateSeminar } from './src/module.js';
import { wasiHost } from './src/runner.js';
import { launch, settled, watchedPage } from './test/browser.js';
import { dropFiles } from './test/kit.js';
import { startServer } from './test/server.js';

const [site, reportFile, roundsText = '20'] = process.argv.slice(2);
if (!site || !reportFile) {
  console.error('usage: node web/bench-exports.mjs SITE REPORT [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText);
const report = new Uint8Array(await readFile(reportFile));

// The calls that are timed: [what, operation, arguments].
const text = (...args) => args.map((arg) => [...new TextEncoder().encode(arg)]);
const CALLS = [
  ['the call overhead (read_report of an empty file)', 'read_report', [[]]],
  ['read_report of a whole report', 'read_report', [[...report]]],
  ['check_report of a whole report (the seminar run on its draws, and the comparison)', 'check_report', [[...report]]],
  ['kepler of a report row (e 0.900, E 249, row 17: 30 and 6 steps)', 'kepler', text('0.900', '249', '17')],
  ['kepler at the cap (e 0.940, E 1: 242 and 5 steps)', 'kepler', text('0.940', '1')],
  ['orbit (the first sample orbit, Omega 119, omega 212, M 177)', 'orbit', text('7015.954', '0.001', '51.2', '119', '212', '177')],
  ['explorables (the choices)', 'explorables', []],
];

function line(where, what, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const us = (t) => (t * 1000).toFixed(0);
  console.log(`${where}: ${what}: median ${us(sorted[sorted.length >> 1])} us, ${us(sorted[0])} to ${us(sorted.at(-1))} us (${times.length} batches)`);
}

// The same function runs under Node and in the page: `seminar` is a SeminarModule.
function timeCalls(seminar, calls, count) {
  return calls.map(([, operation, args]) => {
    const bytes = args.map((arg) => new Uint8Array(arg));
    const times = [];
    for (let round = 0; round < 2 * count; round += 1) {
      const start = performance.now();
      for (let call = 0; call < 50; call += 1) seminar.call(operation, ...bytes);
      if (round >= count) times.push((performance.now() - start) / 50);
    }
    return times;
  });
}

const seminar = await instantiateSeminar(await WebAssembly.compile(await readFile(join(site, 'seminar.wasm'))), wasiHost(['seminar']));
timeCalls(seminar, CALLS, rounds).forEach((times, i) => line('node', CALLS[i][0], times));

const server = await startServer({ root: site });
const browser = await launch();
try {
  const { page } = await watchedPage(browser.context);
  await page.goto(`${server.url}?seed=42`);
  const timed = await page.evaluate(
    async ([calls, count, source]) => {
      const { openSeminar } = await import('./runner.js');
      const time = new Function(`return ${source}`)();
      return time(await openSeminar(), calls, count);
    },
    [CALLS, rounds, timeCalls.toString()],
  );
  timed.forEach((times, i) => line('chromium', CALLS[i][0], times));
  await settled(page);
  const checked = async (files) => {
    await dropFiles(page, files);
    return Number(await page.$eval('body', (b) => b.dataset.checkMs)) / files.length;
  };
  const alone = [];
  const class300 = [];
  for (let round = 0; round < rounds; round += 1) alone.push(await checked([['lect0101.txt', report]]));
  for (let round = 0; round < Math.min(rounds, 5); round += 1) class300.push(await checked(Array.from({ length: 300 }, (_, k) => [`s${k}.txt`, report])));
  line('chromium', 'the page: a report dropped alone, to its verdict', alone);
  line('chromium', 'the page: 300 reports dropped at once, to their verdicts, per report', class300);
} finally {
  await browser.close();
  await server.close();
}
