// The description the tool's programs print (describe.h).
#include "platform/tools/versioncontrol/programs/describe.h"

#include <memory>
#include <optional>

#include "platform/tools/versioncontrol/settings.h"

namespace vorm::kestrove {

// Prints the title line, finds the object's id in the store opened for this call, then prints its
// kind and members. The title goes out before the store is opened, so it stands on `out` even when
// the result is 1.
int DescribeObject(const std::string& title, const std::string& text, std::ostream& out, std::ostream& errors) {
  out << title << ": " << text << "\n";
  try {
    std::shared_ptr<Store> store = OpenConfiguredStore();
    std::optional<std::string> id;
    // The first hit wins: a text that is one object's Selector and another's Path describes the
    // former.
    for (const char* member : {"Selector", "ExtendedPath", "Path", "TagName"})
      if (!id) id = store->FindByMember(member, text);
    if (!id) {
      errors << title << ": the tool knows no object named so\n";
      return 1;
    }
    out << store->Kind(*id) << " " << *id << "\n";
    for (const auto& [name, value] : store->Members(*id)) {
      out << "  " << name << ": ";
      if (value.type == StoredValue::Type::Integer) out << value.integer;
      else if (value.type == StoredValue::Type::Real) out << value.real;
      else out << value.text;
      out << "\n";
    }
    return 0;
  } catch (const StoreError& error) {
    errors << title << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace vorm::kestrove
