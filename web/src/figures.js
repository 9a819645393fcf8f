// The three figures of a report, drawn by hand as SVG for the width they are shown at: the
// Kepler solvers (section 2), the error of going forward and back in time (section 3) and the
// six orbits to scale (section 1); and beside each, a table of the numbers it draws.
import { EARTH_RADIUS, ellipse, positionAtMeanAnomaly } from './orbit.js';
import { SHAPES, axis, axisBreak, axisDepth, decades, el, label, labelAt, legend, lineHeight, linear, logarithmic, mark, placeMarks, round, spreadLabels, textWidth } from './svg.js';

const PAD = 4;
// A mark's half width, and the square that it keeps to itself: where rows crowd (figure 1) a
// whole mark and a gap; elsewhere enough that marks may touch but never hide one another.
const R = 3.6;
const CLEAR = 2 * R + 2;
const TOUCH = 1.5 * R;

// The smallest nonzero value a 16-decimal column can print.
const PRINTED_STEP = 1e-16;

// The decade above the largest of `values`, at least `least`.
const decadeAbove = (values, least) => 10 ** Math.ceil(Math.log10(Math.max(least, ...values)));

// Every `step`-th decade of `scale` as ticks, the step such that their labels stand apart.
export function decadeTicks(scale) {
  const span = Math.abs(scale.r0 - scale.r1) / Math.log10(scale.d1 / scale.d0);
  const step = Math.ceil((lineHeight() + 6) / span);
  return decades(scale, step);
}

// An axis with a category "zero" past a break: a band of `zero` px at the `r0` end, and a
// logarithmic scale from `d0` to `d1` over the rest, `gap` px further on. A value's place, with
// `band` [from, to] for the zero band.
export function brokenScale(d0, d1, r0, r1, zero, gap) {
  const sign = Math.sign(r1 - r0);
  const band = [r0, r0 + sign * zero];
  const log = logarithmic(d0, d1, band[1] + sign * gap, r1);
  const at = (value) => (value === 0 ? (band[0] + band[1]) / 2 : log(value));
  return Object.assign(at, { log, band, middle: (band[0] + band[1]) / 2 });
}

// The region where a mark of `value` may stand along a broken axis: the zero band, or a span
// of the continuous part.
function along(scale, value) {
  const [a, b] = value === 0 ? scale.band : [scale.log.r0, scale.log.r1];
  return [Math.min(a, b) + R + 1, Math.max(a, b) - R - 1];
}

// The marks of a figure set apart, with a zero band along x and one along y that grow until
// each mark has a place (the rest of the axis shrinks by as much). `build(xZero, yZero)` gives
// the marks of each panel, [[mark, ...], ...], for bands of those sizes; each mark keeps a
// square of the first of `clears` for which every mark finds a place, else of the last. The
// panels as placed and the sizes that served.
function setApart(build, clears) {
  let result;
  for (const clear of clears) {
    let [xZero, yZero] = [CLEAR + 4, CLEAR + 4];
    for (let attempt = 0; attempt < 24; attempt += 1) {
      const panels = build(xZero, yZero);
      const unplaced = panels.flatMap((marks) => placeMarks(marks, clear));
      result = { panels, xZero, yZero };
      if (unplaced.length === 0) return result;
      const [xFull, yFull] = [unplaced.some((m) => m.xZero), unplaced.some((m) => m.yZero)];
      if (!xFull && !yFull) break;
      if (xFull) xZero += clear;
      if (yFull) yZero += clear;
    }
  }
  return result;
}

// The bands where zeros stand, shaded: `x` and `y` are [from, to] along each axis, or null.
function zeroBands(x, y, xSpan, ySpan) {
  const rect = ([x0, x1], [y0, y1]) =>
    el('rect', { class: 'zero-band', x: round(Math.min(x0, x1)), y: round(Math.min(y0, y1)), width: round(Math.abs(x1 - x0)), height: round(Math.abs(y1 - y0)) });
  return [x && rect(x, ySpan), y && rect(xSpan, y)].filter(Boolean);
}

export function figureSvg(id, width, height, title, description, children) {
  return el('svg', { id, class: 'figure-svg', role: 'img', width: round(width), height: round(height), viewBox: `0 0 ${round(width)} ${round(height)}` },
    [el('title', {}, title), el('desc', {}, description), ...children]);
}

// The items of a legend for the six orbits: each one's line, in its dash, and its mark.
const orbitItems = (texts) =>
  texts.map((text, k) => ({
    text,
    width: 24,
    className: `series-${k + 1}`,
    symbol: (x, y) => el('g', {}, [el('line', { class: 'series-line', x1: x - 12, x2: x + 12, y1: y, y2: y }), mark(SHAPES[k], x, y, R, { class: 'series-mark' })]),
  }));

// (a) Section 2: the iterations of both solvers and the size of their errors against the
// eccentricity, on logarithmic axes with e = 0 and errors that print as zero past breaks.
function keplerFigure(rows, cap, width, short) {
  const boxes = [];
  const methods = [
    { key: 'simple', name: 'simple iteration', shape: 'circle', count: (r) => r.simpleCount, error: (r) => Math.abs(r.simpleError) },
    { key: 'newton', name: "Newton's method", shape: 'square', count: (r) => r.newtonCount, error: (r) => Math.abs(r.newtonError) },
  ];
  const key = legend([
    ...methods.map((m) => ({ text: m.name, width: 10, symbol: (x, y) => mark(m.shape, x, y, R, { class: m.key }) })),
    { text: `the cap of ${cap} iterations`, width: 24, symbol: (x, y) => el('line', { class: 'cap', x1: x - 12, x2: x + 12, y1: y, y2: y }) },
  ], PAD, PAD, width - PAD, boxes);
  const countTicks = [1, 2, 5, 10, 20, 50, 100].map((n) => ({ value: n, text: String(n) }));
  countTicks.push({ value: cap, text: String(cap), className: 'cap-label' });
  const errorTop = decadeAbove(rows.flatMap((r) => methods.map((m) => m.error(r))), 1e-14);
  const exponents = Array.from({ length: Math.log10(errorTop / PRINTED_STEP) + 1 }, (_, j) => ({ text: { exp: -16 + j } }));
  const left = PAD + axisDepth('left', [...countTicks, ...exponents, { text: '0' }], 'iterations');
  const right = width - PAD - textWidth('1') / 2;
  const countPanel = [key.height + PAD + 10, key.height + PAD + (short ? 120 : 170)];
  const errorPanel = [countPanel[1] + lineHeight() + 24, countPanel[1] + lineHeight() + (short ? 124 : 174)];
  const counts = logarithmic(1, 300, countPanel[1] - 4, countPanel[0]);

  const xAxis = (xZero) => {
    const zero = Math.max(xZero, textWidth('0') + 4);
    const gap = Math.max(10, (textWidth('0') + textWidth('0.001')) / 2 + 6 - zero / 2);
    return brokenScale(0.001, 1, left + 2, right, zero, gap);
  };
  const yAxis = (yZero) => brokenScale(PRINTED_STEP, errorTop, errorPanel[1] - 2, errorPanel[0], yZero, 10);
  // The marks of both panels for zero bands of e `xZero` px wide and of |dE| `yZero` px high.
  const build = (xZero, yZero) => {
    const [x, errors] = [xAxis(xZero), yAxis(yZero)];
    const panel = (y, value, region) =>
      rows.flatMap((row) => methods.map((m) => {
        const v = value(m, row);
        const [x0, x1] = along(x, row.e);
        const [y0, y1] = region(v);
        return { row, m, x: x(row.e), y: y(v), region: { x0, x1, y0, y1 }, xZero: row.e === 0, yZero: y === errors && v === 0 };
      }));
    return [
      panel(counts, (m, r) => m.count(r), (v) => [counts(v), counts(v)]),
      panel(errors, (m, r) => m.error(r), (v) => (v === 0 ? along(errors, 0) : [errors(v), errors(v)])),
    ];
  };
  const set = setApart(build, [CLEAR, TOUCH]);
  const [x, errors] = [xAxis(set.xZero), yAxis(set.yZero)];

  const eTicks = [
    { at: x.middle, text: '0' },
    ...[1, 0.1, 0.01, 0.001].map((e) => ({ at: x(e), text: String(e) })),
    ...[0.001, 0.01, 0.1].flatMap((d) => [2, 3, 4, 5, 6, 7, 8, 9].map((k) => ({ at: x(k * d) }))),
  ];
  const xBreak = (x.band[1] + x.log.r0) / 2;
  const drawn = (marks, kind) =>
    marks.map((m) => mark(m.m.shape, m.px, m.py, R, { class: `${kind}-mark ${m.m.key}`, 'data-row': m.row.k }));
  const panelAxes = (panel, title) => [
    axis('bottom', [left, right], panel[1], eTicks, title, boxes),
    axisBreak(xBreak, panel[1], false),
  ];
  const height = errorPanel[1] + axisDepth('bottom', [], 'e') + PAD;
  return figureSvg('kepler-svg', width, height,
    "Kepler's equation: iterations and error of both solvers against the eccentricity",
    `For the 25 rows of section 2: above, the iterations of simple iteration (circles) and of Newton's method (squares) on a logarithmic axis, capped at ${cap}; below, the size of the error dE in degrees on a logarithmic axis, errors that print as zero in the band below its break. The eccentricity runs on a logarithmic axis, e = 0 left of its break; marks of equal values stand side by side. The table after the figure holds the numbers.`,
    [
      key.node,
      ...zeroBands(x.band, null, null, countPanel),
      ...zeroBands(x.band, errors.band, [left, right], errorPanel),
      el('line', { class: 'cap', x1: left, x2: right, y1: counts(cap), y2: counts(cap) }),
      axis('left', [countPanel[1], countPanel[0]], left, countTicks.map((t) => ({ ...t, at: counts(t.value) })), 'iterations', boxes),
      ...panelAxes(countPanel, ''),
      axis('left', [errorPanel[1], errorPanel[0]], left, [{ at: errors.middle, text: '0' }, ...decadeTicks(errors.log)], '|dE|, degrees', boxes),
      axisBreak(left, (errors.band[1] + errors.log.r0) / 2, true),
      ...panelAxes(errorPanel, 'eccentricity e'),
      ...drawn(set.panels[0], 'count'),
      ...drawn(set.panels[1], 'error'),
    ]);
}

// (b) Section 3: the largest of |dx|, |dy|, |dz| against the interval, for each orbit, both axes
// logarithmic; the interval of 0 days and errors that print as zero stand past breaks.
function propagationFigure(variants, width, short) {
  const boxes = [];
  const key = legend(orbitItems(variants.map((_, v) => `orbit ${v + 1}`)), PAD, PAD, width - PAD, boxes);
  const largest = variants.map((v) => v.rows.map((r) => Math.max(Math.abs(r.dx), Math.abs(r.dy), Math.abs(r.dz))));
  const top = decadeAbove(largest.flat(), 1e-12);
  const exponents = Array.from({ length: Math.log10(top / PRINTED_STEP) + 1 }, (_, j) => ({ text: { exp: -16 + j } }));
  const title = 'largest |dx|, |dy|, |dz|, km';
  const left = PAD + axisDepth('left', [...exponents, { text: '0' }], title);
  const endLabel = Math.max(...variants.map((_, v) => textWidth(String(v + 1))));
  const right = width - PAD - endLabel - 14;
  const plot = [key.height + PAD + 10, key.height + PAD + 10 + Math.max(short ? 170 : 230, textWidth(title) + 24)];
  const xAxis = (zero) => brokenScale(1, 500, left + 2, right, Math.max(zero, textWidth('0') + 4), Math.max(10, textWidth('0') / 2 + textWidth('1') / 2 + 4));
  const yAxis = (zero) => brokenScale(PRINTED_STEP, top, plot[1] - 2, plot[0], zero, 10);
  const build = (xZero, yZero) => {
    const [x, y] = [xAxis(xZero), yAxis(yZero)];
    return [variants.flatMap((variant, v) => variant.rows.map((row, j) => {
      const value = largest[v][j];
      const [x0, x1] = along(x, row.day);
      const [y0, y1] = value === 0 ? along(y, 0) : [y(value), y(value)];
      return { v, day: row.day, x: x(row.day), y: y(value), region: { x0, x1, y0, y1 }, xZero: row.day === 0, yZero: value === 0 };
    }))];
  };
  const set = setApart(build, [TOUCH]);
  const [x, y] = [xAxis(set.xZero), yAxis(set.yZero)];
  const series = variants.map((variant, v) => set.panels[0].filter((m) => m.v === v).sort((a, b) => a.day - b.day));
  const ends = series.map((marks, v) => ({ v, y: marks[marks.length - 1].py, height: lineHeight() }));
  spreadLabels(ends, plot[0], plot[1]);
  const labelX = right + 10;
  const lines = series.map((marks, v) => {
    const end = ends[v];
    const last = marks[marks.length - 1];
    const words = labelAt(String(v + 1), labelX, end.at, { className: 'series-label' });
    boxes.push(words.box);
    return el('g', { class: `delta-series series-${v + 1}`, 'data-orbit': v + 1 }, [
      el('polyline', { class: 'delta-line series-line', points: marks.slice(1).map((m) => `${m.px},${m.py}`).join(' ') }),
      ...marks.map((m) => mark(SHAPES[v], m.px, m.py, R, { class: 'delta-mark series-mark', 'data-orbit': v + 1, 'data-day': m.day })),
      Math.abs(end.at - last.py) > 1 ? el('line', { class: 'leader', x1: last.px + R + 2, x2: labelX - 2, y1: last.py, y2: end.at }) : null,
      words.node,
    ].filter(Boolean));
  });
  const dayTicks = [0, 1, 10, 100, 500, 20, 50].map((day) => ({ at: day === 0 ? x.middle : x(day), text: String(day) }));
  const height = plot[1] + axisDepth('bottom', [], title) + PAD;
  return figureSvg('propagation-svg', width, height,
    'Forward and back in time: the largest position error against the interval',
    'For each of the six orbits of section 3, the largest of |dx|, |dy| and |dz| in km after going forward by the interval and back, against the interval in days, both axes logarithmic; the interval of 0 days stands left of the break in the day axis, and errors that print as zero in the band below the break of the error axis. The table after the figure holds the numbers.',
    [
      key.node,
      ...zeroBands(x.band, y.band, [left, right], plot),
      axis('left', [plot[1], plot[0]], left, [{ at: y.middle, text: '0' }, ...decadeTicks(y.log)], title, boxes),
      axisBreak(left, (y.band[1] + y.log.r0) / 2, true),
      axis('bottom', [left, right], plot[1], dayTicks, 'interval, days', boxes),
      axisBreak((x.band[1] + x.log.r0) / 2, plot[1], false),
      ...lines,
    ]);
}

// (c) Section 1: the six orbits to scale around the Earth, seen from the north pole (the
// equatorial plane, x right and y up) and from the side (x right, z up), each with the
// satellite at its mean anomaly; side by side where the width allows, else one above the other.
function orbitsFigure(orbits, width, short) {
  const boxes = [];
  const key = legend(orbitItems(orbits.map((o, k) => `${k + 1}: a ${Math.round(o.a)} km, e ${o.e}`)), PAD, PAD, width - PAD, boxes);
  const views = [
    { key: 'xy', title: 'Seen from the north: x, y', axes: [0, 1] },
    { key: 'xz', title: 'Seen from the side: x, z', axes: [0, 2] },
  ];
  const paths = orbits.map((orbit) => ellipse(orbit, 180));
  const positions = orbits.map(positionAtMeanAnomaly);
  const reach = Math.max(...paths.flat().flatMap((p) => p.map(Math.abs)));
  const half = Math.ceil((reach * 1.04) / 5000) * 5000;
  const across = width >= 460 ? 2 : 1;
  const size = Math.min(across === 2 ? (width - 2 * PAD - 12) / 2 : width - 2 * PAD, short ? 200 : 320);
  const titleHeight = lineHeight() + 4;
  let bottom = key.height + PAD + 8;
  const panels = views.map((view, n) => {
    const x0 = PAD + (across === 2 ? n * (size + 12) : (width - 2 * PAD - size) / 2);
    const y0 = (across === 2 ? key.height + PAD + 8 : key.height + PAD + 8 + n * (size + titleHeight + 8)) + titleHeight;
    bottom = Math.max(bottom, y0 + size);
    const sx = linear(-half, half, x0, x0 + size);
    const sy = linear(-half, half, y0 + size, y0);
    const [u, w] = view.axes;
    const project = (p) => [sx(p[u]), sy(p[w])];
    const title = label(view.title, x0, y0 - 6 - lineHeight() * 0.24, { className: 'panel-title' });
    boxes.push(title.box);
    return el('g', { class: 'orbit-view', 'data-view': view.key }, [
      title.node,
      el('rect', { class: 'panel', x: round(x0), y: round(y0), width: round(size), height: round(size) }),
      el('circle', { class: 'earth', cx: sx(0), cy: sy(0), r: round(sx(EARTH_RADIUS) - sx(0)) }),
      ...orbits.map((orbit, k) =>
        el('g', { class: `orbit-group series-${k + 1}` }, [
          el('path', {
            class: 'orbit series-line',
            'data-orbit': k + 1,
            'data-view': view.key,
            d: paths[k].map((p, j) => `${j === 0 ? 'M' : 'L'}${project(p).join(' ')}`).join('') + 'Z',
          }),
          mark(SHAPES[k], ...project(positions[k]), R + 0.6, { class: 'satellite series-mark', 'data-orbit': k + 1, 'data-view': view.key }),
        ]),
      ),
    ]);
  });
  // A scale bar of 10,000 km under the panels.
  const bar = (10000 / (2 * half)) * size;
  const barY = bottom + 14;
  const barLabel = labelAt('10 000 km', PAD + bar + 6, barY);
  boxes.push(barLabel.box);
  return figureSvg('orbits-svg', width, barY + lineHeight() / 2 + PAD,
    'The six orbits of section 1 to scale around the Earth',
    `The six orbits of section 1, drawn from a, e, i, Omega and omega, projected on the equatorial plane and on the x, z plane, the Earth of radius ${EARTH_RADIUS} km at the centre and each satellite at the position of its mean anomaly M. The table after the figure holds the numbers.`,
    [key.node, ...panels, el('g', { class: 'scale-bar' }, [el('line', { x1: PAD, x2: round(PAD + bar), y1: barY, y2: barY }), barLabel.node])]);
}

// The tables of the numbers that the figures draw, as the report prints them.
export function table(caption, head, rows) {
  const node = document.createElement('table');
  const cells = (values, name) => {
    const tr = document.createElement('tr');
    for (const value of values) {
      const cell = document.createElement(name);
      if (name === 'th') cell.scope = 'col';
      cell.textContent = value;
      tr.append(cell);
    }
    return tr;
  };
  node.createCaption().textContent = caption;
  node.createTHead().append(cells(head, 'th'));
  node.createTBody().append(...rows.map((row) => cells(row, 'td')));
  return node;
}

const unsigned = (text) => text.replace(/^-/, '');

const TABLES = {
  kepler: (report) => [
    table('The numbers of figure 1: section 2, each row as the report prints it', ['n', 'e', 'E, degrees', 'simple iteration: i', 'simple iteration: dE, degrees', "Newton's method: i", "Newton's method: dE, degrees"],
      report.kepler.map((r) => [r.k, r.e.toFixed(3), r.E.toFixed(4), r.simpleCount, r.simpleErrorText, r.newtonCount, r.newtonErrorText].map(String))),
  ],
  propagation: (report) => [
    table('The numbers of figure 2: for each orbit and interval, the largest of |dx|, |dy|, |dz| as the report prints it', ['orbit', 'interval, days', 'largest of |dx|, |dy|, |dz|, km'],
      report.variants.flatMap((variant, v) => variant.rows.map((row) => [String(v + 1), String(row.day), [row.dxText, row.dyText, row.dzText].map(unsigned).reduce((a, b) => (Number(b) > Number(a) ? b : a))]))),
  ],
  orbits: (report) => [
    table("The numbers of figure 3: each orbit's elements, as section 1 prints them", ['orbit', 'a, km', 'e', 'i, degrees', 'Omega, degrees', 'omega, degrees', 'M, degrees'],
      report.orbits.map((o, k) => [String(k + 1), o.aText, o.eText, o.iText, String(o.Omega), String(o.omega), String(o.M)])),
    table("The satellite's position at M, as section 1 prints it", ['orbit', 'x, km', 'y, km', 'z, km'], report.orbits.map((o, k) => [String(k + 1), ...o.positionText])),
  ],
};

export const FIGURES = [
  { id: 'figure-kepler', table: 'kepler', draw: (report, width, short) => keplerFigure(report.kepler, report.iterationCap, width, short),
    caption: (report) => `Figure 1. Section 2: iterations (above; the cap of ${report.iterationCap} dashed) and |dE| in degrees (below; errors printed as 0 in the band past the break) against e, all three axes logarithmic; circles simple iteration, squares Newton's method.` },
  { id: 'figure-propagation', table: 'propagation', draw: (report, width, short) => propagationFigure(report.variants, width, short),
    caption: () => 'Figure 2. Section 3: largest of |dx|, |dy|, |dz| in km against the interval in days, both logarithmic; 0 days and errors printed as 0 stand past the axis breaks.' },
  { id: 'figure-orbits', table: 'orbits', draw: (report, width, short) => orbitsFigure(report.orbits, width, short),
    caption: () => 'Figure 3. Section 1: the six orbits to scale, projected on the equatorial plane (x, y) and on the x, z plane, the Earth at the centre, each satellite at its mean anomaly M.' },
];

// The figures of `report` (as the module's reader gives it, module.js's readReport), `width` px wide, as a fragment to put in the
// page: each a <figure> with its drawing, its caption and its table, shown on request.
export function drawFigures(report, width) {
  const fragment = document.createDocumentFragment();
  for (const figure of FIGURES) {
    const node = document.createElement('figure');
    node.id = figure.id;
    const caption = document.createElement('figcaption');
    caption.textContent = figure.caption(report);
    const numbers = document.createElement('div');
    numbers.className = 'numbers visually-hidden';
    numbers.id = `${figure.id}-numbers`;
    numbers.tabIndex = 0;
    numbers.setAttribute('role', 'region');
    numbers.setAttribute('aria-label', `The numbers of ${caption.textContent.slice(0, 9).toLowerCase()}`);
    numbers.append(...TABLES[figure.table](report));
    const toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.className = 'show-numbers';
    toggle.textContent = 'Show the numbers';
    toggle.setAttribute('aria-expanded', 'false');
    toggle.setAttribute('aria-controls', numbers.id);
    node.append(figure.draw(report, width), caption, toggle, numbers);
    fragment.append(node);
  }
  return fragment;
}

// Draws the figures of `report` again, for a new width, in the figures `figures` holds; `short`
// for a printed page, where all three stand on the first.
export function redrawFigures(figures, report, width, short = false) {
  for (const figure of FIGURES) {
    const svg = figures.querySelector(`#${figure.id} > svg`);
    if (svg) svg.replaceWith(figure.draw(report, width, short));
  }
}

// The button under a figure that shows or hides its table.
export function toggleNumbers(button) {
  const open = button.getAttribute('aria-expanded') !== 'true';
  button.setAttribute('aria-expanded', String(open));
  button.textContent = open ? 'Hide the numbers' : 'Show the numbers';
  document.getElementById(button.getAttribute('aria-controls')).classList.toggle('visually-hidden', !open);
}
