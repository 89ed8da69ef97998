// CClassDiagram: see CClassDiagram.h. This is the level that the use-case
// diagram stands on; the attributes that list what a class diagram shows
// answer that they are not built yet.
#include "rtdomain/CClassDiagram.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& ClassDiagramLevel(const CDomainObject& element) {
  return static_cast<const CClassDiagram&>(element).ClassDiagramObject();
}

template <const char* Attribute>
void AnswerNotBuilt(CDomainObject&, const ToolObject&, QueryResult& result) {
  const std::string name = CClassDiagram::GetStaticClassName() + "." + Attribute;
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgRtNotBuiltYet, name));
}

constexpr char kParentLogicalPackage[] = "ParentLogicalPackage";
constexpr char kUseCases[] = "UseCases";
constexpr char kLogicalPackages[] = "LogicalPackages";
constexpr char kClasses[] = "Classes";
constexpr char kCapsules[] = "Capsules";
constexpr char kProtocols[] = "Protocols";

template <const char* Attribute>
constexpr AttributeRow NotBuilt() {
  return {Attribute, ToolMember{}, AnswerForm::Custom, nullptr, ToolFailure::Describe, ElementModel::Own,
          &AnswerNotBuilt<Attribute>};
}

constexpr AttributeRow kClassDiagramRows[] = {
    NotBuilt<kParentLogicalPackage>(), NotBuilt<kUseCases>(), NotBuilt<kLogicalPackages>(),
    NotBuilt<kClasses>(),              NotBuilt<kCapsules>(), NotBuilt<kProtocols>(),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CClassDiagram, CreateElementInstance, &ClassDiagramBase::ClassAttributes(),
                          MakeAttributeTable(&ClassDiagramLevel, kClassDiagramRows))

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
  try {
    const ToolObject found = CLogicalPackage::FindNamedInPackage(*this, model, request, k::logicalpackage::Diagrams,
                                                                 kMsgNoDiagramAtPath, result);
    if (found) Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
