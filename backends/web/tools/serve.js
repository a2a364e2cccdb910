// A small static server for the web build on this machine only:
//   node serve.js SITE_DIR [PORT]      (listens on 127.0.0.1, default port 8080; 0 = any free port)
// Text, wasm and fonts go out gzip-compressed as a real host would send
// them; pictures and sounds are compressed already. Each file carries an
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
  '.svg': 'image/svg+xml',
};
const compressible = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest', '.ini', '.ttf', '.svg']);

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
      const gzip = compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      const tag = '"' + st.size.toString(16) + '-' + Math.floor(st.mtimeMs).toString(16) + (gzip ? '-gz' : '') + '"';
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
        if (gzip) {
          data = zlib.gzipSync(data, { level: 9 });
          headers['Content-Encoding'] = 'gzip';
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
