// The three figures of a report, drawn by hand as SVG: the Kepler solvers (section 2), the
// error of going forward and back in time (section 3) and the six orbits to scale (section 1).
import { EARTH_RADIUS, ellipse, positionAtMeanAnomaly } from './orbit.js';
import { DAYS, ITERATION_CAP } from './report.js';
import { bottomAxis, decadeTicks, el, figureSvg, leftAxis, linear, logarithmic, mark, round } from './svg.js';

const WIDTH = 480;
export const ORBIT_COLOURS = ['#0072b2', '#d55e00', '#009e73', '#cc79a7', '#56b4e9', '#e69f00'];
const ORBIT_SHAPES = ['circle', 'square', 'triangle', 'diamond', 'down', 'cross'];

// The smallest nonzero value a 16-decimal column can print.
const PRINTED_STEP = 1e-16;

// The decade above the largest of `values`, at least `least`.
const decadeAbove = (values, least) => 10 ** Math.ceil(Math.log10(Math.max(least, ...values)));

// A log axis for values that may print as zero: the decades from the printed step up, and a
// row below them, past a break in the axis, where zeros stand.
function errorAxis(top, bottom, largest) {
  const zeroRow = bottom;
  const scale = logarithmic(PRINTED_STEP, largest, bottom - 18, top);
  const at = (value) => (value === 0 ? zeroRow : scale(Math.max(value, PRINTED_STEP)));
  return Object.assign(at, { scale, zeroRow });
}

function errorAxisTicks(axis, x, step) {
  return [
    ...decadeTicks(axis.scale, x, step),
    { at: axis.zeroRow, label: el('text', { x: x - 7, y: axis.zeroRow + 4, 'text-anchor': 'end' }, '0') },
  ];
}

// Two short slashes across a vertical axis at y: the axis is broken there.
function axisBreak(x, y) {
  return el('path', { class: 'axis-break', d: `M${x - 5} ${y + 2}l10 -4M${x - 5} ${y + 6}l10 -4` });
}

// (a) Section 2: the iterations of both solvers and the size of their errors against the
// eccentricity, one row of the table two marks in each panel.
function keplerFigure(rows) {
  const left = 58;
  const right = WIDTH - 12;
  const x = linear(0, 1, left, right);
  const xTicks = [0, 0.2, 0.4, 0.6, 0.8, 1].map((e) => ({ at: x(e), label: e.toFixed(1) }));
  // Logarithmic: Newton's few iterations, simple iteration's tens and the cap all show.
  const counts = logarithmic(1, 300, 196, 34);
  const errors = rows.flatMap((row) => [Math.abs(row.simpleError), Math.abs(row.newtonError)]);
  const error = errorAxis(262, 420, decadeAbove(errors, 1e-14));
  const methods = [
    { key: 'simple', name: 'simple iteration', shape: 'circle', count: (r) => r.simpleCount, err: (r) => r.simpleError, text: (r) => r.simpleErrorText },
    { key: 'newton', name: "Newton's method", shape: 'square', count: (r) => r.newtonCount, err: (r) => r.newtonError, text: (r) => r.newtonErrorText },
  ];
  const marks = rows.map((row) =>
    el('g', { class: 'kepler-row', 'data-row': row.k }, methods.flatMap((m) => [
      mark(m.shape, x(row.e), counts(m.count(row)), 3.6, { class: `count-mark ${m.key}`, 'data-row': row.k }),
      mark(m.shape, x(row.e), error(Math.abs(m.err(row))), 3.6, { class: `error-mark ${m.key}`, 'data-row': row.k }),
    ]).map((node, j) => {
      const m = methods[j >> 1];
      node.append(el('title', {}, `row ${row.k}: e ${row.e.toFixed(3)}, E ${row.E} degrees, ${m.name}: ${m.count(row)} iterations, dE ${m.text(row)} degrees`));
      return node;
    })),
  );
  const legend = methods.map((m, j) =>
    el('g', { class: 'legend' }, [
      mark(m.shape, left + 14 + j * 150, 14, 3.6, { class: m.key }),
      el('text', { x: left + 24 + j * 150, y: 18 }, m.name),
    ]),
  );
  return figureSvg(
    'kepler-svg',
    WIDTH,
    462,
    "Kepler's equation: iterations and error of both solvers against the eccentricity",
    `For the 25 rows of section 2: above, the number of iterations of simple iteration (circles) and of Newton's method (squares) on a logarithmic axis, capped at ${ITERATION_CAP}; below, the size of the error dE in degrees on a logarithmic axis, errors that print as zero on the row marked 0.`,
    [
      ...legend,
      el('line', { class: 'cap', x1: left, x2: right, y1: counts(ITERATION_CAP), y2: counts(ITERATION_CAP) }),
      el('text', { class: 'cap-label', x: right - 4, y: counts(ITERATION_CAP) - 4, 'text-anchor': 'end' }, `cap ${ITERATION_CAP}`),
      leftAxis(counts, left, [1, 2, 5, 10, 20, 50, 100].map((n) => ({ at: counts(n), label: String(n) })), 'iterations'),
      bottomAxis(x, 196, xTicks, ''),
      leftAxis({ r0: error.zeroRow, r1: error.scale.r1 }, left, errorAxisTicks(error, left, 2), '|dE|, degrees'),
      axisBreak(left, error.zeroRow - 9),
      bottomAxis(x, 420, xTicks, 'eccentricity e'),
      ...marks,
    ],
  );
}

// (b) Section 3: the largest of |dx|, |dy|, |dz| against the interval, for each orbit, both axes
// logarithmic; the interval of 0 days and errors that print as zero stand past breaks.
function propagationFigure(variants) {
  const left = 58;
  const right = WIDTH - 40;
  const zeroDay = left + 22;
  const x = logarithmic(1, 500, zeroDay + 34, right);
  const dayAt = (day) => (day === 0 ? zeroDay : x(day));
  const largest = variants.map((v) => v.rows.map((r) => Math.max(Math.abs(r.dx), Math.abs(r.dy), Math.abs(r.dz))));
  const error = errorAxis(36, 300, decadeAbove(largest.flat(), 1e-12));
  const series = variants.map((variant, v) => {
    const colour = ORBIT_COLOURS[v];
    const points = variant.rows.map((row, j) => [dayAt(row.day), error(largest[v][j])]);
    return el('g', { class: 'delta-series', 'data-orbit': v + 1, stroke: colour, fill: colour }, [
      el('polyline', { class: 'delta-line', points: points.slice(1).map((p) => p.join(',')).join(' '), fill: 'none' }),
      ...variant.rows.map((row, j) => {
        const node = mark(ORBIT_SHAPES[v], points[j][0], points[j][1], 3.4, {
          class: 'delta-mark',
          'data-orbit': v + 1,
          'data-day': row.day,
        });
        node.append(el('title', {}, `orbit ${v + 1}, ${row.day} days: largest of |dx|, |dy|, |dz| ${largest[v][j] === 0 ? '0' : largest[v][j].toExponential(1)} km`));
        return node;
      }),
      el('text', { class: 'series-label', x: right + 8, y: points[6][1] + 4, stroke: 'none' }, String(v + 1)),
    ]);
  });
  const dayTicks = DAYS.map((day) => ({ at: dayAt(day), label: String(day) }));
  const legend = variants.map((variant, v) =>
    el('g', { class: 'legend', stroke: ORBIT_COLOURS[v], fill: ORBIT_COLOURS[v] }, [
      mark(ORBIT_SHAPES[v], left + 18 + v * 66, 12, 3.4, {}),
      el('text', { x: left + 26 + v * 66, y: 16, stroke: 'none' }, `orbit ${v + 1}`),
    ]),
  );
  return figureSvg(
    'propagation-svg',
    WIDTH,
    342,
    'Forward and back in time: the largest position error against the interval',
    'For each of the six orbits of section 3, the largest of |dx|, |dy| and |dz| in km after going forward by the interval and back, against the interval in days, both axes logarithmic; the interval of 0 days stands left of the break in the day axis, and errors that print as zero on the row marked 0.',
    [
      leftAxis({ r0: error.zeroRow, r1: error.scale.r1 }, left, errorAxisTicks(error, left, 1), 'largest |dx|, |dy|, |dz|, km'),
      axisBreak(left, error.zeroRow - 9),
      bottomAxis({ r0: left, r1: right }, 300, dayTicks, 'interval, days'),
      el('path', { class: 'axis-break', d: `M${zeroDay + 15} 305l4 -10M${zeroDay + 19} 305l4 -10` }),
      ...legend,
      ...series,
    ],
  );
}

// (c) Section 1: the six orbits to scale around the Earth, seen from the north pole (the
// equatorial plane, x right and y up) and from the side (x right, z up), each with the
// satellite at its mean anomaly.
function orbitsFigure(orbits) {
  const views = [
    { key: 'xy', title: 'from the north pole: x, y', axes: [0, 1], labels: ['x', 'y'] },
    { key: 'xz', title: 'from the side: x, z', axes: [0, 2], labels: ['x', 'z'] },
  ];
  const paths = orbits.map((orbit) => ellipse(orbit, 180));
  const positions = orbits.map(positionAtMeanAnomaly);
  const reach = Math.max(...paths.flat().flatMap((p) => p.map(Math.abs)));
  const half = Math.ceil((reach * 1.04) / 5000) * 5000;
  const size = (WIDTH - 30) / 2;
  const panels = views.map((view, n) => {
    const x0 = 10 + n * (size + 10);
    const sx = linear(-half, half, x0, x0 + size);
    const sy = linear(-half, half, 40 + size, 40);
    const [u, w] = view.axes;
    const project = (p) => [sx(p[u]), sy(p[w])];
    return el('g', { class: 'orbit-view', 'data-view': view.key }, [
      el('rect', { class: 'panel', x: x0, y: 40, width: size, height: size }),
      el('text', { x: x0 + 6, y: 54, class: 'panel-title' }, view.title),
      el('line', { class: 'grid', x1: sx(0), x2: sx(0), y1: 40, y2: 40 + size }),
      el('line', { class: 'grid', x1: x0, x2: x0 + size, y1: sy(0), y2: sy(0) }),
      el('text', { x: x0 + size - 6, y: sy(0) - 4, 'text-anchor': 'end', class: 'axis-letter' }, view.labels[0]),
      el('text', { x: sx(0) + 5, y: 52 + 14, class: 'axis-letter' }, view.labels[1]),
      el('circle', { class: 'earth', cx: sx(0), cy: sy(0), r: round(sx(EARTH_RADIUS) - sx(0)) }),
      ...orbits.map((orbit, k) =>
        el('g', { class: 'orbit-group', stroke: ORBIT_COLOURS[k] }, [
          el('path', {
            class: 'orbit',
            'data-orbit': k + 1,
            'data-view': view.key,
            d: paths[k].map((p, j) => `${j === 0 ? 'M' : 'L'}${project(p).join(' ')}`).join('') + 'Z',
            fill: 'none',
          }, el('title', {}, `orbit ${k + 1}: a ${orbit.a} km, e ${orbit.e}, i ${orbit.i}, Omega ${orbit.Omega}, omega ${orbit.omega} degrees`)),
          el('circle', {
            class: 'satellite',
            'data-orbit': k + 1,
            'data-view': view.key,
            cx: project(positions[k])[0],
            cy: project(positions[k])[1],
            r: 4,
            fill: ORBIT_COLOURS[k],
          }, el('title', {}, `orbit ${k + 1} at M ${orbit.M} degrees`)),
        ]),
      ),
    ]);
  });
  // A scale bar of 10,000 km under the first panel, and the orbits' colours.
  const bar = linear(0, half * 2, 0, size);
  const legend = orbits.map((orbit, k) => {
    const [x, y] = [12 + (k % 3) * 154, 12 + Math.floor(k / 3) * 16];
    return el('g', { class: 'legend' }, [
      el('line', { x1: x, x2: x + 14, y1: y, y2: y, stroke: ORBIT_COLOURS[k], 'stroke-width': 3 }),
      el('text', { x: x + 19, y: y + 4 }, `${k + 1}: a ${Math.round(orbit.a)} km, e ${orbit.e}`),
    ]);
  });
  return figureSvg(
    'orbits-svg',
    WIDTH,
    size + 74,
    'The six orbits of section 1 to scale around the Earth',
    `The six orbits of section 1, drawn from a, e, i, Omega and omega, projected on the equatorial plane (left) and on the x, z plane (right), the Earth of radius ${EARTH_RADIUS} km at the centre and each satellite at the position of its mean anomaly M.`,
    [
      ...legend,
      ...panels,
      el('g', { class: 'scale-bar' }, [
        el('line', { x1: 10, x2: 10 + bar(10000), y1: size + 58, y2: size + 58 }),
        el('text', { x: 14 + bar(10000), y: size + 62 }, '10 000 km'),
      ]),
    ],
  );
}

function captioned(id, svg, caption) {
  const node = document.createElement('figure');
  node.id = id;
  const text = document.createElement('figcaption');
  text.textContent = caption;
  node.append(svg, text);
  return node;
}

// The figures of `report` (as readReport gives it), as a fragment to put in the page.
export function drawFigures(report) {
  const fragment = document.createDocumentFragment();
  fragment.append(
    captioned(
      'figure-kepler',
      keplerFigure(report.kepler),
      `Figure 1. Section 2: iterations (above, the cap of ${ITERATION_CAP} dashed) and |dE| in degrees (below; errors printed as 0 on the row past the break) against e, both logarithmic; circles simple iteration, squares Newton.`,
    ),
    captioned(
      'figure-propagation',
      propagationFigure(report.variants),
      'Figure 2. Section 3: largest of |dx|, |dy|, |dz| in km against the interval in days, both logarithmic; 0 days and errors printed as 0 stand past the axis breaks.',
    ),
    captioned(
      'figure-orbits',
      orbitsFigure(report.orbits),
      'Figure 3. Section 1: the six orbits to scale, projected on the equatorial plane (x, y) and on the x, z plane, the Earth at the centre, each satellite at its mean anomaly M.',
    ),
  );
  return fragment;
}
