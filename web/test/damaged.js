// Files made from a native report for the readers' tests: the report cut short, each kind of
// line altered, and files that are no report, each with a name that says what it is.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

const encode = (lines, end = '\r\n') => encoder.encode(lines.map((line) => line + end).join(''));

// damagedFiles(sample): [name, bytes] of files made from the report `sample` (a Uint8Array).
export function damagedFiles(sample) {
  const text = decoder.decode(sample);
  const lines = text.split('\r\n').slice(0, -1);
  const files = [];
  const altered = (n, change, what) => {
    const copy = [...lines];
    copy[n - 1] = change(copy[n - 1]);
    files.push([`line ${n}: ${what}`, encode(copy)]);
  };
  for (const count of [1, 2, 5, 6, 18, 83, 84, 85, 87, 112, 113, 150, 210, 213, 214, 262]) {
    files.push([`the first ${count} lines`, encode(lines.slice(0, count))]);
  }
  for (const end of [1, 3, 40, 7000, text.length - 2]) {
    files.push([`cut after ${end} bytes`, encoder.encode(text.slice(0, end))]);
  }
  const kepler = (k) => 87 + k;
  altered(1, (l) => l.replace('Seminar 1', 'Seminar 2'), 'another title');
  altered(3, (l) => l.toUpperCase(), 'a heading in capitals');
  altered(84, () => 'x', 'text for an empty line');
  altered(114, (l) => l + ' ', 'a blank after a heading');
  altered(32, (l) => l.replace('10205.024000', '10205.025000'), 'another shape');
  altered(9, (l) => l.replace('.000000', '.500000'), 'half a degree');
  altered(11, (l) => l.replace(/ +\d+\.000000/, (f) => '360.000000'.padStart(f.length)), '360 degrees');
  altered(13, (l) => l.replace('position ', 'position'), 'a column moved');
  altered(18, (l) => l.replace('  m/s     dif', '  m/s    dif '), 'a label moved');
  altered(16, (l) => l.replace(/dif {3}( |-)0\./, 'dif   $1.'), 'a number without its units digit');
  altered(86, (l) => l.replace('complex', 'Complex'), 'a header in capitals');
  altered(kepler(3), (l) => '  4' + l.slice(3), 'another row number');
  altered(kepler(5), (l) => l.slice(0, 3) + '  0.020' + l.slice(10), 'an eccentricity outside its band');
  altered(kepler(7), (l) => l.slice(0, 3) + ' -0.001' + l.slice(10), 'a negative eccentricity');
  altered(kepler(8), (l) => l.slice(0, 10) + '  360.0000' + l.slice(20), 'E of 360 degrees');
  altered(kepler(25), (l) => l.slice(0, -1), 'a digit short');
  altered(kepler(2), (l) => l.slice(0, 3) + '  0.05' + l.slice(10), 'a field short of its decimals');
  altered(kepler(4), (l) => l.slice(0, 3) + ' 00.005' + l.slice(10), 'a leading zero');
  altered(115, (l) => l.replace('1', '2'), 'another variant number');
  altered(115 + 16 * 2 + 8, (l) => l.replace('dy  km', 'dy   m'), 'another unit');
  altered(115 + 16 * 3 + 9 + 3, (l) => l.replace(' 20.0', ' 30.0'), 'another day');
  altered(115 + 16 * 5 + 7, (l) => l.replace(/(\.\d{11})\d/, '$1'), 'a decimal short');
  altered(214, (l) => l.replace('2 terms', '3 terms'), 'a count too large');
  altered(214, (l) => l.replace('2 terms', '999 terms'), 'a count past the end');
  altered(214, (l) => l.replace('2 terms', '02 terms'), 'a count with a leading zero');
  altered(215, (l) => l.replace('*', 'x'), 'a term with another operator');
  altered(216, (l) => l.replace('sin[', 'tan['), 'a term of another function');
  altered(222, (l) => l.replace('e^{-1}', 'x^{-1}'), 'a term of another variable');
  altered(232, (l) => l.replace('simple', 'single'), 'the simple term misspelt');
  altered(263, (l) => l + 's', 'a letter after the last term');
  altered(150, (l) => l.replace('.', '\t'), 'a tab');
  altered(60, (l) => l.replace('e', '\u00e9'), 'a letter of UTF-8');
  altered(70, (l) => l.replace(/ (\d)/, '"$1'), 'a quote');
  altered(71, (l) => l.replace(/ (\d)/, '\\$1'), 'a backslash');
  const mixed = [...lines];
  mixed[99] += '\n' + mixed.splice(100, 1)[0];
  files.push(['CR LF and LF mixed', encode(mixed)]);
  files.push(['LF throughout', encode(lines, '\n')]);
  files.push(['LF throughout, the first 100 lines', encode(lines.slice(0, 100), '\n')]);
  files.push(['an empty file', new Uint8Array(0)]);
  files.push(['a PNG image', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])]);
  files.push(['UTF-16 text', new Uint8Array([0xff, 0xfe, 0x20, 0x00])]);
  files.push(['a text', encoder.encode('# Notes\r\nThe seminar.\r\n')]);
  files.push(['blank lines', encoder.encode('\r\n\r\n')]);
  files.push(['LF lines of another text', encoder.encode('a\nb\n')]);
  files.push(['the report twice', new Uint8Array([...sample, ...sample])]);
  files.push(['the report and a blank line', new Uint8Array([...sample, 0x0d, 0x0a])]);
  files.push(['the report and text without a line end', new Uint8Array([...sample, 0x41])]);
  return files;
}

// Files that today's JavaScript reader names wrongly, or not at all, and what the module's
// reader says of them: [name, bytes, message].
export function mendedFiles(sample) {
  const text = decoder.decode(sample);
  const lines = text.split('\r\n').slice(0, -1);
  const withLine = (n, line) => encode(lines.map((l, i) => (i === n - 1 ? line : l)));
  const row = (k, simple, newton) => {
    const l = lines[87 + k - 1];
    return l.slice(0, 20) + String(simple).padStart(6) + l.slice(26, 48) + String(newton).padStart(6) + l.slice(54);
  };
  const factors = ' * e^{1}'.repeat(1_000_000);
  const term = lines[215 - 1].replace(' * sin[', `${factors} * sin[`);
  return [
    ['a simple iteration count of 1', withLine(92, row(5, 1, 3)), 'a damaged report: line 92: an iteration count of 1 lies outside 2 to 242'],
    ['an iteration count past the cap', withLine(107, row(20, 243, 5)), 'a damaged report: line 107: an iteration count of 243 lies outside 2 to 242'],
    ["a Newton's count of 0", withLine(93, row(6, 30, 0)), 'a damaged report: line 93: an iteration count of 0 lies outside 2 to 242'],
    ['a file cut between CR and LF', sample.subarray(0, 3000 + text.slice(3000).indexOf('\r\n') + 1),
      `a truncated report: line ${text.slice(0, 3000).split('\r\n').length} is cut off between its CR and its LF, a whole report has 263 lines`],
    ['the whole report but its last LF', sample.subarray(0, sample.length - 1),
      'a truncated report: line 263 is cut off between its CR and its LF, a whole report has 263 lines'],
    ['the first line and its CR', encoder.encode('  Seminar 1. Elliptic orbit\r'),
      'a truncated report: line 1 is cut off between its CR and its LF, a whole report has 263 lines'],
    ['CR line ends alone', encode(lines, '\r'), "a damaged report: its lines end with CR alone, a report's with CR LF"],
    ['another text with CR line ends alone', encoder.encode('a\rb\r'), 'not a report: it does not begin with the heading "  Seminar 1. Elliptic orbit"'],
    ['a million factors in a term', withLine(215, term), `a damaged report: line 215: a term should stand here, it reads ${JSON.stringify(term.slice(0, 57) + '...')}`],
  ];
}
