// CInstantiateRelationship: see CInstantiateRelationship.h.
#include "rtdomain/CInstantiateRelationship.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& OwnLevel(const CDomainObject& element) { return static_cast<const CInstantiateRelationship&>(element).OwnObject(); }

constexpr char kKindWord[] = "InstantiateRelationship";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    ByKindRow<k::instantiaterelation::Client>("From"),
    ByKindRow<k::instantiaterelation::Supplier>("To"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CInstantiateRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&OwnLevel, kOwnRows))

bool CInstantiateRelationship::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CInstantiateRelationship::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kInstantiateRelationIid, result);
}

}  // namespace vorm::rt
