#include "server/submission.h"

#include <nlohmann/json.hpp>
#include <unictype.h>
#include <unigbrk.h>

#include <utility>
#include <vector>

#include "server/refusal.h"
#include "server/wire_record.h"

using nlohmann::json;

// One UTF-8 character at text[at]: its code point, and at moved past it; -1 when ill-formed
// (overlong forms, surrogates and values past U+10FFFF included).
static long NextCodePoint(std::string_view text, size_t& at) {
  const unsigned char lead = text[at];
  int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return -1;
  long point = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; k++) {
    const unsigned char next = text[at + k];
    if ((next & 0xC0) != 0x80) return -1;
    point = point << 6 | (next & 0x3F);
  }
  static const long Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
  at += length;
  return point;
}

static bool IsControl(long point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

// Unicode's spaces (category Zs).
static bool IsSpace(long point) {
  return point == 0x20 || point == 0xA0 || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) ||
         point == 0x202F || point == 0x205F || point == 0x3000;
}

// What draws nothing of its own: spaces, Unicode's default-ignorable code points (format
// characters, the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, variation selectors...),
// the blank braille pattern, and combining marks, which only change the character before them.
static bool ShowsNothing(long point) {
  return IsSpace(point) || point == 0x2800 || uc_is_property_default_ignorable_code_point(point) ||
         uc_is_general_category(point, UC_CATEGORY_M);
}

// The joiners shape what is around them (an emoji sequence, a Persian word): taken between two
// characters that show, refused elsewhere as the other format characters are.
static bool IsJoiner(long point) { return point == 0x200C || point == 0x200D; }

// Two of them make a flag.
static bool IsRegional(long point) { return point >= 0x1F1E6 && point <= 0x1F1FF; }

bool CleanName(std::string_view raw, std::string& name, std::string& error) {
  std::vector<long> points;
  std::vector<size_t> starts;
  for (size_t at = 0; at < raw.size();) {
    starts.push_back(at);
    const long point = NextCodePoint(raw, at);
    if (point < 0) {
      error = "name: not valid UTF-8";
      return false;
    }
    if (IsControl(point)) {
      error = "name: holds a control character";
      return false;
    }
    if (point == 0x2028 || point == 0x2029) {
      error = "name: holds a line or paragraph separator";
      return false;
    }
    points.push_back(point);
  }
  starts.push_back(raw.size());

  size_t first = 0, end = points.size();
  while (first < end && IsSpace(points[first])) first++;
  while (end > first && IsSpace(points[end - 1])) end--;
  if (first == end) {
    error = "name: empty";
    return false;
  }
  bool shows = false;
  int marks = 0;  // on the character before
  for (size_t i = first; i < end; i++) {
    const long point = points[i];
    const bool joins = IsJoiner(point) && i > first && i + 1 < end && !ShowsNothing(points[i - 1]) &&
                       !ShowsNothing(points[i + 1]);
    if (uc_is_general_category(point, UC_CATEGORY_Cf) && !joins) {
      error = "name: holds an invisible format character";
      return false;
    }
    marks = uc_is_general_category(point, UC_CATEGORY_M) ? marks + 1 : 0;
    if (marks > MaxCombiningMarks) {
      error = "name: more than " + std::to_string(MaxCombiningMarks) + " combining marks on one character";
      return false;
    }
    shows = shows || !ShowsNothing(point);
  }
  if (!shows) {
    error = "name: nothing in it shows";
    return false;
  }
  // Characters as a reader counts them: a letter and its accents, an emoji sequence, a flag.
  // libunistring's clusters join neither a flag's two regional indicators nor what a joiner
  // joins (Unicode's rules GB11 to GB13); these are joined here.
  size_t characters = 1;
  int regionalRun = IsRegional(points[first]) ? 1 : 0;
  for (size_t i = first + 1; i < end; i++) {
    const bool joined = points[i - 1] == 0x200D || (regionalRun % 2 == 1 && IsRegional(points[i])) ||
                        !uc_is_grapheme_break(points[i - 1], points[i]);
    regionalRun = IsRegional(points[i]) ? regionalRun + 1 : 0;
    if (!joined) characters++;
  }
  if (characters > MaxNameCharacters) {
    error = "name: longer than " + std::to_string(MaxNameCharacters) + " characters";
    return false;
  }
  name.assign(raw.substr(starts[first], starts[end] - starts[first]));
  return true;
}

// Values nested in the body's object are refused as they are met, so that a deep or wide
// body never grows into a large tree; a field given twice is refused too, rather than the
// last one read silently winning.
static json ReadFlatObject(std::string_view body) {
  static const char* const Fields[] = {"deal", "mode", "moves", "name"};
  unsigned seen = 0;
  return json::parse(body.begin(), body.end(), [&seen](int depth, json::parse_event_t event, json& parsed) {
    if (depth == 0 && (event == json::parse_event_t::array_start || event == json::parse_event_t::value))
      throw std::invalid_argument("the body must be a JSON object");
    if (depth >= 1 && (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
      throw std::invalid_argument("fields must be plain values, not objects or arrays");
    if (depth == 1 && event == json::parse_event_t::key)
      for (unsigned i = 0; i < 4; i++) {
        if (parsed != Fields[i]) continue;
        if (seen & (1u << i)) throw std::invalid_argument(std::string("duplicate field: ") + Fields[i]);
        seen |= 1u << i;
      }
    return true;
  });
}

static bool Refuse(Refusal& refusal, const char* code, std::string error) {
  refusal = Refusal{code, std::move(error)};
  return false;
}

bool ParseSubmission(std::string_view body, Submission& submission, Refusal& refusal) {
  if (body.size() > MaxBodyBytes) return Refuse(refusal, RefusedTooLarge, "the body is larger than 1 MiB");
  json fields;
  try {
    fields = ReadFlatObject(body);
  } catch (const json::exception&) {
    return Refuse(refusal, RefusedMalformed, "the body is not readable JSON");
  } catch (const std::invalid_argument& why) {
    return Refuse(refusal, RefusedMalformed, why.what());
  }
  if (!fields.is_object()) return Refuse(refusal, RefusedMalformed, "the body must be a JSON object");
  for (const char* field : {"deal", "mode", "moves", "name"})
    if (!fields.contains(field)) return Refuse(refusal, RefusedMalformed, std::string("missing field: ") + field);
  if (fields.size() != 4) {
    for (auto& item : fields.items())
      if (item.key() != "deal" && item.key() != "mode" && item.key() != "moves" && item.key() != "name")
        return Refuse(refusal, RefusedMalformed, "unknown field: " + item.key().substr(0, 40));
  }
  const json& deal = fields["deal"];
  if (!deal.is_number_unsigned() || deal.get<uint64_t>() > UINT32_MAX)
    return Refuse(refusal, RefusedDeal, "deal: must be a whole number from 0 to 4294967295");
  const json& mode = fields["mode"];
  if (!mode.is_number_unsigned() || mode.get<uint64_t>() > 1)
    return Refuse(refusal, RefusedMalformed, "mode: must be 0 (Normal) or 1 (Décalage Fou)");
  if (!fields["moves"].is_string()) return Refuse(refusal, RefusedMoves, "moves: must be a base64 string");
  if (!fields["name"].is_string()) return Refuse(refusal, RefusedName, "name: must be a string");
  submission.deal = deal.get<uint32_t>();
  submission.mode = static_cast<GameMode>(mode.get<int>());
  std::string error;
  if (!DecodeActions(fields["moves"].get_ref<const std::string&>(), submission.actions, error))
    return Refuse(refusal, RefusedMoves, error);
  if (!CleanName(fields["name"].get_ref<const std::string&>(), submission.name, error))
    return Refuse(refusal, RefusedName, error);
  return true;
}
