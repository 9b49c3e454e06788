// How much one client may submit: a few games a minute, and a number of moves a minute,
// since a long record costs its replay.
#pragma once
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

struct RateLimits {
  double gamesAMinute = 6;
  double movesAMinute = 200000;
};

// The part of an address that is one client: an IPv4 address whole (an IPv4-mapped IPv6 one
// too), the /64 prefix of an IPv6 address, which a single subscriber usually holds whole.
// Anything else is kept as it is, cut to 64 bytes.
std::string ClientKey(const std::string& address);

// The most clients followed at once. Past it, the one seen longest ago is forgotten: it gets
// a full allowance if it comes back, and a new client is always served.
constexpr size_t MaxTrackedClients = 100000;

class RateLimiter {
 public:
  explicit RateLimiter(RateLimits limits, size_t maxClients = MaxTrackedClients)
      : limits_(limits), maxClients_(maxClients) {}
  // Takes one game from the address's allowance; false when none is left, with the seconds
  // until one is back in retryAfter.
  bool TakeGame(const std::string& address, double nowSeconds, int& retryAfter);
  // Takes that many moves; false when fewer are left.
  bool TakeMoves(const std::string& address, size_t moves, double nowSeconds, int& retryAfter);

 private:
  struct Allowance {
    double games;
    double moves;
    double since;
    std::list<std::string>::iterator age;  // its place among the clients, the least recent first
  };
  Allowance& Refill(const std::string& address, double now);

  RateLimits limits_;
  size_t maxClients_;
  std::mutex lock_;
  std::unordered_map<std::string, Allowance> clients_;
  std::list<std::string> leastRecentFirst_;
};
