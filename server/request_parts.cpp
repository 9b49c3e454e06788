/*
 * Reads the path, the query and the forwarded address out of raw request bytes. QueryParameter
 * finds its pair in the still encoded query and decodes the value through DecodePath, so both
 * follow the same escape rules. ForwardedClient falls back to the peer's address whenever the
 * header gives no usable one.
 */
#include "server/request_parts.h"

#include <arpa/inet.h>

#include <algorithm>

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
      // Both digits must lie inside raw, so a "%4" at the end is refused; "%2F" gives 2 * 16 + 15
      // = 47, a slash.
      const int high = i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
      const int low = high >= 0 ? HexDigit(raw[i + 2]) : -1;
      if (low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so that "%00" is refused like a bare NUL.
    if (c == '\0') return false;
    path += c;
  }
  return true;
}

std::string QueryParameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    const size_t equals = pair.find('=');
    // The first pair of that name decides: "a=1&a=2" gives "1".
    if (pair.substr(0, equals) != name) continue;
    std::string value(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    // Done before the escapes are decoded, so that "%2B" remains a plus sign.
    for (char& c : value)
      if (c == '+') c = ' ';
    std::string decoded;
    return DecodePath(value, decoded) ? decoded : std::string();
  }
  return std::string();
}

std::string ForwardedClient(const std::vector<std::string_view>& forwardedLines, const std::string& peer) {
  if (forwardedLines.empty()) return peer;
  std::string_view last = forwardedLines.back();
  const size_t comma = last.rfind(',');
  if (comma != std::string_view::npos) last.remove_prefix(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  if (last.size() >= INET6_ADDRSTRLEN) return peer;
  const std::string text(last);
  unsigned char bytes[16];
  char written[INET6_ADDRSTRLEN];
  // Written back by inet_ntop, so that different spellings of an IPv6 address count as one client.
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return inet_ntop(AF_INET, bytes, written, sizeof written);
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, written, sizeof written);
  return peer;
}
