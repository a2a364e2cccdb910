// A small static server for the web build on this machine only:
//   node serve.js SITE_DIR [PORT]      (listens on 127.0.0.1, default port 8080; 0 = any free port)
// Text and wasm go out compressed as a real host would send them: brotli
// where the browser takes it (browsers ask for it over HTTPS only), else
// gzip; pictures, sounds and WOFF2 fonts are compressed already. Each file carries an
// ETag, so the offline cache's revalidation costs no second download. Used
// by `make web` and the browser test (which also reads `compressible`).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.ini': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.ogg': 'audio/ogg',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
};
const compressible = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.ini', '.ttf', '.svg']);

// Each file compressed once per version (its ETag).
const packed = new Map();
function compressed(tag, data, coding) {
  if (!packed.has(tag)) {
    packed.set(tag, coding === 'br'
      ? zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } })
      : zlib.gzipSync(data, { level: 9 }));
  }
  return packed.get(tag);
}

// Serves `dir`; calls back with the server once it listens.
function serve(dir, port, onListening) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (err) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end();
        return;
      }
      const ext = path.extname(file);
      const accepts = req.headers['accept-encoding'] || '';
      const coding = !compressible.has(ext) ? '' : /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : '';
      const tag = '"' + st.size.toString(16) + '-' + Math.floor(st.mtimeMs).toString(16) + (coding ? '-' + coding : '') + '"';
      const headers = {
        'Content-Type': types[ext] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      fs.readFile(file, (readErr, data) => {
        if (readErr) {
          res.writeHead(404).end();
          return;
        }
        if (coding) {
          data = compressed(tag, data, coding);
          headers['Content-Encoding'] = coding;
        }
        headers['Content-Length'] = data.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server));
  return server;
}

module.exports = { serve, compressible };

if (require.main === module) {
  serve(process.argv[2] || '.', Number(process.argv[3] || 8080), (server) => {
    console.log('Zorvanta is served at http://127.0.0.1:' + server.address().port + '/');
  });
}
