#include "server/score_store.h"

#include <openssl/evp.h>

#include <cctype>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

// libpq's key-value form begins with a keyword and "=": "host=db dbname=scores".
bool IsPostgresAddress(const std::string& database) {
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) return true;
  const size_t keyword = database.find_first_not_of(" \t");
  if (keyword == std::string::npos || !islower(static_cast<unsigned char>(database[keyword]))) return false;
  const size_t afterKeyword = database.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", keyword);
  if (afterKeyword == std::string::npos) return false;
  const size_t equals = database.find_first_not_of(" \t", afterKeyword);
  return equals != std::string::npos && database[equals] == '=';
}

std::unique_ptr<ScoreStore> OpenStore(const std::string& database, int connections, int timeoutMilliseconds) {
  if (IsPostgresAddress(database)) return OpenPostgresStore(database, connections, timeoutMilliseconds);
  return OpenSqliteStore(database, timeoutMilliseconds);
}

std::string GameFingerprint(const StoredGame& game) {
  std::string message;
  for (int shift = 0; shift < 32; shift += 8) message += static_cast<char>(game.deal >> shift);
  message += static_cast<char>(game.mode);
  const uint32_t nameSize = game.name.size();
  for (int shift = 0; shift < 32; shift += 8) message += static_cast<char>(nameSize >> shift);
  message += game.name;
  message.append(game.actions.begin(), game.actions.end());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(message.data(), message.size(), digest, &size, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), size);
}

void RankEntries(std::vector<TableEntry>& entries) {
  for (size_t i = 0; i < entries.size(); i++)
    entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank : int64_t(i) + 1;
}
