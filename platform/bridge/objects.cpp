/*
 * Answers the bridge's COM interfaces from the entries of a fixture. Resolve turns a locator text
 * into a domain, checks the log-in and picks an artifact; from there callers reach types,
 * locators, related artifacts, changes and pictures. The objects are made over a shared
 * DomainState, which also holds what changes during a session: the accepted log-in, the change
 * marks and the artifacts made so far. That state and its artifacts hold each other, so end() has
 * to be called to let them go. Failures thrown inside Guard reach the caller as an HRESULT with a
 * text.
 */
#include "platform/bridge/objects.h"

#include <strings.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/bridge/locatortext.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/serverobject.h"
#include "platform/com/atl/text.h"
#include "platform/com/oleauto.h"
#include "platform/com/vardate.h"

namespace vorm::bridge {
namespace {

// Carries the HRESULT for the caller together with the text for its error information;
// AnswerBridgeError takes both out again.
class BridgeError : public std::runtime_error {
 public:
  BridgeError(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

vorm::atl::ErrorAnswer AnswerBridgeError(const BridgeError& error) { return {error.hr(), error.what()}; }
// Puts a fixed sentence before the parser's message: the text D| gives E_INVALIDARG and "The text
// is not a valid locator: a segment has no name".
vorm::atl::ErrorAnswer AnswerLocatorSyntax(const LocatorSyntaxError& error) {
  return {E_INVALIDARG, std::string("The text is not a valid locator: ") + error.what()};
}

// The bridge's failures, for the guard around every method body; a fixture
// that cannot be read fails the session's creation with its text.
struct BridgeErrors : vorm::atl::ReportedBy<&CLSID_BridgeSession> {
  using Rows = std::tuple<vorm::atl::Catch<BridgeError, &AnswerBridgeError>,
                          vorm::atl::Catch<FixtureError, &vorm::atl::AnswerWhat<FixtureError, E_FAIL>>,
                          vorm::atl::Catch<LocatorSyntaxError, &AnswerLocatorSyntax>,
                          vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The bridge ran out of memory";
};

// Runs a method body and returns its HRESULT, or the answer BridgeErrors has for what it throws.
// An exception must not cross a COM call, so a method that can throw a BridgeError needs this
// around its body.
template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  return vorm::atl::Guard<BridgeErrors>(iid, std::forward<F>(body));
}

using vorm::atl::IndexOf;
using vorm::atl::Narrow;
using vorm::atl::ValueText;
using vorm::atl::Widen;

// The new BSTR passes to the caller, who frees it. A null out pointer is answered with a code and
// not an exception, so the Out helpers also serve methods without Guard.
HRESULT Out(BSTR* out, const std::string& text) {
  if (out == nullptr) return E_POINTER;
  *out = Widen(text);
  return S_OK;
}
// Detach hands the reference to the caller without another AddRef. An empty pointer gives null
// with S_OK, which is how methods here say that there is nothing to return.
template <class P, class I>
HRESULT Out(I** out, P object) {
  if (out == nullptr) return E_POINTER;
  *out = object.Detach();
  return S_OK;
}
HRESULT Out(long* out, long value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// An object of interface I, made with one reference (Make). Answers
// IUnknown, IDispatch (without type information) and I; every method leaves
// error information on failure.
template <class I>
using Object = vorm::atl::ServerObject<Dispatchless<I>, vorm::atl::SupportsErrorInfo>;

using vorm::atl::Make;

// A collection counting from 0.
template <class C, class Item>
class List : public Object<C> {
 public:
  explicit List(std::vector<_com_ptr_t<Item>> items) : items_(std::move(items)) {}
  HRESULT get_Count(long* count) override { return Out(count, static_cast<long>(items_.size())); }
  HRESULT get_Item(VARIANT index, Item** item) override {
    return Guard(C::iid, [&] {
      // Tested first because the next statement writes through the pointer; after that, a refused
      // index leaves the caller with null.
      if (item == nullptr) return E_POINTER;
      *item = nullptr;
      // An index that yields no number is refused like one out of range. With three items 0 to 2
      // are accepted, while -1 and 3 throw.
      std::optional<long> at = IndexOf(index);
      if (!at || *at < 0 || *at >= static_cast<long>(items_.size()))
        throw BridgeError(E_INVALIDARG, "No item at this position of the collection");
      *item = _com_ptr_t<Item>(items_[*at]).Detach();
      return S_OK;
    });
  }

 protected:
  // The collection keeps its own reference to each item; get_Item copies the pointer before it
  // detaches, so the caller gets a separate reference and the item stays here.
  std::vector<_com_ptr_t<Item>> items_;
};

// Holds only a name. raw_RenderPicture takes such an object but does not read it, so the format
// passed has no effect on the picture.
class Named : public Object<IBridgePictureFormat> {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, name_); }

 private:
  std::string name_;
};

// Holds a copy of the segment's source name, so it stays usable after the locator is released.
class Source : public Object<IBridgeLocatorSource> {
 public:
  explicit Source(std::string name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, name_); }

 private:
  std::string name_;
};

// --- Locators ---

struct LocatorData {
  std::string domain;
  std::vector<SegmentEntry> segments;
  // values[s][a] belongs to segments[s].arguments[a]. MakeLocator sets the sizes, and Argument and
  // raw_GetText index both without a check, so the two must keep the same shape.
  std::vector<std::vector<_variant_t>> values;
};
using LocatorRef = std::shared_ptr<LocatorData>;

// One argument, known by its position in the shared data. Two objects for the same position read
// and write the same value, and the data lives on after the locator is released.
class Argument : public Object<IBridgeArgument> {
 public:
  Argument(LocatorRef data, std::size_t segment, std::size_t index)
      : data_(std::move(data)), segment_(segment), index_(index) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, entry().name); }
  HRESULT get_TypeName(BSTR* name) override { return Out(name, entry().typeName); }
  HRESULT get_IsKey(long* key) override { return Out(key, entry().key ? 1L : 0L); }
  HRESULT get_Value(VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    return VariantCopy(value, &data_->values[segment_][index_].GetVARIANT());
  }
  // VariantCopy frees the old value and copies the new one, so the caller still owns what it
  // passed. The change shows in the next text of a locator over the same data.
  HRESULT put_Value(VARIANT value) override { return VariantCopy(&data_->values[segment_][index_].GetVARIANT(), &value); }
  HRESULT get_DefaultValue(VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    _variant_t fallback(entry().defaultValue.c_str());
    // An empty default is answered as VT_EMPTY and not as a string of length zero.
    if (entry().defaultValue.empty()) fallback.Clear();
    *value = fallback.Detach();
    return S_OK;
  }
  HRESULT get_Kind(long* kind) override { return Out(kind, entry().kind); }

 private:
  const ArgumentEntry& entry() const { return data_->segments[segment_].arguments[index_]; }
  LocatorRef data_;
  std::size_t segment_;
  std::size_t index_;
};

// A view of the shared data that begins at one segment. The views of a chain differ only in
// segment_, so a value set through one is seen through the others.
class Locator : public Object<IBridgeLocator> {
 public:
  Locator(LocatorRef data, std::size_t segment) : data_(std::move(data)), segment_(segment) {}
  HRESULT get_Source(IBridgeLocatorSource** source) override {
    return Out(source, Make<IBridgeLocatorSource, Source>(data_->segments[segment_].source));
  }
  HRESULT get_Next(IBridgeLocator** next) override {
    // The last segment answers null with S_OK, which ends loops such as the one in locatorOf.
    if (segment_ + 1 >= data_->segments.size()) return Out(next, IBridgeLocatorPtr());
    return Out(next, Make<IBridgeLocator, Locator>(data_, segment_ + 1));
  }
  // Writes the domain and then the segments from this one to the last. With A(x='1') and B(y='2')
  // in domain D, the view on B gives D|B(y='2'). The kind is not read: the template was chosen
  // when the locator was made.
  HRESULT raw_GetText(long kind, BSTR* text) override {
    return Guard(IBridgeLocator::iid, [&] {
      std::string result = data_->domain;
      for (std::size_t s = segment_; s < data_->segments.size(); ++s) {
        TextSegment segment{data_->segments[s].name, {}};
        for (std::size_t a = 0; a < data_->segments[s].arguments.size(); ++a) {
          std::string value = ValueText(data_->values[s][a]);
          // An argument whose text is empty is left out rather than written as key=''; a segment
          // with none set becomes Name().
          if (!value.empty()) segment.keys.emplace_back(data_->segments[s].arguments[a].name, value);
        }
        result += "|" + FormatSegment(segment);
      }
      return Out(text, result);
    });
  }
  HRESULT get_Arguments(IBridgeArgumentCollection** arguments) override {
    std::vector<IBridgeArgumentPtr> items;
    for (std::size_t a = 0; a < data_->segments[segment_].arguments.size(); ++a)
      items.push_back(Make<IBridgeArgument, Argument>(data_, segment_, a));
    return Out(arguments, Make<IBridgeArgumentCollection, List<IBridgeArgumentCollection, IBridgeArgument>>(items));
  }

 private:
  LocatorRef data_;
  std::size_t segment_;
};

// Copies the segments, so setting values never touches the fixture's template. Each segment gets
// as many empty values as it has arguments: segments with 1 and 3 arguments give lists of 1 and 3.
// The view returned stands on segment 0.
IBridgeLocatorPtr MakeLocator(const std::string& domain, const std::vector<SegmentEntry>& segments) {
  auto data = std::make_shared<LocatorData>();
  data->domain = domain;
  data->segments = segments;
  for (const SegmentEntry& segment : segments) data->values.emplace_back(segment.arguments.size());
  return Make<IBridgeLocator, Locator>(data, 0);
}

// --- Types ---

IBridgeTypePtr MakeType(const DomainRef& domain, const std::string& name);

// MakeType throws for a name the domain lacks, so one unknown name fails the whole collection
// instead of being dropped.
IBridgeTypeCollectionPtr MakeTypes(const DomainRef& domain, const std::vector<std::string>& names) {
  std::vector<IBridgeTypePtr> items;
  for (const std::string& name : names) items.push_back(MakeType(domain, name));
  return Make<IBridgeTypeCollection, List<IBridgeTypeCollection, IBridgeType>>(items);
}

// Keeps the declaring type by name and makes the object when asked. Each call of get_DeclaringType
// gives a new object, so compare types by name and not by pointer.
class Property : public Object<IBridgeProperty> {
 public:
  Property(DomainRef domain, std::string name, std::string declaredBy)
      : domain_(std::move(domain)), name_(std::move(name)), declaredBy_(std::move(declaredBy)) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, name_); }
  HRESULT get_DeclaringType(IBridgeType** type) override {
    return Guard(IBridgeProperty::iid, [&] { return Out(type, MakeType(domain_, declaredBy_)); });
  }

 private:
  DomainRef domain_;
  std::string name_;
  std::string declaredBy_;
};

// Keeps the filter text as given. It is parsed only in raw_GetRelatedArtifacts, so a malformed
// expression is accepted here and fails there.
class TextHolder : public Object<IBridgeFilter> {
 public:
  HRESULT get_Expression(BSTR* text) override { return Out(text, text_); }
  HRESULT raw_SetExpression(BSTR text) override {
    text_ = Narrow(text);
    return S_OK;
  }

 private:
  std::string text_;
};

class SortOrder : public Object<IBridgeSortOrder> {
 public:
  HRESULT get_SortKeys(BSTR* text) override { return Out(text, text_); }
  HRESULT raw_SetSortKeys(BSTR text) override {
    text_ = Narrow(text);
    return S_OK;
  }

 private:
  std::string text_;
};

// Works on its own copy of the entry. The target is looked up on demand, so a relationship to a
// type the domain lacks is still listed and fails only in get_TargetType.
class Relationship : public Object<IBridgeRelationship> {
 public:
  Relationship(DomainRef domain, RelationshipEntry entry) : domain_(std::move(domain)), entry_(std::move(entry)) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, entry_.name); }
  HRESULT get_Multiplicity(long* multiplicity) override { return Out(multiplicity, entry_.multiplicity); }
  HRESULT get_TargetType(IBridgeType** type) override {
    return Guard(IBridgeRelationship::iid, [&] { return Out(type, MakeType(domain_, entry_.target)); });
  }
  // Each call makes a new filter with an empty text, which sets no conditions until
  // raw_SetExpression fills it.
  HRESULT raw_CreateFilter(IBridgeFilter** filter) override { return Out(filter, Make<IBridgeFilter, TextHolder>()); }
  HRESULT raw_CreateSortOrder(IBridgeSortOrder** order) override {
    return Out(order, Make<IBridgeSortOrder, SortOrder>());
  }
  HRESULT get_DeclaringType(IBridgeType** type) override {
    return Guard(IBridgeRelationship::iid, [&] { return Out(type, MakeType(domain_, entry_.declaredBy)); });
  }

 private:
  DomainRef domain_;
  RelationshipEntry entry_;
};

// The members of a type and of its bases, the type's own first, then each
// base's in the order the type names them, depth first. Each type counts
// once: a base reached again (by a second path, or by a circle of bases in
// the fixture) ends that branch, so a chain of any length is given whole.
// The walk keeps its open types on a list of its own, not on the call stack.
void CollectMembers(const DomainEntry& domain, const TypeEntry& type, std::vector<std::pair<std::string, std::string>>& properties,
                    std::vector<RelationshipEntry>& relationships) {
  std::set<std::string> met;
  std::vector<const TypeEntry*> open{&type};
  while (!open.empty()) {
    const TypeEntry* each = open.back();
    open.pop_back();
    if (!met.insert(each->name).second) continue;
    // Types count once, but names do not: a property that a base declares again appears twice,
    // each time with its own declaring type.
    for (const std::string& property : each->properties) properties.emplace_back(property, each->name);
    for (const RelationshipEntry& relationship : each->relationships) relationships.push_back(relationship);
    // Types are taken from the end of the list, so bases go in backwards. For bases A and B, B is
    // pushed first and A is handled next, followed by A's own bases and then B. A base the domain
    // lacks is skipped here, while get_BaseTypes throws for it.
    for (auto base = each->bases.rbegin(); base != each->bases.rend(); ++base)
      if (const TypeEntry* baseType = domain.findType(*base)) open.push_back(baseType);
  }
}

// Refers to its entry without copying it, so the entry must outlive the object; domain_ keeps the
// state alive from which MakeType took the entry.
class Type : public Object<IBridgeType> {
 public:
  Type(DomainRef domain, const TypeEntry& entry) : domain_(std::move(domain)), entry_(entry) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, entry_.name); }
  HRESULT raw_GetLocatorTemplate(long kind, IBridgeLocator** locator) override {
    // Kind 1 asks for the constructor template, any other value for the connector.
    const std::vector<SegmentEntry>& segments = kind == 1 ? entry_.constructor : entry_.connector;
    // A locator needs a first segment to stand on, so a missing template is answered with null.
    if (segments.empty()) return Out(locator, IBridgeLocatorPtr());
    return Out(locator, MakeLocator(domain_->entry().name, segments));
  }
  HRESULT get_Properties(IBridgePropertyCollection** properties) override {
    return Guard(IBridgeType::iid, [&] {
      // Comes before the collecting, so a marked collection fails as a whole and never gives a
      // partial list.
      failIfUnreadable("properties");
      std::vector<std::pair<std::string, std::string>> names;
      std::vector<RelationshipEntry> unused;
      CollectMembers(domain_->entry(), entry_, names, unused);
      std::vector<IBridgePropertyPtr> items;
      for (const auto& [name, declaredBy] : names)
        items.push_back(Make<IBridgeProperty, Property>(domain_, name, declaredBy));
      return Out(properties, Make<IBridgePropertyCollection, List<IBridgePropertyCollection, IBridgeProperty>>(items));
    });
  }
  HRESULT get_Relationships(long, IBridgeRelationshipCollection** relationships) override {
    return Guard(IBridgeType::iid, [&] {
      failIfUnreadable("relationships");
      std::vector<std::pair<std::string, std::string>> unused;
      std::vector<RelationshipEntry> entries;
      CollectMembers(domain_->entry(), entry_, unused, entries);
      std::vector<IBridgeRelationshipPtr> items;
      for (const RelationshipEntry& each : entries)
        items.push_back(Make<IBridgeRelationship, Relationship>(domain_, each));
      return Out(relationships,
                 Make<IBridgeRelationshipCollection, List<IBridgeRelationshipCollection, IBridgeRelationship>>(items));
    });
  }
  // Gives the direct bases only, where get_Properties and get_Relationships follow the bases all
  // the way up.
  HRESULT get_BaseTypes(IBridgeTypeCollection** bases) override {
    return Guard(IBridgeType::iid, [&] { return Out(bases, MakeTypes(domain_, entry_.bases)); });
  }
  HRESULT get_PictureFormats(IBridgePictureFormatCollection** formats) override {
    std::vector<IBridgePictureFormatPtr> items;
    for (const std::string& name : entry_.pictureFormats) items.push_back(Make<IBridgePictureFormat, Named>(name));
    return Out(formats,
               Make<IBridgePictureFormatCollection, List<IBridgePictureFormatCollection, IBridgePictureFormat>>(items));
  }

 private:
  // A collection the fixture marks unreadable fails as a bridge would.
  void failIfUnreadable(const std::string& collection) const {
    // The fixture's word must equal the one the getters pass, "properties" or "relationships", in
    // the same case.
    for (const std::string& each : entry_.unreadable)
      if (each == collection)
        throw BridgeError(E_FAIL, "The bridge cannot read the " + collection + " of type '" + entry_.name + "'");
  }

  DomainRef domain_;
  const TypeEntry& entry_;
};

// Looks the name up on each call and throws instead of returning null, so callers use the result
// unchecked but must run inside Guard.
IBridgeTypePtr MakeType(const DomainRef& domain, const std::string& name) {
  const TypeEntry* entry = domain->entry().findType(name);
  if (entry == nullptr)
    throw BridgeError(E_FAIL, "Domain '" + domain->entry().name + "' of the bridge has no type '" + name + "'");
  return Make<IBridgeType, Type>(domain, *entry);
}

class Domain : public Object<IBridgeDomain> {
 public:
  explicit Domain(DomainRef domain) : domain_(std::move(domain)) {}
  HRESULT get_Name(BSTR* name) override { return Out(name, domain_->entry().name); }
  HRESULT get_Description(BSTR* text) override { return Out(text, domain_->entry().description); }
  HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) override {
    return Guard(IBridgeDomain::iid, [&] {
      // Null here differs from an empty collection: the first means that the domain gives no
      // answer about its types, the second that it has none.
      if (!domain_->entry().typesAnswered) return Out(types, IBridgeTypeCollectionPtr());
      std::vector<std::string> names;
      for (const TypeEntry& type : domain_->entry().types) names.push_back(type.name);
      return Out(types, MakeTypes(domain_, names));
    });
  }

 private:
  DomainRef domain_;
};

// --- Artifacts ---

class Change : public Object<IBridgeArtifactChange> {
 public:
  Change(DomainRef domain, const ArtifactEntry& entry) : domain_(std::move(domain)), entry_(entry) {}
  HRESULT get_IsChanged(long* changed) override { return Out(changed, domain_->changed[entry_.id]); }
  HRESULT raw_Acknowledge() override {
    domain_->changed[entry_.id] = 0;
    return S_OK;
  }
  HRESULT get_ChangeKind(long* kind) override { return Out(kind, entry_.changeKind); }

 private:
  DomainRef domain_;
  const ArtifactEntry& entry_;
};

class Details : public Object<IBridgeDetails> {
 public:
  explicit Details(bool shows) : shows_(shows) {}
  HRESULT raw_CanShowDetails(long* can) override { return Out(can, 1L); }
  // S_FALSE is a success code, so a caller that tests only for failure does not notice that no
  // details were shown.
  HRESULT raw_ShowDetails() override { return shows_ ? S_OK : S_FALSE; }

 private:
  bool shows_;
};

// Walks its own copy of the pointers, so each get_Iterator call starts again at the first artifact
// and the collection may be released meanwhile.
class Iterator : public Object<IBridgeArtifactIterator> {
 public:
  explicit Iterator(std::vector<IBridgeArtifactPtr> items) : items_(std::move(items)) {}
  HRESULT get_HasMore(long* more) override { return Out(more, next_ < items_.size() ? 1L : 0L); }
  HRESULT raw_Next(IBridgeArtifact** artifact) override {
    // Past the end each further call gives null with S_OK and the position stays, so a loop may
    // stop on null as well as on get_HasMore.
    if (next_ >= items_.size()) return Out(artifact, IBridgeArtifactPtr());
    return Out(artifact, items_[next_++]);
  }

 private:
  std::vector<IBridgeArtifactPtr> items_;
  std::size_t next_ = 0;
};

class Artifacts : public List<IBridgeArtifactCollection, IBridgeArtifact> {
 public:
  using List::List;
  HRESULT get_Iterator(IBridgeArtifactIterator** iterator) override {
    return Out(iterator, Make<IBridgeArtifactIterator, Iterator>(items_));
  }
};

// Turns a fixture value into a VARIANT, going through arrays item by item with a call to itself.
// An object without "date" matches no branch and stays VT_EMPTY, which is not the VT_NULL of a
// JSON null.
_variant_t JsonValue(const nlohmann::json& value) {
  if (value.is_string()) return _variant_t(value.get<std::string>().c_str());
  if (value.is_boolean()) return _variant_t(value.get<bool>());
  // The JSON library goes by how a number is written: 3.0 is a float and becomes a double here,
  // while 3 goes on to VT_I4.
  if (value.is_number_float()) return _variant_t(value.get<double>());
  _variant_t result;
  if (value.is_number_integer()) {
    result.vt = VT_I4;
    result.lVal = value.get<std::int32_t>();
  } else if (value.is_null()) {
    result.vt = VT_NULL;
  } else if (value.is_object() && value.contains("date")) {
    DATE date = 0;
    if (!vorm::com::TextToDate(value["date"].get<std::string>(), date))
      throw BridgeError(E_FAIL, "The fixture's date '" + value["date"].get<std::string>() + "' is not valid");
    result.vt = VT_DATE;
    result.date = date;
  } else if (value.is_array()) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(value.size()));
    for (LONG i = 0; i < static_cast<LONG>(value.size()); ++i) {
      _variant_t item = JsonValue(value[i]);
      // The array stores a copy, so item can free its own value at the end of each round.
      SafeArrayPutElement(array, &i, &item.GetVARIANT());
    }
    result.vt = VT_ARRAY | VT_VARIANT;
    result.parray = array;
  }
  return result;
}

// A missing key and an empty value both give an empty string; raw_RenderPicture refuses both
// alike.
std::string Attribute(const TextSegment& segment, const char* key) {
  const std::string* value = segment.find(key);
  return value != nullptr ? *value : std::string();
}

// One artifact of the fixture. The objects come from DomainState::artifact, which keeps one for
// each id, so an artifact reached by locator, container or relationship is the same object until
// the session ends.
class Artifact : public Object<IBridgeArtifact> {
 public:
  Artifact(DomainRef domain, const ArtifactEntry& entry) : domain_(std::move(domain)), entry_(entry) {}

  HRESULT get_Domain(IBridgeDomain** domain) override { return Out(domain, MakeDomainObject(domain_)); }
  HRESULT get_Container(IBridgeArtifact** container) override {
    return Guard(IBridgeArtifact::iid, [&] {
      // An empty container id means that there is none; an id the fixture lacks throws in
      // DomainState::artifact.
      return Out(container, entry_.container.empty() ? IBridgeArtifactPtr() : domain_->artifact(entry_.container));
    });
  }
  HRESULT get_Type(IBridgeType** type) override {
    return Guard(IBridgeArtifact::iid, [&] { return Out(type, MakeType(domain_, entry_.type)); });
  }
  HRESULT get_ArtifactTypes(IBridgeTypeCollection** types) override {
    return Guard(IBridgeArtifact::iid, [&] { return Out(types, MakeTypes(domain_, entry_.types)); });
  }
  HRESULT raw_GetLocator(long kind, IBridgeLocator** locator) override {
    return Guard(IBridgeArtifact::iid, [&] { return Out(locator, locatorOf(kind)); });
  }
  // Builds a new locator for the text, so values a caller set on a locator from raw_GetLocator do
  // not show here.
  HRESULT raw_GetLocatorText(long kind, BSTR* text) override {
    return Guard(IBridgeArtifact::iid, [&] { return Out(text, Narrow(locatorOf(kind)->GetText(kind))); });
  }
  HRESULT get_ChangeState(IBridgeArtifactChange** change) override {
    return Out(change, Make<IBridgeArtifactChange, Change>(domain_, entry_));
  }
  HRESULT get_Details(IBridgeDetails** details) override {
    // No entry gives no object at all; an entry of false still gives one, whose raw_ShowDetails
    // answers S_FALSE.
    if (!entry_.details) return Out(details, IBridgeDetailsPtr());
    return Out(details, Make<IBridgeDetails, Details>(*entry_.details));
  }
  HRESULT get_DisplayName(BSTR* name) override { return Out(name, entry_.displayName); }
  HRESULT raw_GetPropertyValue(IBridgeProperty* property, VARIANT* value) override {
    return Guard(IBridgeArtifact::iid, [&] {
      if (value == nullptr) return E_POINTER;
      if (property == nullptr) throw BridgeError(E_POINTER, "No property was given");
      // Only the property's name counts, not the type that declares it. A name without a value
      // gives VT_EMPTY and S_OK, not an error.
      auto it = entry_.values.find(Narrow(property->GetName()));
      *value = it == entry_.values.end() ? _variant_t().Detach() : JsonValue(*it).Detach();
      return S_OK;
    });
  }
  HRESULT raw_GetRelatedArtifacts(IBridgeRelationship* relationship, IBridgeFilter* filter, long,
                                  IBridgeArtifactCollection** artifacts) override {
    return Guard(IBridgeArtifact::iid, [&] {
      if (relationship == nullptr) throw BridgeError(E_POINTER, "No relationship was given");
      std::string name = Narrow(relationship->GetName());
      // A filter is a list of Property='value' conditions, all of which must hold.
      std::vector<TextSegment> conditions;
      if (filter != nullptr) {
        // get_Expression hands over a new BSTR that this method must free; text is the copy used
        // afterwards.
        BSTR expression = nullptr;
        filter->get_Expression(&expression);
        std::string text = Narrow(expression);
        SysFreeString(expression);
        // The wrapping lets the segment parser read a bare list: Color='red',Size='2' becomes one
        // segment with two keys.
        if (!text.empty()) conditions = ParseSegments("Filter(" + text + ")");
      }
      std::vector<IBridgeArtifactPtr> items;
      auto related = entry_.related.find(name);
      // A relationship the artifact has no entry for gives an empty collection, not an error.
      if (related != entry_.related.end())
        for (const std::string& id : related->second) {
          const ArtifactEntry* target = domain_->entry().findArtifact(id);
          // Tested before the filter, so an unknown id fails the whole call even if the conditions
          // would have left that artifact out.
          if (target == nullptr) throw BridgeError(E_FAIL, "The fixture names no artifact '" + id + "'");
          if (matches(*target, conditions)) items.push_back(domain_->artifact(id));
        }
      return Out(artifacts, Make<IBridgeArtifactCollection, Artifacts>(items));
    });
  }
  HRESULT raw_RenderPicture(IBridgePictureFormat*, BSTR request, BSTR* answer) override {
    return Guard(IBridgeArtifact::iid, [&] {
      if (!entry_.picture) throw BridgeError(E_FAIL, "Artifact '" + entry_.displayName + "' has no picture");
      const PictureEntry& picture = *entry_.picture;
      std::string path;
      // The segment name must be File in this case, and the last such segment decides; the key
      // Path is found in any case.
      for (const TextSegment& segment : ParseSegments(Narrow(request)))
        if (segment.name == "File") path = Attribute(segment, "Path");
      if (path.empty()) throw BridgeError(E_INVALIDARG, "The picture request names no file");
      std::error_code error;
      // With an error code passed in, a failed copy does not throw by itself and can be reported
      // with the system's message.
      std::filesystem::copy_file(std::filesystem::path(domain_->fixture().folder) / picture.file, path,
                                 std::filesystem::copy_options::overwrite_existing, error);
      if (error) throw BridgeError(E_FAIL, "The bridge cannot write the picture file: " + error.message());
      // The fixture may give a path for the answer that differs from the one the file was written
      // to.
      TextSegment file{"File", {{"Path", picture.answerPath.value_or(path)}}};
      TextSegment format{"Format", {}};
      // The key is left out if the fixture gives no value, so a reader of the answer cannot count
      // on it.
      if (picture.unitsPerInch) format.keys.emplace_back("UnitsPerInch", std::to_string(*picture.unitsPerInch));
      format.keys.emplace_back("Width", std::to_string(picture.width));
      format.keys.emplace_back("Height", std::to_string(picture.height));
      return Out(answer, "Default()|" + FormatSegment(file) + "|" + FormatSegment(format));
    });
  }

 private:
  bool matches(const ArtifactEntry& target, const std::vector<TextSegment>& conditions) const {
    // All keys of all conditions must hold, and no conditions let each target pass. A property the
    // target lacks fails. Names and values are compared exactly, unlike the keys in
    // TextSegment::find.
    for (const TextSegment& condition : conditions)
      for (const auto& [property, wanted] : condition.keys) {
        auto it = target.values.find(property);
        if (it == target.values.end() || ValueText(JsonValue(*it)) != wanted) return false;
      }
    return true;
  }

  // The artifact's locator, its keys filled from the fixture and its log-in
  // arguments from the log-in the domain accepted.
  IBridgeLocatorPtr locatorOf(long kind) const {
    const TypeEntry* type = domain_->entry().findType(entry_.type);
    if (type == nullptr) throw BridgeError(E_FAIL, "The fixture has no type '" + entry_.type + "'");
    // A type without a constructor template falls back to its connector for kind 1, which
    // raw_GetLocatorTemplate does not do.
    const std::vector<SegmentEntry>& segments = kind == 1 && !type->constructor.empty() ? type->constructor : type->connector;
    IBridgeLocatorPtr locator = MakeLocator(domain_->entry().name, segments);
    // Each GetNext gives another view of the same data, so values put here are the ones the
    // returned locator holds. The wrappers throw _com_error when a call fails, for which
    // BridgeErrors has a row.
    for (IBridgeLocatorPtr segment = locator; segment; segment = segment->GetNext()) {
      IBridgeArgumentCollectionPtr arguments = segment->GetArguments();
      for (long i = 0; i < arguments->GetCount(); ++i) {
        IBridgeArgumentPtr argument = arguments->GetItem(_variant_t(i));
        std::string name = Narrow(argument->GetName());
        auto key = entry_.keys.find(name);
        // The fixture's key goes first, even for a user name or password argument; then comes the
        // accepted log-in, and the default last.
        if (key != entry_.keys.end())
          argument->PutValue(_variant_t(key->second.c_str()));
        else if (argument->GetKind() == kBridgeUserNameKind && !domain_->userName.empty())
          argument->PutValue(_variant_t(domain_->userName.c_str()));
        else if (argument->GetKind() == kBridgePasswordKind && !domain_->password.empty())
          argument->PutValue(_variant_t(domain_->password.c_str()));
        else
          argument->PutValue(argument->GetDefaultValue());
      }
    }
    return locator;
  }

  DomainRef domain_;
  const ArtifactEntry& entry_;
};

// The segment of a text whose name is that of the first segment of a
// template of the type.
bool NamesType(const TypeEntry& type, const std::string& segment) {
  // Either template may be empty, so each is tested before front() is read.
  return (!type.connector.empty() && type.connector.front().name == segment) ||
         (!type.constructor.empty() && type.constructor.front().name == segment);
}

// Each key of the artifact must appear with the same value in some segment after the domain, no
// matter which. Other keys in the text are ignored: an artifact with Id 7 matches
// D|Doc(Id='7',UserName='u').
bool KeysMatch(const ArtifactEntry& artifact, const std::vector<TextSegment>& segments) {
  for (const auto& [name, value] : artifact.keys) {
    bool found = false;
    for (std::size_t i = 1; i < segments.size() && !found; ++i) {
      const std::string* given = segments[i].find(name);
      found = given != nullptr && *given == value;
    }
    if (!found) return false;
  }
  return true;
}

// Starts at 1 because segment 0 is the domain. The first segment with the key decides, even if a
// later one holds another value.
const std::string* FindInAny(const std::vector<TextSegment>& segments, const char* key) {
  for (std::size_t i = 1; i < segments.size(); ++i)
    if (const std::string* value = segments[i].find(key)) return value;
  return nullptr;
}

}  // namespace

// Copies the starting change marks, since they change during the session while the fixture is
// const. Holding the fixture keeps alive the entries that the objects refer to.
DomainState::DomainState(std::shared_ptr<const Fixture> fixture, const DomainEntry& entry)
    : fixture_(std::move(fixture)), entry_(entry) {
  for (const ArtifactEntry& artifact : entry.artifacts) changed[artifact.id] = artifact.changed;
}

DomainState::~DomainState() = default;

// Makes an artifact at the first request and returns the same object afterwards. shared_from_this
// needs a shared_ptr that already owns the state, so this must not be called from the constructor.
IBridgeArtifactPtr DomainState::artifact(const std::string& id) {
  auto it = artifacts_.find(id);
  if (it != artifacts_.end()) return it->second;
  const ArtifactEntry* entry = entry_.findArtifact(id);
  if (entry == nullptr) throw BridgeError(E_FAIL, "The fixture names no artifact '" + id + "'");
  // Only the weak way round: the artifact keeps the domain state, the state
  // keeps the artifact until the session ends (end()).
  return artifacts_[id] = Make<IBridgeArtifact, Artifact>(shared_from_this(), *entry);
}

// Breaks the circle between the state and its artifacts; without it neither is ever freed. Call it
// last, as a later artifact() fills the map again. An artifact a caller still holds keeps the
// state alive by itself.
void DomainState::end() { artifacts_.clear(); }

IBridgeDomainPtr MakeDomainObject(const DomainRef& domain) { return Make<IBridgeDomain, Domain>(domain); }

IBridgeDomainCollectionPtr MakeDomainCollection(std::vector<IBridgeDomainPtr> domains) {
  return Make<IBridgeDomainCollection, List<IBridgeDomainCollection, IBridgeDomain>>(std::move(domains));
}

namespace {

// Checks the domain, then the log-in, then the artifact, so a caller with a refused log-in does
// not learn whether the artifact exists.
IBridgeArtifactPtr Resolve(const std::map<std::string, DomainRef>& domains, const std::string& text) {
  std::vector<TextSegment> segments = ParseSegments(text);
  // ParseSegments returns at least one segment, so front() needs no test. The domain name must
  // match in case.
  auto found = domains.find(segments.front().name);
  if (found == domains.end())
    throw BridgeError(E_INVALIDARG, "The bridge serves no domain '" + segments.front().name + "'");
  DomainState& domain = *found->second;
  // The search below reads segments[1], so a text with only a domain has to stop here.
  if (segments.size() < 2) throw BridgeError(E_INVALIDARG, "The locator names no artifact of '" + domain.entry().name + "'");
  // A domain without a user name in the fixture asks for no log-in and ignores one given in the
  // text.
  if (domain.entry().userName) {
    const std::string* user = FindInAny(segments, "UserName");
    const std::string* password = FindInAny(segments, "Password");
    if (user == nullptr || password == nullptr || *user != *domain.entry().userName ||
        *password != *domain.entry().password)
      throw BridgeError(E_ACCESSDENIED, "The bridge refused the log-in to domain '" + domain.entry().name + "'");
    // Kept for locatorOf, which writes them into the locators it builds. A refused log-in never
    // gets here, so it leaves an earlier accepted one in place.
    domain.userName = *user;
    domain.password = *password;
  }
  for (const ArtifactEntry& artifact : domain.entry().artifacts) {
    const TypeEntry* type = domain.entry().findType(artifact.type);
    // The first match in the fixture's order wins. An artifact whose type the domain lacks is
    // passed over without an error.
    if (type != nullptr && NamesType(*type, segments[1].name) && KeysMatch(artifact, segments))
      return domain.artifact(artifact.id);
  }
  throw BridgeError(E_INVALIDARG, "No artifact of domain '" + domain.entry().name + "' answers to the locator");
}

}  // namespace

// Makes the guard of this file usable for session methods defined elsewhere, so they report
// failures through the same BridgeErrors.
HRESULT GuardSession(const std::function<HRESULT()>& body) { return Guard(IDaskinSession::iid, body); }

HRESULT ResolveText(const std::map<std::string, DomainRef>& domains, BSTR text, IBridgeArtifact** artifact) {
  return Guard(IDaskinSession::iid, [&] {
    // Tested before the text is read, as there would be nowhere to put the result; from then on a
    // failure leaves the caller with null.
    if (artifact == nullptr) return E_POINTER;
    *artifact = nullptr;
    return Out(artifact, Resolve(domains, Narrow(text)));
  });
}

}  // namespace vorm::bridge
