// Domain-extension files applied to registered domains, the file-system
// class handles and the objects that script-defined classes and relations
// make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/messageids.h"
#include "base/system/paths.h"
#include "domains/classdefinition.h"
#include "domains/extensionfile.h"
#include "domains/folvan.h"
#include "domains/scriptclasses.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_folders.h"

namespace {

using vorm::testing::FileObject;
using vorm::testing::FolvanDomain;
using vorm::testing::ShopObject;

// Gives each test fresh shop and file-system domains and an empty folder for its extension file.
// Tests write the file's text through apply, then look up by name what the parse has added.
class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vorm::testing::ResetDomains();
    vorm::testing::LoadTestMessages();
    vorm::testing::MakeShopDomain();
    VormStatus status;
    // The pointer is not kept: once constructed, the domain is found by its name, which ClassOf
    // relies on.
    new FolvanDomain(status);
    folder_ = vorm::testing::NewFolder("ext");
  }
  void TearDown() override { vorm::testing::ResetDomains(); }

  // Parses the text as an extension file; the trace lines are dropped.
  VormStatus apply(const std::string& text, const VormString& domain = VormString()) {
    // The name is the same each time, so a second apply in one test replaces the first file, while
    // the definitions already made stay in the domains.
    vorm::testing::WriteFile(folder_ + "/DOMAIN.EXT", text);
    VormStatus status;
    // Both streams are captured around the parse alone, and each capture must be fetched before
    // the next one starts. Only the error text is kept, in log_, which holds the messages of the
    // latest apply.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ParseDomainExtensionFile(status, VormString(folder_.c_str()), "DOMAIN.EXT", domain);
    testing::internal::GetCapturedStdout();
    log_ = testing::internal::GetCapturedStderr();
    return status;
  }

  // Reports a failed look-up through the status, for tests that expect a class to be missing or
  // want to check that it is there.
  static VormClass ClassOf(const char* domain, const char* name, VormStatus& status) {
    return VormClass(VormDomainHandle(domain, status), name, status);
  }
  // Drops the status, so it suits classes that the test already knows to exist.
  static VormClass ClassOf(const char* domain, const char* name) {
    VormStatus status;
    return ClassOf(domain, name, status);
  }

  std::string folder_;
  std::string log_;
};

TEST_F(ExtensionTest, AFileAddsSubclassesAttributesAndRelations) {
  VormStatus status = apply(
      "CLASS TextFile Unix.FileObject\n"
      "  CRITERIA \"*.txt\"\n"
      "  CONSTRUCTOR conv %Name% %Text%\n"
      "  REMOVE ATTRIBUTE %Text%\n"
      "END_CLASS\n"
      "EXISTING_CLASS Shop.Thing\n"
      "  ATTRIBUTE Shown show %Title% %Code%\n"
      "  UNARY_RELATIONSHIP ManualFile Folvan.FileObject %Version% \".txt\"\n"
      "  NARY_RELATIONSHIP Sheets Folvan.DirectoryObject %Code% \"/*.csv\"\n"
      "  SOURCE %Note%\n"
      "    ATTRIBUTE Light \"Warm \" \"\"\n"
      "    ATTRIBUTE Whole \"Warm\"\n"
      "  END_SOURCE\n"
      "END_CLASS\n");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str() << log_;

  // The block names its superclass as Unix.FileObject, yet the new class is found under Folvan:
  // both names lead to the same domain here.
  VormClass text = ClassOf("Folvan", "TextFile", status);
  ASSERT_TRUE(status.isOk());
  EXPECT_TRUE(text.isKindOf(ClassOf("Folvan", "FileObject")));
  // The cast shows that the CONSTRUCTOR line gave the class a script factory; a factory of another
  // type would give null and end the test at the next line.
  auto* constructor = dynamic_cast<ScriptConstructor*>(text.getFactory());
  ASSERT_NE(constructor, nullptr);
  EXPECT_EQ(constructor->getCriteria(), "*.txt");
  EXPECT_EQ(constructor->getScriptName(), "conv");
  // Text still counts as an argument although the block removes that attribute after the
  // CONSTRUCTOR line.
  ASSERT_EQ(constructor->getArguments().Length(), 2u);
  EXPECT_EQ(constructor->getArguments().ItemAt(0)->getName(), "Text") << "the last argument written comes first";
  EXPECT_EQ(constructor->getArguments().ItemAt(1)->getName(), "Name");
  EXPECT_EQ(text.getConnectorArguments().ItemAt(0)->getName(), "Filename");
  // Only the status matters here, so the returned attribute is dropped.
  text.findOwnAttribute("Text", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "the removed attribute left the class's own list";

  VormClass thing = ClassOf("Shop", "Thing");
  VormAttribute shown = thing.findAttribute("Shown", status);
  EXPECT_TRUE(shown.isScript());
  EXPECT_EQ(shown.getScriptName(), "show");
  // Script attributes keep their arguments in written order, Title before Code, unlike the
  // constructor's list above.
  EXPECT_EQ(shown.getScriptArguments().ItemAt(0)->getName(), "Title");
  ClassOf("Shop", "Novel").findAttribute("Shown", status);
  EXPECT_TRUE(status.isOk()) << "additions reach the subclasses";

  // The value leaves out the start text "Warm " itself, and the empty end text sets no further
  // bound.
  EXPECT_EQ(ShopObject("T1").getAttributeValue(thing.findAttribute("Light", status), status).toString(), "light");
  VormAttribute whole = thing.findAttribute("Whole", status);
  EXPECT_EQ(whole.getEndKeyword(), "") << "a keyword line with one text has an empty end";

  VormRelation manual = thing.findUnaryRelation("ManualFile", status);
  ASSERT_TRUE(status.isOk());
  // Goes through the evaluator that the UNARY_RELATIONSHIP line set up: it reads Version from T1,
  // appends the quoted suffix and makes a file object from the joined text.
  VormObject file = ShopObject("T1").getUnaryRelatedObject(manual, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  file.getConstructorArguments(status, arguments);
  // Version gives "1.2" and the suffix ".txt", so the file name is "1.2.txt". The file need not
  // exist for the object to be made.
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "1.2.txt");
  // The n-ary relation is only looked up, not evaluated; listings have their own tests below.
  EXPECT_EQ(thing.findOwnNaryRelation("Sheets", status).getToClass(), ClassOf("Folvan", "DirectoryObject"));
}

// Each case holds one faulty block and the exact text expected on the error stream. An empty text
// means that the failure is told by the status alone.
TEST_F(ExtensionTest, TheFirstFailureStopsTheRestAndKeepsWhatCameBefore) {
  struct Case {
    const char* name;
    const char* file;
    const char* line;
  } cases[] = {
      {"subclass outside the file system", "CLASS Cheap Shop.Thing\n  CRITERIA \"x\"\nEND_CLASS\n",
       "Domain Shop is not a File System or Unix domain\n"},
      {"attribute defined twice", "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE Title show %Code%\nEND_CLASS\n",
       "Attribute Title is already defined\n"},
      {"script argument of type file name", "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE Shown show %Manual%\nEND_CLASS\n",
       "Keyword attributes can be defined only on attributes of type String \n"},
      {"source attribute of a superclass",
       "EXISTING_CLASS Shop.Book\n  SOURCE %Note%\n    ATTRIBUTE K \"a\"\n  END_SOURCE\nEND_CLASS\n", ""},
      {"class token without a dot", "EXISTING_CLASS Thing\n\nEND_CLASS\n",
       "Token name Thing not in the form DOMAINNAME.CLASSNAME\n"},
      {"unknown domain", "EXISTING_CLASS Nowhere.Thing\n\nEND_CLASS\n", ""},
      {"keyword named like an attribute",
       "EXISTING_CLASS Shop.Thing\n  SOURCE %Note%\n    ATTRIBUTE Price \"a\"\n  END_SOURCE\nEND_CLASS\n", ""},
  };
  // The domains are set up once for the whole table, so a new case must not rely on a name that an
  // earlier case may have defined.
  for (const Case& c : cases) {
    // Names the case in the output of a failed check, as the checks below are shared by the whole
    // table.
    SCOPED_TRACE(c.name);
    VormStatus status = apply(c.file);
    EXPECT_EQ(status.getCode(), kStatusCommandFailed) << "every failure of a file is reported as 62";
    // Whatever the cause, the status text names the file by folder and name, so a user with
    // several extension files can find the faulty one.
    EXPECT_NE(status.getText().str().find("error in " + folder_ + "/DOMAIN.EXT: "), std::string::npos);
    EXPECT_EQ(log_, c.line);
  }

  // Blocks before the failure keep their effect; later ones change nothing.
  VormStatus status = apply(
      "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE First show %Code%\nEND_CLASS\n"
      "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE Title show %Code%\nEND_CLASS\n"
      "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE Third show %Code%\nEND_CLASS\n");
  // Title already exists, so the second block fails: First was added before it, and Third is never
  // reached.
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  // The look-up replaces the failed status left by apply, so a good status here means that First
  // was found.
  ClassOf("Shop", "Thing").findAttribute("First", status);
  EXPECT_TRUE(status.isOk());
  ClassOf("Shop", "Thing").findAttribute("Third", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
}

// A second CONSTRUCTOR line in a block is a warning, not an error: the status stays good and only
// the error stream mentions it.
TEST_F(ExtensionTest, ADuplicateConstructorKeepsTheFirstNameAndJoinsTheArguments) {
  VormStatus status = apply(
      "CLASS Twice Folvan.FileObject\n"
      "  CONSTRUCTOR first %Name%\n"
      "  CONSTRUCTOR second %Text%\n"
      "END_CLASS\n");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(log_, "second is a duplicate constructor \n");
  auto* constructor = dynamic_cast<ScriptConstructor*>(ClassOf("Folvan", "Twice").getFactory());
  ASSERT_NE(constructor, nullptr);
  EXPECT_EQ(constructor->getScriptName(), "first");
  ASSERT_EQ(constructor->getArguments().Length(), 2u);
  // Text comes from the second line and still stands first: later arguments go in front, across
  // lines as well as within one.
  EXPECT_EQ(constructor->getArguments().ItemAt(0)->getName(), "Text");
}

TEST_F(ExtensionTest, SyntaxErrorsAreReportedWithTheirLine) {
  VormStatus status = apply("# header\nEXISTING_CLASS Shop.Thing\n  ATTRIBUTE a b\nEND_CLASS\n");
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_NE(status.getText().str().find("syntax error at line 4"), std::string::npos) << status.getText().c_str();
  EXPECT_EQ(log_, "syntax error Line number : 4\n");
}

TEST_F(ExtensionTest, AParseForOneDomainSkipsTheBlocksOfOthers) {
  const char* file =
      "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE Shown show %Code%\nEND_CLASS\n"
      "CLASS TextFile Folvan.FileObject\n\nEND_CLASS\n";
  // With a domain given, the Shop block is passed over without an error and the Folvan block is
  // applied. Without one, apply takes the blocks of both domains.
  VormStatus status = apply(file, "Folvan");
  ASSERT_TRUE(status.isOk());
  ClassOf("Shop", "Thing").findAttribute("Shown", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  ClassOf("Folvan", "TextFile", status);
  EXPECT_TRUE(status.isOk());
}

// Two folders are set up through HOME and VORM_HOME. The first load finds a file only under
// VORM_HOME, the second finds one under HOME as well.
TEST_F(ExtensionTest, FilesAreFoundInTheHomeFolderFirst) {
  std::string home = vorm::testing::NewFolder("home");
  std::string vormHome = vorm::testing::NewFolder("vormhome");
  const EnvScope homeVariable("HOME", home);
  const EnvScope vormHomeVariable("VORM_HOME", vormHome);
  // The file names in this test differ in case, Domain.Ext here and domain.ext below, and both are
  // found.
  vorm::testing::WriteFile(vormHome + "/domains/Domain.Ext",
                           "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE FromVormHome show %Code%\nEND_CLASS\n");
  // Its text would be a syntax error, so the good status after the load also shows that the backup
  // was not read.
  vorm::testing::WriteFile(home + "/fminit/DOMAIN.EXT.bak", "not parsed\n");
  VormStatus status;
  testing::internal::CaptureStdout();
  LoadDomainExtensions(status, "");
  EXPECT_TRUE(status.isOk());
  ClassOf("Shop", "Thing").findAttribute("FromVormHome", status);
  EXPECT_TRUE(status.isOk()) << "a file of another name hides nothing";

  // Now the home folder has a file of the right name, which is taken before the one under
  // VORM_HOME.
  vorm::testing::WriteFile(home + "/fminit/domain.ext",
                           "EXISTING_CLASS Shop.Thing\n  ATTRIBUTE FromHome show %Code%\nEND_CLASS\n");
  LoadDomainExtensions(status, "");
  testing::internal::GetCapturedStdout();
  // Reading the VORM_HOME file again would define FromVormHome a second time, which a parse
  // reports as a failure.
  EXPECT_TRUE(status.isOk());
  ClassOf("Shop", "Thing").findAttribute("FromHome", status);
  EXPECT_TRUE(status.isOk());
}

// Deliberately not kept while missing: the failure is reported on every call
// and a domain registered later is found (no undefined class with a good
// status).
// Deliberately not kept while missing: a failed look-up is tried again at
// every call, so the failure is reported each time and a domain registered
// later is found.
TEST_F(ExtensionTest, TheDirectoryClassIsFoundAgainWhileItIsMissing) {
  // SetUp has registered the domain, so it has to be removed before the missing case can be seen.
  UnloadDomainByName("Folvan");
  VormStatus status;
  // One call would not be enough: the second shows that the first failure did not leave an
  // undefined class behind that is then handed out with a good status.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(FolvanDirectoryObjectClass(status), VormClass::undefinedClass());
    EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "the failure is reported on every call";
  }
  new FolvanDomain(status);
  // The status still holds the failure from the loop, so the look-up itself has to set it to good.
  VormClass directory = FolvanDirectoryObjectClass(status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(directory.getName(), "DirectoryObject");
  // The reverse case: the class was found just before, and the look-up must notice that its domain
  // has gone.
  UnloadDomainByName("Folvan");
  FolvanDirectoryObjectClass(status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "a class of an unloaded domain is not handed out";
}

class ScriptClassTest : public ExtensionTest {
 protected:
  void SetUp() override {
    // The base comes first: the classes that the listings filter by belong to the domains it
    // registers.
    ExtensionTest::SetUp();
    root_ = vorm::testing::NewFolder("tree");
    vorm::testing::WriteFile(root_ + "/docs/a.txt", "A");
    // The upper-case extension serves two checks: listings match it against "*.txt", while a
    // constructor's criteria refuse it.
    vorm::testing::WriteFile(root_ + "/docs/B.TXT", "B");
    vorm::testing::WriteFile(root_ + "/docs/c.csv", "C");
    // Makes sub.txt a folder whose name looks like a text file, so that only the class filter can
    // tell it from the real files.
    vorm::testing::WriteFile(root_ + "/docs/sub.txt/inner", "");
    vorm::testing::WriteFile(root_ + "/docs/abc", "no extension");
    // RunScriptClass completes a relative pattern with the current folder, which belongs to the
    // whole process and therefore has to be remembered and put back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    // Put back before the base cleans up, so that later tests do not start in this test's tree.
    std::filesystem::current_path(previous_);
    ExtensionTest::TearDown();
  }

  std::vector<std::string> list(const char* pattern, const char* target) {
    VormStatus status;
    VormObjectSet result;
    // The cast picks the n-ary constructor, as a bare nullptr would fit the unary one equally
    // well. No evaluator is needed: the listing asks the relation only for its target class.
    VormRelation relation(ClassOf("Folvan", "DirectoryObject"), "Entries", ClassOf("Folvan", target),
                          VormNaryEvaluator(nullptr));
    RunScriptClass(status, pattern, relation, result);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < result.Length(); ++i) {
      KQ_TUnboundedCollection<VormAttributeValue> arguments;
      result.ItemAt(i)->getConstructorArguments(status, arguments);
      // Only the last part of each path is kept, so the expected names do not depend on where the
      // test folder lies.
      names.push_back(FileNamePart(arguments.ItemAt(0)->toString()).str());
    }
    return names;
  }

  std::string root_;
  std::filesystem::path previous_;
};

// Deliberately made in process, never by a listing command: the pattern
// comes from a domain object and must not reach a command line.
TEST_F(ScriptClassTest, FolderListingsAreMadeInProcessAndFilteredByClass) {
  using Names = std::vector<std::string>;
  // The path is no folder, so docs is listed for "*.txt". B.TXT matches despite its case and sorts
  // between the others, as A.TXT, B.TXT and SUB.TXT are compared.
  EXPECT_EQ(list("docs/*.txt", "DirectoryObject"), (Names{"a.txt", "B.TXT", "sub.txt"}));
  // The same three names match, but sub.txt is a folder and falls out by its class; the next check
  // keeps just that one.
  EXPECT_EQ(list("docs/*.txt", "FileObject"), (Names{"a.txt", "B.TXT"}));
  EXPECT_EQ(list("docs/*.txt", "FolderObject"), (Names{"sub.txt"}));
  // A folder without a pattern lists all its entries. "a.txt" precedes "abc" because the dot sorts
  // before the letter B, and sub.txt is left out as a folder.
  EXPECT_EQ(list("docs", "FileObject"), (Names{"a.txt", "abc", "B.TXT", "c.csv"}));
  // The question mark stands for exactly one character, here the "c" before ".csv".
  EXPECT_EQ(list("docs/?.csv", "DirectoryObject"), (Names{"c.csv"}));
  // A pattern that matches nothing in a folder that exists is an empty
  // listing with a good status, not a failed one (a deliberate difference
  // from a listing command, which fails when it finds no file).
  EXPECT_EQ(list("docs/*.none", "DirectoryObject"), Names{});
  // Names as a folder listing matches them: ".*" at the end also takes a
  // name without an extension.
  EXPECT_EQ(list("docs/a*.*", "FileObject"), (Names{"a.txt", "abc"}));
  EXPECT_EQ(list("docs/abc.*", "FileObject"), (Names{"abc"}));
  EXPECT_EQ(list("docs/*.*", "FileObject"), (Names{"a.txt", "abc", "B.TXT", "c.csv"}));
  // A pattern is a path only: nothing in it runs.
  EXPECT_EQ(list("docs/*.txt\" & touch injected & \"", "DirectoryObject"), Names{});
  // The current folder is root_, so that is where the touch in the pattern would have left its
  // file.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/injected"));

  VormStatus status;
  VormObjectSet result;
  VormRelation relation(ClassOf("Folvan", "DirectoryObject"), "Entries", ClassOf("Folvan", "FileObject"),
                        VormNaryEvaluator(nullptr));
  // Called directly because list() expects a good status. Here the folder itself cannot be opened,
  // which is a failure, unlike a pattern without matches.
  RunScriptClass(status, "missing/*.txt", relation, result);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
}

// Deliberately the script runs as a program with an argument vector, each
// value whole, never through the command interpreter.
TEST_F(ScriptClassTest, ConstructorsCheckTheCriteriaAndRunTheirScriptWithArguments) {
  // The script appends each argument it receives to a file on a line of its own, so the test can
  // see both their order and that none was split.
  std::string script = vorm::testing::WriteFile(
      root_ + "/record.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> " + root_ + "/args; done\n");
  // The script is started as a program itself, so it needs the right to execute.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // A script is named as the file gives it: found on the path.
  const EnvScope path("PATH", root_ + ":" + std::getenv("PATH"));
  // AnyFile has neither criteria nor constructor and serves as the counterpart to TextFile.
  VormStatus status = apply(
      "CLASS TextFile Folvan.FileObject\n  CRITERIA \"*.txt\"\n  CONSTRUCTOR record.sh"
      " %Name% %Text%\nEND_CLASS\n"
      "CLASS AnyFile Folvan.FileObject\n\nEND_CLASS\n");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormClass text = ClassOf("Folvan", "TextFile");
  VormAttribute filename = *text.getConstructorArguments().ItemAt(0);
  // Makes an object from a path the way a caller would, in constructor mode, so that the class's
  // own factory does the work. The status goes to the caller's variable.
  auto make = [&](const VormClass& cls, const std::string& path, VormStatus& made) {
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(filename, VormValue(VormString(path.c_str()), true)));
    return VormObject(cls, arguments, made, VormObject::ConstructorMode);
  };

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  VormObject made = make(text, root_ + "/docs/a.txt", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(made.getClass(status), text);
  // "A" is the file's content and "a.txt" its name: written as Name, Text and passed as Text,
  // Name.
  EXPECT_EQ(vorm::testing::ReadFile(root_ + "/args"), "A\na.txt\n") << "the arguments in reversed order";

  // The last four characters are ".TXT", not ".txt", so construction stops before the object is
  // made and the script does not run.
  VormObject upper = make(text, root_ + "/docs/B.TXT", status);
  EXPECT_TRUE(upper.isUndefined()) << "the criteria compare exactly";
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  // The message quotes the criteria as written, with the star, although the comparison was made
  // without it.
  EXPECT_EQ(status.getText().str(), "'" + root_ + "/docs/B.TXT' does not end in '*.txt'");

  VormObject any = make(ClassOf("Folvan", "AnyFile"), root_ + "/docs/c.csv", status);
  EXPECT_TRUE(status.isOk()) << "an empty criteria accepts every argument";
  EXPECT_FALSE(any.isUndefined());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

}  // namespace
