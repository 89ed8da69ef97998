// libKDVITestAdapter.so: the test adapter "Shelf" (testadapter.h).
#include "platform/kdvicore/tests/adapter/testadapter.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/com/errorinfo.h"
#include "platform/kdvicore/adapter_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::kdvitest {
namespace {

// Implements a small in-process COM adapter over a fixed table of libraries and books. The core
// passes its registrar to SetCore, then has the types and after them their members registered,
// which fills g_ids. From then on ShelfAdapter locates libraries, and a LibraryArtifact locates or
// lists its books by comparing the ids it is passed with g_ids. ShelfAdapter owns the libraries
// and a book owns a reference to its library, while a library only notes its living books. Calls,
// live counts and settings that steer answers meet in g_state, which an exported function hands
// out.
AdapterState g_state;

// Entries are appended in call order as plain text such as "LocateBook(B1)", so both the order and
// the exact wording can be compared.
void Log(const std::string& call) { g_state.calls.push_back(call); }

std::string Text(BSTR text) {
  if (text == nullptr) return {};
  // The second argument makes a copy, so the destructor frees that copy and leaves the caller's
  // BSTR alone.
  _bstr_t copy(text, true);
  const char* narrow = copy;
  return narrow != nullptr ? narrow : "";
}

// Returns what ReportError answers, so a method can attach a text to its failure and leave in one
// statement.
HRESULT Fail(HRESULT hr, const std::string& text) {
  return vorm::atl::ReportError(CLSID_ShelfAdapter, text, IArtifactAdapter::iid, hr);
}

// Reference counting and QueryInterface for the interfaces I...
template <class... I>
class Counted : public I... {
 public:
  // Release deletes through this class, so the destructor must be virtual for the derived part to
  // be destroyed too.
  virtual ~Counted() = default;
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    // IUnknown is answered through the first interface of the list whichever interface the
    // question came in on. COM compares objects by that pointer, so it has to be the same each
    // time.
    IUnknown* found = nullptr;
    if (riid == IUnknown::iid)
      found = static_cast<IUnknown*>(static_cast<std::tuple_element_t<0, std::tuple<I...>>*>(this));
    ((found == nullptr && riid == I::iid ? (found = static_cast<I*>(this), 0) : 0), ...);
    if (found == nullptr) return E_NOINTERFACE;
    found->AddRef();
    *out = found;
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The new count is kept in a local because references_ is gone once the object has deleted
    // itself.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at 1: the code that calls new already owns a reference and must take it over with
  // Attach or a pointer built with false. Adding another there would keep the object alive for
  // good.
  std::atomic<ULONG> references_{1};
};

struct BookData {
  std::string code, title;
  int year, pages;
};
// Constant for the life of the module, so collections may keep references into it. "Broken" has an
// entry but cannot be located, since ShelfAdapter::LocateArtifact fails for that name before it
// looks here.
const std::map<std::string, std::vector<BookData>> kLibraries = {
    {"City", {{"B1", "Dune", 1965, 412}, {"B2", "Emma", 1815, 474}, {"B3", "Ulysses", 1922, 730}}},
    {"Broken", {}},
};

// Ids the core handed out.
struct Ids {
  // Zero means not registered yet; both RegisterTypes methods test their ids against it. A
  // property id is meaningful only together with the type that declares it.
  short publication = 0, book = 0, library = 0;
  short title = 0, year = 0, pages = 0, code = 0, name = 0;
  short books = 0, bookLibrary = 0, png = 0;
  short room = 0, floor = 0;  // declared by a library
} g_ids;

// The core's registrar while the adapter instance is connected.
ITypeRegistrar* g_registrar = nullptr;

// Answers for an artifact without optional features: questions succeed with null, zero or FALSE,
// while attempts to change something mostly fail. Books and libraries override just what they
// support.
class ArtifactBase : public Counted<IArtifactAdapter, ITypeContainer, ITypeContainer2> {
 public:
  // Null here means no surrounding artifact. A library keeps this answer; a book overrides it with
  // its library.
  HRESULT GetArtifact(IUnknown** context) override {
    *context = nullptr;
    return S_OK;
  }
  HRESULT PutProperty(short, short, VARIANT) override { return E_FAIL; }
  HRESULT GetRelatedArtifact(short, short, IUnknown*, IArtifactAdapter** artifact) override {
    *artifact = nullptr;
    return E_FAIL;
  }
  HRESULT SetRelatedArtifact(short, short, long, IUnknown*) override { return E_FAIL; }
  HRESULT GetNativeObject(IUnknown** object) override {
    *object = nullptr;
    return S_OK;
  }
  HRESULT CanReleaseResources(BOOL* can) override {
    *can = FALSE;
    return S_OK;
  }
  HRESULT ReleaseResources() override { return S_OK; }
  HRESULT GetResourceState(long* state) override {
    *state = g_state.resourceState;
    return S_OK;
  }
  HRESULT QueryCapabilityA(BOOL* capable) override {
    *capable = FALSE;
    return S_OK;
  }
  HRESULT InvokeCapabilityA() override { return S_OK; }
  HRESULT QueryCapabilityB(BOOL* capable) override {
    *capable = FALSE;
    return S_OK;
  }
  HRESULT CanShowDetails(BOOL* can) override {
    *can = FALSE;
    return S_OK;
  }
  HRESULT ShowDetails() override { return S_OK; }
  HRESULT SetCookie(long) override { return S_OK; }
  HRESULT GetCookie(long* cookie) override {
    *cookie = 0;
    return S_OK;
  }
  HRESULT GetContextArtifact(IArtifactAdapter** container) override {
    *container = nullptr;
    return S_OK;
  }
  HRESULT InvokeMethod(short, short, IUnknown*, VARIANT*) override { return E_INVALIDARG; }
  HRESULT GetGraphic(short, BSTR, BSTR, BSTR* result) override {
    *result = nullptr;
    return E_INVALIDARG;
  }

  // Type container of the artifact: no types of its own.
  HRESULT LocateArtifact(short, long, IUnknown*, IArtifactAdapter** artifact) override {
    *artifact = nullptr;
    return S_FALSE;
  }
  HRESULT RegisterTypes(IUnknown*) override { return E_FAIL; }
  HRESULT RegisterTypeMembers(long) override { return S_OK; }
  // FALSE goes with the failing RegisterTypes above; an artifact that overrides one has to
  // override the other, as LibraryArtifact does.
  HRESULT ProvidesTypes(BOOL* provides) override {
    *provides = FALSE;
    return S_OK;
  }
  HRESULT CheckLocatorArguments(short, long, IUnknown*) override { return S_OK; }
};

// The items given, or `count` items made by `make` when each is asked for.
class Collection final : public Counted<IArtifactAdapterCollection> {
 public:
  // count_ is taken from items_, not from the parameter, which is empty after the move. This
  // relies on items_ being declared before count_.
  explicit Collection(std::vector<IArtifactAdapterPtr> items) : items_(std::move(items)), count_(items_.size()) {}
  Collection(std::function<IArtifactAdapterPtr(std::size_t)> make, std::size_t count)
      : make_(std::move(make)), count_(count) {}
  HRESULT Item(long index, IArtifactAdapter** artifact) override {
    *artifact = nullptr;
    // Indexes start at zero: with three items, 0 to 2 are accepted and 3 or -1 gives E_INVALIDARG
    // with a null artifact.
    if (index < 0 || static_cast<std::size_t>(index) >= count_) return E_INVALIDARG;
    const auto at = static_cast<std::size_t>(index);
    *artifact = (make_ ? make_(at) : items_[at]).Detach();
    return S_OK;
  }
  HRESULT GetCount(long* count) override {
    *count = static_cast<long>(count_);
    return S_OK;
  }
  HRESULT GetEnumerator(IUnknown** enumerator) override {
    *enumerator = nullptr;
    // Callers have to walk the items with GetCount and Item.
    return E_NOTIMPL;
  }

 private:
  std::vector<IArtifactAdapterPtr> items_;
  std::function<IArtifactAdapterPtr(std::size_t)> make_;
  std::size_t count_;
};

// The reference a new Collection starts with becomes the caller's.
HRESULT GiveCollection(std::vector<IArtifactAdapterPtr> items, IArtifactAdapterCollection** out) {
  *out = new Collection(std::move(items));
  return S_OK;
}

HRESULT Put(VARIANT* value, const _variant_t& content) {
  // The target is treated as uninitialised memory and not as a value to free, because VariantCopy
  // clears its destination first. The copy has its own string, so the temporary passed as content
  // may die afterwards.
  VariantInit(value);
  return VariantCopy(value, &content);
}

// Named ahead because the two classes refer to each other. The BookArtifact bodies that use a
// library follow below, where LibraryArtifact is complete.
class LibraryArtifact;

class BookArtifact final : public ArtifactBase {
 public:
  BookArtifact(LibraryArtifact* library, BookData data);
  ~BookArtifact() override;

  HRESULT GetTypeId(short* typeId) override {
    *typeId = g_ids.book;
    return S_OK;
  }
  HRESULT GetArtifact(IUnknown** context) override;
  HRESULT GetProperty(short typeId, short propertyId, VARIANT* value) override {
    // Title and Year belong to Publication, Pages and Code to Book. Both ids are compared because
    // property ids repeat between types: Title and Pages share a number, so the property id alone
    // would pick the wrong value.
    if (typeId == g_ids.publication && propertyId == g_ids.title) return Put(value, data_.title.c_str());
    if (typeId == g_ids.publication && propertyId == g_ids.year) return Put(value, data_.year);
    if (typeId == g_ids.book && propertyId == g_ids.pages) return Put(value, data_.pages);
    if (typeId == g_ids.book && propertyId == g_ids.code) {
      // Only the reported code changes. With B1 recoded to X1 this answers X1, while data_.code
      // stays B1 and remains the key for locating the book and for books_.
      auto recoded = g_state.recoded.find(data_.code);
      return Put(value, (recoded != g_state.recoded.end() ? recoded->second : data_.code).c_str());
    }
    return Fail(E_FAIL, "Books have no property " + std::to_string(typeId) + "/" + std::to_string(propertyId));
  }
  HRESULT GetRelatedArtifacts(short typeId, short, short relationshipId, IUnknown*, long,
                              IArtifactAdapterCollection** collection) override;
  HRESULT GetGraphic(short formatId, BSTR target, BSTR arguments, BSTR* result) override {
    *result = nullptr;
    // Refused before logging, so the call list holds only requests in the PNG format.
    if (formatId != g_ids.png) return E_INVALIDARG;
    Log("GetGraphic(" + Text(target) + ";" + Text(arguments) + ")");
    std::string text =
        "File(Path='" + Text(target) + "')|Format(Height='100' Type='PNG' UnitsPerInch='1000' Width='200')";
    *result = _bstr_t(text.c_str()).copy();
    return S_OK;
  }
  HRESULT CanShowDetails(BOOL* can) override {
    *can = TRUE;
    return S_OK;
  }
  // The tool declines to show one book.
  HRESULT ShowDetails() override {
    Log("ShowDetails(" + data_.title + ")");
    // S_FALSE is a success code, so a caller that tests only FAILED does not notice the refusal.
    return data_.title == "Ulysses" ? S_FALSE : S_OK;
  }

 private:
  LibraryArtifact* library_;  // kept alive by the reference below
  // Also keeps the library's books_ map valid until the destructor has removed this book from it.
  IArtifactAdapterPtr libraryRef_;
  BookData data_;
};

class LibraryArtifact final : public ArtifactBase {
 public:
  explicit LibraryArtifact(std::string name) : name_(std::move(name)) {}

  HRESULT GetTypeId(short* typeId) override {
    *typeId = g_ids.library;
    return S_OK;
  }
  HRESULT GetProperty(short typeId, short propertyId, VARIANT* value) override {
    if (typeId == g_ids.library && propertyId == g_ids.name) {
      // As with book codes, only the answer is recoded; name_ stays the key into kLibraries.
      auto recoded = g_state.recoded.find(name_);
      return Put(value, (recoded != g_state.recoded.end() ? recoded->second : name_).c_str());
    }
    return Fail(E_FAIL, "Libraries have no property " + std::to_string(typeId) + "/" + std::to_string(propertyId));
  }
  HRESULT GetRelatedArtifacts(short typeId, short elementTypeId, short relationshipId, IUnknown* filter, long value,
                              IArtifactAdapterCollection** collection) override {
    *collection = nullptr;
    if (typeId != g_ids.library || relationshipId != g_ids.books) return Fail(E_FAIL, "No such relationship");
    // The filter is recorded and not applied: the collection offers the library's full list. The
    // log shows "none" for a null filter, "filter 7" for one whose value is 7, and "unknown" for
    // an object without the filter interface.
    std::string passed = "none";
    if (filter != nullptr) {
      IRelatedArtifactFilterPtr related;
      filter->QueryInterface(IRelatedArtifactFilter::iid, reinterpret_cast<void**>(&related));
      long filterValue = -1;
      if (related) related->FilterValue(&filterValue);
      passed = related ? "filter " + std::to_string(filterValue) : "unknown";
    }
    Log("Books(element " + std::to_string(elementTypeId) + ", value " + std::to_string(value) + ", " + passed + ")");
    // at() finds an entry because ShelfAdapter creates a library only for a name it has found in
    // kLibraries.
    const std::vector<BookData>& books = kLibraries.at(name_);
    // Captured by the lambda so that the library outlives the collection; the lambda calls book()
    // through the bare this pointer.
    IArtifactAdapterPtr self(static_cast<IArtifactAdapter*>(this));
    *collection = new Collection(
        [this, self, &books](std::size_t at) {
          // Counts requests, not objects made. Walking City once adds 3, yet mostBooks reaches
          // only 1 if each book is released before the next is asked for and no other was alive.
          ++g_state.booksAsked;
          return book(books[at]);
        },
        books.size());
    return S_OK;
  }
  HRESULT LocateArtifact(short typeId, long locatorId, IUnknown* arguments, IArtifactAdapter** artifact) override {
    *artifact = nullptr;
    // Locator 1 searches by code and 2 by title, matching the two relative locators registered for
    // Book.
    if (typeId != g_ids.book || (locatorId != 1 && locatorId != 2)) return E_INVALIDARG;
    IArgumentListPtr list;
    arguments->QueryInterface(IArgumentList::iid, reinterpret_cast<void**>(&list));
    _variant_t key;
    // Argument 1 is the key under both locators. A failure to read it goes back unchanged and
    // nothing is logged.
    HRESULT hr = list->GetArgument(1, &key.GetVARIANT());
    if (FAILED(hr)) return hr;
    const std::string wanted = static_cast<const char*>(_bstr_t(key));
    Log((locatorId == 1 ? "LocateBook(" : "LocateTitle(") + wanted + ")");
    // A title that is the library's own name answers the library itself, as
    // an adapter may answer a locator with the artifact it was asked inside.
    if (locatorId == 2 && wanted == name_) {
      *artifact = IArtifactAdapterPtr(static_cast<IArtifactAdapter*>(this)).Detach();
      return S_OK;
    }
    // The comparison is exact, case included. In City, locator 2 with "Emma" gives book B2, while
    // locator 1 with "Emma" finds nothing and ends in S_FALSE.
    for (const BookData& data : kLibraries.at(name_))
      if ((locatorId == 1 ? data.code : data.title) == wanted) {
        *artifact = book(data).Detach();
        return S_OK;
      }
    return S_FALSE;
  }

  // A library declares the domain's types again and one of its own, Room,
  // which it relates to the domain's Library as its Rooms.
  HRESULT ProvidesTypes(BOOL* provides) override {
    *provides = TRUE;
    return S_OK;
  }
  HRESULT RegisterTypes(IUnknown* core) override {
    Log("LibraryTypes(" + name_ + ")");
    registrar_ = nullptr;
    // Kept in the member because RegisterTypeMembers is not passed the core and needs the
    // registrar again.
    if (core != nullptr) core->QueryInterface(ITypeRegistrar::iid, reinterpret_cast<void**>(&registrar_));
    if (!registrar_) return E_POINTER;
    // The ids answered for the repeated types are dropped, so g_ids keeps those the adapter itself
    // was given.
    short ignored = 0;
    for (const char* type : {"Publication", "Book", "Library"}) registrar_->DeclareType(_bstr_t(type), 0, 0, 0, &ignored);
    registrar_->DeclareType(_bstr_t("Room"), 0, 0, 0, &g_ids.room);
    short rooms = 0;
    // Needs g_ids.library, so the adapter's own RegisterTypes has to have run before a library
    // registers its types.
    registrar_->RegisterRelationship(g_ids.library, _bstr_t("Rooms"), 1, 1, 0, _bstr_t("Room"), 1, 0, &rooms);
    return g_ids.room ? S_OK : E_FAIL;
  }
  HRESULT RegisterTypeMembers(long typeIndex) override {
    Log("LibraryMembers(" + std::to_string(typeIndex) + ")");
    short base = 0;
    registrar_->GetTypeIdBase(&base);
    // typeIndex counts from 1, so the id is base + index - 1: with base 20, index 4 is type 23.
    // Indexes of the repeated types match nothing here and succeed without adding members.
    if (static_cast<short>(base + typeIndex - 1) == g_ids.room)
      registrar_->RegisterProperty(g_ids.room, _bstr_t("Floor"), VT_I4, 0, -1, 0, 0, &g_ids.floor);
    return S_OK;
  }

  // One adapter per book while it lives.
  IArtifactAdapterPtr book(const BookData& data) {
    if (auto it = books_.find(data.code); it != books_.end())
      return IArtifactAdapterPtr(static_cast<IArtifactAdapter*>(it->second));
    auto* made = new BookArtifact(this, data);
    books_[data.code] = made;
    return IArtifactAdapterPtr(static_cast<IArtifactAdapter*>(made), false);
  }
  // Called from the book's destructor; without it books_ would hand out a pointer to a deleted
  // object.
  void forget(const std::string& code) { books_.erase(code); }

 private:
  std::string name_;
  // Plain pointers without references. Owning ones would form a cycle with
  // BookArtifact::libraryRef_, and neither side would ever be freed.
  std::map<std::string, BookArtifact*> books_;
  ITypeRegistrarPtr registrar_;
};

BookArtifact::BookArtifact(LibraryArtifact* library, BookData data)
    : library_(library), libraryRef_(static_cast<IArtifactAdapter*>(library)), data_(std::move(data)) {
  // The increment comes first, so the new book counts towards the peak. mostBooks never falls when
  // books are released.
  g_state.mostBooks = std::max(g_state.mostBooks, ++g_state.liveBooks);
}
BookArtifact::~BookArtifact() {
  --g_state.liveBooks;
  // Still valid if this book holds the last reference to the library: libraryRef_ is released only
  // after the destructor body has finished.
  library_->forget(data_.code);
}

HRESULT BookArtifact::GetArtifact(IUnknown** context) {
  *context = IUnknownPtr(libraryRef_).Detach();
  return S_OK;
}

HRESULT BookArtifact::GetRelatedArtifacts(short typeId, short, short relationshipId, IUnknown*, long,
                                          IArtifactAdapterCollection** collection) {
  *collection = nullptr;
  if (typeId != g_ids.book || relationshipId != g_ids.bookLibrary) return Fail(E_FAIL, "No such relationship");
  return GiveCollection({libraryRef_}, collection);
}

// One instance serves one connection. SetCore has to come before the registration methods, which
// use the stored registrar without testing it.
class ShelfAdapter : public vorm::atl::ObjectRoot,
                     public vorm::atl::CoClass<ShelfAdapter, &CLSID_ShelfAdapter>,
                     public IAdapterInstance,
                     public IAdapterInstance3,
                     public ITypeContainer,
                     public ITypeContainer2 {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ShelfAdapter)
  VORM_INTERFACE(IAdapterInstance)
  VORM_INTERFACE(IAdapterInstance2)
  VORM_INTERFACE(IAdapterInstance3)
  VORM_INTERFACE(ITypeContainer)
  VORM_INTERFACE(ITypeContainer2)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    ++g_state.liveInstances;
    return S_OK;
  }
  void FinalRelease() {
    --g_state.liveInstances;
    // Gives up the references that kept located libraries alive. A library still in use elsewhere,
    // by a book for instance, lives on until that reference goes.
    libraries_.clear();
  }

  HRESULT SetCore(IUnknown* core) override {
    Log(core != nullptr ? "SetCore(core)" : "SetCore(null)");
    // Cleared first, so a null core or one without the registrar interface leaves both registrar_
    // and g_registrar null.
    registrar_ = nullptr;
    if (core != nullptr) core->QueryInterface(ITypeRegistrar::iid, reinterpret_cast<void**>(&registrar_));
    g_registrar = registrar_.GetInterfacePtr();
    return S_OK;
  }
  HRESULT Disconnect() override {
    // Only recorded. The registrar stays until the next SetCore and the libraries until
    // FinalRelease.
    Log("Disconnect");
    return S_OK;
  }

  HRESULT RegisterTypes(IUnknown*) override {
    Log("RegisterTypes");
    // Publication goes first because its id is passed on as the base type of Book.
    registrar_->DeclareType(_bstr_t("Publication"), 0, 1, 0, &g_ids.publication);
    registrar_->DeclareType(_bstr_t("Book"), g_ids.publication, 0, 0, &g_ids.book);
    registrar_->DeclareType(_bstr_t("Library"), 0, 0, 0, &g_ids.library);
    return g_ids.publication && g_ids.book && g_ids.library ? S_OK : E_FAIL;
  }

  // Called with one type index at a time. Books and libraries name each other in their
  // relationships, so all the types must be declared before any members are.
  HRESULT RegisterTypeMembers(long typeIndex) override {
    Log("Members(" + std::to_string(typeIndex) + ")");
    long accepted = 0;
    short base = 0;
    registrar_->GetTypeIdBase(&base);
    const short type = static_cast<short>(base + typeIndex - 1);
    _variant_t none;
    if (type == g_ids.publication) {
      registrar_->RegisterProperty(type, _bstr_t("Title"), VT_BSTR, 0, -1, 0, 0, &g_ids.title);
      registrar_->RegisterProperty(type, _bstr_t("Year"), VT_I4, 0, -1, 0, 0, &g_ids.year);
      registrar_->RegisterTypeTextA(type, 0, _bstr_t("Title"), &accepted);
    } else if (type == g_ids.book) {
      registrar_->RegisterProperty(type, _bstr_t("Pages"), VT_I4, 0, -1, 0, 0, &g_ids.pages);
      registrar_->RegisterProperty(type, _bstr_t("Code"), VT_BSTR, 0, -1, 0, 0, &g_ids.code);
      registrar_->RegisterRelationship(type, _bstr_t("Library"), 3, 0, 0, _bstr_t("Library"), 0, 0, &g_ids.bookLibrary);
      registrar_->RegisterGraphicFormat(type, _bstr_t("Cover"), _bstr_t("Picture"), _bstr_t("PNG"), &g_ids.png);
      short context = 0, code = 0;
      registrar_->LookupType(_bstr_t("Library"), &context);
      // Relative to a Library: LibraryArtifact::LocateArtifact resolves this locator and the next
      // one, told apart by the numbers 1 and 2.
      registrar_->RegisterRelativeLocator(1, type, context, 0, &accepted);
      registrar_->LookupProperty(type, _bstr_t("Code"), &code);
      // The key sits at position 1, where LibraryArtifact::LocateArtifact reads it with
      // GetArgument(1). The property has to be registered before it can be looked up for this.
      registrar_->RegisterLocatorKey(1, type, 1, code, none, 1, &accepted);
      // Keyed on a property of the base type, whose id is also that of Pages.
      short title = 0;
      registrar_->RegisterRelativeLocator(2, type, context, 0, &accepted);
      registrar_->LookupProperty(type, _bstr_t("Title"), &title);
      registrar_->RegisterLocatorKey(2, type, 1, title, none, 1, &accepted);
    } else if (type == g_ids.library) {
      registrar_->RegisterProperty(type, _bstr_t("Name"), VT_BSTR, 0, -1, 0, 0, &g_ids.name);
      registrar_->RegisterRelationship(type, _bstr_t("Books"), 1, 1, 0, _bstr_t("Book"), 0, 0, &g_ids.books);
      // Needs no surrounding artifact, so it is ShelfAdapter::LocateArtifact that resolves it.
      // Name takes position 1, UserName 2 and Password 3; changing a position or name here means
      // changing how that method reads it.
      registrar_->RegisterAbsoluteLocator(1, type, 15, &accepted);
      short name = 0;
      registrar_->LookupProperty(type, _bstr_t("Name"), &name);
      registrar_->RegisterLocatorKey(1, type, 1, name, none, 1, &accepted);
      registrar_->RegisterLocatorArgument(1, type, 2, _bstr_t("UserName"), VT_BSTR, 6, -1, none, 0, &accepted);
      registrar_->RegisterLocatorArgument(1, type, 3, _bstr_t("Password"), VT_BSTR, 7, -1, none, 0, &accepted);
    }
    return S_OK;
  }

  HRESULT ProvidesTypes(BOOL* provides) override {
    *provides = TRUE;
    return S_OK;
  }

  HRESULT CheckLocatorArguments(short, long, IUnknown* arguments) override {
    IArgumentListPtr list;
    arguments->QueryInterface(IArgumentList::iid, reinterpret_cast<void**>(&list));
    _variant_t name;
    list->GetNamedArgument(_bstr_t("Name"), &name.GetVARIANT());
    // An empty library name is turned down with S_FALSE, which is not an error code.
    return _bstr_t(name).length() == 0 ? S_FALSE : S_OK;
  }

  HRESULT LocateArtifact(short typeId, long locatorId, IUnknown* arguments, IArtifactAdapter** artifact) override {
    *artifact = nullptr;
    if (typeId != g_ids.library || locatorId != 1) return E_INVALIDARG;
    IArgumentListPtr list;
    arguments->QueryInterface(IArgumentList::iid, reinterpret_cast<void**>(&list));
    _variant_t name, user, password;
    list->GetArgument(1, &name.GetVARIANT());
    list->GetNamedArgument(_bstr_t("UserName"), &user.GetVARIANT());
    list->GetNamedArgument(_bstr_t("Password"), &password.GetVARIANT());
    const std::string library = static_cast<const char*>(_bstr_t(name));
    // Logged ahead of the checks, so refused and failing attempts appear too. The entry holds the
    // library name but not the user or password.
    Log("LocateLibrary(" + library + ")");
    // Comes before the name is looked at: a wrong password gives E_ACCESSDENIED even for a library
    // that does not exist, where the right one gives S_FALSE.
    if (_bstr_t(password) != _bstr_t("secret"))
      return Fail(E_ACCESSDENIED,
                  "The password of " + std::string(static_cast<const char*>(_bstr_t(user))) + " is not right");
    if (library == "Broken") return Fail(E_FAIL, "The shelf database is broken");
    // An adapter at fault: what it throws crosses into the core.
    if (library == "Exhausted") throw std::bad_alloc();
    // Like "Exhausted" above, this name is not in kLibraries, so it must be tested before the
    // lookup or it would end as S_FALSE.
    if (library == "Faulty") throw std::runtime_error("the shelf index is corrupt");
    if (kLibraries.count(library) == 0) return S_FALSE;
    // Indexing adds an empty pointer for a new name, which is then filled by taking over the new
    // object's first reference. Later calls for that name get the same library as long as the
    // adapter lives.
    IArtifactAdapterPtr& held = libraries_[library];
    if (!held) held.Attach(new LibraryArtifact(library));
    *artifact = IArtifactAdapterPtr(held).Detach();
    return S_OK;
  }

 private:
  ITypeRegistrarPtr registrar_;
  std::map<std::string, IArtifactAdapterPtr> libraries_;
};

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<ShelfAdapter>(CLSID_ShelfAdapter,
                                         {"KDVITest.ShelfAdapter.1", kShelfProgId, "KDVI Test Shelf Adapter", "Both"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace
}  // namespace vorm::kdvitest

VORM_DEFINE_THIS_MODULE(vorm::kdvitest::g_module)

#define VORM_EXPORT extern "C" [[gnu::visibility("default")]]

VORM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return vorm::kdvitest::g_module.DllGetClassObject(clsid, riid, object);
}
VORM_EXPORT HRESULT DllCanUnloadNow() { return vorm::kdvitest::g_module.DllCanUnloadNow(); }
// Registers the class and the adapter's key "Shelf", also known as "Bookcase".
VORM_EXPORT HRESULT DllRegisterServer() {
  // The COM class is registered first; if that fails, the adapter's own key is not written.
  HRESULT hr = vorm::kdvitest::g_module.DllRegisterServer();
  if (FAILED(hr)) return hr;
  const std::string key = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Shelf";
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Name", "Shelf");
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, "ConnectData", "{CE6B8290-B463-4689-A2F8-8BD768A53263}");
  return S_OK;
}
VORM_EXPORT HRESULT DllUnregisterServer() { return vorm::kdvitest::g_module.DllUnregisterServer(); }
// Gives the address of the live state, not a copy, so a test can read the records and also change
// settings such as recoded and resourceState. It is valid only while the module stays loaded.
VORM_EXPORT vorm::kdvitest::AdapterState* KdviTestAdapterState() { return &vorm::kdvitest::g_state; }

// Asks the core for a library through a locator sink, as an adapter would. The result is 1 when
// the artifact held reports the name asked for, 0 when the call succeeds without an artifact, and
// -1 for a failed step or a different name.
VORM_EXPORT int KdviTestHeldLibrary(const char* name, const char* user, const char* password) {
  using namespace vorm::kdvitest;
  if (g_registrar == nullptr) return -1;
  IUnknownPtr made;
  if (FAILED(g_registrar->CreateLocatorSink(_bstr_t("Library"), 0, &made)) || !made) return -1;
  ILocatorSinkPtr sink;
  made->QueryInterface(ILocatorSink::iid, reinterpret_cast<void**>(&sink));
  if (!sink) return -1;
  const std::pair<const char*, const char*> values[] = {{"Name", name}, {"UserName", user}, {"Password", password}};
  for (const auto& [argument, value] : values)
    if (value != nullptr && FAILED(sink->SetArgumentValue(_bstr_t(argument), _variant_t(value)))) return -1;
  IArtifactSink* found = nullptr;
  if (FAILED(sink->GetArtifactSink(&found))) return -1;
  // The raw pointer arrives with a reference, and false takes it over without adding another.
  IArtifactSinkPtr held(found, false);
  if (!held) return 0;
  IUnknownPtr artifact;
  if (FAILED(held->GetArtifactUnknown(&artifact)) || !artifact) return -1;
  IArtifactAdapterPtr adapter;
  artifact->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(&adapter));
  _variant_t libraryName;
  // The name read here passes through recoded. With City recoded to Town, asking for City finds
  // the library but compares "Town" with "City" and gives -1.
  if (!adapter || FAILED(adapter->GetProperty(g_ids.library, g_ids.name, &libraryName.GetVARIANT()))) return -1;
  return std::string(static_cast<const char*>(_bstr_t(libraryName))) == name ? 1 : -1;
}
