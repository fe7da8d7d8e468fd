// The second view: pondera's exact values for a table beside what both editions compute from it,
// with their errors, and the plots of g(r), P(r) and the density. The numbers come from the
// library itself (pondera_core), as values.
import { element, svg, ticks } from './dom.js';

const PROFILE_POINTS = 200;
const OUTSIDE_POINTS = 50;  // g(r) on to twice the radius, at R (1 + i/50)

const series = { exact: '#1d2430', 12: '#c0392b', 20: '#2471a3' };

let core = null;
let section = null;

function loadCore() {
  core ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'pondera_core.js';
    script.onload = () => globalThis.createPonderaCore().then(resolve, reject);
    script.onerror = () => reject(new Error('cannot load pondera_core.js'));
    document.head.append(script);
  });
  return core;
}

const shown = (value) => (Number.isNaN(value) ? 'undefined' : String(value));
const superscripts = (text) => text.replace('^2', '²').replace('^3', '³');

function valueCell(value, quantity, source) {
  return element('td', { 'data-quantity': quantity, 'data-source': source, 'data-value': String(value) }, shown(value));
}

// The library's rows: each quantity exact, and each edition's value and error beside it.
function summaryTable(result) {
  const head = element('tr', {}, ...['', 'exact', 'pndr12', 'error', 'pndr20', 'error', ''].map((t) => element('th', {}, t)));
  const rows = result.summary.map(({ key, label, unit, exact, editions }) => {
    const cells = [element('td', {}, superscripts(label)), valueCell(exact, key, 'exact')];
    for (const cell of editions) {
      if (cell.value === null) {
        cells.push(element('td', {}, cell.computed ? '-' : ''), element('td', { class: 'error' }, ''));
      } else {
        cells.push(valueCell(cell.value, key, String(cell.edition)),
          element('td', { class: 'error', 'data-quantity': key, 'data-source': String(cell.edition),
            'data-error': String(cell.error) }, cell.errorText));
      }
    }
    cells.push(element('td', {}, superscripts(unit)));
    return element('tr', {}, ...cells);
  });
  return element('table', { id: 'pondera-summary' }, element('thead', {}, head), element('tbody', {}, ...rows));
}

// A line plot: `lines` [{name, color, points: [[x, y]...], dots}], x in km.
function plot(title, yLabel, lines) {
  const width = 400, height = 250, left = 74, right = 12, top = 14, bottom = 40;
  const all = lines.flatMap((line) => line.points).filter(([x, y]) => Number.isFinite(x) && Number.isFinite(y));
  const xs = all.map(([x]) => x), ys = all.map(([, y]) => y);
  const xMin = 0, xMax = Math.max(...xs), yMin = Math.min(0, ...ys), yMax = Math.max(...ys) * 1.05 || 1;
  const sx = (x) => left + ((x - xMin) / (xMax - xMin || 1)) * (width - left - right);
  const sy = (y) => top + (1 - (y - yMin) / (yMax - yMin || 1)) * (height - top - bottom);
  const chart = svg('svg', { width, height, viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-label': title });
  for (const x of ticks(xMin, xMax)) {
    chart.append(svg('line', { x1: sx(x), x2: sx(x), y1: top, y2: height - bottom, stroke: '#e3e6eb' }));
    chart.append(svg('text', { x: sx(x), y: height - bottom + 14, 'text-anchor': 'middle', 'font-size': 11 }, String(x)));
  }
  for (const y of ticks(yMin, yMax)) {
    chart.append(svg('line', { x1: left, x2: width - right, y1: sy(y), y2: sy(y), stroke: '#e3e6eb' }));
    chart.append(svg('text', { x: left - 4, y: sy(y) + 4, 'text-anchor': 'end', 'font-size': 11 },
      Math.abs(y) >= 1e5 ? y.toExponential(1) : String(y)));
  }
  chart.append(svg('text', { x: (left + width) / 2, y: height - 6, 'text-anchor': 'middle', 'font-size': 12 }, 'r, km'));
  chart.append(svg('text', { x: 12, y: top + (height - top - bottom) / 2, 'text-anchor': 'middle', 'font-size': 12,
    transform: `rotate(-90 12 ${top + (height - top - bottom) / 2})` }, yLabel));
  for (const line of lines) {
    const points = line.points.filter(([x, y]) => Number.isFinite(x) && Number.isFinite(y));
    if (line.dots) {
      for (const [x, y] of points) {
        chart.append(svg('circle', { cx: sx(x), cy: sy(y), r: 4, fill: line.color, 'data-value': String(y) }));
      }
    } else {
      chart.append(svg('polyline', { points: points.map(([x, y]) => `${sx(x)},${sy(y)}`).join(' '), fill: 'none',
        stroke: line.color, 'stroke-width': line.name === 'exact' ? 2 : 1.4 }));
    }
  }
  const legend = element('div', { class: 'legend' },
    ...lines.map((line) => element('span', { style: `color:${line.color}` }, `${line.dots ? '●' : '—'} ${line.name}`)));
  return element('figure', {}, chart, element('figcaption', {}, title), legend);
}

function plots(result) {
  const km = (r) => r / 1000;
  const radius = result.summary.find((q) => q.key === 'radius').exact;
  const inside = result.points.filter((p) => p.r <= radius);
  const gravityLines = [{ name: 'exact', color: series.exact, points: result.points.map((p) => [km(p.r), p.gravity]) }];
  const pressureLines = [{ name: 'exact', color: series.exact, points: inside.map((p) => [km(p.r), p.pressure]) }];
  for (const run of result.editions) {
    if (run.accelerations.length > 0) {
      gravityLines.push({ name: `pndr${run.edition}`, color: series[run.edition],
        points: run.accelerations.map((g, i) => [km(result.points[i].r), g]) });
    }
    if (run.central_pressure !== null) {
      pressureLines.push({ name: `pndr${run.edition} P(0)`, color: series[run.edition], dots: true,
        points: [[0, run.central_pressure]] });
    }
  }
  return element('div', { class: 'plots' },
    plot('g(r): the acceleration of gravity', 'g, m/s²', gravityLines),
    plot('P(r): the pressure', 'P, Pa', pressureLines),
    plot('the density', 'ρ, kg/m³', [{ name: 'density', color: series.exact, points: inside.map((p) => [km(p.r), p.density]) }]));
}

// The library's answer, or its failure (no memory for a huge input, say) as a message.
// The figure for Earth's rotation and, where the model gives vp and vs, the Love numbers of degree 2,
// as `pondera figure --omega 7.292115e-5 --order 2` (or 1) and `pondera love --ocean crust` give them.
const FIGURE_ROWS = [['eta_surface', 'η(R)'], ['flattening', 'f'], ['inverse_flattening', '1/f'], ['j2', 'J2'], ['j4', 'J4'],
  ['k2_fluid', 'k2, fluid'], ['radau_moment_of_inertia_factor', 'I/(M R²), Darwin–Radau'],
  ['moment_of_inertia_factor', 'I/(M R²), exact'], ['error_estimate', 'error estimate']];
const LOVE_ROWS = [['h', 'h'], ['k', 'k'], ['l', 'l'], ['error_estimate', 'error estimate']];

function figureTable(result) {
  const rows = (values, names) => names.filter(([key]) => key in values).map(([key, label]) =>
    element('tr', {}, element('th', {}, label), element('td', { 'data-key': key }, String(values[key]))));
  const parts = [];
  if (result.figure) {
    const order = result.figureOrder === 2 ? 'f, J2 and J4 to second order' : 'first order';
    parts.push(element('h3', {}, `Hydrostatic figure at Earth's rotation (7.292115e-5 rad/s), ${order}`),
      element('table', { id: 'pondera-figure' }, element('tbody', {}, ...rows(result.figure, FIGURE_ROWS))));
  }
  if (result.love) {
    parts.push(element('h3', {}, 'Static tidal Love numbers of degree 2, the ocean made crust'),
      element('table', { id: 'pondera-love' }, element('tbody', {}, ...rows(result.love, LOVE_ROWS))));
  } else if (result.loveUnavailable) {
    parts.push(element('p', { class: 'hint' }, `Love numbers: ${result.loveUnavailable}`));
  }
  return element('div', { id: 'pondera-tides' }, ...parts);
}

function attempt(compute) {
  try {
    return compute();
  } catch (error) {
    return { error: `the input could not be computed: ${error}` };
  }
}

// The units of a pasted table and G for the exact values, as chosen on the page.
function choices(form) {
  const value = (id) => form.querySelector(id).value;
  return { lengthFactor: value('#pondera-length') === 'km' ? 1e3 : 1, densityFactor: value('#pondera-density') === 'g/cm3' ? 1e3 : 1,
    gravConstant: gravConstants[value('#pondera-g')] };
}
let gravConstants = null;

function samplingNote(result) {
  if (!result.sampledRows) return [];
  return [element('p', { class: 'hint', id: 'pondera-sampling' }, `The editions take a table of at most 20 rows: they ` +
    `are given a ${result.sampledRows.length}-row sampling of ${result.name} (each layer's density at its bottom ` +
    'and top, linear between), and their errors are against the model itself.')];
}

function showResult(output, result, started) {
  if (result.error) {
    output.replaceChildren(element('p', { class: 'message', id: 'pondera-error' }, result.error));
    output.dataset.ready = 'true';
    return;
  }
  window.ponderaResult = result;  // for the browser test
  const notes = [...result.warnings.map((warning) => element('p', { class: 'message' }, warning)),
    ...result.notes.map((note) => element('p', { class: 'message edition-note' }, note))];
  const sameG = result.gravConstant === result.editionGravConstant;
  output.replaceChildren(
    element('p', { class: 'hint' }, `${result.name}: G = ${result.gravConstant} m³/(kg s²)` +
      (sameG ? ', as the editions use; ' : `; the editions use ${result.editionGravConstant}; `) +
      `computed in ${(performance.now() - started).toFixed(0)} ms.`),
    ...samplingNote(result), element('div', { class: 'table-frame' }, summaryTable(result)), ...notes, figureTable(result),
    plots(result));
  output.dataset.ready = 'true';
}

async function computeText(form, output) {
  output.dataset.ready = '';
  const { evaluate } = await loadCore();
  const started = performance.now();
  const radius = form.querySelector('#pondera-radius').value.trim();
  const text = form.querySelector('#pondera-table').value;
  const { lengthFactor, densityFactor, gravConstant } = choices(form);
  showResult(output, attempt(() => evaluate(text, radius, lengthFactor, densityFactor, gravConstant,
    PROFILE_POINTS, OUTSIDE_POINTS)), started);
}

async function computeBuiltin(form, name, output) {
  output.dataset.ready = '';
  const { evaluateBuiltin } = await loadCore();
  const started = performance.now();
  showResult(output, attempt(() => evaluateBuiltin(name, choices(form).gravConstant, PROFILE_POINTS, OUTSIDE_POINTS)), started);
}

const choice = (id, label, options) => element('label', {}, `${label} `,
  element('select', { id }, ...options.map(([value, text]) => element('option', { value }, text))));

export async function show(target) {
  if (section) return;
  section = target;
  const picker = element('select', { id: 'pondera-example' }, element('option', { value: '' }, 'a model or an example…'),
    element('option', { value: 'file:layered_earth.txt' }, 'the layered Earth table of the tests'));
  const radiusLabel = element('span', {}, 'R, m');
  const form = element('form', { id: 'pondera-form' },
    element('p', { class: 'hint' }, 'Paste a table (lines "r D": radius and density in the units chosen below; # starts a comment; ' +
      'a radius written twice is a density jump) or a model file (JSON layers, a named-discontinuity file, CSV with ' +
      'a header), open a file, or pick a model.'),
    element('textarea', { id: 'pondera-table', spellcheck: 'false' }),
    element('div', { class: 'controls' },
      picker,
      element('input', { type: 'file', id: 'pondera-file' }),
      element('label', {}, radiusLabel, ' ', element('input', { id: 'pondera-radius', size: 12, placeholder: 'largest radius' })),
      element('button', { type: 'submit' }, 'Compute')),
    element('div', { class: 'controls' },
      choice('pondera-length', "a table's radii in", [['m', 'm'], ['km', 'km']]),
      choice('pondera-density', 'its densities in', [['kg/m3', 'kg/m³'], ['g/cm3', 'g/cm³']]),
      choice('pondera-g', 'G', [['codata', 'today\'s, 6.67430e-11 (CODATA 2018)'], ['editions', 'the editions\', 6.6372e-11']])));
  const output = element('div', { id: 'pondera-output' });
  target.replaceChildren(form, output);
  let builtin = null;  // the model built in now shown, which a new G recomputes
  form.addEventListener('submit', (event) => { event.preventDefault(); builtin = null; computeText(form, output); });
  form.querySelector('#pondera-length').addEventListener('change', (event) => {
    radiusLabel.textContent = `R, ${event.target.value}`;
  });
  form.querySelector('#pondera-g').addEventListener('change', () => {
    if (builtin) computeBuiltin(form, builtin, output);
    else if (form.querySelector('#pondera-table').value !== '') computeText(form, output);
  });
  picker.addEventListener('change', async () => {
    const [kind, name] = picker.value.split(':');
    builtin = kind === 'builtin' ? name : null;
    if (kind === 'builtin') {
      form.querySelector('#pondera-table').value = '';
      form.querySelector('#pondera-radius').value = '';
      computeBuiltin(form, name, output);
    } else if (kind === 'file') {
      form.querySelector('#pondera-table').value = await (await fetch(name)).text();
      computeText(form, output);
    }
  });
  form.querySelector('#pondera-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (file) {
      builtin = null;
      form.querySelector('#pondera-table').value = await file.text();
      computeText(form, output);
    }
  });
  const library = await loadCore();
  gravConstants = library.gravConstants();
  const { builtinModels } = library;
  for (const model of builtinModels()) {
    picker.append(element('option', { value: `builtin:${model.name}` }, `${model.name.toUpperCase()}: ${model.description}`));
  }
  picker.dataset.ready = 'true';
}
