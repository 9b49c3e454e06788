#include "storage/high_score_entry.h"

void CheckHighScore() {}
