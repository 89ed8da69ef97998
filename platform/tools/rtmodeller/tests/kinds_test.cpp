// The member tables: a kind answers its own rows and its bases', no row
// hides another, and the interfaces come down from the bases.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "platform/win/asciitext.h"

namespace {

namespace kinds = vorm::rtkinds;

using vorm::win::AsciiLower;

// Walks each kind up to its root, since a lookup sees the whole chain as one table. Names are
// compared in lower case because members are found without regard to case.
TEST(Kinds, NoRowHidesAnotherAlongAKindsBases) {
  for (const kinds::Kind* kind : kinds::AllKinds()) {
    // Fresh sets for each kind: kinds that do not share a chain may reuse a name, as diagrams and
    // model elements both do with Documentation.
    std::set<DISPID> ids;
    std::set<std::string> names;
    for (const kinds::Kind* k = kind; k != nullptr; k = k->base)
      for (const kinds::Member& m : k->members) {
        EXPECT_TRUE(ids.insert(m.id).second) << kind->name << ": " << m.id << " twice";
        EXPECT_TRUE(names.insert(AsciiLower(std::string(m.name))).second) << kind->name << ": " << m.name << " twice";
        EXPECT_TRUE(m.argc == 0 || m.access == kinds::Access::Method) << m.name << ": only methods take arguments";
        for (size_t i = 0; i < m.argc; ++i)
          EXPECT_TRUE(m.args[i] == kinds::Type::Text || m.args[i] == kinds::Type::Short) << m.name;
      }
  }
}

// A base listed before its kinds also rules out a circle of bases, on which the walk in the test
// above would never end. Finding each kind by its name shows that no two kinds share one.
TEST(Kinds, BasesComeFirstAndNamesFindTheirKind) {
  std::set<const kinds::Kind*> seen;
  for (const kinds::Kind* kind : kinds::AllKinds()) {
    EXPECT_TRUE(kind->base == nullptr || seen.contains(kind->base)) << kind->name;
    EXPECT_EQ(kinds::FindKind(kind->name), kind);
    seen.insert(kind);
  }
  EXPECT_EQ(kinds::FindKind("class"), nullptr) << "kind names are exact";
}

struct Lookup {
  const char* kind;
  DISPID id;
  const char* name;  // found by name without regard to case; null: not a member
};

// The two ClassDiagram rows tell members of the same name apart by their ids: the diagram's own
// Documentation is found, the model element's is not.
TEST(Kinds, AKindAnswersItsOwnMembersAndItsBases) {
  const Lookup cases[] = {
      {"Class", kinds::cls::ClassKind.id, "CLASSKIND"},
      {"Class", kinds::modelelement::Documentation.id, "documentation"},
      {"Class", kinds::element::GetUniqueID.id, "GetUniqueID"},
      {"Class", kinds::object::IdentifyClass.id, "identifyclass"},
      {"UseCase", kinds::classifier::GetUsesRelations.id, "GetUsesRelations"},
      {"ClassDiagram", kinds::diagram::Documentation.id, "Documentation"},
      {"ClassDiagram", kinds::modelelement::Documentation.id, nullptr},
      {"NoteView", kinds::view::Item.id, "Item"},
      {"Class", kinds::collection::GetAt.id, nullptr},
      {"Model", kinds::model::GetFileName.id, "GetFileName"},
  };
  for (const Lookup& c : cases) {
    // Dereferenced unchecked, so a row must name a kind that exists.
    const kinds::Kind& kind = *kinds::FindKind(c.kind);
    const kinds::Member* byId = kinds::FindMember(kind, c.id);
    EXPECT_EQ(byId != nullptr, c.name != nullptr) << c.kind << " " << c.id;
    if (c.name != nullptr) {
      // Compares pointers: the id and the name must lead to the same row, not just to rows that
      // look alike.
      EXPECT_EQ(kinds::FindMemberByName(kind, c.name), byId) << c.kind << " " << c.name;
    }
  }
}

// Interfaces pass from base to derived kind only: UseCase answers the model element interface, but
// Class gains nothing from UseCase.
TEST(Kinds, InterfacesComeDownFromTheBases) {
  EXPECT_TRUE(kinds::HasInterface(*kinds::FindKind("Class"), kinds::kModelElementIid));
  EXPECT_TRUE(kinds::HasInterface(*kinds::FindKind("UseCase"), kinds::kModelElementIid));
  EXPECT_TRUE(kinds::HasInterface(*kinds::FindKind("UseCase"), kinds::kUseCaseIid));
  EXPECT_FALSE(kinds::HasInterface(*kinds::FindKind("Class"), kinds::kUseCaseIid));
  EXPECT_TRUE(kinds::HasInterface(*kinds::FindKind("ClassDiagram"), kinds::kDiagramIid));
  EXPECT_FALSE(kinds::HasInterface(*kinds::FindKind("ClassDiagram"), kinds::kModelElementIid));
  EXPECT_TRUE(kinds::HasInterface(*kinds::FindKind("LogicalPackage"), kinds::kLogicalPackageIid));
}

}  // namespace
