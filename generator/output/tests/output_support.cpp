// The fixture of the report document's tests (output_support.h).
#include "generator/output/tests/output_support.h"

#include "base/resources.h"
#include "domains/object.h"
#include "generator/output/reportdocument.h"
#include "platform/word/model/document.h"

namespace outtest {

// A failed load is a fatal test failure, but the assertion only returns from this function; its
// caller carries on.
void OutputTest::LoadMessageTexts() { ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_OUTPUT_RESOURCES)); }

void OutputTest::SetUp() {
  DocumentTest::SetUp();
  vorm::generator::ResetFieldSeparator();
  // The Save functions read this field at each call, so a test may point it at another folder
  // midway.
  folder = vorm::testing::NewFolder("templates");
}

void OutputTest::TearDown() {
  DocumentTest::TearDown();
  SetCurrentDocumentPath("");
}

namespace {

// Callers save the file first, since it is opened from disk; the selection is set before anything
// else can become the active document.
std::string OpenAsTemplate(const _ApplicationPtr& app, const std::string& path) {
  _variant_t file(path.c_str());
  app->GetDocuments()->Open(&file);
  app->GetSelection()->SetRange(0, 0);
  SetCurrentDocumentPath(path.c_str());
  return path;
}

}  // namespace

std::string OutputTest::SaveTemplate(const std::string& name, const std::string& text) {
  auto model = vorm::word::Document::New();
  model->insertText(vorm::word::Story::Main, 0, text);
  const std::string path = folder + "/" + name;
  model->saveAs(path);
  return OpenAsTemplate(app, path);
}

// The document that opens is read from the saved file, so later changes to `model` do not reach
// it.
std::string OutputTest::SaveModelTemplate(const std::string& name, vorm::word::Document& model) {
  const std::string path = folder + "/" + name;
  model.saveAs(path);
  return OpenAsTemplate(app, path);
}

std::string OutputTest::SaveTableTemplate(const std::string& name, const std::string& before, int rows, int columns,
                                          const std::string& after) {
  auto model = vorm::word::Document::New();
  using vorm::word::Story;
  model->insertText(Story::Main, 0, before + after);
  // The table goes where `before` ends: "Before\r" puts it at 7. size() counts bytes, so this
  // presumes one byte per character position.
  const vorm::word::ObjectId table = model->addTable(Story::Main, static_cast<int32_t>(before.size()), rows, columns);
  // Filling from the last cell back leaves the positions of the cells still to be filled
  // unshifted: r2c2, r2c1, r1c2, r1c1.
  for (int r = rows; r >= 1; --r)
    for (int c = columns; c >= 1; --c)
      model->insertText(Story::Main, model->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
  const std::string path = folder + "/" + name;
  model->saveAs(path);
  return OpenAsTemplate(app, path);
}

}  // namespace outtest
