// Domains for the tests of the domain framework and the command model.
//
// "Shop": a standard domain over a small data file. Classes:
//   Thing (Code) with Title, Price, InStock, Picture, Manual, Version, Note
//     Book : Thing with Pages and the unary relation Author -> Person
//       Novel : Book with Genre
//   Person (Name; second constructor Email) with Name, Email, Age and the
//     n-ary relation Books -> Book
//   Store (connector StoreName, constructor Code) with the n-ary relation
//     Stock -> Thing
// "Folvan": the file-system domain, class DirectoryObject (Filename) with
// the subclasses FileObject and FolderObject; attributes Filename, Name and
// Text (a file's content).
// FlaggedDomain: a domain of chosen kind flags whose objects carry one
// file-name argument "Filename" and a text attribute "Label".
// PathObject: an object of a class that stands for a path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/domain.h"
#include "domains/object.h"
#include "domains/value.h"

namespace vorm::testing {

// An object that stands for a path: of its class, with the path as its one
// constructor argument (the file-system objects here; a test's files).
class PathObject : public VormAbstractObject {
 public:
  PathObject(const VormClass& cls, const VormString& path) : cls_(cls), path_(path) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  VormAbstractObject* clone() const override { return new PathObject(*this); }
  VormAbstractObject* castTo(const VormClass& cls) override { return cls_.isKindOf(cls) ? this : nullptr; }
  void display(VormStatus& status) override { status = OkStatus(); }
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override {
    status = OkStatus();
    list.Append(VormAttributeValue(*cls_.getConstructorArguments().ItemAt(0), VormValue(path_, true)));
  }
  const VormString& path() const { return path_; }

 private:
  VormClass cls_;
  VormString path_;
};

// One record of the Shop data file: its class, key and fields.
struct ShopRecord {
  std::string cls;
  std::string key;
  std::map<std::string, std::string> fields;
};

class ShopDomain : public VormStandardDomain {
 public:
  // Reads the data file; the records are known to the evaluators while the
  // domain lives.
  ShopDomain(VormStatus& status, const std::string& dataFile);
  ~ShopDomain() override;
  void makeSchema(VormStatus& status) override;

  static ShopDomain* current();
  // The keys of the objects shown (display), oldest first; tests clear it.
  static std::vector<std::string>& displayed();
  const ShopRecord* record(const std::string& key) const;
  const std::map<std::string, ShopRecord>& records() const { return records_; }

 private:
  std::map<std::string, ShopRecord> records_;
};

// The default data of the Shop domain.
std::string ShopData();
// Writes the default data into the scratch folder and registers a Shop
// domain over it.
ShopDomain* MakeShopDomain();

class FolvanDomain : public VormStandardDomain {
 public:
  explicit FolvanDomain(VormStatus& status, const VormString& name = "Folvan");
  void makeSchema(VormStatus& status) override;
};

class FlaggedDomain : public VormAbstractDomain {
 public:
  FlaggedDomain(VormStatus& status, const VormString& name, bool external, bool kdvi, bool daskin);
  void makeSchema(VormStatus& status) override;
  VormObjectSet getSelectedObject(VormStatus& status) override;
  VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) override;
  VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                        int mode) override;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                              const VormGraphic& graphic, VormStatus& status) override;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) override;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                   VormStatus& status) override;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject& object,
                                       VormStatus& status, const VormString& text1, const VormString& text2) override;

  // The texts the last n-ary request was handed.
  VormString lastFilterText;
  VormString lastSortText;
  // The paths of the "Item" objects that the relation "Items" yields.
  std::vector<std::string> items;
  // The artifact every object of the domain answers (a new reference).
  IArtifact* artifact = nullptr;
};

// Objects of the Shop domain by key, and of Folvan by path.
VormObject ShopObject(const std::string& key);
VormObject FileObject(const VormString& path);

// Loads message texts for the ids the domain layer and the command model
// report, so that statuses carry their inserts ("%1").
void LoadTestMessages();

// Removes every domain, forgets the kept handles and the document path.
void ResetDomains();

}  // namespace vorm::testing
