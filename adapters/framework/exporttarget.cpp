// Checks of export targets against their folder. A folder that does not
// exist cannot hold the file either: such a target is refused here too, as
// the write would fail.
#include "adapters/framework/exporttarget.h"

#include <filesystem>
#include <system_error>

#include "platform/win/files.h"

namespace frw {

namespace {

namespace fs = std::filesystem;

bool Climbs(const fs::path& path) {
  for (const fs::path& part : path)
    if (part == "..") return true;
  return false;
}

// Whether `inner` is `folder` or lies below it (both canonical).
bool Inside(const fs::path& inner, const fs::path& folder) {
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return end == folder.end();
}

// `target` is a file in `folder`: its own folder, followed through links,
// lies inside, and so does what the file itself links to.
bool StaysInside(const fs::path& folder, const fs::path& target) {
  std::error_code ec;
  const fs::path realFolder = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return false;
  const fs::path parent = target.parent_path();
  const fs::path realParent = fs::canonical(parent.empty() ? fs::path(".") : parent, ec);
  if (ec || !Inside(realParent, realFolder)) return false;
  if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
  const fs::path realTarget = fs::canonical(target, ec);
  return !ec && Inside(realTarget, realFolder);
}

}  // namespace

bool PathStaysInItsFolder(const std::string& path) {
  const fs::path target(vorm::win::ToLinuxPath(path));
  if (target.filename().empty() || Climbs(target)) return false;
  return StaysInside(target.parent_path(), target);
}

bool NameStaysInFolder(const std::string& dir, const std::string& name, std::string* target) {
  const fs::path folder(vorm::win::ToLinuxPath(dir));
  const fs::path file(vorm::win::ToLinuxPath(name));
  if (file.empty() || file.is_absolute() || Climbs(file) || Climbs(folder)) return false;
  const fs::path joined = folder / file;
  *target = joined.string();
  return StaysInside(folder, joined);
}

}  // namespace frw
