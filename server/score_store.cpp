#include "server/score_store.h"

#include <openssl/evp.h>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

std::unique_ptr<ScoreStore> OpenStore(const std::string& database, int connections) {
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(database, connections);
  return OpenSqliteStore(database);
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
