#include "server/site_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodePath(std::string_view raw, std::string& path) {
  path.clear();
  for (size_t i = 0; i < raw.size(); i++) {
    char c = raw[i];
    if (c == '%') {
      const int high = i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
      const int low = high >= 0 ? HexDigit(raw[i + 2]) : -1;
      if (low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return false;
    path += c;
  }
  return true;
}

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
    if (path.size() > length && path.compare(path.size() - length, length, one.extension) == 0) return one.type;
  }
  return "application/octet-stream";
}

bool ReadSiteFile(const std::string& site, std::string_view rawPath, std::string& body, std::string& contentType) {
  std::string path;
  if (site.empty() || !DecodePath(rawPath, path) || path.empty() || path[0] != '/') return false;
  if (path.back() == '/') path += "index.html";
  // Every name between slashes is a plain one: no "..", no dot file, nothing unprintable.
  for (size_t start = 1; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (end == start || path[start] == '.') return false;
    for (size_t i = start; i < end; i++)
      if (static_cast<unsigned char>(path[i]) < 0x20 || path[i] == 0x7F || path[i] == '\\') return false;
    start = end + 1;
  }
  const std::string file = site + path;
  struct stat status;
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::ifstream in(file, std::ios::binary);
  body.resize(static_cast<size_t>(status.st_size));
  if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) return false;
  contentType = ContentType(path);
  return true;
}
