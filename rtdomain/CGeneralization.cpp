// CGeneralization: see CGeneralization.h.
#include "rtdomain/CGeneralization.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& OwnLevel(const CDomainObject& element) { return static_cast<const CGeneralization&>(element).OwnObject(); }

constexpr char kKindWord[] = "Generalization";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"FriendshipRequired", k::inheritrelation::FriendshipRequired, AnswerForm::Boolean, nullptr,
     ToolFailure::EndRequest},
    {"Visibility", k::inheritrelation::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    ByKindRow<k::relationship::GetClient>("From"),
    ByKindRow<k::relationship::GetSupplier>("To"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CGeneralization, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&OwnLevel, kOwnRows))

bool CGeneralization::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CGeneralization::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kInheritRelationIid, result);
}

}  // namespace vorm::rt
