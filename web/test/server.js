// A small static server on 127.0.0.1 for the tests and for trying the site by hand:
//   node server.js FOLDER [PORT] [--gzip]
// It serves the files of FOLDER, and nothing else; with --gzip (`gzip: true`), compressed by
// gzip -9 for a browser that accepts it, as a server set up as docs/web.md says would.
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=us-ascii',
};

// Serves `root` on 127.0.0.1 at `port` (0: any free one); resolves to { url, close() }.
export function startServer({ root, port = 0, gzip = false }) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    const send = (status, body, type = 'text/plain; charset=utf-8') => {
      const headers = { 'content-type': type, 'cache-control': 'no-store' };
      if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        body = gzipSync(body, { level: 9 });
        Object.assign(headers, { 'content-encoding': 'gzip', vary: 'Accept-Encoding' });
      }
      response.writeHead(status, headers);
      response.end(body);
    };
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
      // Browsers ask for an icon on their own for pages that name none (a script opened alone).
      if (path === '/favicon.ico') return send(204, '');
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) return send(403, 'outside the folder');
      if ((await stat(file).catch(() => null))?.isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file).catch(() => null);
      if (body === null) return send(404, 'not found');
      send(200, body, TYPES[extname(file)] ?? 'application/octet-stream');
    } catch (error) {
      send(500, String(error));
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () =>
          new Promise((closed) => {
            server.close(closed);
            server.closeAllConnections();
          }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const gzip = args.includes('--gzip');
  const [root, port = '8080'] = args.filter((arg) => arg !== '--gzip');
  if (!root) {
    console.error('usage: node server.js FOLDER [PORT] [--gzip]');
    process.exit(2);
  }
  const { url } = await startServer({ root, port: Number(port), gzip });
  console.log(`serving ${resolve(root)} at ${url}`);
}
