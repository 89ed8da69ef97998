// CLogicalPackage: a logical package of the modelling tool (the model's two
// root packages and every package inside them). Besides its attributes it
// owns the package path lookup that "#Connect#" of several element classes
// uses: "Root::Inner::Wanted", or one name that may name any package.
#pragma once

#include <string>

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

// The level a package stands on: the model-element level (documentation,
// stereotype, external documents).
using PackageBase = CModelElement;

class CLogicalPackage : public PackageBase {
  VORM_RT_CLASS_UNIT(CLogicalPackage)

 public:
  CLogicalPackage() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The package of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The package that the path of request argument 1 names.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(package_); }

  const ToolObject& PackageObject() const { return package_; }

  // The package of the tool model that `path` names: "A::B::C" names C in B
  // in the root package A (names compared exactly, the first match in the
  // tool's order taken, never another sibling); a path without "::", or
  // starting with it, is one name looked up among all packages. Null when
  // the path names none. Tool failures go to the caller.
  static ToolObject ResolvePackagePath(const std::string& path, const ToolObject& toolModel);

  // The "#Connect#" of an element found by name in a package: the item of
  // the package's collection `member` named exactly by request argument 2,
  // in the package that the path of argument 1 names. Null after the
  // failure lines (`notFound` with the name and the path when the package
  // holds none of that name). Tool failures go to the caller.
  static ToolObject FindNamedInPackage(CDomainObject& element, CDomainObject* model, const QueryRequest& request,
                                       ToolMember member, unsigned notFound, QueryResult& result);

  // Whether use-case diagrams count as class diagrams: the setting
  // "ZeltRTDomainUseCaseDiagramsAreClassDiagrams" of the library's settings
  // file (domainsettings.h), read on first use until "#Refresh#".
  static bool UseCaseDiagramsAreClassDiagrams();

 private:
  ToolObject package_;
};

}  // namespace vorm::rt
