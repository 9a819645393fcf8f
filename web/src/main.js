// The page: runs the seminar once on opening (the seed from ?seed=N, or a new one), again on
// the button, and shows a report, its download and its figures; or a report file dropped on
// the page or chosen with the file button.
import { drawFigures } from './figures.js';
import { readReport, ReportError } from './report.js';
import { randomSeed, seedFromAddress } from './seed.js';

const $ = (id) => document.getElementById(id);

// The heading lines at which the report's sections begin, 1-based, for the section links.
const SECTION_STARTS = new Map([
  [3, 'section-1'],
  [85, 'section-2'],
  [114, 'section-3'],
  [212, 'section-4'],
]);

let downloadUrl = null;

function setState(state) {
  document.body.dataset.state = state;
}

function say(text) {
  $('status').textContent = text;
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
  $('report').replaceChildren();
  $('figures').replaceChildren();
  const link = $('download');
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  link.setAttribute('href', '#');
  link.setAttribute('aria-disabled', 'true');
}

// The report's text with its section headings as link targets; its textContent is the text.
function reportView(text) {
  const fragment = document.createDocumentFragment();
  const lines = text.split('\n');
  lines.pop();
  let pending = '';
  lines.forEach((line, index) => {
    const id = SECTION_STARTS.get(index + 1);
    if (id === undefined) {
      pending += line + '\n';
      return;
    }
    fragment.append(pending);
    const heading = document.createElement('span');
    heading.id = id;
    heading.className = 'section-start';
    heading.textContent = line + '\n';
    fragment.append(heading);
    pending = '';
  });
  fragment.append(pending);
  return fragment;
}

// Shows the report `report` (from readReport): the view, the download and the figures, all
// made first and put in the page together.
function show(report, origin) {
  const figures = drawFigures(report);
  const view = reportView(report.text);
  clearReport();
  $('message').hidden = true;
  $('report').append(view);
  $('figures').append(figures);
  downloadUrl = URL.createObjectURL(new Blob([report.bytes], { type: 'text/plain' }));
  const link = $('download');
  link.href = downloadUrl;
  link.removeAttribute('aria-disabled');
  say(origin);
}

function seedLink(seed) {
  const link = document.createElement('a');
  link.href = `?seed=${seed}`;
  link.textContent = String(seed);
  return link;
}

function remember(seed) {
  const item = document.createElement('li');
  item.append('seed ', seedLink(seed));
  $('runs').prepend(item);
}

let runner = null;

// The seminar's WebAssembly module behind runSeminar(seed) -> Promise<Uint8Array>.
async function loadRunner() {
  runner ??= import('./runner.js');
  try {
    return await runner;
  } catch (error) {
    runner = null;
    throw new Error(`the seminar's WebAssembly module could not be loaded (${error.message})`);
  }
}

let busy = false;

async function run(seed) {
  if (busy) return;
  busy = true;
  const started = performance.now();
  setState('running');
  $('run').disabled = true;
  say(`Running the seminar with seed ${seed}\u2026`);
  try {
    const { runSeminar } = await loadRunner();
    const bytes = await runSeminar(seed.toString());
    let report;
    try {
      report = readReport(bytes);
    } catch (error) {
      throw new Error(`the seminar wrote ${error instanceof ReportError ? error.message : error}`);
    }
    show(report, '');
    const took = Math.round(performance.now() - started);
    $('status').replaceChildren(`Run with seed `, seedLink(seed), ` (a link to this run), shown in ${took} ms.`);
    document.body.dataset.runMs = String(took);
    remember(seed);
    document.body.dataset.seed = seed.toString();
    setState('done');
  } catch (error) {
    fail(`The run failed: ${error.message}`);
  } finally {
    $('run').disabled = false;
    busy = false;
  }
}

async function openFile(file) {
  setState('running');
  say(`Reading ${file.name}\u2026`);
  try {
    const report = readReport(new Uint8Array(await file.arrayBuffer()));
    const ends = report.lineEnds === 'LF' ? ' (its LF line ends are CR LF again in the download, as the program writes them)' : '';
    show(report, `Report from the file ${file.name}${ends}.`);
    delete document.body.dataset.seed;
    setState('done');
  } catch (error) {
    fail(error instanceof ReportError ? `${file.name} is ${error.message}.` : `${file.name} could not be read: ${error.message}`);
  }
}

function watchDrops() {
  let depth = 0;
  const overlay = (on) => document.body.classList.toggle('dropping', on);
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    depth += 1;
    overlay(true);
  });
  document.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    if (depth === 0) overlay(false);
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    depth = 0;
    overlay(false);
    const file = event.dataTransfer?.files?.[0];
    if (file) openFile(file);
  });
}

function start() {
  $('run').addEventListener('click', () => run(randomSeed()));
  $('file').addEventListener('change', (event) => {
    const file = event.target.files?.[0];
    if (file) openFile(file);
    event.target.value = '';
  });
  $('download').addEventListener('click', (event) => {
    if (!downloadUrl) event.preventDefault();
  });
  watchDrops();
  let seed;
  try {
    seed = seedFromAddress(location.search) ?? randomSeed();
  } catch (error) {
    fail(`The address asks for a ${error.message}.`);
    return;
  }
  run(seed);
}

start();
