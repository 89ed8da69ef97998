// CCollaborationDiagram: see CCollaborationDiagram.h.
#include "rtdomain/CCollaborationDiagram.h"

#include <functional>
#include <string>
#include <vector>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// "No collaboration diagram named %2 is found in %1".
constexpr unsigned kMsgNoCollaborationDiagram = 6522;

// The package's classifier collections whose collaborations are searched
// after its own, in this order.
constexpr ToolMember kPackageClassifiers[] = {k::logicalpackage::Classes, k::logicalpackage::UseCases,
                                              k::logicalpackage::Capsules, k::logicalpackage::Protocols};

ToolObject FindCollaborationDiagram(const ToolObject& package, const std::string& name) {
  ToolObject found;
  ForEachPackageCollaboration(package, [&](const ToolObject& collaboration) {
    const ToolObject diagram = collaboration.Object(k::collaboration::CollaborationDiagram);
    if (diagram && diagram.Text(k::element::Name) == name) found = diagram;
    return !found;
  });
  return found;
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCollaborationDiagram, CreateElementInstance, &CDiagram::ClassAttributes())

bool CCollaborationDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                   CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (collaborationDiagram_.get() != tool) collaborationDiagram_ = ToolObject(tool);
  return CDiagram::Attach(model, tool, result, index, parent);
}

void CCollaborationDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kCollaborationDiagramIid, true, result);
}

void CCollaborationDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConnectDiagramInPackage(*this, model, request, &FindCollaborationDiagram, k::kCollaborationDiagramIid,
                          kMsgNoCollaborationDiagram, result);
}

// A package or classifier the tool gives no collaborations collection has
// no collaborations: it is walked as empty, and a diagram not found in the
// others is reported as not found (6521, 6522), not as a failed tool call
// (6106): that would say the tool broke where it merely has nothing, and
// would end the search before the packages and classifiers after it, which
// may hold the diagram asked for.
bool ForEachPackageCollaboration(const ToolObject& package, const std::function<bool(const ToolObject&)>& visit) {
  if (!ForEachItem(package.Object(k::logicalpackage::Collaborations),
                   [&](const ToolObject& collaboration, short) { return visit(collaboration); }))
    return false;
  // Each collection is read before any of them is walked.
  std::vector<ToolObject> classifiers;
  for (const ToolMember& member : kPackageClassifiers) classifiers.push_back(package.Object(member));
  for (const ToolObject& collection : classifiers) {
    const bool walked = ForEachItem(collection, [&](const ToolObject& classifier, short) {
      return ForEachItem(classifier.Object(k::classifier::Collaborations),
                         [&](const ToolObject& collaboration, short) { return visit(collaboration); });
    });
    if (!walked) return false;
  }
  return true;
}

void ConnectDiagramInPackage(CDomainObject& element, CDomainObject* model, const QueryRequest& request,
                             FindDiagramInPackage find, REFIID iid, unsigned notFound, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    element.OnError(result);
    return ReportElementFailure(element, kMsgNoToolObject, result);
  }
  try {
    const std::string path = request.Argument(1);
    const std::string name = request.Argument(2);
    const ToolObject package = CLogicalPackage::ResolvePackagePath(path, toolModel);
    if (!package) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageAtPath, path));
    const ToolObject found = find(package, name);
    if (!found) return result.WriteLine(kQueryFailed, FormatDomainMessage(notFound, path, name));
    // Only a diagram of the class's kind is bound: one of another kind
    // found under the name would make an element whose kind is not the
    // one asked for.
    if (BindsInterface(element, found.get(), iid, result))
      element.Attach(model, found.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

}  // namespace vorm::rt
