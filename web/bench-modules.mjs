// The time of the seminar's run under Node for two builds of the module or more, side by side
// (a benchmark, not a test: it prints and asserts nothing):
//   node web/bench-modules.mjs ROUNDS SEED MODULE.wasm...
// Each module is compiled once and warmed up by ROUNDS runs; then ROUNDS rounds, each running
// every module once in turn (the order changes from round to round), each run a new instance
// on the page's own WASI host (web/src/runner.js's runWasi, as the page runs it), timed from the
// instance to the report in its folder. Every run must write the report that the first module's
// first run wrote. For each module: the median, the quartiles, the fastest and the slowest, in
// milliseconds, and the median of the differences from the first module's run of the same
// round.
import { readFile } from 'node:fs/promises';

import { runWasi } from './src/runner.js';

const [roundsText, seed, ...modules] = process.argv.slice(2);
if (!roundsText || !seed || modules.length === 0) {
  console.error('usage: node web/bench-modules.mjs ROUNDS SEED MODULE.wasm...');
  process.exit(2);
}
const rounds = Number(roundsText);
const compiled = await Promise.all(modules.map(async (file) => WebAssembly.compile(await readFile(file))));

let expected = null;
async function timedRun(wasm) {
  const start = performance.now();
  const { code, files } = await runWasi(wasm, ['seminar', seed]);
  const took = performance.now() - start;
  const report = files.get('lect0101.txt')?.data;
  if (code !== 0 || !report) throw new Error(`a run ended with ${code}`);
  const text = Buffer.from(report).toString('latin1');
  expected ??= text;
  if (text !== expected) throw new Error('two runs wrote different reports');
  return took;
}

for (const wasm of compiled) for (let round = 0; round < rounds; round += 1) await timedRun(wasm);
const times = compiled.map(() => []);
for (let round = 0; round < rounds; round += 1) {
  for (let k = 0; k < compiled.length; k += 1) {
    const which = (k + round) % compiled.length;
    times[which].push(await timedRun(compiled[which]));
  }
}

const at = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const ms = (t) => t.toFixed(3);
modules.forEach((file, k) => {
  const sorted = [...times[k]].sort((a, b) => a - b);
  const differences = times[k].map((t, round) => t - times[0][round]).sort((a, b) => a - b);
  console.log(
    `${file}: median ${ms(at(sorted, 0.5))} ms, quartiles ${ms(at(sorted, 0.25))} and ${ms(at(sorted, 0.75))}, ` +
      `${ms(sorted[0])} to ${ms(sorted.at(-1))} ms; the median difference from the first ${ms(at(differences, 0.5))} ms (${rounds} rounds)`,
  );
});
