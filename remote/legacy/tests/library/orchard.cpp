// A legacy domain library for the tests: the "Orchard" domain over a small
// fixed orchard (gardens, their trees, a keeper), speaking the Query
// protocol from the library's side. It frees the reply buffer it is handed
// back at each call and counts the buffers it holds, so a test can see
// whether the client gives them back.
//
// A test can choose the selection through the environment variable
// ORCHARD_SELECTED. A few attributes of a garden answer as a broken library would (no header,
// a garbled header, a length beyond the buffer, no buffer at all) so the
// client's reading of bad answers can be tested.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Garden {
  const char* name;
  const char* area;
  const char* planted;
  const char* map;
  const char* keeper;  // a person's id, or ""
};

struct Tree {
  const char* garden;
  const char* label;
  const char* height;
};

struct Person {
  const char* id;
  const char* name;
};

constexpr Garden kGardens[] = {
    {"North Field", "12.5", "TRUE", "maps/north field.txt", "p1"},
    {"South Yard", "3", "FALSE", "maps/south.txt", ""},
};
constexpr Tree kTrees[] = {
    {"North Field", "Bramley", "4.5"},
    {"North Field", "Cox", "3.25"},
    {"South Yard", "Conference", "2"},
};
constexpr Person kPersons[] = {{"p1", "Ann Lee"}};

// Reply text and whether it succeeded; `header` replaces the header when a
// test asks for a broken one.
struct Answer {
  std::string text;
  bool ok = true;
  enum Shape { Normal, NoHeader, BadHeader, LongLength, NullBuffer } shape = Normal;
};

bool g_called = false;
int g_live = 0;
std::string g_requests;

std::string Escape(const std::string& value) {
  std::string out;
  for (unsigned char c : value) {
    if (c == '\n' || c == ' ' || c == ',' || c == '\\' || c == '>') {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& token) {
  std::string out;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '\\' && i + 3 < token.size() && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
      out += static_cast<char>(std::strtol(token.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += token[i];
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string Key(const std::vector<std::string>& parts) {
  std::string key;
  for (const std::string& part : parts) key += (key.empty() ? "" : ">") + part;
  return Escape(key);
}

const Garden* FindGarden(const std::string& name) {
  for (const Garden& garden : kGardens)
    if (name == garden.name) return &garden;
  return nullptr;
}

const Tree* FindTree(const std::string& garden, const std::string& label) {
  for (const Tree& tree : kTrees)
    if (garden == tree.garden && label == tree.label) return &tree;
  return nullptr;
}

const Person* FindPerson(const std::string& id) {
  for (const Person& person : kPersons)
    if (id == person.id) return &person;
  return nullptr;
}

Answer Fail(const std::string& text) { return Answer{text, false}; }

// The library folder, where the dynamic schema is written.
std::string OwnFolder() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&OwnFolder), &info);
  std::string path = info.dli_fname != nullptr ? info.dli_fname : ".";
  return path.substr(0, path.rfind('/'));
}

Answer Schema() {
  const std::string path = OwnFolder() + "/orchard-dynamic.schema";
  std::ofstream out(path);
  out << "# written for #GetSchema#\ndomain Orchard 2.0\n"
         "class Garden\n\tconnector string Name\n\tselector Name string\nend_class\n"
         "class Shed\n\tconstructor string Name\n\tselector Name string\nend_class\n";
  return Answer{path};
}

Answer GardenAttribute(const Garden& garden, const std::string& attribute, const std::vector<std::string>& rest) {
  if (attribute == "Name") return Answer{garden.name};
  if (attribute == "Area") return Answer{garden.area};
  if (attribute == "Planted") return Answer{garden.planted};
  if (attribute == "Map") return Answer{garden.map};
  // Formatted text: an HTML file when asked for in that format, else text.
  if (attribute == "NotesFormattedText") {
    const bool html = !rest.empty() && rest[0] == "wdFormatHTML";
    return Answer{(html ? "notes/" : "Notes of ") + std::string(garden.name) + (html ? ".htm" : "")};
  }
  const std::string plan = "plans/" + std::string(garden.name) + ".png";
  if (attribute == "Plan") return Answer{rest.empty() ? plan : Escape(plan) + " png 4 3 0"};
  if (attribute == "Keeper") return *garden.keeper ? Answer{Key({"Person", garden.keeper})} : Answer{""};
  if (attribute == "Trees") {
    std::string lines;
    for (const Tree& tree : kTrees)
      if (std::string(tree.garden) == garden.name) lines += Key({"Tree", tree.garden, tree.label}) + "\n";
    return Answer{lines};
  }
  if (attribute == "GappedTrees") {
    // An empty line in the middle ends the list for the client.
    const std::string first = Key({"Tree", "North Field", "Bramley"});
    return Answer{first + "\n\n" + Key({"Tree", "North Field", "Cox"}) + "\n"};
  }
  if (attribute == "Refuse") return Fail("the keeper is away");
  if (attribute == "NoHeader") return Answer{"x", true, Answer::NoHeader};
  if (attribute == "BadHeader") return Answer{"x", true, Answer::BadHeader};
  if (attribute == "LongLength") return Answer{"short", true, Answer::LongLength};
  if (attribute == "NullBuffer") return Answer{"x", true, Answer::NullBuffer};
  return Fail("Garden has no attribute " + attribute);
}

Answer AttributeQuery(const std::string& attribute, const std::vector<std::string>& args) {
  const std::vector<std::string> key = Split(args.empty() ? "" : args[0], '>');
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (key[0] == "Garden" && key.size() == 2) {
    if (const Garden* garden = FindGarden(key[1])) return GardenAttribute(*garden, attribute, rest);
  } else if (key[0] == "Tree" && key.size() == 3) {
    if (const Tree* tree = FindTree(key[1], key[2])) {
      if (attribute == "Label") return Answer{tree->label};
      if (attribute == "Height") return Answer{tree->height};
      if (attribute == "Garden") return Answer{Key({"Garden", tree->garden})};
      return Fail("Tree has no attribute " + attribute);
    }
  } else if (key[0] == "Person" && key.size() == 2) {
    if (const Person* person = FindPerson(key[1])) {
      if (attribute == "Name") return Answer{person->name};
      return Fail("Person has no attribute " + attribute);
    }
  }
  return Fail("no such element - " + (args.empty() ? std::string() : args[0]));
}

Answer Make(const std::string& cls, const std::vector<std::string>& args) {
  if (cls == "Garden" && !args.empty() && FindGarden(args[0])) return Answer{Key({"Garden", args[0]})};
  if (cls == "Tree" && args.size() >= 2 && FindTree(args[0], args[1])) return Answer{Key({"Tree", args[0], args[1]})};
  if (cls == "Person" && !args.empty() && FindPerson(args[0])) return Answer{Key({"Person", args[0]})};
  if (cls == "Blank") return Answer{""};
  return Fail("no element could be made - " + cls);
}

Answer Run(const std::string& line) {
  std::vector<std::string> tokens = Split(line, ' ');
  const std::string command = tokens[0];
  std::vector<std::string> args;
  for (std::size_t i = 1; i < tokens.size(); ++i) args.push_back(Unescape(tokens[i]));
  if (command == "#Connect#" || command == "#Construct#" || command == "#Construct2#") {
    if (args.empty()) return Fail("no class");
    return Make(tokens[1], std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (command == "#GetClass#") return args.empty() ? Fail("no key") : Answer{Split(args[0], '>')[0]};
  if (command == "#Decompose#") {
    if (args.empty()) return Fail("no key");
    std::vector<std::string> parts = Split(args[0], '>');
    std::string lines;
    for (std::size_t i = 1; i < parts.size(); ++i) lines += Escape(parts[i]) + "\n";
    return Answer{lines};
  }
  if (command == "#Display#" || command == "#Refresh#" || command == "#Clean#") return Answer{""};
  if (command == "#GetSelected#") {
    // A test may choose what is selected; "|" stands for a line end.
    if (const char* chosen = std::getenv("ORCHARD_SELECTED")) {
      std::string lines = chosen;
      for (char& c : lines)
        if (c == '|') c = '\n';
      return Answer{lines};
    }
    return Answer{Key({"Garden", "North Field"}) + "\n" + Key({"Tree", "South Yard", "Conference"})};
  }
  if (command == "#GetSchema#") return Schema();
  return AttributeQuery(command, args);
}

void Deliver(const Answer& answer, char* header, char** reply, int* length) {
  std::string text = answer.text;
  if (text.empty() || text.back() != '\n') text += '\n';
  const int size = static_cast<int>(text.size()) + 1;
  *length = answer.shape == Answer::LongLength ? 4096 : size;
  if (answer.shape == Answer::BadHeader)
    std::strcpy(header, "Garbage\n");
  else if (answer.shape != Answer::NoHeader)
    std::snprintf(header, 17, "%s %7d\n", answer.ok ? "Success" : "Failure", *length);
  if (answer.shape == Answer::NullBuffer) {
    *reply = nullptr;
    return;
  }
  *reply = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  std::memcpy(*reply, text.c_str(), static_cast<std::size_t>(size));
  ++g_live;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void Query(const char* request, char* header, char** reply, int* length) {
  // The buffer handed back is the one this library gave out last; on the
  // very first call the pointer holds nothing of ours.
  if (g_called && *reply != nullptr) {
    std::free(*reply);
    --g_live;
  }
  g_called = true;
  *reply = nullptr;
  std::string line = request;
  g_requests += line;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  Deliver(Run(line), header, reply, length);
}

// For the tests: reply buffers the library holds, and the requests it got.
__attribute__((visibility("default"))) int OrchardLiveReplies() { return g_live; }
__attribute__((visibility("default"))) const char* OrchardRequests() { return g_requests.c_str(); }
__attribute__((visibility("default"))) void OrchardForgetRequests() { g_requests.clear(); }

}
