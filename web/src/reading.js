// How to read the report: the text of reading.md, which is also the README's section "Reading
// the report", as the page's guide beside the report, and what its tables say of each kind of
// line (the module's reader names the kinds of each line of a report: reader/report_reader.hpp,
// DescribeLine).
// reading.md is plain Markdown of a few kinds of block: paragraphs, "###" headings, indented
// excerpts, tables and "- " lists, with `code` and **bold** inline.

// The blocks of the Markdown text `source`: { kind: 'h', text } | { kind: 'p', text } |
// { kind: 'pre', text } | { kind: 'table', rows: [[cell...]...] } (the first row the header) |
// { kind: 'ul', items: [text...] }.
export function parseReading(source) {
  const blocks = [];
  let last = null;
  for (const line of source.split('\n')) {
    const kind = line === '' ? '' : line.startsWith('    ') ? 'pre' : line.startsWith('### ') ? 'h' : line.startsWith('|') ? 'table' : line.startsWith('- ') ? 'li' : line.startsWith('  ') && last?.kind === 'ul' ? 'more' : 'p';
    if (kind === '') {
      if (last?.kind === 'pre') last.text += '\n';
      else last = null;
      continue;
    }
    if (kind === 'h') {
      blocks.push({ kind, text: line.slice(4) });
      last = null;
    } else if (kind === 'pre') {
      if (last?.kind !== 'pre') blocks.push((last = { kind, text: '' }));
      last.text += line.slice(4) + '\n';
    } else if (kind === 'table') {
      if (last?.kind !== 'table') blocks.push((last = { kind, rows: [] }));
      if (!/^\|[-|]+\|$/.test(line)) last.rows.push(line.slice(1, -1).split(' | ').map((cell) => cell.trim()));
    } else if (kind === 'li') {
      if (last?.kind !== 'ul') blocks.push((last = { kind: 'ul', items: [] }));
      last.items.push(line.slice(2));
    } else if (kind === 'more') {
      last.items[last.items.length - 1] += ' ' + line.trim();
    } else if (last?.kind === 'p') {
      last.text += ' ' + line;
    } else {
      blocks.push((last = { kind, text: line }));
    }
  }
  for (const block of blocks) if (block.kind === 'pre') block.text = block.text.replace(/\n+$/, '\n');
  return blocks;
}

// The key of a table's row: its first cell without the marks of code.
const keyOf = (cell) => cell.replaceAll('`', '');

// What each key of the line tables stands for: key -> the Markdown of its description.
export function lineDescriptions(blocks) {
  const descriptions = new Map();
  for (const block of blocks) {
    if (block.kind !== 'table' || !['Line', 'Column'].includes(block.rows[0][0])) continue;
    for (const [key, text] of block.rows.slice(1)) descriptions.set(keyOf(key), text);
  }
  return descriptions;
}

// Inline Markdown as nodes of `doc`: `code` and **bold**.
export function inline(doc, text) {
  const nodes = [];
  for (const part of text.split(/(`[^`]+`|\*\*[^*]+\*\*)/)) {
    if (part.startsWith('`') && part.length > 1) nodes.push(element(doc, 'code', part.slice(1, -1)));
    else if (part.startsWith('**')) nodes.push(element(doc, 'strong', part.slice(2, -2)));
    else if (part) nodes.push(doc.createTextNode(part));
  }
  return nodes;
}

function element(doc, name, children = [], attributes = {}) {
  const node = doc.createElement(name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  node.append(...[children].flat());
  return node;
}

// The id of a heading of the guide: about-1 to about-4 for the sections, else from its words.
export function headingId(text) {
  const number = /^(\d)\. /.exec(text);
  return `about-${number ? number[1] : text.split(' ')[0].toLowerCase()}`;
}

// The guide as a fragment of `doc`, its headings at `level`.
export function renderReading(doc, blocks, level = 3) {
  const fragment = doc.createDocumentFragment();
  for (const block of blocks) {
    if (block.kind === 'h') fragment.append(element(doc, `h${level}`, inline(doc, block.text), { id: headingId(block.text) }));
    else if (block.kind === 'p') fragment.append(element(doc, 'p', inline(doc, block.text)));
    else if (block.kind === 'pre') fragment.append(element(doc, 'pre', block.text, { class: 'excerpt' }));
    else if (block.kind === 'ul') fragment.append(element(doc, 'ul', block.items.map((item) => element(doc, 'li', inline(doc, item)))));
    else {
      const [head, ...rows] = block.rows;
      const cells = (row, name) => element(doc, 'tr', row.map((cell) => element(doc, name, inline(doc, cell), name === 'th' ? { scope: 'col' } : {})));
      fragment.append(element(doc, 'table', [element(doc, 'thead', cells(head, 'th')), element(doc, 'tbody', rows.map((row) => cells(row, 'td')))]));
    }
  }
  return fragment;
}
