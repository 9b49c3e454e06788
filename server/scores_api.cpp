#include "server/scores_api.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "rules/deal_of_the_day.h"
#include "server/game_check.h"
#include "server/wire_record.h"

using nlohmann::json;

// Server text is put in JSON whole; a byte that is not UTF-8 never gets that far, but if it
// did it would be replaced rather than end the answer.
static Answer JsonAnswer(int status, const json& value) {
  return Answer{status, value.dump(-1, ' ', false, json::error_handler_t::replace), {}};
}

Answer ErrorAnswer(int status, const char* code, std::string_view message) {
  return JsonAnswer(status, json{{"code", code}, {"error", message}});
}

Answer UnavailableAnswer() {
  Answer answer = ErrorAnswer(503, RefusedUnavailable, "the database cannot be reached now; try again later");
  answer.headers.emplace_back("Retry-After", "1");
  return answer;
}

std::string DayText(int64_t day) {
  const CalendarDate date = DateOfDay(day);
  char text[64];
  snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year), date.month, date.day);
  return text;
}

bool ReadDay(const std::string& text, int64_t& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), date = std::stoi(text.substr(8));
  if (month < 1 || month > 12 || date < 1 || date > 31) return false;
  day = DayNumber(year, month, date);
  return DayText(day) == text;  // 31 April and 29 February of a common year do not come back
}

std::string TimeText(int64_t unixSeconds) {
  const int64_t day = DayOfTime(unixSeconds), second = unixSeconds - day * SecondsADay;
  char clock[16];
  snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", int(second / 3600), int(second / 60 % 60), int(second % 60));
  return DayText(day) + clock;
}

static bool ReadNumber(const std::string& text, int64_t least, int64_t most, int64_t& number) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  number = std::stoll(text);
  return number >= least && number <= most;
}

static Answer TooMany(std::string_view message, int retryAfter) {
  Answer answer = ErrorAnswer(429, RefusedRate, message);
  answer.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return answer;
}

// A call of the store. An outage is told on stderr when it starts and when it ends, not at every
// request meanwhile; requests that need no database tell nothing either way.
template <typename Call>
auto ScoresApi::Reach(Call call) {
  try {
    auto result = call();
    if (databaseLost_.load(std::memory_order_relaxed) && databaseLost_.exchange(false))
      fputs("gribouk-server: the database answers again\n", stderr);
    return result;
  } catch (const DatabaseUnavailable& failure) {
    if (!databaseLost_.exchange(true)) fprintf(stderr, "gribouk-server: %s\n", failure.what());
    throw;
  }
}

Answer ScoresApi::Submit(std::string_view body, const std::string& address, int64_t now) {
  // Every attempt counts, so that a flood of bad requests is cut as soon as good ones are.
  int retryAfter = 0;
  if (!limiter_.TakeGame(address, now, retryAfter))
    return TooMany("too many games from this address; wait a minute", retryAfter);
  Submission submission;
  Refusal refusal;
  if (!ParseSubmission(body, submission, refusal)) return ErrorAnswer(400, refusal.code, refusal.error);
  if (!limiter_.TakeMoves(address, submission.actions.size(), now, retryAfter))
    return TooMany("too many moves from this address; wait a minute", retryAfter);
  CheckedGame checked;
  if (!CheckGame(submission, now, checked, refusal)) return ErrorAnswer(422, refusal.code, refusal.error);

  StoredGame game{0, checked.day, submission.mode, submission.deal, submission.name, std::move(submission.actions),
                  checked.score, now};
  const Receipt receipt = Reach([&] { return store_.Add(game); });
  if (receipt.rank <= MaxTableSize) ForgetTables(game.day, game.mode);  // it shows in a table
  return JsonAnswer(200, json{{"id", receipt.id},
                              {"score", receipt.score},
                              {"rank", receipt.rank},
                              {"day", DayText(game.day)},
                              {"mode", int(game.mode)},
                              {"time", TimeText(receipt.time)}});
}

bool ScoresApi::ReadTableKey(const std::string& modeText, const std::string& dayText, const std::string& limitText,
                             int64_t now, TableKey& key, Answer& refusal) {
  int64_t mode = 0, day = DayOfTime(now), limit = DefaultTableSize;
  if (!ReadNumber(modeText, 0, 1, mode)) refusal = ErrorAnswer(400, RefusedMalformed, "mode: must be 0 (Normal) or 1 (Décalage Fou)");
  else if (!dayText.empty() && !ReadDay(dayText, day)) refusal = ErrorAnswer(400, RefusedMalformed, "day: must be a date, YYYY-MM-DD");
  else if (!limitText.empty() && !ReadNumber(limitText, 1, MaxTableSize, limit))
    refusal = ErrorAnswer(400, RefusedMalformed, "limit: must be a whole number from 1 to " + std::to_string(MaxTableSize));
  else {
    key = TableKey{day, static_cast<int>(mode), static_cast<int>(limit)};
    return true;
  }
  return false;
}

// Fresh, or expiring while another request reads it again.
bool ScoresApi::Answerable(const CachedTable& entry) {
  return entry.answer && (entry.refill != 0 || entry.until > std::chrono::steady_clock::now());
}

bool ScoresApi::TableFromCache(const std::string& modeText, const std::string& dayText, const std::string& limitText,
                               int64_t now, std::shared_ptr<const Answer>& answer) {
  TableKey key;
  Answer refusal;
  if (cacheFor_.count() <= 0 || !ReadTableKey(modeText, dayText, limitText, now, key, refusal)) return false;
  std::shared_lock<std::shared_mutex> hold(cacheLock_);
  const auto found = tables_.find(key);
  if (found == tables_.end()) return false;
  if (!Answerable(found->second)) return false;
  answer = found->second.answer;
  return true;
}

Answer ScoresApi::Table(const std::string& modeText, const std::string& dayText, const std::string& limitText,
                        int64_t now) {
  TableKey key;
  Answer refusal;
  if (!ReadTableKey(modeText, dayText, limitText, now, key, refusal)) return refusal;
  const auto [day, mode, limit] = key;
  if (cacheFor_.count() <= 0) return ReadTable(day, static_cast<GameMode>(mode), limit);
  uint64_t refill = 0;
  {
    std::unique_lock<std::shared_mutex> hold(cacheLock_);
    for (bool waited = false;; waited = true) {
      auto found = tables_.find(key);
      if (found == tables_.end()) {
        if (tables_.size() >= MaxCachedTables) tables_.clear();
        found = tables_.emplace(key, CachedTable{}).first;
      }
      CachedTable& entry = found->second;
      if (Answerable(entry)) return *entry.answer;
      if (entry.refill == 0) {
        refill = entry.refill = ++refills_;
        break;
      }
      // Its first read is under way (bounded by the store's deadline). Should it fail, each
      // request that waited reads on its own rather than one after the other.
      if (waited) break;
      const uint64_t awaited = entry.refill;
      refilled_.wait(hold, [&] {
        auto now = tables_.find(key);
        return now == tables_.end() || now->second.refill != awaited;
      });
    }
  }
  if (refill == 0) return ReadTable(day, static_cast<GameMode>(mode), limit);
  Answer answer;
  try {
    answer = ReadTable(day, static_cast<GameMode>(mode), limit);
  } catch (...) {
    Refilled(key, refill, nullptr);
    throw;
  }
  Refilled(key, refill, &answer);
  return answer;
}

Answer ScoresApi::ReadTable(int64_t day, GameMode mode, int limit) {
  json entries = json::array();
  for (const TableEntry& entry : Reach([&] { return store_.Table(day, mode, limit); }))
    entries.push_back(json{{"rank", entry.rank},
                           {"id", entry.id},
                           {"name", entry.name},
                           {"score", entry.score},
                           {"moves", entry.moveCount},
                           {"time", TimeText(entry.time)}});
  json table{{"day", DayText(day)},
             {"mode", int(mode)},
             {"deal", DealOfTheDay(day, mode)},
             {"entries", std::move(entries)}};
  Par par;
  if (mode == Normal) {
    const bool found = Reach([&] { return store_.FindPar(day, Normal, par); });
    table["par"] = found ? json{{"score", par.score}, {"moves", EncodeActions(par.actions)}} : json(nullptr);
  }
  return JsonAnswer(200, table);
}

// The read is kept unless the table was forgotten meanwhile (a game came into it): it may
// have begun before that game was kept.
void ScoresApi::Refilled(const TableKey& key, uint64_t refill, const Answer* answer) {
  std::lock_guard<std::shared_mutex> hold(cacheLock_);
  auto found = tables_.find(key);
  if (found != tables_.end() && found->second.refill == refill) {
    found->second.refill = 0;
    if (answer) {
      found->second.answer = std::make_shared<const Answer>(*answer);
      found->second.until = std::chrono::steady_clock::now() + cacheFor_;
    }
  }
  refilled_.notify_all();
}

void ScoresApi::ForgetTables(int64_t day, GameMode mode) {
  if (cacheFor_.count() <= 0) return;
  std::lock_guard<std::shared_mutex> hold(cacheLock_);
  for (auto it = tables_.begin(); it != tables_.end();)
    it = std::get<0>(it->first) == day && std::get<1>(it->first) == mode ? tables_.erase(it) : std::next(it);
}

Answer ScoresApi::Game(const std::string& idText) {
  int64_t id;
  if (!ReadNumber(idText, 1, INT64_MAX, id)) return ErrorAnswer(400, RefusedMalformed, "id: must be a whole number");
  StoredGame game;
  if (!Reach([&] { return store_.Find(id, game); })) return ErrorAnswer(404, RefusedNotFound, "no game has that id");
  return JsonAnswer(200, json{{"id", game.id},
                              {"day", DayText(game.day)},
                              {"mode", int(game.mode)},
                              {"deal", game.deal},
                              {"name", game.name},
                              {"score", game.score},
                              {"moves", EncodeActions(game.actions)},
                              {"moveCount", game.actions.size()},
                              {"time", TimeText(game.time)}});
}

Answer ScoresApi::Health() {
  Reach([&] {
    store_.Check();
    return true;
  });
  return JsonAnswer(200, json{{"database", "answers"}});
}

Answer ScoresApi::Today(int64_t now) {
  const int64_t day = DayOfTime(now);
  return JsonAnswer(200, json{{"day", DayText(day)}, {"deals", {DealOfTheDay(day, Normal), DealOfTheDay(day, CrazyShift)}}});
}
