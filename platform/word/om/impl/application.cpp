/*
 * Implements the application object of the word processor's object model, with its options,
 * document collection, profile and registry access and font list. The application owns the open
 * documents, and the collection object is a thin view that calls its open and add and then has the
 * new document announced to the optional extension. Closing a document may leave its unchanged
 * model behind, which the next open of the same file can reuse. Interface methods run their bodies
 * inside Safely and report errors through Fail. Late-bound calls go through static dispatch
 * tables, with the extension's members placed above the built-in ids.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/application.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <cctype>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/codepage.h"
#include "platform/win/environment.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "platform/word/docx/package.h"
#include "platform/word/html/html_fragment.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/impl/document.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/options.h"
#include "platform/word/om/system.h"

namespace vorm::word::om {

namespace {

// Ids from here up belong to the extension's members. The application's own table uses 1 to 24, so
// the two ranges cannot meet as long as new built-in ids stay below this value.
constexpr DISPID kExtensionDispids = 0x10000;

// The name is cut at the first null, as GetUserNameA counts the terminator in the size it returns.
// A failed call gives the fixed name, so the user name does not start out empty.
std::string LoginName() {
  char buf[256];
  DWORD size = sizeof buf;
  if (GetUserNameA(buf, &size) && size > 0) return std::string(buf, std::strlen(buf));
  return "User";
}

// Takes the first character after each run of separators, in upper case: "ann-marie lee" gives
// "AML", and "J. Smith" gives "JS" because the dot and the space together count as one gap. A name
// of separators alone gives an empty text.
std::string InitialsOf(const std::string& name) {
  std::string initials;
  bool start = true;
  for (char c : name) {
    const bool sep = c == ' ' || c == '.' || c == '_' || c == '-';
    if (!sep && start) initials += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = sep;
  }
  return initials;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // Reaching the end of the file is no error; a file that could not be opened has failed without
  // being at its end and is reported here.
  if (!in && !in.eof()) Fail(kErrCommandFailed, "Command failed: " + path + " cannot be read");
  return s.str();
}

// A file is a web page when its first markup is an HTML document's.
bool IsWebPage(const std::string& path) {
  // Looks at no more than the first 511 bytes, so a long file is not read just to be classified. A
  // shorter file sets the stream's fail state, but gcount still tells how many bytes arrived.
  std::ifstream in(path, std::ios::binary);
  char head[512] = {};
  in.read(head, sizeof head - 1);
  std::string start(head, static_cast<size_t>(in.gcount()));
  for (char& c : start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Skips white space and the three bytes of a UTF-8 byte order mark. The first byte after them
  // must be '<'; a zip package, which begins with "PK", is turned down here even if "<html" occurs
  // further on.
  const size_t first = start.find_first_not_of(" \t\r\n\xef\xbb\xbf");
  if (first == std::string::npos || start[first] != '<') return false;
  return start.find("<html") != std::string::npos || start.find("<!doctype html") != std::string::npos;
}

}  // namespace

// ---- application ----

namespace {

// The applications alive in this process (one as a rule).
struct LiveApplications {
  // Guards apps, which is changed as applications come and go and searched by CApplication::Of.
  std::mutex mutex;
  std::vector<CApplication*> apps;
};

// The list is made on first use, so it exists however early an application is created.
LiveApplications& Live() {
  static LiveApplications live;
  return live;
}

}  // namespace

// The initials are worked out once from the login name; a later put_UserName leaves them as they
// are. The application is entered in the live list last, when its own members are set up.
CApplication::CApplication() : userName_(LoginName()) {
  userInitials_ = InitialsOf(userName_);
  options_ = Ref<COptions>(New<COptions>(), false);
  std::lock_guard<std::mutex> lock(Live().mutex);
  Live().apps.push_back(this);
}

// Finds the object behind an interface pointer by comparing addresses, without calling through the
// pointer. An interface that is not one of this process's live applications, or a null one, gives
// null. The result carries no reference of its own.
CApplication* CApplication::Of(Word::_Application* itf) {
  std::lock_guard<std::mutex> lock(Live().mutex);
  for (CApplication* app : Live().apps)
    if (static_cast<Word::_Application*>(app) == itf) return app;
  return nullptr;
}

CApplication::~CApplication() {
  {
    // Leaves the live list first, so that Of no longer finds an application whose documents are
    // being taken down. The lock is released before the documents are shut down.
    std::lock_guard<std::mutex> lock(Live().mutex);
    auto& apps = Live().apps;
    apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
  }
  // A caller may still hold a reference to a document, so it can outlive the application. Each one
  // is therefore shut down and made to forget the application before the list lets go of it.
  for (auto& d : documents_) {
    d->shutDown();
    d->forgetApplication();
  }
  documents_.clear();
}

// Static, with the object passed as a plain pointer, so object must point to the CApplication
// itself. Passes the request for an interface on to the extension and has none to offer while no
// extension is set.
HRESULT CApplication::QueryExtension(void* object, REFIID riid, void** out) {
  auto* self = static_cast<CApplication*>(object);
  if (!self->extension_) return E_NOINTERFACE;
  return self->extension_->QueryInterface(riid, out);
}

// For commands that need a document: Fail does not return, so the reference handed back is always
// to a document.
CDocument& CApplication::active() {
  if (!active_) Fail(kErrNoDocument, "This command is not available because no document is open.");
  return *active_;
}

void CApplication::activate(CDocument* doc) {
  active_ = doc;
  windowEvents(doc);
}

// Tells the extension that the active window has changed. shownActive_ is the document last
// reported, which can lag behind active_ because open and add set active_ without any event. A
// null document, or the one already reported, causes nothing.
void CApplication::windowEvents(CDocument* doc) {
  if (!doc || doc == shownActive_) return;
  CDocument* previous = shownActive_;
  // Recorded before the extension is called, so that a handler which activates the same document
  // again does not start a second round. It is recorded without an extension too.
  shownActive_ = doc;
  if (!extension_) return;
  // A handler may close the document; the extra reference keeps the object valid until the last
  // call, and isOpen below then skips the activation event.
  Ref<CDocument> keep(doc);
  if (previous) extension_->WindowDeactivated(previous, &previous->window());
  if (doc->isOpen()) extension_->WindowActivated(doc, &doc->window());
}

// Sends the window events first and the created or opened event after them. The document is
// checked again in between, since a window handler may have closed it already.
void CApplication::announce(CDocument* doc, bool created) {
  Ref<CDocument> keep(doc);
  windowEvents(doc);
  if (!extension_ || !doc->isOpen()) return;
  if (created)
    extension_->DocumentCreated(doc);
  else
    extension_->DocumentOpened(doc);
}

// Gives the extension a say before a document closes; without an extension the answer is yes.
bool CApplication::beforeClose(CDocument* doc) { return !extension_ || extension_->DocumentBeforeClose(doc); }

COptions& CApplication::options() { return *options_; }

// Returns the document that already has this path, or loads the file and appends a new one.
// raw_Open tells the two cases apart by the length of documents_, so a newly opened document must
// add exactly one entry. The pointer returned is not a counted reference.
CDocument* CApplication::open(const std::string& file, bool readOnly) {
  const std::string path = CallerPath(file);
  if (path.empty()) Fail(E_INVALIDARG, "Documents.Open needs a file name");
  for (auto& d : documents_) {
    // The path has been through CallerPath and is compared exactly, case included, unlike the
    // lookup by name in raw_Item.
    if (d->fullName() == path) {
      activate(d.get());
      return d.get();
    }
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) Fail(kErrFileNotFound, "This file could not be found: " + path);
  if (std::filesystem::is_directory(path, ec)) Fail(kErrCommandFailed, "Command failed: " + path + " is a folder, not a document");
  std::optional<FileStamp> stamp;
  // Tried before the file is read: a model kept from the last close saves loading the same file
  // again. In that case stamp is filled in by the call.
  std::unique_ptr<Document> model = takeClosedModel(path, stamp);
  // A web page is read into a new document; any other file must be a document package.
  const bool webPage = !model && IsWebPage(path);
  if (webPage) {
    model = Document::New();
    InsertHtml(*model, Story::Main, 0, ReadAll(path));
  } else if (!model) {
    // Stamped before it is read: a change while it is read counts as a change.
    stamp = StampOf(path);
    model = Document::Open(path);
  }
  // A document is read-only when asked for or when this process may not write to the file.
  const bool ro = readOnly || access(path.c_str(), W_OK) != 0;
  Ref<CDocument> doc(New<CDocument>(this, std::move(model), path, FileNameOf(path), ro, webPage), false);
  // A web page was converted into a new document and is not tied to its file as a package is, so
  // no stamp is recorded and the file is not held.
  if (!webPage) {
    doc->readFromPackage(stamp);
    doc->holdFile();
  }
  documents_.push_back(doc);
  active_ = doc.get();  // the caller announces it
  return doc.get();
}

// Hands over the model kept by closed() if it belongs to this path and the file still has the same
// stamp. The kept model is taken out of closedModel_ in every case, so a mismatch discards it and
// a second call finds nothing.
std::unique_ptr<Document> CApplication::takeClosedModel(const std::string& path, std::optional<FileStamp>& stamp) {
  std::optional<KeptModel> kept = std::move(closedModel_);
  // Moving from an optional leaves it engaged with a moved-from value, so it has to be reset
  // explicitly.
  closedModel_.reset();
  if (!kept || kept->path != path) return nullptr;  // `kept` goes
  stamp = StampOf(path);
  if (stamp != kept->stamp) {
    // The caller takes its own stamp when it reads the file, so none is left behind from the
    // failed match.
    stamp.reset();
    return nullptr;
  }
  return std::move(kept->model);
}

CDocument* CApplication::add(const std::string& templateFile) {
  // A kept model serves only an open that comes next; adding a document gives up its memory.
  closedModel_.reset();
  std::unique_ptr<Document> model;
  // An empty template name makes a blank document. Otherwise the template is loaded as the new
  // document's content and recorded as its attached template.
  if (templateFile.empty()) {
    model = Document::New();
  } else {
    const std::string path = CallerPath(templateFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) Fail(kErrFileNotFound, "This file could not be found: " + path);
    model = Document::Open(path);
    model->setAttachedTemplate(path);
    // A document made from a template is a document, never saved yet.
    model->setKind(docx::MainKind::Document);
    // The save time came along with the template's properties and would be wrong for a document
    // not saved yet. It is cleared only where it exists, so that the property is not added.
    if (model->builtInProperty("Last Save Time")) model->setBuiltInProperty("Last Save Time", "");
  }
  // The number counts up for the life of the application and is not reused: after Document1 is
  // closed the next one is Document2. The same text serves as path and as name until there is a
  // file.
  const std::string name = "Document" + std::to_string(++untitled_);
  Ref<CDocument> doc(New<CDocument>(this, std::move(model), name, name, false), false);
  documents_.push_back(doc);
  active_ = doc.get();  // the caller announces it
  return doc.get();
}

// Called after one document has written a file. Any other open document with that path takes over
// the new stamp, so the write is not mistaken for a change from outside. It holds the file anew
// only if there is a stamp.
void CApplication::fileWritten(CDocument* by, const std::string& path, const std::optional<FileStamp>& stamp) {
  for (auto& d : documents_) {
    if (d.get() == by || d->fullName() != path) continue;
    d->setFileStamp(stamp);
    if (stamp) d->holdFile();
  }
}

void CApplication::closed(CDocument* doc) {
  // Erasing the entry may drop the last reference, while doc is still used below.
  Ref<CDocument> keep(doc);
  documents_.erase(std::remove_if(documents_.begin(), documents_.end(), [&](const Ref<CDocument>& d) { return d.get() == doc; }),
                   documents_.end());
  // The older model is freed before the next is fetched, so two are not kept at once.
  closedModel_.reset();
  // The model has to be taken out before shutDown.
  closedModel_ = doc->releaseUnchangedModel();
  doc->shutDown();
  // The closed document must not be named as the previous one in a later deactivation event, so
  // the pointer is cleared before windowEvents runs.
  if (shownActive_ == doc) shownActive_ = nullptr;
  if (active_ == doc) {
    // The most recently added of the remaining documents becomes active. With none left active_ is
    // null, and windowEvents ignores that.
    active_ = documents_.empty() ? nullptr : documents_.back().get();
    windowEvents(active_);
  }
}

// The built-in names win: the extension is asked only when the table does not know the name, so it
// cannot replace a built-in member.
HRESULT CApplication::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) {
  HRESULT hr = atl::DispatchGetIDsOfNames(DispatchTable(), riid, names, count, dispids);
  if (hr != DISP_E_UNKNOWNNAME || !extension_ || !extension_->Members()) return hr;
  hr = extension_->Members()->GetIDsOfNames(riid, names, count, lcid, dispids);
  // Only the first id is the member's; any others are those of named arguments and must stay as
  // they are. An extension member 5 becomes 65541, and Invoke takes the offset off again. Negative
  // ids, which automation reserves, are not moved.
  if (SUCCEEDED(hr) && count > 0 && dispids[0] >= 0) dispids[0] += kExtensionDispids;
  return hr;
}

HRESULT CApplication::Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, UINT* argErr) {
  // An id in the extension's range with no extension set falls through to the table, which has no
  // such member.
  if (member >= kExtensionDispids && extension_ && extension_->Members())
    return extension_->Members()->Invoke(member - kExtensionDispids, riid, lcid, flags, params, result, excepInfo, argErr);
  return atl::DispatchImpl<CApplication, Word::_Application>::Invoke(member, riid, lcid, flags, params, result,
                                                                     excepInfo, argErr);
}

HRESULT CApplication::get_ActiveDocument(Word::_Document** v) {
  // Fails with kErrNoDocument when nothing is open, as do the selection and the active window
  // below.
  return Safely([&] { Give(v, static_cast<Word::_Document*>(Share<CDocument>(&active()))); });
}

HRESULT CApplication::get_Documents(Word::Documents** v) {
  // Each call makes a new collection object. They all read the application's own list, so they
  // agree with each other.
  return Safely([&] { Give(v, NewDocuments(this)); });
}

HRESULT CApplication::get_Selection(Word::Selection** v) {
  return Safely([&] { Give(v, static_cast<Word::Selection*>(Share<CSelection>(&active().window().selection()))); });
}

HRESULT CApplication::get_ActiveWindow(Word::Window** v) {
  return Safely([&] { Give(v, static_cast<Word::Window*>(Share<CWindow>(&active().window()))); });
}

HRESULT CApplication::get_Windows(Word::Windows** v) {
  return Safely([&] { Give(v, NewWindows(this)); });
}

HRESULT CApplication::get_ScreenUpdating(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = Bool(screenUpdating_); });
}
HRESULT CApplication::put_ScreenUpdating(VARIANT_BOOL v) {
  return Safely([&] { screenUpdating_ = v != VARIANT_FALSE; });
}
// Accepted so that callers run unchanged; it has no effect.
HRESULT CApplication::raw_ScreenRefresh() { return S_OK; }
HRESULT CApplication::get_Caption(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr(caption_); });
}
HRESULT CApplication::put_Caption(BSTR v) {
  return Safely([&] { caption_ = Utf8(v); });
}
HRESULT CApplication::get_Visible(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = Bool(visible_); });
}
HRESULT CApplication::put_Visible(VARIANT_BOOL v) {
  return Safely([&] { visible_ = v != VARIANT_FALSE; });
}
HRESULT CApplication::get_PrintPreview(VARIANT_BOOL* v) {
  return Safely([&] { Out(v) = Bool(printPreview_); });
}
HRESULT CApplication::put_PrintPreview(VARIANT_BOOL v) {
  return Safely([&] {
    // Only switching the preview on needs a document; it can be switched off after the last one
    // has closed.
    if (v && !active_) Fail(kErrNoDocument, "This command is not available because no document is open.");
    printPreview_ = v != VARIANT_FALSE;
  });
}
HRESULT CApplication::get_Name(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr("Microsoft Word"); });
}
HRESULT CApplication::get_Version(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr("12.0"); });
}
HRESULT CApplication::get_UserName(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr(userName_); });
}
HRESULT CApplication::put_UserName(BSTR v) {
  return Safely([&] { userName_ = Utf8(v); });
}
HRESULT CApplication::get_UserInitials(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr(userInitials_); });
}
HRESULT CApplication::put_UserInitials(BSTR v) {
  return Safely([&] { userInitials_ = Utf8(v); });
}
HRESULT CApplication::get_StatusBar(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr(statusBar_); });
}
HRESULT CApplication::put_StatusBar(BSTR v) {
  return Safely([&] { statusBar_ = Utf8(v); });
}
HRESULT CApplication::get_DefaultSaveFormat(BSTR* v) {
  return Safely([&] { Out(v) = NewBstr(defaultSaveFormat_); });
}
HRESULT CApplication::put_DefaultSaveFormat(BSTR v) {
  return Safely([&] { defaultSaveFormat_ = Utf8(v); });
}
HRESULT CApplication::get_Options(Word::Options** v) {
  return Safely([&] { Give(v, static_cast<Word::Options*>(options_.share())); });
}
HRESULT CApplication::get_System(Word::System** v) {
  return Safely([&] { Give(v, NewSystem()); });
}
HRESULT CApplication::get_FontNames(Word::FontNames** v) {
  return Safely([&] { Give(v, NewFontNames()); });
}
HRESULT CApplication::raw_Activate() { return S_OK; }

HRESULT CApplication::raw_PointsToCentimeters(FLOAT points, FLOAT* r) {
  // A point is 1/72 inch and an inch 2.54 cm, so 36 points give 1.27. The sum is done in double
  // and narrowed at the end, here and in the three conversions below.
  return Safely([&] { Out(r) = static_cast<FLOAT>(points * 2.54 / 72.0); });
}
HRESULT CApplication::raw_PointsToMillimeters(FLOAT points, FLOAT* r) {
  return Safely([&] { Out(r) = static_cast<FLOAT>(points * 25.4 / 72.0); });
}
HRESULT CApplication::raw_PointsToInches(FLOAT points, FLOAT* r) {
  return Safely([&] { Out(r) = static_cast<FLOAT>(points / 72.0); });
}
HRESULT CApplication::raw_PointsToPicas(FLOAT points, FLOAT* r) {
  // A pica is 12 points: 36 points give 3.
  return Safely([&] { Out(r) = static_cast<FLOAT>(points / 12.0); });
}

const atl::DispMember* CApplication::DispatchTable() {
  using namespace atl;
  using A = Word::_Application;
  // A property's get and put entries share one id, and the empty entry ends the table. Ids must
  // stay below kExtensionDispids, or Invoke would send them to the extension.
  static const DispMember table[] = {
      DispGet<CApplication, &A::get_ActiveDocument>("ActiveDocument", 1),
      DispGet<CApplication, &A::get_Documents>("Documents", 2),
      DispGet<CApplication, &A::get_Selection>("Selection", 3),
      DispGet<CApplication, &A::get_ActiveWindow>("ActiveWindow", 4),
      DispGet<CApplication, &A::get_Windows>("Windows", 5),
      DispGet<CApplication, &A::get_ScreenUpdating>("ScreenUpdating", 6),
      DispPut<CApplication, &A::put_ScreenUpdating>("ScreenUpdating", 6),
      DispMethod<CApplication, &A::raw_ScreenRefresh>("ScreenRefresh", 7),
      DispGet<CApplication, &A::get_Caption>("Caption", 8),
      DispPut<CApplication, &A::put_Caption>("Caption", 8),
      DispGet<CApplication, &A::get_Visible>("Visible", 9),
      DispPut<CApplication, &A::put_Visible>("Visible", 9),
      DispGet<CApplication, &A::get_PrintPreview>("PrintPreview", 10),
      DispPut<CApplication, &A::put_PrintPreview>("PrintPreview", 10),
      DispGet<CApplication, &A::get_Name>("Name", 11),
      DispGet<CApplication, &A::get_Version>("Version", 12),
      DispGet<CApplication, &A::get_UserName>("UserName", 13),
      DispPut<CApplication, &A::put_UserName>("UserName", 13),
      DispGet<CApplication, &A::get_UserInitials>("UserInitials", 14),
      DispPut<CApplication, &A::put_UserInitials>("UserInitials", 14),
      DispGet<CApplication, &A::get_StatusBar>("StatusBar", 15),
      DispPut<CApplication, &A::put_StatusBar>("StatusBar", 15),
      DispGet<CApplication, &A::get_DefaultSaveFormat>("DefaultSaveFormat", 16),
      DispPut<CApplication, &A::put_DefaultSaveFormat>("DefaultSaveFormat", 16),
      DispGet<CApplication, &A::get_Options>("Options", 17),
      DispGet<CApplication, &A::get_System>("System", 18),
      DispGet<CApplication, &A::get_FontNames>("FontNames", 19),
      DispMethod<CApplication, &A::raw_Activate>("Activate", 20),
      DispMethodResult<CApplication, &A::raw_PointsToCentimeters>("PointsToCentimeters", 21, "Points"),
      DispMethodResult<CApplication, &A::raw_PointsToMillimeters>("PointsToMillimeters", 22, "Points"),
      DispMethodResult<CApplication, &A::raw_PointsToInches>("PointsToInches", 23, "Points"),
      DispMethodResult<CApplication, &A::raw_PointsToPicas>("PointsToPicas", 24, "Points"),
      {}};
  return table;
}

// ---- options ----

#define VORM_OPTION(Type, Name, field, conv)                                \
  HRESULT COptions::get_##Name(Type* v) {                                   \
    return Safely([&] { Out(v) = conv(field); });                              \
  }                                                                         \
  HRESULT COptions::put_##Name(Type v) {                                    \
    return Safely([&] { field = v; });                                         \
  }
// Stands in for the conversion where a LONG is returned just as it is stored.
#define VORM_AS_IS(x) (x)
// Each line makes the getter and the setter over one field. These setters take any value;
// MeasurementUnit is written out below because its setter checks the range.
VORM_OPTION(LONG, SaveInterval, saveInterval, VORM_AS_IS)
VORM_OPTION(VARIANT_BOOL, SavePropertiesPrompt, savePropertiesPrompt, Bool)
VORM_OPTION(VARIANT_BOOL, Pagination, pagination, Bool)
VORM_OPTION(VARIANT_BOOL, BackgroundSave, backgroundSave, Bool)
VORM_OPTION(VARIANT_BOOL, SmartCutPaste, smartCutPaste, Bool)
VORM_OPTION(LONG, DefaultBorderLineStyle, defaultBorderLineStyle, VORM_AS_IS)
VORM_OPTION(VARIANT_BOOL, PositionedFlag, positionedFlag, Bool)
VORM_OPTION(LONG, PositionedNumber, positionedNumber, VORM_AS_IS)
#undef VORM_OPTION
#undef VORM_AS_IS

HRESULT COptions::get_MeasurementUnit(LONG* v) {
  return Safely([&] { Out(v) = measurementUnit; });
}

HRESULT COptions::put_MeasurementUnit(LONG v) {
  return Safely([&] {
    // Checked before storing, so a refused value such as 5 or -1 leaves the old unit in place.
    if (v < 0 || v > 4) Fail(E_INVALIDARG, "Value out of range: MeasurementUnit is 0 to 4");
    measurementUnit = v;
  });
}

const atl::DispMember* COptions::DispatchTable() {
  using namespace atl;
  using O = Word::Options;
  static const DispMember table[] = {
      DispGet<COptions, &O::get_SaveInterval>("SaveInterval", 1),
      DispPut<COptions, &O::put_SaveInterval>("SaveInterval", 1),
      DispGet<COptions, &O::get_SavePropertiesPrompt>("SavePropertiesPrompt", 2),
      DispPut<COptions, &O::put_SavePropertiesPrompt>("SavePropertiesPrompt", 2),
      DispGet<COptions, &O::get_Pagination>("Pagination", 3),
      DispPut<COptions, &O::put_Pagination>("Pagination", 3),
      DispGet<COptions, &O::get_BackgroundSave>("BackgroundSave", 4),
      DispPut<COptions, &O::put_BackgroundSave>("BackgroundSave", 4),
      DispGet<COptions, &O::get_SmartCutPaste>("SmartCutPaste", 5),
      DispPut<COptions, &O::put_SmartCutPaste>("SmartCutPaste", 5),
      DispGet<COptions, &O::get_MeasurementUnit>("MeasurementUnit", 6),
      DispPut<COptions, &O::put_MeasurementUnit>("MeasurementUnit", 6),
      DispGet<COptions, &O::get_DefaultBorderLineStyle>("DefaultBorderLineStyle", 7),
      DispPut<COptions, &O::put_DefaultBorderLineStyle>("DefaultBorderLineStyle", 7),
      DispGet<COptions, &O::get_PositionedFlag>("PositionedFlag", 8),
      DispPut<COptions, &O::put_PositionedFlag>("PositionedFlag", 8),
      DispGet<COptions, &O::get_PositionedNumber>("PositionedNumber", 9),
      DispPut<COptions, &O::put_PositionedNumber>("PositionedNumber", 9),
      {}};
  return table;
}

// ---- documents ----

namespace {

// The collection keeps no list of its own. It reads the application's list at each call, so a
// document opened or closed in the meantime shows at once. Its reference keeps the application
// alive as long as a caller holds the collection.
class CDocuments : public Object<CDocuments, Word::Documents> {
 public:
  explicit CDocuments(CApplication* app) : app_(app) {}
  static const atl::DispMember* DispatchTable();

  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(app_->documents().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Word::_Document** d) override {
    return Safely([&] {
      const auto& docs = app_->documents();
      CDocument* found = nullptr;
      VARIANT value;
      VariantInit(&value);
      // Follows a by-reference variant, as scripts often pass, to the value itself, so that the
      // type test below sees a plain string or number. A null index is treated as an omitted one.
      VariantCopyInd(&value, index ? index : Missing());
      if (value.vt == VT_BSTR) {
        const std::string name = Utf8(value.bstrVal);
        auto same = [&](const std::string& a) {
          // Compares byte by byte after folding case; the length test comes first because
          // std::equal reads as many bytes of name as a has.
          return a.size() == name.size() && std::equal(a.begin(), a.end(), name.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                 });
        };
        // The search does not stop at a match, so of several documents with the same name the one
        // opened last is returned.
        for (const auto& doc : docs)
          if (same(doc->name()) || same(doc->fullName())) found = doc.get();
      } else {
        const LONG i = LongArg(&value, 0, "Index");
        // Positions start at 1: index 1 is docs[0]. Zero, a negative number or one past the count
        // leaves found null.
        if (i >= 1 && static_cast<size_t>(i) <= docs.size()) found = docs[static_cast<size_t>(i - 1)].get();
      }
      // Released before the failure below, which leaves the function at once.
      VariantClear(&value);
      if (!found) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(d, static_cast<Word::_Document*>(Share<CDocument>(found)));
    });
  }
  HRESULT raw_Open(VARIANT* FileName, VARIANT*, VARIANT* ReadOnly, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                   VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, Word::_Document** d) override {
    return Safely([&] {
      const std::string file = TextArg(FileName, "", "FileName");
      // open does not say whether it loaded the file or found it already open, but only a load
      // makes the list longer. A loaded document is announced as opened, while one that was open
      // already is just activated.
      const size_t before = app_->documents().size();
      Ref<CDocument> doc(app_->open(file, BoolArg(ReadOnly, false, "ReadOnly")));
      if (app_->documents().size() > before)
        app_->announce(doc.get(), false);
      else
        app_->activate(doc.get());
      Give(d, static_cast<Word::_Document*>(doc.share()));
    });
  }
  HRESULT raw_Add(VARIANT* Template, VARIANT*, VARIANT*, VARIANT*, Word::_Document** d) override {
    return Safely([&] {
      // Holds a reference across the announcement, since a handler in the extension may close the
      // new document.
      Ref<CDocument> doc(app_->add(TextArg(Template, "", "Template")));
      app_->announce(doc.get(), true);
      Give(d, static_cast<Word::_Document*>(doc.share()));
    });
  }

 private:
  Ref<CApplication> app_;
};

const atl::DispMember* CDocuments::DispatchTable() {
  using namespace atl;
  using D = Word::Documents;
  // Item has id 0, the automation id of an object's default member, so a script can write
  // Documents(1) for Documents.Item(1).
  static const DispMember table[] = {
      DispGet<CDocuments, &D::get_Count>("Count", 1),
      DispMethodResult<CDocuments, &D::raw_Item>("Item", 0, "Index"),
      DispMethodResult<CDocuments, &D::raw_Open>(
          "Open", 2,
          "FileName,ConfirmConversions,ReadOnly,AddToRecentFiles,PasswordDocument,PasswordTemplate,Revert,"
          "WritePasswordDocument,WritePasswordTemplate,Format,Encoding,Visible,OpenAndRepair,DocumentDirection,"
          "NoEncodingDialog",
          14),
      DispMethodResult<CDocuments, &D::raw_Add>("Add", 3, "Template,NewTemplate,DocumentType,Visible", 4),
      {}};
  return table;
}

// ---- system ----

HKEY RootKey(const std::string& name) {
  std::string n = name;
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n == "HKEY_CURRENT_USER" || n == "HKCU") return HKEY_CURRENT_USER;
  if (n == "HKEY_LOCAL_MACHINE" || n == "HKLM") return HKEY_LOCAL_MACHINE;
  if (n == "HKEY_CLASSES_ROOT" || n == "HKCR") return HKEY_CLASSES_ROOT;
  if (n == "HKEY_USERS" || n == "HKU") return HKEY_USERS;
  if (n == "HKEY_CURRENT_CONFIG" || n == "HKCC") return HKEY_CURRENT_CONFIG;
  return nullptr;
}

// Texts of the profile and registry functions are in the process code page.
std::string Ansi(BSTR b) { return b ? vorm::win::FromUtf16(std::u16string_view(b, SysStringLen(b))) : std::string(); }
// The length is passed explicitly, so a null character inside the text does not cut it short. The
// string belongs to whoever receives it.
BSTR FromAnsi(const std::string& s) {
  const std::u16string w = vorm::win::ToUtf16(s);
  return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

class CSystem : public Object<CSystem, Word::System> {
 public:
  static const atl::DispMember* DispatchTable();

  // With a file name this reads a profile entry. Without one, Section is a full registry key and
  // Key the name of a value in it. A registry key or value that does not exist gives an empty text
  // rather than an error, but a Section that is no registry key fails in Split.
  HRESULT get_PrivateProfileString(BSTR FileName, BSTR Section, BSTR Key, BSTR* value) override {
    return Safely([&] {
      std::string file = Ansi(FileName), section = Ansi(Section), key = Ansi(Key);
      std::string result;
      if (file.empty()) {
        auto [root, sub] = Split(section);
        HKEY k = nullptr;
        if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
          DWORD type = 0, size = 0;
          // Asked twice: first for the size alone, then for the data into a buffer of that size.
          if (RegQueryValueExA(k, key.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            std::string data(size, '\0');
            if (RegQueryValueExA(k, key.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) ==
                ERROR_SUCCESS) {
              data.resize(size);
              // Stored strings normally include their terminating null; going through c_str ends
              // the text there. A type other than a string or a DWORD leaves the result empty.
              if (type == REG_SZ || type == REG_EXPAND_SZ) result = std::string(data.c_str());
              else if (type == REG_DWORD && data.size() >= 4) {
                DWORD n = 0;
                // The number is returned as unsigned decimal text: the four bytes of 0x10 give
                // "16".
                std::memcpy(&n, data.data(), 4);
                result = std::to_string(n);
              }
            }
          }
          RegCloseKey(k);
        }
      } else {
        // Callers write Windows paths, while the file system here separates folders with forward
        // slashes.
        for (char& c : file)
          if (c == '\\') c = '/';
        std::string buf(65536, '\0');
        const DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf.data(),
                                                 static_cast<DWORD>(buf.size()), file.c_str());
        // The function returns the number of characters copied without the terminator, so the
        // unused rest of the buffer is left out.
        result.assign(buf.data(), n);
      }
      Out(value) = FromAnsi(result);
    });
  }

  // Chooses between registry and profile as the getter does, but reports a failed write as an
  // error instead of passing over it.
  HRESULT put_PrivateProfileString(BSTR FileName, BSTR Section, BSTR Key, BSTR value) override {
    return Safely([&] {
      std::string file = Ansi(FileName), section = Ansi(Section), key = Ansi(Key), text = Ansi(value);
      if (file.empty()) {
        auto [root, sub] = Split(section);
        HKEY k = nullptr;
        // Opens the key or creates it when it is missing, so a first write needs no preparation.
        LONG rc = RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
        if (rc == ERROR_SUCCESS) {
          // The value is written as a string whatever type it had before. The extra byte is the
          // terminating null, which belongs to the data of a REG_SZ value.
          rc = RegSetValueExA(k, key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
          RegCloseKey(k);
        }
        // Tested after the key is closed, so one test covers a failure to create the key and a
        // failure to set the value.
        if (rc != ERROR_SUCCESS)
          Fail(kErrCommandFailed, "Command failed: the registry value " + section + "\\" + key +
                                      " could not be written (error " + std::to_string(rc) + ")");
      } else {
        for (char& c : file)
          if (c == '\\') c = '/';
        if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), text.c_str(), file.c_str()))
          Fail(kErrCommandFailed, "Command failed: " + key + " could not be written to the profile " + file);
      }
    });
  }

 private:
  // "HKEY_CURRENT_USER\Software\..." as the root key and the path below it.
  static std::pair<HKEY, std::string> Split(const std::string& section) {
    const size_t slash = section.find('\\');
    HKEY root = RootKey(section.substr(0, slash));
    // Without a backslash slash is npos, and slash + 1 would wrap round to 0, so npos is tested
    // first. "HKCU\Software" gives the root key and "Software"; "HKCU" alone and "HKCU\" are
    // refused, as there is no path below the root.
    if (!root || slash == std::string::npos || slash + 1 >= section.size())
      Fail(kErrBadParameter, "Bad parameter: \"" + section + "\" is not a registry key");
    return {root, section.substr(slash + 1)};
  }
};

const atl::DispMember* CSystem::DispatchTable() {
  using namespace atl;
  using S = Word::System;
  // Get and put share an id and the same three arguments; a put brings the new value in addition
  // to them.
  static const DispMember table[] = {
      DispGet<CSystem, &S::get_PrivateProfileString>("PrivateProfileString", 1, "FileName,Section,Key"),
      DispPut<CSystem, &S::put_PrivateProfileString>("PrivateProfileString", 1, "FileName,Section,Key"),
      {}};
  return table;
}

// The fonts every installation of the word processor offers.
const char* const kFontNames[] = {"Arial",   "Arial Narrow", "Courier New",     "Georgia",   "Symbol",
                                  "Tahoma",  "Times New Roman", "Verdana",      "Wingdings"};

// Serves the fixed list above and does not look at the fonts installed on the machine.
class CFontNames : public Object<CFontNames, Word::FontNames> {
 public:
  static const atl::DispMember* DispatchTable();
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(std::size(kFontNames)); });
  }
  HRESULT raw_Item(LONG index, BSTR* name) override {
    return Safely([&] {
      // Valid positions are 1 to 9: 1 gives "Arial" and 9 "Wingdings", while 0 and 10 fail. A font
      // added to the list moves the upper limit by itself.
      if (index < 1 || static_cast<size_t>(index) > std::size(kFontNames))
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Out(name) = NewBstr(kFontNames[index - 1]);
    });
  }
};

const atl::DispMember* CFontNames::DispatchTable() {
  using namespace atl;
  using F = Word::FontNames;
  static const DispMember table[] = {DispGet<CFontNames, &F::get_Count>("Count", 1),
                                     DispMethodResult<CFontNames, &F::raw_Item>("Item", 0, "Index"),
                                     {}};
  return table;
}

}  // namespace

// The classes are local to this source, so other code creates them through these functions and
// sees only their interfaces.
Word::Documents* NewDocuments(CApplication* app) { return New<CDocuments>(app); }
Word::System* NewSystem() { return New<CSystem>(); }
Word::FontNames* NewFontNames() { return New<CFontNames>(); }

HRESULT CreateWordApplication(Word::_Application** application) {
  if (!application) return E_POINTER;
  *application = nullptr;
  // The result was set to null first, so a caller does not find a stale pointer if the
  // construction fails.
  return Guard(Word::_Application::iid, [&] { *application = New<CApplication>(); });
}

// The interface is looked up among the live applications rather than cast, so one implemented
// elsewhere, or null, is refused with E_INVALIDARG.
HRESULT SetApplicationExtension(Word::_Application* application, ApplicationExtension* extension) {
  CApplication* app = CApplication::Of(application);
  if (!app) return E_INVALIDARG;
  app->setExtension(extension);
  return S_OK;
}

}  // namespace vorm::word::om
