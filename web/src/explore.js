// The page's two explorables, loaded when one is first opened: Kepler's equation step by step
// (#kepler) and one orbit there and back (#orbit). The module's exports kepler, orbit and
// explorables (wasm/explorable_exports.cpp) compute them with the report's own code: every
// number shown is an answer's text, or a count it gives. The drawings' coordinates are the
// answers' numbers for the drawing (plot, drawing); the animation times the drawn points of the
// orbit by E - e sin E in doubles, for the drawing alone. The inputs stand in the address's
// hash (#kepler?e=0.900&E=249&row=17, #orbit?a=...&e=...&i=...&O=...&o=...&M=...), kept with
// replaceState as they change, so that a move adds no entry to the history.

const $ = (id) => document.getElementById(id);
const PAD = 4;
const R = 3;
const TURN = 2 * Math.PI;
const SOLVERS = { simple: 'Simple iteration', newton: "Newton's method" };

// What the page gives (showView's `context`): svg.js's functions and figures.js's figureSvg and
// table, the module's exports (a SeminarModule) and the report shown (its reading, or undefined).
let page;
let choices;
let open = null;
const states = {};
let drawnWidth = 0;
// The drawings are drawn for the view's width, up to 700 px: a printed A4 page's column, where
// they stand as drawn.
const drawingWidth = (result) => Math.min(700, (drawnWidth = result.clientWidth));

// An element with attributes and children (nodes, texts, arrays of them).
function h(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  node.append(...children.flat(2));
  return node;
}

// The view's inputs into the address's hash, in this entry of the history.
function keep(name, state) {
  const query = Object.entries(state)
    .filter(([, value]) => value !== '')
    .map(([key, value]) => `${key}=${encodeURIComponent(value)}`)
    .join('&');
  history.replaceState(history.state, '', `${location.pathname}${location.search}#${name}?${query}`);
}

// The module's answer to the view's inputs, or null: its refusal is said in the view's message
// instead of a result.
function ask(view, ...args) {
  let answer;
  try {
    answer = page.seminar.call(view, ...args);
  } catch (error) {
    answer = { error: error.message };
  }
  const message = $(`${view}-message`);
  const { error } = answer;
  message.textContent = error ? `${error}.` : '';
  message.hidden = !error;
  $(`${view}-result`).hidden = Boolean(error);
  return error ? null : answer;
}

// A table of `rows` (arrays of texts), named `name`, in a box of its own that scrolls.
const table = (name, head, rows) => h('div', { class: 'check-scroll numbers', role: 'region', tabindex: '0', 'aria-label': name }, page.svg.table(name, head, rows));

// ---- Kepler's equation step by step -------------------------------------------------------

// The eccentricities that the e slider steps through, as texts: with a row, its band's steps;
// without, thousandths up to the first band's last and hundredths from there on.
function eSteps(row) {
  const { bands, last } = choices.kepler;
  const multiples = (step, top, from = 0) => {
    const list = [];
    for (let k = from; k <= Math.round(top / step); k += 1) list.push(`0.${String(k).padStart(step.length - 2, '0')}`);
    return list;
  };
  const band = bands.find((b) => row >= b.rows[0] && row <= b.rows[1]);
  if (band) return multiples(band.step, band.last);
  const [fine, , coarse] = bands;
  return [...multiples(fine.step, fine.last), ...multiples(coarse.step, last, Math.round(fine.last / coarse.step) + 1)];
}

// |E_k - E| against k for both solvers, on a logarithmic axis with an error of zero in a band
// below its break.
function keplerPlot(answer, width) {
  const { axis, axisBreak, axisDepth, brokenScale, decadeTicks, el, legend, linear, mark, textWidth } = page.svg;
  const boxes = [];
  const series = [['simple', 'circle'], ['newton', 'square']].map(([key, shape]) => ({ key, shape, values: answer[key].plot }));
  const key = legend(series.map((s) => ({ text: SOLVERS[s.key], width: 10, symbol: (x, y) => mark(s.shape, x, y, R, { class: s.key }) })), PAD, PAD, width - PAD, boxes);
  const errors = series.flatMap((s) => s.values).filter((v) => v > 0);
  const top = 10 ** Math.ceil(Math.log10(Math.max(...errors, 1e-16)));
  const bottom = 10 ** Math.floor(Math.log10(Math.min(...errors, top / 10)));
  const [plotTop, plotBottom] = [key.height + PAD + 10, key.height + PAD + 210];
  const y = brokenScale(bottom, top, plotBottom - 2, plotTop, 14, 10);
  const yTicks = [{ at: y.middle, text: '0' }, ...decadeTicks(y.log)];
  const yTitle = '|Eₖ − E|, degrees';
  const left = PAD + axisDepth('left', yTicks, yTitle);
  const count = Math.max(...series.map((s) => s.values.length));
  const right = width - PAD - textWidth(String(count)) / 2;
  const x = linear(1, count, left + 8, right);
  const step = [1, 2, 5, 10, 20, 50].find((s) => ((right - left) * s) / (count - 1) >= 40) ?? 100;
  const xTicks = [1, count];
  for (let k = step; k < count; k += step) xTicks.push(k);
  // Every count a mark where they stand apart, else every few; the line through them all.
  const spaced = Math.ceil((2 * R + 2) / ((right - left - 8) / (count - 1)));
  const drawn = series.map((s) => [
    el('polyline', { class: `${s.key}-line`, points: s.values.map((v, k) => `${x(k + 1)},${y(v)}`).join(' ') }),
    ...s.values.map((v, k) => (k % spaced && k < s.values.length - 1 ? null : mark(s.shape, x(k + 1), y(v), R, { class: `${s.key} step-mark` }))).filter(Boolean),
  ]);
  return page.svg.figureSvg('kepler-plot', width, plotBottom + axisDepth('bottom', [], 'k') + PAD, 'The error of each iterate',
    "|Eₖ − E| in degrees against k, logarithmic, zero below the break; circles simple iteration, squares Newton's method. The tables below hold the numbers.",
    [
      key.node,
      el('rect', { class: 'zero-band', x: left, y: y.band[1], width: right - left, height: 14 }),
      axis('left', [plotBottom, plotTop], left, yTicks, yTitle, boxes),
      axisBreak(left, y.band[1] - 5, true),
      axis('bottom', [left, right], plotBottom, xTicks.map((k) => ({ at: x(k), text: String(k), className: k === answer.cap ? 'cap-label' : null })), 'k', boxes),
      ...drawn.flat(),
    ]);
}

function keplerView() {
  const state = states.kepler;
  const answer = ask('kepler', state.e, state.E, ...(state.row ? [state.row] : []));
  // The address holds e as the report prints it.
  if (answer) state.e = answer.e;
  keep('kepler', state);
  const steps = eSteps(Number(state.row));
  const [eInput, EInput] = [$('kepler-e'), $('kepler-E')];
  eInput.max = steps.length - 1;
  const at = steps.findIndex((text) => Number(text) === Number(state.e));
  if (at >= 0) eInput.value = at;
  EInput.value = state.E;
  const [e, E] = answer ? [answer.e, answer.E] : [state.e, state.E];
  $('kepler-e-text').textContent = e;
  $('kepler-E-text').textContent = E;
  eInput.setAttribute('aria-valuetext', e);
  $('kepler-row').value = state.row;
  if (answer) {
    const { simple, newton, cap, tolerance } = answer;
    const result = $('kepler-result');
    const head = ['k', 'Eₖ, degrees', 'Eₖ − E, degrees', 'M − (Eₖ − e sin Eₖ), rad', '|Eₖ − Eₖ₋₁|, rad'];
    result.replaceChildren(...[
      h('p', {}, 'M = E − e sin E = ', h('code', {}, answer.M), ` rad. From E = M, each solver stops at an update of ${tolerance} rad or less, or at its cap of ${cap} counts.`),
      answer.line ? [h('p', {}, `Row ${answer.row} as the report prints it:`), h('pre', { class: 'view-lines', id: 'kepler-line' }, answer.line)] : [],
      h('ul', {}, Object.entries(SOLVERS).map(([name, words]) =>
        h('li', { 'data-solver': name }, `${words}: `, h('b', { class: 'count' }, answer[name].count), ` counts, stopped by the ${answer[name].stop}; dE = `, h('code', { class: 'dE' }, answer[name].dE), ' degrees.'))),
      h('p', {}, `${simple.stop === 'cap' ? 'Simple iteration stopped at its cap. Near' : 'Near'} the root its updates shrink the error by |e cos E| = ${simple.contraction}, slowly near 1; Newton's method divides each by 1 − e cos E.`),
      keplerPlot(answer, drawingWidth(result)),
      Object.entries(SOLVERS).map(([name, words]) => table(`${words}, each count k`, head, answer[name].steps.map((s, k) => [k + 1, s.E, s.dE, s.residual, s.change ?? '']))),
    ].flat(2));
  }
}

function setUpKepler() {
  const { bands, last } = choices.kepler;
  $('kepler-inputs').after(h('p', { class: 'hint' }, `The report's rows ${bands.map((b) => `${b.rows[0]}–${b.rows[1]} take e to ${b.last} by ${b.step}`).join(', ')}; without a row, e goes on to ${last}.`));
}

// A move of the view's input `name` (the address's key of its value).
function moved(view, { name, value }) {
  const state = states[view];
  const r = page.report()?.kepler[value - 1];
  if (view === 'orbit') state[name] = value.trim();
  else if (name === 'e') state.e = eSteps(Number(state.row))[value];
  else Object.assign(state, name === 'row' && r ? { e: r.e.toFixed(3), E: String(r.E) } : {}, { [name]: value });
}

// ---- One orbit there and back -------------------------------------------------------------

const ELEMENTS = [['a', 'a, km'], ['e', 'e'], ['i', 'i, degrees'], ['O', 'Omega, degrees'], ['o', 'omega, degrees'], ['M', 'M, degrees']];
const still = matchMedia('(prefers-reduced-motion: reduce)');
const PERIOD_MS = 8000;
const STILL = 'Reduced motion is asked for: the satellite stays at M.';
let playing = 0;
// The satellite of the drawing shown at the fraction f of the period from the perigee (null: at
// M), and M's fraction.
let move = () => {};
let startAt = 0;

// What the orbit's drawing shows, said beneath it and to a screen reader.
const ORBIT_WORDS = "The orbit and the Earth to scale, the satellite at M: in the orbit's plane, E at the ellipse's centre (dashed, to the circle of radius a), v at the Earth's (dotted), the area swept since the perigee; seen from the north and the side.";
const turns = (angle) => ((angle % TURN) + TURN) % TURN;

// The orbit to scale: in its own plane (x to the perigee, the Earth's centre at the origin) with
// M, E and v, and projected on the equatorial plane and on the x, z plane, all at one scale; and
// `move` for it.
function orbitDrawing(d, width) {
  const { el, label, lineHeight, linear, mark, round } = page.svg;
  const { semiMajor: a, semiMinor: b, centre: [cx], circle, M } = d.plane;
  const half = Math.max(a - cx, d.earthRadius) * 1.05;
  const across = width >= 690 ? 3 : width >= 480 ? 2 : 1;
  const size = Math.min(320, (width - 2 * PAD - 12 * (across - 1)) / across);
  const title = lineHeight() + 6;
  const scale = size / (2 * half);
  const [rx, ry] = [round(a * scale), round(b * scale)];
  const moves = [];
  const panels = ['In its plane: M, E and v', 'Seen from the north: x, y', 'Seen from the side: x, z'].map((name, n) => {
    const x0 = PAD + (n % across) * (size + 12);
    const y0 = PAD + Math.floor(n / across) * (size + title + 8) + title;
    // The orbit's plane about the ellipse's centre, the others about the Earth's.
    const shift = n ? 0 : cx;
    const [sx, sy] = [linear(shift - half, shift + half, x0, x0 + size), linear(-half, half, y0 + size, y0)];
    const words = label(name, x0, y0 - 6 - lineHeight() * 0.24, { className: 'panel-title' });
    const place = (node, [x, y]) => node.setAttribute('transform', `translate(${sx(x)} ${sy(y)})`);
    const satellite = el('g', { class: 'satellite series-1' }, mark('circle', 0, 0, R + 1, { class: 'series-mark' }));
    const parts = [words.node, el('rect', { class: 'panel', x: x0, y: y0, width: size, height: size }), el('circle', { class: 'earth', cx: sx(0), cy: sy(0), r: Math.max(1, round(d.earthRadius * scale)) })];
    if (n) {
      parts.push(el('path', { class: 'series-line series-1', d: `M${d.ellipse.map((p) => `${sx(p[0])} ${sy(p[n])}`).join('L')}Z` }), satellite);
      moves.push((at) => place(satellite, [at.point[0], at.point[n]]));
    } else {
      const [O, F] = [`${sx(cx)} ${sy(0)}`, `${sx(0)} ${sy(0)}`];
      const area = el('path', { class: 'area' });
      const E = el('path', { class: 'series-line' });
      const v = el('path', { class: 'series-line' });
      const point = el('g', { class: 'series-2' }, mark('diamond', 0, 0, R, { class: 'series-mark' }));
      parts.push(
        area,
        el('circle', { class: 'aux', cx: sx(cx), cy: sy(0), r: rx }),
        el('line', { class: 'aux', x1: sx(cx - a), x2: sx(cx + a), y1: sy(0), y2: sy(0) }),
        el('ellipse', { class: 'series-line series-1', cx: sx(cx), cy: sy(0), rx, ry }),
        el('g', { class: 'series-2' }, E), el('g', { class: 'series-3' }, v), point, satellite);
      // The area swept since the perigee; E's line from the centre to the point of the circle of
      // radius a above the satellite, and on to it; v's from the Earth's centre to the satellite.
      moves.push((at) => {
        const S = `${sx(at.plane[0])} ${sy(at.plane[1])}`;
        area.setAttribute('d', `M${F}L${sx(cx + a)} ${sy(0)}A${rx} ${ry} 0 ${turns(at.E) > Math.PI ? 1 : 0} 0 ${S}Z`);
        E.setAttribute('d', `M${O}L${sx(at.circle[0])} ${sy(at.circle[1])}L${S}`);
        v.setAttribute('d', `M${F}L${S}`);
        place(point, at.circle);
        place(satellite, at.plane);
      });
    }
    return el('g', { class: 'orbit-view' }, parts);
  });
  const svg = page.svg.figureSvg('orbit-svg', width, PAD + Math.ceil(3 / across) * (size + title + 8), 'The orbit to scale, with M, E and v', `${ORBIT_WORDS} The table below has the numbers.`, panels);
  // The times of the drawn points, evenly spaced in E from the perigee, as fractions of the
  // period: for the animation only.
  const count = d.ellipse.length;
  const times = [...d.ellipse.map((_, k) => (TURN * k) / count + (cx / a) * Math.sin((TURN * k) / count)), TURN].map((t) => t / TURN);
  const after = (f) => {
    let k = 0;
    while (times[k + 1] <= f) k += 1;
    const E = (TURN * (k + (f - times[k]) / (times[k + 1] - times[k]))) / count;
    const plane = [cx + a * Math.cos(E), b * Math.sin(E)];
    return { point: d.perigee.map((p, j) => plane[0] * p + plane[1] * d.ahead[j]), plane, E, circle: [plane[0], a * Math.sin(E)] };
  };
  const atM = { point: d.satellite, plane: d.plane.satellite, E: d.plane.E, circle };
  move = (f) => moves.forEach((to) => to(f === null ? atM : after(f)));
  move(null);
  startAt = turns(M) / TURN;
  return svg;
}

function stop(said = '') {
  cancelAnimationFrame(playing);
  playing = 0;
  move(null);
  delete $('orbit').dataset.playing;
  $('orbit-play').setAttribute('aria-pressed', 'false');
  $('orbit-motion').textContent = said;
}

function play() {
  if (playing || $('orbit-result').hidden) return stop();
  if (still.matches) return stop(STILL);
  const begun = performance.now();
  $('orbit').dataset.playing = '';
  $('orbit-play').setAttribute('aria-pressed', 'true');
  $('orbit-motion').textContent = `One period in ${PERIOD_MS / 1000} s: fast at the perigee, slow at the apogee.`;
  const frame = (now) => {
    const done = (now - begun) / PERIOD_MS;
    if (done >= 1) return stop();
    move((startAt + done) % 1);
    playing = requestAnimationFrame(frame);
  };
  playing = requestAnimationFrame(frame);
}

function orbitView() {
  stop();
  const state = states.orbit;
  const answer = ask('orbit', ...ELEMENTS.map(([key]) => state[key]));
  keep('orbit', state);
  for (const [key] of ELEMENTS) if ($(`orbit-${key}`).value.trim() !== state[key]) $(`orbit-${key}`).value = state[key];
  if (answer) {
    const result = $('orbit-result');
    const { E, v, newtonCount } = answer.anomalies;
    const lines = (id, text) => h('pre', { class: 'view-lines', id }, text.join('\n'));
    result.replaceChildren(...[
      h('p', {}, 'As section 1 prints them:'),
      lines('orbit-lines', answer.lines),
      answer.recovered
        ? [h('p', {}, 'The elements recovered from the first state:'), lines('orbit-recovered', answer.recovered)]
        : h('p', {}, `No elements come back: ${answer.undefined}.`),
      answer.note ? h('p', {}, `${answer.note}.`) : [],
      h('p', {}, `By Newton's method in ${newtonCount} counts, M = E − e sin E (rad) gives E = `, h('code', {}, E), ' degrees; tan(v/2) = √((1 + e)/(1 − e)) tan(E/2) gives v = ', h('code', {}, v),
        ' degrees; the area swept since the perigee is M/360° of the ellipse.'),
      h('figure', {}, orbitDrawing(answer.drawing, drawingWidth(result)), h('figcaption', {}, ORBIT_WORDS)),
      table('The numbers of the drawing', ['at M', 'x', 'y', 'z'], [['position, km', ...answer.state.position], ['velocity, m/s', ...answer.state.velocity], ['E, v, degrees', E, v, '']]),
    ].flat(2));
  }
}

function setUpOrbit() {
  $('orbit-inputs').append(...ELEMENTS.map(([key, name]) =>
    h('p', {}, h('label', { for: `orbit-${key}` }, name), h('input', { id: `orbit-${key}`, name: key, autocomplete: 'off' }))));
  $('orbit-samples').append(...choices.orbit.samples.map((sample, k) => {
    const button = h('button', { type: 'button', class: 'secondary' }, `${k + 1}: e ${sample.e.replace(/0+$/, '')}`);
    button.addEventListener('click', () => {
      const drawn = page.report()?.orbits[k];
      Object.assign(states.orbit, sample, drawn ? { O: String(drawn.Omega), o: String(drawn.omega), M: String(drawn.M) } : {});
      orbitView();
    });
    return button;
  }));
  $('orbit-play').addEventListener('click', play);
  still.addEventListener('change', () => still.matches && playing && stop(STILL));
}

// ---- The views ----------------------------------------------------------------------------

const DEFAULTS = {
  kepler: { e: '0.900', E: '249', row: '' },
  orbit: { a: '25512.56', e: '0.7', i: '64.3', O: '119', o: '212', M: '60' },
};
const VIEWS = { kepler: keplerView, orbit: orbitView };

// showView(name, query, context): shows the view `name` ('kepler' or 'orbit') with the inputs
// of the address's query `query` (each as typed: a '+' is a plus sign) and the defaults for the
// others; null for none.
export function showView(name, query, context) {
  page = context;
  if (!choices) {
    choices = page.seminar.call('explorables');
    for (const view of Object.keys(VIEWS)) {
      // The module's message where it refuses the inputs, else the result, after the inputs.
      $(`${view}-inputs`).after(h('p', { id: `${view}-message`, class: 'view-message', role: 'alert', hidden: '' }), h('div', { id: `${view}-result` }));
      $(view).addEventListener('input', (event) => {
        moved(view, event.target);
        VIEWS[view]();
      });
    }
    setUpKepler();
    setUpOrbit();
    // Drawn anew for a new width (not for a new height, which a phone's scrolling gives).
    addEventListener('resize', () => open && $(`${open}-result`).clientWidth !== drawnWidth && VIEWS[open]());
  }
  stop();
  for (const view of Object.keys(VIEWS)) $(view).hidden = view !== name;
  open = name;
  if (!name) return;
  const given = new URLSearchParams(query.replaceAll('+', '%2B'));
  states[name] = Object.fromEntries(Object.entries(DEFAULTS[name]).map(([key, value]) => [key, given.get(key) ?? value]));
  VIEWS[name]();
  // Opened by a link or an address (the inputs' moves keep the view where it is).
  $(`${name}-heading`).focus({ preventScroll: true });
  $(name).scrollIntoView({ block: 'start' });
}
