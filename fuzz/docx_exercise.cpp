/*
 * Drives a document through the model in phases: reads, edits and reads again in memory, then a
 * save and a reading of the reopened copy. Nearly every model call runs inside Step, so a refusal
 * costs that step alone and the sequence goes on with the next. Opening and saving have handlers
 * of their own, because a refusal there either ends the run or counts as a failure.
 */
#include "fuzz/docx_exercise.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "fuzz/support/fuzz_support.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

namespace vorm::fuzz {

namespace {

using word::Document;
using word::Story;
using word::WordError;

// Fuzzed documents may hold many of each thing; a few of each show enough.
constexpr int kItemsRead = 40;
// Caps the paragraphs walked, not the text positions they cover.
constexpr int kParagraphsRead = 400;

// Runs one step; a WordError is the model refusing, which is allowed.
void Step(const std::function<void()>& step) {
  // Only WordError stops here; any other exception passes through. A step with several calls ends
  // at the first refusal, so its remaining calls are skipped.
  try {
    step();
  } catch (const WordError&) {
  }
}

void ReadStory(const Document& d, Story story) {
  const int32_t n = d.length(story);
  Step([&] { d.text(story, 0, n); });
  Step([&] {
    word::TextOptions codes;
    codes.showFieldCodes = true;
    codes.includeHidden = false;
    d.text(story, 0, n, codes);
  });
  Step([&] { d.characters(story, 0, n); });
  Step([&] { d.formatRuns(story, 0, n); });
  Step([&] { d.characterFormat(story, 0, n); });
  // A range inside the text that may start or end within a field: a length of 12 gives 4 to 6, a
  // length of 1 the empty range 0 to 0.
  Step([&] { d.widenToFields(story, n / 3, n / 2); });
  // Fields count from 1, and each has its own step, so one refused field does not hide the next.
  for (int i = 1; i <= std::min(d.fieldCount(story), kItemsRead); ++i)
    Step([&] { d.field(d.fieldAt(story, i)); });
  Step([&] {
    for (word::ObjectId id : d.picturesIn(story, 0, n)) {
      d.picture(id);
      d.pictureData(id);
    }
  });
  Step([&] {
    for (word::ObjectId id : d.tablesIn(story, 0, n)) {
      word::TableInfo t = d.table(id);
      d.cellAt(story, t.start);
      d.cell(id, t.rows, 1);
      d.tableBorder(id, -1);
      d.tableAutoFit(id);
    }
  });
}

void ReadParagraphs(const Document& d) {
  // Styles and list levels are read from their parts on each call: once
  // for each one the paragraphs name is enough.
  std::set<std::string> styles;
  std::set<std::pair<int, int>> levels;
  int32_t pos = 0;
  const int32_t n = d.length(Story::Main);
  for (int count = 0; pos < n && count < kParagraphsRead; ++count) {
    const std::pair<int32_t, int32_t> paragraph = d.paragraphRange(Story::Main, pos);
    // The walk continues from the paragraph's end, so an end that does not move past pos would
    // read the same text again until the cap.
    if (paragraph.second <= pos) Fail("a paragraph ends at or before the position it was asked for");
    Step([&] {
      word::ParagraphFormat f = d.paragraphFormat(Story::Main, paragraph.first, paragraph.second);
      if (f.style) styles.insert(*f.style);
      if (f.listId && f.listLevel && *f.listLevel > 0) levels.insert({*f.listId, *f.listLevel});
    });
    pos = paragraph.second;
  }
  for (const std::string& style : styles) {
    Step([&] {
      d.styleName(style);
      d.styleType(style);
      d.styleCharacterFormat(style);
    });
  }
  // The init-captures turn the structured bindings into variables, since C++17 lets no lambda
  // capture the bindings themselves.
  for (const auto& [list, level] : levels) Step([&, list = list, level = level] { d.listLevelFormat(list, level); });
}

void ReadDocument(const Document& d) {
  ReadStory(d, Story::Main);
  ReadStory(d, Story::Comments);
  ReadParagraphs(d);
  for (int i = 1; i <= std::min(d.commentCount(), kItemsRead); ++i) Step([&] { d.comment(d.commentAt(i)); });
  Step([&] { d.bookmarks(); });
  Step([&] { d.defaultCharacterFormat(); });
  Step([&] {
    for (const char* name : {"Title", "Author", "Company", "Creation Date", "Template"}) d.builtInProperty(name);
  });
  Step([&] { d.customProperties(); });
  Step([&] { d.attachedTemplate(); });
  Step([&] { d.trackRevisions(); });
  Step([&] { d.floatingShapeCount(); });
}

void Edit(Document& d) {
  Step([&] {
    const int32_t n = d.length(Story::Main);
    // With a length of 9 this copies 1 to 8 and inserts it at 4; a length of 2 or less would leave
    // nothing to copy.
    if (n > 2) d.insertFragment(Story::Main, n / 2, d.copy(Story::Main, 1, n - 1));
  });
  Step([&] {
    // Taken afresh, as the insertion may have changed the length.
    const int32_t n = d.length(Story::Main);
    d.deleteRange(Story::Main, n / 3, 2 * n / 3);
  });
  // No length guard here: a remaining length of 1 asks for the reversed range 1 to 0.
  Step([&] { d.copy(Story::Main, 1, d.length(Story::Main) - 1); });
}

std::string MainText(const Document& d) {
  word::TextOptions codes;
  // Field codes are included so that a code changed by saving shows up in the comparison.
  codes.showFieldCodes = true;
  return d.text(Story::Main, 0, d.length(Story::Main), codes);
}

}  // namespace

void ExerciseDocument(const std::string& path) {
  std::unique_ptr<Document> d;
  try {
    d = Document::Open(path);
  } catch (const WordError&) {
    return;
  }
  ReadDocument(*d);
  Edit(*d);
  ReadDocument(*d);
  const std::string saved = ScratchPath("saved.docx");
  const std::string failed = ScratchPath("savedFailed.docx");
  // The scratch path is the same for each input, so a file left by an earlier run would be
  // mistaken for this save's failed result.
  std::remove(failed.c_str());
  try {
    d->saveAs(saved);
  } catch (const WordError& e) {
    // A save that would not read back is kept as the failed result: the
    // writer's fault, unless a part the document kept as read did not read
    // in the input already.
    if (std::filesystem::exists(failed) && word::docx::WhyUnreadable(path, path).empty())
      Fail(std::string("a document that reads saves to one that does not: ") + e.what());
    return;
  }
  std::unique_ptr<Document> again;
  try {
    again = Document::Open(saved);
  } catch (const WordError& e) {
    // No document is held at this point, and the comparison below dereferences it, so this relies
    // on Fail not returning.
    Fail(std::string("a saved document does not open again: ") + e.what());
  }
  if (MainText(*again) != MainText(*d)) Fail("a saved document reads back with other text");
  ReadDocument(*again);
}

}  // namespace vorm::fuzz
