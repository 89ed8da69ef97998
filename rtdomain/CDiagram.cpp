// CDiagram: see CDiagram.h.
#include "rtdomain/CDiagram.h"

#include <string>
#include <vector>

#include "platform/com/oleauto.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/files/pictureexport.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"
#include "rtdomain/schemarequest.h"

namespace vorm::rt {

namespace {

namespace kinds = vorm::rtkinds;

// Position of the request argument that holds the unit to be repeated in a picture reply.
constexpr int kUnitArgument = 6;

const ToolObject& DiagramLevel(const CDomainObject& element) {
  return static_cast<const CDiagram&>(element).DiagramObject();
}

// The bytes of the picture the tool hands over: a one-dimensional array of
// bytes; anything else gives none.
std::vector<unsigned char> PictureBytes(const _variant_t& picture) {
  // The type must match exactly: an array of bytes held by value. An array passed by reference or
  // one of another element type gives no bytes.
  if (V_VT(&picture) != (VT_ARRAY | VT_UI1) || V_ARRAY(&picture) == nullptr) return {};
  SAFEARRAY* array = V_ARRAY(&picture);
  LONG lower = 0, upper = -1;
  void* data = nullptr;
  // The order matters. The bounds are read only after the array is known to have one dimension,
  // and the data is locked last, so no early return leaves the array locked. An empty array has an
  // upper bound one below its lower and is turned away here.
  if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < lower || FAILED(SafeArrayAccessData(array, &data)))
    return {};
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Both bounds are inclusive, hence the added one: bounds 0 and 9 give 10 bytes. The copy is made
  // before the unlock, because the pointer is valid only while the array is locked.
  std::vector<unsigned char> copy(bytes, bytes + (upper - lower + 1));
  SafeArrayUnaccessData(array);
  return copy;
}

// Diagram: the picture written as the request's further arguments ask,
// named after the diagram's identifier; the reply gives its path and size.
void AnswerPicture(CDomainObject& element, const ToolObject& diagram, QueryResult& result) {
  // If the tool has no identifier for the diagram, this is a substitute such as Key1, so the
  // picture still gets a name.
  const std::string id = static_cast<CDiagram&>(element).ReadElementId();
  const QueryRequest* request = CurrentRequest();
  PicturePlan plan;
  FileStatus status = PlanPicture(request ? &request->GetArguments() : nullptr, kDefaultPictureKind, id, plan);
  // The tool is asked for the picture only once the plan has succeeded; a request that cannot be
  // planned costs no export.
  if (status.ok()) status = ExportPicture(PictureBytes(diagram.Invoke(kinds::diagram::GetPicture)), plan);
  if (!status.ok()) return WriteFileFailure(status, result);
  std::string unit = request->Argument(kUnitArgument);
  // Trims blanks at both ends. For a unit of blanks only, the first erase empties the text; the
  // second search then finds nothing, and npos plus one wraps to 0, which is harmless on an empty
  // text.
  unit.erase(0, unit.find_first_not_of(" \t\r\n"));
  unit.erase(unit.find_last_not_of(" \t\r\n") + 1);
  // A request without its unit still gets a reply the add-in can read: it
  // refuses a picture reply that ends without one.
  if (unit.empty()) unit = std::to_string(plan.unit);
  // Only the path is escaped here; the unit goes in as trimmed above or as taken from the plan.
  result.Write(kQuerySucceeded, PictureReplyText(EscapeResultText(plan.path), plan, unit));
}

// ParentModelElement: the diagram's owner, for a diagram of a model.
void AnswerParent(CDomainObject& element, const ToolObject& diagram, QueryResult& result) {
  CDomainObject* model = element.GetModel(1);
  if (model == nullptr) return ReportElementFailure(element, kMsgNoModel, result);
  const ToolObject parent = diagram.Object(kinds::diagram::Parent);
  // A diagram without an owner adds nothing to the reply and is not reported as a failure.
  if (parent) EmitElement("CModelElement", model, parent, 0, element, result);
}

// The two custom rows still name their tool member, but the answer comes from the function at the
// end of the row.
constexpr AttributeRow kDiagramRows[] = {
    {"Visible", kinds::diagram::Visible, AnswerForm::Boolean},
    Describe({"Diagram", kinds::diagram::GetPicture, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &AnswerPicture},
             Described::Picture),
    {"ModelElements", kinds::diagram::Items, AnswerForm::MixedElements, "CModelElement"},
    {"NoteViews", kinds::diagram::GetNoteViews, AnswerForm::Elements, "CNoteView"},
    {"Documentation", kinds::diagram::Documentation, AnswerForm::Text},
    Describe({"ParentModelElement", kinds::diagram::Parent, AnswerForm::Custom, nullptr, ToolFailure::Describe,
              ElementModel::Own, &AnswerParent},
             Described::One, "CModelElement"),
    {"ExternalDocuments", kinds::diagram::ExternalDocuments, AnswerForm::Elements, "CExternalDocument"},
};

}  // namespace

AttributeTable CDiagram::DiagramAttributeTable() { return MakeAttributeTable(&DiagramLevel, kDiagramRows); }

VORM_RT_DEFINE_CLASS_UNIT(CDiagram, CreateEmptyInstance, &CElement::ClassAttributes(),
                          CDiagram::DiagramAttributeTable())

bool CDiagram::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  // CElement keeps its own reference to the same object; this one serves the diagram rows and
  // IsBound.
  if (diagram_.get() != tool) diagram_ = ToolObject(tool);
  return CElement::Attach(model, tool, result, index, parent);
}

void CDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    // A key that starts with a colon is searched for without the colon and must give exactly one
    // hit; other keys are looked up as identifiers. An empty key finds nothing.
    const ToolObject found = FindToolElement(request.Argument(1), result);
    if (!found) return;
    IDispatch* diagram = nullptr;
    // An element that is found but is not a diagram leaves this one unbound.
    if (FAILED(found.get()->QueryInterface(kinds::kDiagramIid, reinterpret_cast<void**>(&diagram))) || !diagram) return;
    // QueryInterface has already counted a reference for the pointer it returns, so it is taken
    // over with false and not counted again.
    diagram_ = ToolObject(diagram, false);
    // The diagram level is set by now, so the attach goes straight to CElement.
    CElement::Attach(model, diagram_.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CDiagram::ShowInTool(QueryResult& result) {
  if (!diagram_) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  if (GetModel(1) == nullptr) return ReportElementFailure(*this, kMsgNoModel, result);
  // A failed call here, a missing tool included, ends the request.
  if (!ToolApplication()) throw ToolError(E_POINTER, std::string());
  // The application is made visible before the diagram. A tool error from either call is not
  // caught here and passes to the caller.
  ToolApplication().Put(kinds::application::Visible.id, _variant_t(true));
  diagram_.Put(kinds::diagram::Visible.id, _variant_t(true));
}

}  // namespace vorm::rt
