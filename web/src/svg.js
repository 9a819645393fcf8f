// Hand-drawn SVG figures: elements, scales, labels measured before they are placed, one axis
// function, a legend that wraps, and marks set apart where they would cover each other. The
// figures are drawn for their width in CSS pixels, so that a length here is a pixel on screen.

const NS = 'http://www.w3.org/2000/svg';

// The type of the figures' words, in px.
export const TYPE = 12;

// An SVG element with attributes and children (elements or text).
export function el(name, attributes = {}, children = []) {
  const node = document.createElementNS(NS, name);
  for (const [key, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) node.setAttribute(key, String(value));
  }
  for (const child of [children].flat()) {
    node.append(typeof child === 'string' ? document.createTextNode(child) : child);
  }
  return node;
}

export const round = (value) => Math.round(value * 10) / 10;

// Text measured in the page's own font, as the SVG will draw it. `ascent` and `descent` are
// the font's, as fractions of its size: the height that the browser gives a line of text.
let canvas = null;
let family = '';
const font = { ascent: 0.93, descent: 0.24 };

function measurer() {
  if (!canvas) {
    canvas = document.createElement('canvas').getContext('2d');
    family = getComputedStyle(document.documentElement).fontFamily;
    canvas.font = `100px ${family}`;
    const metrics = canvas.measureText('Mg');
    if (metrics.fontBoundingBoxAscent) [font.ascent, font.descent] = [metrics.fontBoundingBoxAscent / 100, metrics.fontBoundingBoxDescent / 100];
  }
  return canvas;
}

const widths = new Map();

export function textWidth(text, size = TYPE) {
  const key = `${size} ${text}`;
  let width = widths.get(key);
  if (width === undefined) {
    const context = measurer();
    context.font = `${size}px ${family}`;
    width = context.measureText(text).width;
    widths.set(key, width);
  }
  return width;
}

// The height of a line of text of `size`, and the drop from its middle to its baseline.
export const lineHeight = (size = TYPE) => (measurer(), (font.ascent + font.descent) * size);
const middleToBaseline = (size) => ((font.ascent - font.descent) / 2) * size;

// A label: its node and its box { x0, y0, x1, y1 }. `text` is a string or { exp } for a power
// of ten, 10 with a raised exponent; (x, y) is its baseline's anchor point.
export function label(text, x, y, { anchor = 'start', size = TYPE, className } = {}) {
  measurer();
  const power = typeof text === 'object';
  const exponent = power ? String(text.exp).replace('-', '\u2212') : '';
  const raise = size * 0.4;
  const width = power ? textWidth('10', size) + textWidth(exponent, size * 0.75) : textWidth(text, size);
  const x0 = anchor === 'end' ? x - width : anchor === 'middle' ? x - width / 2 : x;
  const top = power ? Math.max(font.ascent * size, raise + font.ascent * size * 0.75) : font.ascent * size;
  const node = el('text', { x: round(x), y: round(y), 'text-anchor': anchor === 'start' ? null : anchor, class: className, 'font-size': size === TYPE ? null : size },
    power ? ['10', el('tspan', { dy: -round(raise), 'font-size': round(size * 0.75) }, exponent)] : text);
  return { node, width, box: { x0, y0: y - top, x1: x0 + width, y1: y + font.descent * size } };
}

// A label centred vertically on y.
export const labelAt = (text, x, y, options = {}) => label(text, x, y + middleToBaseline(options.size ?? TYPE), options);

export const overlaps = (a, b, gap = 0) => a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;

// A linear scale from [d0, d1] to [r0, r1].
export function linear(d0, d1, r0, r1) {
  const scale = (value) => round(r0 + ((value - d0) / (d1 - d0)) * (r1 - r0));
  return Object.assign(scale, { d0, d1, r0, r1 });
}

// A logarithmic scale from [d0, d1] (both positive) to [r0, r1].
export function logarithmic(d0, d1, r0, r1) {
  const inner = linear(Math.log10(d0), Math.log10(d1), r0, r1);
  const scale = (value) => inner(Math.log10(value));
  return Object.assign(scale, { d0, d1, r0, r1 });
}

// The powers of ten of a logarithmic scale as ticks, every `step`-th.
export function decades(scale, step = 1) {
  const ticks = [];
  for (let p = Math.ceil(Math.log10(scale.d0)); p <= Math.floor(Math.log10(scale.d1)); p += 1) {
    if (p % step === 0) ticks.push({ at: scale(10 ** p), text: { exp: p } });
  }
  return ticks;
}

// The space an axis takes beside its line: the ticks, the widest label and the title.
export function axisDepth(side, ticks, title) {
  const labels = side === 'left' ? Math.max(0, ...ticks.map((t) => label(t.text, 0, 0).width)) : lineHeight();
  return 4 + 3 + labels + (title ? 6 + lineHeight() : 0);
}

// An axis: its line along [r0, r1] at `at` ('left': x = at, 'bottom': y = at), its ticks
// [{ at, text, className }], labelled in the order given as long as a label covers none before
// it (so the first ticks are the ones that matter), and its title, turned along a left axis.
// Pushes the boxes of its words onto `boxes`.
export function axis(side, [r0, r1], at, ticks, title, boxes) {
  const left = side === 'left';
  const parts = [el('line', left ? { x1: at, x2: at, y1: r0, y2: r1 } : { x1: r0, x2: r1, y1: at, y2: at })];
  const own = [];
  for (const tick of ticks) {
    parts.push(el('line', left ? { x1: at - 4, x2: at, y1: tick.at, y2: tick.at } : { x1: tick.at, x2: tick.at, y1: at, y2: at + 4 }));
    if (tick.text === undefined) continue;
    const text = left
      ? labelAt(tick.text, at - 7, tick.at, { anchor: 'end', className: tick.className })
      : label(tick.text, tick.at, at + 7 + font.ascent * TYPE, { anchor: 'middle', className: tick.className });
    if (own.some((box) => overlaps(box, text.box, left ? 1 : 6))) continue;
    own.push(text.box);
    parts.push(text.node);
  }
  if (title) {
    const middle = (r0 + r1) / 2;
    const width = textWidth(title);
    if (left) {
      const x = Math.min(...own.map((box) => box.x0), at - 7) - 6 - font.descent * TYPE;
      parts.push(el('text', { x, y: middle, transform: `rotate(-90 ${x} ${middle})`, 'text-anchor': 'middle', class: 'axis-title' }, title));
      own.push({ x0: x - font.ascent * TYPE, x1: x + font.descent * TYPE, y0: middle - width / 2, y1: middle + width / 2 });
    } else {
      const text = label(title, middle, at + 7 + lineHeight() + 4 + font.ascent * TYPE, { anchor: 'middle', className: 'axis-title' });
      parts.push(text.node);
      own.push(text.box);
    }
  }
  boxes.push(...own);
  return el('g', { class: 'axis' }, parts);
}

// Two short slashes across an axis at (x, y): the axis is broken there.
export function axisBreak(x, y, vertical) {
  return el('path', { class: 'axis-break', d: vertical ? `M${x - 5} ${y + 2}l10 -4M${x - 5} ${y + 6}l10 -4` : `M${x - 4} ${y + 5}l4 -10M${x} ${y + 5}l4 -10` });
}

// A legend of `items` [{ symbol(x, y) -> node, width, text }] in rows from (x, y) that wrap at
// `right`; its node and its height.
export function legend(items, x, y, right, boxes) {
  const gap = 16;
  const row = lineHeight() + 4;
  let [cx, cy] = [x, y];
  const parts = items.map((item) => {
    const text = textWidth(item.text);
    const width = item.width + 5 + text;
    if (cx > x && cx + width > right) [cx, cy] = [x, cy + row];
    const middle = cy + row / 2;
    const words = labelAt(item.text, cx + item.width + 5, middle);
    boxes.push(words.box);
    const node = el('g', { class: `legend ${item.className ?? ''}`.trim() }, [item.symbol(cx + item.width / 2, middle), words.node]);
    cx += width + gap;
    return node;
  });
  return { node: el('g', {}, parts), height: cy + row - y };
}

// The marks of the figures: a few shapes, centred at (x, y), `size` their half width.
export const SHAPES = ['circle', 'square', 'triangle', 'diamond', 'down', 'cross'];

export function mark(shape, x, y, size, attributes) {
  const [s, r] = [size, round];
  switch (shape) {
    case 'square':
      return el('rect', { x: r(x - s * 0.85), y: r(y - s * 0.85), width: r(s * 1.7), height: r(s * 1.7), ...attributes });
    case 'triangle':
      return el('path', { d: `M${r(x)} ${r(y - s)}L${r(x + s)} ${r(y + s * 0.8)}H${r(x - s)}Z`, ...attributes });
    case 'diamond':
      return el('path', { d: `M${r(x)} ${r(y - s)}L${r(x + s)} ${r(y)}L${r(x)} ${r(y + s)}L${r(x - s)} ${r(y)}Z`, ...attributes });
    case 'down':
      return el('path', { d: `M${r(x)} ${r(y + s)}L${r(x + s)} ${r(y - s * 0.8)}H${r(x - s)}Z`, ...attributes });
    case 'cross':
      return el('path', { d: `M${r(x - s)} ${r(y - s)}L${r(x + s)} ${r(y + s)}M${r(x - s)} ${r(y + s)}L${r(x + s)} ${r(y - s)}`, ...attributes });
    default:
      return el('circle', { cx: r(x), cy: r(y), r: s, ...attributes });
  }
}

// Offsets (dx, dy) in steps of `step`, the nearest first, sideways before up and down.
const offsetsByStep = new Map();

function offsets(step) {
  if (!offsetsByStep.has(step)) {
    const all = [];
    for (let i = -40; i <= 40; i += 1) for (let j = -6; j <= 6; j += 1) all.push([i * step, j * step, Math.abs(i) + 3 * Math.abs(j)]);
    offsetsByStep.set(step, all.sort((a, b) => a[2] - b[2]));
  }
  return offsetsByStep.get(step);
}

// Sets apart marks that would cover each other: each of `marks` [{ x, y, region: { x0, x1, y0,
// y1 } }] gets (px, py), the nearest point of its region where its box of `size` square meets no
// other's. A region is where its value lets it stand (a range of x around its own where the
// axis is continuous; a whole band where it says "zero"). Returns the marks that found no place
// (they stand at their own points).
export function placeMarks(marks, size) {
  const placed = [];
  const candidates = offsets(size / 2);
  const unplaced = [];
  const free = (x, y) => placed.every((p) => Math.abs(p.px - x) >= size || Math.abs(p.py - y) >= size);
  for (const m of [...marks].sort((a, b) => a.x - b.x || a.y - b.y)) {
    const { x0, x1, y0, y1 } = m.region;
    const [x, y] = [Math.min(Math.max(m.x, x0), x1), Math.min(Math.max(m.y, y0), y1)];
    const found = candidates.find(([dx, dy]) => {
      const [cx, cy] = [x + dx, y + dy];
      return cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && free(cx, cy);
    });
    if (!found) unplaced.push(m);
    [m.px, m.py] = found ? [round(x + found[0]), round(y + found[1])] : [x, y];
    placed.push(m);
  }
  return unplaced;
}

// Labels [{ y, height }] at the right of a plot, each as near its own y as the others let it:
// set apart by at least their heights, within [top, bottom]. Sets each label's `at`.
export function spreadLabels(labels, top, bottom) {
  const sorted = [...labels].sort((a, b) => a.y - b.y);
  let below = top;
  for (const item of sorted) {
    item.at = Math.max(item.y, below + item.height / 2);
    below = item.at + item.height / 2;
  }
  let above = bottom;
  for (const item of sorted.reverse()) {
    item.at = Math.min(item.at, above - item.height / 2);
    above = item.at - item.height / 2;
  }
}
