// The domain description file: what is read, what is written, and that the
// add-in's reader of description files reads what is written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/status.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/relation.h"
#include "platform/testsupport/test_folders.h"
#include "remote/legacy/schemareader.h"
#include "rtdomain/files/domaindescription.h"

namespace vorm::rt {
namespace {

using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

// Expected at the top of every file written here. The domain line is the library's own, whatever
// domain line was read before.
const std::string kHeader =
    "# domain description file : ZeltRT.dom\n# domain name :  ZeltRT\n# " + std::string(71, '/') +
    "\ndomain ZeltRT 1.0\n\n";

// Compares the whole file, so anything written after the header's blank line would fail the test
// too.
TEST(DomainDescription, AnEmptyDescriptionWritesTheHeaderAndTheDomainLine) {
  const std::string path = NewFolder("empty") + "/ZeltRT.dom";
  ASSERT_TRUE(DomainDescription().Write(path).ok());
  EXPECT_EQ(ReadFile(path), kHeader);
}

// Deliberately, the lines of kinds and keywords this library does not read
// into parts (boolean, number, persistent_id, ...) are written back in
// their places rather than dropped.
TEST(DomainDescription, WhatIsReadIsWrittenBackWithNothingLost) {
  // The input mixes the awkward cases: a foreign domain line, a selector before the first class, a
  // name with punctuation, a line ending in "\r\n", surplus words after an alias and an unknown
  // keyword.
  const std::string installed = WriteFile(NewFolder("installed") + "/ZeltRT.dom",
      "# installed\ndomain Other 2.0\n"
      "\tselector Stray string\n"
      "class CBase Base\n"
      "\tconnector string Id filename\n"
      "\tconstructor string Name\n"
      "\tselector my_name! string Name\n"
      "\tselector Flag boolean IsFlag\n"
      "\tselector Count number\n"
      "\tselector Picture graphic Pic\n"
      "end_class\n"
      "class CModel ZeltRT.CBase Model\n"
      "\tpersistent_id string\r\n"
      "\tselector Owner ZeltRT.CBase Up\n"
      "\tselector Parts Other.CBase* Kids\n"
      "\tfancy_keyword a b\n"
      "end_class\n"
      "class CForeign Other.Thing Key Extra\n"
      "end_class\n"
      "class CPlain Plain dropped\n"
      "\tconstructor2 string File\n"
      "\tselector File filename\n"
      "end_class\n");
  DomainDescription description;
  ASSERT_TRUE(description.Read(installed).ok());
  const std::string written = NewFolder("written") + "/ZeltRT.dom";
  ASSERT_TRUE(description.Write(written).ok());
  // The exact text pins order and spacing, including the blank after "filename". The selector
  // outside a class and the surplus words "Extra" and "dropped" do not come back, "my_name!"
  // becomes "My_name", and "Other.CBase*" becomes "ZeltRT.CBase*" while "Other.Thing" keeps its
  // qualifier. Classes read without a connector line gain an empty one; CBase, which has one, does
  // not.
  EXPECT_EQ(ReadFile(written), kHeader +
      "class CBase Base\n\tconnector string Id filename \n\tconstructor string Name\n"
      "\tselector My_name string Name\n\tselector Flag boolean IsFlag\n\tselector Count number\n"
      "\tselector Picture graphic Pic\nend_class\n\n"
      "class CModel ZeltRT.CBase Model\n\tconnector\n\tpersistent_id string\n"
      "\tselector Owner ZeltRT.CBase Up\n\tselector Parts ZeltRT.CBase* Kids\n\tfancy_keyword a b\nend_class\n\n"
      "class CForeign Other.Thing Key\n\tconnector\nend_class\n\n"
      "class CPlain Plain\n\tconnector\n\tconstructor2 string File\n\tselector File filename \nend_class\n\n");
  ASSERT_NE(description.FindClass("CModel"), nullptr);
  // A base in the library's own domain is held with an empty qualifier, although the file written
  // spells out "ZeltRT."; only a foreign one such as "Other" is kept. The last lookup shows that
  // class names are case-sensitive.
  EXPECT_TRUE(description.FindClass("CModel")->qualifier.empty());
  EXPECT_EQ(description.FindClass("CForeign")->qualifier, "Other");
  EXPECT_EQ(description.FindClass("cmodel"), nullptr);
}

// The cases fix the order of steps. Outer blanks go before the first character is raised, so "
// code_gen" gives "Code_gen"; other punctuation goes after it, so in "-lower" the dash takes the
// raising and "lower" stays small. Letters outside ASCII survive, and a leading digit is allowed.
TEST(DomainDescription, IdentifiersLoseBlanksAndPunctuationButUnderscores) {
  const struct {
    const char* text;
    bool upper;
    const char* identifier;
  } cases[] = {
      {"Code-Gen|Generate Code", true, "CodeGenGenerateCode"},
      {"  code_gen|generate code ", true, "Code_gengeneratecode"},
      {"-lower", true, "lower"},
      {"lower", false, "lower"},
      {"9 lives", true, "9lives"},
      {"Größe (mm)", true, "Größemm"},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeIdentifier(c.text, c.upper), c.identifier) << c.text;
}

TEST(DomainDescription, AFailedWriteIsAFailureAndKeepsTheFileAsItWas) {
  const std::string temp = NewFolder("data") + "/Temp";
  // The Temp folder itself is made when missing; nothing above it.
  DomainDescription description;
  // A description with content, so that the file kept for the later comparison differs from what
  // an empty one would write.
  description.AddClass("CModel", "Model").AddSelector("Name", "Name", kKindString);
  ASSERT_TRUE(description.Write(temp + "/ZeltRT.dom").ok());
  const std::string before = ReadFile(temp + "/ZeltRT.dom");

  // Two levels are missing here. The write must fail with the full path as its insert and must not
  // leave the first level behind.
  const FileStatus deep = description.Write(temp + "/missing/deeper/ZeltRT.dom");
  EXPECT_EQ(deep.message, kMsgDescriptionNotWritten);
  EXPECT_EQ(deep.inserts, std::vector<std::string>{temp + "/missing/deeper/ZeltRT.dom"});
  EXPECT_FALSE(std::filesystem::exists(temp + "/missing"));

  ::chmod((temp + "/ZeltRT.dom").c_str(), 0444);
  // The file is read-only by now, but its folder is not, so the refusal must respect the file's
  // own mode even if a replacement could be made beside it. This description is empty, so a write
  // that got through would change the content.
  DomainDescription other;
  EXPECT_EQ(other.Write(temp + "/ZeltRT.dom").message, kMsgDescriptionNotWritten);
  EXPECT_EQ(ReadFile(temp + "/ZeltRT.dom"), before);
}

// The insert checked here also pins where the installed file is looked for, "domains" under the
// home folder, while the temporary one belongs in "Temp" under the data folder.
TEST(DomainDescription, AMissingInstalledFileLeavesTheDescriptionEmpty) {
  DomainDescription description;
  const std::string home = NewFolder("home");
  const FileStatus status = description.Read(InstalledDescriptionPath(home, "ZeltRT"));
  EXPECT_EQ(status.message, kMsgDescriptionNotRead);
  EXPECT_EQ(status.inserts, std::vector<std::string>{home + "/domains/ZeltRT.dom"});
  EXPECT_TRUE(description.classes().empty());
  EXPECT_EQ(TemporaryDescriptionPath("/data", "ZeltRT"), "/data/Temp/ZeltRT.dom");
}

// What the reader parses is found again by domain name, not through the reader, so it outlives the
// reader's parse. TearDown destroys all domains to keep one test's "ZeltRT" out of the next.
class DescriptionReadBack : public ::testing::Test {
 protected:
  void TearDown() override { DestroyAllDomains(); }
  VormClass cls(const char* name) {
    VormStatus status;
    VormDomainHandle handle(VormString("ZeltRT"), status);
    return VormClass(handle, VormString(name), status);
  }
};

// Goes the whole way round: an installed file is read, extended in memory, written, and parsed by
// the add-in's reader, whose classes are then questioned. A change to the written format that the
// reader cannot follow shows up here, not in the text comparisons above.
TEST_F(DescriptionReadBack, TheAddInReadsEveryKindThatIsWritten) {
  // Every kind the installed file may hold, classes with and without
  // arguments, with a base and without selectors.
  const std::string installed = WriteFile(NewFolder("kinds") + "/ZeltRT.dom",
      "domain ZeltRT 1.0\n"
      "class CBase Base\n\tselector Flag boolean IsFlag\n\tselector Count number Count\nend_class\n"
      "class CModel ZeltRT.CBase Model\n\tconnector string Path\n\tconstructor filename File\n"
      "\tpersistent_id string\n\tselector Name string Name\nend_class\n"
      "class CEmpty Empty\nend_class\n");
  DomainDescription description;
  ASSERT_TRUE(description.Read(installed).ok());
  DomainClass* model = description.FindClass("CModel");
  ASSERT_NE(model, nullptr);
  model->AddSelector("file", "File", kKindFilename);
  model->AddSelector("picture", "Picture", kKindGraphic);
  // The last argument chooses between a single reference and a list; the relations are looked up
  // below as unary "Owner" and n-ary "Parts". The lower-case names given here come back with a
  // capital.
  model->AddReferenceSelector("owner", "Owner", "CBase", false);
  model->AddReferenceSelector("parts", "Parts", "CEmpty", true);
  description.AddClass("CTool", "Tool").AddSelector("Code-Gen|Generate Code", "GenerateCode", kKindString);
  const std::string written = NewFolder("kinds-written") + "/ZeltRT.dom";
  ASSERT_TRUE(description.Write(written).ok());

  vorm::legacy::LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, VormString(written));
  // The file's text goes into the failure message, since a parse error means little without the
  // lines it refers to.
  ASSERT_TRUE(status.isOk()) << status.getText() << "\n" << ReadFile(written);

  // Types are the reader's numbers: 0 boolean, 1 number, 2 string, 3 filename, 4 graphic. "Flag"
  // is asked of CModel as well, which does not declare it, so that row passes only if the base
  // class was linked.
  const struct {
    const char* cls;
    const char* attribute;
    int type;
    const char* alias;
  } attributes[] = {
      {"CBase", "Flag", 0, "IsFlag"},    {"CBase", "Count", 1, "Count"},     {"CModel", "Name", 2, "Name"},
      {"CModel", "File", 3, "File"},     {"CModel", "Picture", 4, "Picture"}, {"CModel", "Flag", 0, "IsFlag"},
      {"CTool", "CodeGenGenerateCode", 2, "GenerateCode"},
  };
  for (const auto& a : attributes) {
    VormAttribute attribute = cls(a.cls).findAttribute(VormString(a.attribute), status);
    ASSERT_TRUE(status.isOk()) << a.cls << "." << a.attribute;
    EXPECT_EQ(attribute.getType(), a.type) << a.attribute;
    EXPECT_EQ(attribute.getAlias(), a.alias) << a.attribute;
  }
  // These come from lines that were read and written back, not added in memory: one connector
  // argument, a constructor argument of type 3 (filename), and object identifiers from the
  // persistent_id line.
  EXPECT_EQ(cls("CModel").getConnectorArguments().Length(), 1u);
  EXPECT_EQ(cls("CModel").getConstructorArguments().ItemAt(0)->getType(), 3);
  EXPECT_TRUE(cls("CModel").hasObjectIds());
  EXPECT_TRUE(cls("CModel").isKindOf(cls("CBase")));
  EXPECT_EQ(cls("CModel").findUnaryRelation(VormString("Owner"), status).getToClass(), cls("CBase"));
  EXPECT_EQ(cls("CModel").findOwnNaryRelation(VormString("Parts"), status).getToClass(), cls("CEmpty"));
  // A class with no selectors must still arrive with its alias; it is also the target of "Parts".
  EXPECT_EQ(cls("CEmpty").getAlias(), "Empty");
}

}  // namespace
}  // namespace vorm::rt
