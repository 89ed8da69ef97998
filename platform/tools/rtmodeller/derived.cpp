// What the tool derives from the rest of the model when the file gives a
// member no value: an object's class identity, its model, the model's file
// path (as it was opened), whether it is shown and whether a view shows an
// element, its tool properties looked up by tool and name, the model-wide
// and package-wide lists, the look-ups by unique id and name, and the
// parents of packages and views.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tools/rtmodeller/objects.h"

namespace vorm::rtmodeller {
namespace {

namespace kinds = vorm::rtkinds;
using Rule = std::optional<Value> (*)(const ModelState&, const ObjectRecord&, const Args&);

// Climbs from the object's own kind through its bases, so a kind counts as itself and as whatever
// it descends from. The comparison is exact, case included. An object without a kind matches
// nothing, since the loop then never runs.
bool IsKind(const ObjectRecord& object, std::string_view name) {
  for (const kinds::Kind* k = object.kind; k != nullptr; k = k->base)
    if (k->name == name) return true;
  return false;
}

bool Lists(const ObjectRecord& object, DISPID id, const std::string& item) {
  const List* list = object.ListOf(id);
  // The id is wrapped as a filled Item, so an empty slot in the list cannot match it. An object
  // without the list holds nothing.
  return list != nullptr && std::ranges::find(list->items, Item{item}) != list->items.end();
}

// The first object that passes, as a reference; null when none does.
template <class Pass>
Value FirstWhere(const ModelState& model, Pass pass) {
  // File order decides: when several objects pass, the one that stands first in the file wins.
  for (const ObjectRecord& o : model.file().objects)
    if (pass(o)) return Ref{o.id};
  // A null value is still an answer. Derive hands it on as a filled optional, while nullopt there
  // means that no rule covers the member.
  return NullValue{};
}

template <class Pass>
Value AllWhere(const ModelState& model, Pass pass) {
  // When nothing passes the answer is an empty list, not null, unlike FirstWhere.
  List list;
  for (const ObjectRecord& o : model.file().objects)
    if (pass(o)) list.items.emplace_back(o.id);
  return list;
}

// The element's tool properties: its full list when the file gives one,
// else its own.
std::vector<const ObjectRecord*> PropertiesOf(const ModelState& model, const ObjectRecord& object) {
  // The full list wins as soon as it is present, even when it is empty; the own list is read only
  // when the full one is missing, and the two are not merged.
  const List* list = object.ListOf(kinds::element::GetAllProperties.id);
  if (list == nullptr) list = object.ListOf(kinds::element::GetProperties.id);
  std::vector<const ObjectRecord*> properties;
  if (list == nullptr) return properties;
  // Empty slots and ids that name no object of the file are skipped, so callers may use the
  // pointers without a null test.
  for (const Item& item : list->items)
    if (const ObjectRecord* p = item ? model.file().Find(*item) : nullptr; p != nullptr) properties.push_back(p);
  return properties;
}

// Expects the tool name as the first argument and the property name as the second. Both must match
// exactly, and the first match in list order wins. The result points to the record itself, so it
// outlives the temporary vector.
const ObjectRecord* PropertyNamed(const ModelState& model, const ObjectRecord& object, const Args& args) {
  for (const ObjectRecord* p : PropertiesOf(model, object))
    if (p->Text(kinds::property::ToolName.id) == args.at(0) && p->Text(kinds::property::Name.id) == args.at(1))
      return p;
  return nullptr;
}

// Gives the object's own kind only. For a kind X with base Y this answers X, while IsClass is true
// for X and Y alike.
std::optional<Value> IdentifyClass(const ModelState&, const ObjectRecord& o, const Args&) {
  return std::string(o.kind->name);
}
std::optional<Value> IsClass(const ModelState&, const ObjectRecord& o, const Args& a) { return IsKind(o, a.at(0)); }
std::optional<Value> ModelOf(const ModelState& m, const ObjectRecord&, const Args&) { return Ref{m.model().id}; }
// The tool shows every element it is asked to.
std::optional<Value> Shows(const ModelState&, const ObjectRecord&, const Args&) { return true; }
std::optional<Value> HasItem(const ModelState&, const ObjectRecord& o, const Args&) {
  const Value* item = o.Find(kinds::view::Item.id);
  // Only a stored reference counts: a missing value and an explicit null both give false. Whether
  // the referenced object exists is not looked up.
  return item != nullptr && std::holds_alternative<Ref>(*item);
}
std::optional<Value> FileName(const ModelState& m, const ObjectRecord&, const Args&) { return m.file().path; }
// The record's id serves as the qualified name, so whatever changes how ids are formed also
// changes this answer.
std::optional<Value> QualifiedName(const ModelState&, const ObjectRecord& o, const Args&) { return o.id; }

// Serves both GetPropertyValue and GetDefaultPropertyValue, so the two give the same text. A
// missing property gives empty text; a caller that must tell it from an empty value can use
// FindProperty, which gives null.
std::optional<Value> PropertyValue(const ModelState& m, const ObjectRecord& o, const Args& a) {
  const ObjectRecord* p = PropertyNamed(m, o, a);
  return p != nullptr ? p->Text(kinds::property::Value.id) : std::string();
}
std::optional<Value> FindProperty(const ModelState& m, const ObjectRecord& o, const Args& a) {
  const ObjectRecord* p = PropertyNamed(m, o, a);
  // Both arms are wrapped in Value so that the conditional has a single type.
  return p != nullptr ? Value{Ref{p->id}} : Value{NullValue{}};
}
std::optional<Value> ToolProperties(const ModelState& m, const ObjectRecord& o, const Args& a) {
  List list;
  for (const ObjectRecord* p : PropertiesOf(m, o))
    if (p->Text(kinds::property::ToolName.id) == a.at(0)) list.items.emplace_back(p->id);
  return list;
}
std::optional<Value> ToolNames(const ModelState& m, const ObjectRecord& o, const Args&) {
  List list;
  for (const ObjectRecord* p : PropertiesOf(m, o)) {
    Item tool = p->Text(kinds::property::ToolName.id);
    // The linear search keeps the order of first appearance: properties of tools A, B, A give A,
    // B. The name is moved only after the search has compared it.
    if (std::ranges::find(list.items, tool) == list.items.end()) list.items.push_back(std::move(tool));
  }
  return list;
}

std::optional<Value> FindElements(const ModelState& m, const ObjectRecord&, const Args& a) {
  // Names need not be unique, so the answer is a list with each match in file order.
  return AllWhere(m, [&](const ObjectRecord& o) { return IsKind(o, "Element") && o.Text(kinds::element::Name.id) == a.at(0); });
}
std::optional<Value> FindWithId(const ModelState& m, const ObjectRecord&, const Args& a) {
  // The test for an empty argument keeps objects whose unique id reads as empty from matching it.
  // Objects of any kind can be found here; the look-ups below also check the kind.
  return FirstWhere(m, [&](const ObjectRecord& o) { return !a.at(0).empty() && o.Text(kinds::element::GetUniqueID.id) == a.at(0); });
}
std::optional<Value> FindDiagramWithId(const ModelState& m, const ObjectRecord&, const Args& a) {
  return FirstWhere(m, [&](const ObjectRecord& o) {
    return IsKind(o, "Diagram") && !a.at(0).empty() && o.Text(kinds::element::GetUniqueID.id) == a.at(0);
  });
}
// The object of a kind with that non-empty unique id.
template <const char* Kind>
std::optional<Value> FindKindWithId(const ModelState& m, const ObjectRecord&, const Args& a) {
  return FirstWhere(m, [&](const ObjectRecord& o) {
    return IsKind(o, Kind) && !a.at(0).empty() && o.Text(kinds::element::GetUniqueID.id) == a.at(0);
  });
}
// Named arrays, because a string literal cannot be a template argument.
constexpr char kCapsuleKind[] = "Capsule";
constexpr char kProtocolKind[] = "Protocol";
std::optional<Value> ParentPackage(const ModelState& m, const ObjectRecord& self, const Args&) {
  // The parent is found from the child's side: the first object whose LogicalPackages list holds
  // this id. A package that no list holds gets null. This scans the objects on each call.
  return FirstWhere(m, [&](const ObjectRecord& o) { return Lists(o, kinds::logicalpackage::LogicalPackages.id, self.id); });
}
std::optional<Value> ParentDiagram(const ModelState& m, const ObjectRecord& self, const Args&) {
  return FirstWhere(m, [&](const ObjectRecord& o) {
    return IsKind(o, "Diagram") &&
           (Lists(o, kinds::diagram::ItemViews.id, self.id) || Lists(o, kinds::diagram::GetNoteViews.id, self.id));
  });
}

// One row: the member that is asked for and the function that answers it.
struct Derivation {
  // Compared without the object's kind, so a rule answers for any object asked for that number.
  // Numbers recur across kinds (5990 is ParentState of a transition and ReturnType of an
  // operation), so check a new row's id against the other kinds.
  DISPID id;
  Rule rule;
};

// Searched from the top, so of two rows with the same id only the first would be used.
constexpr Derivation kDerivations[] = {
    {kinds::object::IdentifyClass.id, IdentifyClass},
    {kinds::object::IsClass.id, IsClass},
    {kinds::element::Model.id, ModelOf},
    {kinds::element::GetQualifiedName.id, QualifiedName},
    {kinds::element::GetPropertyValue.id, PropertyValue},
    {kinds::element::GetDefaultPropertyValue.id, PropertyValue},
    {kinds::element::FindProperty.id, FindProperty},
    {kinds::element::GetToolProperties.id, ToolProperties},
    {kinds::element::GetToolNames.id, ToolNames},
    {kinds::modelelement::OpenSpecification.id, Shows},
    {kinds::view::HasItem.id, HasItem},
    {kinds::model::GetFileName.id, FileName},
    {kinds::model::FindElements.id, FindElements},
    {kinds::model::FindElementWithID.id, FindWithId},
    {kinds::model::FindDiagramWithID.id, FindDiagramWithId},
    {kinds::model::FindCapsuleWithID.id, FindKindWithId<kCapsuleKind>},
    {kinds::model::FindProtocolWithID.id, FindKindWithId<kProtocolKind>},
    {kinds::logicalpackage::ParentLogicalPackage.id, ParentPackage},
    {kinds::view::ParentDiagram.id, ParentDiagram},
};

// The model's lists of every object of a kind, in file order.
struct KindList {
  DISPID id;
  // Matched with IsKind, so objects of kinds that descend from this one are listed too.
  std::string_view kind;
};
constexpr KindList kModelLists[] = {
    {kinds::model::GetAllClasses.id, "Class"},
    {kinds::model::GetAllLogicalPackages.id, "LogicalPackage"},
    {kinds::model::GetAllComponents.id, "Component"},
    {kinds::model::GetAllComponentPackages.id, "ComponentPackage"},
    {kinds::model::GetAllUseCases.id, "UseCase"},
    {kinds::model::GetAllAssociations.id, "Association"},
    {kinds::model::GetAllCapsules.id, "Capsule"},
    {kinds::model::GetAllProtocols.id, "Protocol"},
};

// A package's lists of what it and the packages below it hold (for
// sub-packages: the packages below it).
struct PackageWalk {
  DISPID id;
  // The list that each visited package holds directly and that is gathered. In the LogicalPackages
  // row it is also the list the walk descends by.
  DISPID items;
};
constexpr PackageWalk kPackageWalks[] = {
    {kinds::logicalpackage::GetAllClasses.id, kinds::logicalpackage::Classes.id},
    {kinds::logicalpackage::GetAllLogicalPackages.id, kinds::logicalpackage::LogicalPackages.id},
    {kinds::logicalpackage::GetAllUseCases.id, kinds::logicalpackage::UseCases.id},
    {kinds::logicalpackage::GetAllCapsules.id, kinds::logicalpackage::Capsules.id},
    {kinds::logicalpackage::GetAllProtocols.id, kinds::logicalpackage::Protocols.id},
};

// Depth first, each package once however the file nests them.
void Walk(const ModelState& m, const ObjectRecord& package, DISPID items, std::set<std::string>& seen, List& out) {
  // Must come before the recursion: packages that contain each other would otherwise recurse
  // without end. Only packages are tracked, so an element listed by two packages is added twice.
  if (!seen.insert(package.id).second) return;
  // A package's own items precede those of its sub-packages. With P holding Q and R, and Q holding
  // S, the sub-package list of P is Q, R, S; P itself is not in it.
  if (const List* own = package.ListOf(items))
    for (const Item& item : own->items)
      if (item) out.items.push_back(item);
  if (const List* subs = package.ListOf(kinds::logicalpackage::LogicalPackages.id))
    for (const Item& item : subs->items)
      if (const ObjectRecord* sub = item ? m.file().Find(*item) : nullptr; sub != nullptr) Walk(m, *sub, items, seen, out);
}

}  // namespace

// Tries the rules by member id first, then the model-wide lists, then the package walks. Returns
// nullopt when none applies, which the caller must keep apart from a derived null or empty list.
std::optional<Value> Derive(const ModelState& model, const ObjectRecord& object, const kinds::Member& member,
                            const Args& args) {
  for (const Derivation& d : kDerivations)
    if (d.id == member.id) return d.rule(model, object, args);
  // Unlike the table above, these lists also require the right kind of object, so the same id on
  // another kind falls through.
  if (IsKind(object, "Model"))
    for (const KindList& list : kModelLists)
      if (list.id == member.id) return AllWhere(model, [&](const ObjectRecord& o) { return IsKind(o, list.kind); });
  if (IsKind(object, "LogicalPackage"))
    for (const PackageWalk& walk : kPackageWalks)
      if (walk.id == member.id) {
        // Fresh for each call, so one walk does not hide packages from the next.
        std::set<std::string> seen;
        List out;
        Walk(model, object, walk.items, seen, out);
        return out;
      }
  return std::nullopt;
}

}  // namespace vorm::rtmodeller
