// The recording core (recordingcore.h).
#include "adapters/modelserver/tests/recordingcore.h"

#include <algorithm>

namespace zptest {

// A null or empty text gives "". The length is tested first because the converted pointer can be
// null for a null string, and building a std::string from null is undefined.
std::string Narrow(const OLECHAR* text) {
  const _bstr_t copy(text);
  return copy.length() ? static_cast<const char*>(copy) : "";
}

// The object starts without a reference, so this AddRef supplies the one the caller must release.
RecordingCore* RecordingCore::Create() {
  auto* core = new vorm::atl::ComObject<RecordingCore>();
  core->AddRef();
  return core;
}

// Ids run upwards from kTypeIdBase, so 101 is index 0 and 103 is index 2. Id 0, used for "no
// base", gives -101 and thus null, which is what ends a walk up the base chain. The pointer refers
// into the vector and is valid only until the next type is declared.
const RecordingCore::Type* RecordingCore::TypeOf(short id) const {
  const int index = id - kTypeIdBase;
  return index >= 0 && index < static_cast<int>(types_.size()) ? &types_[index] : nullptr;
}

// An undeclared id is written as its number, so a wrong id stays visible in the listing.
std::string RecordingCore::Name(short typeId) const {
  const Type* type = TypeOf(typeId);
  return type ? type->name : std::to_string(typeId);
}

bool RecordingCore::Refuses(const std::string& name) const {
  return std::find(refused.begin(), refused.end(), name) != refused.end();
}

// Gives 0 for an unknown name, which cannot clash with a real id since those start at 101. With
// duplicate names the first declared wins.
short RecordingCore::TypeId(const std::string& name) const {
  for (size_t i = 0; i < types_.size(); ++i)
    if (types_[i].name == name) return static_cast<short>(kTypeIdBase + i);
  return 0;
}

// Searches the type itself and then its bases, so a member of the derived type hides one of the
// same name further up. With type 102 based on 101 and members registered as 101 A, 102 X, 101 B,
// looking up B from 102 gives {101, 2}. The chain must end in an id without a type.
std::pair<short, short> RecordingCore::Find(const std::vector<Member>& members, const std::string& type,
                                            const std::string& name) const {
  for (short id = TypeId(type); const Type* t = TypeOf(id); id = t->baseId) {
    short index = 0;
    for (const Member& m : members) {
      // Members of other types are not counted, so the index equals the id handed out at
      // registration, whatever the order in which types were registered.
      if (m.typeId != id) continue;
      ++index;
      if (m.name == name) return {id, index};
    }
  }
  return {0, 0};
}

std::pair<short, short> RecordingCore::FindProperty(const std::string& type, const std::string& name) const {
  return Find(properties_, type, name);
}

std::pair<short, short> RecordingCore::FindRelationship(const std::string& type, const std::string& name) const {
  return Find(relationships_, type, name);
}

// The id is taken before the type is appended, when the size is still the new entry's index.
// Reversing the two steps would shift every id by one.
HRESULT RecordingCore::DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE, short* typeId) {
  *typeId = static_cast<short>(kTypeIdBase + types_.size());
  types_.push_back({Narrow(name), baseTypeId});
  lines.push_back("type " + Narrow(name) + " base " + (baseTypeId ? Name(baseTypeId) : "-") +
                  (abstractType ? " abstract" : ""));
  return S_OK;
}

HRESULT RecordingCore::RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further,
                                        long writable, long, short* propertyId) {
  *propertyId = 0;
  // A refusal is reported through id 0 with S_OK, not through a failed call. It leaves neither a
  // member nor a line, so later ids of the type have no gap.
  if (Refuses(Narrow(name))) return S_OK;
  // Appended before counting, so a type's first property gets id 1 and 0 stays free to mean
  // refused.
  properties_.push_back({typeId, Narrow(name)});
  *propertyId = static_cast<short>(std::count_if(properties_.begin(), properties_.end(),
                                                 [typeId](const Member& m) { return m.typeId == typeId; }));
  lines.push_back("  property " + Name(typeId) + "." + Narrow(name) + " vt=" + std::to_string(valueType) +
                  " flags=" + std::to_string(flags) + " further=" + std::to_string(further) +
                  " writable=" + std::to_string(writable));
  return S_OK;
}

HRESULT RecordingCore::RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                                            BSTR targetTypeName, long, long lastFlag, short* relationshipId) {
  *relationshipId = 0;
  if (Refuses(Narrow(name))) return S_OK;
  // Relationships are numbered apart from properties: a type's first relationship has id 1 even
  // when it already has properties.
  relationships_.push_back({typeId, Narrow(name)});
  *relationshipId = static_cast<short>(std::count_if(relationships_.begin(), relationships_.end(),
                                                     [typeId](const Member& m) { return m.typeId == typeId; }));
  lines.push_back("  relationship " + Name(typeId) + "." + Narrow(name) + " -> " + Narrow(targetTypeName) +
                  " mode=" + std::to_string(mode) + (multiplicity ? " many" : " one") +
                  " settable=" + std::to_string(settable) + " last=" + std::to_string(lastFlag));
  return S_OK;
}

// Format ids come from one counter shared by all types, unlike member ids. Refusal goes by the
// format word, not the name, and uses up no number.
HRESULT RecordingCore::RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord,
                                             short* formatId) {
  *formatId = Refuses(Narrow(formatWord)) ? 0 : ++formats_;
  if (*formatId)
    lines.push_back("  format " + Name(typeId) + "." + Narrow(name) + " " + Narrow(category) + " " +
                    Narrow(formatWord));
  return S_OK;
}

HRESULT RecordingCore::LookupType(BSTR name, short* typeId) {
  *typeId = TypeId(Narrow(name));
  return S_OK;
}

// The caller owns the returned copy and must free it. For an unknown id the output is left
// untouched.
HRESULT RecordingCore::GetTypeName(short typeId, BSTR* name) {
  const Type* type = TypeOf(typeId);
  if (!type) return E_INVALIDARG;
  *name = _bstr_t(type->name.c_str()).copy();
  return S_OK;
}

// The id counts within the given type alone and bases are not searched, so the type must be the
// one that declared the property, as FindProperty returns it.
HRESULT RecordingCore::GetPropertyName(short typeId, short propertyId, BSTR* name) {
  short index = 0;
  // The type is compared first, so the index advances only for members of that type.
  for (const Member& m : properties_)
    if (m.typeId == typeId && ++index == propertyId) {
      *name = _bstr_t(m.name.c_str()).copy();
      return S_OK;
    }
  return E_INVALIDARG;
}

// Follows the same per-type numbering as the property names, over the separate list of
// relationships.
HRESULT RecordingCore::GetRelationshipName(long typeId, long relationshipId, BSTR* name) {
  long index = 0;
  for (const Member& m : relationships_)
    if (m.typeId == typeId && ++index == relationshipId) {
      *name = _bstr_t(m.name.c_str()).copy();
      return S_OK;
    }
  return E_INVALIDARG;
}

HRESULT RecordingCore::GetTypeIdBase(short* typeId) {
  *typeId = kTypeIdBase;
  return S_OK;
}

// Unlike a refused property, a refused locator still leaves its line, so the listing shows the
// attempt. The single word "locator" in `refused` turns down absolute and relative locators alike.
HRESULT RecordingCore::RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) {
  *accepted = Refuses("locator") ? 0 : 1;
  lines.push_back("  locator " + Name(typeId) + " " + std::to_string(locatorId) + " absolute value=" +
                  std::to_string(value));
  return S_OK;
}

HRESULT RecordingCore::RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                               long* accepted) {
  *accepted = Refuses("locator") ? 0 : 1;
  lines.push_back("  locator " + Name(typeId) + " " + std::to_string(locatorId) + " in " + Name(contextTypeId) +
                  " value=" + std::to_string(value));
  return S_OK;
}

// A property id is ambiguous without its declaring type, so the line borrows the name from the
// latest LookupProperty. That call must come directly before this one, or the line shows another
// property's name.
HRESULT RecordingCore::RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId,
                                          VARIANT, long optional, long* accepted) {
  *accepted = 1;
  // The property id is the declaring type's; the name is the one looked up for it.
  lines.push_back("  key " + Name(typeId) + " locator " + std::to_string(locatorId) + " argument " +
                  std::to_string(argumentNumber) + " property " + lastLookup_ + "#" + std::to_string(propertyId) +
                  " optional=" + std::to_string(optional));
  return S_OK;
}

HRESULT RecordingCore::RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long,
                                               long, long, VARIANT, long optional, long* accepted) {
  *accepted = 1;
  lines.push_back("  argument " + Name(typeId) + " locator " + std::to_string(locatorId) + " " +
                  std::to_string(argumentNumber) + " " + Narrow(name) + " optional=" + std::to_string(optional));
  return S_OK;
}

// Only the id is returned, although the search may have ended in a base type; an inherited
// property thus gives its number within that base. An unknown name gives 0 with S_OK.
HRESULT RecordingCore::LookupProperty(short typeId, BSTR name, short* propertyId) {
  const Type* type = TypeOf(typeId);
  *propertyId = type ? FindProperty(type->name, Narrow(name)).second : 0;
  // Kept even when nothing was found, so a key registered with id 0 still names what was looked
  // for.
  lastLookup_ = Narrow(name);
  return S_OK;
}

HRESULT RecordingCore::LookupRelationship(long typeId, BSTR name, short* relationshipId) {
  const Type* type = TypeOf(static_cast<short>(typeId));
  *relationshipId = type ? FindRelationship(type->name, Narrow(name)).second : 0;
  return S_OK;
}

HRESULT RecordingCore::RegisterTypeTextA(short typeId, long value, BSTR text, long* success) {
  *success = 1;
  lines.push_back("  text " + Name(typeId) + " " + std::to_string(value) + " " + Narrow(text));
  return S_OK;
}

// Records the same line as the A form, so a listing cannot tell which of the two was called.
HRESULT RecordingCore::RegisterTypeTextB(short typeId, long value, BSTR text, long* success) {
  return RegisterTypeTextA(typeId, value, text, success);
}

namespace {

// A locator sink that records what the adapter writes into it and knows no
// artifact yet (so the adapter makes its object itself).
class RecordingSink : public vorm::atl::ObjectRoot, public ILocatorSink {
 public:
  VORM_BEGIN_INTERFACE_TABLE(RecordingSink)
  VORM_INTERFACE(ILocatorSink)
  VORM_END_INTERFACE_TABLE()

  void Init(std::vector<std::string>* lines) { lines_ = lines; }
  HRESULT ReadValue(long* value) override {
    *value = 0;
    return S_OK;
  }
  HRESULT SetKeyValue(long, VARIANT) override { return S_OK; }
  // The value is converted to text on a copy, leaving the caller's variant alone: a number 42
  // under Path is recorded as "Path=42". A value that cannot become a string raises a _com_error
  // here.
  HRESULT SetArgumentValue(BSTR name, VARIANT value) override {
    _variant_t text(value);
    text.ChangeType(VT_BSTR);
    lines_->push_back(Narrow(name) + "=" + Narrow(text.bstrVal));
    return S_OK;
  }
  HRESULT FindArgument(BSTR, long* value) override {
    *value = 0;
    return S_OK;
  }
  HRESULT ReadText(BSTR* text) override {
    *text = nullptr;
    return S_OK;
  }
  HRESULT SinkCall8(IUnknown** object) override {
    *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetArtifactSink(IArtifactSink** sink) override {
    *sink = nullptr;
    return S_OK;
  }

 private:
  // Borrowed from the core, so the core must outlive the sink, and Init must run before an
  // argument is written.
  std::vector<std::string>* lines_ = nullptr;
};

}  // namespace

// QueryInterface gives the new sink its first reference, which belongs to the caller. Init comes
// before it, so the sink is not handed out without its list. All sinks of a core write to the same
// list, in call order.
HRESULT RecordingCore::CreateLocatorSink(BSTR, long, IUnknown** sink) {
  auto* created = new vorm::atl::ComObject<RecordingSink>();
  created->Init(&locatorWrites);
  return created->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(sink));
}

HRESULT RecordingCore::GetTraceLevel(long* level) {
  *level = traceLevel;
  return S_OK;
}

// Kept apart from `lines`, so log output cannot disturb a comparison of the registration listing.
HRESULT RecordingCore::Trace(BSTR line) {
  traces.push_back(Narrow(line));
  return S_OK;
}

HRESULT RecordingCore::TraceError(BSTR line) {
  errors.push_back(Narrow(line));
  return S_OK;
}

}  // namespace zptest
