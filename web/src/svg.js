// Small helpers for hand-drawn SVG figures: elements, scales and axes.

const NS = 'http://www.w3.org/2000/svg';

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

// The figure's outer element: an accessible image with a title and a description.
export function figureSvg(id, width, height, title, description, children) {
  return el('svg', {
    id,
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-labelledby': `${id}-title ${id}-desc`,
    class: 'figure-svg',
  }, [el('title', { id: `${id}-title` }, title), el('desc', { id: `${id}-desc` }, description), ...children]);
}

export const round = (value) => Math.round(value * 10) / 10;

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

// "1e-14" as 10 with a raised exponent.
export function powerOfTen(exponent, attributes) {
  return el('text', attributes, ['10', el('tspan', { dy: -5, 'font-size': '0.75em' }, String(exponent))]);
}

// A horizontal axis at y with ticks [{ at, label }] and a title below.
export function bottomAxis(scale, y, ticks, title) {
  return el('g', { class: 'axis' }, [
    el('line', { x1: scale.r0, x2: scale.r1, y1: y, y2: y }),
    ...ticks.map(({ at, label }) =>
      el('g', {}, [
        el('line', { x1: at, x2: at, y1: y, y2: y + 4 }),
        typeof label === 'string' ? el('text', { x: at, y: y + 16, 'text-anchor': 'middle' }, label) : label,
      ]),
    ),
    el('text', { x: (scale.r0 + scale.r1) / 2, y: y + 32, 'text-anchor': 'middle', class: 'axis-title' }, title),
  ]);
}

// A vertical axis at x with ticks [{ at, label }] and a title turned along it.
export function leftAxis(scale, x, ticks, title) {
  const middle = (scale.r0 + scale.r1) / 2;
  return el('g', { class: 'axis' }, [
    el('line', { x1: x, x2: x, y1: scale.r0, y2: scale.r1 }),
    ...ticks.map(({ at, label }) =>
      el('g', {}, [
        el('line', { x1: x - 4, x2: x, y1: at, y2: at }),
        typeof label === 'string' ? el('text', { x: x - 7, y: at + 4, 'text-anchor': 'end' }, label) : label,
      ]),
    ),
    el('text', { x: 14, y: middle, transform: `rotate(-90 14 ${middle})`, 'text-anchor': 'middle', class: 'axis-title' }, title),
  ]);
}

// Ticks at the powers of ten of a logarithmic scale, every `step`-th, for a vertical axis at x.
export function decadeTicks(scale, x, step = 1) {
  const ticks = [];
  for (let p = Math.ceil(Math.log10(scale.d0)); p <= Math.floor(Math.log10(scale.d1)); p += 1) {
    if (p % step !== 0) continue;
    const at = scale(10 ** p);
    ticks.push({ at, label: powerOfTen(p, { x: x - 7, y: at + 4, 'text-anchor': 'end' }) });
  }
  return ticks;
}

// The marks of the figures: a few shapes, centred at (x, y).
export function mark(shape, x, y, size, attributes) {
  const s = size;
  switch (shape) {
    case 'square':
      return el('rect', { x: round(x - s * 0.8), y: round(y - s * 0.8), width: round(s * 1.6), height: round(s * 1.6), ...attributes });
    case 'triangle':
      return el('path', { d: `M${x} ${round(y - s)}L${round(x + s)} ${round(y + s * 0.8)}H${round(x - s)}Z`, ...attributes });
    case 'diamond':
      return el('path', { d: `M${x} ${round(y - s)}L${round(x + s)} ${y}L${x} ${round(y + s)}L${round(x - s)} ${y}Z`, ...attributes });
    case 'down':
      return el('path', { d: `M${x} ${round(y + s)}L${round(x + s)} ${round(y - s * 0.8)}H${round(x - s)}Z`, ...attributes });
    case 'cross':
      return el('path', { d: `M${round(x - s)} ${round(y - s)}L${round(x + s)} ${round(y + s)}M${round(x - s)} ${round(y + s)}L${round(x + s)} ${round(y - s)}`, ...attributes });
    default:
      return el('circle', { cx: x, cy: y, r: s, ...attributes });
  }
}
