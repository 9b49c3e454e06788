// Any bytes as what a client sends the server: its head and body read as the server reads them,
// then each part taken from them. No path reaches a file outside the site, no decoded part holds
// a NUL, a forwarded address is an address, and the access log's line keeps its seven fields.
#include <arpa/inet.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>

#include "server/access_log.h"
#include "server/rate_limit.h"
#include "server/request_parts.h"
#include "server/site_files.h"
#include "server/submission.h"
#include "tests/fuzz/fuzz_support.h"

namespace http = boost::beast::http;

// A site of two files in the scratch folder, beside a file that must never be served.
static std::string MakeSite() {
  EnterScratchFolder();
  std::filesystem::create_directories("site/d");
  std::ofstream("site/a.txt") << "A\n";
  std::ofstream("site/d/index.html") << "I\n";
  std::ofstream("secret.txt") << "SECRET\n";
  std::ofstream("site/.hidden") << "SECRET\n";
  return (std::filesystem::current_path() / "site").string();
}

static bool IsAddress(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string site = MakeSite();
  http::request_parser<http::string_body> parser;
  parser.header_limit(16384);
  parser.body_limit(MaxBodyBytes);
  parser.eager(true);
  boost::beast::error_code failed;
  parser.put(boost::asio::buffer(data, size), failed);
  if (!failed && !parser.is_done()) parser.put_eof(failed);
  if (failed || !parser.is_done()) return 0;
  const auto& request = parser.get();

  const std::string_view target(request.target().data(), request.target().size());
  const size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
  std::string decoded;
  if (DecodePath(path, decoded) && decoded.find('\0') != std::string::npos) Fail("a decoded path holds a NUL");
  for (const char* name : {"mode", "day", "limit"})
    if (QueryParameter(query, name).find('\0') != std::string::npos) Fail("a parameter holds a NUL");

  std::vector<std::string_view> lines;
  for (auto [line, end] = request.equal_range("X-Forwarded-For"); line != end; ++line)
    lines.emplace_back(line->value().data(), line->value().size());
  const std::string peer = "192.0.2.1";
  const std::string client = ForwardedClient(lines, peer);
  if (client != peer && !IsAddress(client)) Fail("a forwarded address that is not one");
  if (ClientKey(client).size() > 64) Fail("a client's key longer than its bound");

  std::string body, type;
  if (ReadSiteFile(site, path, body, type) && body != "A\n" && body != "I\n") Fail("a file outside the site served");

  const std::string_view method(request.method_string().data(), request.method_string().size());
  const std::string line = AccessLine(AccessRecord{0, client, method, path, 200, body.size(), 0.5});
  size_t spaces = 0;
  for (unsigned char c : line) {
    if (c < 0x20 || c >= 0x7F) Fail("a log line holds a byte that is not printable");
    spaces += c == ' ';
  }
  if (spaces != 6) Fail("a log line without its seven fields");
  return 0;
}
