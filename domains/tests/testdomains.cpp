/*
 * Supplies the domains that tests run against: a shop read from a text file, a view of real files
 * and folders, and a domain with settable flags and canned answers. A shop object holds only its
 * class and a key; its getters find the record through the current shop at each read, so an object
 * whose shop is gone reports missing data. Relation fields hold keys too, which are turned back
 * into objects when followed. Schemas are built on first use, after the domain is registered, and
 * ResetDomains clears domains between tests.
 */
#include "domains/tests/testdomains.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "domains/classdefinition.h"
#include "domains/folvan.h"
#include "platform/testsupport/test_folders.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::testing {

namespace {

// Returning a reference to the static pointer lets the constructor and destructor assign to it.
// The shop made last is the current one.
ShopDomain*& CurrentShop() {
  static ShopDomain* shop = nullptr;
  return shop;
}

// Look-up errors are dropped here. An unknown domain or class gives the undefined class, so
// callers must pass names that exist or cope with that result.
VormClass ClassOf(const VormString& domain, const VormString& name) {
  VormStatus status;
  VormDomainHandle handle(domain, status);
  return VormClass(handle, name, status);
}

// --- Shop objects ---

class ShopObject_ : public VormAbstractObject {
 public:
  // Only the class and key are stored, so copies are cheap and may outlive the shop; each read
  // goes back to the current shop's record.
  ShopObject_(const VormClass& cls, const std::string& key) : cls_(cls), key_(key) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  // The copy is made with new and belongs to the caller.
  VormAbstractObject* clone() const override { return new ShopObject_(*this); }
  // A cast succeeds to the object's own class or a superclass. A Novel can be cast to Thing, but a
  // Book cast to Novel gives null.
  VormAbstractObject* castTo(const VormClass& cls) override { return cls_.isKindOf(cls) ? this : nullptr; }
  // Displaying only notes the key in a list that lasts as long as the process. ResetDomains does
  // not empty it, so a test that checks the list must take care of its earlier contents.
  void display(VormStatus& status) override {
    ShopDomain::displayed().push_back(key_);
    status = OkStatus();
  }
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override {
    const ShopRecord* record = ShopDomain::current() ? ShopDomain::current()->record(key_) : nullptr;
    if (record == nullptr) {
      status = VormStatus(kStatusNotAvailable, "Shop object gone");
      return;
    }
    const auto& arguments = cls_.getConstructorArguments();
    for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
      const VormAttribute& argument = *arguments.ItemAt(i);
      auto found = record->fields.find(argument.getName().str());
      // A field missing from the record is passed as empty text, so the list keeps one value for
      // each constructor argument, in the same order.
      list.Append(VormAttributeValue(VormString(found != record->fields.end() ? found->second : ""), argument));
    }
  }
  const std::string& key() const { return key_; }

 private:
  VormClass cls_;
  std::string key_;
};

// The getters and relation functions of the shop read through here. Null means that the object is
// not a shop object, that there is no current shop, or that the record or field is missing; a
// field that is present but empty gives a pointer to empty text. The pointer leads into the shop's
// records, so it must not be kept after the shop is destroyed.
const std::string* Field(VormAbstractObject& object, const char* name) {
  auto* shopObject = dynamic_cast<ShopObject_*>(&object);
  if (shopObject == nullptr || ShopDomain::current() == nullptr) return nullptr;
  const ShopRecord* record = ShopDomain::current()->record(shopObject->key());
  if (record == nullptr) return nullptr;
  auto found = record->fields.find(name);
  return found != record->fields.end() ? &found->second : nullptr;
}

// The field name is a template argument because a getter receives only the object and a status.
// Each name therefore yields a separate function that can be registered with addAttribute. A
// missing field is an error here, with the field's name as its text.
template <const char* Name>
VormValue TextField(VormAbstractObject& object, VormStatus& status) {
  const std::string* text = Field(object, Name);
  if (text == nullptr) {
    status = VormStatus(kStatusNotAvailable, Name);
    return VormValue();
  }
  status = OkStatus();
  return VormValue(VormString(*text), false);
}

// A field that may be missing: then the value is undefined.
template <const char* Name>
VormValue OptionalField(VormAbstractObject& object, VormStatus& status) {
  // B1, for example, has no Note: the status is OK and the value undefined, where TextField would
  // report kStatusNotAvailable.
  status = OkStatus();
  const std::string* text = Field(object, Name);
  return text == nullptr ? VormValue() : VormValue(VormString(*text), false);
}

// The record keeps the number as text and it is converted at each read, so "12.5" becomes 12.5. A
// missing field is an error and not zero.
template <const char* Name>
VormValue NumberField(VormAbstractObject& object, VormStatus& status) {
  const std::string* text = Field(object, Name);
  if (text == nullptr) {
    status = VormStatus(kStatusNotAvailable, Name);
    return VormValue();
  }
  status = OkStatus();
  return VormValue(StringToFloat(VormString(*text)));
}

// Only the exact text "T" is true. "F", a lower-case "t" and a missing field are all false with an
// OK status, so absence cannot be told from false.
template <const char* Name>
VormValue BooleanField(VormAbstractObject& object, VormStatus& status) {
  const std::string* text = Field(object, Name);
  status = OkStatus();
  return VormValue(text != nullptr && *text == "T");
}

// The value is made with true where TextField passes false; the getters here that return paths do
// so. A missing field gives an empty path and an OK status.
template <const char* Name>
VormValue FileField(VormAbstractObject& object, VormStatus& status) {
  const std::string* text = Field(object, Name);
  status = OkStatus();
  return VormValue(VormString(text != nullptr ? *text : ""), true);
}

VormValue PictureField(VormAbstractObject& object, const VormGraphic& graphic, VormStatus& status) {
  const std::string* text = Field(object, "Picture");
  status = OkStatus();
  // Working on a copy keeps the other settings of the graphic passed in and replaces only the file
  // name.
  VormGraphic picture(graphic);
  picture.setFilename(VormString(text != nullptr ? *text : ""));
  return VormValue(picture);
}

// A book without an Author field, such as B2, has an empty object as its author, and that is not
// an error.
VormObject AuthorOf(VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  const std::string* key = Field(object, "Author");
  return key == nullptr ? VormObject() : ShopObject(*key);
}

// Splits a list such as "N1,B2" into keys and appends one object for each. A null list and empty
// pieces add nothing, but a key without a record is not filtered out: ShopObject returns an empty
// object for it, and that is appended.
void AppendKeys(VormObjectSet& result, const std::string* keys) {
  if (keys == nullptr) return;
  std::stringstream list(*keys);
  std::string key;
  while (std::getline(list, key, ','))
    if (!key.empty()) result.Append(ShopObject(key));
}

void BooksOf(VormObjectSet& result, VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  AppendKeys(result, Field(object, "Books"));
}

void StockOf(VormObjectSet& result, VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  AppendKeys(result, Field(object, "Stock"));
}

// Finds an object by searching the shop for a record whose class is cls or a subclass and whose
// fields equal all the arguments as exact text. Asking for a Thing with Code N1 gives an object of
// class Novel, because the record's class is used and not the requested one. With no arguments,
// the first record of a fitting class matches.
VormObject MakeShopObject(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& args) {
  ShopDomain* shop = ShopDomain::current();
  if (shop != nullptr) {
    for (const auto& [key, record] : shop->records()) {
      VormClass recordClass = ClassOf("Shop", VormString(record.cls));
      if (!recordClass.isKindOf(cls)) continue;
      bool matches = true;
      for (std::uint32_t i = 0; matches && i < args.Length(); ++i) {
        // An argument naming a field that the record lacks counts as a mismatch, and the loop
        // condition then ends the comparison.
        auto found = record.fields.find(args.ItemAt(i)->attribute().getName().str());
        matches = found != record.fields.end() && found->second == args.ItemAt(i)->toString().str();
      }
      if (matches) {
        status = OkStatus();
        return VormObject(ShopObject_(recordClass, key));
      }
    }
  }
  status = VormStatus(kStatusNotAvailable, "no such Shop object");
  return VormObject();
}

// These names are arrays because a string literal cannot be a template argument, while the address
// of a constant with static storage can.
constexpr char kCode[] = "Code";
constexpr char kTitle[] = "Title";
constexpr char kPrice[] = "Price";
constexpr char kInStock[] = "InStock";
constexpr char kManual[] = "Manual";
constexpr char kVersion[] = "Version";
constexpr char kNote[] = "Note";
constexpr char kPages[] = "Pages";
constexpr char kGenre[] = "Genre";
constexpr char kName[] = "Name";
constexpr char kEmail[] = "Email";
constexpr char kAge[] = "Age";
constexpr char kStoreName[] = "StoreName";

// The class that will own these arguments does not exist yet when the list is built, so they carry
// the undefined class.
KQ_TUnboundedCollection<VormAttribute> Arguments(std::initializer_list<std::pair<const char*, int>> names) {
  KQ_TUnboundedCollection<VormAttribute> list;
  for (const auto& [name, type] : names) list.Append(VormAttribute(name, type, VormClass::undefinedClass()));
  return list;
}

KQ_TUnboundedCollection<VormClass> Supers(std::initializer_list<VormClass> classes) {
  KQ_TUnboundedCollection<VormClass> list;
  for (const VormClass& cls : classes) list.Append(cls);
  return list;
}

// --- Folvan objects ---

using FileSystemObject = PathObject;

// The static_cast does not check the type. These getters may be registered only for classes whose
// objects come from MakeFileObject.
VormValue PathOf(VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  return VormValue(static_cast<FileSystemObject&>(object).path(), true);
}

VormValue NameOf(VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  return VormValue(FileNamePart(static_cast<FileSystemObject&>(object).path()), false);
}

// The file is read again at each call, so a change on disk shows up at the next read. An empty
// file gives empty text with an OK status; only a file that cannot be opened is an error.
VormValue TextOf(VormAbstractObject& object, VormStatus& status) {
  std::ifstream file(static_cast<FileSystemObject&>(object).path().c_str());
  if (!file) {
    status = VormStatus(kStatusNotAvailable, "no such file");
    return VormValue();
  }
  std::stringstream text;
  text << file.rdbuf();
  status = OkStatus();
  return VormValue(VormString(text.str()), false);
}

// Builds a file-system object without requiring that the path exists. Asked for a DirectoryObject,
// it picks FolderObject for an existing folder and FileObject for anything else, including a path
// where stat fails. The other classes are kept as requested, and without arguments the path is
// empty.
VormObject MakeFileObject(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& args) {
  VormString path = args.Length() > 0 ? args.ItemAt(0)->toString() : VormString();
  VormClass made = cls;
  if (cls.getName() == "DirectoryObject") {
    struct stat info {};
    bool folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // The domain name comes from the requested class, so this also works for a FolvanDomain
    // registered under a different name.
    made = ClassOf(cls.getDomain().getName(), folder ? "FolderObject" : "FileObject");
  }
  status = OkStatus();
  return VormObject(FileSystemObject(made, path));
}

// --- Flagged objects ---

class FlaggedObject : public VormAbstractObject {
 public:
  FlaggedObject(const VormClass& cls, const VormString& path) : cls_(cls), path_(path) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  VormAbstractObject* clone() const override { return new FlaggedObject(*this); }
  // The requested class is ignored, so a cast succeeds even to an unrelated class.
  VormAbstractObject* castTo(const VormClass& cls) override { return this; }
  void display(VormStatus& status) override { status = OkStatus(); }
  IArtifact* getKdviArtifact() override {
    auto* domain = dynamic_cast<FlaggedDomain*>(cls_.getDomain().getDomain());
    if (domain == nullptr || domain->artifact == nullptr) return nullptr;
    // The reference is added before the pointer is handed out, so under COM rules the caller owns
    // one and must release it. The domain's own reference is untouched.
    domain->artifact->AddRef();
    return domain->artifact;
  }
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override {
    status = OkStatus();
    // ItemAt gives null when the class has no constructor arguments; the list then stays as it was
    // and the status is still OK.
    if (const VormAttribute* first = cls_.getConstructorArguments().ItemAt(0))
      list.Append(VormAttributeValue(*first, VormValue(path_, true)));
  }
  const VormString& path() const { return path_; }

 private:
  VormClass cls_;
  VormString path_;
};

}  // namespace

// --- ShopDomain ---

ShopDomain::ShopDomain(VormStatus& status, const std::string& dataFile) : VormStandardDomain(status, "Shop") {
  // Each line reads class|key|name=value and so on; blank lines and those starting with '#' are
  // skipped. A file that cannot be opened simply leaves the shop without records.
  std::ifstream file(dataFile);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream parts(line);
    ShopRecord record;
    std::getline(parts, record.cls, '|');
    std::getline(parts, record.key, '|');
    std::string field;
    while (std::getline(parts, field, '|')) {
      // The split is at the first '=', so a value may contain further ones: "a=b=c" stores "b=c"
      // under "a". A piece without '=' is ignored.
      auto equals = field.find('=');
      if (equals != std::string::npos) record.fields[field.substr(0, equals)] = field.substr(equals + 1);
    }
    // A later line with the same key replaces the earlier record.
    records_[record.key] = record;
  }
  CurrentShop() = this;
}

ShopDomain::~ShopDomain() {
  // The check matters when a newer shop has already taken over: destroying the older one must not
  // clear the pointer to the newer.
  if (CurrentShop() == this) CurrentShop() = nullptr;
}

ShopDomain* ShopDomain::current() { return CurrentShop(); }

std::vector<std::string>& ShopDomain::displayed() {
  static std::vector<std::string> keys;
  return keys;
}

const ShopRecord* ShopDomain::record(const std::string& key) const {
  auto found = records_.find(key);
  return found != records_.end() ? &found->second : nullptr;
}

// Classes are added in order of need: a superclass before its subclasses, and both ends of a
// relation before the relation. Book, for example, needs Thing, and Author needs both Book and
// Person.
void ShopDomain::makeSchema(VormStatus& status) {
  status = OkStatus();
  auto code = Arguments({{"Code", 2}});
  VormClass thing = addClass("Thing", code, Supers({}), MakeShopObject);
  // The number is the attribute's type and must suit the getter: in this schema 0 goes with
  // BooleanField, 1 with NumberField, 2 with the text getters and 3 with FileField.
  addAttribute("Code", thing, 2, TextField<kCode>);
  // Title can also be looked up as "Heading" or "Caption"; the schema tests rely on both.
  addAttribute("Title", thing, 2, TextField<kTitle>, "Heading", "Caption");
  addAttribute("Price", thing, 1, NumberField<kPrice>);
  addAttribute("InStock", thing, 0, BooleanField<kInStock>);
  // Pictures need a separate call because their getter also takes the graphic to be filled in.
  addGraphicAttribute("Picture", thing, PictureField);
  addAttribute("Manual", thing, 3, FileField<kManual>);
  addAttribute("Version", thing, 2, TextField<kVersion>);
  addAttribute("Note", thing, 2, OptionalField<kNote>);

  VormClass book = addClass("Book", code, Supers({thing}), MakeShopObject);
  addAttribute("Pages", book, 1, NumberField<kPages>);

  VormClass person =
      addClassWithConnector("Person", Arguments({{"Name", 2}}), Arguments({{"Name", 2}}), Supers({}), MakeShopObject);
  // Email joins the second constructor list after the class is registered. MakeShopObject needs no
  // change for this, as it compares whatever arguments it is given.
  person.getConstructor2Arguments().Append(VormAttribute("Email", 2, VormClass::undefinedClass()));
  addAttribute("Name", person, 2, TextField<kName>);
  addAttribute("Email", person, 2, TextField<kEmail>);
  addAttribute("Age", person, 1, NumberField<kAge>);

  addUnaryRelation(book, "Author", person, AuthorOf, "Writer");
  VormClass novel = addClass("Novel", code, Supers({book}), MakeShopObject);
  addAttribute("Genre", novel, 2, TextField<kGenre>);
  addNaryRelation(person, "Books", book, BooksOf);

  // The two lists name different fields, StoreName and Code. S1 carries both, so MakeShopObject
  // can find it by "Main" or by "S1".
  VormClass store = addClassWithConnector("Store", Arguments({{"StoreName", 2}}), code, Supers({}), MakeShopObject);
  addAttribute("StoreName", store, 2, TextField<kStoreName>);
  // Stock is declared for Thing, and S1 lists T1, B1, N1 and B2: Books and Novels may appear
  // because they derive from Thing.
  addNaryRelation(store, "Stock", thing, StockOf);
}

// Relations are written as keys on each side and nothing keeps them in step: P2 lists B2 among its
// Books, but B2 names no Author. Values may hold commas, colons or dollar signs, as in T2, but not
// '|', which ends a field. As plain text the version "1.10" sorts before "1.9", though its second
// part is the larger number.
std::string ShopData() {
  return "# class|key|fields\n"
         "Thing|T1|Code=T1|Title=Lamp|Price=12.5|InStock=T|Picture=lamp.png|Manual=docs/lamp.pdf|Version=1.2|"
         "Note=Warm light\n"
         "Book|B1|Code=B1|Title=alpha|Price=10|InStock=F|Pages=100|Author=P1|Version=1.10\n"
         "Novel|N1|Code=N1|Title=Beta|Price=8|InStock=T|Pages=300|Author=P2|Genre=Crime|Version=1.9\n"
         "Book|B2|Code=B2|Title=Gamma|Price=10.00005|InStock=T|Pages=50|Version=1.2.1\n"
         "Person|P1|Name=Ann|Email=ann@example.org|Age=40|Books=B1\n"
         "Person|P2|Name=Bob|Email=bob@example.org|Age=35|Books=N1,B2\n"
         "Thing|T2|Code=T2|Title=Odd, name: 50% off|Price=1|InStock=F|Version=2|Note=$(touch injected); touch "
         "injected2\n"
         "Store|S1|StoreName=Main|Code=S1|Stock=T1,B1,N1,B2\n";
}

// The registry owns the returned domain and ResetDomains destroys it, so callers must not delete
// it. The data goes into a new folder each time, and the schema is not built until it is first
// needed.
ShopDomain* MakeShopDomain() {
  std::string path = WriteFile(NewFolder("shop") + "/shop.dat", ShopData());
  VormStatus status;
  return new ShopDomain(status, path);
}

// --- FolvanDomain ---

FolvanDomain::FolvanDomain(VormStatus& status, const VormString& name) : VormStandardDomain(status, name) {}

// The getters are registered on DirectoryObject alone and inherited by the other two classes. The
// names of those two must match the ones that MakeFileObject looks up.
void FolvanDomain::makeSchema(VormStatus& status) {
  status = OkStatus();
  auto filename = Arguments({{"Filename", 3}});
  VormClass directory = addClass("DirectoryObject", filename, Supers({}), MakeFileObject);
  addAttribute("Filename", directory, 3, PathOf);
  addAttribute("Name", directory, 2, NameOf);
  addAttribute("Text", directory, 2, TextOf);
  addClass("FileObject", filename, Supers({directory}), MakeFileObject);
  addClass("FolderObject", filename, Supers({directory}), MakeFileObject);
}

// --- FlaggedDomain ---

FlaggedDomain::FlaggedDomain(VormStatus& status, const VormString& name, bool external, bool kdvi, bool daskin)
    : VormAbstractDomain(status, name, external, kdvi, daskin) {}

// The null functions are possible because this domain answers through its own overrides of
// makeObject, getAttributeValue and getNaryRelatedObjects.
void FlaggedDomain::makeSchema(VormStatus& status) {
  status = OkStatus();
  auto filename = Arguments({{"Filename", 3}});
  VormClass root = addClass("Root", filename, Supers({}), nullptr);
  addAttribute("Label", root, 2, nullptr);
  VormClass item = addClass("Item", filename, Supers({}), nullptr);
  addAttribute("Label", item, 2, nullptr);
  VormClass special = addClass("SpecialItem", filename, Supers({item}), nullptr);
  addNaryRelation(root, "Items", item, nullptr);
  (void)special;
}

VormObjectSet FlaggedDomain::getSelectedObject(VormStatus& status) {
  status = OkStatus();
  return VormObjectSet();
}

// The id is taken as the path as it stands, without checking that such an object exists.
VormObject FlaggedDomain::makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) {
  status = OkStatus();
  return VormObject(FlaggedObject(cls, id));
}

VormObject FlaggedDomain::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                     VormStatus& status, int) {
  status = OkStatus();
  return VormObject(FlaggedObject(cls, arguments.Length() > 0 ? arguments.ItemAt(0)->toString() : VormString()));
}

VormAttributeValue FlaggedDomain::getGraphicAttributeValue(const VormAttribute&, VormAbstractObject&,
                                                           const VormGraphic&, VormStatus& status) {
  status = VormStatus(kStatusNotImplemented, "FlaggedDomain");
  return VormAttributeValue();
}

// The answer depends only on the object and not on the attribute: a path "a" gives "label of a"
// for whichever attribute is asked. The object must be a FlaggedObject, since the cast is not
// checked.
VormAttributeValue FlaggedDomain::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                    VormStatus& status) {
  status = OkStatus();
  VormString label("label of ");
  label.append(static_cast<FlaggedObject&>(object).path());
  return VormAttributeValue(attribute, VormValue(label, false));
}

VormObject FlaggedDomain::getUnaryRelatedObject(const VormRelation&, VormAbstractObject&, VormStatus& status) {
  status = OkStatus();
  return VormObject();
}

// Records the two texts so that a test can see what was passed, but neither filters nor sorts by
// them. The objects are appended to the caller's set in the order of items, and what the set
// already holds is not cleared.
VormObjectSet& FlaggedDomain::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                    VormAbstractObject&, VormStatus& status, const VormString& text1,
                                                    const VormString& text2) {
  status = OkStatus();
  lastFilterText = text1;
  lastSortText = text2;
  for (const std::string& path : items) {
    // A path beginning with '!' stands for a SpecialItem.
    bool special = !path.empty() && path[0] == '!';
    // The domain's own name is used for the look-up, since tests may register it under different
    // names. An item "!b" becomes a SpecialItem with path "b", while "b" becomes an Item.
    VormClass cls = ClassOf(getName(), special ? "SpecialItem" : "Item");
    result.Append(VormObject(FlaggedObject(cls, VormString(special ? path.substr(1) : path))));
  }
  (void)relation;
  return result;
}

// --- Helpers ---

VormObject ShopObject(const std::string& key) {
  ShopDomain* shop = ShopDomain::current();
  const ShopRecord* record = shop != nullptr ? shop->record(key) : nullptr;
  if (record == nullptr) return VormObject();
  return VormObject(ShopObject_(ClassOf("Shop", VormString(record->cls)), key));
}

// A domain that answers to "Folvan" must be registered first, because the first constructor
// argument of DirectoryObject is dereferenced without a check. Going through the constructor lets
// MakeFileObject choose between file and folder.
VormObject FileObject(const VormString& path) {
  VormStatus status;
  VormClass directory = ClassOf("Folvan", "DirectoryObject");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(*directory.getConstructorArguments().ItemAt(0), VormValue(path, true)));
  return VormObject(directory, arguments, status, VormObject::ConstructorMode);
}

// Each entry is a message number, a tab and the text, ended by a newline; %1 and %2 mark where
// arguments go. The table is written to a file first because the resource loader takes a path.
void LoadTestMessages() {
  static const char* const messages =
      "40167\tDomain extensions failed: %1\n"
      "40198\t%1 at line %2\n"
      "40209\tthe source's class is not the expected one\n"
      "40211\tattribute %1 exists already\n"
      "40212\trelation %1 has no attribute\n"
      "40240\tclass %1 is not in domain %2\n"
      "40246\tnot an object image: '%1'\n"
      "40271\tthe path is empty\n"
      "40274\tscript failed: %1\n"
      "40275\tscript did not end: %1\n"
      "40278\tcould not start: %1\n"
      "40281\tcommand failed: %1\n"
      "40282\terror in %1: %2\n"
      "40302\tno such attribute: \n"
      "40331\tkeyword attribute %1 exists already\n"
      "40332\tdomains %1 and %2 differ\n"
      "40334\tnot a string attribute\n"
      "40352\tthe n-ary step is not the last\n"
      "40394\tname %1 not found\n"
      "62938\tclass %1 has no relation %2\n"
      "62941\t%2 is a list relation of class %1\n"
      "62939\tno domain named %1\n"
      "40446\t%1 is a relation of a base class: %2\n"
      "40398\tclass %1 is not a file-system class\n"
      "40399\tdomain %1 is not a file-system domain\n"
      "40400\tbad class token %1\n"
      "40402\tan argument is empty\n"
      "40404\tno arguments to display\n"
      "40405\tthe object has no arguments\n"
      "40407\tundefined object\n"
      "40417\tfirst argument not a text (%1)\n"
      "40419\tthe image matches no constructor\n"
      "40423\tnot supported\n"
      "40443\tcannot open %1\n"
      "40448\tundefined object on the path\n"
      "40449\tno operator\n"
      "40450\tundefined tested value\n"
      "40460\t'%1' does not end in '%2'\n"
      "40461\tno arguments to write\n"
      "54802\tREPEAT %1 over %2\n"
      "54803\t%1 (chained)\n"
      "54804\t along %1\n"
      "55400\tCOM error: \n"
      "55402\tunexpected error: \n"
      "55431\tin the condition filter: \n";
  std::string path = WriteFile(NewFolder("messages") + "/vorm.rsc", messages);
  vorm::base::LoadResourceStrings(path);
}

// Destroying the domains also runs the shop's destructor, which clears the current shop. The
// Folvan handles and the document path are kept outside the registry, so they need resets of their
// own.
void ResetDomains() {
  DestroyAllDomains();
  vorm::domains::ResetFolvanHandles();
  SetCurrentDocumentPath("");
}

}  // namespace vorm::testing
