// The parts the state-machine element classes share: see behaviourunit.h.
#include "rtdomain/behaviourunit.h"

#include <set>
#include <string>
#include <vector>

#include "rtdomain/messages.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A unique id, or empty when the tool has none for the object.
std::string UniqueIdOf(const ToolObject& tool) { return tool.Text(k::element::GetUniqueID); }

const ToolObject& ElementLevel(const CDomainObject& element) {
  return static_cast<const CElement&>(element).ElementObject();
}

// UniqueID: an element the tool cannot give an identifier for answers an
// empty text, as CElement's does.
void AnswerUniqueId(CDomainObject&, const ToolObject& level, QueryResult& result) {
  std::string id;
  try {
    id = UniqueIdOf(level);
  } catch (const ToolError&) {
    id.clear();
  }
  result.Write(kQuerySucceeded, id);
}

constexpr AttributeRow kElementRowsWithoutIdentity[] = {
    {"Name", k::element::Name, AnswerForm::Text},
    {"Model", k::element::Model, AnswerForm::Element, "CModel", ToolFailure::Describe, ElementModel::None},
    {"Properties", k::element::GetProperties, AnswerForm::Elements, "CProperty"},
    {"AllProperties", k::element::GetAllProperties, AnswerForm::Elements, "CProperty"},
    // The last row: UniqueIdTable() takes it alone.
    Describe(CustomRow("UniqueID", k::element::GetUniqueID, &AnswerUniqueId), Described::Text),
};

}  // namespace

AttributeTable ElementTableWithoutIdentity() {
  return MakeAttributeTable(&ElementLevel, kElementRowsWithoutIdentity);
}

AttributeTable ElementTableWithoutIdentityOrId() {
  AttributeTable table = ElementTableWithoutIdentity();
  --table.count;
  return table;
}

AttributeTable UniqueIdTable() {
  AttributeTable table = ElementTableWithoutIdentity();
  table.rows += table.count - 1;
  table.count = 1;
  return table;
}

ToolObject QueryDispatch(IDispatch* tool) {
  if (tool == nullptr) return ToolObject();
  IDispatch* dispatch = nullptr;
  const HRESULT hr = tool->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch));
  if (hr == E_NOINTERFACE) return ToolObject();
  if (FAILED(hr)) throw ToolError(hr, std::string());
  return ToolObject(dispatch, false);
}

ToolObject FindConstructed(CElement& element, const QueryRequest& request, REFIID iid, QueryResult& result) {
  return QueryToolInterface(element.FindToolElement(request.Argument(1), result), iid);
}

std::string MissingElementText(const std::string& className) {
  return FormatDomainMessage(kMsgCannotMakeElement) + " - " + className;
}

void WrapEachElement(CDomainObject* model, const ToolObject& collection, CElement& parent, QueryResult& result) {
  ForEachItem(collection, [&](const ToolObject& item, short index) {
    const ToolObject dispatch = QueryDispatch(item.get());
    if (dispatch)
      AnswerListItem(result, [&](QueryResult& answer) { parent.WrapToolObject(model, dispatch, answer, index); });
    return true;
  });
}

void WrapRelated(CDomainObject& element, const ToolObject& tool, QueryResult& result) {
  const ToolObject dispatch = QueryDispatch(tool.get());
  if (dispatch) static_cast<CElement&>(element).WrapToolObject(element.GetModel(1), dispatch, result, 0);
}

// Unique ids only; the qualified name stands in only for an element the
// tool gives no unique id (two elements without either are not the same).
// Unlike SameToolElement of the model layer, a failed read is a tool error
// here, not a reason to compare names.
bool IsSameElement(const ToolObject& a, const ToolObject& b) {
  if (!a || !b) return false;
  const std::string idA = UniqueIdOf(a);
  const std::string idB = UniqueIdOf(b);
  if (!idA.empty() && !idB.empty()) return idA == idB;
  const std::string nameA = a.Text(k::element::GetQualifiedName);
  return !nameA.empty() && nameA == b.Text(k::element::GetQualifiedName);
}

namespace {

// One view collection on the way down: where the search goes on in it.
struct ViewFrame {
  ToolObject views;
  short count = 0;
  short next = 1;
};

ViewFrame EnterViews(const ToolObject& views) {
  ViewFrame frame{views};
  if (views) frame.count = views.Short(k::collection::Count);
  return frame;
}

// The view's sub-diagram when it is a composite-state view; null otherwise.
ToolObject SubDiagramOf(const ToolObject& view) {
  if (!view.Boolean(k::object::IsClass, {_variant_t("CompositeStateView")})) return ToolObject();
  const ToolObject dispatch = QueryDispatch(view.get());
  return dispatch ? dispatch.Object(k::compositestateview::StateDiagram) : ToolObject();
}

}  // namespace

ToolObject FindStateView(const ToolObject& views, const ToolObject& element) {
  std::vector<ViewFrame> way{EnterViews(views)};
  std::set<IUnknown*> entered;
  std::vector<ToolObject> held;  // the diagrams entered, alive so that their identities stay theirs
  while (!way.empty()) {
    ViewFrame& frame = way.back();
    if (frame.next > frame.count) {
      way.pop_back();
      continue;
    }
    const ToolObject view = frame.views.Object(k::collection::GetAt, {_variant_t(frame.next++)});
    if (!view || !view.Boolean(k::view::HasItem)) continue;
    if (IsSameElement(view.Object(k::view::Item), element)) return view;
    const ToolObject sub = SubDiagramOf(view);
    if (!sub || !entered.insert(sub.Identity()).second) continue;
    held.push_back(sub);
    way.push_back(EnterViews(sub.Object(k::diagram::ItemViews)));
  }
  return ToolObject();
}

}  // namespace vorm::rt
