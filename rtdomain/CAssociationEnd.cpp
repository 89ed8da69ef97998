// CAssociationEnd: see CAssociationEnd.h. "To" and "OtherAssociationEnd"
// look across the association: the other end is the first end of the
// association, in the tool's order, whose unique id is not this end's.
#include "rtdomain/CAssociationEnd.h"

#include <string>

#include "rtdomain/classesmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace ek = rtkinds::associationend;

// Valid only for elements of CAssociationEnd or a class derived from it, since the cast is not
// checked.
const ToolObject& EndLevel(const CDomainObject& element) {
  return static_cast<const CAssociationEnd&>(element).EndObject();
}

// An empty end means that no other end was found. The index is the position at which the
// collection gave the item, and becomes the index of the emitted element.
struct OtherEnd {
  ToolObject end;
  short index = 0;
};

// The end across the association; a missing association or end collection
// is written as the missing tool object and gives false.
bool FindOtherEnd(CDomainObject& element, const ToolObject& end, OtherEnd& other, QueryResult& result) {
  // Ends are compared by unique id because two COM pointers that differ can still stand for the
  // same element.
  const std::string id = end.Text(k::element::GetUniqueID);
  const ToolObject association = end.Object(ek::Association);
  // A missing association leaves the collection empty as well, so one check below covers both
  // cases.
  const ToolObject ends = association ? association.Object(k::association::Ends) : ToolObject();
  if (!ends) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
    return false;
  }
  // Returning true moves on to the next item and false stops the walk. With ends A and B, a search
  // from A skips A and takes B, while a search from B takes A at once. With three ends A, B and C,
  // a search from C also gives A.
  ForEachItem(ends, [&](const ToolObject& item, short index) {
    if (item.Text(k::element::GetUniqueID) == id) return true;
    other = OtherEnd{item, index};
    return false;
  });
  // True means only that the collection was there. If each item carried this end's id, other.end
  // is still empty, so callers must test it too.
  return true;
}

// "To" asks the other end for its AssociateItem, the member that "From" reads on this end. When
// the walk finds no other end, nothing is answered and no failure is written.
void AnswerTo(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  OtherEnd other;
  if (model && FindOtherEnd(element, level, other, result) && other.end)
    AnswerRelatedByKind(element, other.end, ek::AssociateItem, result);
}

// Unlike "To", this answers the end itself and not the element attached to it.
void AnswerOtherEnd(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  OtherEnd other;
  if (model && FindOtherEnd(element, level, other, result) && other.end)
    EmitElement("CAssociationEnd", model, other.end, other.index, element, result);
}

// A string literal cannot be a template argument, so the word needs a named array with static
// storage.
constexpr char kEndWord[] = "AssociationEnd";

// "From" and "AssociateModelElement" read the same member; the first chooses the class by the kind
// of the element, the second answers a CModelElement. "To" and "OtherAssociationEnd" are
// functions, which show neither how many elements they answer nor of which class, so Describe
// states both. Containment, Navigable and Visibility name EndRequest as their failure handling;
// the other rows keep their default.
constexpr AttributeRow kEndRows[] = {
    RelationshipKindRow<kEndWord>(),
    {"Containment", ek::Containment, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"Keys", ek::Keys, AnswerForm::Elements, "CAttribute"},
    {"Navigable", ek::Navigable, AnswerForm::Boolean, nullptr, ToolFailure::EndRequest},
    {"Multiplicity", ek::Multiplicity, AnswerForm::Text},
    {"Constraints", ek::Constraints, AnswerForm::Text},
    ByKindRow<ek::Classifier>("Classifier", "CClassifier"),
    {"UseCase", ek::UseCase, AnswerForm::Element, "CUseCase"},
    ByKindRow<ek::AssociateItem>("From", "CClassifier"),
    Describe(CustomRow("To", &AnswerTo), Described::One, "CClassifier"),
    Describe(CustomRow("OtherAssociationEnd", &AnswerOtherEnd), Described::One, "CAssociationEnd"),
    {"Static", ek::Static, AnswerForm::Boolean},
    {"Association", ek::Association, AnswerForm::Element, "CAssociation"},
    {"Friend", ek::Friend, AnswerForm::Boolean},
    {"AssociateModelElement", ek::AssociateItem, AnswerForm::Element, "CModelElement"},
    {"Aggregate", ek::Aggregate, AnswerForm::Boolean},
    {"Visibility", ek::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAssociationEnd, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&EndLevel, kEndRows))

bool CAssociationEnd::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                             CDomainObject* parent) {
  // With a null tool the stored end stays as it was, and CRelationship is not called.
  if (tool == nullptr) return false;
  if (end_.get() != tool) end_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

// Only the interface id is particular to this class; finding the element from the request is left
// to ConstructFromKey.
void CAssociationEnd::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kAssociationEndIid, false, result);
}

}  // namespace vorm::rt
