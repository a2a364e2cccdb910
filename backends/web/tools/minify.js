// Shortens the module's JS for players (Debian's terser): the names of
// locals and of the file's own top-level functions and variables; `Module`,
// which the page shares with it, keeps its name. Run by scripts/web:
//   node minify.js IN OUT
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), {
  ecma: 2017,
  toplevel: true,
  compress: { passes: 2 },
  mangle: { reserved: ['Module'] },
}).then((result) => {
  fs.writeFileSync(output, result.code + '\n');
}).catch((err) => {
  console.error('minify: ' + err.message);
  process.exit(1);
});
