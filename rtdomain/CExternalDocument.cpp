// CExternalDocument: see CExternalDocument.h.
#include "rtdomain/CExternalDocument.h"

#include <string>

#include "rtdomain/CModel.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A URL's symbols end at "/"; a file path's at either folder separator, as
// models keep paths of both forms.
constexpr const char kUrlSeparators[] = "/";
constexpr const char kPathSeparators[] = "/\\";

const ToolObject& DocumentLevel(const CDomainObject& element) {
  return static_cast<const CExternalDocument&>(element).DocumentObject();
}

struct Location {
  std::string text;
  const char* separators;
};

Location ReadLocation(const ToolObject& document) {
  if (document.Boolean(k::externaldocument::IsURL)) return {document.Text(k::externaldocument::URL), kUrlSeparators};
  return {document.Text(k::externaldocument::Path), kPathSeparators};
}

// The location with the symbols the path map knows replaced. The path map
// is needed only for a text that holds a symbol; without it, as for a
// symbol it does not know, the text stays as written rather than being
// answered empty or losing the symbol: either would give a location that
// is no longer the document's.
void AnswerValue(CDomainObject&, const ToolObject& level, QueryResult& result) {
  const Location location = ReadLocation(level);
  if (location.text.find('$') == std::string::npos) {
    result.Write(kQuerySucceeded, location.text);
    return;
  }
  const ToolObject& application = ToolApplication();
  const ToolObject pathMap = application ? application.Object(k::application::PathMap) : ToolObject();
  result.Write(kQuerySucceeded, TranslatePathSymbols(location.text, location.separators, pathMap));
}

constexpr AttributeRow kDocumentRows[] = {
    {"ParentLogicalPackage", k::externaldocument::ParentLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    {"IsURL", k::externaldocument::IsURL, AnswerForm::Boolean},
    Describe({"Value", k::externaldocument::Path, AnswerForm::Custom, nullptr, ToolFailure::EndRequest,
              ElementModel::Own, &AnswerValue},
             Described::Text),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CExternalDocument, CreateElementInstance, nullptr,
                          MakeAttributeTable(&DocumentLevel, kDocumentRows))

bool CExternalDocument::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                               CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (document_.get() != tool) document_ = ToolObject(tool);
  return CBase::Attach(model, tool, result, index, parent);
}

std::string CExternalDocument::GetId(QueryResult& result) {
  if (!document_) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgNoToolObject, GetClassName()));
    return std::string();
  }
  try {
    return ReadLocation(document_).text;
  } catch (const ToolError& error) {
    result.WriteLine(kQueryFailed, error.Description());
    return std::string();
  }
}

void CExternalDocument::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const std::string ownerId = request.Argument(1);
  const std::string positionText = request.Argument(2);
  const auto* owningModel = dynamic_cast<const CModel*>(model);
  if (owningModel == nullptr || !owningModel->ToolModel()) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return;
  }
  try {
    const ToolObject owner = owningModel->FindModelElement(ownerId);
    if (!owner) return;
    int position = 0;
    const ToolObject documents = owner.Object(k::modelelement::ExternalDocuments);
    const ToolObject document = ItemAtPosition(*this, documents, ownerId, positionText, position, result);
    if (document) Attach(model, document.get(), result, position, nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

std::string TranslatePathSymbols(const std::string& text, const std::string& separators, const ToolObject& pathMap) {
  if (!pathMap) return text;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t dollar = text.find('$', at);
    if (dollar == std::string::npos) break;
    out.append(text, at, dollar - at);
    const std::size_t end = text.find_first_of(separators, dollar);
    // A "$" that no separator follows is part of a name ("a$b.txt").
    if (end == std::string::npos) {
      at = dollar;
      break;
    }
    const std::string symbol = text.substr(dollar, end - dollar);
    const std::string value = pathMap.Text(k::pathmap::GetActualPath, {_variant_t(symbol.c_str())});
    out += value.empty() ? symbol : value;
    at = end;
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace vorm::rt
