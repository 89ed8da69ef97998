// Documents that broke the reader or the model when fuzzed (see
// data/fuzz-found/README.md): each opens or is refused with a clear error,
// and survives the edit sequence that broke it and a save.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/testsupport/test_folders.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"

using namespace vorm::word;

namespace {

std::string Found(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/fuzz-found/" + name; }

// The sequence the fuzzer found: copy nearly the whole main story, paste it
// in the middle, delete the middle third, copy the story again, save.
void PasteDeleteCopySave(Document& d, const std::string& saveTo) {
  ASSERT_EQ(ModelFaults(d), "") << "as read";
  int32_t len = d.length(Story::Main);
  FragmentPtr whole = d.copy(Story::Main, 1, std::max(1, len - 1));
  // In the middle, or the first place after it that takes text (not an end-of-row mark).
  for (int32_t at = len / 2;; ++at) {
    try {
      d.insertFragment(Story::Main, at, whole);
      break;
    } catch (const WordError& e) {
      ASSERT_EQ(e.kind(), WordError::Kind::InvalidOperation) << e.what();
    }
  }
  ASSERT_EQ(ModelFaults(d), "") << "after the paste";
  len = d.length(Story::Main);
  d.deleteRange(Story::Main, len / 3, 2 * len / 3);
  ASSERT_EQ(ModelFaults(d), "") << "after the deletion";
  len = d.length(Story::Main);
  d.copy(Story::Main, 1, std::max(1, len - 1));
  d.saveAs(saveTo);
}

}  // namespace

TEST(WordFuzzFound, EditsAndSavesSurviveTablesAndFieldsAcrossThem) {
  const std::string folder = vorm::testing::NewFolder("fuzz-found");
  for (const char* name : {"docx-copy-rowmark-bad-type.docx", "docx-save-cell-out-of-range.docx",
                           "docx-save-row-out-of-range.docx"}) {
    SCOPED_TRACE(name);
    auto d = Document::Open(Found(name));
    PasteDeleteCopySave(*d, folder + "/" + name);
    auto again = Document::Open(folder + "/" + name);
    EXPECT_EQ(again->length(Story::Main), d->length(Story::Main));
  }
}

// Nested entities in a document type declaration would expand a 10 KB file
// into ten million characters: the part is refused before any is defined.
TEST(WordFuzzFound, EntityExpansionIsRefusedAtOnce) {
  const auto began = std::chrono::steady_clock::now();
  try {
    Document::Open(Found("docx-entity-expansion-hang.docx"));
    FAIL() << "opened";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::BadFile);
    EXPECT_NE(std::string(e.what()).find("word/document.xml has a document type declaration"), std::string::npos)
        << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
}
