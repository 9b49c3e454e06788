// A small static server for the page: files of one folder on 127.0.0.1, gzip for the
// browsers that ask for it (brotli first, with brotli: true), nothing else.
//   node tools/web-server.mjs SITE_DIR [PORT]    (port 0, none or taken: a free one)
// As a module: startServer({ root, port, brotli, onResponse }) resolves to { url, port, close() };
// onResponse(path, fileBytes, sentBytes) hears of every answer (0 and 0 for a 304).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { brotliCompressSync, constants as zlib, gzipSync } from "node:zlib";
import { createHash } from "node:crypto";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".opus": "audio/ogg",
  ".ogg": "audio/ogg",
  ".cfg": "application/octet-stream",
  ".sco": "application/octet-stream",
};
// Already compressed: sent as they are.
const compressed = new Set([".png", ".opus", ".ogg"]);

// Each at its strongest setting, as for files compressed once before they are served.
const packers = {
  br: (bytes) => brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: zlib.BROTLI_MAX_QUALITY } }),
  gzip: (bytes) => gzipSync(bytes, { level: 9 }),
};

export function startServer({ root, port = 0, host = "127.0.0.1", brotli = false, onResponse = () => {} }) {
  const base = resolve(root);
  const packed = new Map();  // encoding and ETag -> compressed body, so that each file is compressed once
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error("outside");
      if (path.endsWith("/")) file = join(file, "index.html");
      let body = await readFile(file);
      const type = extname(file).toLowerCase();
      // Every use asks again, and a file that has not changed costs only its headers.
      const tag = '"' + createHash("sha1").update(body).digest("base64url") + '"';
      const headers = { "Content-Type": types[type] || "application/octet-stream", "Cache-Control": "no-cache", ETag: tag };
      if (request.headers["if-none-match"] === tag) {
        onResponse(path, 0, 0);
        response.writeHead(304, headers);
        response.end();
        return;
      }
      const accepted = request.headers["accept-encoding"] || "";
      const encoding = compressed.has(type) ? null
        : brotli && /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null;
      const fileBytes = body.length;
      if (encoding) {
        if (!packed.has(encoding + tag)) packed.set(encoding + tag, packers[encoding](body));
        body = packed.get(encoding + tag);
        headers["Content-Encoding"] = encoding;
        headers["Vary"] = "Accept-Encoding";
      }
      onResponse(path, fileBytes, request.method === "HEAD" ? 0 : body.length);
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found");
    }
  });
  return new Promise((resolveStart, rejectStart) => {
    server.once("error", rejectStart);
    server.listen(port, host, () => {
      const actual = server.address().port;
      const sockets = new Set();
      server.on("connection", (socket) => { sockets.add(socket); socket.on("close", () => sockets.delete(socket)); });
      resolveStart({
        url: `http://${host}:${actual}/`,
        port: actual,
        close: () => new Promise((done) => { for (const socket of sockets) socket.destroy(); server.close(() => done()); }),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || "").href) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node tools/web-server.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  const server = await startServer({ root, port: Number(port || 0) }).catch(() => startServer({ root }));
  console.log(server.url);
}
