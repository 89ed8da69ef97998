// What the eight element classes of analysis activities share (actions,
// activity states, decisions, events, objects, object flows, swimlanes and
// synchronizations): a level holding the tool element as the tool's
// dispatch interface, a "#Construct#" that looks the element up and asks it
// for the class's own interface, the nine attributes of a model element,
// and the answers of related elements.
//
// A related element the tool does not give is said with the "cannot make
// an element" message naming the related class (one attribute of the
// synchronization answers nothing instead).
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/classunit.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

class CAnalysisActivityElement : public CModelElement {
 public:
  explicit CAnalysisActivityElement(const IID& toolInterface) : toolInterface_(toolInterface) {}

  // Keeps the tool object at this level and attaches the levels below.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The element request argument 1 names, when it has the class's interface.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(activity_); }

  const ToolObject& ActivityObject() const { return activity_; }

 private:
  const IID& toolInterface_;
  ToolObject activity_;
};

// The tool object of an analysis activity element's own level.
const ToolObject& ActivityLevel(const CDomainObject& element);

// What an element attribute answers when the tool gives no element.
enum class WhenAbsent { SayIt, AnswerNothing };

// The related element the member gives, as an element of `RelatedClass`.
template <const rtkinds::Member& Member, const char* RelatedClass, WhenAbsent Absent = WhenAbsent::SayIt>
void AnswerRelatedElement(CDomainObject& element, const ToolObject& level, QueryResult& result);
// Each element of the collection the member gives, as elements of
// `RelatedClass`; a null collection is an empty answer.
template <const rtkinds::Member& Member, const char* RelatedClass>
void AnswerRelatedElements(CDomainObject& element, const ToolObject& level, QueryResult& result);

// The rows of those answers.
template <const rtkinds::Member& Member, const char* RelatedClass, WhenAbsent Absent = WhenAbsent::SayIt>
constexpr AttributeRow RelatedElementRow(const char* name) {
  return {name,          Member, AnswerForm::Custom, RelatedClass, ToolFailure::Describe, ElementModel::Own,
          &AnswerRelatedElement<Member, RelatedClass, Absent>};
}
template <const rtkinds::Member& Member, const char* RelatedClass>
constexpr AttributeRow RelatedElementsRow(const char* name) {
  return {name,          Member, AnswerForm::Custom, RelatedClass, ToolFailure::Describe, ElementModel::Own,
          &AnswerRelatedElements<Member, RelatedClass>};
}

// The two answers, by the member that gives the element or the collection.
void AnswerRelatedElementBy(CDomainObject& element, const ToolObject& level, const ToolMember& member,
                            const char* relatedClass, WhenAbsent absent, QueryResult& result);
void AnswerRelatedElementsBy(CDomainObject& element, const ToolObject& level, const ToolMember& member,
                             const char* relatedClass, QueryResult& result);

template <const rtkinds::Member& Member, const char* RelatedClass, WhenAbsent Absent>
void AnswerRelatedElement(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  AnswerRelatedElementBy(element, level, Member, RelatedClass, Absent, result);
}

template <const rtkinds::Member& Member, const char* RelatedClass>
void AnswerRelatedElements(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  AnswerRelatedElementsBy(element, level, Member, RelatedClass, result);
}

// The class names the analysis activity elements answer with.
inline constexpr char kAnalysisActionClass[] = "CAnalysisAction";
inline constexpr char kAnalysisActivityStateClass[] = "CAnalysisActivityState";
inline constexpr char kAnalysisDecisionClass[] = "CAnalysisDecision";
inline constexpr char kAnalysisEventClass[] = "CAnalysisEvent";
inline constexpr char kAnalysisObjectFlowClass[] = "CAnalysisObjectFlow";
inline constexpr char kAnalysisSwimLaneClass[] = "CAnalysisSwimLane";
inline constexpr char kAnalysisSynchronizationClass[] = "CAnalysisSynchronization";
inline constexpr char kAnalysisStateMachineOwnerClass[] = "CAnalysisStateMachineOwner";
inline constexpr char kAnalysisStateMachineClass[] = "CAnalysisStateMachine";
inline constexpr char kAnalysisStateVertexClass[] = "CAnalysisStateVertex";
inline constexpr char kAnalysisStateTransitionClass[] = "CAnalysisStateTransition";
inline constexpr char kAnalysisStateClass[] = "CAnalysisState";
inline constexpr char kModelElementClass[] = "CModelElement";

}  // namespace vorm::rt
