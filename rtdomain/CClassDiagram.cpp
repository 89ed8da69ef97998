// CClassDiagram: see CClassDiagram.h. This is the level that the use-case
// diagram stands on. The lists are the tool's, in its order; the classes
// each as the class variant its kind calls for.
#include "rtdomain/CClassDiagram.h"

#include <string>

#include "rtdomain/CLogicalPackage.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Gives the attribute table the tool object its rows read from. The cast is unchecked, so the rows
// may only be run on an element that is a CClassDiagram or derives from it.
const ToolObject& ClassDiagramLevel(const CDomainObject& element) {
  return static_cast<const CClassDiagram&>(element).ClassDiagramObject();
}

namespace dk = rtkinds::classdiagram;

constexpr AttributeRow kClassDiagramRows[] = {
    {"ParentLogicalPackage", dk::ParentLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    {"UseCases", dk::GetUseCases, AnswerForm::Elements, "CUseCase"},
    {"LogicalPackages", dk::GetLogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    {"Classes", dk::GetClasses, AnswerForm::MixedElements, "CClass"},
    {"Capsules", dk::GetCapsules, AnswerForm::Elements, "CCapsule"},
    {"Protocols", dk::GetProtocols, AnswerForm::Elements, "CProtocol"},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CClassDiagram, CreateElementInstance, &ClassDiagramBase::ClassAttributes(),
                          MakeAttributeTable(&ClassDiagramLevel, kClassDiagramRows))

bool CClassDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                           CDomainObject* parent) {
  // A null tool object is refused before anything changes, so an earlier binding stays as it was.
  if (tool == nullptr) return false;
  // The same pointer keeps the reference already held; another one replaces it. IsBound() at this
  // level looks at this member alone.
  if (classDiagram_.get() != tool) classDiagram_ = ToolObject(tool);
  // The base levels attach last, so code that runs in them already sees the new object through
  // ClassDiagramObject().
  return ClassDiagramBase::Attach(model, tool, result, index, parent);
}

void CClassDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    // The lookup by key yields a tool diagram of no particular kind, so it is asked for the class
    // diagram interface before it is bound. If that gives null, the element stays as it was.
    const ToolObject diagram =
        QueryToolInterface(FindToolDiagram(request.Argument(1), result), k::kClassDiagramIid);
    // The element keeps the index it already has and gets no parent. The local holds its reference
    // until Attach has returned.
    if (diagram) Attach(model, diagram.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    // A tool failure in the lookup or in Attach becomes part of the answer and does not leave this
    // method.
    ReportToolError(*this, error, result);
  }
}

void CClassDiagram::Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    // The whole request is passed on, as the package search needs both the path and the name. A
    // null answer binds nothing.
    const ToolObject found = CLogicalPackage::FindNamedInPackage(*this, model, request, k::logicalpackage::Diagrams,
                                                                 kMsgNoDiagramAtPath, result);
    if (found) Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
