// CNoteView: see CNoteView.h.
#include "rtdomain/CNoteView.h"

#include <string>
#include <vector>

#include "platform/com/oleauto.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& NoteViewLevel(const CDomainObject& element) {
  return static_cast<const CNoteView&>(element).NoteViewObject();
}

// The tool's codes of the note kinds; any other code is a note with a box.
struct NoteKind {
  // Compared with the tool's answer after that has been converted to a 32-bit integer.
  long code;
  const char* name;
};
constexpr NoteKind kNoteKinds[] = {{1, "FloatingTextLabel"}, {3, "Constraint"}};
constexpr const char kNoteWithBox[] = "NoteWithBox";

void AnswerNoteViewType(CDomainObject&, const ToolObject& level, QueryResult& result) {
  // The tool's answer is converted to VT_I4 rather than read as one fixed type, so another numeric
  // variant works too. A value that cannot be converted throws, as a failed tool call would. Code
  // 3 gives "Constraint"; code 2 matches no row and keeps "NoteWithBox".
  const _variant_t value = level.Invoke(k::noteview::GetNoteViewType);
  _variant_t code;
  if (FAILED(VariantChangeType(&code, &value, 0, VT_I4))) throw ToolError(DISP_E_TYPEMISMATCH, std::string());
  const char* name = kNoteWithBox;
  for (const NoteKind& kind : kNoteKinds)
    if (kind.code == code.lVal) name = kind.name;
  result.Write(kQuerySucceeded, name);
}

constexpr AttributeRow kNoteViewRows[] = {
    {"ParentDiagram", k::view::ParentDiagram, AnswerForm::Element, "CDiagram"},
    {"ModelElement", k::view::Item, AnswerForm::Element, "CModelElement"},
    Describe({"NoteViewType", k::noteview::GetNoteViewType, AnswerForm::Custom, nullptr, ToolFailure::EndRequest,
              ElementModel::Own, &AnswerNoteViewType},
             Described::Text),
    {"Text", k::noteview::Text, AnswerForm::Text},
};

// The identifier a diagram element gives the note views it answers.
std::string DiagramIdOf(const CDomainObject* parent) {
  // A null parent, or one that is not a CElement, gives an empty id, and IdParts then yields no
  // identifier at all.
  const auto* diagram = dynamic_cast<const CElement*>(parent);
  return diagram ? diagram->ReadElementId() : std::string();
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CNoteView, CreateElementInstance, nullptr, MakeAttributeTable(&NoteViewLevel, kNoteViewRows))

bool CNoteView::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (noteView_.get() != tool) noteView_ = ToolObject(tool);
  try {
    // Without a parent the diagram id stays as it is, which Construct relies on: it sets
    // diagramId_ itself and passes null. The id is read inside the try, so a ToolError raised
    // there is reported like one from the base level.
    if (parent) diagramId_ = DiagramIdOf(parent);
    return CBase::Attach(model, tool, result, index, parent);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
    return false;
  }
}

// Either both parts or none: GetId and BuildKey depend on this, and GetId indexes both parts once
// the list is not empty.
std::vector<std::string> CNoteView::IdParts() const {
  if (!noteView_ || diagramId_.empty()) return {};
  return {diagramId_, std::to_string(GetIndex())};
}

std::string CNoteView::GetId(QueryResult&) {
  const std::vector<std::string> parts = IdParts();
  // The parts are joined unescaped here, for example "3F2A>2", whereas BuildKey escapes each one
  // through ComposeElementKey.
  return parts.empty() ? std::string() : parts[0] + ">" + parts[1];
}

void CNoteView::BuildKey(QueryResult& result, CDomainObject* model) {
  // After a failure the key is left as it was.
  if (!result.Ok()) return;
  SetKey(ComposeElementKey(GetRegistration().registeredName, model, IdParts()));
}

void CNoteView::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  const ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return;
  }
  // Argument 0 is the model, so the note's own arguments start at 1.
  const std::string diagramId = request.Argument(1);
  const std::string positionText = request.Argument(2);
  try {
    const ToolObject found = toolModel.Object(k::model::FindElementWithID, {_variant_t(diagramId.c_str())});
    const ToolObject diagram = QueryToolInterface(found, k::kDiagramIid);
    // An id that leads to no diagram interface ends the construction here, with no message written
    // by this method.
    if (!diagram) return;
    int position = 0;
    const ToolObject notes = diagram.Object(k::diagram::GetNoteViews);
    const ToolObject note = ItemAtPosition(*this, notes, diagramId, positionText, position, result);
    if (!note) return;
    // Must come before Attach: the null parent passed there supplies no diagram id, and the
    // identifier would otherwise lack it.
    diagramId_ = diagramId;
    Attach(model, note.get(), result, position, nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

// A failed tool call here is not caught: the request ends with the
// "unexpected failure" message.
void CNoteView::ShowInTool(QueryResult& result) {
  if (!noteView_) {
    OnError(result);
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return;
  }
  if (GetModel(1) == nullptr) {
    ReportElementFailure(*this, kMsgNoModel, result);
    return;
  }
  // The application is made visible first, then the diagram that holds the note; the note view
  // itself has no window call here.
  const ToolObject application = ToolApplication();
  application.Put(k::application::Visible.id, _variant_t(true));
  noteView_.Object(k::view::ParentDiagram).Put(k::diagram::Visible.id, _variant_t(true));
}

}  // namespace vorm::rt
