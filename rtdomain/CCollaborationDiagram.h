// CCollaborationDiagram: a collaboration diagram of the modelling tool, the
// diagram of a collaboration or of a capsule's structure. It answers what
// every diagram answers; "#Connect#" finds it by name among the
// collaborations of a package and of the package's classifiers.
#pragma once

#include <functional>
#include <string>

#include "rtdomain/CDiagram.h"

namespace vorm::rt {

class CCollaborationDiagram : public CDiagram {
  VORM_RT_CLASS_UNIT(CCollaborationDiagram)

 public:
  CCollaborationDiagram() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The collaboration diagram named by argument 2 in the package of path
  // argument 1.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(collaborationDiagram_); }

 private:
  ToolObject collaborationDiagram_;
};

// The "#Connect#" of a diagram class: the diagram named by argument 2 that
// `find` (package, name) finds in the package of path argument 1, bound
// when it has the interface `iid`; `notFound` (path, name) when there is
// none.
using FindDiagramInPackage = ToolObject (*)(const ToolObject& package, const std::string& name);
void ConnectDiagramInPackage(CDomainObject& element, CDomainObject* model, const QueryRequest& request,
                             FindDiagramInPackage find, REFIID iid, unsigned notFound, QueryResult& result);

// The collaborations of a package's own, then those of its classes, use
// cases, capsules and protocols, in that order, until `visit` answers
// false. Only the package itself is searched, not the packages below it.
// False when `visit` stopped the walk.
bool ForEachPackageCollaboration(const ToolObject& package, const std::function<bool(const ToolObject&)>& visit);

}  // namespace vorm::rt
