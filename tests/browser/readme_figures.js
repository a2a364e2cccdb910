// Writes the web build's figures into the READMEs from the benchmark's
// output, so that they are never typed by hand:
//   node tests/browser/benchmark.js --json build/web/benchmark.json
//   node tests/browser/readme_figures.js build/web/benchmark.json
// Replaces the block between the two markers in backends/web/README.md and
// the web build's row of the top README's table of figures.
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const BEGIN = '<!-- figures: written by tests/browser/readme_figures.js from the benchmark; not edited by hand -->';
const END = '<!-- end of figures -->';
const ROW = "| the web build's first visit";

const kb = (n) => (n / 1024).toFixed(1);
const s = (ms) => (ms / 1000).toFixed(2) + ' s';
const ms = (v, digits = 1) => v.toFixed(digits);

function webBlock(r) {
  const v = r.first_visit;
  const out = [BEGIN, ''];
  out.push(`Commit \`${r.commit}\`, the players' build, median of ${r.runs} runs, on ${r.machine.cores} cores ` +
    `shared with other work (load average ${r.machine.load_before.toFixed(1)} before, ` +
    `${r.machine.load_after.toFixed(1)} after).`, '');
  out.push('The first visit (slow, cold), compressed as served, KB:', '');
  out.push('| File | Raw | gzip | brotli | Downloads | Before the first frame |', '|---|---:|---:|---:|---:|---|');
  for (const f of v.files) {
    const z = r.sizes[f];
    out.push(`| \`${f}\` | ${kb(z.raw)} | ${kb(z.gzip)} | ${kb(z.brotli)} | ${r.starts.slow.downloads[f].downloads} | ` +
      `${v.before.includes(f) ? 'yes' : ''} |`);
  }
  out.push(`| **whole first visit** | | **${kb(v.gzip)}** | **${kb(v.brotli)}** | | |`);
  out.push(`| **before the first frame** | | **${kb(v.before_gzip)}** | **${kb(v.before_brotli)}** | | |`, '');
  const never = Object.keys(r.sizes).filter((f) => !v.files.includes(f) && f !== 'index.html');
  out.push(`Not in the first visit: ${never.map((f) => '`' + f + '`').join(', ')}.`, '');
  out.push('Start, after navigation:', '');
  out.push('| | First contentful paint | First frame | Main menu drawn | Main menu answering a tap |',
    '|---|---:|---:|---:|---:|');
  for (const [name, t] of Object.entries(r.starts)) {
    for (const k of ['cold', 'warm']) {
      const x = t[k];
      out.push(`| ${name}, ${k} | ${s(x.fcp)} | ${s(x.first_frame)} | ${s(x.menu_drawn)} | ${s(x.menu_answered)} |`);
    }
  }
  out.push('');
  const c = r.cached;
  out.push(`A cached start, unthrottled, first frame: network up ${s(c.online)}, offline ${s(c.offline)}, ` +
    `network taking connections and never answering ${s(c.hanging)}.`, '');
  out.push('Frames at 4× CPU, main-thread time per frame (ms):', '');
  out.push('| | fps | Frame interval, 95th percentile | Median | Mean | 95th percentile |', '|---|---:|---:|---:|---:|---:|');
  for (const [what, f] of [['main menu at rest', r.frames.menu], ['level 1, a block sliding', r.frames.sliding],
    ['level 1 at rest', r.frames.still]]) {
    out.push(`| ${what} | ${ms(f.fps)} | ${ms(f.interval_p95_ms)} | ${ms(f.median_ms, 2)} | ${ms(f.mean_ms, 2)} | ` +
      `${ms(f.p95_ms, 2)} |`);
  }
  out.push('', END);
  return out.join('\n');
}

function topRow(r) {
  const v = r.first_visit, slow = r.starts.slow, f = r.frames;
  const menu = (x) => s(Math.max(x.menu_drawn, x.menu_answered));
  return `${ROW}, compressed as served | ${kb(v.brotli)} KB brotli (${kb(v.gzip)} KB gzip), ` +
    `${kb(v.before_brotli)} KB of it before the first frame; on a slow phone (CPU 4×, 562 ms, 180 KB/s) the ` +
    `start-up screen at ${s(slow.cold.fcp)}, the main menu drawn and answering a tap at ${menu(slow.cold)} ` +
    `(warm: first frame ${s(slow.warm.first_frame)}, menu ${menu(slow.warm)}); at 4× CPU a block slides at ` +
    `${ms(f.sliding.fps)} fps (frame interval p95 ${ms(f.sliding.interval_p95_ms)} ms), the menu at rest costs ` +
    `${ms(f.menu.median_ms)} ms of main thread a frame (commit \`${r.commit}\`) | \`backends/web/README.md\` |`;
}

function replaceBlock(text, block) {
  const a = text.indexOf(BEGIN), b = text.indexOf(END);
  if (a < 0 || b < a) throw new Error('the web README has no figures block');
  return text.slice(0, a) + block + text.slice(b + END.length);
}

function replaceRow(text, row) {
  const lines = text.split('\n');
  const i = lines.findIndex((l) => l.startsWith(ROW) || l.startsWith("| the web build's first download"));
  if (i < 0) throw new Error("the top README has no row for the web build");
  lines[i] = row;
  return lines.join('\n');
}

function main() {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: node tests/browser/readme_figures.js BENCHMARK_JSON');
    process.exit(2);
  }
  const r = JSON.parse(fs.readFileSync(file, 'utf8'));
  const web = path.join(root, 'backends/web/README.md');
  fs.writeFileSync(web, replaceBlock(fs.readFileSync(web, 'utf8'), webBlock(r)));
  const top = path.join(root, 'README.md');
  fs.writeFileSync(top, replaceRow(fs.readFileSync(top, 'utf8'), topRow(r)));
  console.log(`readme figures: commit ${r.commit} written into backends/web/README.md and README.md`);
}

main();
