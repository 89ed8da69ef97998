// CClassDiagram: see CClassDiagram.h. This is the level that the use-case
// diagram stands on; the attributes that list what a class diagram shows
// are not built yet.
#include "rtdomain/CClassDiagram.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace k = rtkinds;

VORM_RT_DEFINE_CLASS_UNIT(CClassDiagram, CreateElementInstance, &ClassDiagramBase::ClassAttributes())

bool CClassDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (classDiagram_.get() != tool) classDiagram_ = ToolObject(tool);
  return ClassDiagramBase::Attach(model, tool, result, index, parent);
}

void CClassDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject diagram =
        QueryToolInterface(FindToolDiagram(request.Argument(1), result), k::kClassDiagramIid);
    if (diagram) Attach(model, diagram.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CClassDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  const std::string path = request.Argument(1);
  const std::string name = request.Argument(2);
  try {
    const ToolObject package = CLogicalPackage::ResolvePackagePath(path, toolModel);
    if (!package) result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
    const ToolObject diagrams = package ? package.Object(k::logicalpackage::Diagrams) : ToolObject();
    if (!diagrams) {
      OnError(result);
      return ReportElementFailure(*this, kMsgNoToolObject, result);
    }
    const ToolObject found = FindItemByName(diagrams, name);
    if (!found) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoDiagramAtPath, name, path));
    Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
