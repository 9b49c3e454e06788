// The page's side of the sounds the game rules and the high-score entry play.
#include "rules/platform.h"
#include "web/page_calls.h"

// The page plays the compressed form of the wave file the path names, cutting off any
// sound still playing, as sndPlaySoundA with SND_ASYNC does.
void PlaySoundAsync(const char* path) { PagePlaySound(path); }
