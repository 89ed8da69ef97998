// Reading the model fixture: the JSON form of README.md into ModelFixture,
// with every id, container and failure code checked before any is used.
#include "platform/tools/modelserver/fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/json/outsidejson.h"
#include "platform/tools/modelserver/containment.h"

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

// Reads a JSON text to the place where the reader gives up: the byte after
// the last token it read, and that token.
class StopPlace : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception&) override {
    after = position;
    token = lastToken;
    return false;
  }

  std::size_t after = 0;
  std::string token;
};

// "line L, column C" of the byte at `offset` of `text`, both counted from 1.
std::string PlaceOf(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
  const std::size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What is wrong with a text the JSON reader refused, and where. A number
// too large for the reader is its "out of range" error, which names no
// place: reading again up to where the reader stops finds it.
std::string WhatIsNotJson(const std::string& text, const nlohmann::json::exception& error) {
  if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error)) {
    const std::string what = syntax->what();
    const std::size_t from = what.find("] ");  // after the library's "[json.exception...]"
    return "it is not JSON: " + (from == std::string::npos ? what : what.substr(from + 2));
  }
  StopPlace stop;
  nlohmann::json::sax_parse(text, &stop);
  const std::size_t start = stop.after >= stop.token.size() ? stop.after - stop.token.size() : 0;
  if (dynamic_cast<const nlohmann::json::out_of_range*>(&error) != nullptr && !stop.token.empty())
    return "the number " + stop.token + " at " + PlaceOf(text, start) + " is beyond the range of numbers";
  return std::string("it cannot be read as JSON at ") + PlaceOf(text, start) + " (" + error.what() + ")";
}

// Every walk up the tree (qualified names, a client's walk to the model)
// must end, and soon: a container chain that comes back to where it started
// is refused, as is one deeper than an outside file may nest. One pass: each
// element's depth is found once, a walk up stopping at the first element
// whose depth is known.
void CheckContainmentDepth(const ModelFixture& model) {
  constexpr int kUnknown = -1;
  constexpr int kOnTheWay = -2;
  std::vector<int> depth(model.elements.size(), kUnknown);
  std::vector<size_t> way;
  for (size_t start = 0; start < model.elements.size(); ++start) {
    size_t at = start;
    while (depth[at] == kUnknown && !model.elements[at].container.empty()) {
      depth[at] = kOnTheWay;
      way.push_back(at);
      at = model.index.at(model.elements[at].container);
    }
    if (depth[at] == kOnTheWay) Fail(model.path, "element " + model.elements[at].id + " contains itself");
    if (depth[at] == kUnknown) depth[at] = 0;
    for (int below = depth[at]; !way.empty(); way.pop_back()) {
      depth[way.back()] = ++below;
      if (below > vorm::json::kMaxNesting)
        Fail(model.path, "element " + model.elements[way.back()].id + " lies more than " +
                             std::to_string(vorm::json::kMaxNesting) + " containers deep");
    }
  }
}

}  // namespace

const ElementEntry* ModelFixture::Find(const std::string& id) const {
  auto found = index.find(id);
  return found == index.end() ? nullptr : &elements[found->second];
}

std::shared_ptr<const ModelFixture> ParseModelFixture(const std::string& text, const std::string& path) {
  if (const std::string beyond = vorm::json::BeyondLimits(text); !beyond.empty()) Fail(path, beyond);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    Fail(path, WhatIsNotJson(text, error));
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
  CheckContainmentDepth(*model);
  DeriveFromContainment(*model);
  return model;
}

std::shared_ptr<const ModelFixture> LoadModelFixture(const std::string& path) {
  std::string text, problem;
  if (!vorm::json::ReadOutsideJson(path, text, problem)) Fail(path, problem);
  return ParseModelFixture(text, path);
}

}  // namespace vorm::modelserver
