// The attributes the collaboration, behaviour and analysis element classes
// answer, checked against a listing of them (tests/data/behaviour-members.txt):
// for each class the class whose attributes it takes over, and each name
// of its own, in the order the class lists them (the order the domain's
// description and the command editors show), with what it answers (a
// text, one element or a list, and the class of the elements).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rtdomain/classunit.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

const std::string kListing = VORM_RTDOMAIN_TEST_MODELS "/data/behaviour-members.txt";

// One class of the listing: its base ("-" for none) and its own attribute
// lines ("Name text", "Name one CClass", "Name many CClass"), in order.
struct ListedClass {
  std::string base;
  std::vector<std::string> attributes;
};

std::map<std::string, ListedClass> ReadListing() {
  std::map<std::string, ListedClass> classes;
  std::ifstream in(kListing);
  EXPECT_TRUE(in.good()) << kListing;
  ListedClass* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "class") {
      std::string name;
      words >> name;
      current = &classes[name];
      words >> current->base;
    } else if (current != nullptr) {
      current->attributes.push_back(line);
    } else {
      ADD_FAILURE() << "attribute before any class: " << line;
    }
  }
  return classes;
}

const AttributeMap* MapOf(const std::string& className) {
  QueryResult result;
  const std::unique_ptr<CDomainObject> element = CreateObjectByClassName(className, result);
  return element ? &element->Attributes() : nullptr;
}

// What the map answers for the name, as a line of the listing.
std::string Describe(const std::string& name, const AttributeKind& kind) {
  switch (kind.answers) {
    case Described::One:
      return name + " one " + kind.related;
    case Described::Many:
      return name + " many " + kind.related;
    default:
      return name + " text";
  }
}

// The names of the class's own attributes, in its order.
std::vector<std::string> OwnNames(const AttributeMap& map) {
  std::vector<std::string> names;
  for (const AttributeRow* own : map.OwnRows()) names.emplace_back(own->name);
  return names;
}

// The names of the listed lines, in their order.
std::vector<std::string> ListedNames(const ListedClass& listed) {
  std::vector<std::string> names;
  for (const std::string& line : listed.attributes) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

// The class's own attributes by name, each as the map answers it.
std::map<std::string, std::string> OwnAttributes(const AttributeMap& map) {
  std::map<std::string, std::string> lines;
  for (const AttributeRow* own : map.OwnRows()) {
    const AttributeRow& row = *map.Find(own->name)->row;
    lines.emplace(row.name, Describe(row.name, KindOfAttribute(row)));
  }
  return lines;
}

// Whether the answered line is the listed one; a listed class "*" (chosen
// per tool object) takes any class.
bool Matches(const std::string& listed, const std::string& answered) {
  constexpr std::string_view kAnyClass = " *";
  if (listed.size() > kAnyClass.size() && listed.compare(listed.size() - 2, 2, kAnyClass) == 0) {
    const std::string stem = listed.substr(0, listed.size() - 1);
    return answered.compare(0, stem.size(), stem) == 0 && answered.size() > stem.size();
  }
  return listed == answered;
}

using BehaviourMembers = RtTest;

TEST_F(BehaviourMembers, EveryClassAnswersTheAttributesItsListingNames) {
  const std::map<std::string, ListedClass> listing = ReadListing();
  ASSERT_FALSE(listing.empty());
  for (const auto& [name, listed] : listing) {
    SCOPED_TRACE(name);
    const AttributeMap* map = MapOf(name);
    ASSERT_NE(map, nullptr) << "not registered";
    const AttributeMap* base = listed.base == "-" ? nullptr : MapOf(listed.base);
    EXPECT_EQ(map->Base(), base) << "takes over the attributes of another class than " << listed.base;
    EXPECT_EQ(OwnNames(*map), ListedNames(listed)) << "the attributes in another order than listed";
    std::map<std::string, std::string> own = OwnAttributes(*map);
    for (const std::string& line : listed.attributes) {
      const std::string attribute = line.substr(0, line.find(' '));
      const auto answered = own.find(attribute);
      if (answered == own.end()) {
        ADD_FAILURE() << "listed but not answered: " << line;
        continue;
      }
      EXPECT_TRUE(Matches(line, answered->second)) << "listed: " << line << "; answered: " << answered->second;
      own.erase(answered);
    }
    for (const auto& [attribute, line] : own) ADD_FAILURE() << "answered but not listed: " << line;
  }
}

}  // namespace
}  // namespace vorm::rt::testing
