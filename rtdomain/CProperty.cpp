// CProperty: see CProperty.h.
#include "rtdomain/CProperty.h"

#include <memory>
#include <string>
#include <vector>

#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Answers the attributes of a property and finds one again from its identifier. The tool's
// properties are identified here by four parts: owner id, owner class, tool name and property
// name. Attach copies these parts, and GetId and BuildKey work from the copies. Construct goes the
// other way: it searches the model for the owner, gets the owner's cached element, picks the
// property by its two names and attaches it with that element as parent.
const ToolObject& PropertyLevel(const CDomainObject& element) {
  return static_cast<const CProperty&>(element).PropertyObject();
}

constexpr const char kStructuredIdentity[] = "StructuredProperty";

// The answer rests on the class name the tool reports for the object, compared exactly and with
// regard to case.
void AnswerIsStructured(CDomainObject&, const ToolObject& level, QueryResult& result) {
  result.Write(kQuerySucceeded, level.Text(k::object::IdentifyClass) == kStructuredIdentity ? "True" : "False");
}

constexpr AttributeRow kPropertyRows[] = {
    {"ToolName", k::property::ToolName, AnswerForm::Text},
    {"Name", k::property::Name, AnswerForm::Text},
    {"Value", k::property::Value, AnswerForm::Text},
    {"Type", k::property::Type, AnswerForm::Text},
    {"PropertyType", k::property::PropertyType, AnswerForm::Text},
    Describe({"IsStructured", k::object::IdentifyClass, AnswerForm::Custom, nullptr, ToolFailure::EndRequest,
              ElementModel::Own, &AnswerIsStructured},
             Described::Text),
};

// Where the owner of a property is looked for, by the owner's class: a
// collection of the tool model searched by unique id, or (with `perClass`)
// that member of each class of the collection in turn, the first hit
// winning. A model without its class collection has no such owner; any
// other collection the tool does not give is a failed call.
enum class MissingCollection { NoOwner, ToolFailure };
// With perClass left null, the id is looked up directly in the collection.
struct OwnerSearch {
  const char* ownerClass;
  const rtkinds::Member* collection;
  MissingCollection whenMissing;
  const rtkinds::Member* perClass = nullptr;
};
constexpr MissingCollection kNoOwner = MissingCollection::NoOwner;
constexpr MissingCollection kToolFailure = MissingCollection::ToolFailure;
// An owner class without a row takes no properties here. For "COperation" with id "7", each class
// in turn is asked for operation "7" among its Operations; for "CClass" the id is sought in the
// class collection itself.
constexpr OwnerSearch kOwnerSearches[] = {
    {"CClass", &k::model::GetAllClasses, kNoOwner},
    {"CParameterizedClass", &k::model::GetAllClasses, kNoOwner},
    {"CParameterizedClassUtility", &k::model::GetAllClasses, kNoOwner},
    {"CInstantiatedClass", &k::model::GetAllClasses, kNoOwner},
    {"CInstantiatedClassUtility", &k::model::GetAllClasses, kNoOwner},
    {"CMetaClass", &k::model::GetAllClasses, kNoOwner},
    {"COperation", &k::model::GetAllClasses, kNoOwner, &k::cls::Operations},
    {"CAttribute", &k::model::GetAllClasses, kNoOwner, &k::cls::Attributes},
    {"CUseCase", &k::model::GetAllUseCases, kToolFailure},
    {"CAssociation", &k::model::GetAllAssociations, kToolFailure},
    {"CLogicalPackage", &k::model::LogicalPackages, kToolFailure},
    {"CComponentPackage", &k::model::GetAllComponentPackages, kToolFailure},
};

const OwnerSearch* FindOwnerSearch(const std::string& ownerClass) {
  for (const OwnerSearch& search : kOwnerSearches)
    if (ownerClass == search.ownerClass) return &search;
  return nullptr;
}

// A missing collection counts as no hit, which lets callers pass on whatever the tool gave them.
ToolObject FindById(const ToolObject& collection, const std::string& uniqueId) {
  if (!collection) return ToolObject();
  return collection.Object(k::collection::FindById, {_variant_t(uniqueId.c_str())});
}

// The owner's tool element; null when the class takes no properties or
// the tool has no such element.
ToolObject FindOwner(const ToolObject& toolModel, const std::string& ownerClass, const std::string& uniqueId) {
  const OwnerSearch* search = FindOwnerSearch(ownerClass);
  if (search == nullptr) return ToolObject();
  const ToolObject collection = toolModel.Object(*search->collection);
  // A model without use cases collection throws for "CUseCase", and Construct reports it as a tool
  // error. For "CClass" the same gap yields a null owner, reported as a missing tool object.
  if (!collection && search->whenMissing == kToolFailure) throw ToolError(E_POINTER, std::string());
  if (search->perClass == nullptr) return FindById(collection, uniqueId);
  if (!collection) return ToolObject();
  const short count = collection.Short(k::collection::Count);
  // Tool collections count from 1, so the last index equals the count.
  for (short i = 1; i <= count; ++i) {
    const ToolObject cls = collection.Object(k::collection::GetAt, {_variant_t(i)});
    if (!cls) continue;
    if (ToolObject found = FindById(cls.Object(*search->perClass), uniqueId)) return found;
  }
  return ToolObject();
}

// The property of the collection with that tool and name (exact texts).
ToolObject FindProperty(const ToolObject& properties, const std::string& toolName, const std::string& name) {
  const short count = properties.Short(k::collection::Count);
  for (short i = 1; i <= count; ++i) {
    const ToolObject property = properties.Object(k::collection::GetAt, {_variant_t(i)});
    if (!property) continue;
    // Both names must match, since different tools may use the same property name.
    if (property.Text(k::property::Name) == name && property.Text(k::property::ToolName) == toolName) return property;
  }
  return ToolObject();
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CProperty, CreateElementInstance, nullptr, MakeAttributeTable(&PropertyLevel, kPropertyRows))

bool CProperty::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (property_.get() != tool) property_ = ToolObject(tool);
  try {
    // Without a parent, the owner parts from an earlier attach are kept.
    if (parent) {
      ownerId_ = parent->GetId(result);
      ownerClass_ = parent->GetClassName();
    }
    // These copies are filled before the base class attaches, because IdParts reads them rather
    // than the tool.
    toolName_ = property_.Text(k::property::ToolName);
    name_ = property_.Text(k::property::Name);
    return CBase::Attach(model, tool, result, index, parent);
  } catch (const ToolError& error) {
    // Failed reads of the two names end here as a written failure and a false return, so no
    // ToolError from them leaves Attach.
    ReportToolError(*this, error, result);
    return false;
  }
}

std::vector<std::string> CProperty::IdParts() const {
  // The owner class serves as the sign that an owner is known; without it there are no parts and
  // GetId returns an empty text.
  if (!property_ || ownerClass_.empty()) return {};
  return {ownerId_, ownerClass_, toolName_, name_};
}

std::string CProperty::GetId(QueryResult&) {
  std::string id;
  // Parts "42", "CClass", "cg" and "Kind" give "42>CClass>cg>Kind". An empty tool name keeps its
  // place: "42>CClass>>Kind".
  for (const std::string& part : IdParts()) id += (id.empty() ? "" : ">") + part;
  return id;
}

void CProperty::BuildKey(QueryResult& result, CDomainObject* model) {
  // After a failure the key is left as it was.
  if (!result.Ok()) return;
  SetKey(ComposeElementKey(GetRegistration().registeredName, model, IdParts()));
}

// Returns a borrowed pointer to the owner's cached element, or null on failure. A new element must
// be attached before the cache is searched, because the search needs its key.
CDomainObject* CProperty::OwnerElement(CDomainObject* model, const std::string& ownerClass, const ToolObject& owner,
                                       QueryResult& result) {
  std::unique_ptr<CDomainObject> element = CreateObjectByClassName(ownerClass, result);
  if (!element) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotWrapToolObject, GetClassName()));
    return nullptr;
  }
  element->Attach(model, owner.get(), result, 0, model);
  // The return value of Attach is not used; the result and then IsValid decide whether the element
  // can serve.
  if (!result.Ok()) return nullptr;
  if (!element->IsValid()) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgCollectionMemberInvalid, GetClassName()));
    return nullptr;
  }
  // On a hit the cached element wins and the new one is destroyed on return.
  if (CDomainObject* cached = ElementCache::Find(element->GetKey())) return cached;
  // The plain pointer is taken first, because Add receives the owning pointer by reference and may
  // empty it.
  CDomainObject* made = element.get();
  return ElementCache::Add(element, result) && result.Ok() ? made : nullptr;
}

// Arguments 1 to 4 follow the order of IdParts, so the parts of an identifier lead back to its
// property.
void CProperty::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return;
  }
  const std::string ownerId = request.Argument(1);
  const std::string ownerClass = request.Argument(2);
  const std::string toolName = request.Argument(3);
  const std::string name = request.Argument(4);
  try {
    const ToolObject owner = FindOwner(toolModel, ownerClass, ownerId);
    if (!owner) {
      OnError(result);
      ReportElementFailure(*this, kMsgNoToolObject, result);
      return;
    }
    // A null here needs no further message, as OwnerElement has already dealt with the failure.
    CDomainObject* ownerElement = OwnerElement(model, ownerClass, owner, result);
    if (ownerElement == nullptr) return;
    const ToolObject properties = owner.Object(k::element::GetAllProperties);
    if (!properties) {
      OnError(result);
      ReportElementFailure(*this, kMsgNoToolObject, result);
      return;
    }
    // When no property matches, nothing is attached and no message is written at this point.
    if (const ToolObject property = FindProperty(properties, toolName, name))
      Attach(model, property.get(), result, GetIndex(), ownerElement);
  } catch (const ToolError& error) {
    // Catches tool failures from the owner search, the property list and the name comparisons
    // alike.
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
