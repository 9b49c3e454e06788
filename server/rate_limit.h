// How much one client address may submit: a few games a minute, and a number of moves a
// minute, since a long record costs its replay.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

struct RateLimits {
  double gamesAMinute = 6;
  double movesAMinute = 200000;
};

// The most addresses followed at once; past it, those that are back to their full
// allowance are forgotten, and a new address waits until there is room.
constexpr size_t MaxTrackedAddresses = 100000;

class RateLimiter {
 public:
  explicit RateLimiter(RateLimits limits) : limits_(limits) {}
  // Takes one game from the address's allowance; false when none is left.
  bool TakeGame(const std::string& address, double nowSeconds);
  // Takes that many moves; false when fewer are left.
  bool TakeMoves(const std::string& address, size_t moves, double nowSeconds);

 private:
  struct Allowance {
    double games;
    double moves;
    double since;
  };
  Allowance* Refill(const std::string& address, double now);

  RateLimits limits_;
  std::mutex lock_;
  std::unordered_map<std::string, Allowance> addresses_;
};
