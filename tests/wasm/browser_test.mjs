// The page in a real browser (Debian's chromium, driven by playwright-core): types the README's
// session into each edition's terminal and checks the screen and the downloaded session against
// the native screens; checks the page again offline; saves a screenshot of each view; measures the
// budgets and prints them.
// Usage: node tests/wasm/browser_test.mjs BUILD_DIR
//   PONDERA_CHROMIUM: the browser (default: chromium on PATH)
//   PONDERA_PROGRAM: the pondera whose JSON the view must match (default: BUILD_DIR's, under node)
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const buildDir = path.resolve(process.argv[2] ?? path.join(root, 'build-wasm'));
const pageDir = path.join(buildDir, 'web');
const shotDir = path.join(buildDir, 'screenshots');
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

const budgets = [];
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures += 1;
}
function budget(name, value, limit, unit) {
  budgets.push({ name, value, limit, unit });
  check(value < limit, `${name}: ${value.toFixed(unit === 'KB' ? 1 : 2)} ${unit} (budget ${limit} ${unit})`);
}

// The page served as the README says, by python3 -m http.server, on a free loopback port.
function serve() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '-d', pageDir, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ server, base: `http://127.0.0.1:${port[1]}` });
    });
    server.on('exit', (status) => reject(new Error(`python3 -m http.server exited with ${status}`)));
  });
}

function findChromium() {
  if (process.env.PONDERA_CHROMIUM) return process.env.PONDERA_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

// The terminal's text as the screen shows it: wrapped rows joined, trailing blanks and blank rows gone.
async function screenText(page) {
  return page.evaluate(async () => {
    await new Promise((resolve) => window.ponderaTerm.write('', resolve));  // all written shown
    const buffer = window.ponderaTerm.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; ++i) {
      const line = buffer.getLine(i);
      const text = line.translateToString(true);
      if (line.isWrapped && rows.length > 0) rows[rows.length - 1] += text;
      else rows.push(text);
    }
    return rows.map((row) => row.replace(/\s+$/, '')).join('\n').replace(/\n+$/, '');
  });
}

const timeline = (page) => page.evaluate(() => ({ ...window.ponderaRun.timeline, ended: window.ponderaRun.ended }));

async function waitForReads(page, count) {
  await page.waitForFunction((n) => window.ponderaRun && window.ponderaRun.timeline.reads.length >= n, count);
}

// Types each line of the keys once the program waits for it, as a person would.
async function typeSession(page, keys) {
  await page.click('#terminal');
  for (const [index, line] of keys.entries()) {
    await waitForReads(page, index + 1);
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => window.ponderaRun.ended);
}

async function checkEdition(browser, base, edition, keys) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 900, height: 900 } });
  const page = await context.newPage();
  await page.goto(`${base}/?view=${edition}`);
  await waitForReads(page, 1);
  const firstPrompt = (await timeline(page)).reads[0];
  await typeSession(page, keys);

  const expected = fs.readFileSync(path.join(root, `tests/terminal/${edition}.screen`), 'utf8').replace(/\n+$/, '');
  const shown = await screenText(page);
  check(shown === expected, `${edition}: the terminal shows the native screen`);
  if (shown !== expected) console.log(`--- shown\n${shown}\n--- expected\n${expected}`);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const saved = fs.readFileSync(await download.path(), 'latin1');
  check(/\r\n/.test(saved) && !/[^\r]\n/.test(saved), `${edition}: the downloaded session has CR LF line ends`);
  check(saved.replace(/\r\n/g, '\n').replace(/\n+$/, '') === expected, `${edition}: the downloaded session is the screen`);

  const status = await page.textContent('#run-status');
  check(status.includes('exit status 0'), `${edition}: the page shows the stop and its status ("${status}")`);
  const times = await timeline(page);
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, `${edition}.png`), fullPage: true });

  // Offline: the service worker keeps the page; a reload with no network runs the program again.
  const kept = await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 10000))]));
  check(kept, `${edition}: the service worker keeps the page`);
  await context.setOffline(true);
  await page.reload();
  await waitForReads(page, 1);
  check(true, `${edition}: the page runs again offline`);
  await context.close();
  return { firstPrompt, times };
}

// Every transcript whose input can be typed (printable characters and line ends) runs in the page:
// the input typed ahead, Ctrl-D at each read after it (as a pipe's end answers every read), and the
// program's bytes and exit status must be the transcript's.
async function checkTranscripts(browser, base) {
  const dir = path.join(root, 'tests/transcripts');
  const typeable = (bytes) => bytes.every((b) => b === 10 || (b >= 32 && b < 127));
  const cases = fs.readdirSync(dir).filter((name) => typeable(fs.readFileSync(path.join(dir, name, 'input'))));
  const context = await browser.newContext();
  const page = await context.newPage();
  let passed = 0;
  let total = 0;
  for (const edition of ['12', '20']) {
    await page.goto(`${base}/?view=pndr${edition}`);
    await waitForReads(page, 1);
    for (const name of cases) {
      const expectedFile = path.join(dir, name, `expected.${edition}.out`);
      if (!fs.existsSync(expectedFile)) continue;
      total += 1;
      const input = fs.readFileSync(path.join(dir, name, 'input'), 'latin1');
      const run = await page.evaluate(async (typed) => {
        await window.ponderaStartRun();
        const session = window.ponderaRun;
        window.ponderaTerm.input(typed.replace(/\n/g, '\r'));
        const deadline = performance.now() + 20000;
        while (!session.ended && performance.now() < deadline) {
          if (session.waiting && session.ready.length === 0) window.ponderaTerm.input('\x04');
          await new Promise((resolve) => setTimeout(resolve, 0));
        }
        const bytes = session.output.flatMap((chunk) => Array.from(chunk));
        return { bytes, status: session.status };
      }, input);
      const expected = fs.readFileSync(expectedFile);
      const expectedStatus = Number(fs.readFileSync(path.join(dir, name, `expected.${edition}.status`), 'utf8').trim());
      const same = Buffer.from(run.bytes).equals(expected) && run.status === expectedStatus;
      if (same) passed += 1;
      else console.log(`FAILED: transcript ${name} (pndr${edition}) in the page: status ${run.status}, ${run.bytes.length} bytes`);
    }
  }
  const edited = await page.evaluate(async () => {
    await window.ponderaStartRun();
    window.ponderaTerm.input('63\x1b[A7\x1b[D1x\x7f000\r');  // an arrow key or two, a Backspace
    await new Promise((resolve) => setTimeout(resolve, 50));
    return window.ponderaRun.text();
  });
  check(edited.includes('enter R 6371000\r\n\r\nYou must specify'),
    'arrow keys add nothing to the line, Backspace takes a character back');
  const interrupted = await page.evaluate(async () => {
    await window.ponderaStartRun();
    window.ponderaTerm.input('63\x03');
    return { status: window.ponderaRun.status, text: window.ponderaRun.text() };
  });
  check(interrupted.status === 130 && interrupted.text.endsWith('enter R 63^C\r\n[exit status 130]\r\n'),
    'Ctrl-C stops the program with the status 130 shown');
  await context.close();
  check(passed === total, `${passed} of ${total} typeable transcripts give their exact bytes and status in the page`);
}

// The values pondera prints, as JSON: the summary, each edition's, and the profile.
function ponderaJson(input, profilePoints) {
  const command = process.env.PONDERA_PROGRAM
    ? [process.env.PONDERA_PROGRAM] : [process.execPath, path.join(buildDir, 'apps/pondera.js')];
  const args = [...input, '--compare', '--profile', String(profilePoints), '--format', 'json'];
  return JSON.parse(execFileSync(command[0], [...command.slice(1), ...args]).toString());
}

// pondera SUBCOMMAND's JSON for the body, or its message when it has none.
function subcommandJson(subcommand, input, options) {
  const command = process.env.PONDERA_PROGRAM
    ? [process.env.PONDERA_PROGRAM] : [process.execPath, path.join(buildDir, 'apps/pondera.js')];
  const done = spawnSync(command[0], [...command.slice(1), subcommand, ...input, ...options, '--format', 'json']);
  return done.status === 0 ? { json: JSON.parse(done.stdout.toString()) }
    : { message: done.stderr.toString().replace(/^pondera: /, '').trimEnd() };
}

// The page's figure and Love numbers are pondera figure's and pondera love's, to the last bit.
function checkFigureAndTides(example, input, result) {
  const order = String(result.figureOrder ?? 1);
  const figure = subcommandJson('figure', input, ['--omega', '7.292115e-5', '--order', order]);
  const sameKeys = (shown, json) => shown && json && Object.entries(shown).every(([key, value]) => json[key] === value) &&
    Object.keys(json).filter((key) => key in shown).length === Object.keys(shown).length;
  check(result.figure ? sameKeys(result.figure, figure.json) : figure.message !== undefined,
    `pondera view (${example}): the figure (order ${order}) is pondera figure's` +
    (result.figure ? ` (${Object.keys(result.figure).length} values)` : ': none'));
  const love = subcommandJson('love', input, ['--degree', '2', '--ocean', 'crust']);
  check(result.love ? sameKeys(Object.fromEntries(Object.entries(result.love).filter(([, v]) => typeof v === 'number')), love.json)
    : result.loveUnavailable === love.message,
    `pondera view (${example}): the Love numbers are pondera love's (${result.love ? 'h, k, l' : result.loveUnavailable})`);
}

const work = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR ?? '/tmp'), 'pondera-page-'));
const gravConstants = { codata: '6.6743e-11', editions: '6.6372e-11' };

// A model the editions get as a sampling: pondera's values for the model, each edition's from
// pondera given the sampled rows as a table of the model's radius.
function sampledJson(input, rows, radius, profilePoints) {
  const exact = ponderaJson(input, profilePoints);
  const table = path.join(work, 'sampled.txt');
  fs.writeFileSync(table, rows.map(([r, density]) => `${r} ${density}\n`).join(''));
  const editions = ponderaJson([table, '-R', String(radius)], profilePoints);  // each edition keeps its own G
  for (const e of ['12', '20']) exact[`edition_${e}`] = editions[`edition_${e}`];
  exact.points.forEach((point, i) => {
    for (const e of ['12', '20']) point[`edition_${e}`] = editions.points[i][`edition_${e}`];
  });
  return exact;
}

// Picks an example in the pondera view; every value shown must be pondera's, to the last bit.
// `example`: the picker's choice; `input`: pondera's arguments for the same body; `choices`: the
// page's selects set first (G, a table's units).
async function checkPonderaView(browser, base, example, input, shot, choices = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1100 } });
  const page = await context.newPage();
  await page.goto(`${base}/?view=pondera`);
  await page.waitForSelector('#pondera-example[data-ready="true"]');
  for (const [select, value] of Object.entries(choices)) await page.selectOption(select, value);
  const started = Date.now();
  if (example.startsWith('paste:')) {  // the file's text pasted, then Compute
    await page.fill('#pondera-table', fs.readFileSync(example.slice('paste:'.length), 'utf8'));
    await page.click('#pondera-form button[type="submit"]');
  } else {
    await page.selectOption('#pondera-example', example);
  }
  await page.waitForSelector('#pondera-output[data-ready="true"]');
  const computeTime = Date.now() - started;
  const cells = await page.$$eval('#pondera-summary td[data-value]', (tds) =>
    tds.map((td) => ({ quantity: td.dataset.quantity, source: td.dataset.source, value: Number(td.dataset.value) })));
  const result = await page.evaluate(() => window.ponderaResult);
  const profilePoints = 200;
  const gravConstant = gravConstants[choices['#pondera-g'] ?? 'codata'];
  check(String(result.gravConstant) === gravConstant, `pondera view (${example}): G = ${result.gravConstant}`);
  const withG = [...input, '-G', gravConstant];
  const json = result.sampledRows ? sampledJson(withG, result.sampledRows,
    result.summary.find((q) => q.key === 'radius').exact, profilePoints)
    : ponderaJson(withG, profilePoints);
  if (result.sampledRows) {
    const label = await page.textContent('#pondera-sampling');
    check(label.includes(`${result.sampledRows.length}-row sampling`),
      `pondera view (${example}): the editions' ${result.sampledRows.length}-row sampling said ("${label}")`);
  }
  const wrong = cells.filter(({ quantity, source, value }) => {
    const expected = source === 'exact' ? json[quantity] : json[`edition_${source}`]?.[quantity];
    return expected !== value;
  });
  // Every number pondera gives of the summary, the body's and each edition's, is shown.
  const numbersOf = (object) => Object.entries(object)
    .filter(([key, value]) => typeof value === 'number' && key !== 'gravitational_constant').length;
  const editionNumbers = ['12', '20'].reduce((sum, e) => sum + numbersOf(json[`edition_${e}`]), 0);
  check(cells.length === numbersOf(json) + editionNumbers && wrong.length === 0,
    `pondera view (${example}): ${cells.length} values shown equal pondera --format json` +
    (wrong.length ? `; differ: ${JSON.stringify(wrong)}` : ''));
  // Each edition's error, signed as pondera's: (edition - exact) / exact of the values it prints.
  const errors = await page.$$eval('#pondera-summary td[data-error]', (tds) =>
    tds.map((td) => ({ quantity: td.dataset.quantity, source: td.dataset.source, error: td.dataset.error, text: td.textContent })));
  const wrongErrors = errors.filter(({ quantity, source, error, text }) => {
    const exact = json[quantity];
    const expected = exact === 0 ? 'null' : String((json[`edition_${source}`][quantity] - exact) / exact);
    return error !== expected || (error !== 'null' && !/^[+-]/.test(text));
  });
  check(errors.length === editionNumbers && wrongErrors.length === 0,
    `pondera view (${example}): the ${errors.length} errors shown are pondera's` +
    (wrongErrors.length ? `; differ: ${JSON.stringify(wrongErrors)}` : ''));
  let pointsWrong = 0;
  json.points.forEach((point, i) => {
    const shown = result.points[i];
    const same = Object.keys(point).filter((key) => !key.startsWith('edition_')).every((key) => shown[key] === point[key]) &&
      ['12', '20'].every((e, k) => result.editions[k].accelerations?.[i] === point[`edition_${e}`]?.gravity);
    if (!same) pointsWrong += 1;
  });
  check(pointsWrong === 0, `pondera view (${example}): the ${json.points.length} plotted points equal pondera's profile`);
  check(await page.locator('.plots svg').count() === 3, `pondera view (${example}): g(r), P(r) and the density plotted`);
  const dots = await page.$$eval('.plots figure:nth-child(2) circle', (cs) => cs.map((c) => Number(c.dataset.value)));
  const centralPressures = ['12', '20'].map((e) => json[`edition_${e}`].central_pressure).filter((p) => p !== undefined);
  check(JSON.stringify(dots) === JSON.stringify(centralPressures),
    `pondera view (${example}): the editions' P(0) marked on the P(r) plot (${JSON.stringify(dots)})`);
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= 1280, `pondera view (${example}): ${width} px wide at 1280`);
  fs.mkdirSync(shotDir, { recursive: true });
  if (shot) await page.screenshot({ path: path.join(shotDir, shot), fullPage: true });
  checkFigureAndTides(example, withG, result);
  const unavailable = await page.$$eval('.edition-note', (ps) => ps.map((p) => p.textContent));
  const expectedNotes = ['12', '20'].filter((e) => json[`edition_${e}`].unavailable)
    .map((e) => `pndr${e}: not computed: ${json[`edition_${e}`].unavailable}`);
  check(JSON.stringify(unavailable) === JSON.stringify(expectedNotes),
    `pondera view (${example}): the editions said unavailable as pondera says (${JSON.stringify(unavailable)})`);

  await context.close();
  return computeTime;
}

// A body of no mass: both editions stop with their failure report, each where it arises.
async function checkFailures(browser, base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${base}/?view=pondera`);
  await page.waitForSelector('#pondera-example[data-ready="true"]');
  await page.fill('#pondera-table', '0 0\n');
  await page.fill('#pondera-radius', '6371000');
  await page.click('#pondera-form button[type="submit"]');
  await page.waitForSelector('#pondera-output[data-ready="true"]');
  const notes = await page.$$eval('.edition-note', (ps) => ps.map((p) => p.textContent));
  const report = '"? Error: REAL Indefinite (uninitialized or previous error)" (Error Code 2136)';
  check(notes.length === 2 && notes[0] === `pndr12: stops at the query of r = 0 with the report ${report}` &&
    notes[1] === `pndr20: stops computing potential_energy with the report ${report}`,
    `pondera view: a body of no mass, each edition's failure report where it arises (${JSON.stringify(notes)})`);
  await context.close();
}

// A phone, 390 px wide: nothing wider than the screen; the terminal, smaller, scrolls sideways only
// as far as its cursor needs, so the prompt stays in view; the summary shows every edition's
// value beside the exact one.
async function checkPhone(browser, base, keys) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const pageWidth = () => page.evaluate(() => document.documentElement.scrollWidth);
  await page.goto(`${base}/?view=pndr20`);
  await waitForReads(page, 1);
  const cursorShown = () => page.evaluate(() => {
    const frame = document.getElementById('terminal');
    const screen = frame.querySelector('.xterm-screen').getBoundingClientRect();
    const cell = screen.width / window.ponderaTerm.cols;
    const x = screen.left + window.ponderaTerm.buffer.active.cursorX * cell;
    const box = frame.getBoundingClientRect();
    return { inView: x >= box.left && x + cell <= box.right, scrolled: frame.scrollLeft };
  });
  await page.click('#terminal');
  await page.keyboard.type('6371');
  const short = await cursorShown();
  check(short.inView && short.scrolled === 0, `phone: the prompt and what is typed after it in view (${JSON.stringify(short)})`);
  await page.keyboard.type('0'.repeat(48));  // the line's end, column 73 of 80
  const long = await cursorShown();
  check(long.inView && long.scrolled > 0, `phone: a long line scrolls the terminal to its cursor (${JSON.stringify(long)})`);
  await page.evaluate(() => window.ponderaStartRun());
  await typeSession(page, keys);
  const expected = fs.readFileSync(path.join(root, 'tests/terminal/pndr20.screen'), 'utf8').replace(/\n+$/, '');
  check(await screenText(page) === expected, 'phone: the terminal shows the native screen');
  const afterSession = await cursorShown();
  check(afterSession.scrolled === 0, `phone: back at the left once a line ends (${JSON.stringify(afterSession)})`);
  const width = await pageWidth();
  check(width <= 390, `phone: the terminal's view is ${width} px wide`);
  await page.screenshot({ path: path.join(shotDir, 'phone-pndr20.png') });

  await page.click('nav button[data-view="pondera"]');
  await page.waitForSelector('#pondera-example[data-ready="true"]');
  await page.selectOption('#pondera-example', 'builtin:prem');
  await page.waitForSelector('#pondera-output[data-ready="true"]');
  const cells = await page.$$eval('#pondera-summary td[data-value]', (tds) => tds.map((td) => {
    const box = td.getBoundingClientRect();
    return { source: td.dataset.source, inView: box.width > 0 && box.left >= 0 && box.right <= window.innerWidth };
  }));
  const shown = cells.filter((cell) => cell.inView);
  const count = (source) => shown.filter((cell) => cell.source === source).length;
  check(shown.length === cells.length && count('12') > 0 && count('12') === count('20'),
    `phone: the summary shows the exact values and both editions' within the screen (${shown.length} of ${cells.length})`);
  const viewWidth = await pageWidth();
  check(viewWidth <= 390, `phone: the pondera view is ${viewWidth} px wide`);
  await page.screenshot({ path: path.join(shotDir, 'phone-pondera-full.png'), fullPage: true });
  await page.evaluate(() => window.scrollTo(0, document.getElementById('pondera-output').offsetTop - 8));
  await page.screenshot({ path: path.join(shotDir, 'phone-pondera.png') });
  await context.close();
}

// The page's message for a bad table is pondera's, but for where it is and what the option is called.
async function checkMessages(browser, base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${base}/?view=pondera`);
  await page.waitForSelector('#pondera-example[data-ready="true"]');
  const tables = ['0 1\n2 x\n', '0 1\n0 2\n', '0 -1\n1 1\n', '', 'radius,density\n0,1\n', '1 1\n'.repeat(3) + '2 1 3\n',
    '{"layers": [{"top": 1, "density": [1e400]}]}\n', '{"layers": [\n  {"top": 1,, "density": [1]}]}\n'];
  for (const table of tables) {
    await page.fill('#pondera-table', table);
    await page.click('#pondera-form button[type="submit"]');
    await page.waitForSelector('#pondera-output[data-ready="true"]');
    const shown = (await page.textContent('#pondera-error')).replace(/^line (\d+): /, '$1: ');
    const command = process.env.PONDERA_PROGRAM
      ? [process.env.PONDERA_PROGRAM] : [process.execPath, path.join(buildDir, 'apps/pondera.js')];
    const done = spawnSync(command[0], command.slice(1), { input: table });
    const said = done.stderr.toString().replace(/^pondera: standard input:(\d+:)? ?/, (m, line) => (line ? `${line} ` : ''))
      .trimEnd().replace('with -R', 'with R');
    check(done.status === 1 && shown === said, `pondera view: the message for ${JSON.stringify(table)} is pondera's (${shown})`);
  }
  await context.close();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Cold loads, each in a fresh browser context (no cache, no service worker) of a browser already
// running, as a visitor's is: the time from the start of the page's load to the program's first
// read, and edition 1.2's report for the README's body, from the line that ends the table to the
// next prompt. The median of the runs, after one that is not counted.
async function measure(browser, base, edition, runs) {
  const firstPrompt = [];
  const report = [];
  for (let i = -1; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${base}/?view=${edition}`);
    await waitForReads(page, 1);
    const times = await page.evaluate(async () => {
      const run = window.ponderaRun;
      window.ponderaTerm.input('6371000\r0,5519\rNO\r');
      while (run.timeline.reads.length < 4) await new Promise((resolve) => setTimeout(resolve, 1));
      return run.timeline;
    });
    if (i >= 0) {
      firstPrompt.push(times.reads[0]);
      report.push(times.reads[3] - times.lines[2]);
    }
    await context.close();
  }
  return { firstPrompt: median(firstPrompt), report: median(report), worstFirstPrompt: Math.max(...firstPrompt) };
}

// pondera fit's arguments for the options the fit view sent its worker.
function fitArguments(options) {
  const flags = { radius: '--radius', mass: '--mass', mean_density: '--mean-density', moi: '--moi', shells: '--shells',
    layers: '--layers', rho_min: '--rho-min', rho_max: '--rho-max', rho_mantle: '--rho-mantle' };
  const args = ['fit'];
  for (const [key, flag] of Object.entries(flags)) if (options[key]) args.push(flag, options[key]);
  if (options.monotone) args.push('--monotone');
  for (const layer of options.fix ?? []) args.push('--fix', layer);
  for (const bound of options.bound) args.push('--bound', bound);
  return [...args, '--format', 'json'];
}

function ponderaFit(options) {
  const command = process.env.PONDERA_PROGRAM
    ? [process.env.PONDERA_PROGRAM] : [process.execPath, path.join(buildDir, 'apps/pondera.js')];
  return execFileSync(command[0], [...command.slice(1), ...fitArguments(options)]).toString();
}

// The fit view for a body: the band, the bound's two models and the two-layer model are the very
// bytes pondera fit writes for the same options, and all of them are drawn within the screen; for
// Earth, PREM's density is drawn too, pondera's --profile of it to the last bit, and for no other body.
async function checkFitView(browser, base, body, viewport, shot) {
  const context = await browser.newContext({ viewport, isMobile: viewport.width < 640 });
  const page = await context.newPage();
  await page.goto(`${base}/?view=fit`);
  await page.waitForFunction(() => window.ponderaFit?.done);
  if (body !== 'earth') {
    await page.selectOption('#fit-form select[name="body"]', body);
    await page.click('#fit-form button[type="submit"]');
    await page.waitForFunction(() => window.ponderaFit?.done);
  }
  const state = await page.evaluate(() => window.ponderaFit);
  const { options } = state;
  const form = await page.evaluate(() => ({ bound: document.querySelector('#fit-form [name="bound"]').value,
    mantle: document.querySelector('#fit-form [name="rho_mantle"]').value }));
  const expected = {
    band: ponderaFit({ ...options, bound: ['band'] }),
    bound: ponderaFit({ ...options, bound: [form.bound] }),
    reference: ponderaFit({ radius: options.radius, mean_density: options.mean_density, mass: options.mass,
      moi: options.moi, layers: '2', rho_mantle: form.mantle, bound: ['core_radius'] }),
  };
  for (const [what, text] of Object.entries(expected)) {
    check(state.answers[what] === text, `fit view (${body}): the ${what} is pondera fit's JSON, byte for byte`);
  }
  const band = JSON.parse(expected.band).bounds[0];
  check(band.status === 'feasible' && band.shells.every((s) => s.checked && s.lower <= s.upper),
    `fit view (${body}): ${band.shells?.length} shells, every end's certificate checked`);
  const shown = await page.$$eval('#fit-bound td[data-value]', (tds) => tds.map((td) => Number(td.dataset.value)));
  const bound = JSON.parse(expected.bound).bounds[0];
  check(JSON.stringify(shown) === JSON.stringify([bound.lower.value, bound.upper.value]),
    `fit view (${body}): the bound's ends shown are pondera fit's (${JSON.stringify(shown)})`);
  const earth = body === 'earth';
  check(await page.locator('#fit-plot polygon.fit-band').count() === 1
    && await page.locator('#fit-plot polyline').count() === (earth ? 4 : 3),
    `fit view (${body}): the band, both extreme models and the two-layer model drawn${earth ? ', and PREM' : ''}`);
  const premDrawn = await page.$$eval('#fit-plot polyline.fit-known', (lines) => lines.map((l) => l.points.numberOfItems));
  const legend = await page.$$eval('#fit-output .legend span', (spans) => spans.map((s) => s.textContent));
  if (earth) {
    const steps = (state.known?.length ?? 0) - 1;
    const native = subcommandJson('--model', ['prem'], ['--profile', String(steps)]).json?.points ?? [];
    const same = native.length === steps + 1 && native.every((p, i) =>
      Object.is(p.r, state.known[i][0]) && Object.is(p.density, state.known[i][1]));
    check(steps >= 400 && same && JSON.stringify(premDrawn) === JSON.stringify([steps + 1]) && legend.includes('— PREM'),
      `fit view (earth): PREM drawn at ${steps + 1} radii, pondera --model prem --profile ${steps}'s densities bit for bit`);
  } else {
    check(state.known === null && premDrawn.length === 0 && !legend.includes('— PREM'), `fit view (${body}): no PREM drawn`);
  }
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= viewport.width, `fit view (${body}): ${width} px wide at ${viewport.width}`);
  console.log(`fit view (${body}): the band of ${band.shells?.length} shells in ${state.bandMilliseconds.toFixed(0)} ms in the worker`);
  if (shot) await page.screenshot({ path: path.join(shotDir, shot), fullPage: true });
  if (earth) {
    // Earth's data typed another way (R in other digits, the mass instead of the mean density): PREM still.
    await page.fill('#fit-form [name="radius"]', '6.371e6');
    await page.selectOption('#fit-form select[name="given"]', 'mass');
    await page.fill('#fit-form [name="given_value"]', '5.9722e24');
    await page.click('#fit-form button[type="submit"]');
    await page.waitForFunction(() => window.ponderaFit?.done);
    const typed = await page.evaluate(() => ({ body: document.querySelector('#fit-form select[name="body"]').value,
      known: window.ponderaFit.answers.known, mass: window.ponderaFit.options.mass }));
    check(typed.body === 'typed' && typed.mass === '5.9722e24' && typed.known === state.answers.known
      && await page.locator('#fit-plot polyline.fit-known').count() === 1,
      'fit view (typed Earth data, R 6.371e6 m and M 5.9722e24 kg): PREM drawn, the same profile');
  }
  // A value that is no number: the library's own message, as pondera fit gives it.
  await page.fill('#fit-form [name="moi"]', '0.33x');
  await page.click('#fit-form button[type="submit"]');
  await page.waitForFunction(() => window.ponderaFit?.done);
  const said = await page.textContent('#fit-output .message');
  const command = process.env.PONDERA_PROGRAM
    ? [process.env.PONDERA_PROGRAM] : [process.execPath, path.join(buildDir, 'apps/pondera.js')];
  const native = spawnSync(command[0], [...command.slice(1), ...fitArguments({ ...options, moi: '0.33x', bound: [form.bound] })]);
  check(`pondera: fit: ${said}\n` === native.stderr.toString(), `fit view (${body}): a bad k said as pondera fit says it ("${said}")`);
  await context.close();
}

function compressedSize(files) {
  return files.reduce((sum, file) => sum + zlib.gzipSync(fs.readFileSync(path.join(pageDir, file)), { level: 9 }).length, 0);
}

const { server, base } = await serve();
const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
try {
  const keys = fs.readFileSync(path.join(root, 'tests/terminal/reference_body.keys'), 'utf8').split('\n').filter((l) => l !== '');
  for (const edition of ['pndr20', 'pndr12']) {
    await checkEdition(browser, base, edition, keys);
  }
  await checkTranscripts(browser, base);
  const premTime = await checkPonderaView(browser, base, 'builtin:prem', ['--model', 'prem'], 'pondera.png');
  console.log(`pondera view: PREM computed and shown in ${premTime} ms`);
  const tableTime = await checkPonderaView(browser, base, 'file:layered_earth.txt', [path.join(root, 'docs/layered_earth.txt')],
    'pondera-table.png');
  console.log(`pondera view: the layered Earth table computed and shown in ${tableTime} ms`);
  // The editions' G chosen; a table in km and g/cm³ with its units chosen.
  await checkPonderaView(browser, base, 'file:layered_earth.txt', [path.join(root, 'docs/layered_earth.txt')], null,
    { '#pondera-g': 'editions' });
  const kmTable = path.join(work, 'layered_earth_km.txt');
  fs.writeFileSync(kmTable, fs.readFileSync(path.join(root, 'docs/layered_earth.txt'), 'utf8').split('\n')
    .filter((line) => /^[0-9]/.test(line)).map((line) => line.split(' ').map((v) => Number(v) / 1000).join(' ')).join('\n'));
  await checkPonderaView(browser, base, `paste:${kmTable}`, [kmTable, '--length-unit', 'km', '--density-unit', 'g/cm3'], null,
    { '#pondera-length': 'km', '#pondera-density': 'g/cm3' });
  await checkPhone(browser, base, keys);
  const modelFile = path.join(root, 'share/pondera/prem.json');
  await checkPonderaView(browser, base, `paste:${modelFile}`, [modelFile]);
  const discontinuityFile = path.join(root, 'tests/pondera/nd_file_text/table');  // one the editions take
  await checkPonderaView(browser, base, `paste:${discontinuityFile}`, [discontinuityFile]);
  await checkFailures(browser, base);
  await checkMessages(browser, base);
  fs.mkdirSync(shotDir, { recursive: true });
  await checkFitView(browser, base, 'earth', { width: 1000, height: 900 }, 'fit.png');
  await checkFitView(browser, base, 'moon', { width: 1000, height: 900 }, null);
  await checkFitView(browser, base, 'mars', { width: 390, height: 844 }, 'phone-fit.png');
  const runs = 7;
  const measured20 = await measure(browser, base, 'pndr20', runs);
  const measured12 = await measure(browser, base, 'pndr12', runs);
  budget(`page load to the first prompt, pndr20 (median of ${runs} cold loads; worst ${measured20.worstFirstPrompt.toFixed(1)} ms)`,
    measured20.firstPrompt, 300, 'ms');
  budget(`page load to the first prompt, pndr12 (median of ${runs} cold loads; worst ${measured12.worstFirstPrompt.toFixed(1)} ms)`,
    measured12.firstPrompt, 300, 'ms');
  budget(`edition 1.2's report (median of ${runs})`, measured12.report, 50, 'ms');
  const programs = fs.readdirSync(pageDir).filter((file) => /^(pndr12|pndr20|pondera_core)\.(js|wasm)$/.test(file));
  budget(`the program files compressed (${programs.join(', ')})`, compressedSize(programs) / 1024, 500, 'KB');
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`budgets: ${budgets.map((b) => `${b.name} ${b.value.toFixed(2)} ${b.unit}`).join('; ')}`);
console.log(`${failures === 0 ? 'browser test passed' : `browser test: ${failures} checks failed`}`);
process.exit(failures === 0 ? 0 : 1);
