// The model a model document serves, read from a JSON fixture file (the
// model "file" a client opens; README.md gives the form): its elements with
// their kind, GUID, container, the element interfaces they answer beyond
// their kind's, their member values by fixture key, and the failures a test
// wants a member to answer.
//
// A file that cannot be read, is not JSON or breaks the form fails with a
// FixtureError naming the file and what is wrong (in text that is not JSON,
// or at a number beyond range, with its line and column); nothing is half
// read.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/com/guid.h"

namespace vorm::modelserver {

class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ElementEntry {
  std::string id;
  std::string kind;       // the kind name the element reports
  std::string guid;       // "{...}"; "{<id>}" when the fixture gives none
  std::string container;  // id, empty at the root
  // Interface names ("Class", "Activity"); each brings the interfaces it
  // derives from. Empty: the kind's own.
  std::vector<std::string> interfaces;
  nlohmann::json values = nlohmann::json::object();  // by fixture key
  std::map<std::string, HRESULT> failures;           // by fixture key
  std::vector<std::string> children;                 // ids, in fixture order
};

struct ModelFixture {
  std::string path;  // as opened
  std::string root;  // id of the model element
  bool loaded = true;
  std::map<std::string, HRESULT> failures;  // server operations by name
  std::vector<ElementEntry> elements;
  std::map<std::string, size_t> index;  // id -> position in elements

  const ElementEntry* Find(const std::string& id) const;
};

// Reads and checks the fixture; throws FixtureError.
std::shared_ptr<const ModelFixture> LoadModelFixture(const std::string& path);
std::shared_ptr<const ModelFixture> ParseModelFixture(const std::string& text, const std::string& path);

}  // namespace vorm::modelserver
