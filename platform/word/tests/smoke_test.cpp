/*
 * Checks that a new document's main story is one character long.
 */
#include <gtest/gtest.h>

#include "platform/word/model/document.h"

TEST(WordSmoke, NewDocumentHasOneParagraph) {
  auto doc = vorm::word::Document::New();
  EXPECT_EQ(doc->length(vorm::word::Story::Main), 1);
}
