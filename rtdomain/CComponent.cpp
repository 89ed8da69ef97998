// CComponent: see CComponent.h.
#include "rtdomain/CComponent.h"

#include <string>

#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;
namespace c = rtkinds::component;

// The cast is unchecked, so this may only be given a CComponent. That holds because the function
// is paired with kComponentRows in this class's own attribute table and used nowhere else here.
// The reference is to the element's own member, so it must not outlive the element.
const ToolObject& ComponentLevel(const CDomainObject& element) {
  return static_cast<const CComponent&>(element).ComponentObject();
}

// The component dependencies, then the realize relationships: one list,
// which ends at its first failed item as every list does.
void AnswerRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  // Without a model no element can be answered, so neither list is read from the tool.
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  // GetRealizeRelations is invoked only after the dependencies have all been answered. If the
  // second of three dependencies fails, the third is not answered and the realize relationships
  // are never asked for.
  if (AnswerEachElement("CComponentDependency", model, level.Object(c::GetComponentDependencies), element, result))
    AnswerEachElement("CRealizeRelationship", model, level.Object(c::GetRealizeRelations), element, result);
}

constexpr AnswerForm kText = AnswerForm::Text;
constexpr AnswerForm kElements = AnswerForm::Elements;

// A text list whose tool call fails ends the request.
constexpr AttributeRow Strings(const char* name, const ToolMember& member) {
  // The fourth place holds the class name in rows that answer elements. A list of texts has none,
  // but the place must be filled to reach the fifth, the failure rule. Rows below that stop
  // earlier take the default rule.
  return {name, member, AnswerForm::Strings, nullptr, ToolFailure::EndRequest};
}

// Each row pairs the attribute name of a request with the tool member read from the level object.
// The two may differ, as RealizeRelationships reads GetRealizeRelations, so a renamed row need not
// touch the member. Relationships has no single member behind it and therefore goes through
// AnswerRelationships.
const AttributeRow kComponentRows[] = {
    Strings("UserLibraries", c::UserLibraries),
    {"CodeGenMakeName", c::CodeGenMakeName, kText},
    {"CompilerLibrary", c::CompilerLibrary, kText},
    Strings("UserObjectFiles", c::UserObjectFiles),
    Strings("InclusionPaths", c::InclusionPaths),
    {"LinkerName", c::LinkerName, kText},
    {"CodeGenMakeDescription", c::CodeGenMakeDescription, kText},
    {"CompilerDescription", c::CompilerDescription, kText},
    {"CompilerFlags", c::CompilerFlags, kText},
    {"MultiThreaded", c::MultiThreaded, AnswerForm::Boolean},
    {"CompilationMakeType", c::CompilationMakeType, kText},
    {"RTSDescription", c::RTSDescription, kText},
    {"AssignedClasses", c::AssignedClasses, AnswerForm::MixedElements, "CClassifier"},
    {"CodeGenMakeOverridesFile", c::CodeGenMakeOverridesFile, kText},
    {"TargetDescription", c::TargetDescription, kText},
    {"DefaultArgs", c::DefaultArgs, kText},
    {"CompilationMakeName", c::CompilationMakeName, kText},
    Strings("Inclusions", c::Inclusions),
    {"Platform", c::Platform, kText},
    {"TopCapsule", c::TopCapsule, AnswerForm::Element, "CCapsule"},
    {"LinkerDescription", c::LinkerDescription, kText},
    {"CompilerName", c::CompilerName, kText},
    {"CompilationMakeDescription", c::CompilationMakeDescription, kText},
    {"ParentComponentPackage", c::ParentComponentPackage, AnswerForm::Element, "CComponentPackage"},
    {"LinkerFlags", c::LinkerFlags, kText},
    {"CodeGenMakeFlags", c::CodeGenMakeFlags, kText},
    {"OutputPath", c::OutputPath, kText},
    Strings("UserLibraryPaths", c::UserLibraryPaths),
    {"AssignedLogicalPackages", c::AssignedLogicalPackages, kElements, "CLogicalPackage"},
    {"ExecutableFileName", c::ExecutableFileName, kText},
    {"TargetLibrary", c::TargetLibrary, kText},
    Strings("UserSourceFiles", c::UserSourceFiles),
    {"RTSType", c::RTSType, kText},
    {"CodeGenMakeType", c::CodeGenMakeType, kText},
    {"CompilationMakeOverridesFile", c::CompilationMakeOverridesFile, kText},
    {"CompilationMakeFlags", c::CompilationMakeFlags, kText},
    {"ComponentDependencies", c::GetComponentDependencies, kElements, "CComponentDependency"},
    {"RealizeRelationships", c::GetRealizeRelations, kElements, "CRealizeRelationship"},
    Describe(CustomRow("Relationships", &AnswerRelationships), Described::Many, "CRelationship"),
    {"Environment", c::Environment, kText},
    {"Type", c::Type, kText},
};

// How the search of the component packages ended.
enum class Search { NoPackage, NotFound, Found, NoComponents };

// The first component named `name` in a package of the collection named
// `packageName`. The search stops at a package of that name that has no
// collection of components: the tool gave nothing to look in.
Search FindComponent(const ToolObject& packages, const std::string& packageName, const std::string& name,
                     ToolObject& found) {
  // This value survives when no package matches, which includes an empty collection of packages.
  Search outcome = Search::NoPackage;
  // The visitor answers true to go on to the next package and false to end the walk.
  ForEachItem(packages, [&](const ToolObject& package, short) {
    if (package.Text(k::element::Name) != packageName) return true;
    const ToolObject components = package.Object(k::componentpackage::Components);
    if (!components) {
      outcome = Search::NoComponents;
      return false;
    }
    // A later package of the same name overwrites both results. With two packages "Net", where
    // only the second holds "Tcp", the outcome goes from NoPackage to NotFound to Found. If the
    // second had no collection of components, it would end as NoComponents although the first was
    // searched.
    found = FindItemByName(components, name);
    outcome = found ? Search::Found : Search::NotFound;
    return !found;
  });
  return outcome;
}

}  // namespace

// The rows above are joined to those of CModelElement, so a component also answers what every
// model element answers.
VORM_RT_DEFINE_CLASS_UNIT(CComponent, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ComponentLevel, kComponentRows))

bool CComponent::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                        CDomainObject* parent) {
  // Null is refused before any member changes, so an earlier binding stays as it was.
  if (tool == nullptr) return false;
  // The member is set before the base class attaches, and it is not reset if the base class
  // answers false.
  if (component_.get() != tool) component_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CComponent::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kComponentIid, false, result);
}

// A search that finds no component leaves the element unbound, which the
// construction reports; no package of the name is said as such.
void CComponent::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const std::string packageName = request.Argument(1);
  try {
    // A null collection ends the request with nothing further written here; the call was given the
    // result to report into.
    const ToolObject packages = AllComponentPackages(*this, model, result);
    if (!packages) return;
    ToolObject found;
    // All four outcomes have a case and there is no default, so a new Search value needs its own
    // case here or it would fall through silently.
    switch (FindComponent(packages, packageName, request.Argument(2), found)) {
      case Search::NoPackage:
        return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgNoPackageNamed, packageName));
      case Search::NoComponents:
        OnError(result);
        return ReportElementFailure(*this, kMsgNoToolObject, result);
      case Search::Found:
        // The element keeps the index it already has and is given no parent, since it was found by
        // name and not through another element.
        Attach(model, found.get(), result, GetIndex(), nullptr);
        return;
      case Search::NotFound:
        return;
    }
  } catch (const ToolError& error) {
    // FindComponent catches nothing itself, so a tool call that throws during its walk is reported
    // here too.
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
