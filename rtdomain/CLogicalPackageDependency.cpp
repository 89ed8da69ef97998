// CLogicalPackageDependency: see CLogicalPackageDependency.h.
#include "rtdomain/CLogicalPackageDependency.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& OwnLevel(const CDomainObject& element) { return static_cast<const CLogicalPackageDependency&>(element).OwnObject(); }

constexpr char kKindWord[] = "PackageDependency";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"From", k::packagedependency::GetClient, AnswerForm::Element, "CLogicalPackage"},
    {"To", k::packagedependency::GetSupplier, AnswerForm::Element, "CLogicalPackage"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CLogicalPackageDependency, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&OwnLevel, kOwnRows))

bool CLogicalPackageDependency::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CLogicalPackageDependency::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kPackageDependencyIid, result);
}

}  // namespace vorm::rt
