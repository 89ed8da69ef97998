// CModelElement: see CModelElement.h.
#include "rtdomain/CModelElement.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The cast is unchecked, so this reader may only be paired with rows of classes derived from
// CModelElement.
const ToolObject& ModelElementLevel(const CDomainObject& element) {
  return static_cast<const CModelElement&>(element).ModelElementObject();
}

constexpr AttributeRow kModelElementRows[] = {
    {"Documentation", k::modelelement::Documentation, AnswerForm::Text},
    {"Stereotype", k::modelelement::Stereotype, AnswerForm::Text},
    {"ExternalDocuments", k::modelelement::ExternalDocuments, AnswerForm::Elements, "CExternalDocument"},
};

}  // namespace

AttributeTable CModelElement::ModelElementAttributeTable() {
  return MakeAttributeTable(&ModelElementLevel, kModelElementRows);
}

// Made only by answers that name a tool element: never built from a request.
VORM_RT_DEFINE_CLASS_UNIT(CModelElement, CreateEmptyInstance, &CElement::ClassAttributes(),
                          CModelElement::ModelElementAttributeTable())

bool CModelElement::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Held before the base level attaches, so the tool object is already in place for whatever runs
  // there. Attaching the same pointer again keeps the object already held.
  if (modelElement_.get() != tool) modelElement_ = ToolObject(tool);
  return CElement::Attach(model, tool, result, index, parent);
}

// A failed tool call here is not caught: the request ends with the
// "unexpected failure" message.
void CModelElement::ShowInTool(QueryResult& result) {
  if (!modelElement_) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return;
  }
  // The specification is opened before the model is checked, so a missing model is reported after
  // the tool has had this call. A false answer fails the request and leaves the application's
  // visibility untouched.
  if (!modelElement_.Boolean(k::modelelement::OpenSpecification)) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotShowInTool));
    return;
  }
  if (GetModel(1) == nullptr) {
    ReportElementFailure(*this, kMsgNoModel, result);
    return;
  }
  const ToolObject application = ToolApplication();
  application.Put(k::application::Visible.id, _variant_t(true));
}

// Text such as "abc" reads as 0 and an overflowing number as the nearest limit of long; the range
// check in ItemAtPosition turns both away.
long ReadPosition(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

ToolObject ItemAtPosition(CDomainObject& element, const ToolObject& collection, const std::string& ownerId,
                          const std::string& positionText, int& position, QueryResult& result) {
  if (!collection) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
    return ToolObject();
  }
  const long read = ReadPosition(positionText);
  // With three items, "2" passes while "0" and "4" end here, and the message quotes the position
  // text as received. The upper bound also means the cast to short below cannot change the number.
  if (read < 1 || read > collection.Short(k::collection::Count)) {
    result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoElementAtPosition, element.GetClassName(),
                                                       ownerId + ">" + positionText));
    return ToolObject();
  }
  position = static_cast<int>(read);
  return collection.Object(k::collection::GetAt, {_variant_t(static_cast<short>(read))});
}

std::string ComposeElementKey(const std::string& className, const CDomainObject* model,
                              const std::vector<std::string>& idParts) {
  std::string key = className;
  // The model's part is appended as it stands; only the id parts are escaped. For the parts "3F2A"
  // and "2" the key ends in ">3F2A>2", and an empty list leaves just the class name and the
  // model's part.
  if (model) key += ">" + model->GetKeyRest();
  for (const std::string& part : idParts) key += ">" + EscapeKeyPart(part);
  return key;
}

}  // namespace vorm::rt
