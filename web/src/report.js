// The reader of a seminar report: the bytes of lect0101.txt in, the numbers that the figures
// draw out. Every line of the report is checked against the layout that the program writes, so
// a file that passes is a whole report and the figures never show half of one.

export const REPORT_LINES = 263;

// The first line of each section, 1-based, and the lines around them.
export const SECTIONS = [
  { id: 'round-trip', title: 'Kepler elements to position and velocity and back', first: 6, last: 83 },
  { id: 'kepler', title: 'Kepler equation: simple iteration and Newton', first: 86, last: 112 },
  { id: 'propagation', title: 'Forward and backward in time', first: 115, last: 210 },
  { id: 'canonical', title: 'Canonical elements', first: 214, last: 263 },
];

// The shape of the six sample orbits, as the report prints them.
export const SAMPLE_ORBITS = [
  { a: '7015.954000', e: '0.001000', i: '51.200000' },
  { a: '9567.210000', e: '0.005000', i: '98.100000' },
  { a: '10205.024000', e: '0.020000', i: '47.700000' },
  { a: '11480.652000', e: '0.100000', i: '73.400000' },
  { a: '12756.280000', e: '0.200000', i: '109.000000' },
  { a: '25512.560000', e: '0.700000', i: '64.300000' },
];

export const DAYS = [0, 1, 10, 20, 50, 100, 500];

// The most iterations that either solver counts.
export const ITERATION_CAP = 242;

const HEADINGS = new Map([
  [1, '  Seminar 1. Elliptic orbit'],
  [2, ''],
  [3, '  from Kepler elements to DesCart coordinates'],
  [4, '  and at the same moment'],
  [5, '  from DesCart coordinates to Kepler elements'],
  [84, ''],
  [85, 'to compare two methods to solve  Kepler equation'],
  [86, ' '.repeat(20) + 'simple iterations'.padStart(28) + 'complex iterations'.padStart(28)],
  [87, '  n      e         E     i' + ' '.repeat(20) + 'dE     i' + ' '.repeat(20) + 'dE'],
  [113, ''],
  [114, 'forward and backward with time'],
  [211, ''],
  [212, '  a first simple try'],
  [213, '    to make deal with canonical elements'],
]);

const DELTA_HEADER = '   day' + ['dx', 'dy', 'dz'].map((c) => ' '.repeat(16) + c + '  km').join('');

// A file that the reader does not take; `line` is the 1-based line that is wrong, 0 for the
// file as a whole.
export class ReportError extends Error {
  constructor(message, line = 0) {
    super(message);
    this.name = 'ReportError';
    this.line = line;
  }
}

// The items of one line: literal text, or a number right-aligned in a field of `width`
// characters (fixed point with `decimals` digits after the point, or an integer). A text
// longer than its field is written whole, so a field is the number with as many blanks before
// it as it falls short of the width.
const text = (literal) => ({ literal });
const real = (width, decimals, name) => ({ width, decimals, name });
const int = (width, name) => ({ width, decimals: null, name });

const REAL = /^-?\d+\.\d+/;
const INT = /^-?\d+/;

// Reads `items` from `line`; the values by name, or null when the line is not of that form.
function matchLine(line, items) {
  const values = {};
  let at = 0;
  for (const item of items) {
    if (item.literal !== undefined) {
      if (!line.startsWith(item.literal, at)) return null;
      at += item.literal.length;
      continue;
    }
    let blanks = 0;
    while (line[at + blanks] === ' ') blanks += 1;
    const found = (item.decimals === null ? INT : REAL).exec(line.slice(at + blanks));
    if (!found) return null;
    const digits = found[0];
    if (item.decimals !== null && digits.length - digits.indexOf('.') - 1 !== item.decimals) return null;
    if (blanks !== Math.max(0, item.width - digits.length)) return null;
    if (/^-?0\d/.test(digits)) return null; // no leading zeros
    values[item.name] = digits;
    at += blanks + digits.length;
  }
  return at === line.length ? values : null;
}

function describe(items) {
  return items
    .map((item) => (item.literal !== undefined ? JSON.stringify(item.literal.trim() || item.literal) : item.name))
    .filter((word) => word !== '""')
    .join(' ');
}

function show(line) {
  const shown = line.length > 60 ? line.slice(0, 57) + '...' : line;
  return JSON.stringify(shown);
}

// A line of the report and its number, read by the layouts below.
class Lines {
  constructor(lines) {
    this.lines = lines;
  }

  // The values of line `n` read as `items`, for the part of the report named `what`.
  read(n, items, what) {
    const values = matchLine(this.lines[n - 1], items);
    if (values === null) {
      throw new ReportError(
        `a damaged report: line ${n} should be ${what} (${describe(items)}), it reads ${show(this.lines[n - 1])}`,
        n,
      );
    }
    return values;
  }

  expect(n, expected, what) {
    if (this.lines[n - 1] !== expected) {
      throw new ReportError(
        `a damaged report: line ${n} should be ${what} ${show(expected)}, it reads ${show(this.lines[n - 1])}`,
        n,
      );
    }
  }
}

function check(condition, n, message) {
  if (!condition) throw new ReportError(`a damaged report: line ${n}: ${message}`, n);
}

function wholeDegrees(value, n, name) {
  check(/^\d+\.0+$/.test(value) && Number(value) < 360, n, `${name} should be a whole degree 0 to 359, it is ${value}`);
  return Number(value);
}

const ANGLE_LINES = [
  ['O', '  degree ascending node', 'Omega'],
  ['o', '  degree argument of perigei', 'omega'],
  ['M', '  degree mean anomaly', 'M'],
];

// The shape and angle lines of one orbit from line `n` on, labels after `lead` (no blank in
// section 1, one in section 3); the mean motion has `motionWidth`/`motionDecimals`.
function readElements(lines, n, k, lead, motionWidth, motionDecimals, description) {
  const shape = SAMPLE_ORBITS[k - 1];
  const shapeLine = (j, items, name, what) => {
    const value = lines.read(n + j, items, `the ${what} of ${description}`)[name];
    check(value === shape[name], n + j, `${description} should have the shape of sample orbit ${k} (${name} ${shape[name]})`);
    return value;
  };
  const a = shapeLine(0, [text(`${lead}a=`), real(18, 6, 'a'), text('  km')], 'a', 'semi-major axis');
  const e = shapeLine(1, [text(`${lead}e=`), real(18, 6, 'e')], 'e', 'eccentricity');
  const i = shapeLine(2, [text(`${lead}i=`), real(18, 6, 'i'), text('  degree')], 'i', 'inclination');
  const orbit = { a: Number(a), e: Number(e), i: Number(i), aText: a, eText: e, iText: i };
  ANGLE_LINES.forEach(([label, unit, name], j) => {
    const value = lines.read(n + 3 + j, [text(`${lead}${label}=`), real(18, 6, name), text(unit)], `${name} of ${description}`)[name];
    orbit[name] = wholeDegrees(value, n + 3 + j, name);
  });
  const motion = lines.read(
    n + 6,
    [text(`${lead}n=`), real(motionWidth, motionDecimals, 'n'), text('  rev./day')],
    `the mean motion of ${description}`,
  ).n;
  orbit.n = Number(motion);
  return orbit;
}

function readRoundTrip(lines) {
  const orbits = [];
  for (let k = 1; k <= 6; k += 1) {
    const n = SECTIONS[0].first + 13 * (k - 1);
    const what = `orbit ${k} of section 1`;
    const orbit = readElements(lines, n, k, '', 18, 6, what);
    orbit.position = [];
    orbit.positionText = [];
    orbit.positionDif = [];
    orbit.velocity = [];
    orbit.velocityDif = [];
    for (let j = 0; j < 3; j += 1) {
      const p = lines.read(
        n + 7 + j,
        [text('position'), real(20, 9, 'value'), text('  km '), text('     dif'), real(22, 16, 'dif'), text('  km')],
        `a position line of ${what}`,
      );
      orbit.position.push(Number(p.value));
      orbit.positionText.push(p.value);
      orbit.positionDif.push(Number(p.dif));
    }
    for (let j = 0; j < 3; j += 1) {
      const v = lines.read(
        n + 10 + j,
        [text('velosity'), real(20, 9, 'value'), text('  m/s'), text('     dif'), real(22, 16, 'dif'), text('  m/s')],
        `a velocity line of ${what}`,
      );
      orbit.velocity.push(Number(v.value));
      orbit.velocityDif.push(Number(v.dif));
    }
    orbits.push(orbit);
  }
  return orbits;
}

const KEPLER_ROW = [
  int(3, 'k'),
  real(7, 3, 'e'),
  real(10, 4, 'E'),
  int(6, 'simpleCount'),
  real(22, 16, 'simpleError'),
  int(6, 'newtonCount'),
  real(22, 16, 'newtonError'),
];

function readKepler(lines) {
  const rows = [];
  for (let k = 1; k <= 25; k += 1) {
    const n = SECTIONS[1].first + 1 + k;
    const row = lines.read(n, KEPLER_ROW, `row ${k} of the Kepler table`);
    check(Number(row.k) === k, n, `the row number should be ${k}, it is ${row.k}`);
    const e = Number(row.e);
    const bandTop = k <= 8 ? 0.01 : k <= 16 ? 0.1 : 0.94;
    check(e >= 0 && e <= bandTop + 1e-12, n, `the eccentricity ${row.e} lies outside 0 to ${bandTop}`);
    const E = wholeDegrees(row.E, n, 'E');
    const counts = [row.simpleCount, row.newtonCount].map(Number);
    for (const count of counts) check(count >= 0 && count <= ITERATION_CAP, n, `an iteration count of ${count} lies outside 0 to ${ITERATION_CAP}`);
    rows.push({
      k,
      e,
      E,
      simpleCount: counts[0],
      simpleError: Number(row.simpleError),
      simpleErrorText: row.simpleError,
      newtonCount: counts[1],
      newtonError: Number(row.newtonError),
      newtonErrorText: row.newtonError,
    });
  }
  return rows;
}

const DELTA_ROW = [real(6, 1, 'day'), real(22, 16, 'dx'), real(22, 16, 'dy'), real(22, 16, 'dz')];

function readPropagation(lines) {
  const variants = [];
  for (let k = 1; k <= 6; k += 1) {
    const n = SECTIONS[2].first + 16 * (k - 1);
    const what = `variant ${k} of section 3`;
    const head = lines.read(n, [text(' variant'), int(4, 'k')], `the first line of ${what}`);
    check(Number(head.k) === k, n, `the variant number should be ${k}, it is ${head.k}`);
    const variant = readElements(lines, n + 1, k, ' ', 24, 12, what);
    lines.expect(n + 8, DELTA_HEADER, `the header of the table of ${what}`);
    variant.rows = DAYS.map((day, j) => {
      const row = lines.read(n + 9 + j, DELTA_ROW, `the row of ${day} days of ${what}`);
      check(Number(row.day) === day, n + 9 + j, `the day should be ${day}, it is ${row.day}`);
      return { day, dx: Number(row.dx), dy: Number(row.dy), dz: Number(row.dz), dxText: row.dx, dyText: row.dy, dzText: row.dz };
    });
    variants.push(variant);
  }
  return variants;
}

// Section 4 is algebra: lists of terms under their headers, each header's count the number of
// term lines that follow it.
const TERM = /^ +-?\d+\.\d{4}( \* [LGHes]\^\{-?\d+\})* \* (sin|cos)\[([+-]\(-?\d+\)\*[a-z])*\]$/;
const LIST_HEADERS = [
  /^ for d[vE]\/d[LGl] , (\d+) terms?$/,
  /^ to [LGHlgh] {2}there are {2}(\d+) terms$/,
];
const SIMPLE_TERM = ' one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)';

function readCanonical(lines) {
  const { first, last } = SECTIONS[3];
  let lists = 0;
  for (let n = first; n <= last; ) {
    const line = lines.lines[n - 1];
    if (line === SIMPLE_TERM) {
      n += 1;
      continue;
    }
    const header = LIST_HEADERS.map((pattern) => pattern.exec(line)).find(Boolean);
    check(header, n, `a header of a list of terms should stand here, it reads ${show(line)}`);
    const count = Number(header[1]);
    for (let j = 1; j <= count; j += 1) {
      check(n + j <= last, n, `the list promises ${count} terms, the report ends first`);
      check(TERM.test(lines.lines[n + j - 1]), n + j, `a term should stand here, it reads ${show(lines.lines[n + j - 1])}`);
    }
    lists += 1;
    n += count + 1;
  }
  check(lists === 12, last, `section 4 should hold 12 lists of terms, it holds ${lists}`);
}

// Splits the bytes into lines: CR LF as the program writes them, or LF alone (an editor or a
// transfer may have changed them), the same in the whole file. Only printable 7-bit characters
// stand between the line ends. `unended` is the text after the last line end.
function splitLines(bytes) {
  if (bytes.length === 0) throw new ReportError('not a report: the file is empty');
  for (let at = 0; at < bytes.length; at += 1) {
    const byte = bytes[at];
    if (byte === 0x0a || byte === 0x0d || (byte >= 0x20 && byte < 0x7f)) continue;
    const hex = byte.toString(16).toUpperCase().padStart(2, '0');
    throw new ReportError(`not a report: byte ${at + 1} (0x${hex}) is not printable 7-bit text`);
  }
  const content = new TextDecoder().decode(bytes);
  const crlf = content.includes('\r\n') || !content.includes('\n');
  const lines = content.split(crlf ? '\r\n' : '\n');
  const unended = lines.pop();
  lines.forEach((line, index) => {
    if (/[\r\n]/.test(line)) {
      throw new ReportError(`a damaged report: line ${index + 1} has a stray line end (the file mixes CR LF and LF)`, index + 1);
    }
  });
  return { lines, unended, crlf };
}

// A line that a short file lacks: it matches nothing.
const MISSING = '\u0000';

// readReport: the report in `bytes` (a Uint8Array), as
//   { text: the report with LF line ends, bytes: the report with CR LF line ends (the given
//     bytes when they have them), lineEnds: 'CRLF' or 'LF' as given, orbits (section 1),
//     kepler (section 2), variants (section 3) }
// or a ReportError that says what is wrong. A short file whose lines are all right is a
// truncated report; one with a wrong line is a damaged one.
export function readReport(bytes) {
  const { lines, unended, crlf } = splitLines(bytes);
  const first = lines.length > 0 ? lines[0] : unended;
  if (!HEADINGS.get(1).startsWith(first) || first === '') {
    throw new ReportError('not a report: it does not begin with the heading "  Seminar 1. Elliptic orbit"', 1);
  }
  const count = lines.length;
  if (count > REPORT_LINES || (count === REPORT_LINES && unended !== '')) {
    throw new ReportError(`a damaged report: it goes on after line ${REPORT_LINES}, its last`, REPORT_LINES + 1);
  }
  const checked = new Lines([...lines, ...new Array(REPORT_LINES - count).fill(MISSING)]);
  // Each check runs on its own; the first wrong line decides. When it is one that the file
  // lacks, every line there is was right: the report is cut off.
  const errors = [];
  const attempt = (read) => {
    try {
      return read(checked);
    } catch (error) {
      if (!(error instanceof ReportError)) throw error;
      errors.push(error);
      return null;
    }
  };
  for (const [n, heading] of HEADINGS) {
    attempt((all) => all.expect(n, heading, heading === '' ? 'an empty line' : 'the heading'));
  }
  const report = { orbits: attempt(readRoundTrip), kepler: attempt(readKepler), variants: attempt(readPropagation) };
  attempt(readCanonical);
  if (errors.length > 0) {
    const firstWrong = errors.reduce((first, error) => (error.line < first.line ? error : first));
    throw firstWrong.line > count ? truncated(count, unended) : firstWrong;
  }
  return {
    ...report,
    text: lines.join('\n') + '\n',
    lineEnds: crlf ? 'CRLF' : 'LF',
    bytes: crlf ? bytes : new TextEncoder().encode(lines.join('\r\n') + '\r\n'),
  };
}

function truncated(count, unended) {
  if (unended !== '') {
    return new ReportError(
      `a truncated report: line ${count + 1} is cut off (it has no line end), a whole report has ${REPORT_LINES} lines`,
      count + 1,
    );
  }
  return new ReportError(`a truncated report: line ${count} is its last, a whole report has ${REPORT_LINES} lines`, count + 1);
}
