// The third view: which interiors fit a body's radius, mass and moment of inertia. The library
// (fit_core, in a worker) answers each set of options with the JSON `pondera fit --format json`
// writes for them; this view only collects the texts typed and draws what comes back: the band of
// every shell's least and greatest density, the two models at the ends of the bound chosen, and a
// two-layer model of the same data beneath them; for Earth's data, PREM's density as well.
import { element, svg, ticks } from './dom.js';

const BODIES = {
  earth: { name: 'Earth', radius: '6371e3', mean_density: '5513.4', moi: '0.3307', rho_max: '13100',
    bound: 'mass_fraction(3464231.25)', rho_mantle: '4000' },
  moon: { name: 'the Moon', radius: '1737.4e3', mean_density: '3344', moi: '0.3929:0.0009', rho_max: '8000',
    bound: 'rho(0)', rho_mantle: '3280' },
  mars: { name: 'Mars', radius: '3389.5e3', mean_density: '3934.1', moi: '0.3644:0.0005', rho_max: '8000',
    bound: 'rho(0)', rho_mantle: '3400' },
};
// Two programmes a shell: 60 shells keep the band within about a second in the worker.
const SHELLS = '60';
const colours = { band: '#c9d6ea', bandLabel: '#6f8bb8', lower: '#c0392b', upper: '#2471a3', reference: '#1d2430',
  known: '#1e8449' };
// A real interior drawn where the data are its body's: the built-in model at the radii of pondera's
// --profile, enough of them that its jumps show as steps.
const KNOWN = { name: 'prem', label: 'PREM', steps: 400 };
let knownProfile = null;  // the library's answer for it, asked for once

let section = null;
let current = null;  // the latest run: an earlier one still answering draws nothing more
let worker = null;
let nextId = 0;
const pending = new Map();

function fitWorker() {
  if (!worker) {
    worker = new Worker('fit_worker.js');
    worker.onmessage = ({ data }) => {
      pending.get(data.id)?.(data);
      pending.delete(data.id);
    };
  }
  return worker;
}

// The library's answer to one message (a set of options, or a profile): its JSON text, parsed, and
// the time it took.
function post(message) {
  const id = nextId++;
  return new Promise((resolve) => {
    pending.set(id, resolve);
    fitWorker().postMessage({ id, ...message });
  }).then(({ text, milliseconds }) => ({ text, answer: JSON.parse(text), milliseconds }));
}
const ask = (options) => post({ options });

// The known model, when the data are its body's: radius and mean density within half a percent of its own.
async function knownFor(data) {
  knownProfile ??= post({ profile: { name: KNOWN.name, steps: KNOWN.steps } });
  const known = await knownProfile;
  const near = (value, own) => Math.abs(value - own) <= 0.005 * own;
  return !known.answer.error && near(data.radius, known.answer.radius) && near(data.mean_density, known.answer.mean_density)
    ? known : null;
}

function field(label, name, value, size = 12) {
  return element('label', {}, `${label} `, element('input', { name, value, size: String(size), spellcheck: 'false' }));
}

function form() {
  const body = element('select', { name: 'body' },
    ...Object.entries(BODIES).map(([key, b]) => element('option', { value: key }, b.name)),
    element('option', { value: 'typed' }, 'typed data'));
  const given = element('select', { name: 'given' },
    element('option', { value: 'mean_density' }, 'mean density, kg/m³'), element('option', { value: 'mass' }, 'mass, kg'));
  const monotone = element('input', { type: 'checkbox', name: 'monotone', checked: '' });
  const node = element('form', { id: 'fit-form' },
    element('div', { class: 'controls' }, element('label', {}, 'body ', body), field('R, m', 'radius', ''),
      given, element('input', { name: 'given_value', size: '12', 'aria-label': 'mean density or mass' }),
      field('I/(M R²), k or k:σ', 'moi', '', 14)),
    element('div', { class: 'controls' }, field('shells', 'shells', SHELLS, 4),
      element('label', {}, monotone, ' density never increasing outward'), field('ρ max', 'rho_max', '', 7),
      field('ρ min', 'rho_min', '', 7), field('known layers r1-r2:ρ', 'fix', '', 18)),
    element('div', { class: 'controls' }, field('bound', 'bound', '', 26),
      field('two-layer model, mantle ρ', 'rho_mantle', '', 7),
      element('button', { type: 'submit' }, 'Fit')));
  const fill = () => {
    const b = BODIES[body.value];
    if (!b) return;
    given.value = 'mean_density';
    for (const key of ['radius', 'moi', 'rho_max', 'bound', 'rho_mantle']) node.elements[key].value = b[key];
    node.elements.given_value.value = b.mean_density;
    node.elements.shells.value = SHELLS;
    node.elements.rho_min.value = '';
    node.elements.fix.value = '';
    monotone.checked = true;
  };
  body.addEventListener('change', fill);
  for (const input of node.querySelectorAll('input')) {
    input.addEventListener('input', () => { body.value = 'typed'; });
  }
  fill();
  return node;
}

// The texts typed, as the options pondera fit takes; an empty field is an option not given.
function optionsOf(form) {
  const value = (name) => form.elements[name].value.trim() || null;
  const options = { radius: value('radius'), moi: value('moi'), shells: value('shells'),
    monotone: form.elements.monotone.checked, rho_max: value('rho_max'), rho_min: value('rho_min'),
    fix: (value('fix') ?? '').split(/\s+/).filter(Boolean) };
  options[form.elements.given.value] = value('given_value');
  return options;
}

// A step model's layers as the corners of its line, from the centre out.
function stepPoints(model) {
  let inner = 0;
  return model.layers.flatMap((layer) => {
    const step = [[inner, layer.density[0]], [layer.top, layer.density[0]]];
    inner = layer.top;
    return step;
  });
}

// The plot: the band of shells, the known model's profile, each extreme model and the two-layer
// model as steps, r in km.
function plot(band, extremes, reference, known, radius) {
  const width = 420, height = 280, left = 60, right = 12, top = 14, bottom = 40;
  const lines = [
    ...(known ? [{ name: KNOWN.label, colour: colours.known, points: known.points, width: 1.4, kind: 'fit-known' }] : []),
    ...extremes.map((e) => ({ ...e, points: stepPoints(e.model) })),
    ...(reference ? [{ name: reference.name, colour: colours.reference, points: stepPoints(reference), width: 2 }] : [])];
  const values = [...band.flatMap((s) => [s.lower, s.upper]), ...lines.flatMap((l) => l.points.map(([, d]) => d))];
  const yMax = Math.max(...values) * 1.05 || 1;
  const sx = (r) => left + (r / radius) * (width - left - right);
  const sy = (d) => top + (1 - d / yMax) * (height - top - bottom);
  const chart = svg('svg', { id: 'fit-plot', viewBox: `0 0 ${width} ${height}`, role: 'img',
    'aria-label': 'the densities that fit' });
  for (const x of ticks(0, radius / 1000)) {
    chart.append(svg('line', { x1: sx(x * 1000), x2: sx(x * 1000), y1: top, y2: height - bottom, stroke: '#e3e6eb' }),
      svg('text', { x: sx(x * 1000), y: height - bottom + 14, 'text-anchor': 'middle', 'font-size': 11 }, String(x)));
  }
  for (const y of ticks(0, yMax)) {
    chart.append(svg('line', { x1: left, x2: width - right, y1: sy(y), y2: sy(y), stroke: '#e3e6eb' }),
      svg('text', { x: left - 4, y: sy(y) + 4, 'text-anchor': 'end', 'font-size': 11 }, String(y)));
  }
  chart.append(svg('text', { x: (left + width) / 2, y: height - 6, 'text-anchor': 'middle', 'font-size': 12 }, 'r, km'),
    svg('text', { x: 12, y: 120, 'text-anchor': 'middle', 'font-size': 12, transform: 'rotate(-90 12 120)' }, 'ρ, kg/m³'));
  if (band.length > 0) {
    const upper = band.flatMap((s) => [[s.inner, s.upper], [s.top, s.upper]]);
    const lower = band.flatMap((s) => [[s.inner, s.lower], [s.top, s.lower]]).reverse();
    chart.append(svg('polygon', { class: 'fit-band', fill: colours.band, stroke: 'none',
      points: [...upper, ...lower].map(([r, d]) => `${sx(r)},${sy(d)}`).join(' ') }));
  }
  for (const line of lines) {
    chart.append(svg('polyline', { ...(line.kind ? { class: line.kind } : {}), fill: 'none', stroke: line.colour,
      'stroke-width': line.width ?? 1.6, points: line.points.map(([r, d]) => `${sx(r)},${sy(d)}`).join(' ') }));
  }
  const legend = element('div', { class: 'legend' },
    ...(band.length > 0 ? [element('span', { style: `color:${colours.bandLabel}` }, '■ every density that fits')] : []),
    ...[...lines.filter((line) => !line.kind), ...lines.filter((line) => line.kind)]  // drawn first, listed last
      .map((line) => element('span', { style: `color:${line.colour}` }, `— ${line.name}`)));
  return element('figure', {}, chart, legend);
}

function message(text) { return element('p', { class: 'message', role: 'alert' }, text); }

// What the bound chosen came to: each end's value, exactly, and whether its certificate checked.
function boundTable(bound) {
  if (bound.status !== 'feasible') {
    const why = bound.error ?? bound.reason ?? `no model fits; the constraints that clash: ${(bound.blame ?? []).join(', ')}`;
    return message(`${bound.bound}: ${why}`);
  }
  const row = (side, end) => element('tr', {}, element('th', {}, side),
    element('td', { 'data-side': side, 'data-value': String(end.value) }, String(end.value)),
    element('td', { class: 'exact' }, end.exact ?? end.exact_integral ?? ''),
    element('td', {}, end.certificate ? (end.certificate.checked ? 'checked' : 'NOT checked') : ''));
  return element('div', { class: 'table-frame' }, element('table', { id: 'fit-bound' },
    element('thead', {}, element('tr', {}, ...[bound.bound, 'value', 'exactly', 'certificate'].map((t) => element('th', {}, t)))),
    element('tbody', {}, row('least', bound.lower), row('greatest', bound.upper))));
}

async function run(form, output) {
  const options = optionsOf(form);
  const bound = form.elements.bound.value.trim();
  const mantle = form.elements.rho_mantle.value.trim();
  const state = { options, answers: {}, known: null, bandMilliseconds: null, done: false };
  window.ponderaFit = state;  // for the browser test: the library's texts as the view received them
  current = state;
  output.replaceChildren(element('p', { class: 'hint', role: 'status' }, 'computing the bound...'));
  const chosen = await ask({ ...options, bound: [bound] });
  const layered = mantle ? await ask({ ...options, shells: null, monotone: false, rho_max: null, rho_min: null,
    fix: [], layers: '2', rho_mantle: mantle, bound: ['core_radius'] }) : null;
  if (current !== state) return;
  state.answers.bound = chosen.text;
  state.answers.reference = layered?.text ?? null;
  if (chosen.answer.error) {
    output.replaceChildren(message(chosen.answer.error));
    state.done = true;
    return;
  }
  const known = await knownFor(chosen.answer.data);
  if (current !== state) return;
  state.answers.known = known?.text ?? null;
  state.known = known?.answer.points ?? null;  // the points drawn
  const radius = chosen.answer.data.radius;
  const first = chosen.answer.bounds[0];
  const extremes = first.status === 'feasible' && first.lower.model
    ? [{ name: first.lower.model.name, colour: colours.lower, model: first.lower.model },
       { name: first.upper.model.name, colour: colours.upper, model: first.upper.model }] : [];
  const two = layered?.answer.bounds?.[0];
  const reference = two?.status === 'feasible' ? { ...two.lower.model, name: `two layers, mantle ${mantle}` } : null;
  const closed = chosen.answer.closed_forms;
  const notes = element('p', { class: 'hint', id: 'fit-closed' },
    `Any model's greatest density is at least ${closed.least_greatest_density} kg/m³; `
    + `a monotone one's top density is below ${closed.monotone_top_density_limit} kg/m³.`);
  const status = element('p', { class: 'hint', role: 'status', id: 'fit-status' }, 'computing the band...');
  const draw = (band) => output.replaceChildren(status, plot(band, extremes, reference, known?.answer, radius), boundTable(first), notes,
    ...(layered?.answer.error ? [message(`two-layer model: ${layered.answer.error}`)] : []),
    ...(two && two.status !== 'feasible' ? [message(`two-layer model: ${two.reason}`)] : []));
  draw([]);
  const band = await ask({ ...options, bound: ['band'] });
  if (current !== state) return;
  state.answers.band = band.text;
  state.bandMilliseconds = band.milliseconds;
  const shells = band.answer.bounds?.[0];
  if (shells?.status === 'feasible') {
    draw(shells.shells);
    status.textContent = `The band: ${shells.shells.length} shells, two exact programmes each, `
      + `${Math.round(band.milliseconds)} ms.`;
  } else {
    status.textContent = '';
    output.append(message(band.answer.error ?? `band: no model fits; the constraints that clash: ${(shells?.blame ?? []).join(', ')}`));
  }
  state.done = true;
}

export function show(target) {
  if (section) return;
  section = target;
  const output = element('div', { id: 'fit-output' });
  const node = form();
  node.addEventListener('submit', (event) => {
    event.preventDefault();
    run(node, output);
  });
  section.append(element('p', { class: 'hint' }, 'Which interiors fit a body\'s radius, mass and moment of inertia: '
    + 'the least and greatest density of every shell over all the profiles that fit, proven in exact arithmetic, '
    + 'and the two models at the ends of a bound (rho(r), mass_fraction(r), P(0)), as pondera fit gives them; '
    + 'for Earth\'s data, PREM\'s density too, as pondera --model prem gives it.'),
    node, output);
  run(node, output);
}
