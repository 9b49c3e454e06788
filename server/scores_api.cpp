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
  return Answer{status, value.dump(-1, ' ', false, json::error_handler_t::replace)};
}

Answer ErrorAnswer(int status, std::string_view message) { return JsonAnswer(status, json{{"error", message}}); }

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

Answer ScoresApi::Submit(std::string_view body, const std::string& address, int64_t now) {
  // Every attempt counts, so that a flood of bad requests is cut as soon as good ones are.
  if (!limiter_.TakeGame(address, now)) return ErrorAnswer(429, "too many games from this address; wait a minute");
  Submission submission;
  std::string error;
  if (!ParseSubmission(body, submission, error)) return ErrorAnswer(400, error);
  if (!limiter_.TakeMoves(address, submission.actions.size(), now))
    return ErrorAnswer(429, "too many moves from this address; wait a minute");
  CheckedGame checked;
  if (!CheckGame(submission, now, checked, error)) return ErrorAnswer(422, error);

  StoredGame game{0, checked.day, submission.mode, submission.deal, submission.name, std::move(submission.actions),
                  checked.score, now};
  const Receipt receipt = store_.Add(game);
  if (receipt.rank <= MaxTableSize) ForgetTables(game.day, game.mode);  // it shows in a table
  return JsonAnswer(200, json{{"id", receipt.id},
                              {"score", receipt.score},
                              {"rank", receipt.rank},
                              {"day", DayText(game.day)},
                              {"mode", int(game.mode)},
                              {"time", TimeText(receipt.time)}});
}

Answer ScoresApi::Table(const std::string& modeText, const std::string& dayText, const std::string& limitText,
                        int64_t now) {
  int64_t mode = 0, day = DayOfTime(now), limit = DefaultTableSize;
  if (!ReadNumber(modeText, 0, 1, mode)) return ErrorAnswer(400, "mode: must be 0 (Normal) or 1 (Décalage Fou)");
  if (!dayText.empty() && !ReadDay(dayText, day)) return ErrorAnswer(400, "day: must be a date, YYYY-MM-DD");
  if (!limitText.empty() && !ReadNumber(limitText, 1, MaxTableSize, limit))
    return ErrorAnswer(400, "limit: must be a whole number from 1 to " + std::to_string(MaxTableSize));
  const TableKey key{day, static_cast<int>(mode), static_cast<int>(limit)};
  Answer answer;
  if (FindCached(key, answer)) return answer;
  json entries = json::array();
  for (const TableEntry& entry : store_.Table(day, static_cast<GameMode>(mode), static_cast<int>(limit)))
    entries.push_back(json{{"rank", entry.rank},
                           {"id", entry.id},
                           {"name", entry.name},
                           {"score", entry.score},
                           {"moves", entry.moveCount},
                           {"time", TimeText(entry.time)}});
  json table{{"day", DayText(day)},
             {"mode", mode},
             {"deal", DealOfTheDay(day, static_cast<GameMode>(mode))},
             {"entries", std::move(entries)}};
  Par par;
  if (mode == Normal)
    table["par"] = store_.FindPar(day, Normal, par) ? json{{"score", par.score}, {"moves", EncodeActions(par.actions)}}
                                                    : json(nullptr);
  answer = JsonAnswer(200, table);
  Cache(key, answer);
  return answer;
}

bool ScoresApi::FindCached(const TableKey& key, Answer& answer) {
  if (cacheFor_.count() <= 0) return false;
  std::lock_guard<std::mutex> hold(cacheLock_);
  auto found = tables_.find(key);
  if (found == tables_.end() || found->second.until <= std::chrono::steady_clock::now()) return false;
  answer = found->second.answer;
  return true;
}

void ScoresApi::Cache(const TableKey& key, const Answer& answer) {
  if (cacheFor_.count() <= 0) return;
  std::lock_guard<std::mutex> hold(cacheLock_);
  if (tables_.size() >= MaxCachedTables) tables_.clear();
  tables_[key] = CachedTable{std::chrono::steady_clock::now() + cacheFor_, answer};
}

void ScoresApi::ForgetTables(int64_t day, GameMode mode) {
  if (cacheFor_.count() <= 0) return;
  std::lock_guard<std::mutex> hold(cacheLock_);
  for (auto it = tables_.begin(); it != tables_.end();)
    it = std::get<0>(it->first) == day && std::get<1>(it->first) == mode ? tables_.erase(it) : std::next(it);
}

Answer ScoresApi::Game(const std::string& idText) {
  int64_t id;
  if (!ReadNumber(idText, 1, INT64_MAX, id)) return ErrorAnswer(400, "id: must be a whole number");
  StoredGame game;
  if (!store_.Find(id, game)) return ErrorAnswer(404, "no game has that id");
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

Answer ScoresApi::Today(int64_t now) {
  const int64_t day = DayOfTime(now);
  return JsonAnswer(200, json{{"day", DayText(day)}, {"deals", {DealOfTheDay(day, Normal), DealOfTheDay(day, CrazyShift)}}});
}
