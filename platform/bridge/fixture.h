// The bridge's data: domains, types, artifacts and the failures a test wants,
// read from a JSON fixture file (see README.md for its form). A file that
// cannot be read or does not have that form raises FixtureError, whose text
// names the file and what is wrong; nothing is half loaded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorm::bridge {

class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArgumentEntry {
  std::string name;
  std::string typeName;
  bool key = false;
  long kind = 0;
  std::string defaultValue;
};

struct SegmentEntry {
  std::string name;
  std::string source;
  std::vector<ArgumentEntry> arguments;
};

struct RelationshipEntry {
  std::string name;
  long multiplicity = 0;
  std::string target;
  std::string declaredBy;
};

struct TypeEntry {
  std::string name;
  std::vector<std::string> bases;
  std::vector<std::string> properties;
  std::vector<RelationshipEntry> relationships;
  std::vector<std::string> pictureFormats;
  std::vector<SegmentEntry> connector;    // locator template of kind 2
  std::vector<SegmentEntry> constructor;  // of kind 1; none when empty
  std::vector<std::string> unreadable;    // "properties", "relationships": asking for them fails
};

struct PictureEntry {
  std::string file;  // the picture the bridge copies to the requested path
  std::optional<std::string> answerPath;  // a path the answer names instead of the requested one
  std::optional<long> unitsPerInch;       // missing: the answer carries no UnitsPerInch
  long width = 0;
  long height = 0;
};

struct ArtifactEntry {
  std::string id;
  std::string type;
  std::string container;
  std::string displayName;
  std::map<std::string, std::string> keys;  // key argument values by name
  nlohmann::json values = nlohmann::json::object();
  std::map<std::string, std::vector<std::string>> related;
  std::vector<std::string> types;  // the types it offers as a root
  std::optional<PictureEntry> picture;
  long changed = 0;
  long changeKind = 0;
  std::optional<bool> details;  // shown (true) or declined (false); none: no details object
};

struct DomainEntry {
  std::string name;
  std::string description;
  std::optional<std::string> userName;  // set: locators must carry this log-in
  std::optional<std::string> password;
  std::vector<TypeEntry> types;
  std::vector<ArtifactEntry> artifacts;
  bool typesAnswered = true;  // "types": null: the domain answers no type collection

  const TypeEntry* findType(const std::string& name) const;
  const ArtifactEntry* findArtifact(const std::string& id) const;
};

struct Fixture {
  std::string folder;  // the fixture's folder: picture files are relative to it
  std::vector<DomainEntry> domains;

  const DomainEntry* findDomain(const std::string& name) const;
};

std::shared_ptr<const Fixture> LoadFixture(const std::string& path);

// The registry value naming the fixture file of every session of the process:
// HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\Daskin, value "Fixture".
inline constexpr const char* kBridgeKey = "SOFTWARE\\Halvern Software\\Daskin";
inline constexpr const char* kFixtureValue = "Fixture";
// A value "Gone" there that is not empty makes every session answer its
// domains with RPC_E_DISCONNECTED, as a bridge server that went away.
inline constexpr const char* kGoneValue = "Gone";

}  // namespace vorm::bridge
