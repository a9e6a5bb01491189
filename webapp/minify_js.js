// Minifies emscripten's JS glue, which emcc leaves with its local names
// (no closure compiler in Debian that reads it): Debian's terser renames
// locals and folds constants, about 8 KB gzip off. Globals and Module's
// properties keep their names, so the page and the game still find them.
//   node minify_js.js IN OUT
'use strict';
const fs = require('fs');
let terser;
try {
  terser = require('terser');
} catch (e) {
  console.error('minify_js: terser not found (scripts/deps --web installs it): ' + e.message);
  process.exit(1);
}
const [src, dst] = process.argv.slice(2);
terser.minify(fs.readFileSync(src, 'utf8'), { compress: true, mangle: true }).then(
  (r) => fs.writeFileSync(dst, r.code),
  (e) => {
    console.error('minify_js: ' + src + ': ' + e.message);
    process.exit(1);
  });
