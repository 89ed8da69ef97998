// The host with the tests' add-in: connection at start, application events,
// the template's menu and a button's click, add-in libraries, macros, and
// WordBasic by name.
#include <filesystem>

#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "platform/word/docx/package.h"
#include "platform/word/host/host.h"
#include "platform/word/host/startup.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"
#include "platform/word/host/hostimpl.h"
#include "platform/word/tests/host_support.h"

namespace hosttest {
namespace {

// The menu has three controls: two buttons and a submenu. Both buttons name Go, which leads to
// Test.Go by the last part of its name. Chain reaches the same export through another macro, Loop
// names itself, and Elsewhere names a library that no test loads, so the last two can only fail
// when run.
const char kMenus[] = R"(<macros xmlns="urn:vorm:wordhost:macros">
  <menu caption="&amp;Test">
    <button caption="&amp;Go" tag="test" parameter="p1" action="Go"/>
    <button caption="Stay" tag="cancel" action="Go"/>
    <menu caption="More">
      <button caption="Deep" action="Chain"/>
    </menu>
  </menu>
  <macro name="Test.Go" library="VormTestWordAddIn" export="TestAddInEcho" argument="clicked"/>
  <macro name="Chain" run="Go"/>
  <macro name="Loop" run="Loop"/>
  <macro name="Elsewhere" library="NotLoaded" export="Anything"/>
</macros>)";

class AddInTest : public HostTest {};

// Follows one session from start to quit and compares the add-in's whole log at each stage, so an
// extra, lost or reordered event fails the test. The add-in is registered before Start because the
// connection is made while the application starts.
TEST_F(AddInTest, ConnectsAtStartHearsEventsAndClicksAndDisconnectsAtQuit) {
  TestAddIn addin = LoadTestAddIn(true);
  Start();
  EXPECT_EQ(addin.log(), "OnConnection 1\nOnAddInsUpdate\nStartup\nOnStartupComplete\n");

  const std::string folder = vorm::testing::NewFolder("events");
  const std::string dot = MakeTemplate(folder + "/test.dot", kMenus);
  // Drops the start-up lines, so that the next comparison holds only what adding the document
  // causes.
  addin.clear();
  _variant_t t(dot.c_str());
  app->GetDocuments()->Add(&t);
  EXPECT_EQ(addin.log(), "WindowActivate Document1\nNewDocument Document1\n");

  // The template's menu is on the menu bar; the add-in connected its button.
  Office::CommandBarControlsPtr bar = app->GetCommandBars()->GetActiveMenuBar()->GetControls();
  // Stops the test here if the menu is absent, since the next lines take the first control and use
  // it.
  ASSERT_EQ(bar->GetCount(), 1);
  _variant_t first(1L);
  Office::CommandBarPopupPtr menu(bar->Item(&first));
  ASSERT_TRUE(menu);
  EXPECT_EQ(std::string(static_cast<const char*>(menu->GetCaption())), "&Test");
  EXPECT_EQ(menu->GetControls()->GetCount(), 3);

  // The click line carries the button's caption, with its ampersand, and its parameter. The echo
  // line carries the argument of the macro Test.Go.
  addin.clear();
  _variant_t tag("test");
  app->GetCommandBars()->FindControl(om::Missing(), om::Missing(), &tag)->Execute();
  EXPECT_EQ(addin.log(), "Click &Go p1\necho clicked\n") << "the click event, then the button's macro";

  // A sink that cancels keeps the macro from running.
  TestAddIn quiet = addin;
  // Opening a second document makes it the active one, so the menu bar is now judged by a document
  // whose template has no macros part.
  const std::string path = MakeDocument(folder + "/plain.docx", "Plain");
  _variant_t name(path.c_str());
  app->GetDocuments()->Open(&name);
  EXPECT_EQ(app->GetCommandBars()->GetActiveMenuBar()->GetControls()->GetCount(), 0)
      << "a document on no macro template shows no menu";
  // The document is fetched by name. The log is cleared after the opening above, so that only the
  // switch between the two windows is compared.
  _variant_t back("Document1");
  addin.clear();
  app->GetDocuments()->Item(&back)->Activate();
  EXPECT_EQ(addin.log(), "WindowDeactivate plain.docx\nWindowActivate Document1\n");

  addin.clear();
  // Zero is wdDoNotSaveChanges, so the documents are closed without being saved.
  _variant_t no(0L);
  app->Quit(&no);
  // The active Document1 closes first, which activates plain.docx before that one closes in turn.
  // The add-in hears Quit while still connected and is disconnected last.
  EXPECT_EQ(addin.log(),
            "OnBeginShutdown\nDocumentBeforeClose Document1\nWindowActivate plain.docx\n"
            "DocumentBeforeClose plain.docx\nQuit\nOnDisconnection 0\n");
}

// The add-in's click handler cancels for the button tagged "cancel". The log must then end after
// the click line: had the macro run, "echo ran" would follow.
TEST_F(AddInTest, ACancellingSinkKeepsTheButtonsMacroFromRunning) {
  TestAddIn addin = LoadTestAddIn(true);
  Start();
  const std::string dot = MakeTemplate(vorm::testing::NewFolder("cancel") + "/t.dot", R"(
    <macros xmlns="urn:vorm:wordhost:macros"><menu caption="&amp;Test">
      <button caption="Stay" tag="cancel" action="Go"/></menu>
      <macro name="Go" export="TestAddInEcho" argument="ran"/></macros>)");
  _variant_t t(dot.c_str());
  app->GetDocuments()->Add(&t);
  addin.clear();
  _variant_t tag("cancel");
  app->GetCommandBars()->FindControl(om::Missing(), om::Missing(), &tag)->Execute();
  // The space before the line end separates the caption from the parameter, which is empty because
  // this button has none.
  EXPECT_EQ(addin.log(), "Click Stay \n");
}

// Here the library is loaded through AddIns rather than connected as a COM add-in. The log is not
// cleared between steps, so each comparison also proves that nothing earlier was called twice.
TEST_F(AddInTest, AnAddInLibraryGetsAutoOpenRegistersItsCommandAndGetsAutoRemove) {
  TestAddIn addin = LoadTestAddIn(false);
  Start();
  EXPECT_EQ(addin.log(), "") << "not registered as a COM add-in";
  Word::AddInPtr lib = app->GetAddIns()->Add(_bstr_t(addin.path.c_str()));
  EXPECT_TRUE(lib->GetCompiled());
  EXPECT_EQ(std::string(static_cast<const char*>(lib->GetName())), "libVormTestWordAddIn.so");
  EXPECT_EQ(addin.log(), "wdAutoOpen\n");
  app->Run(_bstr_t("testaddincommand"));
  EXPECT_EQ(addin.log(), "wdAutoOpen\ncommand\n");
  // Clearing Installed calls wdAutoRemove and takes back the library's command, which the failing
  // Run below confirms.
  lib->PutInstalled(VARIANT_FALSE);
  EXPECT_EQ(addin.log(), "wdAutoOpen\ncommand\nwdAutoRemove\n");
  try {
    app->Run(_bstr_t("TestAddInCommand"));
    FAIL() << "a removed library's command still ran";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_MEMBERNOTFOUND);
  }
}

// The two exports differ in the type they take: the echo takes a text, the flag a 16-bit number.
// The same call has to serve both, whatever the word looks like. The first half calls the exports
// directly and needs no running application.
TEST_F(AddInTest, AnExportGetsNullANumberOrATextAsItsOneArgument) {
  TestAddIn addin = LoadTestAddIn(false);
  FARPROC echo = GetProcAddress(addin.module, "TestAddInEcho");
  FARPROC flag = GetProcAddress(addin.module, "TestAddInFlag");
  ASSERT_TRUE(echo && flag);
  // "5a" and "+" look like numbers only in part, and go to the echo alone. 65537 is one more than
  // 16 bits can count, and goes to the flag alone.
  const std::string text = "Contents", five = "5", negative = "-2", mixed = "5a", sign = "+", wide = "65537";
  using vorm::word::host::CallExportedFunction;
  // The cast gives the null the same type as the other entries. Without it the braced list would
  // have no single element type and the loop would not compile.
  for (const std::string* word : {static_cast<const std::string*>(nullptr), &text, &mixed, &sign, &five, &negative})
    CallExportedFunction(echo, word);
  for (const std::string* word : {static_cast<const std::string*>(nullptr), &five, &negative, &wide})
    CallExportedFunction(flag, word);
  // The lines follow the order of the two loops. 65537 is 65536 + 1, so its low 16 bits leave 1.
  EXPECT_EQ(addin.log(),
            "echo (null)\necho Contents\necho 5a\necho +\necho 5\necho -2\n"  // digits are a text to a text
            "flag 0\nflag 5\nflag -2\nflag 1\n");                            // a flag keeps 16 bits

  // A macro without an argument passes none either.
  Start(false);
  const std::string dot = MakeTemplate(vorm::testing::NewFolder("bare") + "/b.dot", R"(
    <macros xmlns="urn:vorm:wordhost:macros"><macro name="Bare" library="VormTestWordAddIn" export="TestAddInEcho"/>
      <macro name="Flag" library="VormTestWordAddIn" export="TestAddInFlag" argument="1"/></macros>)");
  // Added as a global template, its macros can be run without a document based on it.
  app->GetAddIns()->Add(_bstr_t(dot.c_str()));
  addin.clear();
  app->Run(_bstr_t("Bare"));
  app->Run(_bstr_t("Flag"));
  EXPECT_EQ(addin.log(), "echo (null)\nflag 1\n");
}

// The library is loaded into the process but not registered as a COM add-in, so the log holds only
// what the macros call.
TEST_F(AddInTest, MacrosRunExportsAndOtherMacrosAndFailAsRunDoes) {
  TestAddIn addin = LoadTestAddIn(false);
  Start(false);
  const std::string dot = MakeTemplate(vorm::testing::NewFolder("macros") + "/m.dot", kMenus);
  app->GetAddIns()->Add(_bstr_t(dot.c_str()));  // a global template
  app->Run(_bstr_t("Go"));                       // the last part of Test.Go
  // Chain runs Go, which runs the export, so the same line appears a second time.
  app->Run(_bstr_t("Chain"));
  EXPECT_EQ(addin.log(), "echo clicked\necho clicked\n");
  // Each case pairs the error code with a piece of the description, since two of them share a code
  // and differ only in the text.
  struct Case {
    const char* name;
    HRESULT hr;
    const char* says;
  } cases[] = {
      {"Nothing", DISP_E_MEMBERNOTFOUND, "Unable to run the specified macro"},
      {"Elsewhere", DISP_E_MEMBERNOTFOUND, "NotLoaded"},
      {"Loop", om::kErrCommandFailed, "runs itself"},
  };
  // A macro that wrongly runs is recorded with ADD_FAILURE, which does not leave the test, so the
  // remaining cases are still tried.
  for (const Case& c : cases) {
    try {
      app->Run(_bstr_t(c.name));
      ADD_FAILURE() << c.name << " ran";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), c.hr) << c.name;
      EXPECT_NE(std::string(static_cast<const char*>(e.Description())).find(c.says), std::string::npos) << c.name;
    }
  }
}

// The macro has a name but neither an export nor another macro to run. Adding the template must
// fail then, with a description that names the macro, rather than later when it is run.
TEST_F(AddInTest, ABrokenMacrosPartIsRefusedByAddIns) {
  Start(false);
  const std::string dot = MakeTemplate(vorm::testing::NewFolder("broken") + "/b.dot",
                                       R"(<macros xmlns="urn:vorm:wordhost:macros"><macro name="x"/></macros>)");
  try {
    app->GetAddIns()->Add(_bstr_t(dot.c_str()));
    FAIL() << "accepted";
  } catch (const _com_error& e) {
    EXPECT_NE(std::string(static_cast<const char*>(e.Description())).find("macro x needs"), std::string::npos);
  }
}

TEST_F(AddInTest, TheMacrosPartIsFoundThroughItsRelationshipAndOldFilesStillRead) {
  using vorm::word::docx::Package;
  using vorm::word::host::ReadMacroTemplate;
  namespace host = vorm::word::host;
  const std::string folder = vorm::testing::NewFolder("relationship");
  const std::string xml = R"(<macros xmlns="urn:vorm:wordhost:macros"><macro name="M" export="E"/></macros>)";
  // The empty part name asks for the relationships of the package itself. Filtering by type leaves
  // out those that every saved document has.
  auto macroRelationships = [](const Package& p) {
    std::vector<vorm::word::docx::Relationship> found;
    for (const auto& r : p.relationships(""))
      if (r.type == host::kMacrosRelationship) found.push_back(r);
    return found;
  };
  // Stored: the package's relationships lead to it, once however often it is stored.
  const std::string dot = MakeTemplate(folder + "/new.dot", xml);
  Package stored = Package::Read(dot);
  host::StoreMacros(stored, xml);
  // MakeTemplate has already stored the macros once, so this is the second time, and a second
  // relationship would show as a size of 2.
  ASSERT_EQ(macroRelationships(stored).size(), 1u);
  EXPECT_EQ(macroRelationships(stored)[0].target, host::kMacrosPart);
  EXPECT_EQ(ReadMacroTemplate(dot).macros.size(), 1u);

  // The relationship decides where the part is, not its name.
  Package moved = Package::Read(dot);
  // The part is stored under another name and the existing relationship is pointed at it. Nothing
  // is left under the usual name, so a reader that looked there would find no macros.
  moved.remove(host::kMacrosPart);
  moved.set("custom/menus.xml", xml, host::kMacrosContentType);
  auto rels = moved.relationships("");
  for (auto& r : rels)
    if (r.type == host::kMacrosRelationship) r.target = "/custom/menus.xml";
  moved.setRelationships("", rels);
  moved.Write(folder + "/moved.dot");
  EXPECT_EQ(ReadMacroTemplate(folder + "/moved.dot").macros.size(), 1u);

  // A file written before the relationship: the part by its name.
  vorm::word::Document::New()->saveAs(folder + "/old.dot");
  // Setting the part directly, without StoreMacros, leaves the package with no macros
  // relationship.
  Package old = Package::Read(folder + "/old.dot");
  old.set(host::kMacrosPart, xml, host::kMacrosContentType);
  old.Write(folder + "/old.dot");
  EXPECT_EQ(ReadMacroTemplate(folder + "/old.dot").macros.size(), 1u);

  // A relationship to a part that is not there is a fault that names it.
  moved.remove("custom/menus.xml");
  moved.Write(folder + "/broken.dot");
  try {
    ReadMacroTemplate(folder + "/broken.dot");
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("custom/menus.xml"), std::string::npos) << e.what();
  }

  // The word processor's own save keeps it.
  Start(false);
  // The edit gives the save something to write. Afterwards both the part and its single
  // relationship are read back from the file on disk.
  _variant_t name(dot.c_str());
  Word::_DocumentPtr opened = app->GetDocuments()->Open(&name);
  opened->GetContent()->InsertBefore("Edited");
  opened->Save();
  EXPECT_EQ(ReadMacroTemplate(dot).macros.size(), 1u);
  EXPECT_EQ(macroRelationships(Package::Read(dot)).size(), 1u);
}

// Of the folder's eight entries, three load, two are reported as problems, and three are passed
// over silently: the text file, the hidden file and the library.
TEST_F(AddInTest, TheStartupFolderTemplatesLoadAsGlobalTemplatesAtStart) {
  namespace fs = std::filesystem;
  namespace host = vorm::word::host;
  TestAddIn addin = LoadTestAddIn(false);
  const std::string folder = vorm::testing::NewFolder("startup");
  // Made before a.dotx, so that the order of creation differs from the name order checked below.
  MakeTemplate(folder + "/b.dot", R"(<macros xmlns="urn:vorm:wordhost:macros">
      <macro name="Hello" library="VormTestWordAddIn" export="TestAddInEcho" argument="from b"/></macros>)");
  MakeTemplate(folder + "/a.dotx", R"(<macros xmlns="urn:vorm:wordhost:macros">
      <macro name="Other" library="VormTestWordAddIn" export="TestAddInEcho" argument="from a"/></macros>)");
  const std::string elsewhere = vorm::testing::NewFolder("elsewhere");
  MakeTemplate(elsewhere + "/linked.dot", R"(<macros xmlns="urn:vorm:wordhost:macros">
      <macro name="Linked" library="VormTestWordAddIn" export="TestAddInEcho" argument="linked"/></macros>)");
  fs::create_symlink(elsewhere + "/linked.dot", folder + "/c-linked.dot");
  vorm::testing::WriteFile(folder + "/notes.txt", "not a template");
  vorm::testing::WriteFile(folder + "/.hidden.dot", "");
  fs::copy_file(addin.path, folder + "/library.wll");                   // libraries are not templates
  vorm::testing::WriteFile(folder + "/d-broken.dot", std::string("PK\x03\x04", 4) + "truncated");
  fs::create_symlink(elsewhere + "/gone.dot", folder + "/e-gone.dot");  // a link whose file is gone
  // The folder is read from the registry during start, so the value must be written before Start.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, host::kFileLocationsKey, host::kStartupPathValue, folder),
            ERROR_SUCCESS);

  Start();
  Word::AddInsPtr addIns = app->GetAddIns();
  ASSERT_EQ(addIns->GetCount(), 3);
  const char* const names[] = {"a.dotx", "b.dot", "c-linked.dot"};  // in name order
  // Item counts from 1 and the array from 0: i = 1 compares with names[0], "a.dotx".
  for (long i = 1; i <= 3; ++i) {
    _variant_t at(i);
    Word::AddInPtr a = addIns->Item(&at);
    EXPECT_EQ(std::string(static_cast<const char*>(a->GetName())), names[i - 1]);
    EXPECT_TRUE(a->GetInstalled());
  }
  app->Run(_bstr_t("Hello"));
  app->Run(_bstr_t("Linked"));
  EXPECT_EQ(addin.log(), "echo from b\necho linked\n");
  // Problems come in name order too, each naming its file. The broken files did not keep
  // c-linked.dot from loading.
  const std::vector<std::string> problems = host::StartupProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("d-broken.dot"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("e-gone.dot"), std::string::npos) << problems[1];
  // The first application is quit and its pointer released before the second start. The registry
  // value stays, so that start looks for the same folder.
  _variant_t no(0L);
  app->Quit(&no);
  app = nullptr;

  // A start-up folder that is gone is reported; the application starts all the same.
  fs::remove_all(folder);
  Start();
  EXPECT_EQ(app->GetAddIns()->GetCount(), 0);
  // One problem, not three: the two from the first start are not carried over.
  ASSERT_EQ(host::StartupProblems().size(), 1u);
  EXPECT_NE(host::StartupProblems()[0].find("does not exist"), std::string::npos);
  // Removes the setting, so that later tests do not start with this missing folder.
  RegDeleteTreeA(HKEY_CURRENT_USER, host::kFileLocationsKey);
}

// WordBasic by name, late bound, as our add-in calls it.
HRESULT CallByName(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* arg, VARIANT* result,
                   EXCEPINFO* info) {
  // Names are passed in 16-bit units whatever the width of wchar_t. Each character is narrowed to
  // one unit, which suits the plain names used here. The string must outlive the lookup, which is
  // given a pointer into it.
  std::u16string n(name, name + wcslen(name));
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(n.data())};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id);
  // An unknown name ends here with the lookup's own error, before anything is invoked.
  if (FAILED(hr)) return hr;
  // At most one argument is passed, and none when arg is null. There are no named arguments.
  DISPPARAMS params{arg, nullptr, arg ? 1u : 0u, 0};
  return object->Invoke(id, IID_NULL, 0x400, flags, &params, result, info, nullptr);
}

// Covers the three outcomes of a late-bound call: success, a command that fails while it runs, and
// a name that is not known.
TEST_F(AddInTest, WordBasicByNameGoesToTargetsReadsTheStyleAndFailsAsDispatchDoes) {
  Start(false);
  const std::string path = MakeDocument(vorm::testing::NewFolder("wb") + "/wb.docx", "Before", 2, 2);
  _variant_t name(path.c_str());
  app->GetDocuments()->Open(&name);
  IDispatchPtr wb = app->GetWordBasic();
  ASSERT_TRUE(wb);
  EXCEPINFO info{};
  _variant_t target("t+");
  ASSERT_EQ(CallByName(wb, L"WW7_EditGoto", DISPATCH_METHOD, &target, nullptr, &info), S_OK);
  // "Before" and its paragraph mark take positions 0 to 6, so the table's first cell starts at 7.
  EXPECT_EQ(Sel()->GetStart(), 7) << "the next table's first cell";
  target = "\\StartOfDoc";
  ASSERT_EQ(CallByName(wb, L"WW7_EditGoto", DISPATCH_METHOD, &target, nullptr, &info), S_OK);
  EXPECT_EQ(Sel()->GetStart(), 0);
  VARIANT style;
  VariantInit(&style);
  ASSERT_EQ(CallByName(wb, L"StyleName$", DISPATCH_PROPERTYGET, nullptr, &style, &info), S_OK);
  EXPECT_EQ(style.vt, VT_BSTR);
  VariantClear(&style);

  target = "NoSuchMark";
  // The call itself returns only DISP_E_EXCEPTION; the command's own error is in the scode field.
  EXPECT_EQ(CallByName(wb, L"WW7_EditGoto", DISPATCH_METHOD, &target, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, om::WordErrorCode(5101));
  // The caller owns the strings in EXCEPINFO. SysFreeString accepts null, so fields left unset do
  // no harm.
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  EXPECT_EQ(CallByName(wb, L"NoSuchCommand", DISPATCH_METHOD, nullptr, nullptr, &info), DISP_E_UNKNOWNNAME);

  // The application answers the host's members by name as well.
  VARIANT viaName;
  VariantInit(&viaName);
  EXPECT_EQ(CallByName(app, L"WordBasic", DISPATCH_PROPERTYGET, nullptr, &viaName, &info), S_OK);
  EXPECT_EQ(viaName.vt, VT_DISPATCH);
  // The variant holds a reference to the object, which clearing it releases.
  VariantClear(&viaName);
}

}  // namespace
}  // namespace hosttest
