// The containment of a model fixture (containment.h): element interfaces by
// kind, qualified names and the member lists of packages and classifiers.
#include "platform/tools/modelserver/containment.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "platform/tools/modelserver/client_interfaces.h"

namespace vorm::modelserver {
namespace {

struct InterfaceLink {
  const char* name;  // without its "IUML"
  const char* base;  // the same ("atch" of "IDispatch" at the root, which names none)
};

#define VORM_MS_LINK(I, B) InterfaceLink{&#I[4], &#B[4]},
const InterfaceLink kInterfaces[] = {VORM_MS_ELEMENT_INTERFACES(VORM_MS_LINK)};
#undef VORM_MS_LINK

const InterfaceLink* Link(const std::string& name) {
  for (const InterfaceLink& link : kInterfaces)
    if (name == link.name) return &link;
  return nullptr;
}

bool Reaches(const InterfaceLink* start, const std::string& wanted) {
  for (const InterfaceLink* step = start; step != nullptr; step = Link(step->base))
    if (wanted == step->name) return true;
  return false;
}

// A list of what an owner contains: the owner's interface, the fixture key
// of the list, and the interface of the elements that belong in it.
struct MemberList {
  const char* owner;
  const char* key;
  const char* member;
};

const MemberList kMemberLists[] = {
    {"Package", "Packages", "Package"},          {"Package", "Classifiers", "Classifier"},
    {"Subsystem", "Packages", "Package"},        {"Classifier", "Attributes", "Attribute"},
    {"Classifier", "Operations", "Operation"},
};

constexpr const char* kQualifiedName = "FullyQualifiedName";
constexpr const char* kSeparator = "::";

[[noreturn]] void Refuse(const ModelFixture& model, const std::string& what) {
  throw FixtureError("The model " + model.path + " cannot be read: " + what);
}

std::string NameOf(const ElementEntry& entry) {
  auto name = entry.values.find("Name");
  return name != entry.values.end() && name->is_string() ? name->get<std::string>() : "";
}

// A state machine's top state is no namespace a user meets: the states in
// it are named within the machine.
bool IsTopOf(const ElementEntry& container, const std::string& id) {
  auto top = container.values.find("Top");
  return top != container.values.end() && top->is_string() && top->get<std::string>() == id;
}

// The names from the model down to the element; none when an element on the
// way has no name or the way does not lead to the model.
std::optional<std::string> QualifiedName(const ModelFixture& model, const ElementEntry& entry) {
  std::vector<std::string> names;
  const ElementEntry* step = &entry;
  for (;;) {
    const ElementEntry* container = step->container.empty() ? nullptr : model.Find(step->container);
    if (step == &entry || container == nullptr || !IsTopOf(*container, step->id)) {
      names.push_back(NameOf(*step));
      if (names.back().empty()) return std::nullopt;
    }
    if (container == nullptr) break;
    step = container;
  }
  if (step->id != model.root) return std::nullopt;
  std::string qualified = names.back();
  for (auto name = names.rbegin() + 1; name != names.rend(); ++name) qualified += kSeparator + *name;
  return qualified;
}

void DeriveQualifiedName(const ModelFixture& model, ElementEntry& entry) {
  if (!AnswersInterface(entry, "NamedModelElement")) return;
  const std::optional<std::string> derived = QualifiedName(model, entry);
  if (!derived) return;
  auto stored = entry.values.find(kQualifiedName);
  if (stored == entry.values.end()) {
    entry.values[kQualifiedName] = *derived;
  } else if (*stored != *derived) {
    Refuse(model, "element " + entry.id + " has the qualified name " + stored->dump() + " where its containers give \"" +
                      *derived + "\"");
  }
}

std::vector<std::string> Contained(const ModelFixture& model, const ElementEntry& owner, const char* member) {
  std::vector<std::string> ids;
  for (const std::string& id : owner.children)
    if (AnswersInterface(*model.Find(id), member)) ids.push_back(id);
  return ids;
}

// A stored list must name what the owner contains of the list's kind, each
// once, in any order; a null list (the model has no collection) holds none.
void CheckMemberList(const ModelFixture& model, const ElementEntry& owner, const MemberList& list,
                     const nlohmann::json& stored, const std::vector<std::string>& contained) {
  const std::string where = "element " + owner.id + " ";
  if (stored.is_null()) {
    if (!contained.empty())
      Refuse(model, where + "has no " + list.key + " (null) but contains the " + list.member + " " + contained.front());
    return;
  }
  std::set<std::string> listed;
  const std::set<std::string> members(contained.begin(), contained.end());
  for (const auto& item : stored) {
    const std::string id = item.get<std::string>();
    if (!listed.insert(id).second) Refuse(model, where + "lists " + id + " twice among its " + list.key);
    if (!members.count(id))
      Refuse(model, where + "lists " + id + " among its " + list.key + ", but " + id + " is no " + list.member +
                        " it contains");
  }
  for (const std::string& id : contained)
    if (!listed.count(id))
      Refuse(model, where + "contains the " + list.member + " " + id + " but leaves it out of its " + list.key);
}

// Only lists of ids are checked: a value of another kind is answered as
// such when the member is read.
bool IsListOfIds(const nlohmann::json& value) {
  return value.is_null() ||
         (value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_string(); }));
}

void DeriveMemberLists(const ModelFixture& model, ElementEntry& entry) {
  for (const MemberList& list : kMemberLists) {
    if (!AnswersInterface(entry, list.owner)) continue;
    const std::vector<std::string> contained = Contained(model, entry, list.member);
    auto stored = entry.values.find(list.key);
    if (stored == entry.values.end())
      entry.values[list.key] = contained;
    else if (IsListOfIds(*stored))
      CheckMemberList(model, entry, list, *stored, contained);
  }
}

}  // namespace

bool AnswersInterface(const ElementEntry& entry, const std::string& name) {
  if (entry.interfaces.empty()) {
    const InterfaceLink* own = Link(entry.kind);
    return Reaches(own != nullptr ? own : Link("Element"), name);
  }
  return std::any_of(entry.interfaces.begin(), entry.interfaces.end(),
                     [&](const std::string& listed) { return Reaches(Link(listed), name); });
}

void DeriveFromContainment(ModelFixture& model) {
  for (ElementEntry& entry : model.elements) {
    DeriveQualifiedName(model, entry);
    DeriveMemberLists(model, entry);
  }
}

}  // namespace vorm::modelserver
