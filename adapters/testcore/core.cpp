// The stand-in core of the adapters' tests (core.h).
#include "adapters/testcore/core.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/com/atl/error.h"

namespace adaptertest {
namespace {

// FindMember, RegisterGraphicFormat and CreateLocatorSink each count their steps along baseId
// against this bound. A type more than 63 steps above the starting one is not visited.
constexpr size_t kMaxChain = 64;  // a base chain the adapter made circular still ends

// Argument names compare without regard to case, as the core's do.
bool SameName(std::string_view a, std::string_view b) {
  // The size test comes first because this form of std::equal takes its length from a alone and
  // would read past a shorter b. The casts matter because tolower is undefined for a negative
  // char, as a byte above 127 can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Id 0 stands for a declaration that was not accepted, so the recorded lines show 3 as "3" and 0
// as "refused".
std::string Id(short id) { return id ? std::to_string(id) : "refused"; }
std::string Refused(long accepted) { return accepted ? "" : " refused"; }

// copy() allocates a string of its own, so the result outlives the temporary _bstr_t. Whoever
// receives it must free it with SysFreeString.
BSTR Copy(const std::string& text) { return _bstr_t(text.c_str()).copy(); }

// Only the error is produced here; the callers zero their out parameter before they return this
// result.
HRESULT NotAvailable(const char* what) {
  return vorm::atl::ReportError(GUID_NULL,
                                std::string("This ") + what + " call is not available in this data-services core",
                                ITypeRegistrar::iid, E_NOTIMPL);
}

// A value as the core writes it into a locator text.
std::string ValueText(const VARIANT& value) {
  // VariantChangeType needs an initialised destination, and the string it allocates is freed by
  // VariantClear once it has been narrowed. A 32-bit integer 42 gives "42"; a value with no string
  // form, such as VT_NULL, gives empty text rather than an error.
  VARIANT text;
  VariantInit(&text);
  std::string out;
  if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) out = Narrow(text.bstrVal);
  VariantClear(&text);
  return out;
}

// Backslash and quote are both escaped, so the closing quote stays unambiguous: O'Neil becomes
// 'O\'Neil' and a\b becomes 'a\\b'.
void AppendQuoted(std::string& out, const std::string& value) {
  out += '\'';
  for (char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += '\'';
}

// Filled by an adapter's type callback with an object's locator values: it
// names the type's identity locator (ReadValue) and finds the artifact the
// core holds for the segment written.
class LocatorSink : public vorm::atl::ObjectRoot, public ILocatorSink, public ISupportErrorInfo {
 public:
  VORM_BEGIN_INTERFACE_TABLE(LocatorSink)
  VORM_INTERFACE(ILocatorSink)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  void Init(Core* core, std::string typeName, LocatorRecord locator) {
    core_ = core;
    typeName_ = std::move(typeName);
    locator_ = std::move(locator);
    // values_ and given_ run parallel to locator_.arguments, so Init has to come before any
    // setter. The locator is the sink's own copy, and arguments registered on the type later do
    // not reach it.
    values_.assign(locator_.arguments.size(), std::string());
    given_.assign(locator_.arguments.size(), false);
  }

  // Answers the locator's id, not the value field that was registered with it.
  HRESULT ReadValue(long* value) override {
    *value = locator_.id;
    return S_OK;
  }
  HRESULT SetKeyValue(long keyId, VARIANT value) override {
    // keyId is matched against the registered argument number, not the position in the vector; the
    // numbers may have gaps.
    for (size_t i = 0; i < locator_.arguments.size(); ++i)
      if (locator_.arguments[i].number == keyId) return Set(i, value);
    return NoArgument();
  }
  HRESULT SetArgumentValue(BSTR name, VARIANT value) override {
    // A test can preset a failure in the core. It is checked before the name is looked at, so even
    // an unknown argument name reports the preset error. SetKeyValue does not consult it.
    if (FAILED(core_->sinkFailure))
      return vorm::atl::ReportError(GUID_NULL, core_->sinkFailureText, ILocatorSink::iid, core_->sinkFailure);
    for (size_t i = 0; i < locator_.arguments.size(); ++i)
      if (SameName(locator_.arguments[i].name, Narrow(name))) return Set(i, value);
    return NoArgument();
  }
  HRESULT FindArgument(BSTR name, long* value) override {
    *value = 0;
    // A name that matches nothing still succeeds and leaves 0, which cannot be confused with a
    // registered argument because AddArgument refuses numbers below 1.
    for (const ArgumentRecord& argument : locator_.arguments)
      if (SameName(argument.name, Narrow(name))) *value = argument.number;
    return S_OK;
  }
  HRESULT ReadText(BSTR* text) override {
    *text = Copy(Written());
    return S_OK;
  }
  HRESULT SinkCall8(IUnknown** object) override {
    *object = nullptr;
    return vorm::atl::ReportError(GUID_NULL, "This locator-sink call is not available in this data-services core",
                                  ILocatorSink::iid, E_NOTIMPL);
  }
  HRESULT GetArtifactSink(IArtifactSink** sink) override {
    *sink = nullptr;
    // The lookup is by the exact text Written builds, so an entry in held must use the same type
    // name, argument order, spacing and escaping. A miss is not an error: the call succeeds with a
    // null sink. Detach hands the reference over to the caller.
    auto found = core_->held.find(Written());
    if (found != core_->held.end()) *sink = MakeArtifactSink(found->second).Detach();
    return S_OK;
  }
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == ILocatorSink::iid ? S_OK : S_FALSE; }

 private:
  HRESULT Set(size_t i, const VARIANT& value) {
    // A second call for the same argument replaces the first. A value that cannot be converted is
    // stored as empty text but still counts as given.
    values_[i] = ValueText(value);
    given_[i] = true;
    return S_OK;
  }
  HRESULT NoArgument() const {
    return vorm::atl::ReportError(GUID_NULL, "The locator of type '" + typeName_ + "' has no such argument",
                                  ILocatorSink::iid, E_INVALIDARG);
  }
  // "Type(Name='value', ...)" of the arguments given.
  std::string Written() const {
    // Arguments appear in the locator's order, whatever order the adapter set them in, and those
    // not given are left out. For type File with Path set to a'b and Version unset, the text is
    // File(Path='a\'b'); with nothing set it is File().
    std::string out = typeName_ + "(";
    bool first = true;
    for (size_t i = 0; i < given_.size(); ++i) {
      if (!given_[i]) continue;
      out += (first ? "" : ", ") + locator_.arguments[i].name + "=";
      AppendQuoted(out, values_[i]);
      first = false;
    }
    return out + ")";
  }

  Core* core_ = nullptr;  // not counted: the core outlives its sinks in the tests
  std::string typeName_;
  LocatorRecord locator_;
  std::vector<std::string> values_;
  // Kept apart from values_ so that an argument set to empty text is still written, as Name='',
  // while one never set is omitted.
  std::vector<bool> given_;
};

}  // namespace

std::string Narrow(const OLECHAR* text) {
  // A null BSTR is a valid empty string in COM, so it is read as one here and callers need no
  // check of their own.
  if (text == nullptr) return {};
  const _bstr_t copy(text);
  // The char pointer belongs to copy; the returned std::string takes the characters before copy is
  // destroyed.
  return copy.length() ? static_cast<const char*>(copy) : "";
}

const ArgumentRecord* LocatorRecord::Key() const {
  // AddArgument keeps the arguments sorted by number, so with several keys this finds the
  // lowest-numbered one. The pointer goes stale when an argument is inserted.
  for (const ArgumentRecord& argument : arguments)
    if (argument.key) return &argument;
  return nullptr;
}

const TypeRecord* Schema::Find(const std::string& name) const {
  // The comparison is case-sensitive; LookupType adds the looser match. The pointer refers into
  // the types vector and must not be kept across a DeclareType that adds a type.
  for (const TypeRecord& type : types)
    if (type.name == name) return &type;
  return nullptr;
}

// The non-const overload changes nothing, so both share its range check.
const TypeRecord* Schema::Find(short id) const { return const_cast<Schema*>(this)->Find(id); }

TypeRecord* Schema::Find(short id) {
  // Type ids are dense, and the index is the distance from kFirstTypeId: kFirstTypeId + 2 is the
  // third record. A lower id would wrap to a huge index, and the return line tests for it
  // explicitly as well.
  const size_t index = static_cast<size_t>(id - Core::kFirstTypeId);
  return id >= Core::kFirstTypeId && index < types.size() ? &types[index] : nullptr;
}

Core* Core::Create() {
  // The reference added here belongs to the caller, who must release it.
  auto* core = new vorm::atl::ComObject<Core>();
  core->AddRef();
  return core;
}

HRESULT Core::QueryRegistrar(void* object, REFIID, void** out) {
  // The cast is right only if object was passed as a Core pointer; a pointer to one of its
  // interfaces would have a different address.
  auto* self = static_cast<Core*>(object);
  // Clearing this flag lets a test see how an adapter behaves when the core does not offer the
  // registrar.
  if (!self->answerRegistrar) return E_NOINTERFACE;
  *out = static_cast<ITypeRegistrar*>(self);
  // The pointer handed out carries its own reference, as COM requires of a query.
  static_cast<ITypeRegistrar*>(self)->AddRef();
  return S_OK;
}

HRESULT Core::QueryLog(void* object, REFIID, void** out) {
  auto* self = static_cast<Core*>(object);
  if (!self->answerLog) return E_NOINTERFACE;
  *out = static_cast<IAdapterLog*>(self);
  static_cast<IAdapterLog*>(self)->AddRef();
  return S_OK;
}

// An exact, case-sensitive match. Types, properties and relationships are tested by name, graphic
// formats by their word.
bool Core::Refuses(const std::string& name) const {
  return std::find(refused.begin(), refused.end(), name) != refused.end();
}

std::string Core::TypeName(short typeId) const {
  const TypeRecord* type = schema.Find(typeId);
  // The dash keeps a recorded line readable when the id is unknown.
  return type ? type->name : "-";
}

short Core::TypeId(const std::string& name) const {
  const TypeRecord* type = schema.Find(name);
  return type ? type->id : 0;
}

// Yields the declaring type's id together with the member's id, because member ids restart at 1 in
// each type. If B derives from A and Name is A's second property, a search from B gives {id of A,
// 2}. The nearest type wins, so a redeclared name hides the base's, and {0, 0} means not found.
template <class Member>
std::pair<short, short> Core::FindMember(const std::string& type, const std::string& name,
                                         std::vector<Member> TypeRecord::*members) const {
  size_t length = 0;
  for (const TypeRecord* t = schema.Find(type); t && length < kMaxChain; t = schema.Find(t->baseId), ++length)
    for (const Member& member : t->*members)
      if (member.name == name) return {t->id, member.id};
  return {0, 0};
}

std::pair<short, short> Core::FindProperty(const std::string& type, const std::string& name) const {
  return FindMember(type, name, &TypeRecord::properties);
}

std::pair<short, short> Core::FindRelationship(const std::string& type, const std::string& name) const {
  return FindMember(type, name, &TypeRecord::relationships);
}

HRESULT Core::DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes, short* typeId) {
  const std::string text = Narrow(name);
  *typeId = TypeId(text);
  // Declaring a known name again answers its existing id and leaves the record as it was. An empty
  // name, a name on the refused list or an unknown base leaves the id at 0. The call still returns
  // S_OK, so the id is the only sign of refusal.
  if (*typeId == 0 && !text.empty() && !Refuses(text) && (baseTypeId == 0 || schema.Find(baseTypeId))) {
    *typeId = static_cast<short>(kFirstTypeId + schema.types.size());
    // The id was computed from the size before this push, which is what makes the new record's
    // index agree with Schema::Find.
    schema.types.push_back({*typeId, text, baseTypeId, abstractType != 0, ownTypes != 0, {}, {}, {}, {}, {}});
  }
  // Each call is recorded, accepted or not, with the arguments as the adapter passed them.
  lines.push_back("type " + Id(*typeId) + " " + text + " base=" + TypeName(baseTypeId) +
                  " abstract=" + std::to_string(abstractType) + " own=" + std::to_string(ownTypes));
  return S_OK;
}

HRESULT Core::RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further, long writable,
                               long, short* propertyId) {
  const std::string text = Narrow(name);
  TypeRecord* type = schema.Find(typeId);
  *propertyId = 0;
  // Only the type's own properties are compared, so a derived type may reuse a base's name. Unlike
  // a repeated type, a repeated property is refused with id 0.
  const bool known = type && std::any_of(type->properties.begin(), type->properties.end(),
                                         [&](const PropertyRecord& p) { return p.name == text; });
  if (type && !known && !text.empty() && !Refuses(text)) {
    *propertyId = static_cast<short>(type->properties.size() + 1);
    type->properties.push_back({*propertyId, text, valueType, flags, further, writable});
    // order holds accepted registrations only, properties, relationships, formats and locators
    // interleaved as they came, whereas lines also shows the refused ones.
    type->order.push_back("property " + text);
  }
  lines.push_back("property " + TypeName(typeId) + "." + Id(*propertyId) + " " + text + " vt=" +
                  std::to_string(valueType) + " flags=" + std::to_string(flags) + " further=" +
                  std::to_string(further) + " writable=" + std::to_string(writable));
  return S_OK;
}

HRESULT Core::RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                                   BSTR targetTypeName, long, long lastFlag, short* relationshipId) {
  const std::string text = Narrow(name);
  TypeRecord* type = schema.Find(typeId);
  *relationshipId = 0;
  const bool known = type && std::any_of(type->relationships.begin(), type->relationships.end(),
                                         [&](const RelationshipRecord& r) { return r.name == text; });
  if (type && !known && !text.empty() && !Refuses(text)) {
    *relationshipId = static_cast<short>(type->relationships.size() + 1);
    // The target is kept as a name and not checked, so a relationship may point to a type declared
    // later. Its id is its position plus one, which GetRelationshipName relies on.
    type->relationships.push_back(
        {*relationshipId, text, Narrow(targetTypeName), mode, multiplicity, settable, lastFlag});
    type->order.push_back("relationship " + text);
  }
  lines.push_back("relationship " + TypeName(typeId) + "." + Id(*relationshipId) + " " + text + " mode=" +
                  std::to_string(mode) + " many=" + std::to_string(multiplicity) + " settable=" +
                  std::to_string(settable) + " target=" + Narrow(targetTypeName) + " last=" + std::to_string(lastFlag));
  return S_OK;
}

// Numbered on from the highest id of the type and its bases: an adapter
// finds a format by its id alone, nearest type first.
HRESULT Core::RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord, short* formatId) {
  FormatRecord format{0, Narrow(name), Narrow(category), Narrow(formatWord)};
  // Filled in before the refusal test and the recorded line, since both use the word.
  if (format.word.empty()) format.word = format.name;
  TypeRecord* type = schema.Find(typeId);
  *formatId = 0;
  if (type && !Refuses(format.word)) {
    // With formats 1 and 2 on the base and none on the type, the new format gets 3; with none on
    // the whole chain it gets 1.
    short highest = 0;
    size_t length = 0;
    for (const TypeRecord* t = type; t && length < kMaxChain; t = schema.Find(t->baseId), ++length)
      for (const FormatRecord& existing : t->formats) highest = std::max(highest, existing.id);
    format.id = *formatId = static_cast<short>(highest + 1);
    type->formats.push_back(format);
    type->order.push_back("format " + format.word);
  }
  lines.push_back("format " + TypeName(typeId) + "." + Id(*formatId) + " " + format.name + " category=" +
                  format.category + " word=" + format.word);
  return S_OK;
}

HRESULT Core::LookupType(BSTR name, short* typeId) {
  const std::string text = Narrow(name);
  *typeId = TypeId(text);
  // Runs only when the exact name was not found. Among names differing in case alone, the one
  // declared first wins.
  for (size_t i = 0; *typeId == 0 && i < schema.types.size(); ++i)
    if (SameName(schema.types[i].name, text)) *typeId = schema.types[i].id;
  return S_OK;
}

HRESULT Core::RegistrarCall10(long, BSTR, short* result) {
  *result = 0;
  return NotAvailable("registrar");
}

HRESULT Core::RegistrarCall30(BSTR, long* result) {
  *result = 0;
  return NotAvailable("registrar");
}

HRESULT Core::GetTypeName(short typeId, BSTR* name) {
  *name = nullptr;
  const TypeRecord* type = schema.Find(typeId);
  // The name getters report an unknown id as a failure, unlike the registration calls, which
  // succeed and answer 0.
  if (!type) return E_INVALIDARG;
  *name = Copy(type->name);
  return S_OK;
}

HRESULT Core::GetPropertyName(short typeId, short propertyId, BSTR* name) {
  *name = nullptr;
  const TypeRecord* type = schema.Find(typeId);
  // Ids run from 1 to the number of the type's own properties. An inherited property has to be
  // asked for with the id of the type that declares it.
  if (!type || propertyId < 1 || static_cast<size_t>(propertyId) > type->properties.size()) return E_INVALIDARG;
  *name = Copy(type->properties[propertyId - 1].name);
  return S_OK;
}

HRESULT Core::GetRelationshipName(long typeId, long relationshipId, BSTR* name) {
  *name = nullptr;
  const TypeRecord* type = schema.Find(static_cast<short>(typeId));
  if (!type || relationshipId < 1 || static_cast<size_t>(relationshipId) > type->relationships.size())
    return E_INVALIDARG;
  *name = Copy(type->relationships[relationshipId - 1].name);
  return S_OK;
}

HRESULT Core::GetTypeIdBase(short* typeId) {
  *typeId = kFirstTypeId;
  return S_OK;
}

long Core::AddLocator(long locatorId, short typeId, short contextTypeId, long value) {
  TypeRecord* type = schema.Find(typeId);
  // A context of 0 means an absolute locator; any other context must already be declared. The
  // result is 1 or 0, which the callers pass on as accepted.
  if (refuseLocators || !type || locatorId <= 0 || (contextTypeId != 0 && !schema.Find(contextTypeId))) return 0;
  // A locator id must be unique within its type only; another type may use the same one.
  for (const LocatorRecord& locator : type->locators)
    if (locator.id == locatorId) return 0;
  type->locators.push_back({locatorId, contextTypeId, value, {}});
  type->order.push_back("locator " + std::to_string(locatorId) +
                        (contextTypeId ? " in " + TypeName(contextTypeId) : std::string()));
  return 1;
}

HRESULT Core::RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) {
  *accepted = AddLocator(locatorId, typeId, 0, value);
  lines.push_back("locator " + TypeName(typeId) + " #" + std::to_string(locatorId) +
                  " absolute value=" + std::to_string(value) + Refused(*accepted));
  return S_OK;
}

// The context is tested here because AddLocator would take 0 as an absolute locator and accept it.
HRESULT Core::RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                      long* accepted) {
  // A relative locator in no type is refused, as the core refuses it.
  *accepted = contextTypeId ? AddLocator(locatorId, typeId, contextTypeId, value) : 0;
  lines.push_back("locator " + TypeName(typeId) + " #" + std::to_string(locatorId) + " under " +
                  TypeName(contextTypeId) + " value=" + std::to_string(value) + Refused(*accepted));
  return S_OK;
}

long Core::AddArgument(short typeId, long locatorId, ArgumentRecord argument) {
  TypeRecord* type = schema.Find(typeId);
  if (!type) return 0;
  LocatorRecord* locator = nullptr;
  // The locator must belong to this very type; one inherited from a base cannot be extended
  // through the derived type.
  for (LocatorRecord& each : type->locators)
    if (each.id == locatorId) locator = &each;
  if (!locator || argument.number <= 0 || argument.name.empty()) return 0;
  // Both number and name must be new to the locator, since the sink finds arguments by either one.
  for (const ArgumentRecord& existing : locator->arguments)
    if (existing.number == argument.number || SameName(existing.name, argument.name)) return 0;
  // Inserts before the first higher number, so registering 1, 3 and then 2 gives 1, 2, 3. Key and
  // the text the sink writes depend on this order.
  auto at = std::find_if(locator->arguments.begin(), locator->arguments.end(),
                         [&](const ArgumentRecord& a) { return a.number > argument.number; });
  locator->arguments.insert(at, argument);
  // Plain arguments are left out of order and show up in lines alone.
  if (argument.key)
    type->order.push_back("key " + std::to_string(locatorId) + " " + std::to_string(argument.number) + " " +
                          argument.name);
  return 1;
}

// The key binds a property by id: the one the type's last lookup answered
// with that id (which a base type may declare), else the type's own.
HRESULT Core::RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId,
                                 VARIANT defaultValue, long optional, long* accepted) {
  // If D inherits property 2 from B, looking it up on D and then registering key 2 binds B's
  // property. Without that lookup, or after another one has replaced it, id 2 is read as D's own
  // second property.
  const short declaring =
      lookedUp_.typeId == typeId && lookedUp_.propertyId == propertyId ? lookedUp_.declaringType : typeId;
  const TypeRecord* type = schema.Find(declaring);
  // The id is checked against the declaring type's list before it is used as an index. With no
  // such property the key is refused and recorded under the name "?".
  const PropertyRecord* property = type && propertyId >= 1 && static_cast<size_t>(propertyId) <= type->properties.size()
                                       ? &type->properties[propertyId - 1]
                                       : nullptr;
  const std::string name = property ? property->name : "?";
  *accepted = property ? AddArgument(typeId, locatorId, {argumentNumber, name, true, propertyId, declaring,
                                                          optional == 1 ? 1L : 0L})
                       : 0;
  lines.push_back("key " + TypeName(typeId) + " #" + std::to_string(locatorId) + " position=" +
                  std::to_string(argumentNumber) + " property=" + name + "#" + std::to_string(propertyId) +
                  " default-vt=" + std::to_string(defaultValue.vt) + " optional=" + std::to_string(optional) +
                  Refused(*accepted));
  return S_OK;
}

HRESULT Core::RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long valueType,
                                      long entryValue, long, VARIANT, long optional, long* accepted) {
  *accepted = AddArgument(typeId, locatorId, {argumentNumber, Narrow(name), false, 0, 0, optional == 1 ? 1L : 0L});
  // The value type and entry value go into this line only; the stored argument keeps number, name
  // and whether optional was exactly 1.
  lines.push_back("argument " + TypeName(typeId) + " #" + std::to_string(locatorId) + " position=" +
                  std::to_string(argumentNumber) + " " + Narrow(name) + " vt=" + std::to_string(valueType) +
                  " entry=" + std::to_string(entryValue) + " optional=" + std::to_string(optional) +
                  Refused(*accepted));
  return S_OK;
}

// Along the base chain, the type's own first; the id counts within the
// type that declares the property.
HRESULT Core::LookupProperty(short typeId, BSTR name, short* propertyId) {
  const TypeRecord* type = schema.Find(typeId);
  const auto [declaring, id] = type ? FindProperty(type->name, Narrow(name)) : std::pair<short, short>{0, 0};
  *propertyId = id;
  // A failed lookup clears the memory too, so a later RegisterLocatorKey cannot bind through an
  // older answer.
  lookedUp_ = id ? LookedUp{typeId, id, declaring} : LookedUp{};
  return S_OK;
}

// The type's own relationships only; -1 when it has none of that name.
HRESULT Core::LookupRelationship(long typeId, BSTR name, short* relationshipId) {
  *relationshipId = -1;
  // An unknown type also ends in -1 with S_OK. LookupProperty differs on both counts: it answers 0
  // for a miss and does search the bases.
  if (const TypeRecord* type = schema.Find(static_cast<short>(typeId)))
    for (const RelationshipRecord& relationship : type->relationships)
      if (relationship.name == Narrow(name)) *relationshipId = relationship.id;
  return S_OK;
}

// Serves both text calls, which differ only in the word passed as by. The text itself is not
// checked against the type's properties or arguments; only an unknown type is refused.
long Core::Identify(short typeId, long value, const std::string& text, const char* by) {
  TypeRecord* type = schema.Find(typeId);
  if (type) type->order.push_back("identified by " + text);
  lines.push_back("identified " + TypeName(typeId) + " " + std::to_string(value) + " by " + by + " " + text +
                  Refused(type != nullptr));
  return type ? 1 : 0;
}

HRESULT Core::RegisterTypeTextA(short typeId, long value, BSTR text, long* success) {
  *success = Identify(typeId, value, Narrow(text), "property");
  return S_OK;
}

HRESULT Core::RegisterTypeTextB(short typeId, long value, BSTR text, long* success) {
  *success = Identify(typeId, value, Narrow(text), "argument");
  return S_OK;
}

// A sink over the identity locator of the type or its nearest base that has
// one: its relative locator, else its absolute one.
HRESULT Core::CreateLocatorSink(BSTR typeName, long, IUnknown** sink) {
  *sink = nullptr;
  const TypeRecord* type = schema.Find(Narrow(typeName));
  if (!type) return vorm::atl::ReportError(GUID_NULL, "No type '" + Narrow(typeName) + "' was declared",
                                           ITypeRegistrar::iid, E_INVALIDARG);
  const TypeRecord* owner = type;
  const LocatorRecord* chosen = nullptr;
  // Climbs only while nothing is chosen, so owner ends as the type whose locator was picked.
  for (size_t length = 0; owner && !chosen && length < kMaxChain; ++length) {
    // The first relative locator replaces an absolute choice and is then kept. With absolute 1,
    // relative 2 and relative 3, the choice is 2.
    for (const LocatorRecord& locator : owner->locators)
      if (!chosen || (chosen->contextTypeId == 0 && locator.contextTypeId != 0)) chosen = &locator;
    if (!chosen) owner = schema.Find(owner->baseId);
  }
  auto* made = new vorm::atl::ComObject<LocatorSink>();
  // The written text carries the name of the type that owns the locator, not the derived type
  // asked for. If no locator was found, the sink has no arguments and writes just the name with
  // empty parentheses.
  made->Init(this, owner ? owner->name : type->name, chosen ? *chosen : LocatorRecord{});
  *sink = static_cast<ILocatorSink*>(made);
  // This reference is the caller's, matching the pointer stored in sink.
  made->AddRef();
  return S_OK;
}

HRESULT Core::GetTraceLevel(long* level) {
  *level = traceLevel;
  return S_OK;
}

HRESULT Core::Trace(BSTR line) {
  // Lines are kept in call order, separate from those of TraceError, and whatever traceLevel says:
  // honouring the level is left to the adapter.
  traces.push_back(Narrow(line));
  return S_OK;
}

HRESULT Core::TraceError(BSTR line) {
  errors.push_back(Narrow(line));
  return S_OK;
}

}  // namespace adaptertest
