#include "server/wire_record.h"

static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeActions(const std::vector<uint8_t>& actions) {
  std::string text;
  text.reserve((actions.size() + 2) / 3 * 4);
  for (size_t i = 0; i < actions.size(); i += 3) {
    const size_t left = actions.size() - i;
    uint32_t bits = actions[i] << 16;
    if (left > 1) bits |= actions[i + 1] << 8;
    if (left > 2) bits |= actions[i + 2];
    text += Alphabet[(bits >> 18) & 63];
    text += Alphabet[(bits >> 12) & 63];
    text += left > 1 ? Alphabet[(bits >> 6) & 63] : '=';
    text += left > 2 ? Alphabet[bits & 63] : '=';
  }
  return text;
}

static int SixBits(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool DecodeActions(std::string_view text, std::vector<uint8_t>& actions, std::string& error) {
  actions.clear();
  if (text.size() % 4 != 0) {
    error = "moves: base64 text must come in groups of 4 characters";
    return false;
  }
  if (text.size() / 4 * 3 > MaxActions + 2) {
    error = "moves: more than " + std::to_string(MaxActions) + " moves";
    return false;
  }
  actions.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    uint32_t bits = 0;
    for (int k = 0; k < 4; k++) {
      const int value = k >= 4 - padding ? 0 : SixBits(text[i + k]);
      if (value < 0) {
        error = "moves: not base64 (character " + std::to_string(i + k + 1) + ")";
        return false;
      }
      bits = bits << 6 | value;
    }
    // Bits that padding drops must be zero, so that each record has one spelling.
    if ((padding == 1 && (bits & 0xFF) != 0) || (padding == 2 && (bits & 0xFFFF) != 0)) {
      error = "moves: not canonical base64 at its end";
      return false;
    }
    actions.push_back(bits >> 16);
    if (padding < 2) actions.push_back((bits >> 8) & 0xFF);
    if (padding < 1) actions.push_back(bits & 0xFF);
  }
  if (actions.size() > MaxActions) {
    error = "moves: more than " + std::to_string(MaxActions) + " moves";
    actions.clear();
    return false;
  }
  return true;
}
