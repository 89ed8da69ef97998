// The pattern every element class follows: a level of the hierarchy that
// holds one tool object, a registration, and an attribute table whose rows
// say, per attribute, which tool member answers it, in which form the
// answer is written, whether a failed tool call is answered with its
// description or ends the request, and whether the element needs a model.
// Related elements enter a reply only through EmitElement.
//
// A class unit (CElement.cpp is the worked one):
//   class CThing : public CElement {
//     VORM_RT_CLASS_UNIT(CThing)
//    public:
//     bool Attach(...) override;      // its level's tool object, then the base
//    private:
//     ToolObject thing_;              // its level's tool object
//   };
// and in CThing.cpp the tables, VORM_RT_DEFINE_CLASS_UNIT(CThing, ...) and the
// level's Attach. The class joins the library through its line in
// classlist.cpp.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rtdomain/domainobject.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

// The forms of an attribute's answer.
enum class AnswerForm {
  Text,           // the member's text, status 1
  Boolean,        // "True" or "False"
  Integer,        // the member's number
  EnumLiteral,    // the name of the enumeration literal object the member answers
  Element,        // the object the member answers, as one element of `related`
  MixedElement,   // the object the member answers, its class chosen from the tool object
  Elements,       // the collection the member answers, each member an element of `related`
  MixedElements,  // the collection, each member's class chosen from the tool object
  Strings,        // the string collection the member answers, as text elements
  Custom,         // the row's own function answers
};

// What a failed tool call does to the answer.
enum class ToolFailure {
  Describe,    // the "tool call failed" message with the class name, then the tool's description
  EndRequest,  // not caught: the request ends with the "unexpected failure" message
};

// Which model an answered element gets.
enum class ElementModel {
  Own,   // the answering element's model (GetModel(1)); required for the collection forms
  None,  // no model (the model element itself)
};

class CDomainObject;
class CElement;
class QueryResult;

// The tool object of one class level of an element.
using LevelObject = const ToolObject& (*)(const CDomainObject& element);
using CustomAnswer = void (*)(CDomainObject& element, const ToolObject& level, QueryResult& result);

// What the domain's description file says an attribute answers: a value
// (a text, or a picture) or a relation to one element or a list of
// elements of a class. The forms that answer text, and the Element and
// Elements forms, say it themselves (AnswerForm); a Custom row says it,
// and a row whose elements are of the class their tool object calls for
// names the class they all derive from.
enum class Described {
  ByForm,   // as its form says
  Text,     // a text (a flag, a number or a name too)
  Picture,  // a picture file
  One,      // one element of `related` or a class derived from it
  Many,     // a list of such elements
};

struct AttributeRow {
  const char* name;
  ToolMember member;
  AnswerForm form;
  // The element class of Element and Elements; for the rows that choose an
  // element's class from its tool object, and for Custom rows that answer
  // elements, the class the description gives (AttributeRow::described).
  const char* related = nullptr;
  ToolFailure onToolError = ToolFailure::Describe;
  ElementModel model = ElementModel::Own;
  CustomAnswer custom = nullptr;  // the answer of a Custom row
  // A member read first on the level's object: the row's member is then
  // read on the object it answers, and the answer is empty when that
  // object is missing (a capsule's ports through its structure).
  bool stepped = false;
  ToolMember through{};
  Described described = Described::ByForm;
};

// The row read through `step` first (AttributeRow::through).
constexpr AttributeRow Through(ToolMember step, AttributeRow row) {
  row.stepped = true;
  row.through = step;
  return row;
}

// The row as the description gives it: what it answers and, for a
// relation, the class of its elements.
constexpr AttributeRow Describe(AttributeRow row, Described described) {
  row.described = described;
  return row;
}
constexpr AttributeRow Describe(AttributeRow row, Described described, const char* related) {
  row.described = described;
  row.related = related;
  return row;
}

// A row whose elements' class comes from their tool objects, described as
// elements of `base`, the class they all derive from.
constexpr AttributeRow MixedRow(const char* name, ToolMember member, bool list, const char* base) {
  return AttributeRow{name, member, list ? AnswerForm::MixedElements : AnswerForm::MixedElement, base};
}

// The class of the elements of a string collection's answer.
inline constexpr char kStringElementClass[] = "CSString";

// What an attribute answers as the description gives it: a value kind
// (`related` empty) or the class of one element or of a list of them.
// `known` is false for a row that does not say (a Custom row not described).
struct AttributeKind {
  bool known = false;
  Described answers = Described::Text;  // Text, Picture, One or Many
  std::string related;
};
AttributeKind KindOfAttribute(const AttributeRow& row);

// The rows of one class level, read through that level's tool object.
struct AttributeTable {
  LevelObject level;
  const AttributeRow* rows;
  std::size_t count;
};

template <std::size_t N>
AttributeTable MakeAttributeTable(LevelObject level, const AttributeRow (&rows)[N]) {
  return AttributeTable{level, rows, N};
}

// A class's attributes by name (exact): its base's map (when it takes its
// base's attributes), then its own tables; a later row of a name replaces
// an earlier one. A table without a level object answers without the tool
// (Custom rows of classes that hold no tool object).
class AttributeMap {
 public:
  struct Entry {
    const AttributeRow* row;
    LevelObject level;
  };
  AttributeMap() = default;
  AttributeMap(const AttributeMap* base, std::initializer_list<AttributeTable> own);
  const Entry* Find(const std::string& name) const;

  // The map whose attributes this one took over, or null.
  const AttributeMap* Base() const { return base_; }
  // The rows of the class's own tables, in table order.
  const std::vector<const AttributeRow*>& OwnRows() const { return own_; }

 private:
  const AttributeMap* base_ = nullptr;
  std::vector<const AttributeRow*> own_;
  std::unordered_map<std::string, Entry> entries_;
};

// Writes the attribute's answer into `result`: the frame of every
// attribute (no tool object: the "no tool object" message; a failed tool
// call as the row says; every tool object released on every path).
void AnswerAttribute(CDomainObject& element, const AttributeMap::Entry& entry, QueryResult& result);

// Writes the "tool call failed" message with the element's class name and
// the tool's description on a line of its own, after the element's OnError.
void ReportToolError(CDomainObject& element, const ToolError& error, QueryResult& result);
// Writes a message with the element's class name as its insert, on a line.
void ReportElementFailure(CDomainObject& element, unsigned messageId, QueryResult& result);

// Each item of the collection (from 1, null items passed over) answered by
// `answer(item, index)` with the status of a fresh answer: an item that
// fails writes its failure line (a failed tool call with its description),
// and the list ends there. False, with the reply's status a failure, when
// an item failed.
template <class Answer>
bool AnswerEachItem(CDomainObject& element, const ToolObject& collection, Answer&& answer, QueryResult& result) {
  if (!collection) return true;
  bool failed = false;
  const short count = collection.Short(rtkinds::collection::Count);
  for (short i = 1; i <= count && !failed; ++i) {
    const ToolObject item = collection.Object(rtkinds::collection::GetAt, {_variant_t(i)});
    if (!item) continue;
    result.SetStatus(kQuerySucceeded);
    try {
      if (!answer(item, i) || !result.Ok()) failed = true;
    } catch (const ToolError& error) {
      ReportToolError(element, error, result);
      failed = true;
    }
  }
  if (failed) result.SetStatus(kQueryFailed);
  return !failed;
}

// The one way an attribute answers a related element: makes an element of
// `className` for the tool object, caches it (or finds the cached one of its
// key) and appends its escaped key as a line. False when the answer must
// stop here (a failure was written); an unknown class name, or no tool
// object, writes nothing and gives true.
bool EmitElement(std::string_view className, CDomainObject* model, const ToolObject& tool, int index,
                 CDomainObject& parent, QueryResult& result);

// Each item of the collection (from 1, null items passed over) as an
// element of the class its tool kind calls for. An item that fails writes
// its failure line and ends the list; the reply then ends as a failure.
// The items after a failed one are not tried, though each item is answered
// with a fresh status and could be keyed: older versions walked on, but
// with the reply failed every later attach failed and wrote nothing, and a
// failed reply reaches the add-in as its failure text alone, which takes
// no element from it; keys after the failure would only lengthen the text
// the user reads below the failure that matters.
// An item of a kind no class wraps is left out and fails nothing.
void WrapEachItem(CElement& element, CDomainObject* model, const ToolObject& collection, QueryResult& result);

// The end of answering a related element once it is attached: refused when
// the attach failed or left it without key, else cached (or the cached one
// of its key kept) and its escaped key appended as a line. False when the
// answer must stop.
bool AnswerAttachedElement(std::unique_ptr<CDomainObject> element, CDomainObject& parent, QueryResult& result);

// The "#Construct#" of most element classes: the tool element (or, with
// `diagram`, the tool diagram) that request argument 1 names, attached when
// it has the interface `iid`. Nothing found, or an object of another kind,
// attaches nothing (the constructor then says so); a tool failure is
// written.
void ConstructFromKey(CDomainObject& element, CDomainObject* model, const QueryRequest& request, REFIID iid,
                      bool diagram, QueryResult& result);

// Whether the tool object has the interface `iid` (the kind an element
// class stands for); without it the element's "no tool object" failure is
// written, so that an element is never bound to a tool object of another
// kind.
bool BindsInterface(CDomainObject& element, IDispatch* tool, REFIID iid, QueryResult& result);

// The construction of a class built from a request: finds or makes the
// model the request's first argument names, links it, runs the class's
// Construct (for "#Construct#"), Construct2 or Connect, and builds the key
// when that left the status at 1.
void RunRequestConstructor(CDomainObject& element, const QueryRequest& request, QueryResult& result);

// The factory of a class: an empty object, or one built from the request
// by RunRequestConstructor.
template <class T>
std::unique_ptr<CDomainObject> CreateElementInstance(const QueryRequest* request, QueryResult& result) {
  auto element = std::make_unique<T>();
  if (request) RunRequestConstructor(*element, *request, result);
  return element;
}
// The factory of a class that is never built from a request: always empty.
template <class T>
std::unique_ptr<CDomainObject> CreateEmptyInstance(const QueryRequest*, QueryResult&) {
  return std::make_unique<T>();
}

}  // namespace vorm::rt

// Declares what a class unit provides inside its class: its registration,
// its factory and its attribute table.
#define VORM_RT_CLASS_UNIT(Class)                                                                   \
 public:                                                                                            \
  static const ::vorm::rt::ClassRegistration& Registration();                                       \
  static std::unique_ptr<::vorm::rt::CDomainObject> CreateInstance(const ::vorm::rt::QueryRequest* request, \
                                                                   ::vorm::rt::QueryResult& result); \
  static const std::string& GetStaticClassName() { return Registration().registeredName; }          \
  const ::vorm::rt::ClassRegistration& GetRegistration() const override { return Registration(); } \
  const ::vorm::rt::AttributeMap& Attributes() const override;                                      \
  static const ::vorm::rt::AttributeMap& ClassAttributes();                                         \
                                                                                                    \
 private:

// Defines them in the class's source: `factory` is CreateElementInstance
// or CreateEmptyInstance; `base` the address of the map whose attributes
// the class takes over (&CElement::ClassAttributes()) or nullptr; then the
// class's own AttributeTables, if any.
#define VORM_RT_DEFINE_CLASS_UNIT(Class, factory, base, ...)                                             \
  const ::vorm::rt::ClassRegistration& Class::Registration() {                                      \
    static const ::vorm::rt::ClassRegistration registration =                                       \
        ::vorm::rt::MakeRegistration(#Class, &Class::CreateInstance);                               \
    return registration;                                                                            \
  }                                                                                                 \
  std::unique_ptr<::vorm::rt::CDomainObject> Class::CreateInstance(const ::vorm::rt::QueryRequest* request, \
                                                                   ::vorm::rt::QueryResult& result) { \
    return ::vorm::rt::factory<Class>(request, result);                                             \
  }                                                                                                 \
  const ::vorm::rt::AttributeMap& Class::ClassAttributes() {                                        \
    static const ::vorm::rt::AttributeMap map{base, {__VA_ARGS__}};                                       \
    return map;                                                                                     \
  }                                                                                                 \
  const ::vorm::rt::AttributeMap& Class::Attributes() const { return ClassAttributes(); }
