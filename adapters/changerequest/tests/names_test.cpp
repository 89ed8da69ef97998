// The adapter's text rules: names of types and members, the core's filter
// operators as the tracker's, history texts and safe attachment names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapters/changerequest/attachfiles.h"
#include "adapters/changerequest/names.h"
#include "platform/com/atl/module.h"

// The adapter's library needs a COM module in the program that links it.
namespace {
vorm::atl::Module g_module({});
}  // namespace
VORM_DEFINE_THIS_MODULE(g_module)

namespace murrel {
namespace {

TEST(NamesTest, TrackerNamesBecomeTypeAndMemberNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"defect", "Defect"},           {"my_type.sub-field", "My_type.Subfield"}, {"a b", "Ab"},
      {"", ""},                       {"users", "Users"},                        {"All open", "Allopen"},
      {"x/y&z:w'v>u\\t", "Xyzwvut"},  {"1st", "1st"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(NormalizeName(name), key) << name;
}

// A term as "code:value", a group as "all(...)" or "any(...)".
std::string Written(const TrackerTerm& term) {
  if (!term.IsGroup()) return std::to_string(term.code) + ":" + term.value;
  std::string text = term.orGroup ? "any(" : "all(";
  for (std::size_t i = 0; i < term.terms.size(); ++i) text += (i ? ", " : "") + Written(term.terms[i]);
  return text + ")";
}

// The core's operator, value and field kind, and what the tracker is asked
// ("" when the filter falls back to the core).
struct OperatorCase {
  long code;
  std::string value;
  long kind;
  std::string tracker;
};

void ExpectTerms(const std::vector<OperatorCase>& cases) {
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.value + " kind " + std::to_string(c.kind));
    const std::optional<TrackerTerm> term = TrackerOperator(c.code, c.value, c.kind);
    EXPECT_EQ(term ? Written(*term) : std::string(), c.tracker);
  }
}

TEST(NamesTest, CoreOperatorsBecomeTheTrackersOrNone) {
  ExpectTerms({
      {0, "a", 1, "1:a"},           {0, "", 1, "11:"},          {1, "a", 1, "2:a"},       {1, "", 3, "12:"},
      {10, "a,b", 1, "13:a,b"},     {12, "Defect", 0, ""},      {-1, "x", 1, ""},         {0, "a", 0, ""},
      {0, "a", 5, ""},
  });
}

// The core compares as numbers where both sides read as numbers, and reads
// a missing value as the empty text: what the tracker is asked lets those
// through, or the core filters itself.
TEST(NamesTest, ComparisonsAskForEveryRecordTheCoreKeeps) {
  ExpectTerms({
      {2, "3", 3, "any(3:3, 11:)"},       {3, "3.000", 3, "any(4:3, 11:)"},   {4, "-3", 3, "5:-3"},
      {5, "3", 3, "6:3"},                 {0, "3", 3, "1:3"},                 {1, "3", 3, "2:3"},
      {0, "3", 11, "all(5:2, 3:4)"},      {3, "3", 11, "any(3:4, 11:)"},      {5, "3", 11, "5:2"},
      {0, "2.5", 3, ""},                  {0, "1e3", 11, ""},                 {0, "1234567890123456", 3, ""},
      {1, "2.5", 3, "2:2.5"},             {0, "3", 1, ""},                    {2, " 3", 1, ""},
      {1, "3", 1, "2:3"},                 {2, "abc", 1, "any(3:abc, 11:)"},   {3, "abc", 3, "any(4:abc, 11:)"},
      {4, "abc", 1, "any(5:abc, 3:)"},    {5, "", 1, "any(6:, 3:, 11:)"},     {4, "\xC3\xA9", 1, ""},
      {0, "\xC3\xA9", 1, "1:\xC3\xA9"},   {0, "\xEF\xBF\xBD" "a", 1, ""},         {1, "\xEF\xBF\xBD" "a", 1, "2:\xEF\xBF\xBD" "a"},
      {10, "5.000,9", 3, "13:5,9"},       {10, "3,4", 11, ""},                {10, "a,1", 1, ""},
      {10, "a, b", 1, ""},                {10, "a,", 1, ""},
  });
}

// Contains: LIKE finds letters in either case, which the core's patterns do
// not, so NOT MATCHES goes to the tracker only without ASCII letters, and
// not on a reference, which the core reads as the empty text.
TEST(NamesTest, ContainsPatternsBecomeLike) {
  ExpectTerms({
      {6, "^.*crash.*$", 1, "7:crash"}, {6, ".*crash.*", 0, "7:crash"},  {7, ".*crash.*", 1, ""},
      {7, ".*100%.*", 1, "8:100%"},     {7, ".*é.*", 1, "8:é"},           {6, "crash", 1, "7:crash"},
      {6, ".*cr[a]sh.*", 1, ""},        {6, ".*a\\.b.*", 1, "7:a.b"},     {6, ".*a\\.*", 1, ""},
      {6, ".*.*", 1, ""},               {6, "^.*$", 1, ""},               {6, ".*a+b?.*", 3, "7:a+b?"},
      {6, "^.*.*crash.*.*$", 1, "7:crash"}, {6, ".*\\\\.*", 1, "7:\\"}, {6, ".*a\\.*.*", 1, ""},
      {6, ".*1.*", 5, "7:1"},           {7, ".*1.*", 5, ""},              {7, ".*1.*", 3, "8:1"},
  });
}

// A pattern that holds a plain text, with or without ".*" at either end,
// asks a field kept as text for the values that contain it: the core keeps
// only values that hold the text, so the tracker gives all of them (and
// more, which the core filters out). Not for NOT MATCHES, where "lacks"
// would leave out "xcrashx", which the core keeps, nor on fields the
// tracker keeps as numbers, whose text it writes otherwise than the core
// reads it.
TEST(NamesTest, PlainPatternsAskForTheTextWithin) {
  ExpectTerms({
      {6, "crash", 1, "7:crash"},      {6, "^.*crash", 2, "7:crash"},  {6, "^crash$", 8, "7:crash"},
      {6, "a+b?c", 1, "7:a+b?c"},      {6, "v1\\.2", 1, "7:v1.2"},   {7, "crash", 1, ""},
      {7, "^.*crash", 1, ""},          {6, "crash", 3, ""},            {6, "crash", 11, ""},
      {6, "crash", 5, ""},             {6, "cr[a]sh", 1, ""},          {6, "^$", 1, ""},
  });
}

// Prefixes on the fields the tracker keeps as text become a range of its
// byte-wise order; numbers in such a field pass to the core, which decides.
TEST(NamesTest, PrefixPatternsOnTextFieldsBecomeRanges) {
  const std::string range = "any(all(6:abc, 3:abd), 3:)";
  ExpectTerms({
      {6, "^abc.*", 1, range},
      {6, "abc.*$", 2, range},
      {6, "abc.*", 4, range},
      {6, "^abc.*$", 8, range},
      {6, "^abc.*.*$", 8, range},  // a template's "^abc.*"
      {6, "^abc.*", 9, range},
      {7, "^abc.*", 1, "any(3:abc, 6:abd, 11:)"},
      {6, "^abc.*", 3, ""},  // whole numbers given for integer and number fields become numbers
      {6, "^abc.*", 11, ""},
      {6, "^abc.*", 5, ""},  // a reference compares its record's display value
      {6, "^abc.*", 0, ""},
      {6, "^v1\\.2.*", 1, "any(all(6:v1.2, 3:v1.3), 3:)"},
      {6, "^a\\\\.*", 1, "any(all(6:a\\, 3:a]), 3:)"},
      {6, "^a\\*\\[\\]\\^\\$.*", 1, "any(all(6:a*[]^$, 3:a*[]^%), 3:)"},
      {6, "^a+b?{1}|.*", 1, "any(all(6:a+b?{1}|, 3:a+b?{1}}), 3:)"},
      {6, "^a,b.*", 1, "any(all(6:a,b, 3:a,c), 3:)"},
      {6, "^\xC3\xA9t\xC3\xA9.*", 1, "any(all(6:\xC3\xA9t\xC3\xA9, 3:\xC3\xA9t\xC3\xAA), 3:)"},
      {7, "^\xE2\x82\xAC.*", 1, "any(3:\xE2\x82\xAC, 6:\xE2\x82\xAD, 11:)"},
      {6, "^\xC2\xBF.*", 1, ""},          // the raised last byte would be no UTF-8
      {6, "^a\x7F.*", 1, ""},
      {6, "^a\xFF.*", 1, ""},             // no UTF-8
      {6, "^\xEF\xBF\xBD.*", 1, ""},      // what the tracker makes of bytes that are no UTF-8
      {6, std::string("^a\0b.*", 6), 1, ""},
      {6, ".*", 1, ""},
      {6, "^.*", 1, ""},
      {6, "^abc", 1, "7:abc"},  // no prefix: the text within (PlainPatternsAskForTheTextWithin)
      {6, "^a.b.*", 1, ""},
      {6, "^ab*.*", 1, ""},
      {6, "^a[b].*", 1, ""},
      {6, "^a(b).*", 1, ""},
      {6, "^a\\(b.*", 1, ""},
      {6, "^a\\w.*", 1, ""},
      {6, "^abc\\.*", 1, ""},
      {6, "^abc\\.*.*", 1, ""},
      {6, "^abc\\\\.*.*", 1, "any(all(6:abc\\, 3:abc]), 3:)"},
      {6, "^abc.*\\$", 1, ""},
      {6, "^^abc.*", 1, ""},
  });
}

TEST(NamesTest, TheLatestHistoryEntryIsTheLastLineWithATab) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"12\tx\n13\ty", 13}, {"12\tx\n13\ty\nno tab", 13}, {"", 0}, {"no tab", 0}, {"x\ty", 0}, {"7\t\n", 7},
  };
  for (const auto& [text, latest] : cases) EXPECT_EQ(LatestHistoryDbid(text), latest) << text;
}

TEST(NamesTest, AttachmentNamesLoseTheirFolderParts) {
  const std::pair<std::string, std::string> cases[] = {
      {"trace.log", "trace.log"}, {"../../etc/passwd", "passwd"}, {"..", "_"},     {".", "_"},
      {"", "_"},                  {"a\\b\\c.txt", "c.txt"},      {"x\ny", "x_y"}, {"dir/", "_"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeBaseName(name), safe) << name;
}

}  // namespace
}  // namespace murrel
