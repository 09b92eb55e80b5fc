// Serves a folder on 127.0.0.1 for the browser: node serve.mjs FOLDER [PORT].
// Prints one line with the address; port 0 lets the system choose one. A port in use
// is told in one line, with exit status 1.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

const server = createServer(async (request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    return;
  }
  try {
    const body = await readFile(file);
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
server.on('error', (e) => {
  const why = e.code === 'EADDRINUSE' ? `port ${port} is in use (set ZEKO_WEB_PORT to another)`
    : e.code === 'EACCES' ? `port ${port} is not allowed for this user` : e.message;
  console.error(`ZEKO 7000: cannot serve on 127.0.0.1: ${why}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`ZEKO 7000: http://127.0.0.1:${server.address().port}/`);
});
