// Documents through the object model: opening (and refusing bad files
// without touching them), saving, closing, opening a closed document again,
// documents made from templates, document properties and round trips.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/messagebox.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "platform/word/om/impl/document.h"
#include "platform/word/tests/om_support.h"

namespace fs = std::filesystem;
using namespace omtest;
using vorm::word::docx::MainKind;
using vorm::word::docx::Package;

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The model behind a document of the object model.
const vorm::word::Document* ModelOf(const _DocumentPtr& doc) {
  return &static_cast<vorm::word::om::CDocument*>(doc.GetInterfacePtr())->model();
}

// A part's root start tag with its attributes and namespace declarations
// in sorted order (their order says nothing), then the rest as written.
std::string SortedRootTag(const std::string& xml) {
  const size_t start = xml.find('<', xml.find("?>")), end = xml.find('>', start);
  if (start == std::string::npos || end == std::string::npos) return xml;
  const std::string tag = xml.substr(start, end - start);
  const std::regex attribute(R"re(\S+="[^"]*")re");
  std::vector<std::string> attributes;
  for (std::sregex_iterator it(tag.begin(), tag.end(), attribute), last; it != last; ++it) attributes.push_back(it->str());
  std::sort(attributes.begin(), attributes.end());
  std::string out = tag.substr(0, tag.find(' '));
  for (const std::string& a : attributes) out += " " + a;
  return out + xml.substr(end);
}

// The stories' parts of a package file: what two documents that hold the
// same text, marks and formats write alike.
std::vector<std::string> StoryParts(const std::string& file) {
  const Package p = Package::Read(file);
  std::vector<std::string> out;
  for (const char* part : {"word/document.xml", "word/comments.xml"})
    out.push_back(p.has(part) ? SortedRootTag(p.data(part)) : "");
  return out;
}

// The text of the main story of the file at `path`, as it is on disk.
std::string DiskText(const std::string& path) {
  const auto doc = vorm::word::Document::Open(path);
  return doc->text(vorm::word::Story::Main, 0, doc->length(vorm::word::Story::Main));
}

// The document object behind an interface of the object model.
vorm::word::om::CDocument& CDocumentOf(const _DocumentPtr& doc) {
  return *static_cast<vorm::word::om::CDocument*>(doc.GetInterfacePtr());
}

// A property's value as text, or "-" where it has none.
std::string ValueText(const Office::DocumentPropertyPtr& property) {
  _variant_t value;
  if (Catch([&] { value = property->GetValue(); }).hr != S_OK) return "-";
  switch (value.vt) {
    case VT_BSTR: return std::string(_bstr_t(value));
    case VT_DATE: return "date " + std::to_string(value.date);
    case VT_BOOL: return value.boolVal ? "true" : "false";
    case VT_I4: return std::to_string(value.lVal);
    case VT_R8: return std::to_string(value.dblVal);
    default: return "vt " + std::to_string(value.vt);
  }
}

// What the user sees of a document but its name: text, comments, every
// property, kind, saved and read-only state.
std::string Described(const _DocumentPtr& doc) {
  std::ostringstream out;
  out << "text: " << ShowText(doc->GetContent()->GetText()) << "\n";
  CommentsPtr comments = doc->GetComments();
  for (LONG i = 1; i <= comments->GetCount(); ++i)
    out << "comment: " << ShowText(comments->Item(i)->GetRange()->GetText()) << "\n";
  for (Office::DocumentPropertiesPtr properties :
       {Office::DocumentPropertiesPtr(doc->GetBuiltInDocumentProperties()),
        Office::DocumentPropertiesPtr(doc->GetCustomDocumentProperties())}) {
    for (LONG i = 1; i <= properties->GetCount(); ++i) {
      const Office::DocumentPropertyPtr property = properties->GetItem(I(i));
      out << std::string(property->GetName()) << ": " << ValueText(property) << "\n";
    }
  }
  out << "kind " << static_cast<int>(ModelOf(doc)->kind()) << ", saved " << (doc->GetSaved() != VARIANT_FALSE)
      << ", read-only " << (doc->GetReadOnly() != VARIANT_FALSE) << "\n";
  return out.str();
}

// Whether a document of this process holds the file: a lock of our own
// on it is refused.
bool HeldByThisProcess(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

}  // namespace

TEST_F(OmTest, OpenedDocumentsHaveTheirNamesAndTrackChanges) {
  const std::string path = CopyOf("commands.docx", "Template.dot");
  _variant_t file(path.c_str());
  _DocumentPtr doc = app->GetDocuments()->Open(&file);
  EXPECT_EQ(std::string(doc->GetName()), "Template.dot");
  EXPECT_EQ(std::string(doc->GetFullName()), path);
  EXPECT_EQ(std::string(doc->GetPath()), fs::path(path).parent_path().string());
  EXPECT_EQ(doc->GetReadOnly(), VARIANT_FALSE);
  EXPECT_EQ(doc->GetSaved(), VARIANT_TRUE);
  EXPECT_EQ(doc->GetComments()->GetCount(), 3);
  doc->GetContent()->InsertBefore("Edited ");
  EXPECT_EQ(doc->GetSaved(), VARIANT_FALSE);
  doc->Save();
  EXPECT_EQ(doc->GetSaved(), VARIANT_TRUE);
  doc->PutSaved(VARIANT_FALSE);
  EXPECT_EQ(doc->GetSaved(), VARIANT_FALSE);
  // Opening it again (by a name written with backslashes) gives the open document.
  std::string windowsStyle = path;
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  _variant_t again(windowsStyle.c_str());
  EXPECT_EQ(app->GetDocuments()->Open(&again), doc);
  EXPECT_EQ(app->GetDocuments()->GetCount(), 1);
  // The time of the save is a date property.
  Office::DocumentPropertiesPtr builtIn(doc->GetBuiltInDocumentProperties());
  EXPECT_EQ(builtIn->GetItem(I(12))->GetValue().vt, VT_DATE);
}

TEST_F(OmTest, BadFilesAreRefusedNamingTheFileAndLeftUntouched) {
  struct Case {
    const char* what;
    HRESULT hr;
    const char* expect;
    std::function<void(const std::string&)> make;
  };
  auto rewrite = [](const char* from, std::function<void(Package&)> change) {
    return [from, change](const std::string& path) {
      Package p = Package::Read(Data(from));
      change(p);
      p.Write(path);
    };
  };
  const std::vector<Case> cases = {
      {"not a zip", vorm::word::om::kErrBadFile, "not a zip",
       [](const std::string& p) { vorm::testing::WriteFile(p, "plain text"); }},
      {"truncated zip", vorm::word::om::kErrBadFile, "zip",
       [](const std::string& p) {
         const std::string bytes = vorm::testing::ReadFile(Data("comments-rich-para.docx"));
         vorm::testing::WriteFile(p, bytes.substr(0, bytes.size() / 2));
       }},
      {"no document part", vorm::word::om::kErrBadFile, "word/document.xml",
       rewrite("comments-rich-para.docx", [](Package& p) { p.remove("word/document.xml"); })},
      {"malformed XML", vorm::word::om::kErrBadFile, "malformed XML",
       rewrite("comments-rich-para.docx", [](Package& p) { p.set("word/document.xml", "<w:document><w:body>"); })},
      {"relationship to a missing part", vorm::word::om::kErrBadFile, "word/settings.xml",
       rewrite("comments-rich-para.docx", [](Package& p) { p.remove("word/settings.xml"); })},
      {"picture without its media", vorm::word::om::kErrBadFile, "word/media/image1.png",
       rewrite("having-images.docx", [](Package& p) { p.remove("word/media/image1.png"); })},
      {"no such file", vorm::word::om::kErrFileNotFound, "could not be found", nullptr},
  };
  for (const auto& c : cases) {
    const std::string folder = vorm::testing::NewFolder("bad");
    const std::string path = folder + "/report.doc";
    if (c.make) c.make(path);
    const std::string before = c.make ? vorm::testing::ReadFile(path) : "";
    _variant_t file(path.c_str());
    const Raised r = Catch([&] { app->GetDocuments()->Open(&file); });
    EXPECT_EQ(r.hr, c.hr) << c.what;
    EXPECT_NE(r.description.find(path), std::string::npos) << c.what << ": " << r.description;
    EXPECT_NE(r.description.find(c.expect), std::string::npos) << c.what << ": " << r.description;
    EXPECT_EQ(app->GetDocuments()->GetCount(), 0) << c.what;
    if (c.make) {
      EXPECT_EQ(vorm::testing::ReadFile(path), before) << c.what;
      EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"report.doc"}) << c.what;
    }
  }
}

TEST_F(OmTest, ReadOnlyDocumentsAreSavedUnderAnotherName) {
  const std::string path = CopyOf("comments-rich-para.docx", "source.docx");
  const std::string original = vorm::testing::ReadFile(path);
  _variant_t file(path.c_str());
  _variant_t readOnly(true);
  _DocumentPtr doc = app->GetDocuments()->Open(&file, vorm::word::om::Missing(), &readOnly);
  EXPECT_EQ(doc->GetReadOnly(), VARIANT_TRUE);
  doc->GetContent()->InsertBefore("x");
  const Raised r = Catch([&] { doc->Save(); });
  EXPECT_EQ(r.hr, vorm::word::om::kErrCommandFailed);
  EXPECT_NE(r.description.find("read-only"), std::string::npos);
  EXPECT_EQ(vorm::testing::ReadFile(path), original);
  const std::string copy = fs::path(path).parent_path().string() + "/copy.docx";
  _variant_t copyName(copy.c_str());
  doc->SaveAs(&copyName);
  EXPECT_EQ(doc->GetReadOnly(), VARIANT_FALSE);
  EXPECT_EQ(std::string(doc->GetName()), "copy.docx");
  doc->Save();
}

// A file nobody may write is not saved over, whoever runs the word
// processor: neither by a save as under its name nor by a save of the
// document opened from it before it was made read-only. The file stays as
// it was, and the document can still be saved under another name.
TEST_F(OmTest, AReadOnlyFileIsNotSavedOver) {
  const std::string path = CopyOf("comments-rich-para.docx", "source.docx");
  const std::string target = fs::path(path).parent_path().string() + "/kept.docx";
  fs::copy_file(path, target);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  _DocumentPtr doc = Open(path);
  doc->GetContent()->InsertBefore("x");
  for (const std::string& file : {target, path}) {
    SCOPED_TRACE(file);
    fs::permissions(file, readOnly);
    const std::string before = vorm::testing::ReadFile(file);
    _variant_t name(file.c_str());
    const Raised r = Catch([&] { file == path ? doc->Save() : doc->SaveAs(&name); });
    EXPECT_EQ(r.hr, vorm::word::om::kErrCommandFailed);
    EXPECT_NE(r.description.find(file + "\" is read-only"), std::string::npos) << r.description;
    EXPECT_TRUE(vorm::testing::ReadFile(file) == before) << "the file was replaced";
    EXPECT_EQ(fs::status(file).permissions(), readOnly);
  }
  const std::string copy = fs::path(path).parent_path().string() + "/copy.docx";
  _variant_t copyName(copy.c_str());
  doc->SaveAs(&copyName);
  EXPECT_EQ(std::string(doc->GetName()), "copy.docx");
}

TEST_F(OmTest, SaveAsTakesTheDocumentFormatsAndRefusesOthersClearly) {
  _DocumentPtr doc = NewDocument("Report text");
  const std::string folder = vorm::testing::NewFolder("saveas");
  // The main part's content type says what the format is, whatever the name:
  // the word processor refuses a document whose type says template.
  const struct {
    int format;
    MainKind kind;
  } formats[] = {{0, MainKind::Document},  {1, MainKind::Template},  {12, MainKind::Document},
                 {13, MainKind::MacroEnabledDocument}, {14, MainKind::Template},
                 {15, MainKind::MacroEnabledTemplate}, {16, MainKind::Document}, {0, MainKind::Document}};
  for (const auto& f : formats) {
    const std::string name = folder + "/r" + std::to_string(f.format) + ".doc";
    _variant_t file(name.c_str()), fmt(f.format);
    doc->SaveAs(&file, &fmt);
    const Package saved = Package::Read(name);
    EXPECT_EQ(saved.mainKind(), f.kind) << f.format;
    EXPECT_EQ(saved.contentType(saved.mainDocument()), vorm::word::docx::MainContentType(f.kind)) << f.format;
    EXPECT_NE(saved.data("[Content_Types].xml").find(vorm::word::docx::MainContentType(f.kind)), std::string::npos);
  }
  // Saving writes the time of the save where other word processors read it.
  EXPECT_NE(Package::Read(folder + "/r16.doc").data("docProps/core.xml").find("<dcterms:modified"), std::string::npos);
  // Without a format, and saved under its own name, a template stays one.
  _variant_t templateFormat(14);
  _variant_t templateName((folder + "/t.dotx").c_str()), copyName((folder + "/copy.dotx").c_str());
  doc->SaveAs(&templateName, &templateFormat);
  doc->GetContent()->InsertAfter(" again");
  doc->Save();
  EXPECT_EQ(Package::Read(folder + "/t.dotx").mainKind(), MainKind::Template);
  doc->SaveAs(&copyName);
  EXPECT_EQ(Package::Read(folder + "/copy.dotx").mainKind(), MainKind::Template);
  _variant_t text(2), html(8);
  const std::string plain = folder + "/r.txt";
  _variant_t plainName(plain.c_str());
  EXPECT_EQ(Catch([&] { doc->SaveAs(&plainName, &text); }).hr, vorm::word::om::kErrBadParameter);
  EXPECT_FALSE(fs::exists(plain));
  // As a web page; later saves keep writing the page, which opens again as a document.
  const std::string web = folder + "/Report.htm";
  _variant_t webName(web.c_str());
  doc->SaveAs(&webName, &html);
  EXPECT_EQ(std::string(doc->GetName()), "Report.htm");
  EXPECT_NE(vorm::testing::ReadFile(web).find("Report text"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(folder + "/Report_files"));
  doc->GetContent()->InsertAfter(" more");
  doc->Save();
  EXPECT_NE(vorm::testing::ReadFile(web).find("more"), std::string::npos);
  doc->Close();
  _DocumentPtr page = Open(web);
  EXPECT_NE(MainText(page).find("Report text again more"), std::string::npos) << MainText(page);
  // A document never saved cannot be saved under its own name.
  _DocumentPtr fresh = NewDocument();
  const Raised never = Catch([&] { fresh->Save(); });
  EXPECT_EQ(never.hr, vorm::word::om::kErrCommandFailed);
  EXPECT_NE(never.description.find("Document2"), std::string::npos);
  // Nor does a save that failed give it a time of last save.
  _variant_t nowhere((folder + "/missing/r.docx").c_str());
  EXPECT_NE(Catch([&] { fresh->SaveAs(&nowhere); }).hr, S_OK);
  Office::DocumentPropertiesPtr properties(fresh->GetBuiltInDocumentProperties());
  EXPECT_EQ(Catch([&] { properties->GetItem(I(12))->GetValue(); }).hr, E_FAIL);
  EXPECT_EQ(std::string(fresh->GetName()), "Document2");
}

TEST_F(OmTest, ClosingSavesAsAskedAndLeavesDeletedObjects) {
  const std::string folder = vorm::testing::NewFolder("close");
  auto make = [&](const char* name, const char* text) {
    _DocumentPtr d = NewDocument(text);
    _variant_t file((folder + "/" + name).c_str());
    d->SaveAs(&file);
    d->GetContent()->InsertAfter(" changed");
    return d;
  };
  _DocumentPtr discard = make("discard.docx", "one");
  _DocumentPtr save = make("save.docx", "two");
  RangePtr kept = discard->GetContent();
  _variant_t no(0), yes(-1);
  discard->Close(&no);
  save->Close(&yes);
  // A document without changes since its save is not written again.
  _DocumentPtr unchanged = NewDocument("three");
  const std::string unchangedPath = folder + "/unchanged.docx";
  _variant_t unchangedFile(unchangedPath.c_str());
  unchanged->SaveAs(&unchangedFile);
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(unchangedPath, longAgo);
  unchanged->Close(&yes);
  EXPECT_EQ(std::filesystem::last_write_time(unchangedPath), longAgo);
  EXPECT_EQ(app->GetDocuments()->GetCount(), 0);
  EXPECT_EQ(Catch([&] { kept->GetText(); }).hr, vorm::word::om::kErrObjectDeleted);
  EXPECT_EQ(Catch([&] { discard->GetName(); }).hr, vorm::word::om::kErrObjectDeleted);
  EXPECT_EQ(Catch([&] { app->GetActiveDocument(); }).hr, vorm::word::om::kErrNoDocument);
  auto text = [&](const char* name) {
    _variant_t file((folder + "/" + name).c_str());
    _DocumentPtr d = app->GetDocuments()->Open(&file);
    return MainText(d);
  };
  EXPECT_EQ(text("discard.docx"), "one/");
  EXPECT_EQ(text("save.docx"), "two changed/");
  // A document never saved stays open when it cannot be saved on closing.
  _DocumentPtr fresh = NewDocument("new text");
  EXPECT_EQ(Catch([&] { fresh->Close(&yes); }).hr, vorm::word::om::kErrCommandFailed);
  EXPECT_EQ(app->GetDocuments()->GetCount(), 3);
  fresh->Close(&no);
  // The window closes its document too; the next document becomes active.
  _DocumentPtr last = app->GetDocuments()->Item(&I(2).GetVARIANT());
  last->GetActiveWindow()->Close(&no);
  EXPECT_EQ(app->GetDocuments()->GetCount(), 1);
  EXPECT_EQ(std::string(app->GetActiveDocument()->GetName()), "discard.docx");
}

TEST_F(OmTest, ClosingWithThePromptAsksAboutUnsavedChangesOnly) {
  const std::string folder = vorm::testing::NewFolder("prompt");
  auto driver = vorm::testing::ScriptDialogs();
  std::string error;
  ASSERT_TRUE(driver->Add("messagebox yes text \"yes.docx\"\n"
                          "messagebox no text \"no.docx\"\n"
                          "messagebox cancel text \"cancel.docx\"\n",
                          error))
      << error;
  const struct {
    const char* name;
    const char* after;  // the file's text after the Close
    bool closes;
  } cases[] = {{"yes.docx", "yes changed/", true}, {"no.docx", "no/", true}, {"cancel.docx", "cancel/", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    _DocumentPtr doc = NewDocument(std::string(c.name).substr(0, std::string(c.name).find('.')));
    _variant_t file(path.c_str());
    doc->SaveAs(&file);
    doc->GetContent()->InsertAfter(" changed");
    const Raised r = Catch([&] { doc->Close(); });
    if (c.closes) {
      EXPECT_EQ(r.hr, S_OK) << r.description;
      EXPECT_EQ(Catch([&] { doc->GetName(); }).hr, vorm::word::om::kErrObjectDeleted);
    } else {
      // As the word processor does: the Close fails and the document stays open, unsaved.
      EXPECT_EQ(r.hr, vorm::word::om::kErrCommandFailed);
      EXPECT_NE(r.description.find("cancelled"), std::string::npos) << r.description;
      EXPECT_EQ(doc->GetSaved(), VARIANT_FALSE);
      _variant_t no(0);
      doc->Close(&no);
    }
    EXPECT_EQ(MainText(Open(path)), c.after);
    app->GetActiveDocument()->Close();  // unchanged: closes without asking
  }
  const auto shown = driver->Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].text.find("Do you want to save the changes"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
}

TEST_F(OmTest, DocumentsFromATemplateCopyItsContentAndAttachIt) {
  // A template as the word processor saves one: its type says so, and it
  // carries the time it was saved.
  const std::string tpl = CopyOf("commands.docx", "vorm remote report.wiz");
  {
    _variant_t file(tpl.c_str()), asTemplate(1);
    _DocumentPtr source = app->GetDocuments()->Open(&file);
    source->SaveAs(&file, &asTemplate);
    source->Close();
  }
  ASSERT_EQ(Package::Read(tpl).mainKind(), MainKind::Template);
  const std::string original = vorm::testing::ReadFile(tpl);
  _variant_t file(tpl.c_str());
  _DocumentPtr doc = app->GetDocuments()->Add(&file);
  EXPECT_EQ(std::string(doc->GetName()), "Document1");
  EXPECT_EQ(std::string(doc->GetPath()), "");
  TemplatePtr attached(doc->GetAttachedTemplate());
  EXPECT_EQ(std::string(attached->GetName()), "vorm remote report.wiz");
  EXPECT_EQ(std::string(attached->GetFullName()), tpl);
  // The template's saved state is the template's, whichever object reads it,
  // and also by late binding.
  EXPECT_EQ(attached->GetSaved(), VARIANT_TRUE);
  attached->PutSaved(VARIANT_FALSE);
  EXPECT_EQ(TemplatePtr(doc->GetAttachedTemplate())->GetSaved(), VARIANT_FALSE);
  EXPECT_EQ(TemplatePtr(NewDocument()->GetAttachedTemplate())->GetSaved(), VARIANT_TRUE);
  {
    _bstr_t name("Saved");
    LPOLESTR names[] = {static_cast<OLECHAR*>(name)};
    DISPID member = 0;
    ASSERT_EQ(attached->GetIDsOfNames(IID_NULL, names, 1, 0, &member), S_OK);
    _variant_t yes(true);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&yes, &named, 1, 1};
    ASSERT_EQ(attached->Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  }
  EXPECT_EQ(attached->GetSaved(), VARIANT_TRUE);
  EXPECT_EQ(doc->GetComments()->GetCount(), 3);
  EXPECT_GT(doc->GetCharacters()->GetCount(), 1);
  EXPECT_EQ(doc->GetSaved(), VARIANT_TRUE);
  // Saving the new document never writes over the template.
  EXPECT_EQ(Catch([&] { doc->Save(); }).hr, vorm::word::om::kErrCommandFailed);
  // A document made from a template is a document, whose time of last save
  // is the word processor's refusal, not the template's time.
  Office::DocumentPropertiesPtr properties(doc->GetBuiltInDocumentProperties());
  EXPECT_EQ(Catch([&] { properties->GetItem(I(12))->GetValue(); }).hr, E_FAIL);
  const std::string out = fs::path(tpl).parent_path().string() + "/report.docx";
  _variant_t outName(out.c_str());
  doc->GetContent()->InsertBefore("Report ");
  doc->SaveAs(&outName);
  EXPECT_EQ(vorm::testing::ReadFile(tpl), original);
  EXPECT_EQ(Package::Read(out).mainKind(), MainKind::Document);
  doc->Close();
  _DocumentPtr reread = app->GetDocuments()->Open(&outName);
  EXPECT_EQ(std::string(TemplatePtr(reread->GetAttachedTemplate())->GetName()), "vorm remote report.wiz");
  // A blank document is attached to the normal template.
  EXPECT_EQ(std::string(TemplatePtr(NewDocument()->GetAttachedTemplate())->GetName()), "Normal.dotm");
  _variant_t missing((fs::path(tpl).parent_path().string() + "/absent.dot").c_str());
  EXPECT_EQ(Catch([&] { app->GetDocuments()->Add(&missing); }).hr, vorm::word::om::kErrFileNotFound);
}

TEST_F(OmTest, DocumentPropertiesReadAndWriteThroughOffice) {
  const std::string path = CopyOf("commands.docx", "props.docx");
  _variant_t file(path.c_str());
  _DocumentPtr doc = app->GetDocuments()->Open(&file);
  Office::DocumentPropertiesPtr custom(doc->GetCustomDocumentProperties());
  Office::DocumentPropertiesPtr builtIn(doc->GetBuiltInDocumentProperties());
  ASSERT_TRUE(custom);
  // Custom properties by name (any case) and number, numbers read as numbers.
  EXPECT_EQ(std::string(_bstr_t(custom->GetItem(S("VORMREPORT"))->GetValue())), "generated");
  EXPECT_EQ(custom->GetItem(S("rowcount"))->GetValue().vt, VT_R8);
  EXPECT_EQ(double(custom->GetItem(S("rowcount"))->GetValue()), 42.0);
  EXPECT_EQ(Catch([&] { custom->GetItem(S("absent")); }).hr, E_INVALIDARG);
  const LONG before = custom->GetCount();
  custom->Add("Generated By", VARIANT_FALSE, I(Office::msoPropertyTypeString), S("vorm"));
  EXPECT_EQ(custom->GetCount(), before + 1);
  EXPECT_EQ(Catch([&] { custom->Add("generated by", VARIANT_FALSE, I(4), S("again")); }).hr, E_FAIL);
  custom->GetItem(S("Generated By"))->PutValue(0, S("vorm 2"));
  // The five summary properties.
  builtIn->GetItem(I(1))->PutValue(0, S("A title"));
  builtIn->GetItem(I(5))->PutValue(0, S("Some comments"));
  EXPECT_EQ(std::string(_bstr_t(builtIn->GetItem(S("title"))->GetValue())), "A title");
  EXPECT_EQ(std::string(_bstr_t(builtIn->GetItem(I(2))->GetValue())), "Fixture");
  EXPECT_EQ(Catch([&] { builtIn->GetItem(I(10))->GetValue(); }).hr, E_FAIL);  // never printed
  doc->Save();
  doc->Close();
  _DocumentPtr reread = app->GetDocuments()->Open(&file);
  Office::DocumentPropertiesPtr c2(reread->GetCustomDocumentProperties());
  Office::DocumentPropertiesPtr b2(reread->GetBuiltInDocumentProperties());
  EXPECT_EQ(std::string(_bstr_t(c2->GetItem(S("generated by"))->GetValue())), "vorm 2");
  EXPECT_EQ(std::string(_bstr_t(b2->GetItem(I(5))->GetValue())), "Some comments");
  c2->GetItem(S("Generated By"))->Delete();
  EXPECT_EQ(c2->GetCount(), before);
  EXPECT_EQ(Catch([&] { b2->GetItem(I(1))->Delete(); }).hr, E_FAIL);
}

TEST_F(OmTest, EditedFixturesKeepWhatTheyHoldThroughSaving) {
  for (const char* name : {"comments-rich-para.docx", "having-images.docx", "tbl-having-tables.docx", "commands.docx",
                           "hdr-header-footer.docx"}) {
    const std::string path = CopyOf(name, name);
    const Package before = Package::Read(path);
    _variant_t file(path.c_str());
    _DocumentPtr doc = app->GetDocuments()->Open(&file);
    const LONG comments = doc->GetComments()->GetCount(), fields = doc->GetFields()->GetCount(),
               pictures = doc->GetInlineShapes()->GetCount(), tables = doc->GetTables()->GetCount();
    const std::string text = MainText(doc);
    Select(0, 0);
    Sel()->TypeText("Start ");
    doc->Save();
    doc->Close();
    _DocumentPtr again = app->GetDocuments()->Open(&file);
    // Opened again it is the document the file holds: the file read afresh
    // writes the same stories.
    const std::string folder = vorm::testing::NewFolder("reread");
    vorm::word::Document::Open(path)->saveAs(folder + "/read.docx");
    _variant_t copy((folder + "/reopened.docx").c_str());
    again->SaveAs(&copy);
    EXPECT_EQ(StoryParts(folder + "/reopened.docx"), StoryParts(folder + "/read.docx")) << name;
    EXPECT_EQ(MainText(again), "Start " + text) << name;
    EXPECT_EQ(again->GetComments()->GetCount(), comments) << name;
    EXPECT_EQ(again->GetFields()->GetCount(), fields) << name;
    EXPECT_EQ(again->GetInlineShapes()->GetCount(), pictures) << name;
    EXPECT_EQ(again->GetTables()->GetCount(), tables) << name;
    again->Close();
    const Package after = Package::Read(path);
    for (const auto& part : before.partNames()) {
      // The stories and the properties are modelled; everything else is kept byte for byte.
      if (part == "word/document.xml" || part == "word/comments.xml" || part.rfind("docProps/", 0) == 0) continue;
      EXPECT_EQ(before.data(part), after.data(part)) << name << ": " << part;
    }
  }
}

TEST_F(OmTest, AClosedDocumentOpenedAgainIsItsFileAsItIsThen) {
  struct Case {
    const char* what;
    bool close;                                    // saved first, then closed with nothing unsaved
    std::function<void(const std::string&)> then;  // between closing and opening again
    const char* text;                              // the document opened again
    bool keptModel;                                // its model is the closed document's
  };
  auto nothing = [](const std::string&) {};
  const std::vector<Case> cases = {
      {"saved, closed", true, nothing, "saved changed/", true},
      {"closed without saving", false, nothing, "saved/", false},
      {"replaced after closing", true,
       [](const std::string& path) {
         auto other = vorm::word::Document::New();
         other->insertText(vorm::word::Story::Main, 0, "other");
         other->saveAs(path);
       },
       "other/", false},
      {"written again with the same bytes", true,
       [](const std::string& path) {
         const std::string bytes = vorm::testing::ReadFile(path);
         std::filesystem::remove(path);
         vorm::testing::WriteFile(path, bytes);
       },
       "saved changed/", true},
      {"another document opened between", true,
       [&](const std::string&) { Open(CopyOf("commands.docx", "other.docx"))->Close(); }, "saved changed/", false},
  };
  for (const Case& c : cases) {
    const std::string path = vorm::testing::NewFolder("reopen") + "/report.docx";
    _DocumentPtr doc = NewDocument("saved");
    _variant_t file(path.c_str());
    doc->SaveAs(&file);
    doc->GetContent()->InsertAfter(" changed");
    if (c.close) doc->Save();
    const vorm::word::Document* model = ModelOf(doc);
    _variant_t saving(c.close ? -1 : 0);
    doc->Close(&saving);
    c.then(path);
    _DocumentPtr again = Open(path);
    EXPECT_EQ(MainText(again), c.text) << c.what;
    EXPECT_EQ(ModelOf(again) == model, c.keptModel) << c.what;
    EXPECT_EQ(again->GetSaved(), VARIANT_TRUE) << c.what;
    // What is written after opening again is saved and read like any edit.
    again->GetContent()->InsertAfter(" more");
    again->Save();
    again->Close();
    EXPECT_EQ(MainText(Open(path)), std::string(c.text).insert(std::strlen(c.text) - 1, " more")) << c.what;
    app->GetActiveDocument()->Close();
  }
}

// A document closed with nothing unsaved is kept for opening again only as
// the file its model holds: not when it was merely marked saved after a
// change, nor when another document of this word processor saved over its
// file while it was open.
TEST_F(OmTest, AClosedDocumentIsKeptOnlyAsTheFileItsModelHolds) {
  const struct {
    const char* what;
    std::function<void(const _DocumentPtr&, const std::string&)> beforeClosing;
    const char* text;  // the document opened again
  } cases[] = {
      {"marked saved after a change",
       [](const _DocumentPtr& doc, const std::string&) {
         doc->GetContent()->InsertBefore("unsaved ");
         doc->PutSaved(VARIANT_TRUE);
       },
       "saved/"},
      {"saved over by another document",
       [this](const _DocumentPtr&, const std::string& path) {
         _DocumentPtr other = NewDocument("other");
         _variant_t file(path.c_str());
         other->SaveAs(&file);
         other->Close();
       },
       "other/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = vorm::testing::NewFolder("kept") + "/report.docx";
    _DocumentPtr doc = NewDocument("saved");
    _variant_t file(path.c_str());
    doc->SaveAs(&file);
    c.beforeClosing(doc, path);
    _variant_t no(0);
    doc->Close(&no);
    _DocumentPtr again = Open(path);
    EXPECT_EQ(MainText(again), c.text);
    again->Close(&no);
  }
}

// Generate Web Page saves the template as a page, closes the page and opens
// the template again. While the page's model is still the document the
// template's file holds, that open takes it instead of reading the file,
// and what it gives reads exactly as the file read afresh.
TEST_F(OmTest, ATemplateSavedAsAWebPageOpensAgainFromItsModelWhileItIsItsFile) {
  using Step = std::function<void(const _DocumentPtr&, const std::string&)>;
  const auto asPage = [](const char* name) -> Step {
    return [name](const _DocumentPtr& doc, const std::string& folder) {
      _variant_t file((folder + "/" + name).c_str()), html(Word::wdFormatHTML);
      doc->SaveAs(&file, &html);
    };
  };
  const auto asPackage = [](const char* name) -> Step {
    return [name](const _DocumentPtr& doc, const std::string& folder) {
      _variant_t file((folder + "/" + name).c_str());
      doc->SaveAs(&file);
    };
  };
  const Step save = [](const _DocumentPtr& doc, const std::string&) { doc->Save(); };
  const Step type = [](const _DocumentPtr& doc, const std::string&) { doc->GetContent()->InsertBefore("typed "); };
  const Step markSaved = [](const _DocumentPtr& doc, const std::string&) { doc->PutSaved(VARIANT_TRUE); };
  const auto onDisk = [](const char* fixture) {
    return [fixture](const std::string& path) { fs::copy_file(Data(fixture), path, fs::copy_options::overwrite_existing); };
  };
  const auto sameBytes = [](const std::string& path) {
    const std::string bytes = vorm::testing::ReadFile(path);
    fs::remove(path);
    vorm::testing::WriteFile(path, bytes);
  };
  const auto nothing = [](const std::string&) {};
  struct Case {
    const char* what;
    const char* fixture;                            // opened as template.docx
    std::vector<Step> steps;                        // between opening and closing
    std::function<void(const std::string&)> then;  // between closing and opening again
    const char* reopened;                           // the file opened again
    bool keptModel;                                 // its model is the closed document's
  };
  const std::vector<Case> cases = {
      {"saved as a page", "comments-rich-para.docx", {asPage("page.htm")}, nothing, "template.docx", true},
      {"saved as a page, then saved", "comments-rich-para.docx", {asPage("page.htm"), save}, nothing, "template.docx", true},
      {"saved as two pages", "comments-rich-para.docx", {asPage("page.htm"), asPage("other.htm")}, nothing, "template.docx", true},
      {"changed, saved, saved as a page", "comments-rich-para.docx", {type, save, asPage("page.htm")}, nothing, "template.docx",
       true},
      {"saved as another package, then as a page", "comments-rich-para.docx", {asPackage("copy.docx"), asPage("page.htm")},
       nothing, "copy.docx", true},
      {"file written again with the same bytes", "comments-rich-para.docx", {asPage("page.htm")}, sameBytes, "template.docx",
       true},
      {"changed after the last save, then saved as a page", "comments-rich-para.docx", {type, save, type, asPage("page.htm")},
       nothing, "template.docx", false},
      // As the add-in does on opening a template: command marks hidden, the document marked saved.
      {"changed and marked saved, then saved as a page", "comments-rich-para.docx", {type, markSaved, asPage("page.htm")},
       nothing, "template.docx", false},
      {"changed after the page save", "comments-rich-para.docx", {asPage("page.htm"), type}, nothing, "template.docx", false},
      {"file changed on disk after the page save", "comments-rich-para.docx", {asPage("page.htm")},
       onDisk("tbl-having-tables.docx"), "template.docx", false},
      {"page saved over the template's file", "comments-rich-para.docx", {asPage("template.docx")}, nothing, "template.docx",
       false},
      {"the template left for another package", "comments-rich-para.docx", {asPackage("copy.docx"), asPage("page.htm")}, nothing,
       "template.docx", false},
      // Its file has no time of last save, which the page save gave the model.
      {"a file without a time of last save", "commands.docx", {asPage("page.htm")}, nothing,
       "template.docx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = CopyOf(c.fixture, "template.docx");
    const std::string folder = fs::path(path).parent_path().string();
    _DocumentPtr doc = Open(path);
    const vorm::word::Document* model = ModelOf(doc);
    for (const Step& step : c.steps) step(doc, folder);
    _variant_t no(0);
    doc->Close(&no);
    c.then(path);
    const std::string reopened = folder + "/" + c.reopened;
    _DocumentPtr again = Open(reopened);
    EXPECT_EQ(ModelOf(again) == model, c.keptModel);
    // The same file read afresh, under another name.
    const std::string copy = vorm::testing::NewFolder("fresh") + "/" + c.reopened;
    fs::copy_file(reopened, copy);
    _DocumentPtr fresh = Open(copy);
    EXPECT_EQ(Described(again), Described(fresh));
    EXPECT_EQ(CDocumentOf(again).fileStamp(), CDocumentOf(fresh).fileStamp());
    EXPECT_EQ(HeldByThisProcess(reopened), HeldByThisProcess(copy));
    again->Close(&no);
    fresh->Close(&no);
  }
}

// Word processor A (this process) has the report open; B (the wordhost
// program) makes a new report and saves it over A's: refused, naming the
// file and A, while A holds it, also after A saved it (a save puts a new
// file in the old one's place); once A closes it, B replaces it.
TEST_F(OmTest, AReportAnotherWordProcessorHasOpenIsNotReplacedUnderIt) {
  const std::string report = CopyOf("comments-rich-para.docx", "sampleRpt.docx");
  const std::string folder = fs::path(report).parent_path().string();
  const std::string source = CopyOf("comments-rich-para.docx", "sample.docx");
  const std::string script = vorm::testing::WriteFile(
      folder + "/b.script", "new \"" + source + "\"\ntype \"B's report \"\nsaveas \"" + report + "\"\nclose nosave\n");
  const auto runB = [&] { return vorm::testing::RunBuildProgram("wordhost", "--no-addins --script '" + script + "'"); };

  _DocumentPtr a = Open(report);
  const std::string holder = "in use by process " + std::to_string(::getpid());
  for (const bool afterSave : {false, true}) {
    SCOPED_TRACE(afterSave ? "after A saved" : "as A opened it");
    if (afterSave) {
      a->GetContent()->InsertBefore("A's edit ");
      a->Save();  // its own lock does not stop it
    }
    const std::string before = vorm::testing::ReadFile(report);
    const vorm::testing::ProgramRun b = runB();
    EXPECT_NE(b.status, 0) << b.output;
    EXPECT_NE(b.output.find(report), std::string::npos) << b.output;
    EXPECT_NE(b.output.find(holder), std::string::npos) << b.output;
    EXPECT_EQ(vorm::testing::ReadFile(report), before);
  }
  _variant_t no(0);
  a->Close(&no);
  const vorm::testing::ProgramRun b = runB();
  EXPECT_EQ(b.status, 0) << b.output;
  EXPECT_EQ(DiskText(report).rfind("B's report ", 0), 0u);
}

// A has the report open; a program that honours no locks writes it anew;
// A's save asks first. No (the default) keeps the file on disk and saves
// A's version beside it; Yes replaces it; Cancel saves nothing. A save by
// another document of the same word processor is no change by another.
TEST_F(OmTest, ASaveOverAFileChangedOnDiskAsksFirst) {
  const std::string other = vorm::testing::ReadFile(CopyOf("tbl-having-tables.docx", "other.docx"));
  auto driver = vorm::testing::ScriptDialogs();
  std::string error;
  ASSERT_TRUE(driver->Add("messagebox no text \"changed by another program\"\n"
                          "messagebox yes text \"changed by another program\"\n"
                          "messagebox cancel text \"changed by another program\"\n",
                          error))
      << error;
  const struct {
    const char* answer;
    bool diskKept;
    const char* savedAs;  // the document's name afterwards; null when the save fails
  } cases[] = {{"no", true, "report (2).docx"}, {"yes", false, "report.docx"}, {"cancel", true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string report = CopyOf("comments-rich-para.docx", "report.docx");
    const std::string folder = fs::path(report).parent_path().string();
    fs::remove(folder + "/report (2).docx");
    _DocumentPtr a = Open(report);
    vorm::testing::WriteFile(report, other);  // not the bytes A read
    a->GetContent()->InsertBefore("Mine ");
    const Raised r = Catch([&] { a->Save(); });
    EXPECT_EQ(vorm::testing::ReadFile(report) == other, c.diskKept);
    if (!c.savedAs) {
      EXPECT_EQ(r.hr, vorm::word::om::kErrCommandFailed);
      EXPECT_NE(r.description.find("cancelled"), std::string::npos) << r.description;
      EXPECT_EQ(a->GetSaved(), VARIANT_FALSE);
    } else {
      EXPECT_EQ(r.hr, S_OK) << r.description;
      EXPECT_EQ(std::string(a->GetName()), c.savedAs);
      EXPECT_EQ(DiskText(folder + "/" + c.savedAs).rfind("Mine ", 0), 0u);
    }
    _variant_t no(0);
    a->Close(&no);
  }
  const auto shown = driver->Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].text.find("\"report (2).docx\""), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].style & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));  // the default keeps the file on disk
  EXPECT_EQ(driver->RemainingAnswers(), 0u);

  // Two documents of this word processor on one file: the second's save is
  // the first's file as it is now, and the first saves over it unasked.
  const std::string shared = CopyOf("comments-rich-para.docx", "shared.docx");
  _DocumentPtr first = Open(shared);
  _DocumentPtr second = NewDocument("second");
  _variant_t name(shared.c_str());
  second->SaveAs(&name);
  first->GetContent()->InsertBefore("first ");
  first->Save();
  EXPECT_EQ(DiskText(shared).rfind("first ", 0), 0u);
}
