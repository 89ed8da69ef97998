// CModelElement: see CModelElement.h.
#include "rtdomain/CModelElement.h"

#include <cstdlib>

#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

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

const ToolObject& ToolModelOf(const CDomainObject* model) {
  static const ToolObject none;
  const auto* base = dynamic_cast<const CBase*>(model);
  return base ? base->ToolModel() : none;
}

ToolObject FindToolModelElement(const CDomainObject* model, const std::string& uniqueId) {
  const ToolObject found = ToolModelOf(model).Object(k::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  return QueryToolInterface(found, k::kModelElementIid);
}

ToolObject QueryToolInterface(const ToolObject& object, REFIID iid) {
  if (!object) return ToolObject();
  void* answered = nullptr;
  if (FAILED(object.get()->QueryInterface(iid, &answered)) || answered == nullptr) return ToolObject();
  return ToolObject(static_cast<IDispatch*>(answered), false);
}

long ReadPosition(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string ComposeElementKey(const std::string& className, const CDomainObject* model,
                              const std::vector<std::string>& idParts) {
  std::string key = className;
  if (model) key += ">" + model->GetKeyRest();
  for (const std::string& part : idParts) key += ">" + EscapeKeyPart(part);
  return key;
}

}  // namespace vorm::rt
