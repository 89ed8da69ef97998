// The model file the modelling tool opens, which is also its fixture: a
// line-based text (README.md gives the form) holding the objects of one
// model, each with its kind, its values per member, the faults a member is
// to answer and the interfaces it lacks, and the positions its diagrams are
// drawn from.
//
// A file that cannot be read or breaks the form fails with a
// ModelFileError naming the file and the line; nothing is half read.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/com/guid.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"

namespace vorm::rtmodeller {

class ModelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value the file gives a member. Texts and object ids of a list are
// nullopt where the list holds a null.
struct NullValue {};
struct Ref {
  std::string id;
};
using Item = std::optional<std::string>;
struct List {
  std::vector<Item> items;
};
struct EnumValue {
  std::string name;
  short value = 0;
};
// The member fails with `hr`, carrying the description when there is one.
struct Fault {
  HRESULT hr = 0;
  std::optional<std::string> description;
};
using Value = std::variant<NullValue, std::string, long, bool, Ref, List, EnumValue, Fault>;

// A member's value, for one list of arguments (empty: any arguments).
struct ValueKey {
  DISPID id = 0;
  std::vector<std::string> args;
  auto operator<=>(const ValueKey&) const = default;
};

// Where a view is drawn, in diagram units (a 96th of an inch).
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

struct ObjectRecord {
  std::string id;
  const rtkinds::Kind* kind = nullptr;
  int line = 0;
  std::map<ValueKey, Value> values;
  std::vector<IID> lacks;  // interfaces of its kind it does not answer
  std::optional<Box> box;  // a view drawn as a box
  std::optional<std::pair<std::string, std::string>> connects;  // a view drawn as a line between two views

  const Value* Find(DISPID id, const std::vector<std::string>& args = {}) const;
  // The text the file gives a member (for any arguments); "" when none.
  std::string Text(DISPID id) const;
  // The list the file gives a member, or null.
  const List* ListOf(DISPID id) const;
};

struct ModelFile {
  std::string path;
  int version = 0;
  std::vector<ObjectRecord> objects;  // in file order
  std::map<std::string, size_t> index;
  size_t model = 0;                  // the one object of kind Model
  std::optional<size_t> pathMap;     // the object of kind PathMap, if any

  const ObjectRecord* Find(const std::string& id) const;
};

ModelFile ReadModelFile(const std::string& path);
ModelFile ParseModelFile(std::string_view text, const std::string& path);

}  // namespace vorm::rtmodeller
