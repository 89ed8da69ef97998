// External documents against the modelling tool of ours: the locations
// with the path map's symbols translated (known, unknown, unterminated, in
// paths and URLs, with and without the tool's application), whether a
// document is a URL and its package, and the positions a construction takes.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/tool.h"
#include "rtdomain/tests/toolfixture.h"

namespace vorm::rt::testing {
namespace {

class RtExternalDocument : public RtToolTest {
 protected:
  // The key of the document at that position of the element's documents.
  static std::string Document(const std::string& ownerId, int position) {
    const Reply reply = Ask("#Construct# CExternalDocument " + Model() + " " + ownerId + " " + std::to_string(position));
    EXPECT_TRUE(reply.ok()) << ownerId << " " << position << ": " << reply.text;
    return reply.text.substr(0, reply.text.size() - 1);
  }
};

// The documents of Library, C-0200, in order, with the value each answers.
// Deliberately a location keeps what the path map cannot translate (an
// unknown symbol, a "$" no separator follows) rather than answering empty
// or dropping the symbol.
struct Location {
  const char* stored;
  const char* value;
};
constexpr Location kLocations[] = {
    {"$ROOT/models/b.doc", "/srv/plant/models/b.doc"},
    {"C:\\docs\\plain.doc", "C:\\docs\\plain.doc"},
    {"/docs/a$b.txt", "/docs/a$b.txt"},  // no separator ends the symbol
    {"$A/$B/x", "/a/b/x"},
    {"p$NONE/x", "p$NONE/x"},  // the map knows no $NONE
    {"$NONE/x", "$NONE/x"},
    {"$ROOT\\models\\c.doc", "/srv/plant\\models\\c.doc"},
    {"$SITE/docs/b.html", "https://plant.example.org/docs/b.html"},
    {"$SITE\\x/y.html", "$SITE\\x/y.html"},  // a URL's symbol ends only at "/"
    {"", ""},
    {"$ROOT", "$ROOT"},
};

TEST_F(RtExternalDocument, ValueTranslatesTheSymbolsThePathMapKnows) {
  int position = 0;
  for (const Location& location : kLocations) {
    const std::string key = Document("C-0200", ++position);
    const Reply value = Ask("Value " + key);
    EXPECT_TRUE(value.ok()) << location.stored << ": " << value.text;
    EXPECT_EQ(value.text, std::string(location.value) + "\n") << location.stored;
    // The key keeps the location as the tool stores it.
    EXPECT_TRUE(ElementCache::Contains("CExternalDocument>" + CachedModel() + ">" + EscapeKeyPart(location.stored))) << location.stored;
  }
}

TEST_F(RtExternalDocument, WithoutThePathMapLocationsAreAnsweredAsStored) {
  const std::string symbol = Document("C-0200", 1);
  const std::string plain = Document("C-0200", 2);
  ToolObject application = std::move(ToolApplication());
  const Reply translated = Ask("Value " + symbol);
  const Reply stored = Ask("Value " + plain);
  ToolApplication() = std::move(application);
  EXPECT_EQ(translated.text, std::string(kLocations[0].stored) + "\n");
  EXPECT_EQ(stored.text, std::string(kLocations[1].stored) + "\n");
}

TEST_F(RtExternalDocument, IsUrlAndPackage) {
  const std::string file = Document("C-0100", 1);
  const std::string url = Document("C-0100", 3);
  const struct {
    const std::string& key;
    const char* attribute;
    std::string text;
  } cases[] = {
      {file, "IsURL", "False"},
      {url, "IsURL", "True"},
      {file, "ParentLogicalPackage", "CLogicalPackage\\x3e" + Model() + "\\x3eP-0100"},
      {url, "ParentLogicalPackage", ""},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(std::string(c.attribute) + " " + c.key);
    EXPECT_TRUE(reply.ok()) << c.key << " " << c.attribute << ": " << reply.text;
    EXPECT_EQ(reply.text, c.text + "\n") << c.key << " " << c.attribute;
  }
  const Reply display = Ask("#Display# " + file);
  EXPECT_FALSE(display.ok());
  EXPECT_EQ(display.text, Message(kMsgCannotShowInTool) + "\n");
}

TEST_F(RtExternalDocument, DocumentsOfOnePathShareAKey) {
  EXPECT_EQ(Document("C-0100", 1), Document("C-0100", 4));
  EXPECT_EQ(Document("C-0100", 1), "CExternalDocument\\x3e" + Model() + "\\x3e$ROOT/models/a.doc");
}

// Deliberately, a position outside the owner's list names the owner and
// the position, and a construction that finds no document fails with "no
// tool object" rather than answering a key.
TEST_F(RtExternalDocument, ConstructionTakesAPositionOfTheOwnersDocuments) {
  const auto outside = [](const std::string& at) {
    return FormatDomainMessage(kMsgNoElementAtPosition, "CExternalDocument", at) + "\n";
  };
  const std::string unbound = Message(kMsgNoToolObject, "CExternalDocument") + "\n";
  const struct {
    const char* arguments;
    std::string failure;
  } cases[] = {
      {"C-0200 0", outside("C-0200>0")},
      {"C-0200 12", outside("C-0200>12")},
      {"C-0200 x", outside("C-0200>x")},
      {"C-0101 1", outside("C-0101>1")},  // an empty list
      {"C-0100 2", unbound},              // a null item
      {"C-0102 1", unbound},              // no list
      {"C-9999 1", unbound},              // nothing of that id
      {"D-0100 1", unbound},              // no model element
  };
  for (const auto& c : cases) {
    const Reply reply = Ask("#Construct# CExternalDocument " + Model() + " " + c.arguments);
    EXPECT_FALSE(reply.ok()) << c.arguments << ": " << reply.text;
    EXPECT_EQ(reply.text.rfind(c.failure, 0), 0u) << c.arguments << ": " << reply.text;
  }
}

}  // namespace
}  // namespace vorm::rt::testing
