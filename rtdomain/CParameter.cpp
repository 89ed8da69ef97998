// CParameter: see CParameter.h.
#include "rtdomain/CParameter.h"

#include "rtdomain/COperation.h"
#include "rtdomain/CParameterizedClass.h"
#include "rtdomain/CParameterizedClassUtility.h"
#include "rtdomain/classesmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace pk = rtkinds::parameter;

const ToolObject& ParameterLevel(const CDomainObject& element) {
  return static_cast<const CParameter&>(element).ParameterObject();
}

constexpr AttributeRow kParameterRows[] = {
    {"Type", pk::Type, AnswerForm::Text},
    {"InitValue", pk::InitValue, AnswerForm::Text},
    {"Const", pk::Const, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
};

// The operation of that id among the operations of the model's classes.
ToolObject FindOperation(const ToolObject& classes, const std::string& id) {
  ToolObject found;
  ForEachItem(classes, [&](const ToolObject& cls, short) {
    const ToolObject operations = cls.Object(k::cls::Operations);
    if (operations) found = operations.Object(k::collection::FindById, {_variant_t(id.c_str())});
    return !found;
  });
  return found;
}

bool IsParameterizedClassName(const std::string& name) {
  return name == CParameterizedClass::GetStaticClassName() || name == CParameterizedClassUtility::GetStaticClassName();
}

// The owner of that id and class, and its parameter collection's member.
ToolObject FindOwner(const ToolObject& classes, const std::string& ownerClass, const std::string& id,
                     ToolMember& parameters) {
  if (ownerClass == COperation::GetStaticClassName()) {
    parameters = k::operation::Parameters;
    return FindOperation(classes, id);
  }
  if (!IsParameterizedClassName(ownerClass)) return ToolObject();
  parameters = k::cls::Parameters;
  return classes.Object(k::collection::FindById, {_variant_t(id.c_str())});
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CParameter, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ParameterLevel, kParameterRows))

// A failed tool call while the parameter is attached (its name, read for
// its key) is answered by the levels below, as for every element, with the
// parameter's own class name: it is the parameter's read that failed, and
// the list or the request that made it ends there all the same.
bool CParameter::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                        CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (parameter_.get() != tool) parameter_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

std::vector<std::string> CParameter::IdParts(QueryResult& result) const {
  CDomainObject* owner = GetParent();
  if (!parameter_ || owner == nullptr) return {};
  const std::string ownerId = owner->GetId(result);
  return {ownerId, owner->GetClassName(), parameter_.Text(k::element::Name)};
}

std::string CParameter::GetId(QueryResult& result) {
  std::string id;
  for (const std::string& part : IdParts(result)) id += (id.empty() ? "" : ">") + part;
  return id;
}

void CParameter::BuildKey(QueryResult& result, CDomainObject* model) {
  if (!result.Ok()) return;
  const std::vector<std::string> parts = IdParts(result);
  if (!parts.empty() && result.Ok()) SetKey(ComposeElementKey(GetRegistration().registeredName, model, parts));
}

void CParameter::Fail(QueryResult& result) {
  OnError(result);
  ReportElementFailure(*this, kMsgNoToolObject, result);
}

void CParameter::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) return Fail(result);
  const std::string ownerId = request.Argument(1);
  const std::string ownerClass = request.Argument(2);
  const std::string name = request.Argument(3);
  try {
    const ToolObject classes = toolModel.Object(k::model::GetAllClasses);
    if (!classes) return Fail(result);
    ToolMember parameters;
    const ToolObject owner = FindOwner(classes, ownerClass, ownerId, parameters);
    const ToolObject collection = owner ? owner.Object(parameters) : ToolObject();
    if (!collection) return Fail(result);
    const ToolObject parameter = FindItemByName(collection, name);
    // No parameter of that name: nothing is attached, which the request
    // answers as an element without tool object.
    if (!parameter) return;
    CDomainObject* ownerElement = CachedElement(ownerClass, model, owner, model, *this, result);
    if (ownerElement) Attach(model, parameter.get(), result, GetIndex(), ownerElement);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CParameter::ShowInTool(QueryResult& result) {
  if (!parameter_) return Fail(result);
  if (!parameter_.Boolean(k::modelelement::OpenSpecification)) {
    CDomainObject* owner = GetParent();
    if (owner == nullptr) return Fail(result);
    return owner->ShowInTool(result);
  }
  if (GetModel(1) == nullptr) return ReportElementFailure(*this, kMsgNoModel, result);
  ToolApplication().Put(k::application::Visible.id, _variant_t(true));
}

}  // namespace vorm::rt
