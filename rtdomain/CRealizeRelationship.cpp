// CRealizeRelationship: see CRealizeRelationship.h.
#include "rtdomain/CRealizeRelationship.h"

#include "rtdomain/classesmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& OwnLevel(const CDomainObject& element) { return static_cast<const CRealizeRelationship&>(element).OwnObject(); }

constexpr char kKindWord[] = "RealizeRelationship";

constexpr AttributeRow kOwnRows[] = {
    RelationshipKindRow<kKindWord>(),
    ByKindRow<k::realizerelation::GetContextClass>("FromClass"),
    {"FromCapsule", k::realizerelation::GetContextCapsule, AnswerForm::Element, "CCapsule"},
    {"FromProtocol", k::realizerelation::GetContextProtocol, AnswerForm::Element, "CProtocol"},
    ByKindRow<k::realizerelation::GetSupplierClass>("ToClass"),
    {"ToUseCase", k::realizerelation::GetSupplierUseCase, AnswerForm::Element, "CUseCase"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CRealizeRelationship, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&OwnLevel, kOwnRows))

bool CRealizeRelationship::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (own_.get() != tool) own_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CRealizeRelationship::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kRealizeRelationIid, result);
}

}  // namespace vorm::rt
