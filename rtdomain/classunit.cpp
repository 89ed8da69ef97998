// The parts every element class shares: the attribute map and the frame of
// an attribute's answer, EmitElement, and the construction from a request.
// See classunit.h.
#include "rtdomain/classunit.h"

#include <string>

#include "rtdomain/CBase.h"
#include "rtdomain/CElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

void AnswerText(const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  result.Write(kQuerySucceeded, level.Text(row.member));
}

void AnswerBoolean(const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  result.Write(kQuerySucceeded, level.Boolean(row.member) ? "True" : "False");
}

void AnswerInteger(const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  result.Write(kQuerySucceeded, std::to_string(level.Short(row.member)));
}

CDomainObject* AnswerModel(CDomainObject& element, const AttributeRow& row) {
  // By the time a row that makes elements gets here, AnswerAttribute has already refused a missing
  // model for ElementModel::Own, so a null from this line means the row asked for no model.
  return row.model == ElementModel::None ? nullptr : element.GetModel(1);
}

// Strings and Custom are left out on purpose: AnswerAttribute uses this test to demand a model,
// and those two forms are answered even when the element has none.
bool MakesElements(AnswerForm form) {
  return form == AnswerForm::Element || form == AnswerForm::MixedElement || form == AnswerForm::Elements ||
         form == AnswerForm::MixedElements;
}

void AnswerElement(CDomainObject& element, const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  const ToolObject related = level.Object(row.member);
  // A member that answers no object is an empty answer, not a failure: nothing is written and the
  // status stays as it was.
  if (!related) return;
  CDomainObject* model = AnswerModel(element, row);
  // WrapToolObject belongs to CElement, so a MixedElement row on an element of another class
  // writes nothing.
  auto* wrapper = dynamic_cast<CElement*>(&element);
  if (row.form == AnswerForm::Element) {
    EmitElement(row.related, model, related, 0, element, result);
  } else if (wrapper) {
    wrapper->WrapToolObject(model, related, result, 0);
  }
}

// Each member of the collection as an element of the row's class, or of
// the class its tool kind calls for. An item that fails ends the list with
// its failure line.
void AnswerElements(CDomainObject& element, const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  CDomainObject* model = AnswerModel(element, row);
  const ToolObject collection = level.Object(row.member);
  if (!collection) return;
  if (row.form == AnswerForm::MixedElements) {
    if (auto* wrapper = dynamic_cast<CElement*>(&element)) WrapEachItem(*wrapper, model, collection, result);
    return;
  }
  // The index handed on is the place in the whole collection, and null items still use up a
  // number: with three items of which the second is null, the elements get 1 and 3. A single
  // related element gets 0 instead.
  AnswerEachItem(
      element, collection,
      [&](const ToolObject& member, short i) { return EmitElement(row.related, model, member, i, element, result); },
      result);
}

void AnswerByForm(CDomainObject& element, const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  // Null for an element that is not a CBase; EnumLiteral and Strings rows then leave the answer
  // empty, while the other forms do not need it.
  auto* base = dynamic_cast<CBase*>(&element);
  switch (row.form) {
    case AnswerForm::Text: return AnswerText(level, row, result);
    case AnswerForm::Boolean: return AnswerBoolean(level, row, result);
    case AnswerForm::Integer: return AnswerInteger(level, row, result);
    case AnswerForm::EnumLiteral:
      if (base) base->WriteEnumLiteral(level.Object(row.member), result);
      return;
    case AnswerForm::Element:
    case AnswerForm::MixedElement: return AnswerElement(element, level, row, result);
    case AnswerForm::Elements:
    case AnswerForm::MixedElements: return AnswerElements(element, level, row, result);
    case AnswerForm::Strings:
      if (base) base->EmitStringCollection(level.Object(row.member), result);
      return;
    case AnswerForm::Custom:
      if (row.custom) row.custom(element, level, result);
      return;
  }
}

// The row's answer, read on the object of its first step when it has one.
void AnswerThrough(CDomainObject& element, const ToolObject& level, const AttributeRow& row, QueryResult& result) {
  if (!row.stepped) return AnswerByForm(element, level, row, result);
  const ToolObject step = level.Object(row.through);
  if (step) AnswerByForm(element, step, row, result);
}

}  // namespace

// The base's entries are copied here, so Find needs one lookup and no walk up the hierarchy. If
// the base maps a name to row A and an own table has row B under it, Find gives B and the base's
// map still gives A. The map keeps pointers into the tables, so the row arrays must outlive it.
AttributeMap::AttributeMap(const AttributeMap* base, std::initializer_list<AttributeTable> own) : base_(base) {
  if (base) entries_ = base->entries_;
  for (const AttributeTable& table : own) {
    for (std::size_t i = 0; i < table.count; ++i) {
      // Each row is stored with the level of its own table, so an inherited row still reads the
      // base level's tool object, not the one of the derived class.
      entries_[table.rows[i].name] = Entry{&table.rows[i], table.level};
      // Unlike entries_, this list keeps every own row: a name that stands in two own tables
      // appears twice here, but Find gives the later one.
      own_.push_back(&table.rows[i]);
    }
  }
}

// An explicit description wins over the form. A Custom row described as Many with related "CThing"
// gives {true, Many, "CThing"}; without the class name the same row is not known, and neither is a
// Custom row left at ByForm.
AttributeKind KindOfAttribute(const AttributeRow& row) {
  // A std::string must not be built from a null pointer, and rows without a class keep `related`
  // null.
  const std::string related = row.related ? row.related : "";
  switch (row.described) {
    case Described::Text:
    case Described::Picture: return {true, row.described, {}};
    case Described::One:
    case Described::Many: return {!related.empty(), row.described, related};
    case Described::ByForm: break;
  }
  switch (row.form) {
    case AnswerForm::Text:
    case AnswerForm::Boolean:
    case AnswerForm::Integer:
    case AnswerForm::EnumLiteral: return {true, Described::Text, {}};
    case AnswerForm::Element:
    case AnswerForm::MixedElement: return {!related.empty(), Described::One, related};
    case AnswerForm::Elements:
    case AnswerForm::MixedElements: return {!related.empty(), Described::Many, related};
    case AnswerForm::Strings: return {true, Described::Many, kStringElementClass};
    case AnswerForm::Custom: break;
  }
  return {};
}

const AttributeMap::Entry* AttributeMap::Find(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

void AnswerAttribute(CDomainObject& element, const AttributeMap::Entry& entry, QueryResult& result) {
  // Stands in as the level for tables that have no level function. It is static so that the
  // reference below can bind to it without a copy.
  static const ToolObject none;
  const ToolObject& level = entry.level ? entry.level(element) : none;
  // Having no level function is allowed; having one that answers an empty object is the failure.
  if (entry.level && !level) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
    return;
  }
  const AttributeRow& row = *entry.row;
  // Checked before the row's member is read, so a missing model costs no tool call and leaves its
  // own message as the sole failure.
  if (MakesElements(row.form) && row.model == ElementModel::Own && element.GetModel(1) == nullptr) {
    ReportElementFailure(element, kMsgNoModel, result);
    return;
  }
  // Outside the try, so a ToolError from reading the member, the count or an item leaves this
  // function. One raised while a single item is being answered is still caught and written by
  // AnswerEachItem, even for an EndRequest row.
  if (row.onToolError == ToolFailure::EndRequest) return AnswerThrough(element, level, row, result);
  try {
    AnswerThrough(element, level, row, result);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

void ReportToolError(CDomainObject& element, const ToolError& error, QueryResult& result) {
  element.OnError(result);
  ReportElementFailure(element, kMsgToolCallFailed, result);
  if (!error.Description().empty()) result.WriteLine(kQueryFailed, error.Description());
}

void ReportElementFailure(CDomainObject& element, unsigned messageId, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(messageId, element.GetClassName()));
}

bool EmitElement(std::string_view className, CDomainObject* model, const ToolObject& tool, int index,
                 CDomainObject& parent, QueryResult& result) {
  if (!tool) return true;  // no tool object: no element, and nothing written
  std::unique_ptr<CDomainObject> element = CreateObjectByClassName(className, result);
  if (!element) return true;
  element->SetExtraText(std::string());
  // The outcome of Attach is not taken from its return value: AnswerAttachedElement judges it by
  // the status in `result` and by IsValid().
  element->Attach(model, tool.get(), result, index, &parent);
  return AnswerAttachedElement(std::move(element), parent, result);
}

void WrapEachItem(CElement& element, CDomainObject* model, const ToolObject& collection, QueryResult& result) {
  if (!collection) return;
  AnswerEachItem(
      element, collection,
      [&](const ToolObject& member, short i) { return element.WrapToolObject(model, member, result, i); }, result);
}

bool AnswerAttachedElement(std::unique_ptr<CDomainObject> element, CDomainObject& parent, QueryResult& result) {
  // A failed status means the attach has gone wrong already, so the list stops without a second
  // message on top.
  if (!result.Ok()) return false;
  if (!element->IsValid()) {
    ReportElementFailure(parent, kMsgCollectionMemberInvalid, result);
    return false;
  }
  // Taken as a copy before Add is handed the owning pointer, so the lines below do not depend on
  // `element` still holding the object.
  const std::string key = element->GetKey();
  // For a key that is already cached the new element is dropped on return and the cached one
  // stays, yet the key is still appended. The same tool object listed twice thus gives two equal
  // lines and one cached element.
  if (!ElementCache::Contains(key) && !ElementCache::Add(element, result)) return false;
  result.AppendLine(EscapeResultText(key));
  return true;
}

void ConstructFromKey(CDomainObject& element, CDomainObject* model, const QueryRequest& request, REFIID iid,
                      bool diagram, QueryResult& result) {
  // The element must be a CElement: this reference cast throws std::bad_cast for another class,
  // and the handler below catches ToolError alone.
  auto& owner = dynamic_cast<CElement&>(element);
  try {
    const std::string key = request.Argument(1);
    const ToolObject found = diagram ? owner.FindToolDiagram(key, result) : owner.FindToolElement(key, result);
    IDispatch* wanted = nullptr;
    if (!found || FAILED(found.get()->QueryInterface(iid, reinterpret_cast<void**>(&wanted))) || !wanted) return;
    const ToolObject bound(wanted, false);
    // Attach gets the pointer for `iid`, not the one the search returned. There is no parent,
    // because the element comes from the request itself, and it keeps the index it already has.
    element.Attach(model, bound.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

// A pure test: the reference QueryInterface adds is released at once and the caller goes on with
// its own pointer. `tool` must not be null, since it is called without a check.
bool BindsInterface(CDomainObject& element, IDispatch* tool, REFIID iid, QueryResult& result) {
  IUnknown* found = nullptr;
  if (SUCCEEDED(tool->QueryInterface(iid, reinterpret_cast<void**>(&found))) && found) {
    found->Release();
    return true;
  }
  element.OnError(result);
  ReportElementFailure(element, kMsgNoToolObject, result);
  return false;
}

void RunRequestConstructor(CDomainObject& element, const QueryRequest& request, QueryResult& result) {
  CDomainObject* model = CreateElementByClass("CModel", request, result, 1);
  if (model == nullptr) {
    ReportElementFailure(element, kMsgNoModel, result);
    return;
  }
  // Linked before any of the three constructors runs, so their code can reach the model through
  // the element as well as through the argument.
  element.SetModel(model);
  if (request.IsConstruct()) {
    element.Construct(model, request, result);
  } else if (request.IsConstruct2()) {
    element.Construct2(model, request, result);
  } else {
    element.Connect(model, request, result);
  }
  // The status is tested before IsBound(), so a constructor that has written its own failure does
  // not get the "no tool object" message added to it.
  if (!result.Ok()) {
    element.OnError(result);
  } else if (!element.IsBound()) {
    // Nothing of the tool was found for the request: said here, and the
    // request fails with "no element of this class". Not a key made from an
    // identifier the element cannot have (an empty one shared by every such
    // element, or a made-up number), which would hand out an element whose
    // every query fails; and not the unexpected failure that reading that
    // identifier would raise, which would say the library broke.
    ReportElementFailure(element, kMsgNoToolObject, result);
  } else {
    element.BuildKey(result, model);
  }
}

}  // namespace vorm::rt
