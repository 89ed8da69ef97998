// What the element classes of the state machines share (actions, states,
// transitions, state machines and diagrams, analysis state machines): a
// class level that holds its tool object and constructs by the level's
// tool interface, and the answers their attribute rows use beyond the forms
// of classunit.h.
//
// A level takes the tool object it is handed as it is, or (the analysis
// classes) asks it for IDispatch and goes on without one. A related
// element that the tool does not give is an empty answer: it is absent,
// nothing failed (an analysis state machine has a class or a use case,
// never both, and a report showing both would otherwise mark an error for
// every machine). Under the legacy setting (domainsettings.h) the analysis
// classes' Optional rows answer it, as older versions did, with message
// 6011 naming the related class.
//
// A list of elements of one class ends at the first item that fails: its
// failure lines are the last of the answer, and the reply fails. A list
// whose elements are of the class each tool object calls for (a state
// machine's states, the vertices a state holds) goes on past a failed
// item: an object the library cannot key (a state machine without a
// diagram, listed among the states) would otherwise hide every state after
// it.
//
// A class of this family:
//   class CThing : public BehaviourLevel<CModelElement> {
//     VORM_RT_CLASS_UNIT(CThing)
//     VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kThingIid)
//   };
// with its rows read through LevelOf<CThing>.
#pragma once

#include <string>

#include "rtdomain/CElement.h"
#include "rtdomain/classunit.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

// How a level holds the tool object Attach hands it.
enum class LevelTakes {
  Given,     // the object as it is
  Dispatch,  // its IDispatch; without one the level stays empty and attaching goes on
};

// The tool object as IDispatch; null for an object without it. Any other
// failure of the question is a tool error.
ToolObject QueryDispatch(IDispatch* tool);

// The tool element of a construction key (request argument 1) as the
// interface `iid`; null (with what FindToolElement wrote) when there is
// none or it is not of that interface.
ToolObject FindConstructed(CElement& element, const QueryRequest& request, REFIID iid, QueryResult& result);

template <class Base, LevelTakes Takes = LevelTakes::Given>
class BehaviourLevel : public Base {
 public:
  const ToolObject& Level() const { return level_; }

 protected:
  bool AttachLevel(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
    if (tool == nullptr) return false;
    try {
      if constexpr (Takes == LevelTakes::Dispatch) {
        level_ = QueryDispatch(tool);
      } else if (level_.get() != tool) {
        level_ = ToolObject(tool);
      }
    } catch (const ToolError& error) {
      ReportToolError(*this, error, result);
      return false;
    }
    return Base::Attach(model, tool, result, index, parent);
  }

  // Attaches the tool element the request names when it answers `iid`.
  void ConstructLevel(CDomainObject* model, const QueryRequest& request, QueryResult& result, REFIID iid) {
    try {
      const ToolObject found = FindConstructed(*this, request, iid, result);
      if (found) this->Attach(model, found.get(), result, this->GetIndex(), nullptr);
    } catch (const ToolError& error) {
      ReportToolError(*this, error, result);
    }
  }

  ToolObject level_;
};

// The Attach of a behaviour class: its level, then its base's.
#define VORM_RT_BEHAVIOUR_ATTACH                                                                            \
 public:                                                                                                    \
  bool Attach(::vorm::rt::CDomainObject* model, IDispatch* tool, ::vorm::rt::QueryResult& result, int index, \
              ::vorm::rt::CDomainObject* parent) override {                                                  \
    return AttachLevel(model, tool, result, index, parent);                                                 \
  }                                                                                                         \
                                                                                                            \
 private:

// The Attach and Construct of a behaviour class whose construction asks for `iid`.
#define VORM_RT_BEHAVIOUR_LEVEL(iid)                                                                        \
  VORM_RT_BEHAVIOUR_ATTACH                                                                                  \
                                                                                                            \
 public:                                                                                                    \
  void Construct(::vorm::rt::CDomainObject* model, const ::vorm::rt::QueryRequest& request,                  \
                 ::vorm::rt::QueryResult& result) override {                                                 \
    ConstructLevel(model, request, result, iid);                                                            \
  }                                                                                                         \
                                                                                                            \
 private:

// The tool object of the level class T adds.
template <class T>
const ToolObject& LevelOf(const CDomainObject& element) {
  return static_cast<const T&>(element).T::Level();
}

// The related element classes the rows name.
namespace related {
inline constexpr char kAction[] = "CAction";
inline constexpr char kCompositeState[] = "CCompositeState";
inline constexpr char kStateVertex[] = "CStateVertex";
inline constexpr char kClassifier[] = "CClassifier";
inline constexpr char kTransition[] = "CTransition";
inline constexpr char kMessage[] = "CMessage";
inline constexpr char kStateMachine[] = "CStateMachine";
inline constexpr char kStateDiagram[] = "CStateDiagram";
inline constexpr char kEventGuard[] = "CEventGuard";
inline constexpr char kEvent[] = "CEvent";
inline constexpr char kPort[] = "CPort";
inline constexpr char kSignal[] = "CSignal";
inline constexpr char kClass[] = "CClass";
inline constexpr char kUseCase[] = "CUseCase";
inline constexpr char kModelElement[] = "CModelElement";
inline constexpr char kAnalysisStateMachine[] = "CAnalysisStateMachine";
inline constexpr char kAnalysisStateMachineOwner[] = "CAnalysisStateMachineOwner";
inline constexpr char kAnalysisAbstractState[] = "CAnalysisAbstractState";
inline constexpr char kAnalysisState[] = "CAnalysisState";
inline constexpr char kAnalysisStateVertex[] = "CAnalysisStateVertex";
inline constexpr char kAnalysisStateTransition[] = "CAnalysisStateTransition";
inline constexpr char kAnalysisStateDiagram[] = "CAnalysisStateDiagram";
inline constexpr char kAnalysisAction[] = "CAnalysisAction";
inline constexpr char kAnalysisActivityState[] = "CAnalysisActivityState";
inline constexpr char kAnalysisDecision[] = "CAnalysisDecision";
inline constexpr char kAnalysisEvent[] = "CAnalysisEvent";
inline constexpr char kAnalysisObject[] = "CAnalysisObject";
inline constexpr char kAnalysisObjectFlow[] = "CAnalysisObjectFlow";
inline constexpr char kAnalysisSwimLane[] = "CAnalysisSwimLane";
inline constexpr char kAnalysisSynchronization[] = "CAnalysisSynchronization";
}  // namespace related

// Message 6011 with the related class that cannot be found, in the same
// form the construction's failure has: the text, " - ", the class name.
std::string MissingElementText(const std::string& className);

// Answers one item of a list that goes past failed items on its own: its
// lines are kept whatever the items before wrote, and a failure of it
// makes the reply fail.
template <class Answer>
void AnswerListItem(QueryResult& result, Answer&& answer) {
  QueryResult item;
  answer(item);
  result.Append(item.GetText());
  if (!item.Ok()) result.SetStatus(kQueryFailed);
}

// Each item as the element its tool kind calls for, the list going on after
// an item that failed.
void WrapEachElement(CDomainObject* model, const ToolObject& collection, CElement& parent, QueryResult& result);

// The answers of rows whose member is M.
template <const char* Related, const rtkinds::Member& M>
void AnswerRelated(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  if (const ToolObject tool = level.Object(M)) EmitElement(Related, model, tool, 0, element, result);
}

// As AnswerRelated (none given: an empty answer, see above); under the
// legacy setting, message 6011 naming the class when the tool gives none.
template <const char* Related, const rtkinds::Member& M>
void AnswerOptional(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  if (const ToolObject tool = level.Object(M)) {
    EmitElement(Related, model, tool, 0, element, result);
  } else if (LegacyAnswers()) {
    result.WriteLine(kQueryFailed, MissingElementText(Related));
  }
}

template <const char* Related, const rtkinds::Member& M>
void AnswerList(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (CDomainObject* model = RequireModel(element, result))
    EmitElementList(Related, model, level.Object(M), element, result);
}

// The element the tool object is, of the class its kind calls for.
void WrapRelated(CDomainObject& element, const ToolObject& tool, QueryResult& result);

template <const rtkinds::Member& M>
void AnswerWrapped(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (RequireModel(element, result) == nullptr) return;
  WrapRelated(element, level.Object(M), result);
}

template <const rtkinds::Member& M>
void AnswerWrappedList(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  WrapEachElement(model, level.Object(M), static_cast<CElement&>(element), result);
}

// A row answered by its own function.
constexpr AttributeRow CustomRow(const char* name, ToolMember member, CustomAnswer answer,
                                 ToolFailure onToolError = ToolFailure::Describe) {
  return AttributeRow{name, member, AnswerForm::Custom, nullptr, onToolError, ElementModel::Own, answer};
}

template <const char* Related, const rtkinds::Member& M>
constexpr AttributeRow RelatedRow(const char* name) {
  return Describe(CustomRow(name, M, &AnswerRelated<Related, M>), Described::One, Related);
}
template <const char* Related, const rtkinds::Member& M>
constexpr AttributeRow OptionalRow(const char* name) {
  return Describe(CustomRow(name, M, &AnswerOptional<Related, M>), Described::One, Related);
}
template <const char* Related, const rtkinds::Member& M>
constexpr AttributeRow ListRow(const char* name) {
  return Describe(CustomRow(name, M, &AnswerList<Related, M>), Described::Many, Related);
}
// The element (or each element of the list) is of the class its tool
// object calls for, described as `base`, the class they all derive from.
template <const rtkinds::Member& M>
constexpr AttributeRow WrappedRow(const char* name, const char* base) {
  return Describe(CustomRow(name, M, &AnswerWrapped<M>), Described::One, base);
}
template <const rtkinds::Member& M>
constexpr AttributeRow WrappedListRow(const char* name, const char* base) {
  return Describe(CustomRow(name, M, &AnswerWrappedList<M>), Described::Many, base);
}

// A literal whose failed read ends the request.
constexpr AttributeRow LiteralRow(const char* name, ToolMember member) {
  return AttributeRow{name, member, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest};
}

// The rows of CElement's level without "ClassIdentity" (Name, Model,
// Properties, AllProperties, UniqueID), for the classes that do not answer it.
AttributeTable ElementTableWithoutIdentity();
// The same rows in two parts, for a class that lists others between them:
// Name, Model, Properties and AllProperties; then UniqueID.
AttributeTable ElementTableWithoutIdentityOrId();
AttributeTable UniqueIdTable();

// The walk up a vertex's enclosing states stops at this depth: the full
// name of a state nested deeper is refused, naming the bound (6527).
inline constexpr int kMaxNesting = 256;

// Whether two tool objects name the same tool element: by unique id, and by
// qualified name only where one of them has no unique id (by ids alone, a
// state without one would never find its view, and its sub-diagram would
// be answered as missing).
bool IsSameElement(const ToolObject& a, const ToolObject& b);

// The view of `element` among `views` or, depth first, in the sub-diagrams
// of the composite-state views among them; each diagram is searched once,
// since a sub-diagram may lead back to a diagram on the way (searched as
// the data says, the search would never end). That alone ends it, and the
// diagrams being searched are kept on a list rather than on the call
// stack, so sub-diagrams nested to any depth are searched whole. A view
// that shows nothing matches nothing.
ToolObject FindStateView(const ToolObject& views, const ToolObject& element);

}  // namespace vorm::rt
