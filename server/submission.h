// A finished game as a player sends it: its deal, mode, record and the player's name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game_state.h"
#include "server/refusal.h"

constexpr size_t MaxBodyBytes = 1 << 20;
constexpr size_t MaxNameCharacters = 32;  // as a reader counts them: grapheme clusters
constexpr int MaxCombiningMarks = 4;        // on one character: Vietnamese takes two

struct Submission {
  uint32_t deal;
  GameMode mode;
  std::vector<uint8_t> actions;
  std::string name;  // UTF-8, trimmed
};

// Reads a submission's JSON: exactly the fields deal, mode, moves and name. False, with
// what is wrong in refusal, for anything else; nothing is trusted but the form.
bool ParseSubmission(std::string_view body, Submission& submission, Refusal& refusal);

// The name as it is kept: spaces trimmed at both ends; false, saying why, for a name that
// is not UTF-8, holds a control character, a format character (bidirectional controls,
// U+200B, U+FEFF...; joiners only between characters that show) or a line or paragraph
// separator, stacks more than MaxCombiningMarks on a character, shows nothing, or is
// longer than MaxNameCharacters.
bool CleanName(std::string_view raw, std::string& name, std::string& error);
