// The schema text of legacy domains: what a description file defines, and
// how a faulty one is refused.
#include <gtest/gtest.h>

#include <string>

#include "base/messageids.h"
#include "base/status.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/relation.h"
#include "remote/legacy/remotedomain.h"
#include "remote/legacy/schemareader.h"
#include "remote/legacy/tests/legacyfixture.h"

namespace vorm::legacy {
namespace {

using testing::LegacyTest;
using testing::Message;

class SchemaReader : public LegacyTest {
 protected:
  VormStatus read(const std::string& text) {
    path_ = AddDescription("schema-" + std::to_string(++files_) + ".dom", text);
    LegacySchemaReader reader;
    VormStatus status;
    reader.parse(status, VormString(path_));
    return status;
  }
  VormClass cls(const char* domain, const char* name) {
    VormStatus status;
    VormDomainHandle handle(VormString(domain), status);
    return VormClass(handle, VormString(name), status);
  }
  std::string path_;
  int files_ = 0;
};

TEST_F(SchemaReader, TheOrchardFileDefinesItsClassesAndSelectors) {
  LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, VormString(AddOrchardDescription()));
  ASSERT_TRUE(status.isOk()) << status.getText();
  VormDomainHandle domain(VormString("Orchard"), status);
  ASSERT_TRUE(status.isOk());
  EXPECT_TRUE(domain.isExternal());
  EXPECT_EQ(dynamic_cast<VormRemoteDomain*>(domain.getDomain())->getVersion(), "1.0");

  VormClass garden = cls("Orchard", "Garden");
  EXPECT_EQ(garden.getConnectorArguments().Length(), 1u);
  EXPECT_EQ(garden.getConstructorArguments().ItemAt(0)->getName(), "Name");
  const struct {
    const char* name;
    int type;
  } attributes[] = {{"Name", 2}, {"Area", 1}, {"Planted", 0}, {"Map", 3}, {"Plan", 4}};
  for (const auto& a : attributes) {
    VormAttribute attribute = garden.findAttribute(VormString(a.name), status);
    ASSERT_TRUE(status.isOk()) << a.name;
    EXPECT_EQ(attribute.getType(), a.type) << a.name;
  }
  VormRelation keeper = garden.findUnaryRelation(VormString("Keeper"), status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(keeper.getToClass(), cls("Orchard", "Person"));
  EXPECT_EQ(keeper.getAlias(), "Gardener");
  VormRelation trees = garden.findOwnNaryRelation(VormString("Trees"), status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(trees.getToClass(), cls("Orchard", "Tree"));
  EXPECT_EQ(cls("Orchard", "Tree").getConstructorArguments().Length(), 2u);
  EXPECT_TRUE(cls("Orchard", "Person").hasObjectIds());
}

TEST_F(SchemaReader, TheLanguageIsReadWordByWord) {
  // One class on one line, comments between words, a word with two dots,
  // a selector named like a type, a superclass and a relation to a class
  // defined further down.
  VormStatus status = read(
      "# comment\n\ndomain Shapes v2\nclass Base constructor string Name selector string string end_class\n"
      "class Box\nShapes.Base\n# between\nBoxAlias\n\tconstructor string Name number Side\n"
      "\tconnector string Name\n\tselector Lid Shapes.Lid\n\tselector Parts Shapes.Lid* PartsAlias\nend_class\n"
      "class Lid constructor2 filename File persistent_id filename end_class\n");
  ASSERT_TRUE(status.isOk()) << status.getText();
  VormClass box = cls("Shapes", "Box");
  EXPECT_EQ(box.getAlias(), "BoxAlias");
  EXPECT_TRUE(box.isKindOf(cls("Shapes", "Base")));
  box.findAttribute(VormString("string"), status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(box.findUnaryRelation(VormString("Lid"), status).getToClass(), cls("Shapes", "Lid"));
  EXPECT_EQ(box.findOwnNaryRelation(VormString("Parts"), status).getAlias(), "PartsAlias");
  EXPECT_EQ(cls("Shapes", "Lid").getConstructor2Arguments().ItemAt(0)->getType(), 3);

  SchemaToken token;
  token.kind = SchemaToken::ClassSet;
  token.domainPart = "a.b";
  token.name = "c";
  EXPECT_EQ(token.displayText(), "a.b.c*");
}

// Deliberate: a parse error's status names the file, the line and what was
// expected there, beside the message.
TEST_F(SchemaReader, FaultsNameTheFileAndTheLine) {
  const struct {
    const char* text;
    int code;
    int line;  // 0: a message without a line
    const char* detail;
  } cases[] = {
      {"class A\n", kStatusCommandFailed, 1, "Expected domain, saw \"class\""},
      {"domain X 1\nclass A\n  selector Name string\nend_class\n", kStatusCommandFailed, 3,
       "Expected <CLASS>, saw \"selector\""},
      {"domain X 1\nclass A B\nend_class\n", kStatusCommandFailed, 3, "Expected a primitive type, saw \"<EOF>\""},
      {"domain X 1\n\n\nclass A.B constructor string N end_class\n", kStatusCommandFailed, 4, "Expected <NAME>"},
      {"domain X 1\nclass A constructor string N\nselector S Other end_class\n", kStatusCommandFailed, 3,
       "Expected a type, saw \"Other\""},
      {"domain X 1\nclass A constructor string <NAME> end_class\n", kStatusCommandFailed, 2, "saw \"<NAME>\""},
      {"domain X class A constructor string N end_class\n", kStatusCommandFailed, 1, "Expected class, saw \"A\""},
      {"domain X 1\nclass A constructor string N constructor string M end_class\n", kStatusCommandFailed, 0,
       nullptr},
      {"domain X 1\nclass A constructor string N persistent_id number end_class\n", kStatusCommandFailed, 0,
       nullptr},
      {"domain X 1\nclass A constructor string N selector R X.Nowhere end_class\n", kStatusNotAvailable, 0, nullptr},
  };
  for (const auto& c : cases) {
    DestroyAllDomains();
    const VormStatus status = read(c.text);
    EXPECT_EQ(status.getCode(), c.code) << c.text;
    if (c.line == 0) continue;
    const std::string expected = Message(kMsgSchemaSyntaxError, path_, std::to_string(c.line));
    EXPECT_EQ(status.getText().str().rfind(expected, 0), 0u) << c.text << "\n" << status.getText();
    EXPECT_NE(status.getText().str().find(c.detail), std::string::npos) << status.getText();
  }
}

TEST_F(SchemaReader, RefusalsOfTheDomainAndTheFile) {
  ASSERT_TRUE(read("domain X 1\nclass A constructor string N end_class\n").isOk());
  VormStatus status = read("domain X 2\n");
  EXPECT_EQ(status.getCode(), kStatusDomainNotCreated);
  EXPECT_EQ(status.getText(), Message(kMsgDomainExists, "X"));
  // Deliberately refused as a taken name: the registry's placeholder has
  // that name, and no domain is made (the leak check of the sanitizer build
  // sees one made and left unregistered).
  status = read("domain Undefined 1\nclass A constructor string N end_class\n");
  EXPECT_EQ(status.getCode(), kStatusDomainNotCreated);
  EXPECT_EQ(status.getText(), Message(kMsgDomainExists, "Undefined"));
  // A second domain line is where a class must stand: the first domain stays, alone.
  status = read("domain Y 1\ndomain Z 1\n");
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 2u) << "X and Y";

  LegacySchemaReader reader;
  reader.parse(status, VormString(domains_ + "/none.dom"));
  EXPECT_EQ(status.getText(), Message(kMsgFileNotOpened, domains_ + "/none.dom"));
}

TEST_F(SchemaReader, ALongLineIsReadInPieces) {
  // The 1023rd character ends the first piece, splitting the word there;
  // the error is reported on the second piece's line.
  const std::string text = "domain X 1\nclass A constructor string " + std::string(1000, 'n') + " end_class\n";
  VormStatus status = read(text);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(status.getText().str().rfind(Message(kMsgSchemaSyntaxError, path_, "3"), 0), 0u) << status.getText();
}

}  // namespace
}  // namespace vorm::legacy
