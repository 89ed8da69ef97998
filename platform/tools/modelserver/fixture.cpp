// Reading the model fixture: the JSON form of README.md into ModelFixture,
// with every id, container and failure code checked before any is used.
#include "platform/tools/modelserver/fixture.h"

#include <fstream>
#include <sstream>

namespace vorm::modelserver {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw FixtureError("The model " + path + " cannot be read: " + what);
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& path, const std::string& where) {
  if (!object.contains(key)) return {};
  if (!object[key].is_string()) Fail(path, where + ": \"" + key + "\" is not a text");
  return object[key].get<std::string>();
}

// Failure codes are texts such as "0x80004005" or numbers.
std::map<std::string, HRESULT> Failures(const nlohmann::json& object, const std::string& path,
                                        const std::string& where) {
  std::map<std::string, HRESULT> failures;
  if (!object.contains("failures")) return failures;
  if (!object["failures"].is_object()) Fail(path, where + ": \"failures\" is not an object");
  for (const auto& [name, code] : object["failures"].items()) {
    long long value = 0;
    if (code.is_number_integer()) {
      value = code.get<long long>();
    } else if (code.is_string()) {
      try {
        size_t used = 0;
        value = std::stoll(code.get<std::string>(), &used, 0);
        if (used != code.get<std::string>().size()) throw std::invalid_argument("trailing text");
      } catch (const std::logic_error&) {
        Fail(path, where + ": the failure of \"" + name + "\" is not a number");
      }
    } else {
      Fail(path, where + ": the failure of \"" + name + "\" is not a number");
    }
    const auto hr = static_cast<HRESULT>(static_cast<unsigned long>(value));
    if (hr >= 0) Fail(path, where + ": the failure of \"" + name + "\" is not a failure code");
    failures[name] = hr;
  }
  return failures;
}

ElementEntry ReadElement(const nlohmann::json& item, const std::string& path) {
  if (!item.is_object()) Fail(path, "an element is not an object");
  ElementEntry entry;
  entry.id = Text(item, "id", path, "an element");
  if (entry.id.empty()) Fail(path, "an element has no id");
  const std::string where = "element " + entry.id;
  entry.kind = Text(item, "kind", path, where);
  if (entry.kind.empty()) Fail(path, where + " has no kind");
  entry.guid = Text(item, "guid", path, where);
  if (entry.guid.empty()) entry.guid = "{" + entry.id + "}";
  entry.container = Text(item, "container", path, where);
  if (item.contains("interfaces")) {
    if (!item["interfaces"].is_array()) Fail(path, where + ": \"interfaces\" is not a list");
    for (const auto& name : item["interfaces"]) {
      if (!name.is_string()) Fail(path, where + ": an interface name is not a text");
      entry.interfaces.push_back(name.get<std::string>());
    }
  }
  if (item.contains("values")) {
    if (!item["values"].is_object()) Fail(path, where + ": \"values\" is not an object");
    entry.values = item["values"];
  }
  entry.failures = Failures(item, path, where);
  return entry;
}

}  // namespace

const ElementEntry* ModelFixture::Find(const std::string& id) const {
  auto found = index.find(id);
  return found == index.end() ? nullptr : &elements[found->second];
}

std::shared_ptr<const ModelFixture> ParseModelFixture(const std::string& text, const std::string& path) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    // Not only a syntax error: a number too large for its type is the
    // library's out_of_range.
    Fail(path, std::string("it is not JSON (") + error.what() + ")");
  }
  if (!document.is_object()) Fail(path, "it is not a JSON object");
  auto model = std::make_shared<ModelFixture>();
  model->path = path;
  model->root = Text(document, "model", path, "the model");
  if (document.contains("loaded")) {
    if (!document["loaded"].is_boolean()) Fail(path, "\"loaded\" is not true or false");
    model->loaded = document["loaded"].get<bool>();
  }
  model->failures = Failures(document, path, "the model");
  if (!document.contains("elements") || !document["elements"].is_array()) Fail(path, "it has no list of elements");
  for (const auto& item : document["elements"]) {
    ElementEntry entry = ReadElement(item, path);
    if (model->index.count(entry.id)) Fail(path, "the id " + entry.id + " is used twice");
    model->index[entry.id] = model->elements.size();
    model->elements.push_back(std::move(entry));
  }
  if (model->root.empty() || !model->index.count(model->root)) Fail(path, "\"model\" names no element");
  for (ElementEntry& entry : model->elements) {
    if (entry.container.empty()) continue;
    if (!model->index.count(entry.container))
      Fail(path, "the container " + entry.container + " of element " + entry.id + " is no element");
  }
  for (const ElementEntry& entry : model->elements)
    if (!entry.container.empty()) model->elements[model->index[entry.container]].children.push_back(entry.id);
  // A container chain that comes back to where it started would make every
  // walk up the tree endless.
  for (const ElementEntry& entry : model->elements) {
    const ElementEntry* step = &entry;
    for (size_t hops = 0; !step->container.empty(); ++hops) {
      if (hops > model->elements.size()) Fail(path, "element " + entry.id + " contains itself");
      step = model->Find(step->container);
    }
  }
  return model;
}

std::shared_ptr<const ModelFixture> LoadModelFixture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(path, "the file cannot be opened");
  std::ostringstream text;
  text << file.rdbuf();
  return ParseModelFixture(text.str(), path);
}

}  // namespace vorm::modelserver
