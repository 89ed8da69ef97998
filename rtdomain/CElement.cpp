// CElement: see CElement.h.
#include "rtdomain/CElement.h"

#include <map>

#include "rtdomain/messages.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
constexpr ToolMember kUniqueId = k::element::GetUniqueID;
constexpr ToolMember kQualifiedText = k::element::GetQualifiedName;
constexpr ToolMember kCollectionCount = k::collection::Count;
constexpr ToolMember kCollectionItem = k::collection::GetAt;

const ToolObject& ElementLevel(const CDomainObject& element) {
  return static_cast<const CElement&>(element).ElementObject();
}

// UniqueID: an element the tool cannot give an identifier for answers an
// empty text, not a failure.
void AnswerUniqueId(CDomainObject&, const ToolObject& level, QueryResult& result) {
  std::string id;
  try {
    id = level.Text(kUniqueId);
  } catch (const ToolError&) {
    id.clear();
  }
  result.Write(kQuerySucceeded, id);
}

constexpr AttributeRow kElementRows[] = {
    {"Name", k::element::Name, AnswerForm::Text},
    {"Model", k::element::Model, AnswerForm::Element, "CModel", ToolFailure::Describe, ElementModel::None},
    Describe(
        {"UniqueID", kUniqueId, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own, &AnswerUniqueId},
        Described::Text),
    {"ClassIdentity", k::object::IdentifyClass, AnswerForm::Text},
    {"Properties", k::element::GetProperties, AnswerForm::Elements, "CProperty"},
    {"AllProperties", k::element::GetAllProperties, AnswerForm::Elements, "CProperty"},
};

// The substitute identifiers of tool elements without a unique one: one
// number per tool object (held, so that its address is not reused), so the
// same object keeps its key however often it is wrapped. A new number at
// every wrapping would give the element a new key at every answer: a key a
// report took from one answer would not meet the next, and the cache would
// grow by one element at every answer.
struct SubstituteIds {
  int counter = 0;
  std::map<IUnknown*, std::pair<ToolObject, int>> numbers;
};

SubstituteIds& Substitutes() {
  static SubstituteIds substitutes;
  return substitutes;
}

std::string SubstituteId(const ToolObject& tool) {
  SubstituteIds& ids = Substitutes();
  IUnknown* identity = tool.Identity();
  auto found = ids.numbers.find(identity);
  if (found == ids.numbers.end()) found = ids.numbers.emplace(identity, std::make_pair(tool, ++ids.counter)).first;
  return "Key" + std::to_string(found->second.second);
}

// The element classes a tool object can be wrapped as: those that stand for
// the tool's model elements. Text, model, root, property, note view and
// external document elements are made by the library only, from what it
// knows of them (a text, a model file, an owner and a position), never from
// what a tool object says it is: made from the tool object they would get a
// key their own class never makes.
constexpr const char* kWrappableClasses[] = {
    "CAction", "CAnalysisAbstractState", "CAnalysisAction", "CAnalysisActivityState", "CAnalysisDecision",
    "CAnalysisEvent", "CAnalysisObject", "CAnalysisObjectFlow", "CAnalysisState", "CAnalysisStateDiagram",
    "CAnalysisStateMachine", "CAnalysisStateMachineOwner", "CAnalysisStateTransition", "CAnalysisStateVertex",
    "CAnalysisSwimLane", "CAnalysisSynchronization", "CAssociation", "CAssociationEnd", "CAssociationEndRole",
    "CAssociationRole", "CAttribute", "CCallAction", "CCapsule", "CCapsuleRole", "CCapsuleStructure", "CChoicePoint",
    "CClass", "CClassDiagram", "CClassifier", "CClassifierRole", "CClassUtility", "CCollaboration",
    "CCollaborationDiagram", "CComponent", "CComponentDependency", "CComponentDiagram", "CComponentInstance",
    "CComponentPackage", "CCompositeState", "CConnector", "CCoregion", "CCreateAction", "CDeploymentDiagram",
    "CDeploymentPackage", "CDestroyAction", "CDevice", "CDiagram", "CEnvironment", "CEvent", "CEventGuard",
    "CFinalState", "CGeneralization", "CInitialPoint", "CInstantiatedClass", "CInstantiatedClassUtility",
    "CInstantiateRelationship", "CInteraction", "CInteractionInstance", "CJunctionPoint", "CLocalState",
    "CLogicalPackage", "CLogicalPackageDependency", "CMessage", "CMetaClass", "CModelElement", "COperation",
    "CParameter", "CParameterizedClass", "CParameterizedClassUtility", "CPort", "CPortRole", "CProcessor",
    "CProtocol", "CRealizeRelationship", "CRefinement", "CRelationship", "CReplyAction", "CRequestAction",
    "CResponseAction", "CReturnAction", "CSendAction", "CSequenceDiagram", "CSignal", "CStateDiagram",
    "CStateMachine", "CStateVertex", "CTerminateAction", "CTransition", "CTrigger", "CUninterpretedAction",
    "CUseCase", "CUseCaseDiagram", "CUsesRelationship",
};

bool IsWrappable(const std::string& className) {
  for (const char* name : kWrappableClasses)
    if (className == name) return true;
  return false;
}

// The classes of a tool class by its kind.
constexpr const char* kClassKinds[] = {
    "CClass",           "CParameterizedClass",        "CInstantiatedClass", "CClassUtility",
    "CParameterizedClassUtility", "CInstantiatedClassUtility", "CMetaClass",
};

struct IdentityClass {
  const char* identity;
  const char* className;
};
constexpr IdentityClass kIdentityClasses[] = {
    {"ClassDependency", "CUsesRelationship"},
    {"RealizeRelation", "CRealizeRelationship"},
    {"InstantiateRelation", "CInstantiateRelationship"},
};

short ClassKindOf(const ToolObject& tool) {
  const ToolObject kind = tool.Object(k::cls::ClassKind);
  return kind ? kind.Short(k::enumvalue::Value) : 0;
}

// The lookup of a construction key on the tool model; null when nothing
// answers. `model` is checked by the caller.
ToolObject SearchToolModel(const ToolObject& toolModel, const std::string& key) {
  if (key[0] != ':') return toolModel.Object(k::model::FindElementWithID, {_variant_t(key.c_str())});
  const ToolObject hits = toolModel.Object(k::model::FindElements, {_variant_t(key.substr(1).c_str())});
  if (!hits || hits.Short(kCollectionCount) != 1) return ToolObject();
  return hits.Object(kCollectionItem, {_variant_t(static_cast<short>(1))});
}

}  // namespace

AttributeTable CElement::ElementAttributeTable() { return MakeAttributeTable(&ElementLevel, kElementRows); }

VORM_RT_DEFINE_CLASS_UNIT(CElement, CreateEmptyInstance, nullptr, CElement::ElementAttributeTable())

bool CElement::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (element_.get() != tool) element_ = ToolObject(tool);
  try {
    return CBase::Attach(model, tool, result, index, parent);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
    return false;
  }
}

std::string CElement::ReadElementId() const {
  if (!element_) throw ToolError(E_POINTER, std::string());
  std::string id;
  try {
    id = element_.Text(kUniqueId);
  } catch (const ToolError&) {
    id.clear();  // no identifier from the tool: a substitute stands for it
  }
  // Every element class takes the substitute, classifiers too: with an
  // empty id every classifier without one would share one key (ending in
  // ">"), and each would be answered with the one cached first.
  return id.empty() ? SubstituteId(element_) : id;
}

const ToolObject* CElement::SearchedToolModel(QueryResult& result) {
  auto* model = dynamic_cast<CBase*>(GetModel(1));
  if (model == nullptr) {
    ReportElementFailure(*this, kMsgNoModel, result);
    return nullptr;
  }
  // Without the tool's model a lookup fails as a call on a missing object.
  if (!model->ToolModel()) ReportElementFailure(*this, kMsgNoToolObject, result);
  return &model->ToolModel();
}

ToolObject CElement::FindToolElement(const std::string& key, QueryResult& result) {
  const ToolObject* toolModel = SearchedToolModel(result);
  if (toolModel == nullptr || key.empty()) return ToolObject();
  return SearchToolModel(*toolModel, key);
}

ToolObject CElement::FindToolDiagram(const std::string& key, QueryResult& result) {
  const ToolObject* toolModel = SearchedToolModel(result);
  if (toolModel == nullptr || key.empty()) return ToolObject();
  return toolModel->Object(k::model::FindDiagramWithID, {_variant_t(key.c_str())});
}

bool CElement::WrapToolObject(CDomainObject* model, const ToolObject& tool, QueryResult& result, int index) {
  if (!tool) return true;
  const std::string identity = tool.Text(k::object::IdentifyClass);
  const short kind = identity == "Class" ? ClassKindOf(tool) : 0;
  const std::string className = ElementClassForTool(identity, kind);
  if (className.empty()) return true;
  return EmitElement(className, model, tool, index, *this, result);
}

std::string ElementClassForTool(const std::string& identity, short classKind) {
  if (identity == "Class") {
    const bool known = classKind >= 0 && classKind < static_cast<short>(std::size(kClassKinds));
    return known ? kClassKinds[classKind] : std::string();
  }
  for (const IdentityClass& entry : kIdentityClasses)
    if (identity == entry.identity) return entry.className;
  const std::string className = "C" + identity;
  return IsWrappable(className) && FindRegistration(className) ? className : std::string();
}

bool SameToolElement(const ToolObject& a, const ToolObject& b) {
  std::string idA, idB;
  try {
    idA = a.Text(kUniqueId);
    idB = b.Text(kUniqueId);
  } catch (const ToolError&) {
    idA.clear();
  }
  if (!idA.empty() && !idB.empty()) return idA == idB;
  return a.Text(kQualifiedText) == b.Text(kQualifiedText);
}

ToolObject FindViewOfElement(const ToolObject& views, const ToolObject& element) {
  if (!views) return ToolObject();
  const short count = views.Short(kCollectionCount);
  for (short i = 1; i <= count; ++i) {
    const ToolObject view = views.Object(kCollectionItem, {_variant_t(i)});
    if (!view || !view.Boolean(k::view::HasItem)) continue;
    if (SameToolElement(view.Object(k::view::Item), element)) return view;
    if (!view.Boolean(k::object::IsClass, {_variant_t("CompositeStateView")})) continue;
    const ToolObject state = view.Object(k::compositestateview::StateDiagram);
    if (!state) continue;
    if (ToolObject found = FindViewOfElement(state.Object(k::diagram::ItemViews), element)) return found;
  }
  return ToolObject();
}

void ForgetSubstituteIds() { Substitutes().numbers.clear(); }

}  // namespace vorm::rt
