// Edition 1.2's report under node (the WebAssembly build of pndr12) beside the same program built
// natively: each program answers a dialogue of many bodies and one of none, in turn, and a report
// costs the difference over the number of bodies (start-up, and for the module its compilation,
// cancel out). Runs are interleaved; the figures are the minimum, median and maximum over them.
// Usage: node bench/wasm_report.mjs NATIVE_PNDR12 WASM_PNDR12_JS [runs] [bodies]
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [native, wasm, runsArg = '11', bodiesArg = '1000'] = process.argv.slice(2);
if (!native || !wasm) {
  console.error('usage: node bench/wasm_report.mjs NATIVE_PNDR12 WASM_PNDR12_JS [runs] [bodies]');
  process.exit(2);
}
const runs = Number(runsArg);
const bodies = Number(bodiesArg);

// Each body: its radius, its table, NO to end the table, NO at the query prompt, NO at the empty
// table; NO at the radius prompt stops. Every report runs on the fast path.
const tables = {
  'one entry (the reference Earth)': ['0,5519'],
  'twenty entries': Array.from({ length: 20 }, (_, i) => `${(i * 6.371e6) / 19},${13000 - 600 * i}`),
};
const work = mkdtempSync(join(tmpdir(), 'wasm-report-'));
// The table ends by itself after its twentieth entry.
const dialogue = (table, count) =>
  ['6.371e6', ...table, ...(table.length < 20 ? ['NO'] : []), 'NO', 'NO']
    .map((line) => `${line}\r\n`)
    .join('')
    .repeat(count) + 'NO\r\n';

// The program's run on the input file, in seconds; its output is kept for the comparison.
function timed(command, args, inputFile, outputFile) {
  const input = openSync(inputFile, 'r');
  const output = openSync(outputFile, 'w');
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { stdio: [input, output, 'inherit'] });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  closeSync(input);
  closeSync(output);
  if (run.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} ended with status ${run.status}`);
  }
  return seconds;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values, scale, digits) =>
  [Math.min(...values), median(values), Math.max(...values)].map((v) => (v * scale).toFixed(digits)).join(' / ');

const programs = [
  { name: 'native', command: native, args: [] },
  { name: 'wasm', command: process.execPath, args: [wasm] },
];
let failed = false;
console.log(`edition 1.2's report, ${bodies} bodies a run, ${runs} interleaved runs: min / median / max`);
for (const [tableName, table] of Object.entries(tables)) {
  const many = join(work, 'many.in');
  const none = join(work, 'none.in');
  writeFileSync(many, dialogue(table, bodies));
  writeFileSync(none, 'NO\r\n');
  const perReport = { native: [], wasm: [] };
  const ratios = [];
  for (let run = 0; run < runs; ++run) {
    const costs = {};
    for (const program of programs) {
      const out = join(work, `${program.name}.out`);
      const loaded = timed(program.command, program.args, many, out);
      const idle = timed(program.command, program.args, none, join(work, 'none.out'));
      costs[program.name] = (loaded - idle) / bodies;
      perReport[program.name].push(costs[program.name]);
    }
    ratios.push(costs.wasm / costs.native);
  }
  if (!readFileSync(join(work, 'native.out')).equals(readFileSync(join(work, 'wasm.out')))) {
    console.error(`${tableName}: the two programs' output differs`);
    failed = true;
  }
  console.log(`${tableName}:`);
  console.log(`  native      ${spread(perReport.native, 1e6, 1)} us a report`);
  console.log(`  WebAssembly ${spread(perReport.wasm, 1e6, 1)} us a report`);
  console.log(`  ratio       ${spread(ratios, 1, 2)} (target: within 2x)`);
}
rmSync(work, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
