// Writes the message table of the tests and loads it.
#include "generator/process/tests/processsupport.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/testsupport/test_folders.h"

namespace gentest {

// Writes a message table of number, tab and text to a new folder and loads it as the resource
// strings, so that tests can compare messages by number. A failed load is a fatal test failure,
// but it returns only from this function.
void LoadGeneratorMessageTexts() {
  std::string lines;
  auto add = [&](unsigned from, unsigned to) {
    for (unsigned id = from; id < to; ++id) {
      std::string inserts;
      if (id == kMsgOverwriteQuestion || id == kMsgNoNameForId || id == kMsgNotAReference ||
          id == kMsgUpgradeMessagesTitle || id == kMsgLinkConversionMessagesTitle || id == kMsgConvertedLinksTitle)
        inserts = " %1";
      if (id == kMsgLinkPathConverted || id == kMsgPrefixFileNotRead) inserts = " %1 %2";
      lines += std::to_string(id) + "\tM" + std::to_string(id) + inserts + "\n";
    }
  };
  // The upper bound is excluded: this call writes 40000 to 40599, and 40096 without inserts reads
  // "M40096".
  add(40000, 40600);
  add(52000, 52010);
  add(55303, 55304);  // a cancelled log-in
  add(61200, 61210);
  lines += "54664\tGenSuffix\n56021\tVormReport\n56023\tYes\n";
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

}  // namespace gentest
