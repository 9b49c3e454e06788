// Reading a submission: the record's base64, the fields and the player's name.
#include <gtest/gtest.h>

#include "server/rate_limit.h"
#include "server/submission.h"
#include "server/wire_record.h"

TEST(WireRecord, EveryLengthComesBackWhole) {
  for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), MaxActions}) {
    std::vector<uint8_t> actions(size);
    for (size_t i = 0; i < size; i++) actions[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> back;
    std::string error;
    ASSERT_TRUE(DecodeActions(EncodeActions(actions), back, error)) << size << ": " << error;
    EXPECT_EQ(actions, back);
  }
  EXPECT_EQ("/wA=", EncodeActions({255, 0}));
}

TEST(WireRecord, AnythingButCanonicalBase64IsRefused) {
  std::string tooLong = EncodeActions(std::vector<uint8_t>(MaxActions + 1, 1));
  for (const std::string& text : {std::string("AAA"), std::string("AA=A"), std::string("A==="), std::string("AB=="),
                                  std::string("AA==AAAA"), std::string("AA AA"), std::string("AAA\n"), tooLong}) {
    std::vector<uint8_t> actions;
    std::string error;
    EXPECT_FALSE(DecodeActions(text, actions, error)) << text.substr(0, 12);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(actions.empty());
  }
}

static std::string Times(int count, const std::string& text) {
  std::string all;
  for (int i = 0; i < count; i++) all += text;
  return all;
}

TEST(PlayerName, TrimmedCheckedAsUtf8AndTextThatShows) {
  const struct {
    std::string raw;
    const char* kept;             // nullptr: refused
    const char* says = nullptr;   // the reason, where it matters
  } cases[] = {
      {"  Zoé  ", "Zoé"},
      {"\u00a0\u3000Jean Pierre\u2003", "Jean Pierre"},
      {std::string(32, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"ééééééééééééééééééééééééééééééé😀", "ééééééééééééééééééééééééééééééé😀"},  // 32 characters, 65 bytes
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"", nullptr},
      {"   ", nullptr},
      {std::string(33, 'x'), nullptr},
      {"A\nB", nullptr},
      {"A\x7F", nullptr},
      {"A\xC2\x85", nullptr},       // U+0085, a control character
      {"\xC3", nullptr},            // cut short
      {"\xC0\xAF", nullptr},        // overlong
      {"\xED\xA0\x80", nullptr},    // a surrogate
      {"\xF4\x90\x80\x80", nullptr},  // past U+10FFFF
      // Counted as a reader sees them: a letter and its accents, a flag, an emoji sequence.
      {Times(32, "e\u0301"), "", nullptr},
      {Times(33, "e\u0301"), nullptr, "longer than 32"},
      {Times(32, "\U0001F1EB\U0001F1F7"), "", nullptr},
      {Times(33, "\U0001F1EB\U0001F1F7"), nullptr, "longer than 32"},
      {Times(32, "\U0001F469\u200D\U0001F4BB"), "", nullptr},
      {"Vi\u1EC7t e\u0323\u0302", "Vi\u1EC7t e\u0323\u0302"},
      {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0645", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0645"},
      // Text that does not show as it reads.
      {"Admin\u202E", nullptr, "format character"},
      {"\u2066A\u2069", nullptr, "format character"},
      {"A\u200BB", nullptr, "format character"},
      {"\uFEFFA", nullptr, "format character"},
      {"A\u200D", nullptr, "format character"},
      {"A\u200D\u200DB", nullptr, "format character"},
      {"A\u2028B", nullptr, "line or paragraph separator"},
      {"A\u2029", nullptr, "line or paragraph separator"},
      {"\u3164\u3164", nullptr, "nothing in it shows"},
      {"\u115F \uFFA0 \u2800", nullptr, "nothing in it shows"},
      {"\u0301\u0301", nullptr, "nothing in it shows"},
      {"e\u0301\u0302\u0303\u0304", "e\u0301\u0302\u0303\u0304"},
      {"e\u0301\u0302\u0303\u0304\u0305", nullptr, "combining marks"},
      {"Z" + Times(25, "\u0336"), nullptr, "combining marks"},
  };
  for (const auto& one : cases) {
    std::string name, error;
    const bool kept = CleanName(one.raw, name, error);
    EXPECT_EQ(one.kept != nullptr, kept) << one.raw << ": " << error;
    if (one.kept) {
      EXPECT_EQ(*one.kept ? one.kept : one.raw, name);
    }
    if (one.says) {
      EXPECT_NE(std::string::npos, error.find(one.says)) << one.raw << ": " << error;
    }
  }
}

TEST(SubmissionBody, OnlyTheFourFieldsOfTheirTypes) {
  const struct {
    std::string body;
    const char* says;  // nullptr: read
    const char* code;
  } cases[] = {
      {R"({"deal": 4294967295, "mode": 1, "moves": "AAEC", "name": "A"})", nullptr, nullptr},
      {R"({"name": "A", "moves": "", "mode": 0, "deal": 0})", nullptr, nullptr},
      {R"({"deal": 4294967296, "mode": 1, "moves": "AAEC", "name": "A"})", "deal:", RefusedDeal},
      {R"({"deal": -1, "mode": 1, "moves": "AAEC", "name": "A"})", "deal:", RefusedDeal},
      {R"({"deal": 1.5, "mode": 1, "moves": "AAEC", "name": "A"})", "deal:", RefusedDeal},
      {R"({"deal": 1, "mode": true, "moves": "AAEC", "name": "A"})", "mode:", RefusedMalformed},
      {R"({"deal": 1, "mode": 0, "moves": 12, "name": "A"})", "moves:", RefusedMoves},
      {R"({"deal": 1, "mode": 0, "moves": "AAEC", "name": null})", "name:", RefusedName},
      {R"({"deal": 1, "mode": 0, "moves": "AAEC"})", "missing field: name", RefusedMalformed},
      {R"({"deal": 1, "mode": 0, "moves": "AAEC", "name": "A", "score": 1})", "unknown field: score", RefusedMalformed},
      {R"({"deal": 1, "mode": 0, "moves": "AAEC", "name": "A", "deal": 2})", "duplicate field: deal", RefusedMalformed},
      {R"({"name": "B", "deal": 1, "mode": 0, "moves": "AAEC", "name": "A"})", "duplicate field: name", RefusedMalformed},
      {R"({"deal": 1, "mode": 0, "moves": ["AAEC"], "name": "A"})", "plain values", RefusedMalformed},
      {R"({"deal": {"deal": 1}, "mode": 0, "moves": "AAEC", "name": "A"})", "plain values", RefusedMalformed},
      {R"("deal")", "JSON object", RefusedMalformed},
      {R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[)", "JSON object", RefusedMalformed},
      {R"({"deal": 1,)", "not readable JSON", RefusedMalformed},
      {"", "not readable JSON", RefusedMalformed},
      {std::string(MaxBodyBytes + 1, ' '), "larger than 1 MiB", RefusedTooLarge},
  };
  for (const auto& one : cases) {
    Submission submission;
    Refusal refusal;
    const bool read = ParseSubmission(one.body, submission, refusal);
    EXPECT_EQ(one.says == nullptr, read) << one.body.substr(0, 80) << ": " << refusal.error;
    if (one.says) {
      EXPECT_NE(std::string::npos, refusal.error.find(one.says)) << one.body.substr(0, 80) << ": " << refusal.error;
      EXPECT_STREQ(one.code, refusal.code) << one.body.substr(0, 80);
    }
  }
  Submission submission;
  Refusal refusal;
  ASSERT_TRUE(ParseSubmission(R"({"deal": 4294967295, "mode": 1, "moves": "AAH/", "name": " A "})", submission, refusal));
  EXPECT_EQ(4294967295u, submission.deal);
  EXPECT_EQ(CrazyShift, submission.mode);
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 255}), submission.actions);
  EXPECT_EQ("A", submission.name);
}

TEST(RateLimit, AFewGamesAMinuteAndTheirMovesPerAddress) {
  RateLimiter limiter(RateLimits{});
  int wait = 0;
  for (int i = 0; i < 6; i++) EXPECT_TRUE(limiter.TakeGame("10.0.0.1", 100, wait));
  EXPECT_FALSE(limiter.TakeGame("10.0.0.1", 100, wait));
  EXPECT_EQ(10, wait);
  EXPECT_TRUE(limiter.TakeGame("10.0.0.2", 100, wait));  // each address its own
  EXPECT_FALSE(limiter.TakeGame("10.0.0.1", 109, wait));
  EXPECT_EQ(1, wait);
  EXPECT_TRUE(limiter.TakeGame("10.0.0.1", 111, wait));  // one more every ten seconds
  EXPECT_TRUE(limiter.TakeMoves("10.0.0.3", 150000, 100, wait));
  EXPECT_FALSE(limiter.TakeMoves("10.0.0.3", 100000, 100, wait));
  EXPECT_EQ(15, wait);
  EXPECT_TRUE(limiter.TakeMoves("10.0.0.3", 100000, 115, wait));
}

TEST(RateLimit, AnIpv6ClientIsItsSlash64) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"192.0.2.7", "192.0.2.7"},
  };
  for (const auto& one : cases) EXPECT_EQ(one.key, ClientKey(one.address)) << one.address;
  RateLimiter limiter(RateLimits{1, 1000});
  int wait = 0;
  EXPECT_TRUE(limiter.TakeGame("2001:db8:1:2::1", 0, wait));
  EXPECT_FALSE(limiter.TakeGame("2001:db8:1:2::2", 0, wait));  // the same subscriber
  EXPECT_TRUE(limiter.TakeGame("2001:db8:1:3::1", 0, wait));
}

// A flood of new addresses never locks out a newcomer: the least recent client is forgotten.
TEST(RateLimit, AFullTableStillServesNewClients) {
  RateLimiter limiter(RateLimits{1, 1000}, 3);
  int wait = 0;
  EXPECT_TRUE(limiter.TakeGame("10.0.0.1", 0, wait));
  EXPECT_TRUE(limiter.TakeGame("10.0.0.2", 0, wait));
  EXPECT_TRUE(limiter.TakeGame("10.0.0.3", 0, wait));
  EXPECT_FALSE(limiter.TakeGame("10.0.0.1", 1, wait));  // seen again: now the most recent
  EXPECT_TRUE(limiter.TakeGame("10.0.0.4", 1, wait));   // 10.0.0.2 forgotten
  EXPECT_FALSE(limiter.TakeGame("10.0.0.1", 1, wait));
  EXPECT_FALSE(limiter.TakeGame("10.0.0.3", 1, wait));  // still followed
  for (int i = 0; i < 1000; i++) EXPECT_TRUE(limiter.TakeGame("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), 2, wait));
}
