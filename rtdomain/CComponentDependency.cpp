// CComponentDependency: see CComponentDependency.h.
#include "rtdomain/CComponentDependency.h"

#include "rtdomain/componentmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace cd = rtkinds::componentdependency;

// The cast is unchecked: only a CComponentDependency may be passed, as its own attribute table
// below ensures.
const ToolObject& DependencyLevel(const CDomainObject& element) {
  return static_cast<const CComponentDependency&>(element).DependencyObject();
}

// This is a named array because a string literal cannot be a template argument, and
// RelationshipKindRow takes the word as one.
constexpr char kKindWord[] = "ComponentDependency";

constexpr AnswerForm kElement = AnswerForm::Element;

// Each end is answered by three rows, and each row reads a tool member of its own, so none is
// worked out from another.
const AttributeRow kDependencyRows[] = {
    RelationshipKindRow<kKindWord>(),
    {"FromComponentPackage", cd::FromComponentPackage, kElement, "CComponentPackage"},
    {"ToComponentPackage", cd::ToComponentPackage, kElement, "CComponentPackage"},
    // Each end as the element class of its own kind, read from the
    // dependency itself.
    ByKindRow<cd::FromClass>("FromClass", "CModelElement"),
    ByKindRow<cd::ToClass>("ToClass", "CModelElement"),
    {"From", cd::From, kElement, "CComponent"},
    {"To", cd::To, kElement, "CComponent"},
};

}  // namespace

// The base table is that of CRelationship, not of CModelElement directly, so the attributes common
// to relationships are answered as well.
VORM_RT_DEFINE_CLASS_UNIT(CComponentDependency, CreateElementInstance, &CRelationship::ClassAttributes(),
                          MakeAttributeTable(&DependencyLevel, kDependencyRows))

bool CComponentDependency::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                  CDomainObject* parent) {
  // A null tool object leaves an existing binding untouched.
  if (tool == nullptr) return false;
  if (dependency_.get() != tool) dependency_ = ToolObject(tool);
  return CRelationship::Attach(model, tool, result, index, parent);
}

void CComponentDependency::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, rtkinds::kComponentDependencyIid, false, result);
}

}  // namespace vorm::rt
