// Why the server refuses a request: a code that stays the same for clients to act on, and a
// sentence in English for a reader, which may change. Every error answer of the API carries
// both, {"code": ..., "error": ...}; the page's scripts get the codes from the build.
#pragma once
#include <string>

// The body or the request is not in the API's form (JSON, its fields, a query, HTTP itself).
constexpr const char* RefusedMalformed = "malformed";
// The body or the request's head is past its bound.
constexpr const char* RefusedTooLarge = "too-large";
// The path is known but not with that method.
constexpr const char* RefusedMethod = "method";
// No such request, file or game.
constexpr const char* RefusedNotFound = "not-found";
// The deal is not a deal of the day now, or not a whole number a deal can be.
constexpr const char* RefusedDeal = "deal";
// The deal is the deal of the day of the other mode.
constexpr const char* RefusedDealOtherMode = "deal-other-mode";
// The moves are not a record, or one of them does not play.
constexpr const char* RefusedMoves = "moves";
// The name is not taken; the same game may go under another.
constexpr const char* RefusedName = "name";
// Every move plays but pairs are left.
constexpr const char* RefusedUnfinished = "unfinished";
// Too many requests from that address: Retry-After says when to come back.
constexpr const char* RefusedRate = "rate";
// The database or the server cannot answer now: Retry-After says when to come back.
constexpr const char* RefusedUnavailable = "unavailable";
// The server failed to answer.
constexpr const char* RefusedInternal = "internal";

struct Refusal {
  const char* code = RefusedMalformed;
  std::string error;
};
