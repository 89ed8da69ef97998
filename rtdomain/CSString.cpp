// CSString: see CSString.h.
#include "rtdomain/CSString.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

void AnswerValue(CDomainObject& element, const ToolObject&, QueryResult& result) {
  result.Write(kQuerySucceeded, static_cast<CSString&>(element).Value());
}

constexpr AttributeRow kStringRows[] = {
    Describe(
        {"Value", ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::None, &AnswerValue},
        Described::Text),
};

}  // namespace

// A text element is never built from a request: the factory always makes
// an empty one, which "#Construct#" then refuses for want of a key.
VORM_RT_DEFINE_CLASS_UNIT(CSString, CreateEmptyInstance, nullptr, MakeAttributeTable(nullptr, kStringRows))

bool CSString::Attach(CDomainObject*, IDispatch*, QueryResult&, int, CDomainObject*) { return false; }

bool CSString::AttachValue(CDomainObject* model, const std::string& value, QueryResult& result, int index,
                           CDomainObject* parent) {
  value_ = value;
  return CDomainObject::Attach(model, nullptr, result, index, parent);
}

void CSString::Construct(CDomainObject*, const QueryRequest& request, QueryResult&) { value_ = request.Argument(0); }

}  // namespace vorm::rt
