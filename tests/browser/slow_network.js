// A poor phone network in front of the local server, for the benchmark: every
// answer starts `latency` ms after its request, and all answers share
// `bytesPerSecond` of bandwidth, round robin in 4 KB pieces. It sits in front
// of the server rather than in the browser so that it also slows the offline
// cache's own downloads, which the browser's network emulation does not see.
'use strict';
const http = require('http');

const PIECE = 4096;

// `log` (optional) collects every answer: { path, status, bytes }, so a
// caller can tell how often each file came down.
function slowNetwork(target, { latency, bytesPerSecond }, log = null) {
  const queue = [];  // answers with bytes still to send, in turn
  let pumping = false;
  const pump = () => {
    if (queue.length === 0) {
      pumping = false;
      return;
    }
    pumping = true;
    const out = queue.shift();
    const piece = out.data.subarray(0, PIECE);
    out.data = out.data.subarray(piece.length);
    out.res.write(piece);
    if (out.data.length > 0) queue.push(out);
    else out.res.end();
    setTimeout(pump, (piece.length / bytesPerSecond) * 1000);
  };
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => setTimeout(() => {
      const upstream = http.request(new URL(req.url, target), { method: req.method, headers: req.headers }, (reply) => {
        const body = [];
        reply.on('data', (c) => body.push(c));
        reply.on('end', () => {
          res.writeHead(reply.statusCode, reply.headers);
          const data = Buffer.concat(body);
          if (log) log.push({ path: new URL(req.url, target).pathname, status: reply.statusCode, bytes: data.length });
          if (data.length === 0 || req.method === 'HEAD') {
            res.end();
            return;
          }
          queue.push({ res, data });
          if (!pumping) pump();
        });
      });
      upstream.on('error', () => res.writeHead(502).end());
      upstream.end(Buffer.concat(chunks));
    }, latency));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      close: () => new Promise((done) => {
        server.closeAllConnections();
        server.close(() => done());
      }),
    }));
  });
}

module.exports = { slowNetwork };
