// The model file reader: every form of value read by its member's type,
// the object keys, and malformed files refused with their file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/tools/rtmodeller/modelfile.h"
#include "platform/tools/rtmodeller/tests/tool_support.h"

namespace {

using namespace vorm::rtmodeller;
namespace kinds = vorm::rtkinds;

// Objects refer to others further down, as m does to c, so references cannot be settled until the
// whole text is read. A raw literal, so the backslashes reach the reader as written. The test
// below checks these values one by one; a change here needs the matching change there.
const char kEveryForm[] = R"(version 40
# a comment, then a blank line

obj m kind=Model uid=M-1 name="The model"
  Documentation = "line\nnext \"quoted\" back\\slash"
  Stereotype = null
  GetFileName = ""
  GetAllClasses = [@c, null, @c]
  GetAllUseCases = null
  GetSelectedClasses = []
  FindElements(":Pump") = [@c]
  8551 = @c
  RootLogicalPackage = error:0x80004005:"locked"
  RootUseCasePackage = error:0x80070005
obj c kind=Class lacks=ModelElement lacks={04012968-AD27-412C-AC1C-06DE08B35B98}
  classkind = enum:qvPublic:3   # member names ignore case
  GetToolNames = ["Code-Gen", null]
obj s kind=PropertyStore
  GetSetNames("Class", "Code-Gen") = ["default"]
obj n kind=NoteView box=1.5,2,30,40
  GetNoteViewType = -3
obj l kind=View line=@n,@n
  HasItem = true
)";

// The second argument only names the text here; no such file is on disk.
TEST(ModelFile, ReadsEveryFormOfValueByItsMembersType) {
  const ModelFile file = ParseModelFile(kEveryForm, "every.rtm");
  EXPECT_EQ(file.version, 40);
  // Stops the test when an object is missing, since the lines below index and dereference what was
  // read.
  ASSERT_EQ(file.objects.size(), 5u);
  const ObjectRecord& m = file.objects[file.model];
  // The uid and name keys of the object line are stored as the members GetUniqueID and Name, so
  // callers need not know which way the file gave them.
  EXPECT_EQ(m.Text(kinds::element::GetUniqueID.id), "M-1");
  EXPECT_EQ(m.Text(kinds::element::Name.id), "The model");
  // The reader turns the two characters \n into a line feed and drops the backslash before a quote
  // or another backslash.
  EXPECT_EQ(m.Text(kinds::modelelement::Documentation.id), "line\nnext \"quoted\" back\\slash");
  // A member given as null is stored as a value of its own. It differs from a member that is not
  // given, for which Find answers a null pointer, and from the empty text on the next line.
  EXPECT_TRUE(std::holds_alternative<NullValue>(*m.Find(kinds::modelelement::Stereotype.id)));
  EXPECT_EQ(std::get<std::string>(*m.Find(kinds::model::GetFileName.id)), "");
  // A list keeps its order and its repeats, and a null entry becomes an empty optional, not a
  // dropped one.
  EXPECT_EQ(m.ListOf(kinds::model::GetAllClasses.id)->items, (std::vector<Item>{"c", std::nullopt, "c"}));
  // Null for a list member is not the same as an empty list, which the next line checks.
  EXPECT_TRUE(std::holds_alternative<NullValue>(*m.Find(kinds::model::GetAllUseCases.id)));
  EXPECT_TRUE(m.ListOf(kinds::model::GetSelectedClasses.id)->items.empty());
  // The file gives this member by its number, 8551, instead of its name.
  EXPECT_EQ(std::get<Ref>(*m.Find(kinds::model::FindElementWithID.id)).id, "c");

  // A value for given arguments answers only them; one without answers any.
  EXPECT_EQ(m.Find(kinds::model::FindElements.id, {":Pump"})->index(), Value(List{}).index());
  // Arguments that the file does not list find nothing, which is not the same as finding an empty
  // list.
  EXPECT_EQ(m.Find(kinds::model::FindElements.id, {":Valve"}), nullptr);
  EXPECT_NE(m.Find(kinds::model::FindElementWithID.id, {"anything"}), nullptr);

  // An error can stand in place of a value of any of these types; 0x80004005 is E_FAIL and
  // 0x80070005 is E_ACCESSDENIED. The text after the code is optional, and leaving it out gives no
  // description at all, not an empty one.
  const Fault described = std::get<Fault>(*m.Find(kinds::model::RootLogicalPackage.id));
  EXPECT_EQ(described.hr, E_FAIL);
  EXPECT_EQ(described.description, "locked");
  const Fault bare = std::get<Fault>(*m.Find(kinds::model::RootUseCasePackage.id));
  EXPECT_EQ(bare.hr, E_ACCESSDENIED);
  EXPECT_FALSE(bare.description.has_value());

  const ObjectRecord& c = *file.Find("c");
  // The lacks key may be repeated, unlike name or kind, and takes either a kind's name or an
  // interface id in braces. Both forms end up as interface ids, in file order.
  EXPECT_EQ(c.lacks, (std::vector<IID>{kinds::kModelElementIid, kinds::kUseCaseIid}));
  // Found although the file writes "classkind", and the comment after the value on that line is
  // not taken as part of it.
  const EnumValue kind = std::get<EnumValue>(*c.Find(kinds::cls::ClassKind.id));
  EXPECT_EQ(kind.name, "qvPublic");
  EXPECT_EQ(kind.value, 3);
  // Texts share the Item type with object ids, so only the member's type tells whether an entry is
  // a text or a reference.
  EXPECT_EQ(c.ListOf(kinds::element::GetToolNames.id)->items, (std::vector<Item>{"Code-Gen", std::nullopt}));
  // Text answers an empty text for a member that was never given, so it cannot tell missing from
  // empty; Find can.
  EXPECT_EQ(c.Text(kinds::element::GetUniqueID.id), "") << "no uid given";

  const ObjectRecord& s = *file.Find("s");
  EXPECT_NE(s.Find(kinds::propertystore::GetSetNames.id, {"Class", "Code-Gen"}), nullptr);
  // All arguments must match; the same first one with another second one finds nothing.
  EXPECT_EQ(s.Find(kinds::propertystore::GetSetNames.id, {"Class", "Other"}), nullptr);

  const ObjectRecord& n = *file.Find("n");
  // The box is optional, so it is checked before it is dereferenced.
  ASSERT_TRUE(n.box);
  // The key's numbers are x, y, width and height, and fractions are kept.
  EXPECT_EQ(n.box->x, 1.5);
  EXPECT_EQ(n.box->height, 40);
  EXPECT_EQ(std::get<long>(*n.Find(kinds::noteview::GetNoteViewType.id)), -3);
  // The two ends are stored as plain ids without the "@", and a line may start and end at the same
  // view.
  EXPECT_EQ(file.Find("l")->connects, std::make_pair(std::string("n"), std::string("n")));
  EXPECT_TRUE(std::get<bool>(*file.Find("l")->Find(kinds::view::HasItem.id)));
}

// One text that must be refused, with the start of the message expected for it.
struct Malformed {
  // A std::string, so that it can hold zero bytes. Rows with such bytes use the s suffix, which
  // keeps the literal's full length; without it the text would end at the first zero. Columns
  // count from 1: in the line with "Plant" the quote is at column 10, the letters at 11 to 15 and
  // the zero byte at 16.
  std::string text;
  const char* message;  // after "the model file bad.rtm "
};

using namespace std::string_literals;

// Both lists of malformed texts below run through this one fixture and its single test.
class ModelFileRefuses : public ::testing::TestWithParam<Malformed> {};

// Reading must throw. If it returns instead, FAIL ends the test and shows the text that was
// wrongly accepted.
TEST_P(ModelFileRefuses, NamingTheFileAndLine) {
  try {
    ParseModelFile(GetParam().text, "bad.rtm");
    FAIL() << "read: " << GetParam().text;
  } catch (const ModelFileError& error) {
    // Position 0 means the message begins with the expected text; whatever follows is not
    // compared, but it is printed on a failure.
    EXPECT_EQ(std::string(error.what()).find(std::string("the model file bad.rtm ") + GetParam().message), 0u)
        << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ModelFileRefuses,
    ::testing::Values(
        Malformed{"", "cannot be read at line 1: the first line must be \"version <number>\""},
        Malformed{"obj m kind=Model\n", "cannot be read at line 1: the first line must be \"version <number>\""},
        Malformed{"version forty\n", "cannot be read at line 1: expected a version number"},
        Malformed{"version 40\n", "holds no object of kind Model"},
        Malformed{"version 40\n  Name = \"x\"\n", "cannot be read at line 2: a member line before the first object"},
        Malformed{"version 40\nthing m\n", "cannot be read at line 2: expected \"obj <id> kind=<kind>\""},
        Malformed{"version 40\nobj m\n", "cannot be read at line 2: the object m has no kind"},
        Malformed{"version 40\nobj m kind=Gadget\n", "cannot be read at line 2: unknown kind Gadget"},
        Malformed{"version 40\nobj m kind=Element\n", "cannot be read at line 2: unknown kind Element"},
        Malformed{"version 40\nobj m kind=Model colour=red\n", "cannot be read at line 2: unknown key colour"},
        Malformed{"version 40\nobj m kind=Model\nobj m kind=Class\n", "cannot be read at line 3: the object id m is used twice"},
        Malformed{"version 40\nobj m kind=Model\nobj n kind=Model\n", "cannot be read at line 3: a second model object"},
        Malformed{"version 40\nobj m kind=Model\n  Colour = \"red\"\n", "cannot be read at line 3: Model has no member Colour"},
        Malformed{"version 40\nobj m kind=Model\n  7030 = @m\n", "cannot be read at line 3: Model has no member 7030"},
        Malformed{"version 40\nobj m kind=Model\n  Name = plain\n", "cannot be read at line 3: expected a quoted text"},
        Malformed{"version 40\nobj m kind=Model\n  Name = \"open\n", "cannot be read at line 3: a quoted text is not closed"},
        Malformed{"version 40\nobj m kind=Model\n  Name = \"a\\q\"\n", "cannot be read at line 3: unknown escape \\q"},
        Malformed{"version 40\nobj m kind=Model\n  Name = \"a\" \"b\"\n", "cannot be read at line 3: unexpected text after the value"},
        Malformed{"version 40\nobj m kind=Model\n  OpenSpecification = yes\n", "cannot be read at line 3: expected true or false"},
        Malformed{"version 40\nobj m kind=Model\n  RootLogicalPackage = m\n", "cannot be read at line 3: expected @<object id>"},
        Malformed{"version 40\nobj m kind=Model\n  RootLogicalPackage = @gone\n", "cannot be read at line 3: no object gone"},
        Malformed{"version 40\nobj m kind=Model\n  GetAllClasses = [@m, m]\n", "cannot be read at line 3: expected @<object id>"},
        Malformed{"version 40\nobj m kind=Model\n  GetAllClasses = [@m\n", "cannot be read at line 3: expected \"]\" closing the list"},
        Malformed{"version 40\nobj m kind=Model\n  Name = error:0x00000001\n", "cannot be read at line 3: an error needs a failing HRESULT"},
        Malformed{"version 40\nobj m kind=Model\n  Name = error:0x80004005:desc\n", "cannot be read at line 3: expected a quoted text"},
        Malformed{"version 40\nobj m kind=Model\n  Name = null\nobj n kind=NoteView\n  GetNoteViewType = null\n",
                  "cannot be read at line 5: expected a number"},
        Malformed{"version 40\nobj m kind=Model\nobj c kind=Class\n  ClassKind = enum:A:40000\n",
                  "cannot be read at line 4: an enumeration value beyond a 16-bit integer"},
        Malformed{"version 40\nobj m kind=Model\nobj n kind=NoteView\n  GetNoteViewType = 3000000000\n",
                  "cannot be read at line 4: a number beyond a 32-bit integer"},
        Malformed{"version 40\nobj m kind=Model\nobj c kind=Collection\n",
                  "cannot be read at line 3: objects of kind Collection are made by the tool, not read from a file"},
        Malformed{"version 40\nobj m kind=Model\nobj d kind=ClassDiagram\n  GetPicture = @m\n",
                  "cannot be read at line 4: this member takes no value, only error:<HRESULT>"},
        Malformed{"version 40\nobj m kind=Model\n  FindElements(\"a\", \"b\") = []\n",
                  "cannot be read at line 3: expected \")\": FindElements takes 1 arguments"},
        Malformed{"version 40\nobj m kind=Model\nobj v kind=View box=0,0,0,10\n",
                  "cannot be read at line 3: a box needs a width and a height above 0"},
        Malformed{"version 40\nobj m kind=Model\nobj v kind=View box=0,0,2000000,10\n",
                  "cannot be read at line 3: a box lies beyond the farthest position"},
        Malformed{"version 40\nobj m kind=Model lacks=Model\n", "cannot be read at line 2: Model is no kind with an interface of its own"},
        Malformed{"version 40\nobj m kind=Model\nobj p kind=PathMap\nobj q kind=PathMap\n",
                  "cannot be read at line 4: a second path map"}));

// A zero byte, which would cut the text it stands in, and a value given
// twice, of which one would be dropped, are refused where they stand.
INSTANTIATE_TEST_SUITE_P(
    CutOrDropped, ModelFileRefuses,
    ::testing::Values(
        Malformed{"version 40\nobj m kind=Model\n  Name = \"Plant\0Secret\"\n"s,
                  "cannot be read at line 3, column 16: a zero byte, which no text can hold"},
        Malformed{"version 40\nobj m kind=Model name=Pl\0ant\n"s,
                  "cannot be read at line 2, column 25: a zero byte, which no text can hold"},
        Malformed{"version 40\nobj m kind=Model\n  Documentation = \"a\"\n  Documentation = \"b\"\n",
                  "cannot be read at line 4: Documentation is given a second time (first at line 3)"},
        Malformed{"version 40\nobj m kind=Model name=A\n  Name = \"B\"\n",
                  "cannot be read at line 3: Name is given a second time (first at line 2)"},
        Malformed{"version 40\nobj m kind=Model name=A name=B\n",
                  "cannot be read at line 2: the key name is given a second time"},
        Malformed{"version 40\nobj m kind=Model uid=A kind=Model\n",
                  "cannot be read at line 2: the key kind is given a second time"},
        Malformed{"version 40\nobj m kind=Model\nobj c kind=Class\n  GetPropertyValue(\"cg\", \"x\") = \"1\"\n"
                  "  GetPropertyValue(\"cg\", \"y\") = \"2\"\n  GetPropertyValue(\"cg\", \"x\") = \"3\"\n",
                  "cannot be read at line 6: GetPropertyValue(\"cg\", \"x\") is given a second time (first at line 4)"},
        // Not what the file says of its line ends or its first bytes: a
        // UTF-16 file cannot be read as text of bytes.
        Malformed{"\xFF\xFEv\0e\0r\0"s, "cannot be read at line 1: the file is UTF-16 or UTF-32 text"}));

// A file written with Windows line ends, or with carriage returns alone (an
// old Mac's), reads as the same file with line feeds: a name or id at a
// line's end keeps no carriage return, so a path of names still finds its
// package. A UTF-8 byte-order mark before the first line is no part of it.
TEST(ModelFile, EveryLineEndReadsAsALineFeed) {
  // Names and ids stand unquoted at the ends of lines here, where a carriage return left behind
  // would become part of them.
  const std::string lf =
      "version 40\nobj m kind=Model uid=M-1 name=Plant\n  Documentation = \"d\"\n"
      "obj p kind=LogicalPackage name=Instruments\nobj q kind=LogicalPackage uid=P-2\n";
  std::string crlf, cr;
  // Each line feed becomes two characters here and is replaced by one in the next loop, so the
  // three texts differ in nothing but their line ends.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const char c : lf) cr += c == '\n' ? '\r' : c;
  // If a lone carriage return did not end a line, the whole cr text would be one line and no
  // object would be found. The mark is three bytes; left in place, it would keep the first line
  // from starting with "version".
  for (const std::string& text : {lf, crlf, cr, "\xEF\xBB\xBF" + lf, "\xEF\xBB\xBF" + cr}) {
    // The checks are the same for all five texts, so a failure has to show which one it belongs
    // to.
    SCOPED_TRACE(text);
    const ModelFile file = ParseModelFile(text, "lines.rtm");
    EXPECT_EQ(file.objects[file.model].Text(kinds::element::Name.id), "Plant");
    EXPECT_EQ(file.objects[file.model].Text(kinds::modelelement::Documentation.id), "d");
    EXPECT_EQ(file.Find("p")->Text(kinds::element::Name.id), "Instruments");
    EXPECT_EQ(file.Find("q")->Text(kinds::element::GetUniqueID.id), "P-2");
  }
}

// Goes through ReadModelFile, which opens a path, where the tests above hand their text straight
// to the parser.
TEST(ModelFile, ReadsTheExamplesAndRefusesAMissingFile) {
  for (const std::string& path : {vorm::rtmodeller::testing::kPlant, vorm::rtmodeller::testing::kFaults}) {
    const ModelFile file = ReadModelFile(path);
    EXPECT_EQ(file.version, 40) << path;
    EXPECT_EQ(file.objects[file.model].kind->name, "Model") << path;
  }
  // The folder is new and nothing is written into it, so the file cannot exist.
  const std::string missing = vorm::testing::NewFolder("none") + "/gone.rtm";
  try {
    ReadModelFile(missing);
    FAIL() << "read a missing file";
  } catch (const ModelFileError& error) {
    // Compared in full: a file that was never opened has no line to name, and the message carries
    // the path as it was given.
    EXPECT_EQ(std::string(error.what()), "the model file " + missing + " cannot be opened");
  }
}

}  // namespace
