// The core's record of an adapter's types: which property a name finds
// along the base chain, and which property a locator key registered with
// the id found is bound to.
#include <gtest/gtest.h>

#include <string>

#include "platform/kdvicore/typemodel.h"

namespace {

using vorm::kdvi::PropertyDef;
using vorm::kdvi::TypeModel;

// Item: Name, Stamp; File : Item: Path, Name; Source : File: Lines.
// Each type counts its ids from 1, so Item's Stamp, File's Name and no
// property of Source share the id 2.
struct Model {
  TypeModel model;
  short item = model.declare("Item", 0, true);
  short file = model.declare("File", item, false);
  short source = model.declare("Source", file, false);
  Model() {
    model.addProperty(item, "Name", VT_BSTR, 0, false);
    model.addProperty(item, "Stamp", VT_DATE, 0, false);
    model.addProperty(file, "Path", VT_BSTR, 0, false);
    model.addProperty(file, "Name", VT_BSTR, 0, false);
    model.addProperty(source, "Lines", VT_I4, 0, false);
  }
};

TEST(TypeModelTest, APropertyNameIsFoundOnTheTypeElseOnTheNearestBaseType) {
  Model m;
  struct Case {
    short type;
    const char* name;
    short declaring;  // 0: not found
    short id;
  };
  const Case cases[] = {
      {m.source, "Lines", m.source, 1},
      {m.source, "Path", m.file, 1},
      {m.source, "Stamp", m.item, 2},
      {m.source, "Name", m.file, 2},  // the nearer type's, not the root's
      {m.file, "Name", m.file, 2},    // the type's own wins
      {m.item, "Name", m.item, 1},
      {m.item, "Path", 0, 0},         // a derived type's is not the base's
      {m.source, "name", 0, 0},       // names are matched exactly
      {m.source, "Size", 0, 0},
      {99, "Name", 0, 0},
  };
  for (const Case& c : cases) {
    short declaring = -1;
    const PropertyDef* found = m.model.lookupProperty(c.type, c.name, declaring);
    EXPECT_EQ(declaring, c.declaring) << c.type << " " << c.name;
    EXPECT_EQ(found != nullptr ? found->id : 0, c.id) << c.type << " " << c.name;
  }
}

// A base is declared before the types derived from it, so a chain ends at
// its root however long it is: no depth cuts off the root's members.
TEST(TypeModelTest, ATypeFindsTheMembersOfABaseAnyNumberOfLevelsUp) {
  TypeModel model;
  const short root = model.declare("Root", 0, true);
  model.addProperty(root, "Name", VT_BSTR, 0, false);
  short type = root;
  for (int level = 1; level <= 100; ++level) type = model.declare("Level" + std::to_string(level), type, false);
  short declaring = -1;
  const PropertyDef* found = model.lookupProperty(type, "Name", declaring);
  EXPECT_EQ(declaring, root);
  EXPECT_NE(found, nullptr);
  EXPECT_TRUE(model.isKindOf(type, root));
  EXPECT_EQ(model.chain(type).size(), 101u);
}

TEST(TypeModelTest, AKeyIsBoundToThePropertyTheTypesLastLookupFound) {
  Model m;
  short declaring = 0;
  // Stamp of the base: id 2, which File's own Name also has.
  const PropertyDef* stamp = m.model.lookupProperty(m.file, "Stamp", declaring);
  ASSERT_TRUE(stamp);
  const PropertyDef* key = m.model.keyProperty(m.file, stamp->id, declaring);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->name, "Stamp");
  EXPECT_EQ(declaring, m.item);

  // Another id, or the same id for another type, is the type's own.
  key = m.model.keyProperty(m.file, 1, declaring);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->name, "Path");
  EXPECT_EQ(declaring, m.file);
  key = m.model.keyProperty(m.source, stamp->id, declaring);
  EXPECT_FALSE(key) << "Source has no property 2 of its own";

  // A lookup that found nothing forgets the one before.
  EXPECT_FALSE(m.model.lookupProperty(m.file, "Size", declaring));
  key = m.model.keyProperty(m.file, 2, declaring);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->name, "Name");
  EXPECT_EQ(declaring, m.file);
}

}  // namespace
