// What a destruction leaves to the page: its pop sound, and at the end of a game the fanfare
// and the name dialog of a score that ranks. The page plays the compressed form of the wave
// file a path names, cutting off any sound still playing, as sndPlaySoundA with SND_ASYNC does.
#include "data_folder/data_folder.h"
#include "storage/high_score_entry.h"
#include "web/dialogs.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

void ActOnDestruction(const Destruction& destruction) {
  static char path[PathSize];  // far too big for the page's stack
  if (!destruction.done) return;
  if (destruction.popSound != 0 && PopSoundPath(path, sizeof path, destruction.popSound)) PagePlaySound(path);
  if (!destruction.gameOver) return;
  PendingEntry entry;
  if (!CheckHighScore(game, &entry)) return;
  if (FanfarePath(path, sizeof path)) PagePlaySound(path);
  AskPlayerName(entry);
}
