// A game's record on the wire: one byte an action (rules/game_record.h), in base64.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest record a server replays: a Décalage Fou game that keeps pairs alive can pass
// 10,000 actions; ten times that is still a few milliseconds of replay.
constexpr size_t MaxActions = 100000;

std::string EncodeActions(const std::vector<uint8_t>& actions);

// Reads standard base64 with its padding; false, saying why, for anything else or for a
// record of more than MaxActions actions (checked before anything is allocated).
bool DecodeActions(std::string_view text, std::vector<uint8_t>& actions, std::string& error);
