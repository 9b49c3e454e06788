/*
 * Reads one file of the site's directory for a request path, with its content type. The path is
 * decoded first, then checked name by name, and only then joined to the directory and opened.
 */
#include "server/site_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "server/request_parts.h"

static const char* ContentType(const std::string& path) {
  static const struct {
    const char* extension;
    const char* type;
  } Types[] = {
      {".html", "text/html"},       {".js", "text/javascript"},      {".mjs", "text/javascript"},
      {".css", "text/css"},         {".wasm", "application/wasm"},   {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},                 {".png", "image/png"},
      {".svg", "image/svg+xml"},    {".ico", "image/x-icon"},        {".opus", "audio/ogg"},
      {".ogg", "audio/ogg"},        {".txt", "text/plain"},          {".xml", "application/xml"},
  };
  for (const auto& one : Types) {
    const size_t length = strlen(one.extension);
    // The dot is part of the comparison, so "/a.mjs" does not match ".js".
    if (path.size() > length && path.compare(path.size() - length, length, one.extension) == 0) return one.type;
  }
  return "application/octet-stream";
}

bool ReadSiteFile(const std::string& site, std::string_view rawPath, std::string& body, std::string& contentType) {
  std::string path;
  // Decoding comes before the checks, so that "%2e%2e" is seen as "..". An empty site serves no
  // files.
  if (site.empty() || !DecodePath(rawPath, path) || path.empty() || path[0] != '/') return false;
  if (path.back() == '/') path += "index.html";
  // Every name between slashes is a plain one: no "..", no dot file, nothing unprintable.
  for (size_t start = 1; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    // An empty name, as in "//", is refused as well; a final slash has already been completed with
    // index.html.
    if (end == start || path[start] == '.') return false;
    for (size_t i = start; i < end; i++)
      if (static_cast<unsigned char>(path[i]) < 0x20 || path[i] == 0x7F || path[i] == '\\') return false;
    start = end + 1;
  }
  const std::string file = site + path;
  struct stat status;
  // A directory can be opened on some systems, so only regular files go on.
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::ifstream in(file, std::ios::binary);
  body.resize(static_cast<size_t>(status.st_size));
  // Fails if the file has become shorter since stat. The body may then be resized already, so
  // callers must ignore it on false.
  if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) return false;
  contentType = ContentType(path);
  return true;
}
