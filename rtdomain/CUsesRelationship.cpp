// CUsesRelationship: see CUsesRelationship.h.
#include "rtdomain/CUsesRelationship.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& OwnLevel(const CDomainObject& element) { return static_cast<const CUsesRelationship&>(element).OwnObject(); }

constexpr char kKindWord[] = "UsesRelationship";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"Visibility", k::usesrelation::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"FromCardinality", k::usesrelation::FromCardinality, AnswerForm::Text},
    {"ToCardinality", k::usesrelation::ToCardinality, AnswerForm::Text},
    ByKindRow<k::relationship::GetClient>("From"),
    ByKindRow<k::relationship::GetSupplier>("To"),
    {"InvolvesFriendship", k::usesrelation::InvolvesFriendship, AnswerForm::Boolean, nullptr,
     ToolFailure::EndRequest},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CUsesRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&OwnLevel, kOwnRows))

bool CUsesRelationship::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CUsesRelationship::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kUsesRelationIid, result);
}

}  // namespace vorm::rt
