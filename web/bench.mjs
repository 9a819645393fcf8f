// The time of the seminar's run in the browser and under Node's WASI, beside each other (a
// benchmark, not a test: it prints and asserts nothing):
//   CHROMIUM=/usr/bin/chromium SEMINAR_NODE_MODULES=build/web/npm/node_modules \
//     node web/bench.mjs build/web/site [ROUNDS]
// In headless Chromium: the first page of a new browser and ROUNDS new pages, each from the
// start of its navigation to data-state="done" (loading the page, fetching and compiling the
// module, the run, reading the report, drawing the figures); then on one page ROUNDS runs of
// runSeminar (a new instance of the compiled module, the run, the report's bytes) and ROUNDS
// runs by the page's button to data-state="done". Under Node: ROUNDS runs of a new instance of the
// compiled module. Each line gives the median, the fastest and the slowest, in milliseconds.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WASI } from 'node:wasi';

import { launch, settled, watchedPage } from './test/browser.js';
import { startServer } from './test/server.js';

const [site, roundsText = '20'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node web/bench.mjs SITE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText);
const SEED = '42';

function line(what, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const ms = (t) => t.toFixed(1);
  console.log(`${what}: median ${ms(sorted[sorted.length >> 1])} ms, ${ms(sorted[0])} to ${ms(sorted.at(-1))} ms (${times.length} rounds)`);
}

// Under Node's WASI, in this process: the module compiled once, a new instance for each run.
async function underNode() {
  const bytes = await readFile(join(site, 'seminar.wasm'));
  const started = performance.now();
  const module = await WebAssembly.compile(bytes);
  console.log(`node: compiling seminar.wasm ${(performance.now() - started).toFixed(1)} ms`);
  const folder = await mkdtemp(join(tmpdir(), 'seminar-bench-'));
  const times = [];
  try {
    for (let round = 0; round < rounds + 1; round += 1) {
      const wasi = new WASI({ version: 'preview1', args: ['seminar', SEED], env: {}, preopens: { '.': folder }, returnOnExit: true });
      const start = performance.now();
      const code = wasi.start(await WebAssembly.instantiate(module, wasi.getImportObject()));
      const took = performance.now() - start;
      if (code !== 0) throw new Error(`the module ended with ${code}`);
      if (round === 0) console.log(`node: the first run ${took.toFixed(1)} ms`);
      else times.push(took);
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
  line('node: a run', times);
}

async function inChromium() {
  const server = await startServer({ root: site });
  const browser = await launch();
  try {
    // The first page of a new browser, then new pages of the same one (the module compiled anew
    // for each: every page has its own).
    const loads = [];
    let page = null;
    for (let round = 0; round < rounds + 1; round += 1) {
      await page?.close();
      ({ page } = await watchedPage(browser.context));
      await page.goto(`${server.url}?seed=${SEED}`);
      if ((await settled(page)) !== 'done') throw new Error(await page.textContent('#message'));
      const [loaded, run] = await page.evaluate(() => [globalThis.doneAt, Number(document.body.dataset.runMs)]);
      if (round === 0) console.log(`chromium: a new browser's first page, navigation to data-state="done" ${loaded.toFixed(1)} ms (from the run's start ${run} ms)`);
      else loads.push([loaded, run]);
    }
    line('chromium: a new page, navigation to data-state="done"', loads.map(([loaded]) => loaded));
    line('chromium: a new page, the run\'s start to data-state="done" (data-run-ms)', loads.map(([, run]) => run));
    const runs = await page.evaluate(
      async ([count, seed]) => {
        const { runSeminar } = await import('./runner.js');
        const times = [];
        for (let round = 0; round < count; round += 1) {
          const start = performance.now();
          await runSeminar(seed);
          times.push(performance.now() - start);
        }
        return times;
      },
      [rounds, SEED],
    );
    line('chromium: runSeminar', runs);
    const shown = [];
    for (let round = 0; round < rounds; round += 1) {
      const before = await page.$eval('body', (b) => b.dataset.seed);
      const start = Date.now();
      await page.click('#run');
      await page.waitForFunction((seed) => document.body.dataset.state === 'done' && document.body.dataset.seed !== seed, before);
      shown.push(Number(await page.$eval('body', (b) => b.dataset.runMs)));
      if (Date.now() - start > 10_000) throw new Error('a run took more than 10 s');
    }
    line('chromium: the button to the report and its figures shown (data-run-ms)', shown);
  } finally {
    await browser.close();
    await server.close();
  }
}

await underNode();
await inChromium();
