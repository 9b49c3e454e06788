#include "server/rate_limit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

std::string ClientKey(const std::string& address) {
  unsigned char bytes[16];
  char text[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    static const unsigned char Mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (memcmp(bytes, Mapped, sizeof Mapped) == 0) return inet_ntop(AF_INET, bytes + 12, text, sizeof text);
    memset(bytes + 8, 0, 8);
    return std::string(inet_ntop(AF_INET6, bytes, text, sizeof text)) + "/64";
  }
  return address.substr(0, 64);
}

RateLimiter::Allowance& RateLimiter::Refill(const std::string& address, double now) {
  const std::string key = ClientKey(address);
  auto found = clients_.find(key);
  if (found == clients_.end()) {
    if (clients_.size() >= maxClients_) {
      clients_.erase(leastRecentFirst_.front());
      leastRecentFirst_.pop_front();
    }
    leastRecentFirst_.push_back(key);
    found = clients_.emplace(key, Allowance{limits_.gamesAMinute, limits_.movesAMinute, now,
                                            std::prev(leastRecentFirst_.end())}).first;
  } else {
    leastRecentFirst_.splice(leastRecentFirst_.end(), leastRecentFirst_, found->second.age);
  }
  Allowance& allowance = found->second;
  const double minutes = std::max(0.0, now - allowance.since) / 60;
  allowance.games = std::min(limits_.gamesAMinute, allowance.games + minutes * limits_.gamesAMinute);
  allowance.moves = std::min(limits_.movesAMinute, allowance.moves + minutes * limits_.movesAMinute);
  allowance.since = now;
  return allowance;
}

// Whole seconds until the allowance holds that much again, at least 1; a minute for more
// than the allowance ever holds.
static int SecondsUntil(double wanted, double left, double aMinute) {
  if (wanted > aMinute) return 60;
  return std::max(1, static_cast<int>(std::ceil((wanted - left) / aMinute * 60 - 1e-9)));
}

bool RateLimiter::TakeGame(const std::string& address, double now, int& retryAfter) {
  std::lock_guard<std::mutex> hold(lock_);
  Allowance& allowance = Refill(address, now);
  if (allowance.games < 1) {
    retryAfter = SecondsUntil(1, allowance.games, limits_.gamesAMinute);
    return false;
  }
  allowance.games -= 1;
  return true;
}

bool RateLimiter::TakeMoves(const std::string& address, size_t moves, double now, int& retryAfter) {
  std::lock_guard<std::mutex> hold(lock_);
  Allowance& allowance = Refill(address, now);
  if (allowance.moves < moves) {
    retryAfter = SecondsUntil(moves, allowance.moves, limits_.movesAMinute);
    return false;
  }
  allowance.moves -= moves;
  return true;
}
