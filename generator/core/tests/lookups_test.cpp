// The partner seeks and MASTER lookups over command lists made by hand:
// which entry each finds, where it leaves the list, and the status of a
// MASTER that is not where the lookup needs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "commands/tableinfotext.h"
#include "generator/core/commandlookups.h"
#include "generator/core/tests/generatortest.h"

namespace gentest {
namespace {

using namespace vorm::generator;

// The tests build their lists from these texts. Sharing them between cases keeps the expected
// positions down to the order of the entries alone.
constexpr const char* kLookOpen = "C:shop:Shop:Store:StoreName=^SMain";
constexpr const char* kLookMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
// Equal to kLookMaster after the tag letter, and IsRepeatOfMaster depends on that: a MASTER over
// Shop:Book before this REPEAT is refused, while one that only adds a table part still matches.
// Change both texts together.
constexpr const char* kLookRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kLookLink = "Shop:Thing:Code=T1";  // a LINK names its object
constexpr const char* kLookLimit = "S:x:Shop:Thing:r:Shop:Thing:..OTHERWISE";

// A trailing slash makes the text that of the region's end, so a start and its end differ in
// nothing else.
std::string LookEnd(const char* text) { return std::string(text) + "/"; }

// Counts from 0 at the head. The walk has no check for the end of the list, so the index must be
// that of an existing entry.
AnnotationCommand* EntryAt(AnnotationCommandList& list, int index) {
  AnnotationCommand* entry = list.head();
  while (index-- > 0) entry = entry->next;
  return entry;
}

// Compares addresses, not texts, so entries of equal text stay distinct. An entry that is not in
// the list, or null, gives -1.
int IndexOfEntry(AnnotationCommandList& list, const AnnotationCommand* wanted) {
  int index = 0;
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next, ++index)
    if (entry == wanted) return index;
  return -1;
}

class LookupsTest : public GeneratorTest {};

TEST_F(LookupsTest, PartnerSeeksAndTheRepeatOfAMaster) {
  using Seek = bool (*)(AnnotationCommandList&);
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    // Index into texts of the entry made current before the seek.
    int from;
    Seek seek;
    bool found;
    // A failed partner seek stays at its start, but a failed IsRepeatOfMaster may have moved: with
    // an OPEN between, it starts at 2 and is left at 1, the entry that stopped it. Over a LINK
    // region it goes on, from 3 to the MASTER at 0.
    int current;  // where the list is left
  } cases[] = {
      {"a MASTER's end", {kLookOpen, kLookMaster, kLookRepeat, LookEnd(kLookRepeat), LookEnd(kLookMaster)}, 1, SeekPartnerForward, true, 4},
      {"an OPEN has none", {kLookOpen, kLookMaster, LookEnd(kLookMaster)}, 0, SeekPartnerForward, false, 0},
      {"a REPEAT's start", {kLookOpen, kLookMaster, kLookRepeat, LookEnd(kLookRepeat), LookEnd(kLookMaster)}, 3, SeekPartnerBackward, true, 2},
      {"nothing before a start", {kLookOpen, kLookMaster, LookEnd(kLookMaster)}, 1, SeekPartnerBackward, false, 1},
      {"the MASTER right before", {kLookOpen, kLookMaster, kLookRepeat}, 2, IsRepeatOfMaster, true, 1},
      {"a LINK region between", {kLookMaster, kLookLink, LookEnd(kLookLink), kLookRepeat}, 3, IsRepeatOfMaster, true, 0},
      {"an OPEN between", {kLookMaster, kLookOpen, kLookRepeat}, 2, IsRepeatOfMaster, false, 1},
      {"another REPEAT's MASTER", {"M:b:Shop:Book:shop:Shop:Store:N=Stock:", kLookRepeat}, 1, IsRepeatOfMaster, false, 0},
      {"a table MASTER", {"M:r:Shop:Thing:shop:Shop:Store:N=Stock:" + NewTableInfoText(true), kLookRepeat}, 1, IsRepeatOfMaster, true,
       0},
      {"no MASTER at all", {kLookOpen, kLookRepeat}, 1, IsRepeatOfMaster, false, 0},
      {"nothing before the REPEAT", {kLookRepeat}, 0, IsRepeatOfMaster, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a list of its own, because the seek moves the current entry.
    std::unique_ptr<AnnotationCommandList> list = ListOf(c.texts);
    list->setCurrent(EntryAt(*list, c.from));
    // Has to run before the next check, which reads the position the seek left behind.
    EXPECT_EQ(c.seek(*list), c.found);
    EXPECT_EQ(IndexOfEntry(*list, &list->current()), c.current);
  }
}

// An OMIT finds the MASTER inside its region, an OTHERWISE the closed MASTER
// region before it; anything else is status 42 naming the source, and the
// list stays at the LIMIT.
TEST_F(LookupsTest, TheMasterOfASourceInsideOrBeforeTheCurrentEntry) {
  using Find = bool (*)(AnnotationCommandList&, AnnotationCommand*&, VormStatus&, const VormString&);
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    int from;
    Find find;
    // Compared with the name after the MASTER's tag: kLookMaster has "r", so "r" can find it and
    // "b" cannot. The test passes it in directly rather than reading it from the LIMIT.
    const char* source;
    int found;  // the entry found, -1 for none (status 42)
  } cases[] = {
      {"inside: the region's MASTER",
       {kLookOpen, kLookLimit, kLookMaster, kLookRepeat, LookEnd(kLookRepeat), LookEnd(kLookMaster), LookEnd(kLookLimit)}, 1, FindMasterInside, "r", 2},
      {"inside: another source", {kLookOpen, kLookLimit, kLookMaster, LookEnd(kLookMaster), LookEnd(kLookLimit)}, 1, FindMasterInside, "b", -1},
      {"inside: none before the end", {kLookOpen, kLookLimit, LookEnd(kLookLimit), kLookMaster, LookEnd(kLookMaster)}, 1, FindMasterInside, "r",
       -1},
      {"before: the closed region's start",
       {kLookOpen, kLookMaster, kLookRepeat, LookEnd(kLookRepeat), LookEnd(kLookMaster), kLookLimit, LookEnd(kLookLimit)}, 5, FindMasterBefore, "r", 1},
      {"before: another source", {kLookOpen, kLookMaster, LookEnd(kLookMaster), kLookLimit, LookEnd(kLookLimit)}, 3, FindMasterBefore, "b", -1},
      // On purpose none: inside the region its section is not decided yet.
      {"before: inside the MASTER's own region",
       {kLookOpen, kLookMaster, kLookRepeat, kLookLimit, LookEnd(kLookLimit), LookEnd(kLookRepeat), LookEnd(kLookMaster)}, 3, FindMasterBefore, "r", -1},
      {"before: a REPEAT region ends the search",
       {kLookOpen, kLookMaster, LookEnd(kLookMaster), kLookRepeat, LookEnd(kLookRepeat), kLookLimit, LookEnd(kLookLimit)}, 5, FindMasterBefore, "r", -1},
      {"before: nothing before", {kLookLimit, LookEnd(kLookLimit)}, 0, FindMasterBefore, "r", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AnnotationCommandList> list = ListOf(c.texts);
    // Kept as a pointer so that the check after the lookup can tell that the very same entry is
    // still current.
    AnnotationCommand* limit = EntryAt(*list, c.from);
    list->setCurrent(limit);
    AnnotationCommand* out = nullptr;
    VormStatus status;
    // One number holds both expectations: 0 or more means the lookup returns true with that entry,
    // -1 means it returns false.
    EXPECT_EQ(c.find(*list, out, status, c.source), c.found >= 0);
    // Checked for found and not found alike: these lookups hand their result back through out and,
    // unlike the seeks above, must not move the list.
    EXPECT_EQ(&list->current(), limit);
    // The entry is looked at only after a success; what out holds after a failure is left open
    // here.
    if (c.found >= 0) {
      EXPECT_EQ(IndexOfEntry(*list, out), c.found);
      EXPECT_TRUE(status.isOk());
    } else {
      EXPECT_EQ(status.getCode(), kStatusSourceNotFound);
      // The status text is the bare source name, with no sentence around it.
      EXPECT_EQ(status.getText().str(), c.source);
    }
  }
}

}  // namespace
}  // namespace gentest
