// The page: runs the seminar once on opening (the seed from ?seed=N, or a new one), again on
// the button, the seed links and Back and Forward, and shows a report, its download, its
// figures and what each of its lines is; or checks the report files dropped on the page or
// chosen with the file button, each run again on its own draws, and shows one. The address's
// query is the run's seed; its hash is left to views within the page: the lecturer's panel and
// the explorables (explore.js), which a row or an orbit of the report opens at its values.
import { checkFile, differingPart, finding, renderChecks, tally } from './check.js';
import { brokenScale, decadeTicks, drawFigures, figureSvg, redrawFigures, table, toggleNumbers } from './figures.js';
import { keepOffline } from './offline.js';
import guide from './reading.md';
import { inline, lineDescriptions, parseReading, renderReading } from './reading.js';
import { randomSeed, seedFromAddress, seedQuery } from './seed.js';
import { axis, axisBreak, axisDepth, el, label, legend, lineHeight, linear, mark, round, textWidth } from './svg.js';

const $ = (id) => document.getElementById(id);

const blocks = parseReading(guide);
const descriptions = lineDescriptions(blocks);

const LINE_HINT = 'Point at a line of the report, tap it, or go through its lines with the arrow keys: this box says what the line is.';

let downloadUrl = null;
// What is shown: { text, lines, report, difference, seed } for a run, the same with `file` for
// a file; null for nothing. `lines` is what the reader says of each line (null for a file that
// it does not take), `report` the reading whose figures are drawn (null for none), `difference`
// the first line that differs from the program's (of an altered file).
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
  $('difference').hidden = true;
  $('difference').replaceChildren();
  const link = $('download');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  link.setAttribute('href', '#');
  link.setAttribute('aria-disabled', 'true');
}

// The report's text, one span for each line (which says what it is when pointed at, focused or
// tapped), the first line of each section (as the reader says of its lines, `lines`) a link
// target, the line `differs` marked; its textContent is the text.
function reportView(text, lines, differs = 0) {
  const fragment = document.createDocumentFragment();
  let section = 0;
  text
    .split('\n')
    .slice(0, -1)
    .forEach((line, index) => {
      const span = document.createElement('span');
      span.className = 'line';
      span.dataset.line = String(index + 1);
      span.tabIndex = index === 0 ? 0 : -1;
      span.setAttribute('aria-describedby', 'line-info');
      if (lines && lines[index].section > section) {
        section = lines[index].section;
        span.id = `section-${section}`;
        span.classList.add('section-start');
      }
      if (index + 1 === differs) span.classList.add('differs');
      span.textContent = line + '\n';
      fragment.append(span);
    });
  return fragment;
}

// What the line `span` is, in the box under the report: what the reader says of it, in the
// words of the guide's tables.
function explain(span) {
  const n = Number(span.dataset.line);
  const { lines, count, difference, unread } = shown;
  const info = $('line-info');
  const differs = difference?.line === n ? [' It differs from what the program writes for the draws of this file: both stand above the report.'] : [];
  if (!lines) {
    info.replaceChildren(`Line ${n} of ${count}. The reader does not take this file as a report (${unread}), so it says nothing of its lines.`, ...differs);
    return;
  }
  const what = lines[n - 1];
  if (what.keys.length === 0) {
    info.replaceChildren(`Line ${n} of ${count}: ${what.part}.`, ...differs);
    return;
  }
  const place = what.section === 0 ? `Line ${n} of ${count}, ${what.part}` : `Line ${n} of ${count}, section ${what.section}, ${what.part}`;
  const parts = what.keys.length === 1
    ? inline(document, descriptions.get(what.keys[0]))
    : what.keys.flatMap((key, j) => [j ? '; ' : '', ...inline(document, `\`${key}\` ${descriptions.get(key)}`)]);
  const more = document.createElement('a');
  more.href = what.section === 0 ? '#reading-heading' : `#about-${what.section}`;
  more.textContent = what.section === 0 ? 'Reading the report' : `More on section ${what.section}`;
  info.replaceChildren(`${place}: `, ...parts, '.', ...differs, ' ', more, ...tryIt(what));
}

// The link to the explorable that the line `what` (what the reader says of it) opens at its
// values, after its words: for a row of section 2 ("row N"), an orbit of section 1 ("orbit N
// ...") of the report shown; else nothing.
function tryIt(what) {
  const [, part, n] = /^(row|orbit) (\d+)/.exec(what.part) ?? [];
  const report = shown?.report;
  if (!report || !part) return [];
  const [r, o] = [report.kepler[n - 1], report.orbits[n - 1]];
  const link = document.createElement('a');
  [link.href, link.textContent] = part === 'row'
    ? [`#kepler?e=${r.e.toFixed(3)}&E=${r.E}&row=${n}`, 'Try this row step by step']
    : [`#orbit?a=${o.aText}&e=${o.eText}&i=${o.iText}&O=${o.Omega}&o=${o.omega}&M=${o.M}`, 'Try this orbit there and back'];
  return ['. ', link];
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
  showText({ text: report.text, lines: report.lines, report, bytes: report.bytes }, origin, status);
}

// Shows a text of a report's lines: `view` is { text, lines, report (its figures are drawn;
// null for none), bytes (the download; null for none), difference (the check's answer of an
// altered file), unread (the reader's message, where `lines` is null) }.
function showText(view, origin, status) {
  document.body.classList.add('shown');
  document.body.classList.remove('no-report');
  document.body.classList.toggle('no-figures', !view.report);
  const width = view.report ? figureWidth() : drawnWidth;
  const figures = view.report ? drawFigures(view.report, width) : null;
  const lines = reportView(view.text, view.lines, view.difference?.line);
  clearReport();
  drawnWidth = width;
  $('message').hidden = true;
  $('report').append(lines);
  if (figures) $('figures').append(figures);
  $('report-links').hidden = !view.lines;
  if (view.bytes) {
    downloadUrl = URL.createObjectURL(new Blob([view.bytes], { type: 'text/plain' }));
    const link = $('download');
    link.href = downloadUrl;
    link.removeAttribute('aria-disabled');
  }
  say(...status);
  shown = { ...view, ...origin, count: view.text.split('\n').length - 1 };
  if (view.difference) showDifference(view.difference);
  markOverflow();
  printAddress();
}

// The address printed at the top of the first page: the run's (with the inputs of a view, which
// change it as they move), or the file's name.
function printAddress() {
  $('print-address').textContent = shown?.file ? `The report file ${shown.file}` : location.href;
}

// A line as handed in or as the program writes it, the part where the two differ marked.
function markedLine(line, [start, end]) {
  const pre = document.createElement('pre');
  pre.className = 'difference-line';
  const mark = document.createElement('mark');
  mark.textContent = line.slice(start, end) || ' ';
  pre.append(line.slice(0, start), mark, line.slice(end));
  return pre;
}

// Beside the report, the first line of an altered file that differs, as handed in and as the
// program writes it for the file's draws; in the report, that line marked and in view.
function showDifference(check) {
  const box = $('difference');
  const label = (text) => {
    const p = document.createElement('p');
    p.className = 'difference-label';
    p.textContent = text;
    return p;
  };
  const what = document.createElement('p');
  what.textContent = `Line ${check.line} of this file is not what the program writes for the draws it prints; the two differ from column ${check.column} on. ${check.differingLines === 1 ? 'It is the only line that differs.' : `${check.differingLines} lines of 263 differ; this is the first.`}`;
  box.replaceChildren(
    what,
    label(`Line ${check.line} as the file has it:`),
    markedLine(check.printed, differingPart(check.printed, check.recomputed)),
    label(`Line ${check.line} as the program writes it for these draws:`),
    markedLine(check.recomputed, differingPart(check.recomputed, check.printed)),
  );
  box.hidden = false;
  const line = $('report').querySelector(`[data-line="${check.line}"]`);
  const report = $('report');
  report.scrollTop = Math.max(0, line.offsetTop - report.offsetTop - report.clientHeight / 3);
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
  if (!shown?.report) return;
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
  $('check').hidden = true;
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

// The class of the lecturer's panel, { students, seeds }, once it has made their links: the
// check then says whose each genuine report is.
let lecturerClass = null;

// The lecturer's panel (#lecturer), and its code, loaded when it is first opened.
async function openLecturer() {
  const panel = $('lecturer');
  panel.hidden = false;
  $('lecturer-heading').focus();
  try {
    const { openPanel } = await import('./lecturer.js');
    openPanel(openReader, (group) => {
      lecturerClass = group;
    });
  } catch (error) {
    const message = $('class-message');
    message.textContent = `The lecturer's panel could not be loaded: ${error.message}`;
    message.hidden = false;
  }
}

// The explorables, #kepler?... and #orbit?... (explore.js, loaded when one is first opened): the
// view that the hash names, or none.
let explorables = null;

async function followHash() {
  const [, name = null, query = ''] = /^#(kepler|orbit)(?:\?(.*))?/.exec(location.hash) ?? [];
  if (!name && !explorables) return;
  explorables ??= import('./explore.js');
  try {
    const [{ showView }, { seminar }] = await Promise.all([explorables, openReader()]);
    const svg = { axis, axisBreak, axisDepth, brokenScale, decadeTicks, el, figureSvg, label, legend, lineHeight, linear, mark, round, table, textWidth };
    showView(name, query, { svg, seminar, report: () => shown?.report });
  } catch (error) {
    explorables = null;
    say(`The explorable could not be loaded: ${error.message}`);
  }
}

function closeLecturer() {
  $('lecturer').hidden = true;
  history.replaceState(history.state, '', location.pathname + location.search);
}

// The checks of this visit, by their entry in the history, so that Back and Forward show them
// again: { results (checkFile's, in the order of the files), shown (the index of the file
// shown, -1 for none) }.
const checks = new Map();

// Checks the files `list` (Files, one or several), each run again on its own draws, and shows
// the table of their verdicts as a new entry of the history; one file alone is shown too.
async function openFiles(list) {
  setState('running');
  say(list.length === 1 ? `Checking ${list[0].name}\u2026` : `Checking ${list.length} files\u2026`);
  const started = performance.now();
  let results;
  try {
    const { seminar } = await openReader();
    results = [];
    for (const file of list) results.push(await checkFile(seminar, file, lecturerClass));
  } catch (error) {
    const names = list.length === 1 ? list[0].name : `The ${list.length} files`;
    fail(`${names} could not be checked: ${error.message}`);
    return;
  }
  document.body.dataset.checkMs = (performance.now() - started).toFixed(1);
  const id = String(checks.size + 1);
  const check = { results, shown: results.length === 1 ? 0 : -1 };
  checks.set(id, check);
  // The address names no seed while files are shown.
  history.pushState({ check: id, name: results.length === 1 ? results[0].name : `${results.length} files` }, '', location.pathname + location.hash);
  await presentCheck(check);
}

// The table of a check, and the file of it that was shown.
async function presentCheck(check) {
  renderChecks($('check-results'), check.results, check.shown);
  $('check').hidden = false;
  $('check-heading').textContent = check.results.length === 1 ? 'The check of the file' : `The check of ${check.results.length} files`;
  delete document.body.dataset.seed;
  if (check.shown >= 0) {
    await showChecked(check, check.shown);
    return;
  }
  clearReport();
  document.body.classList.add('no-report');
  $('message').hidden = true;
  say(`Checked ${check.results.length} files, each run again on the draws it prints: ${tally(check.results)}. Choose a file's name in the table to see it.`);
  setState('done');
}

// Shows the file `index` of `check`: a genuine one as a report, with its figures and its
// download; an altered one with its first differing line marked beside the program's; an
// unreadable one by the reader's message.
async function showChecked(check, index) {
  check.shown = index;
  [...$('check-results').tBodies[0].rows].forEach((row, k) => {
    if (k === index) row.setAttribute('aria-current', 'true');
    else row.removeAttribute('aria-current');
  });
  const { name, bytes, check: verdict } = check.results[index];
  const found = finding(check.results[index]);
  const ends = verdict.lineEnds === 'LF' ? ' (its LF line ends are CR LF again in the download, as the program writes them)' : '';
  setState('running');
  if (verdict.verdict === 'unreadable') {
    fail(`${name} is ${verdict.message}.`);
    return;
  }
  let report = null;
  let unread = '';
  try {
    report = await read(bytes);
  } catch (error) {
    if (!isReportError(error)) throw error;
    unread = error.message;
  }
  if (verdict.verdict === 'genuine' && report) {
    show(report, { file: name }, [`Report from the file ${name}${ends}: genuine. ${found}`]);
  } else {
    // An altered file is no report of the program's: its text, without figures or download.
    const text = new TextDecoder().decode(bytes).replaceAll('\r\n', '\n');
    showText({ text, lines: report?.lines ?? null, report: null, bytes: null, difference: verdict, unread }, { file: name }, [`The file ${name} is altered. ${found}`]);
  }
  setState('done');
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
    const list = [...(event.dataTransfer?.files ?? [])];
    if (list.length === 0) return;
    event.preventDefault();
    inTurn(() => openFiles(list));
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
    const list = [...(event.target.files ?? [])];
    event.target.value = '';
    if (list.length > 0) inTurn(() => openFiles(list));
  });
  $('lecturer-close').addEventListener('click', closeLecturer);
  addEventListener('hashchange', () => {
    if (location.hash === '#lecturer') openLecturer();
    followHash();
  });
  if (location.hash === '#lecturer') openLecturer();
  followHash();
  // A file's name in the table of a check shows it.
  $('check-results').addEventListener('click', (event) => {
    const button = event.target.closest?.('button.file-name');
    const check = checks.get(history.state?.check);
    if (button && check) inTurn(() => showChecked(check, Number(button.dataset.index)));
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
    const entry = event.state?.check;
    if (entry && checks.has(entry)) inTurn(() => presentCheck(checks.get(entry)));
    else if (entry) inTurn(() => fail(`The report file ${event.state.name} is no longer in the page: open it again.`));
    else {
      // A link within the page (a section of the report) makes an entry of its own, with the
      // seed of the run it was followed in, or none beside a file: nothing to run.
      const seed = addressSeed();
      if (seed !== null && !(shown?.seed !== undefined && seed === shown.seed)) inTurn(() => runAddress('keep'));
    }
  });
  matchMedia('print').addEventListener('change', (event) => {
    printAddress();
    if (!shown?.report) return;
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
