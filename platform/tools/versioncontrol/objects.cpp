// The version-control tool's COM objects (objects.h).
#include "platform/tools/versioncontrol/objects.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/com/atl/guard.h"
#include "platform/com/atl/object.h"
#include "platform/com/oleauto.h"
#include "platform/com/vardate.h"
#include "platform/tools/versioncontrol/settings.h"

namespace vorm::kestrove {
namespace {

// Answered by the tool's own objects only: the object itself, so that the
// application can tell which object of its store a caller hands it.
constexpr IID IID_KvSelf = VORM_GUID("{C5E1A7F2-39B0-4D6C-8A24-71F3E9D05B8E}");

// A null BSTR is a legal empty text, so it becomes an empty string here; building a std::string
// from a null pointer would be undefined. The characters are copied before the temporary _bstr_t
// that owns them goes away.
std::string Narrow(BSTR text) { return text ? static_cast<const char*>(_bstr_t(text)) : std::string(); }

// Records the error information and passes `hr` on, so that a caller can return the result
// directly. Methods of another interface than IKvObject must name theirs in `iid`, or the error
// information is filed under the wrong one.
HRESULT Fail(HRESULT hr, const std::string& description, REFIID iid = IKvObject::iid) {
  return vorm::atl::ReportError(Kestrove::CLSID_Application, description, iid, hr);
}

// Shared answer for a member the store lacks and for one it holds as Null; a caller cannot tell
// the two apart.
HRESULT NoValue(const std::string& id, const std::string& member) {
  return Fail(E_FAIL, "The object " + id + " has no value " + member);
}

// The tool's failures: a store read that fails is an unexpected one.
struct ToolErrors : vorm::atl::ReportedBy<&Kestrove::CLSID_Application> {
  using Rows = std::tuple<vorm::atl::Catch<StoreError, &vorm::atl::AnswerWhat<StoreError, E_UNEXPECTED>>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The version-control tool ran out of memory";
};

// The command line's, whose error information names it.
struct CommandLineErrors : ToolErrors {
  // Hides the inherited function by name, not by virtual dispatch: it takes effect only where
  // Guard is instantiated with CommandLineErrors itself. The rows and constants above are
  // inherited unchanged.
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) {
    return vorm::atl::ReportError(Kestrove::CLSID_CommandLine, text, iid, hr);
  }
};

// Runs a method's body, turning its failure into a COM failure whose error
// information names the interface `iid`.
template <class F>
HRESULT Guarded(F body, REFIID iid = IKvObject::iid) {
  return vorm::atl::Guard<ToolErrors>(iid, body);
}

}  // namespace

// Makes a new COM object at each call, so two requests for the same id give different pointers.
// What ties them together is the store id, which CKvApplication::IdOf reads back. `*object` stays
// null on every failure.
HRESULT MakeObject(const std::shared_ptr<Store>& store, const std::string& id, IUnknown** object) {
  *object = nullptr;
  const std::string kindName = store->Kind(id);
  if (kindName.empty()) return Fail(E_FAIL, "The tool's store holds no object " + id);
  vorm::atl::ComObject<CKvObject>* created = nullptr;
  HRESULT hr = vorm::atl::ComObject<CKvObject>::CreateInstance(&created);
  if (FAILED(hr)) return hr;
  // The kind supplies the extra interface identifiers the object answers. It may be null, in which
  // case InternalQueryInterface answers the base interfaces only.
  created->Bind(store, id, Kestrove::FindObjectKind(kindName.c_str()));
  // As in ATL, CreateInstance returns an object with a reference count of zero; this is the
  // caller's reference.
  created->AddRef();
  *object = static_cast<IKvObject*>(created);
  return S_OK;
}

// Takes over the ids without looking them up. Objects are made one at a time in raw_Item, so an id
// the store does not hold shows up as a failure there and not here.
HRESULT MakeCollection(const std::shared_ptr<Store>& store, std::vector<std::string> ids, IKvCollection** items) {
  *items = nullptr;
  vorm::atl::ComObject<CKvCollection>* created = nullptr;
  HRESULT hr = vorm::atl::ComObject<CKvCollection>::CreateInstance(&created);
  if (FAILED(hr)) return hr;
  created->Bind(store, std::move(ids));
  created->AddRef();
  *items = created;
  return S_OK;
}

// ---- the members every object answers

HRESULT KvMembers::Read(BSTR member, StoredValue& value) {
  const std::string name = Narrow(member);
  // A fault the store keeps for this member wins over any stored value, and its code becomes the
  // HRESULT as it is. Zero means no fault.
  if (const long fault = store_->Fault(id_, name)) return Fail(fault, "The tool refuses " + name + " of " + id_);
  std::optional<StoredValue> stored = store_->Member(id_, name);
  if (!stored || stored->type == StoredValue::Type::Null) return NoValue(id_, name);
  value = *stored;
  return S_OK;
}

// Unlike the other members, the kind is answered without asking the store for a fault. Detach
// hands the BSTR to the caller, who must free it.
HRESULT KvMembers::Kind(BSTR* kind) {
  if (!kind) return E_POINTER;
  return Guarded([&] {
    *kind = _bstr_t(store_->Kind(id_).c_str()).Detach();
    return S_OK;
  });
}

// Common path of Text, Flag, Number and Date: reset the result, read the member inside the guard,
// then let `convert` write the result and say whether the stored type fits. Nothing is parsed on
// the way to a number: a member stored as the text "12" makes Number fail with E_UNEXPECTED and
// "is not a number".
template <class T, class Convert>
HRESULT KvMembers::ReadAs(BSTR member, T* value, T empty, const char* what, Convert convert) {
  if (!value) return E_POINTER;
  *value = empty;
  return Guarded([&] {
    StoredValue stored;
    HRESULT hr = Read(member, stored);
    if (FAILED(hr)) return hr;
    if (!convert(stored, *value))
      return Fail(E_UNEXPECTED, "The member " + Narrow(member) + " of " + id_ + " is not " + what);
    return S_OK;
  });
}

HRESULT KvMembers::Text(BSTR member, BSTR* value) {
  // The empty value is a typed null so that T is deduced as BSTR from both arguments; a bare
  // nullptr would not compile. Null values never get this far, since Read refuses them, so the
  // last branch is Real. Integer 7 gives "7" and real 1.5 gives "1.500000", as std::to_string
  // writes six decimals.
  return ReadAs(member, value, BSTR(nullptr), "a text", [](const StoredValue& stored, BSTR& text) {
    const std::string written = stored.type == StoredValue::Type::Text      ? stored.text
                                : stored.type == StoredValue::Type::Integer ? std::to_string(stored.integer)
                                                                            : std::to_string(stored.real);
    text = _bstr_t(written.c_str()).Detach();
    return true;
  });
}

HRESULT KvMembers::Flag(BSTR member, VARIANT_BOOL* value) {
  return ReadAs(member, value, VARIANT_BOOL(VARIANT_FALSE), "a yes/no value",
                [](const StoredValue& stored, VARIANT_BOOL& flag) {
                  // Any nonzero integer counts as true and is returned as VARIANT_TRUE, which is
                  // -1 and not 1.
                  flag = stored.integer != 0 ? VARIANT_TRUE : VARIANT_FALSE;
                  return stored.type == StoredValue::Type::Integer;
                });
}

HRESULT KvMembers::Number(BSTR member, long* value) {
  return ReadAs(member, value, 0L, "a number", [](const StoredValue& stored, long& number) {
    number = static_cast<long>(stored.integer);
    return stored.type == StoredValue::Type::Integer;
  });
}

HRESULT KvMembers::Date(BSTR member, DATE* value) {
  return ReadAs(member, value, DATE(0), "a date", [](const StoredValue& stored, DATE& date) {
    // Only texts are parsed; a stored number is refused before TextToDate is called.
    return stored.type == StoredValue::Type::Text && vorm::com::TextToDate(stored.text, date);
  });
}

namespace {

// Null yields an empty variant. That matters for list cells only, because Read has already refused
// a Null single value. Integers become VT_I4 here, while ListArray writes them as VT_I2.
_variant_t ToVariant(const StoredValue& value) {
  switch (value.type) {
    case StoredValue::Type::Integer:
      return _variant_t(static_cast<long>(value.integer));
    case StoredValue::Type::Real:
      return _variant_t(value.real);
    case StoredValue::Type::Text:
      return _variant_t(value.text.c_str());
    case StoredValue::Type::Null:
      break;
  }
  return _variant_t();
}

}  // namespace

// Example: cells at (row 10, column 0), (10, 1) and (20, 0) give rows {10, 20} and two columns, so
// a 2 by 2 array. The last cell lands at [1, 0], and [1, 1], which no cell fills, stays an empty
// variant.
HRESULT KvMembers::ListArray(const std::vector<ListCell>& cells, VARIANT* value) {
  // Rows in their order, whatever positions they were given; two
  // dimensions when any cell has a column.
  std::vector<long> rows;
  long columns = 1;
  for (const ListCell& cell : cells) {
    // Compares with the last row only, so the cells of one row must stand next to each other in
    // the list.
    if (rows.empty() || rows.back() != cell.row) rows.push_back(cell.row);
    columns = std::max(columns, cell.column + 1);
  }
  // With one dimension the second bound and the second index below are ignored. An empty list has
  // no rows and one column, and so becomes a one-dimensional array without elements.
  const bool twoDimensions = columns > 1;
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.size()), 0}, {static_cast<ULONG>(columns), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, twoDimensions ? 2 : 1, bounds);
  if (!array) return E_OUTOFMEMORY;
  for (const ListCell& cell : cells) {
    LONG at[2] = {static_cast<LONG>(std::find(rows.begin(), rows.end(), cell.row) - rows.begin()),
                  static_cast<LONG>(cell.column)};
    _variant_t element;
    // A cell with a target is an object, whatever its value holds.
    if (!cell.target.empty()) {
      IUnknown* object = nullptr;
      HRESULT hr = MakeObject(store_, cell.target, &object);
      IDispatch* dispatch = nullptr;
      if (SUCCEEDED(hr)) hr = object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch));
      // `dispatch` holds its own reference by now, so the one from MakeObject can go. After a
      // failed MakeObject the pointer is null.
      if (object) object->Release();
      if (FAILED(hr)) {
        // Destroying the array also releases the objects already stored in it.
        SafeArrayDestroy(array);
        return hr;
      }
      // The element takes over the reference from QueryInterface, hence no AddRef. Storing the
      // element copies it with a reference of its own, and the element's destructor releases this
      // one.
      element.vt = VT_DISPATCH;
      element.pdispVal = dispatch;
    } else if (cell.value.type == StoredValue::Type::Integer) {
      // Integers in a list need to lie between -32768 and 32767 to keep their value.
      element.vt = VT_I2;
      element.iVal = static_cast<SHORT>(cell.value.integer);
    } else {
      element = ToVariant(cell.value);
    }
    SafeArrayPutElement(array, at, &element.GetVARIANT());
  }
  // Filled in only once the array is complete, so a failure leaves the variant empty. The caller
  // now owns the array and frees it by clearing the variant.
  value->vt = VT_ARRAY | VT_VARIANT;
  value->parray = array;
  return S_OK;
}

HRESULT KvMembers::Value(BSTR member, VARIANT* value) {
  if (!value) return E_POINTER;
  // Initialised rather than cleared: an out parameter may hold garbage, which VariantClear would
  // try to free.
  VariantInit(value);
  return Guarded([&] {
    const std::string name = Narrow(member);
    if (const long fault = store_->Fault(id_, name)) return Fail(fault, "The tool refuses " + name + " of " + id_);
    // A list takes precedence; only a member without one is read as a single value.
    if (std::optional<std::vector<ListCell>> cells = store_->List(id_, name)) return ListArray(*cells, value);
    StoredValue stored;
    HRESULT hr = Read(member, stored);
    if (FAILED(hr)) return hr;
    *value = ToVariant(stored).Detach();
    return S_OK;
  });
}

HRESULT KvMembers::Object(BSTR member, IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return Guarded([&] {
    const std::string name = Narrow(member);
    if (const long fault = store_->Fault(id_, name)) return Fail(fault, "The tool refuses " + name + " of " + id_);
    const std::vector<std::string> targets = store_->Links(id_, name, "");
    // No link is a success with a null object, so callers must check the pointer as well as the
    // HRESULT. Of several links only the first is answered.
    if (targets.empty()) return S_OK;
    return MakeObject(store_, targets.front(), object);
  });
}

HRESULT KvMembers::Collection(BSTR member, VARIANT argument, IKvCollection** items) {
  if (!items) return E_POINTER;
  *items = nullptr;
  return Guarded([&] {
    const std::string name = Narrow(member);
    if (const long fault = store_->Fault(id_, name)) return Fail(fault, "The tool refuses " + name + " of " + id_);
    // The argument selects links by its text form: the number 3 gives "3" and TRUE gives "1", the
    // same as the number 1. Variants of other types, such as an empty one, leave the selection
    // empty.
    std::string selected;
    if (argument.vt == VT_BSTR) selected = Narrow(argument.bstrVal);
    else if (argument.vt == VT_I4 || argument.vt == VT_I2) selected = argument.vt == VT_I4 ? std::to_string(argument.lVal) : std::to_string(argument.iVal);
    else if (argument.vt == VT_BOOL) selected = argument.boolVal ? "1" : "0";
    // A number 0 (or FALSE) selects nothing: the entries stored without argument and with it alike.
    if (selected == "0") selected.clear();
    // Without matching links the caller still gets a collection, with a count of 0, where Object
    // answers null.
    return MakeCollection(store_, store_->Links(id_, name, selected), items);
  });
}

HRESULT KvMembers::Lookup(BSTR kind, BSTR key, IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return Guarded([&] {
    const std::string kindName = Narrow(kind);
    // Faults for lookups are kept under a composed name: looking up the kind "Region" asks for a
    // fault of "LookupRegion".
    const std::string lookup = "Lookup" + kindName;
    if (const long fault = store_->Fault(id_, lookup)) return Fail(fault, "The tool refuses " + lookup + " of " + id_);
    std::optional<std::string> target = store_->Lookup(id_, kindName, Narrow(key));
    // A key that is not found is a success with a null object.
    if (!target) return S_OK;
    return MakeObject(store_, *target, object);
  });
}

// ---- objects and collections

HRESULT CKvObject::InternalQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  bool answers = riid == IUnknown::iid || riid == IDispatch::iid || riid == IKvObject::iid;
  // Hands out the CKvObject pointer itself and not an interface pointer, so only code that knows
  // the class may ask for it. It counts as a reference like any other.
  if (riid == IID_KvSelf) {
    *out = this;
    AddRef();
    return S_OK;
  }
  // The identifiers of the object's kind are all answered with the one IKvObject pointer returned
  // below. Null entries in the table are skipped.
  if (kind_)
    for (const IID* iid : kind_->iids)
      if (iid && *iid == riid) answers = true;
  if (!answers) return E_NOINTERFACE;
  *out = static_cast<IKvObject*>(this);
  AddRef();
  return S_OK;
}

HRESULT CKvCollection::raw_Count(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(ids_.size());
  return S_OK;
}

HRESULT CKvCollection::raw_Item(VARIANT index, IUnknown** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  // Reading the index asks an object for its value, which may fail any way:
  // inside the guard.
  return Guarded([&] {
    // The conversion lets a caller pass any variant that can become a whole number, such as the
    // text "2".
    _variant_t position;
    if (FAILED(VariantChangeType(&position.GetVARIANT(), &index, 0, VT_I4))) return E_INVALIDARG;
    // Positions count from 1: in a list of three, 1 to 3 reach ids_[0] to ids_[2], while 0 and 4
    // fail.
    if (position.lVal < 1 || position.lVal > static_cast<long>(ids_.size()))
      return Fail(E_INVALIDARG, "No item " + std::to_string(position.lVal) + " in a list of " +
                                    std::to_string(ids_.size()), IKvCollection::iid);
    return MakeObject(store_, ids_[position.lVal - 1], item);
  }, IKvCollection::iid);
}

// ---- the application

HRESULT CKvApplication::FinalConstruct() {
  // A store that fails to open still leaves a usable object: creation succeeds, `members_` keeps
  // its null store, and the text is saved for Ready to report.
  try {
    members_.Bind(OpenConfiguredStore(), "application");
  } catch (const StoreError& error) {
    failure_ = error.what();
  }
  return S_OK;
}

HRESULT CKvApplication::Ready() {
  // The null store is the only mark of a failed opening; `failure_` has meaning only then.
  return members_.GetStore() ? S_OK : Fail(E_UNEXPECTED, failure_, IKvApplication::iid);
}

// This and the following methods must call Ready first, because KvMembers uses its store without
// checking it for null.
HRESULT CKvApplication::raw_Kind(BSTR* kind) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Kind(kind);
}
HRESULT CKvApplication::raw_Text(BSTR member, BSTR* value) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Text(member, value);
}
HRESULT CKvApplication::raw_Flag(BSTR member, VARIANT_BOOL* value) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Flag(member, value);
}
HRESULT CKvApplication::raw_Number(BSTR member, long* value) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Number(member, value);
}
HRESULT CKvApplication::raw_Date(BSTR member, DATE* value) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Date(member, value);
}
HRESULT CKvApplication::raw_Value(BSTR member, VARIANT* value) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Value(member, value);
}
HRESULT CKvApplication::raw_Object(BSTR member, IUnknown** object) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Object(member, object);
}
HRESULT CKvApplication::raw_Collection(BSTR member, VARIANT argument, IKvCollection** items) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Collection(member, argument, items);
}
HRESULT CKvApplication::raw_Lookup(BSTR kind, BSTR key, IUnknown** object) {
  HRESULT hr = Ready();
  return FAILED(hr) ? hr : members_.Lookup(kind, key, object);
}

// Only CKvObject answers IID_KvSelf, so a null pointer, a foreign object and the application
// itself all give an empty id.
std::string CKvApplication::IdOf(IUnknown* object) {
  CKvObject* self = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_KvSelf, reinterpret_cast<void**>(&self)))) return "";
  // Copied before the release, which may destroy the object that holds the id.
  std::string id = self->Id();
  static_cast<IKvObject*>(self)->Release();
  return id;
}

HRESULT CKvApplication::raw_SelectorOf(IUnknown* object, BSTR* selector) {
  if (!selector) return E_POINTER;
  *selector = nullptr;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  const std::string id = IdOf(object);
  if (id.empty()) return Fail(E_INVALIDARG, "The object is not one of the tool's", IKvApplication::iid);
  // A temporary reader bound to the object's id but to the application's store. It gives the
  // selector the same fault check and error texts as the object's own Text.
  KvMembers members;
  members.Bind(members_.GetStore(), id);
  return members.Text(_bstr_t("Selector"), selector);
}

HRESULT CKvApplication::raw_ActivityOf(IUnknown* version, IUnknown** activity) {
  if (!activity) return E_POINTER;
  *activity = nullptr;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  const std::string id = IdOf(version);
  if (id.empty()) return Fail(E_INVALIDARG, "The object is not one of the tool's", IKvApplication::iid);
  return Guarded([&] {
    // Searches backwards: the activity is an object whose "ChangeSet" refers to the version. The
    // first one found is answered, and none is a success with a null result.
    const std::vector<std::string> activities = members_.GetStore()->Referrers("ChangeSet", id);
    return activities.empty() ? S_OK : MakeObject(members_.GetStore(), activities.front(), activity);
  });
}

HRESULT CKvApplication::raw_CheckedOutFiles(VARIANT paths, long allViews, long allUsers, IKvCollection** files) {
  if (!files) return E_POINTER;
  *files = nullptr;
  HRESULT hr = Ready();
  if (FAILED(hr)) return hr;
  // The type is tested before `parray` is touched, as that field is valid only for an array.
  if (allViews != 0 || allUsers != 0 || paths.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(paths.parray) != 1)
    return Fail(E_INVALIDARG, "A checked-out file query takes a list of paths and no options", IKvApplication::iid);
  return Guarded([&] {
    const std::shared_ptr<Store>& store = members_.GetStore();
    // Starting values of an empty range: the loop does not run unless the bounds are read. The
    // lower bound comes from the caller's array and need not be 0.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(paths.parray, 1, &lower);
    SafeArrayGetUBound(paths.parray, 1, &upper);
    std::vector<std::string> found;
    for (LONG i = lower; i <= upper; ++i) {
      // Declared inside the loop so that each element's copy is freed before the next one is
      // fetched.
      _variant_t path;
      SafeArrayGetElement(paths.parray, &i, &path.GetVARIANT());
      if (path.vt != VT_BSTR) return Fail(E_INVALIDARG, "A path of the query is not a text", IKvApplication::iid);
      const std::optional<std::string> element = store->FindByMember("ExtendedPath", Narrow(path.bstrVal));
      // A path unknown to the store adds nothing and does not fail the query. Files follow the
      // order of the paths, and a path given twice contributes its files twice.
      if (!element) continue;
      for (const std::string& file : store->Links(*element, "CheckedOutFiles", "")) found.push_back(file);
    }
    return MakeCollection(store, std::move(found), files);
  });
}

// ---- the command line

HRESULT CKvCommandLine::raw_Run(BSTR command, BSTR* output) {
  if (!output) return E_POINTER;
  *output = nullptr;
  const std::string line = Narrow(command);
  // The whole line must match exactly, including case; a trailing blank makes it an unknown
  // command. This is decided before any store is opened.
  if (line != "lsregion")
    return vorm::atl::ReportError(Kestrove::CLSID_CommandLine, "Unknown command: " + line, IKvCommandLine::iid,
                                  E_INVALIDARG);
  return vorm::atl::Guard<CommandLineErrors>(IKvCommandLine::iid, [&] {
    // Asked for at each run, whereas the application does so once, when it is created.
    std::shared_ptr<Store> store = OpenConfiguredStore();
    std::string text;
    for (const std::string& region : store->ObjectsOfKind("Region")) {
      std::optional<StoredValue> name = store->Member(region, "Name");
      // A region without a name is listed by its id: one named "east" and a nameless "r2" give
      // "east\r\nr2\r\n". With no regions the output is an empty text.
      text += (name ? name->text : region) + "\r\n";
    }
    *output = _bstr_t(text.c_str()).Detach();
    return S_OK;
  });
}

}  // namespace vorm::kestrove
