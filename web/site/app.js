// The page: either edition in a terminal, or pondera's exact values beside both editions'.
import { TerminalRun, loadProgram } from './terminal.js';

const views = { pndr20: 'console-view', pndr12: 'console-view', pondera: 'pondera-view', fit: 'fit-view' };
const requested = new URLSearchParams(location.search).get('view');
const firstView = requested in views ? requested : 'pndr20';
// The program is fetched and compiled while the terminal's code loads, not after it.
if (views[firstView] === 'console-view') loadProgram(firstView);
const { Terminal } = await import('./xterm.esm.js');
const status = document.getElementById('run-status');
const term = new Terminal({
  cols: 80,
  rows: 36,
  scrollback: 10000,
  convertEol: false,  // the programs' CR LF is kept as it is
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
  fontSize: matchMedia('(max-width: 640px)').matches ? 11 : 14,  // a phone: smaller, and scrolled
});
const frame = document.getElementById('terminal');
term.open(frame);
window.ponderaTerm = term;  // for the browser test: the screen's text

// The 80 columns are wider than a phone: the frame scrolls sideways only as far as the cursor
// needs, so that a prompt and what is typed after it stay in view.
function followCursor() {
  const screen = term.element?.querySelector('.xterm-screen');
  if (!screen || frame.scrollWidth <= frame.clientWidth) return;
  const cell = screen.getBoundingClientRect().width / term.cols;
  const cursor = (term.buffer.active.cursorX + 2) * cell;
  frame.scrollLeft = Math.max(0, cursor - frame.clientWidth);
}
term.onCursorMove(followCursor);
term.onWriteParsed(followCursor);

let edition = 'pndr20';
let run = null;

// A fresh run of the chosen edition on a clean screen.
async function startRun() {
  term.reset();
  status.textContent = `${edition} running`;
  const thisRun = new TerminalRun(term, edition, (exitStatus) => {
    status.textContent = `${edition} stopped, exit status ${exitStatus}`;
  });
  run?.retire();
  run = thisRun;
  window.ponderaRun = thisRun;  // for the browser test: the timeline and the text
  await thisRun.start();
  term.focus();
}

term.onData((data) => run?.type(data));
window.ponderaStartRun = startRun;  // for the browser test: a fresh run for each case

function showView(name) {
  for (const button of document.querySelectorAll('nav button')) {
    button.setAttribute('aria-pressed', String(button.dataset.view === name));
  }
  for (const id of new Set(Object.values(views))) {
    document.getElementById(id).hidden = id !== views[name];
  }
  if (name === 'pondera') {
    import('./pondera_view.js').then((view) => view.show(document.getElementById('pondera-view')));
  } else if (name === 'fit') {
    import('./fit_view.js').then((view) => view.show(document.getElementById('fit-view')));
  } else if (name !== edition || !run) {
    edition = name;
    startRun();
  } else {
    term.focus();
  }
}

for (const button of document.querySelectorAll('nav button')) {
  button.addEventListener('click', () => showView(button.dataset.view));
}
document.getElementById('run-again').addEventListener('click', startRun);
document.getElementById('download').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(run.bytes());
  link.download = `${run.name}-session.txt`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

showView(firstView);

// Once the first prompt is up: the other edition made ready for a switch, and everything the page
// needs kept for offline use.
function afterFirstPrompt() {
  loadProgram(edition === 'pndr12' ? 'pndr20' : 'pndr12');
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
}
// The load event may have passed while this module waited for the terminal's code.
if (document.readyState === 'complete') setTimeout(afterFirstPrompt, 100);
else window.addEventListener('load', () => setTimeout(afterFirstPrompt, 100));
