// The lecturer's panel, loaded only when it is opened (#lecturer): from a class list and the
// course's secret, each student's seed and link, as seminar-class gives them: the CSV
// "id,name,seed,link" (the module's class_list and class_csv, the same bytes) and a printable
// A4 class sheet with each link as a QR code (lean-qr's smallest build, lean-qr/nano). The
// seeds are WebCrypto's HMAC-SHA-256 (seeds.js); the secret's bytes stay in this function's
// variables: nothing sends, shows or keeps them, and the module never sees them.
import { correction, generate } from 'lean-qr/nano';

import { secretOfFile, studentSeed } from './seeds.js';
// The class sheet's style, as seminar-class's --sheet has it.
import SHEET_STYLE from '../../lecturer/sheet.css';

const $ = (id) => document.getElementById(id);

const QUIET_ZONE = 4;

// The text as HTML writes it in an element or an attribute.
const html = (text) => text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

// The QR code of `text` (error correction M at least) as an SVG image of its modules, with the
// quiet zone of four modules around them, as seminar-class draws it.
export function qrSvg(text) {
  const code = generate(text, { minCorrectionLevel: correction.M });
  const size = code.size + 2 * QUIET_ZONE;
  let path = '';
  for (let y = 0; y < code.size; y += 1) {
    for (let x = 0; x < code.size; x += 1) if (code.get(x, y)) path += `M${x + QUIET_ZONE} ${y + QUIET_ZONE}h1v1h-1z`;
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${size} ${size}" shape-rendering="crispEdges" role="img" aria-label="QR code of the link"><rect width="${size}" height="${size}" fill="#fff"/><path d="${path}" fill="#000"/></svg>`;
}

// The class sheet: one slip per student, with the name, the link as text and as a QR code, and
// the id and seed, to print on A4 and cut apart: the page's own of seminar-class's --sheet.
export function classSheet(course, rows) {
  const slips = rows
    .map(({ id, name, seed, link }) => `<section class="slip">${qrSvg(link)}<div><p class="name">${html(name)}</p><p class="link">${html(link)}</p><p class="seed">${html(id)}, seed ${seed}</p></div></section>\n`)
    .join('');
  return `<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>${html(course)}: the seminar's links</title>\n<style>\n${SHEET_STYLE}</style>\n</head>\n<body>\n<header>\n<h1>${html(course)}: Seminar 1, the elliptic orbit</h1>\n<p>One slip per student: cut along the dashed lines. The link opens the student's own report.</p>\n</header>\n<main class="slips">\n${slips}</main>\n</body>\n</html>\n`;
}

const capital = (text) => text[0].toUpperCase() + text.slice(1);

let urls = [];

// The links `links` to the bytes as a file of `type`.
function offer(links, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  urls.push(url);
  for (const link of links) link.href = url;
}

// The panel's message; `state` (its data-state) is 'working', 'made', or 'refused'.
function say(text, state) {
  const message = $('class-message');
  message.textContent = text;
  message.dataset.state = state;
  message.classList.toggle('error', state === 'refused');
  message.hidden = false;
}

// What the panel makes for the class list `list`, the secret file `secretFile` (Files), the
// course's name and the page's address `base`: { students, seeds, csv, sheet }, or an Error
// whose message says what is refused, as seminar-class refuses it.
async function makeLinks(seminar, { course, list, secretFile, base }) {
  if (course === '') throw new Error("The course's name is needed: the same name, secret and class list give the same seeds.");
  if (/[\u0000-\u001f\u007f]/.test(course)) throw new Error("The course's name has a control character (a line end?).");
  if (!list) throw new Error('The class list is needed: a CSV file whose header names the columns id and name.');
  if (!secretFile) throw new Error("The course's secret file is needed.");
  const classBytes = new Uint8Array(await list.arrayBuffer());
  const listed = seminar.call('class_list', classBytes);
  if (listed.error) throw new Error(`The class list ${list.name}, ${listed.error}.`);
  const secret = new Uint8Array(await secretFile.arrayBuffer());
  let seeds;
  try {
    const key = secretOfFile(secret);
    seeds = await Promise.all(listed.students.map(({ id }) => studentSeed(key, course, id)));
  } catch (error) {
    throw new Error(`${capital(error.message)} (${secretFile.name}).`);
  } finally {
    secret.fill(0);
  }
  const made = seminar.call('class_csv', classBytes, seeds.join('\n'), base);
  if (made.error) {
    const same = made.same ? ` (the students of ${made.same.join('; ')})` : '';
    throw new Error(`${capital(made.error)}${same}.`);
  }
  const rows = listed.students.map(({ id, name }, k) => ({ id, name, seed: String(seeds[k]), link: made.links[k] }));
  return { students: listed.students, seeds, csv: made.csv, sheet: classSheet(course, rows), rows };
}

// The page's address for the links: this one, without its query and its hash.
const pageAddress = () => location.origin + location.pathname;

// openPanel(openReader, onClass): sets the panel up (once). `openReader()` gives the module's
// exports; `onClass({ students, seeds })` hands the class's seeds to the check of reports.
export function openPanel(openReader, onClass) {
  const form = $('class-form');
  if (form.dataset.ready) return;
  form.dataset.ready = 'true';
  $('base').value = pageAddress();
  // WebCrypto, which computes the seeds, is only in a secure context.
  if (!window.isSecureContext || !globalThis.crypto?.subtle) {
    const where = `${location.protocol}//${location.host}`;
    say(`The class's seeds cannot be made here: this page was opened from ${where}, a plain http: address, which browsers do not count as a secure context, and only a secure context (an https: address, or localhost) has WebCrypto, whose HMAC-SHA-256 makes each seed from the secret. Open the page from its https: address, or run seminar-class.`, 'refused');
    for (const control of form.elements) control.disabled = true;
    return;
  }
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const output = $('class-output');
    output.hidden = true;
    urls.forEach((url) => URL.revokeObjectURL(url));
    urls = [];
    say('Making the links\u2026', 'working');
    try {
      const { seminar } = await openReader();
      const made = await makeLinks(seminar, {
        course: $('course').value,
        list: $('class-file').files[0],
        secretFile: $('secret-file').files[0],
        base: $('base').value,
      });
      offer([$('class-csv')], made.csv, 'text/csv');
      offer([$('class-sheet'), $('class-sheet-open')], made.sheet, 'text/html');
      const body = $('class-links').tBodies[0];
      body.replaceChildren(...made.rows.map((row) => {
        const tr = document.createElement('tr');
        for (const text of [row.id, row.name, row.seed, row.link]) {
          const td = document.createElement('td');
          td.textContent = text;
          tr.append(td);
        }
        return tr;
      }));
      output.hidden = false;
      onClass({ students: made.students, seeds: made.seeds });
      say(`${made.students.length} students, each with a seed and a link. The check of report files on this page now also says whose each genuine report is.`, 'made');
    } catch (error) {
      say(error.message, 'refused');
    }
  });
}
