// CUseCase: see CUseCase.h.
#include "rtdomain/CUseCase.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace uk = rtkinds::usecase;

// The tool name is the first argument of GetPropertyValue and the names below are the second. They
// differ from the attribute names: SarventReqtGUID, for one, reads SarvRequirementId.
constexpr char kSarventTool[] = "Sarvent";
constexpr char kSarventProjectPath[] = "SarvProjectPath";
constexpr char kSarventRequirementId[] = "SarvRequirementId";
constexpr char kSarventDocumentName[] = "SarvDocumentName";

// The cast is unchecked, so this accessor may serve only tables of CUseCase or classes derived
// from it.
const ToolObject& UseCaseLevel(const CDomainObject& element) {
  return static_cast<const CUseCase&>(element).UseCaseObject();
}

// The use case's diagrams of one kind that show a model element. A use
// case's diagrams know no setting: a use-case diagram is never a class
// diagram here.
template <bool UseCaseDiagrams>
void AnswerDiagrams(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const char* className = UseCaseDiagrams ? "CUseCaseDiagram" : "CClassDiagram";
  // The index passed on is the diagram's place in the whole collection, not among the matches: if
  // the first diagram is of the other kind, the second is still emitted with the second's index.
  // Returning true skips a diagram and goes on; otherwise EmitElement's result decides.
  ForEachItem(level.Object(uk::Diagrams), [&](const ToolObject& diagram, short index) {
    if (IsUseCaseDiagram(diagram) != UseCaseDiagrams) return true;
    if (diagram.Object(k::diagram::Items).Short(k::collection::Count) <= 0) return true;
    return EmitElement(className, model, diagram, index, element, result);
  });
}

template <const char* Property>
void AnswerSarventProperty(CDomainObject&, const ToolObject& level, QueryResult& result) {
  // The value is written as a success whatever it holds, so an empty property answers an empty
  // text.
  const std::string value = level.Text(k::element::GetPropertyValue, {_variant_t(kSarventTool), _variant_t(Property)});
  result.Write(kQuerySucceeded, value);
}

void AnswerAnalysisStateMachines(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (CDomainObject* model = RequireModel(element, result))
    EmitOwnedStateMachines(element, model, level.Object(uk::StateMachineOwner), result);
}

// Fixes the settings the custom rows share; the member is named in the row, but the answer
// function makes the tool calls itself.
AttributeRow Custom(const char* name, const ToolMember& member, CustomAnswer answer) {
  return {name, member, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own, answer};
}

// Both diagram rows read the same collection and split it by the template flag, so a diagram
// holding elements appears under exactly one of them, and an empty one under neither.
const AttributeRow kUseCaseRows[] = {
    {"Rank", uk::Rank, AnswerForm::Text},
    Describe(Custom("ClassDiagrams", uk::Diagrams, &AnswerDiagrams<false>), Described::Many, "CClassDiagram"),
    Describe(Custom("UseCaseDiagrams", uk::Diagrams, &AnswerDiagrams<true>), Described::Many, "CUseCaseDiagram"),
    {"SuperUseCases", uk::GetSuperUseCases, AnswerForm::Elements, "CUseCase"},
    Describe(Custom("SarventProjectPath", k::element::GetPropertyValue, &AnswerSarventProperty<kSarventProjectPath>),
             Described::Text),
    Describe(Custom("SarventReqtGUID", k::element::GetPropertyValue, &AnswerSarventProperty<kSarventRequirementId>),
             Described::Text),
    Describe(Custom("SarventDocName", k::element::GetPropertyValue, &AnswerSarventProperty<kSarventDocumentName>),
             Described::Text),
    Describe(Custom("AnalysisStateMachines", uk::StateMachineOwner, &AnswerAnalysisStateMachines), Described::Many,
             "CAnalysisStateMachine"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CUseCase, CreateElementInstance, &UseCaseBase::ClassAttributes(),
                          MakeAttributeTable(&UseCaseLevel, kUseCaseRows))

bool CUseCase::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // A null tool object is refused before anything changes, so an earlier binding stays.
  if (tool == nullptr) return false;
  // Set before the base attaches, so IsBound and the use case rows already work while the levels
  // below are being filled. Attaching the same object again keeps the reference held.
  if (useCase_.get() != tool) useCase_ = ToolObject(tool);
  return UseCaseBase::Attach(model, tool, result, index, parent);
}

void CUseCase::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kUseCaseIid, false, result);
}

void CUseCase::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    // The search covers the package's use case collection; the message id is the one for a path
    // and name that lead to no use case.
    const ToolObject found = CLogicalPackage::FindNamedInPackage(*this, model, request, k::logicalpackage::UseCases,
                                                                 kMsgNoUseCaseAtPath, result);
    if (found) Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    // A failed tool call, in the search or in Attach, becomes a reply here instead of leaving
    // Connect as an exception.
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
