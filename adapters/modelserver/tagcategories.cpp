// Tagged-value categories: the model's tag-definition category cache, the
// categories of one element's visible tagged values ("TaggedValueCategory"),
// the element's "VisibleTaggedValueCategories" and the category locator.
//
// The cache is read from the model server once per model object; the
// categories are built anew for every request. A tagged value that lacks
// its interface or its tag definition is left out and written to the log,
// so one broken value never hides the element's others. Server failures
// raise COM errors, which the framework reports for the request.
#include <string>
#include <utility>

#include "adapters/framework/arguments.h"
#include "adapters/framework/frwexception.h"
#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

// Slots of the model server's interfaces read here: those its contract
// (client_interfaces.h) declares for profiles, tagged-value sets and tag
// definitions, which number these interfaces' operations more closely than
// the tool's older layout did.
constexpr int kModelOwnedProfiles = 125;
constexpr int kProfileTaggedValueSets = 19;
constexpr int kSetDisplayName = 16;
constexpr int kSetName = 19;
constexpr int kSetCategoryName = 21;
constexpr int kSetHidesValues = 22;
constexpr int kSetTagDefinitions = 24;
constexpr int kTagDefinitionName = 16;
constexpr int kTagDefinitionKind = 18;
constexpr int kTagDefinitionHidden = 19;
constexpr int kTaggedValueName = 14;
constexpr int kExtensibleTaggedValues = 41;
constexpr int kNamedQualifiedName = 82;

constexpr const char16_t* kBlobKind = u"BlobTaggedValue";
constexpr const char16_t* kCategoryType = u"TaggedValueCategory";

IUnknownPtr Required(IUnknown* object, REFIID iid) {
  IUnknownPtr answer = QueryOptional(object, iid);
  if (!answer) _com_issue_error(E_POINTER);
  return answer;
}

// Writes a line to the core's log; a log that refuses it loses the line.
void LogSkipped(const std::u16string& why) {
  CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance();
  if (instance == nullptr) return;
  try {
    instance->TraceError(FRWException(kMsgTaggedValueSkipped, why).GetMessage().c_str());
  } catch (const _com_error&) {  // the log failed; the categories go on
  }
}

// A text for the log: what the slot of the interface answers, else "?";
// a failing read must not fail the request it reports on.
std::u16string LogText(IUnknown* object, REFIID iid, int slot) {
  const IUnknownPtr level = QueryOptional(object, iid);
  BSTR text = nullptr;
  if (!level || FAILED(CallSlot(level.GetInterfacePtr(), slot, &text))) return u"?";
  return TextOf(_bstr_t(text, false));
}

// The tagged value's interface, with its tag definition in `definition`; or
// nothing, written to the log, when the item lacks either: skipped rather
// than failing the request with E_POINTER, so that one broken value does not
// cost the element all its other categories.
IUnknownPtr TaggedValueWithDefinition(IUnknown* item, long position, IUnknown* owner, IUnknownPtr& definition) {
  const IUnknownPtr value = QueryOptional(item, IID_TaggedValue);
  if (!value) {
    LogSkipped(u"item " + TextOf(_bstr_t(std::to_string(position).c_str())) + u" of the tagged values of [" +
               LogText(owner, IID_NamedModelElement, kNamedQualifiedName) + u"] is no tagged value");
    return nullptr;
  }
  definition = CTaggedValue::TagDefinitionOf(value);
  if (!definition) {
    LogSkipped(u"the tagged value [" + LogText(value, IID_TaggedValue, kTaggedValueName) + u"] of [" +
               LogText(owner, IID_NamedModelElement, kNamedQualifiedName) + u"] has no tag definition");
    return nullptr;
  }
  return value;
}

}  // namespace

bool IsCachedTagDefinition(IUnknown* tagDefinition) {
  if (tagDefinition == nullptr) _com_issue_error(E_POINTER);
  if (TextOf(InvokeForText(tagDefinition, IID_TagDefinition, kTagDefinitionKind)) == kBlobKind) return false;
  return InvokeForValue<VARIANT_BOOL>(tagDefinition, IID_TagDefinition, kTagDefinitionHidden) == 0;
}

_bstr_t TaggedValueSetCategoryName(IUnknown* set) {
  if (set == nullptr) _com_issue_error(E_POINTER);
  for (int slot : {kSetCategoryName, kSetDisplayName}) {
    _bstr_t text = InvokeForText(set, IID_TaggedValueSet, slot);
    if (text.length() != 0) return text;
  }
  return NonNullText(InvokeForText(set, IID_TaggedValueSet, kSetName));
}

// CTagDefinitionCategoryCache

CTagDefinitionCategoryCache::CTagDefinitionCategoryCache(IUnknown* model) {
  const IUnknownPtr profiles = InvokeForObject(model, IID_Model, kModelOwnedProfiles);
  const long profileCount = CollectionCount(profiles);
  for (long p = 1; p <= profileCount; ++p) {
    const IUnknownPtr profile = Required(CollectionItem(profiles, p), IID_Profile);
    const IUnknownPtr sets = InvokeForObject(profile, IID_Profile, kProfileTaggedValueSets);
    const long setCount = CollectionCount(sets);
    for (long s = 1; s <= setCount; ++s) {
      const IUnknownPtr set = Required(CollectionItem(sets, s), IID_TaggedValueSet);
      if (InvokeForValue<VARIANT_BOOL>(set, IID_TaggedValueSet, kSetHidesValues) != 0) continue;
      const _bstr_t category = TaggedValueSetCategoryName(set);
      const IUnknownPtr definitions = InvokeForObject(set, IID_TaggedValueSet, kSetTagDefinitions);
      const long definitionCount = CollectionCount(definitions);
      for (long d = 1; d <= definitionCount; ++d) {
        const IUnknownPtr definition = Required(CollectionItem(definitions, d), IID_TagDefinition);
        if (IsCachedTagDefinition(definition)) Enter(definition, category);
      }
    }
  }
}

void CTagDefinitionCategoryCache::Enter(IUnknown* tagDefinition, const _bstr_t& category) {
  // The server may hand out another interface pointer of the same
  // definition each time: the key is its identity, held while cached.
  IUnknownPtr identity = QueryOptional(tagDefinition, IUnknown::iid);
  if (categories_.emplace(identity.GetInterfacePtr(), category).second) held_.push_back(std::move(identity));
}

_bstr_t CTagDefinitionCategoryCache::GetCategoryName(IUnknown* tagDefinition) const {
  if (categories_.empty()) return _bstr_t(u"");
  const IUnknownPtr identity = QueryOptional(tagDefinition, IUnknown::iid);
  const auto found = categories_.find(identity.GetInterfacePtr());
  if (found != categories_.end()) return found->second;
  CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance();
  if (instance != nullptr && instance->IsTracing())
    instance->TraceError(
        FRWException(kMsgTagNotCached, InvokeForText(tagDefinition, IID_TagDefinition, kTagDefinitionName))
            .GetMessage()
            .c_str());
  return _bstr_t(u"");
}

FRWObjectReference<CTagDefinitionCategoryCache> CModel::GetTagDefinitionCategoryCache() {
  std::lock_guard lock(cacheMutex_);
  if (cache_) return cache_;
  CZeltPaskAdapterInstance& instance = Instance();
  if (instance.IsTracing()) instance.Trace(u"CModel::GetTagDefinitionCategoryCache - Loading cache");
  cache_ = new CTagDefinitionCategoryCache(Level<CModel>());
  return cache_;
}

// The categories of one element

void BuildTaggedValueCategories(CExtensibleElement* element, TaggedValueCategoryMap& categories) {
  IUnknown* own = element->Level<CExtensibleElement>();
  const FRWObjectReference<CElement> held = element->GetModelReference();
  auto* model = dynamic_cast<CModel*>(held.Get());
  if (model == nullptr) _com_issue_error(E_POINTER);
  const FRWObjectReference<CTagDefinitionCategoryCache> cache = model->GetTagDefinitionCategoryCache();
  const IUnknownPtr values = InvokeForObject(own, IID_ExtensibleElement, kExtensibleTaggedValues);
  const long count = CollectionCount(values);
  for (long i = 1; i <= count; ++i) {
    IUnknownPtr definition;
    const IUnknownPtr value = TaggedValueWithDefinition(CollectionItem(values, i), i, own, definition);
    if (!value || !IsCachedTagDefinition(definition)) continue;
    const _bstr_t name = cache->GetCategoryName(definition);
    // Not in the cache (a definition added after the cache was read): in no
    // category, never in a nameless one, which would put a heading without
    // text into a report; the cache's trace line names the definition.
    if (name.length() == 0) continue;
    FRWObjectReference<CTaggedValueCategory>& category = categories[TextOf(name)];
    if (!category) category = new CTaggedValueCategory(FRWObjectReference<CExtensibleElement>(element), name);
    category->AddTaggedValue(value);
  }
}

bool CExtensibleElement::GetVisibleTaggedValueCategories(FRWArtifactAdapterCollection* result) {
  TaggedValueCategoryMap categories;
  BuildTaggedValueCategories(this, categories);
  for (auto& [name, category] : categories)
    if (category->HasTaggedValues()) result->AddObjectOfType(kCategoryType, category);
  return true;
}

// CTaggedValueCategory

const TypeDescriptor& CTaggedValueCategory::Descriptor() {
  static const TypeDescriptor d{kCategoryType, nullptr, kCategoryType};
  return d;
}

std::span<const TypeEntry<CTaggedValueCategory>> CTaggedValueCategory::Members() {
  using R = TypeEntry<CTaggedValueCategory>;
  static const R rows[] = {
      R::Property(u"Name", VT_BSTR, &CTaggedValueCategory::GetName, kFlagName),
      R::Relationship(u"VisibleTaggedValues", u"TaggedValue", kModeReferences, true,
                      &CTaggedValueCategory::GetVisibleTaggedValues),
      R::End(),
  };
  return rows;
}

const std::vector<LocatorEntry>& CTaggedValueCategory::Locators() {
  static const std::vector<LocatorEntry> table =
      NumberLocators({LocatorEntry::Relative(u"Name", kLocateCategoryByName, u"ExtensibleElement",
                                             &CTaggedValueCategory::LocateByName),
                      LocatorEntry::Key(u"Name")});
  return table;
}

void CTaggedValueCategory::GetContextReference(FRWInternalObjectReference& reference) {
  if (element_) reference.SetFromObject(element_);
}

HRESULT CTaggedValueCategory::GetName(VARIANT* value) { return DeliverValue(value, _variant_t(NonNullText(name_))); }

bool CTaggedValueCategory::GetVisibleTaggedValues(FRWArtifactAdapterCollection* result) {
  for (const IUnknownPtr& value : values_) ResolveElementInto(AsUmlElement(value), result);
  return true;
}

bool CTaggedValueCategory::LocateByName(FRWInternalObject* context, FRWArguments& arguments,
                                        FRWInternalObjectReference& result) {
  auto* element = dynamic_cast<CExtensibleElement*>(context);
  if (element == nullptr) return false;
  _variant_t name = arguments.GetNamedArgument(u"Name");
  if (name.vt != VT_BSTR) name.ChangeType(VT_BSTR);
  QYXReadActionCreator bracket;
  TaggedValueCategoryMap categories;
  BuildTaggedValueCategories(element, categories);
  const auto found = categories.find(TextOf(_bstr_t(name)));
  if (found == categories.end() || !found->second->HasTaggedValues()) return false;
  return result.SetTypeByName(kCategoryType, found->second);
}

}  // namespace zeltpask
