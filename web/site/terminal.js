// A run of one edition in the page's terminal, with the line discipline a Unix terminal gives the
// native program: typed characters echo and gather into a line, Backspace takes one back, Enter
// hands the line over (ending in LF, echoed as CR LF), Ctrl-D hands over what is typed so far, or,
// at the start of a line, ends the input, and Ctrl-C stops the program. Other control characters
// are ignored. The program's bytes go to the screen unchanged.
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const END_OF_INPUT = null;
// What the arrow, function and editing keys send (ESC [ ... final, ESC O x): not part of a line.
const ESCAPE_SEQUENCE = /\x1b(\[[0-?]*[ -\/]*[@-~]|O.|.)?/gs;

const compiled = new Map();  // program name -> its compiled module, fetched once

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot load ${src}`));
    document.head.append(script);
  });
}

// The program's loader script and its compiled WebAssembly, both fetched at most once.
export function loadProgram(name) {
  if (!compiled.has(name)) {
    // Compiled as it arrives where the host names it application/wasm, else from its bytes.
    const wasm = WebAssembly.compileStreaming(fetch(`${name}.wasm`))
      .catch(() => fetch(`${name}.wasm`).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
    compiled.set(name, Promise.all([loadScript(`${name}.js`), wasm]).then(([, module]) => module));
  }
  return compiled.get(name);
}

export class TerminalRun {
  // `term` an xterm.js Terminal; `onExit(status)` when the program stops.
  constructor(term, name, onExit) {
    this.term = term;
    this.name = name;
    this.onExit = onExit;
    this.transcript = [];     // the session's bytes as the screen ends up showing them: the download
    this.output = [];         // the program's bytes alone
    this.line = [];           // the characters of the line being typed
    this.ready = [];          // lines handed over and not yet read (END_OF_INPUT marks the end)
    this.waiting = null;      // the program's pending read: {capacity, resolve}
    this.ended = false;
    this.timeline = { reads: [], lines: [] };  // performance.now() of each read asked and line given
  }

  async start() {
    const module = await loadProgram(this.name);
    const factory = globalThis[`create${this.name[0].toUpperCase()}${this.name.slice(1)}`];
    const run = this;
    await factory({
      terminal: {
        write: (bytes) => { run.output.push(bytes); run.show(bytes); return 0; },
        complain: (bytes) => run.show(bytes),
        read: (capacity) => run.read(capacity),
        exit: (status) => run.exit(status),
      },
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
        return {};
      },
    });
  }

  // A run given up for a new one shows nothing more and is never resumed.
  retire() {
    this.retired = true;
    this.ended = true;
    this.waiting = null;
  }

  show(bytes) {
    if (this.retired) return;
    this.transcript.push(bytes);
    this.term.write(bytes);
  }

  echo(text) {
    this.term.write(text);
  }

  read(capacity) {
    if (this.retired) return new Promise(() => {});
    this.timeline.reads.push(performance.now());
    return new Promise((resolve) => {
      this.waiting = { capacity, resolve };
      this.deliver();
    });
  }

  deliver() {
    if (!this.waiting || this.ready.length === 0) return;
    const { capacity, resolve } = this.waiting;
    this.waiting = null;
    const next = this.ready[0];
    if (next === END_OF_INPUT) {
      this.ready.shift();
      resolve(new Uint8Array(0));
    } else if (next.length <= capacity) {
      this.ready.shift();
      resolve(next);
    } else {
      this.ready[0] = next.subarray(capacity);
      resolve(next.subarray(0, capacity));
    }
  }

  // `shown`: the typed text as the screen keeps it.
  handOver(bytes, shown) {
    this.transcript.push(encoder.encode(shown));
    this.timeline.lines.push(performance.now());
    this.ready.push(bytes);
    this.deliver();
  }

  // Keys and pasted text from the terminal.
  type(data) {
    let previous = '';
    for (const char of data.replace(ESCAPE_SEQUENCE, '')) {
      if (this.ended) return;
      const lineEnd = char === '\r' || (char === '\n' && previous !== '\r');  // CR, LF or CR LF
      previous = char;
      if (char === '\n' && !lineEnd) {
        continue;
      } else if (lineEnd) {
        this.echo('\r\n');
        this.handOver(encoder.encode(this.line.join('') + '\n'), this.line.join('') + '\r\n');
        this.line = [];
      } else if (char === '\x7f' || char === '\b') {
        if (this.line.length > 0) {
          this.line.pop();
          this.echo('\b \b');
        }
      } else if (char === '\x04') {
        if (this.line.length === 0) {
          this.handOver(END_OF_INPUT, '');
        } else {
          this.handOver(encoder.encode(this.line.join('')), this.line.join(''));
          this.line = [];
        }
      } else if (char === '\x03') {
        this.interrupt();
      } else if (char >= ' ' || char === '\t') {
        this.line.push(char);
        this.echo(char);
      }
    }
  }

  // Ctrl-C ends the program as the interrupt signal does, with the status a shell shows for it.
  // The program, waiting in its read, is never resumed.
  interrupt() {
    this.waiting = null;
    this.transcript.push(encoder.encode(this.line.join('')));  // on the screen already
    this.show(encoder.encode('^C\r\n'));
    this.exit(130);
  }

  exit(status) {
    if (this.retired) return;
    this.ended = true;
    this.status = status;
    this.show(encoder.encode(`[exit status ${status}]\r\n`));
    this.onExit(status);
  }

  bytes() {
    return new Blob(this.transcript, { type: 'text/plain' });
  }

  text() {
    return this.transcript.map((bytes) => decoder.decode(bytes, { stream: true })).join('') + decoder.decode();
  }
}
