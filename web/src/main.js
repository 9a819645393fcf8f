// The page: runs the seminar once on opening (the seed from ?seed=N, or a new one), again on
// the button, the seed links and Back and Forward, and shows a report, its download, its
// figures and what each of its lines is; or a report file dropped on the page or chosen with
// the file button. The address's query is the run's seed; its hash is left to views within the
// page.
import { drawFigures, redrawFigures, toggleNumbers } from './figures.js';
import { keepOffline } from './offline.js';
import guide from './reading.md';
import { inline, lineDescriptions, parseReading, renderReading } from './reading.js';
import { randomSeed, seedFromAddress, seedQuery } from './seed.js';

const $ = (id) => document.getElementById(id);

const blocks = parseReading(guide);
const descriptions = lineDescriptions(blocks);

const LINE_HINT = 'Point at a line of the report, tap it, or go through its lines with the arrow keys: this box says what the line is.';

let downloadUrl = null;
// What is shown: { report, seed } for a run, { report, file } for a file; null for nothing.
let shown = null;

function setState(state) {
  document.body.dataset.state = state;
}

function say(...text) {
  $('status').replaceChildren(...text);
}

// Shows the failure `text` alone: nothing of an earlier report stays beside it.
function fail(text) {
  clearReport();
  const message = $('message');
  message.textContent = text;
  message.hidden = false;
  say('Nothing to show.');
  setState('error');
}

function clearReport() {
  shown = null;
  $('report').replaceChildren();
  $('figures').replaceChildren();
  $('line-info').replaceChildren(LINE_HINT);
  $('report-links').hidden = true;
  const link = $('download');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  link.setAttribute('href', '#');
  link.setAttribute('aria-disabled', 'true');
}

// The report's text, one span for each line (which says what it is when pointed at, focused or
// tapped), the first line of each section (as the reader says of its lines) a link target; its
// textContent is the report's text.
function reportView(report) {
  const fragment = document.createDocumentFragment();
  let section = 0;
  report.text
    .split('\n')
    .slice(0, -1)
    .forEach((line, index) => {
      const span = document.createElement('span');
      span.className = 'line';
      span.dataset.line = String(index + 1);
      span.tabIndex = index === 0 ? 0 : -1;
      span.setAttribute('aria-describedby', 'line-info');
      if (report.lines[index].section > section) {
        section = report.lines[index].section;
        span.id = `section-${section}`;
        span.classList.add('section-start');
      }
      span.textContent = line + '\n';
      fragment.append(span);
    });
  return fragment;
}

// What the line `span` is, in the box under the report: what the reader says of it, in the
// words of the guide's tables.
function explain(span) {
  const n = Number(span.dataset.line);
  const { lines } = shown.report;
  const what = lines[n - 1];
  const info = $('line-info');
  if (what.keys.length === 0) {
    info.replaceChildren(`Line ${n} of ${lines.length}: ${what.part}.`);
    return;
  }
  const place = what.section === 0 ? `Line ${n} of ${lines.length}, ${what.part}` : `Line ${n} of ${lines.length}, section ${what.section}, ${what.part}`;
  const parts = what.keys.length === 1
    ? inline(document, descriptions.get(what.keys[0]))
    : what.keys.flatMap((key, j) => [j ? '; ' : '', ...inline(document, `\`${key}\` ${descriptions.get(key)}`)]);
  const more = document.createElement('a');
  more.href = what.section === 0 ? '#reading-heading' : `#about-${what.section}`;
  more.textContent = what.section === 0 ? 'Reading the report' : `More on section ${what.section}`;
  info.replaceChildren(`${place}: `, ...parts, '. ', more);
}

// The current line: the one Tab reaches in the report, which arrows move.
function focusLine(span) {
  const report = $('report');
  report.querySelector('.line[tabindex="0"]')?.setAttribute('tabindex', '-1');
  span.tabIndex = 0;
  span.focus();
}

function watchLines() {
  const report = $('report');
  const lineOf = (node) => node?.closest?.('.line');
  report.addEventListener('mouseover', (event) => {
    const span = lineOf(event.target);
    if (span) explain(span);
  });
  report.addEventListener('mouseleave', () => {
    const current = report.querySelector('.line:focus');
    if (current) explain(current);
    else $('line-info').replaceChildren(LINE_HINT);
  });
  report.addEventListener('focusin', (event) => {
    const span = lineOf(event.target);
    if (span) explain(span);
  });
  report.addEventListener('click', (event) => {
    const span = lineOf(event.target);
    if (span && !getSelection()?.toString()) focusLine(span);
  });
  report.addEventListener('keydown', (event) => {
    const span = lineOf(event.target);
    const count = report.querySelectorAll('.line').length;
    const steps = { ArrowDown: 1, ArrowUp: -1, PageDown: 20, PageUp: -20, Home: -count, End: count };
    if (!span || !(event.key in steps) || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const n = Math.min(count, Math.max(1, Number(span.dataset.line) + steps[event.key]));
    focusLine(report.querySelector(`[data-line="${n}"]`));
  });
}

// The width that the figures are drawn for: that of the column that holds them.
function figureWidth() {
  const figures = $('figures');
  const style = getComputedStyle(figures);
  return Math.floor(figures.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
}

let drawnWidth = 0;

// Printed, the figures are drawn this wide, shorter, and shown 12 cm wide (style.css): their
// words 7.9 pt, all three on the first page.
const PRINT_WIDTH = 520;

// Shows the report `report` (from readReport): the view, the download and the figures, all
// made first and put in the page together. `origin` is { seed } or { file }.
function show(report, origin, status) {
  document.body.classList.add('shown');
  const width = figureWidth();
  const figures = drawFigures(report, width);
  const view = reportView(report);
  clearReport();
  drawnWidth = width;
  $('message').hidden = true;
  $('report').append(view);
  $('figures').append(figures);
  $('report-links').hidden = false;
  downloadUrl = URL.createObjectURL(new Blob([report.bytes], { type: 'text/plain' }));
  const link = $('download');
  link.href = downloadUrl;
  link.removeAttribute('aria-disabled');
  say(...status);
  shown = { report, ...origin };
  markOverflow();
  const address = $('print-address');
  address.textContent = origin.file ? `The report file ${origin.file}` : location.href;
}

// Below some 390 px the report's lines are wider than its box: the box scrolls sideways, and
// says so above it. Looked at once the page is laid out, before it is painted.
const overflow = new ResizeObserver(() => {
  const report = $('report');
  $('report-section').toggleAttribute('data-overflow', report.scrollWidth > report.clientWidth + 1);
});

function markOverflow() {
  overflow.unobserve($('report'));
  overflow.observe($('report'));
}

function redraw() {
  if (!shown) return;
  markOverflow();
  const width = figureWidth();
  if (width === drawnWidth || width <= 0) return;
  drawnWidth = width;
  redrawFigures($('figures'), shown.report, width);
}

function seedLink(seed) {
  const link = document.createElement('a');
  link.href = seedQuery(seed);
  link.textContent = String(seed);
  link.className = 'seed-link';
  return link;
}

function remember(seed) {
  const item = document.createElement('li');
  item.append('seed ', seedLink(seed));
  $('runs').prepend(item);
}

let runner = null;

// The seminar's WebAssembly module behind runSeminar(seed) -> Promise<Uint8Array>, and its
// reader of reports (readReport, ReportError).
async function loadRunner() {
  runner ??= import('./runner.js');
  try {
    return await runner;
  } catch (error) {
    runner = null;
    throw new Error(`the seminar's WebAssembly module could not be loaded (${error.message})`);
  }
}

let seminar = null;

// The module's exports, on one instance for the whole visit: the reader of every report.
async function openReader() {
  const loaded = await loadRunner();
  seminar ??= loaded.openSeminar().catch((error) => {
    seminar = null;
    throw error;
  });
  return { ...loaded, seminar: await seminar };
}

// The report in `bytes`, read by the module's reader, or its ReportError.
async function read(bytes) {
  const { readReport, seminar } = await openReader();
  return readReport(seminar, bytes);
}

const isReportError = (error) => error?.name === 'ReportError';

// One thing at a time: a run, or a file read; what comes during one waits for it (and comes
// also when it failed).
let queue = Promise.resolve();
const inTurn = (task) => {
  queue = queue.then(task, task);
  return queue;
};

// The address of the run with `seed`: `how` is 'push' (a new entry of the history), 'replace'
// (this one), or 'keep' (Back or Forward brought it).
function address(seed, how) {
  if (how === 'keep') return;
  const url = seedQuery(seed) + location.hash;
  if (how === 'push' && location.search !== seedQuery(seed)) history.pushState({ seed: String(seed) }, '', url);
  else history.replaceState({ seed: String(seed) }, '', url);
}

async function run(seed, how) {
  const started = performance.now();
  setState('running');
  $('run').disabled = true;
  address(seed, how);
  say(`Running the seminar with seed ${seed}\u2026`);
  try {
    const { runSeminar } = await loadRunner();
    const bytes = await runSeminar(seed.toString());
    let report;
    try {
      report = await read(bytes);
    } catch (error) {
      throw isReportError(error) ? new Error(`the seminar wrote ${error.message}`) : error;
    }
    show(report, { seed }, []);
    // From the start of the run to the report and its figures in the page.
    const took = Math.round(performance.now() - started);
    say('Run with seed ', seedLink(seed), `, shown in ${took} ms.`);
    document.body.dataset.runMs = String(took);
    if (how !== 'keep') remember(seed);
    document.body.dataset.seed = seed.toString();
    setState('done');
  } catch (error) {
    fail(`The run failed: ${error.message}`);
  } finally {
    $('run').disabled = false;
  }
}

// The files shown in this visit, by their entry in the history, so that Back and Forward show
// them again.
const files = new Map();

async function openFile(file, entry = null) {
  setState('running');
  say(`Reading ${file.name}\u2026`);
  try {
    const report = entry ? files.get(entry) : await read(new Uint8Array(await file.arrayBuffer()));
    const ends = report.lineEnds === 'LF' ? ' (its LF line ends are CR LF again in the download, as the program writes them)' : '';
    if (!entry) {
      // The address names no seed while a file is shown.
      const id = String(files.size + 1);
      files.set(id, report);
      history.pushState({ file: id, name: file.name }, '', location.pathname + location.hash);
    }
    show(report, { file: file.name }, [`Report from the file ${file.name}${ends}.`]);
    delete document.body.dataset.seed;
    setState('done');
  } catch (error) {
    fail(isReportError(error) ? `${file.name} is ${error.message}.` : `${file.name} could not be read: ${error.message}`);
  }
}

function watchDrops() {
  let depth = 0;
  const overlay = (on) => document.body.classList.toggle('dropping', on);
  // Only files raise the overlay; text dragged within the page or from elsewhere does not.
  const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  document.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    depth += 1;
    overlay(true);
  });
  document.addEventListener('dragleave', (event) => {
    if (!carriesFiles(event)) return;
    depth = Math.max(0, depth - 1);
    if (depth === 0) overlay(false);
  });
  document.addEventListener('dragover', (event) => {
    if (carriesFiles(event)) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    depth = 0;
    overlay(false);
    const file = event.dataTransfer?.files?.[0];
    if (!file) return;
    event.preventDefault();
    inTurn(() => openFile(file));
  });
}

// The seed of the address, or an Error that says what is wrong with it.
function addressSeed() {
  try {
    return seedFromAddress(location.search);
  } catch (error) {
    return error;
  }
}

function runAddress(how) {
  const seed = addressSeed() ?? randomSeed();
  if (seed instanceof Error) {
    fail(`The address asks for a ${seed.message}.`);
    return Promise.resolve();
  }
  return run(seed, how);
}

function start() {
  $('reading').append(renderReading(document, blocks));
  $('run').addEventListener('click', () => inTurn(() => run(randomSeed(), 'push')));
  $('open-file').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', (event) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (file) inTurn(() => openFile(file));
  });
  $('download').addEventListener('click', (event) => {
    if (!downloadUrl) event.preventDefault();
  });
  // A seed link runs its seed in the page, as a new entry of the history; with a modifier key
  // or another button it opens as the browser would.
  document.addEventListener('click', (event) => {
    const link = event.target.closest?.('a.seed-link');
    if (link && event.button === 0 && !(event.ctrlKey || event.metaKey || event.shiftKey || event.altKey)) {
      event.preventDefault();
      inTurn(() => run(BigInt(link.textContent), 'push'));
    }
    const toggle = event.target.closest?.('.show-numbers');
    if (toggle) toggleNumbers(toggle);
  });
  addEventListener('popstate', (event) => {
    const entry = event.state?.file;
    if (entry && files.has(entry)) inTurn(() => openFile({ name: event.state.name }, entry));
    else if (entry) inTurn(() => fail(`The report file ${event.state.name} is no longer in the page: open it again.`));
    else {
      // A link within the page (a section of the report) makes an entry of its own, with the
      // seed of the run it was followed in, or none beside a file: nothing to run.
      const seed = addressSeed();
      if (seed !== null && !(shown?.seed !== undefined && seed === shown.seed)) inTurn(() => runAddress('keep'));
    }
  });
  matchMedia('print').addEventListener('change', (event) => {
    if (!shown) return;
    drawnWidth = event.matches ? PRINT_WIDTH : figureWidth();
    redrawFigures($('figures'), shown.report, drawnWidth, event.matches);
  });
  let pending = 0;
  addEventListener('resize', () => {
    cancelAnimationFrame(pending);
    pending = requestAnimationFrame(redraw);
  });
  watchLines();
  watchDrops();
  // The first run stands in this entry of the history, its seed in the address.
  inTurn(() => runAddress('replace')).then(() => keepOffline($('offline')));
}

start();
