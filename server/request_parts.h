// The parts of a request taken from the client's own bytes: its path, its query's parameters
// and, behind a balancer, the address it was sent from. Each read strictly: a part that is not
// well formed reads as nothing rather than as something else.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A path or a query's value decoded from its %XX escapes: false for a bad escape or a NUL
// byte, which no file name or parameter holds.
bool DecodePath(std::string_view raw, std::string& path);

// One parameter of a query, decoded ('+' is a space); empty when absent or badly escaped.
std::string QueryParameter(std::string_view query, std::string_view name);

// The address a request counts against behind a balancer: the last address of the last
// X-Forwarded-For line (the one the balancer appended, after any the client sent), written
// as inet_ntop writes it; the peer's when there is none or it is not an IP address.
std::string ForwardedClient(const std::vector<std::string_view>& forwardedLines, const std::string& peer);
