// Harness for the registry's hive files: the input is read as hive text;
// what reads is written, and the written text must read again into the
// same keys and values and be written the same way. A hive the user fixed
// by hand may be anything; a hive we wrote must always read back.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_support.h"
#include "platform/win/hive.h"

namespace {

using vorm::win::detail::RegKey;

// Same names, values (name, type, bytes, in order) and subkeys, below too.
bool SameKeys(const RegKey& a, const RegKey& b) {
  if (a.name() != b.name() || a.values().size() != b.values().size() || a.SubkeyCount() != b.SubkeyCount())
    return false;
  for (size_t i = 0; i < a.values().size(); ++i) {
    const auto& x = a.values()[i];
    const auto& y = b.values()[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
  }
  auto other = b.subkeys().begin();
  for (const auto& [folded, key] : a.subkeys()) {
    if (folded != other->first || !SameKeys(*key, *other->second)) return false;
    ++other;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegKey root;
  std::string error;
  if (!vorm::win::detail::ParseHive(text, "input.reg", root, error)) {
    if (error.rfind("input.reg:", 0) != 0) vorm::fuzz::Fail("a parse error without the file and line: " + error);
    return 0;
  }
  const std::string written = vorm::win::detail::FormatHive(root, "HKEY_CURRENT_USER");
  RegKey again;
  if (!vorm::win::detail::ParseHive(written, "written.reg", again, error))
    vorm::fuzz::Fail("a written hive does not read back: " + error);
  if (!SameKeys(root, again)) vorm::fuzz::Fail("a written hive reads back with other keys or values");
  if (vorm::win::detail::FormatHive(again, "HKEY_CURRENT_USER") != written)
    vorm::fuzz::Fail("a hive read back is written differently");
  return 0;
}
