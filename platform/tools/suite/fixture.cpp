// Reading the suite library's fixture; see fixture.h.
#include "platform/tools/suite/fixture.h"

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/outsidejson.h"
#include "platform/tools/suite/suite_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::suite {
namespace {

using nlohmann::json;

// A missing key and an explicit null both give the fallback, while an empty text is kept as it
// stands. Other types throw, without the file's name, which ReadSuiteFixture adds.
std::string Text(const json& node, const char* key, const std::string& fallback) {
  auto it = node.find(key);
  if (it == node.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw SuiteFixtureError(std::string("'") + key + "' must be a text");
  return it->get<std::string>();
}

// An HRESULT written as a number or as a text "0x8000FFFF".
long Code(const json& node) {
  auto it = node.find("code");
  // The steps through int32_t keep the sign of an HRESULT where long has 64 bits: 0x80004005
  // becomes -2147467259, not a large positive number.
  if (it == node.end()) return static_cast<long>(static_cast<int32_t>(0x80004005u));  // E_FAIL
  if (it->is_number_integer()) return static_cast<long>(static_cast<int32_t>(it->get<int64_t>()));
  if (!it->is_string()) throw SuiteFixtureError("'code' must be a number or a text");
  size_t used = 0;
  const std::string text = it->get<std::string>();
  unsigned long value = 0;
  try {
    // Base 0 goes by the prefix: "0x10" is 16, "010" is 8 and "10" is ten. A text without digits
    // or out of range throws, which ends in the same error as below.
    value = std::stoul(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  // Trailing characters are refused too: "0x8000FFFFz" stops after 10 of its 11 characters.
  if (used == 0 || used != text.size()) throw SuiteFixtureError("'code' is not a number: " + text);
  return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// A relative path read from the fixture at `fixturePath`, from its folder.
std::string FromFolderOf(const std::string& fixturePath, const std::string& path) {
  // An empty path must stay empty, since joined to the folder it would no longer mean "no help".
  // "../help/a.html" from "/x/suite/suite.json" gives "/x/help/a.html".
  if (path.empty() || path[0] == '/') return path;
  return (std::filesystem::path(fixturePath).parent_path() / path).lexically_normal().string();
}

}  // namespace

SuiteFixture ReadSuiteFixture(const std::string& path) {
  std::string text, problem;
  // Thrown outside the try below, so the path is not put in front of the message twice.
  if (!vorm::json::ReadOutsideJson(path, text, problem))
    throw SuiteFixtureError("the suite's fixture " + path + " cannot be read: " + problem);
  try {
    const json root = json::parse(text);
    if (!root.is_object()) throw SuiteFixtureError("it is not an object");
    SuiteFixture fixture;
    // The struct's own default is the fallback, so the defaults are kept in fixture.h alone.
    fixture.name = Text(root, "name", fixture.name);
    fixture.version = Text(root, "version", fixture.version);
    if (auto help = root.find("extendedHelp"); help != root.end() && !help->is_null()) {
      if (!help->is_object()) throw SuiteFixtureError("'extendedHelp' must be an object");
      fixture.helpFile = FromFolderOf(path, Text(*help, "file", ""));
      fixture.helpViewer = Text(*help, "viewer", fixture.helpViewer);
    }
    // Unlike 'extendedHelp', a null here is refused, as it is not an object.
    if (auto failures = root.find("failures"); failures != root.end()) {
      if (!failures->is_object()) throw SuiteFixtureError("'failures' must be an object");
      for (const auto& [call, failure] : failures->items())
        fixture.failures[call] = {Code(failure), Text(failure, "description", "")};
    }
    return fixture;
  } catch (const json::exception& e) {
    throw SuiteFixtureError("the suite's fixture " + path + " is not valid: " + e.what());
  } catch (const SuiteFixtureError& e) {
    throw SuiteFixtureError("the suite's fixture " + path + " is not valid: " + e.what());
  }
}

// A missing registry value and an empty one both mean the defaults; a value naming a bad file
// throws instead of falling back.
SuiteFixture LoadSuiteFixture() {
  std::string path;
  if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, HalvernSuite::kSuiteKey, HalvernSuite::kSuiteFixtureValue,
                                     path) ||
      path.empty())
    return SuiteFixture();
  return ReadSuiteFixture(path);
}

}  // namespace vorm::suite
