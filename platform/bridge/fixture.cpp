/*
 * Turns a JSON fixture file into a shared, read-only Fixture. LoadFixture parses the text and
 * hands each domain to ReadDomain, which passes types and artifacts on to ReadType and
 * ReadArtifact; small helpers fetch the single fields and supply the fallbacks. Errors in the form
 * surface as FixtureError or as exceptions of the JSON library, and LoadFixture turns both into
 * one FixtureError that names the file. The find methods then scan the loaded lists.
 */
#include "platform/bridge/fixture.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/json/outsidejson.h"

namespace vorm::bridge {
namespace {

using nlohmann::json;

// An absent key and a null both give the fallback, so a caller cannot tell them apart; where that
// matters, the key is tested first.
std::string Text(const json& node, const char* key, const std::string& fallback = {}) {
  auto it = node.find(key);
  if (it == node.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw FixtureError(std::string("'") + key + "' must be a text");
  return it->get<std::string>();
}

// A whole number: absent or null is `fallback`; a fraction, a text or a
// number beyond a long is refused, where the library would cut the fraction
// off or give a number that has nothing to do with the one written.
long Number(const json& node, const char* key, long fallback = 0) {
  auto it = node.find(key);
  if (it == node.end() || it->is_null()) return fallback;
  // The JSON library stores a whole number without a minus sign as unsigned, so the upper limit is
  // compared in 64 unsigned bits, before any conversion could change the number. 2.0 counts as a
  // fraction and is refused.
  const bool fits = it->is_number_integer() && (!it->is_number_unsigned() ||
                                                it->get<std::uint64_t>() <= static_cast<std::uint64_t>(LONG_MAX));
  if (!fits) throw FixtureError(std::string("'") + key + "' must be a whole number");
  return it->get<long>();
}

// An artifact's value as a session answers it (README.md): VT_I4 holds a
// whole number of 32 bits, VT_DATE the text of a date.
void CheckValue(const std::string& name, const json& value) {
  if (value.is_number_integer()) {
    // 2147483647 passes and 2147483648 is refused; at the lower end -2147483648 still passes.
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                                 : value.get<std::int64_t>() >= INT32_MIN &&
                                                       value.get<std::int64_t>() <= INT32_MAX;
    if (!fits) throw FixtureError("the value of '" + name + "' is a whole number beyond 32 bits");
  } else if (value.is_object()) {
    auto date = value.find("date");
    if (date == value.end() || !date->is_string())
      throw FixtureError("the value of '" + name + "' is an object without the text of a date");
  } else if (value.is_array()) {
    // Elements follow the same rules at any depth, and the name is passed on so that the message
    // still points to the property.
    for (const json& item : value) CheckValue(name, item);
  }
}

std::vector<std::string> Texts(const json& node, const char* key) {
  std::vector<std::string> result;
  auto it = node.find(key);
  if (it == node.end()) return result;
  // An element that is not a text makes get throw a JSON exception, which LoadFixture reports.
  for (const json& each : *it) result.push_back(each.get<std::string>());
  return result;
}

std::vector<SegmentEntry> Segments(const json& node, const char* key) {
  std::vector<SegmentEntry> segments;
  auto it = node.find(key);
  if (it == node.end()) return segments;
  for (const json& s : *it) {
    SegmentEntry segment{Text(s, "name"), Text(s, "source"), {}};
    // An argument without a "type" takes the name of its segment as its type name.
    for (const json& a : s.value("arguments", json::array()))
      segment.arguments.push_back(
          {Text(a, "name"), Text(a, "type", segment.name), a.value("key", false), Number(a, "kind"), Text(a, "default")});
    segments.push_back(std::move(segment));
  }
  return segments;
}

TypeEntry ReadType(const json& t) {
  // Filled by position, so the order must be that of TypeEntry. Connector and constructor have the
  // same type: swapped, they would still compile and give the wrong templates.
  TypeEntry type{Text(t, "name"), Texts(t, "bases"), Texts(t, "properties"), {}, Texts(t, "pictureFormats"),
                Segments(t, "connector"), Segments(t, "constructor"), Texts(t, "unreadable")};
  for (const json& r : t.value("relationships", json::array()))
    type.relationships.push_back({Text(r, "name"), Number(r, "multiplicity"), Text(r, "target"),
                                  Text(r, "declaredBy", type.name)});
  return type;
}

ArtifactEntry ReadArtifact(const json& a) {
  ArtifactEntry artifact;
  artifact.id = Text(a, "id");
  artifact.type = Text(a, "type");
  artifact.container = Text(a, "container");
  artifact.displayName = Text(a, "displayName", artifact.id);
  // A named copy, because items() merely refers to its object; called on the temporary, it would
  // leave the loop reading a destroyed one.
  const json keys = a.value("keys", json::object());
  for (const auto& [key, value] : keys.items()) artifact.keys[key] = value.get<std::string>();
  artifact.values = a.value("values", json::object());
  for (const auto& [name, value] : artifact.values.items()) CheckValue(name, value);
  const json related = a.value("related", json::object());
  for (const auto& [name, ids] : related.items())
    artifact.related[name] = ids.get<std::vector<std::string>>();
  artifact.types = Texts(a, "types");
  if (auto p = a.find("picture"); p != a.end()) {
    PictureEntry picture;
    picture.file = Text(*p, "file");
    // Tested first so that an absent key leaves the optional unset; Text alone would set it to an
    // empty path.
    if (p->contains("answerPath")) picture.answerPath = Text(*p, "answerPath");
    if (p->contains("unitsPerInch")) picture.unitsPerInch = Number(*p, "unitsPerInch");
    picture.width = Number(*p, "width");
    picture.height = Number(*p, "height");
    artifact.picture = picture;
  }
  if (auto c = a.find("change"); c != a.end()) {
    artifact.changed = Number(*c, "changed");
    artifact.changeKind = Number(*c, "kind");
  }
  // The test must come first: operator[] on a constant JSON object requires the key to exist.
  if (a.contains("details")) artifact.details = a["details"].get<bool>();
  return artifact;
}

DomainEntry ReadDomain(const json& d) {
  DomainEntry domain{Text(d, "name"), Text(d, "description"), {}, {}, {}, {}, true};
  if (auto login = d.find("login"); login != d.end()) {
    domain.userName = Text(*login, "userName");
    domain.password = Text(*login, "password");
  }
  // Null and absent differ here: without "types" the domain answers an empty collection, with null
  // it answers none. The loop below runs zero times over a null.
  if (auto types = d.find("types"); types != d.end() && types->is_null()) domain.typesAnswered = false;
  for (const json& t : d.value("types", json::array())) domain.types.push_back(ReadType(t));
  for (const json& a : d.value("artifacts", json::array())) domain.artifacts.push_back(ReadArtifact(a));
  return domain;
}

}  // namespace

// Returns the first match or null. The pointer leads into the domain's own list, so it is valid no
// longer than the fixture.
const TypeEntry* DomainEntry::findType(const std::string& wanted) const {
  for (const TypeEntry& type : types)
    if (type.name == wanted) return &type;
  return nullptr;
}

const ArtifactEntry* DomainEntry::findArtifact(const std::string& id) const {
  for (const ArtifactEntry& artifact : artifacts)
    if (artifact.id == id) return &artifact;
  return nullptr;
}

const DomainEntry* Fixture::findDomain(const std::string& wanted) const {
  for (const DomainEntry& domain : domains)
    if (domain.name == wanted) return &domain;
  return nullptr;
}

std::shared_ptr<const Fixture> LoadFixture(const std::string& path) {
  std::string text, problem;
  if (!vorm::json::ReadOutsideJson(path, text, problem))
    throw FixtureError("The bridge cannot read its fixture file '" + path + "': " + problem);
  auto fixture = std::make_shared<Fixture>();
  fixture->folder = std::filesystem::path(path).parent_path().string();
  try {
    json root = json::parse(text);
    // Unlike the lists further down, "domains" is required: at throws when it is missing.
    for (const json& d : root.at("domains")) fixture->domains.push_back(ReadDomain(d));
  } catch (const json::exception& error) {
    throw FixtureError("The bridge's fixture file '" + path + "' is not valid: " + error.what());
  } catch (const FixtureError& error) {
    // The helpers know the key but not the file, so their message is wrapped here with the path.
    throw FixtureError("The bridge's fixture file '" + path + "' is not valid: " + error.what());
  }
  return fixture;
}

}  // namespace vorm::bridge
