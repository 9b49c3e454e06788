#include "server/rate_limit.h"

#include <algorithm>

RateLimiter::Allowance* RateLimiter::Refill(const std::string& address, double now) {
  auto found = addresses_.find(address);
  if (found == addresses_.end()) {
    if (addresses_.size() >= MaxTrackedAddresses) {
      for (auto it = addresses_.begin(); it != addresses_.end();)
        it = now - it->second.since >= 60 ? addresses_.erase(it) : std::next(it);
      if (addresses_.size() >= MaxTrackedAddresses) return nullptr;
    }
    found = addresses_.emplace(address, Allowance{limits_.gamesAMinute, limits_.movesAMinute, now}).first;
  }
  Allowance& allowance = found->second;
  const double minutes = std::max(0.0, now - allowance.since) / 60;
  allowance.games = std::min(limits_.gamesAMinute, allowance.games + minutes * limits_.gamesAMinute);
  allowance.moves = std::min(limits_.movesAMinute, allowance.moves + minutes * limits_.movesAMinute);
  allowance.since = now;
  return &allowance;
}

bool RateLimiter::TakeGame(const std::string& address, double now) {
  std::lock_guard<std::mutex> hold(lock_);
  Allowance* allowance = Refill(address, now);
  if (!allowance || allowance->games < 1) return false;
  allowance->games -= 1;
  return true;
}

bool RateLimiter::TakeMoves(const std::string& address, size_t moves, double now) {
  std::lock_guard<std::mutex> hold(lock_);
  Allowance* allowance = Refill(address, now);
  if (!allowance || allowance->moves < moves) return false;
  allowance->moves -= moves;
  return true;
}
