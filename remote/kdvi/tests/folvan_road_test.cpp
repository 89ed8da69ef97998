// An OPEN over the file-system domain through the add-in's domain
// framework: the object is located by the core, its attributes read (text,
// numbers, pictures) and its relations walked, sorted as asked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/logstream.h"
#include "base/messageids.h"
#include "base/system/graphic.h"
#include "domains/attribute.h"
#include "commands/remoteschema.h"
#include "domains/relation.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/processfiles.h"
#include "remote/kdvi/attributes.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/containers.h"
#include "remote/kdvi/kdviobject.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/related.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/tests/kdvi_fixture.h"
#include "remote/kdvi/values.h"

namespace fs = std::filesystem;

namespace vorm::kdvitest {
namespace {

using FolvanRoadTest = KdviDomainsTest;

std::vector<std::string> Names(const VormObjectSet& set) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < set.Length(); ++i) {
    VormStatus status;
    VormClass cls = set.ItemAt(i)->getClass(status);
    VormAttribute name = cls.findAttribute("SimpleName", status);
    names.push_back(set.ItemAt(i)->getAttributeValue(name, status).toString().str());
  }
  return names;
}

TEST_F(FolvanRoadTest, TheDomainIsLoadedWithItsClassesAndMembers) {
  VormStatus status;
  VormDomainHandle folvan("Folvan", status);
  ASSERT_TRUE(status.isOk());
  EXPECT_TRUE(folvan.isKdviDomain());
  EXPECT_TRUE(folvan.isExternal());
  VormClass file = Class("Folvan", "File");
  EXPECT_TRUE(file.isKindOf(Class("Folvan", "DirectoryObject")));
  ASSERT_EQ(file.getConnectorArguments().Length(), 1u);
  EXPECT_EQ(file.getConnectorArguments().ItemAt(0)->getName(), "FilePath");
  // A type with picture formats gets "Image" first.
  EXPECT_EQ(file.getAttributes().ItemAt(0)->getName(), "Image");
  EXPECT_EQ(file.getAttributes().ItemAt(0)->getType(), 4);
  VormRelation contents = Class("Folvan", "Directory").findOwnNaryRelation("Contents", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(contents.getToClass(), Class("Folvan", "DirectoryObject"));
}

TEST_F(FolvanRoadTest, AnOpenReadsItsObjectsTextAndNumbers) {
  VormStatus status;
  VormObject notes = Open(Class("Folvan", "File"), kSample + "/notes.txt", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_FALSE(notes.isUndefined());
  EXPECT_EQ(Value(notes, "SimpleName", status), "notes.txt");
  EXPECT_EQ(Value(notes, "Extension", status), "txt");
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  // The identifier is the locator text the core resolved.
  EXPECT_EQ(notes.getObjectId().str().rfind("Folvan|File(", 0), 0u) << notes.getObjectId().c_str();

  VormClass record = Class("Folvan", "FileRecord");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(Class("Folvan", "File"), "FilePath", kSample + "/data/parts.dat", VormValue::String));
  arguments.Append(Argument(record, "UniqueKey", "P-300", VormValue::String));
  VormObject part(record, arguments, status, VormObject::ConnectorMode);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(part, "Field02", status), "Cover plate");
  EXPECT_EQ(Value(part, "Position", status), "3");
}

// The core reads a record's texts from the adapter without a BSTR between:
// its values and its identifier come out as those of the COM calls,
// whatever a text holds (letters outside ASCII, a byte that is no UTF-8, an
// empty or a missing field), and its number as before.
TEST_F(FolvanRoadTest, TextsReadWithoutABstrAreThoseOfTheComCalls) {
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("texts") + "/mixed.dat",
                                                    "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n"
                                                    "K-1,plain,text\n"
                                                    "K-\xc3\xa9,\xc3\x89mile,\n"
                                                    "K-\xff,bad \xff byte\n");
  VormStatus status;
  VormClass file = Class("Folvan", "File");
  VormObject data = Open(file, path, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormRelation records = file.findOwnNaryRelation("Records", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormObjectSet set;
  data.getNaryRelatedObjects(set, records, status, VormString(), VormString());
  ASSERT_EQ(set.Length(), 3u);
  for (std::uint32_t i = 0; i < set.Length(); ++i) {
    IArtifact* artifact = set.ItemAt(i)->getKdviArtifact();
    ASSERT_NE(artifact, nullptr);
    IPropertyCollectionPtr properties = artifact->GetType()->GetProperties();
    for (long p = 0; p < properties->GetCount(); ++p) {
      IPropertyPtr property = properties->GetItem(_variant_t(p));
      SCOPED_TRACE(std::to_string(i) + " " + vorm::kdvi::Text(property->GetName()).str());
      const vorm::kdvi::CoreValueText own = vorm::kdvi::PropertyValueText(artifact, property);
      const vorm::kdvi::CoreValueText com = vorm::kdvi::VariantToText(artifact->GetPropertyValue(property));
      EXPECT_EQ(own.text.str(), com.text.str());
      EXPECT_EQ(own.isDate, com.isDate);
    }
    VormStatus idStatus;
    EXPECT_EQ(vorm::kdvi::CurrentObjectID(idStatus, artifact).str(),
              vorm::kdvi::Text(artifact->GetLocatorText(LocatorIdentity)).str());
    EXPECT_TRUE(idStatus.isOk());
  }
}

// A DISPLAY reads an attribute's value without the attribute: the value,
// its date label and a failure's status and message are those of
// getAttributeValue, for texts, a number, an empty and a missing field and
// a file's text the domain refuses to read.
TEST_F(FolvanRoadTest, AValueReadAloneIsTheAttributesValue) {
  const std::string folder = vorm::testing::NewFolder("alone");
  const std::string path = vorm::testing::WriteFile(folder + "/few.dat",
                                                    "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\nK-1,\xc3\x89mile,,last\n");
  vorm::testing::WriteFile(folder + "/long.txt", std::string(100, 'x'));
  SetFolvanTextLimit(40);
  VormStatus status;
  VormClass fileClass = Class("Folvan", "File");
  VormObject file = Open(fileClass, path, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormObjectSet records;
  file.getNaryRelatedObjects(records, fileClass.findOwnNaryRelation("Records", status), status, VormString(),
                             VormString());
  ASSERT_EQ(records.Length(), 1u);
  VormObject longText = Open(fileClass, folder + "/long.txt", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  struct Case {
    const VormObject* object;
    const char* attribute;
    bool fails;
  };
  const Case cases[] = {
      {records.ItemAt(0), "UniqueKey", false}, {records.ItemAt(0), "Field02", false},
      {records.ItemAt(0), "Field03", false},   {records.ItemAt(0), "Field30", false},
      {records.ItemAt(0), "Position", false},  {&file, "SimpleName", false},
      {&longText, "Text", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    VormStatus classStatus;
    VormAttribute attribute = c.object->getClass(classStatus).findAttribute(c.attribute, classStatus);
    ASSERT_TRUE(classStatus.isOk());
    VormStatus whole, alone;
    const VormAttributeValue expected = c.object->getAttributeValue(attribute, whole);
    const VormValue value = c.object->getValue(attribute, alone);
    EXPECT_EQ(alone.isOk(), !c.fails);
    EXPECT_EQ(alone.getCode(), whole.getCode());
    EXPECT_EQ(alone.getText().str(), whole.getText().str());
    EXPECT_EQ(value.getType(), expected.getType());
    EXPECT_EQ(value.toString().str(), expected.toString().str());
    EXPECT_EQ(value.hasLabel(), expected.hasLabel());
  }
  SetFolvanTextLimit(0);
}

TEST_F(FolvanRoadTest, APictureIsRenderedIntoAFileOfOurOwnFolder) {
  SetCurrentDocumentPath("/docs/report.doc");
  VormStatus status;
  VormObject logo = Open(Class("Folvan", "File"), kSample + "/pictures/logo.png", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormAttribute image = Class("Folvan", "File").findAttribute("Image", status);
  VormGraphic asked(VormString(), VormGraphic::Png, GraphicSize(2.0f, 1.0f, Inches));
  asked.setFilename(VormString());
  VormAttributeValue first = logo.getGraphicAttributeValue(image, asked, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormAttributeValue second = logo.getGraphicAttributeValue(image, asked, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  const std::string folder = std::string(getenv("USER_DATA")) + "/temp/Folvan/report.images";
  for (const VormAttributeValue* value : {&first, &second}) {
    const std::string file = value->getGraphic().getFilename().str();
    EXPECT_TRUE(vorm::kdvi::LiesInside(file, folder)) << file;
    // Named after this process: a later run removes it should this one be killed.
    EXPECT_EQ(vorm::win::TaggingProcess(fs::path(file).filename().string(), kDrawnPicturePrefix), ::getpid()) << file;
    EXPECT_EQ(fs::path(file).extension(), ".png");
    EXPECT_GT(fs::file_size(file), 0u);
    EXPECT_EQ(value->getGraphic().getFormat(), VormGraphic::Png);
  }
  EXPECT_NE(first.getGraphic().getFilename(), second.getGraphic().getFilename());
  SetCurrentDocumentPath(VormString());
}

// A drawn picture may land in a page's picture folder, which another user
// (a web server) reads: its file has the mode the umask gives a new file,
// in the domain's folder and in one the caller names alike.
TEST_F(FolvanRoadTest, ADrawnPictureHasTheModeTheUmaskGives) {
  SetCurrentDocumentPath("/docs/page.htm");
  VormStatus status;
  VormObject logo = Open(Class("Folvan", "File"), kSample + "/pictures/logo.png", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormAttribute image = Class("Folvan", "File").findAttribute("Image", status);
  const std::string pageFiles = vorm::testing::NewFolder("page") + "/page_files";
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
    for (const std::string& folder : {std::string(), pageFiles}) {
      SCOPED_TRACE(std::to_string(mask) + " " + folder);
      const mode_t old = ::umask(mask);
      VormGraphic asked(VormString(), VormGraphic::Png, GraphicSize(2.0f, 1.0f, Inches));
      asked.setFilename(VormString(folder));
      VormAttributeValue value = logo.getGraphicAttributeValue(image, asked, status);
      ::umask(old);
      ASSERT_TRUE(status.isOk()) << status.getText().c_str();
      const std::string file = value.getGraphic().getFilename().str();
      EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0666u & ~mask) << file;
    }
  }
  SetCurrentDocumentPath(VormString());
}

// The add-in sorts by the keys after the core, on purpose: the order holds
// whether or not the source can sort.
TEST_F(FolvanRoadTest, RelationsAreWalkedAndSortKeysOrderTheResult) {
  VormStatus status;
  VormClass directory = Class("Folvan", "Directory");
  VormObject data = Open(directory, kSample + "/data", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormRelation contents = directory.findOwnNaryRelation("Contents", status);
  VormObjectSet plain;
  data.getNaryRelatedObjects(plain, contents, status, VormString(), VormString());
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Names(plain), (std::vector<std::string>{"parts.dat", "regions.tsv", "staff.txt"}));
  VormObjectSet sorted;
  data.getNaryRelatedObjects(sorted, contents, status, VormString(), "SimpleName DESC");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Names(sorted), (std::vector<std::string>{"staff.txt", "regions.tsv", "parts.dat"}));

  // One step up: the file's folder.
  VormObject parts = Open(Class("Folvan", "File"), kSample + "/data/parts.dat", status);
  VormRelation parent = Class("Folvan", "File").findUnaryRelation("ParentDirectory", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormObject folder = parts.getUnaryRelatedObject(parent, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(folder, "SimpleName", status), "data");
}

// A data file whose records cannot be read (a line longer than the reader
// takes) fails its relation with a message that names the file and the
// reader's reason.
TEST_F(FolvanRoadTest, RecordsThatCannotBeReadNameTheirFile) {
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("long") + "/long.dat",
                                                    "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\nK-1,short\nK-2," +
                                                        std::string(9000, 'x') + "\n");
  VormStatus status;
  VormClass file = Class("Folvan", "File");
  VormObject data = Open(file, path, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormRelation records = file.findOwnNaryRelation("Records", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormObjectSet set;
  data.getNaryRelatedObjects(set, records, status, VormString(), VormString());
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  const std::string text = status.getText().str();
  EXPECT_EQ(text.rfind("The objects related by Records to ", 0), 0u) << text;
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_NE(text.find("could not be read. Record longer than"), std::string::npos) << text;
}

TEST_F(FolvanRoadTest, TheFileNameArgumentOfTheDomainCodeReachesTheAdapter) {
  // Folder listings and file relations make file-system objects from one
  // argument "Filename" of the base class, as the domain code does.
  VormClass base = Class("Folvan", "DirectoryObject");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(base, "Filename", kSample + "/notes.txt", VormValue::Filename));
  VormStatus status;
  VormObject notes(base, arguments, status, VormObject::ConstructorMode);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(notes.getClass(status), Class("Folvan", "File"));
  EXPECT_EQ(Value(notes, "SimpleName", status), "notes.txt");
}

// Deliberately: an OPEN takes the class of its artifact's type, and refuses
// an artifact of another class than the one asked for.
TEST_F(FolvanRoadTest, AnOpenThatFindsAnObjectOfAnotherClassNamesBoth) {
  // The adapter itself refuses a folder's path as a file's; the core's
  // answer kept for the file's locator can still be the folder.
  VormStatus status;
  VormObject data = Open(Class("Folvan", "Directory"), kSample + "/data", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  IArtifactPtr folder(data.getKdviArtifact(), false);
  ASSERT_TRUE(folder);
  const VormClass file = Class("Folvan", "File");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(file, "FilePath", kSample + "/data", VormValue::String));
  const VormString request = vorm::kdvi::BuildLocatorText(file, arguments, 2, "", "", "");
  vorm::kdvi::KDVIObjectCache::instance().add(request, folder, true);

  CapturedLog log;
  VormObject object(file, arguments, status, VormObject::ConnectorMode);
  EXPECT_TRUE(object.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusNotOfClass);
  EXPECT_EQ(status.getText(),
            VormStatus(kStatusNotOfClass, kMsgNotExternalObject, "Directory", "File").getText());
  EXPECT_NE(log.text().find(status.getText().str()), std::string::npos) << log.text();

  // A subclass found for its base class stands for it.
  VormObject either = Open(Class("Folvan", "DirectoryObject"), kSample + "/data", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(either.getClass(status), Class("Folvan", "Directory"));
}

// A core object that breaks with an exception of its own rather than
// answering a COM error; it lives on the test's stack.
template <class Interface>
class Breaking : public vorm::atl::Dispatchless<Interface> {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid != IUnknown::iid && riid != IDispatch::iid && riid != Interface::iid) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }

 protected:
  static HRESULT Break() { throw std::runtime_error("the core broke"); }

 private:
  ULONG references_ = 1;
};

// An artifact that breaks so. Given a real artifact, it answers as that one
// does but for its container.
class BrokenArtifact : public Breaking<IArtifact> {
 public:
  explicit BrokenArtifact(IArtifact* real = nullptr) : real_(real) {}
  HRESULT get_Domain(IDomain** out) override { return real_ ? real_->get_Domain(out) : Break(); }
  HRESULT get_Container(IArtifact**) override { return Break(); }
  HRESULT get_Type(IArtifactType** out) override { return real_ ? real_->get_Type(out) : Break(); }
  HRESULT get_ArtifactTypes(IArtifactTypeCollection** out) override {
    return real_ ? real_->get_ArtifactTypes(out) : Break();
  }
  HRESULT raw_GetLocator(long kind, IArtifactLocator** out) override {
    return real_ ? real_->raw_GetLocator(kind, out) : Break();
  }
  HRESULT raw_GetLocatorText(long kind, BSTR* out) override {
    return real_ ? real_->raw_GetLocatorText(kind, out) : Break();
  }
  HRESULT get_ChangeState(IArtifactChange** out) override { return real_ ? real_->get_ChangeState(out) : Break(); }
  HRESULT get_State(IArtifactState** out) override { return real_ ? real_->get_State(out) : Break(); }
  HRESULT get_Id(BSTR* out) override { return real_ ? real_->get_Id(out) : Break(); }
  HRESULT raw_GetPropertyValue(IProperty* property, VARIANT* out) override {
    return real_ ? real_->raw_GetPropertyValue(property, out) : Break();
  }
  HRESULT raw_GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter, long flags,
                                  IArtifactCollection** out) override {
    return real_ ? real_->raw_GetRelatedArtifacts(relationship, filter, flags, out) : Break();
  }
  HRESULT raw_RenderPicture(IPictureFormat* format, BSTR parameters, BSTR* out) override {
    return real_ ? real_->raw_RenderPicture(format, parameters, out) : Break();
  }

 private:
  IArtifact* real_;
};

// A template's huge path (8 MB were met): the failure quotes it cut with "…", so the
// message stays a few hundred bytes and still says where more is said.
TEST_F(FolvanRoadTest, AFailedOpenQuotesAHugeTemplateValueCut) {
  const VormClass file = Class("Folvan", "File");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(file, "FilePath", kSample + "/" + std::string(64 << 10, 'x') + ".dat", VormValue::String));
  VormStatus status;
  EXPECT_FALSE(vorm::kdvi::LoadArtifact(VormObject::ConnectorMode, file, arguments, status).artifact);
  const std::string said = status.getText().str();
  EXPECT_LT(said.size(), 1000u) << said.substr(0, 1000);
  EXPECT_NE(said.find("\u2026"), std::string::npos) << said;
  EXPECT_NE(said.find(vorm::base::SeeTheLogText()), std::string::npos) << said;
}

TEST_F(FolvanRoadTest, AContainerLookupThatBreaksOtherwiseThanByACOMErrorFailsTheOpenOfItsDomain) {
  const VormClass file = Class("Folvan", "File");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(file, "FilePath", kSample + "/notes.txt", VormValue::String));
  VormStatus located;
  const IArtifactPtr real = vorm::kdvi::LoadArtifact(VormObject::ConnectorMode, file, arguments, located).artifact;
  ASSERT_TRUE(real) << located.getText();
  BrokenArtifact broken(real);
  vorm::kdvi::KDVIObjectCache::instance().clear();
  vorm::kdvi::KDVIObjectCache::instance().add(vorm::kdvi::BuildLocatorText(file, arguments, 2, "", "", ""), &broken,
                                              true);
  CapturedLog log;
  VormStatus status;
  const IArtifactPtr container =
      vorm::kdvi::GetDynamicTypeContainer(VormObject::ConnectorMode, file, arguments, status);
  vorm::kdvi::KDVIObjectCache::instance().clear();
  EXPECT_FALSE(container);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), vorm::kdvi::OpenFailure(file, VormString()).getText());
  // Deliberately one line that names the log's file, not a second line
  // "Please refer Vorm log for details".
  const std::string said = status.getText().str();
  EXPECT_NE(said.find(" for domain Folvan. " + vorm::base::SeeTheLogText()), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), std::string::npos) << said;
  EXPECT_NE(log.text().find("Unable to evaluate OPEN command for domain Folvan in function GetDynamicTypeContainer\n"
                            "Class name : File\n"),
            std::string::npos)
      << log.text();
}

// Every operation on an artifact whose core breaks other than by a COM
// error ends in its own failure status and log line, as a COM error does,
// and nothing escapes to the generator.
TEST_F(FolvanRoadTest, AnArtifactThatBreaksOtherwiseThanByACOMErrorFailsEachOperationInItsOwnWords) {
  using vorm::kdvi::UnexpectedErrorStatus;
  using vorm::kdvi::VormKDVIObject;
  BrokenArtifact broken;
  VormStatus status;
  VormKDVIObject file(status, Class("Folvan", "File"), VormString(), &broken);
  VormKDVIObject directory(status, Class("Folvan", "Directory"), VormString(), &broken);
  const VormAttribute name = Class("Folvan", "File").findAttribute("SimpleName", status);
  const VormAttribute image = Class("Folvan", "File").findAttribute("Image", status);
  const VormRelation parent = Class("Folvan", "File").findUnaryRelation("ParentDirectory", status);
  const VormRelation contents = Class("Folvan", "Directory").findOwnNaryRelation("Contents", status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  const struct {
    const char* operation;
    std::function<void(VormStatus&)> call;
    VormStatus expected;
    const char* logged;  // null: nothing asked of the log
  } cases[] = {
      {"display", [&](VormStatus& s) { file.display(s); }, UnexpectedErrorStatus(kMsgWhileShowingArtifact), nullptr},
      {"arguments",
       [&](VormStatus& s) {
         KQ_TUnboundedCollection<VormAttributeValue> list;
         file.makeConstructorArguments(s, list);
       },
       UnexpectedErrorStatus(kMsgWhileListingArguments), nullptr},
      {"identifier", [&](VormStatus& s) { vorm::kdvi::GetObjectID(s, &broken); },
       VormStatus(kStatusNotAvailable, kMsgIdentifierNotRead, VormString(), VormString()),
       "Unable to evaluate GENERATE command for artifact '' in function GetObjectID\nDomain : \n"},
      {"value", [&](VormStatus& s) { file.getAttributeValue(s, name); },
       VormStatus(kStatusNotAvailable, kMsgAttributeNotRead, VormString("Folvan"), VormString("SimpleName")),
       "Unable to evaluate OPEN command for domain Folvan in function GetAttributeValue\n"
       "Attribute name : SimpleName\n"},
      {"picture",
       [&](VormStatus& s) {
         VormGraphic asked(VormString(), VormGraphic::Png, GraphicSize(2.0f, 1.0f, Inches));
         file.getGraphicAttributeValue(s, image, asked);
       },
       VormStatus(kStatusNotAvailable, kMsgAttributeNotRead, VormString("Folvan"), VormString("Image")),
       "Unable to evaluate OPEN command for domain Folvan in function GetAttributeValue\nAttribute name : Image\n"},
      {"unary relation", [&](VormStatus& s) { file.getUnaryRelatedObject(s, parent); },
       UnexpectedErrorStatus(kMsgWhileFindingRelated), nullptr},
      {"n-ary relation",
       [&](VormStatus& s) {
         VormObjectSet set;
         directory.getNaryRelatedObjects(s, set, contents, VormString(), VormString());
       },
       VormStatus(kStatusNotAvailable, kMsgRelatedNotRead, VormString("Contents"), VormString("?")),
       "Unable to evaluate REPEAT command for relationship 'Contents' of ? in function GetNaryRelatedObjects\n"},
  };
  for (const auto& c : cases) {
    CapturedLog log;
    VormStatus result;
    c.call(result);
    EXPECT_EQ(result.getCode(), kStatusNotAvailable) << c.operation;
    EXPECT_EQ(result.getText(), c.expected.getText()) << c.operation;
    if (c.logged != nullptr) EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.operation << log.text();
  }

  // A refresh whose change reports cannot be read does not keep the cache
  // compared only in part: the domain's entries go.
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(Class("Folvan", "File"), "FilePath", kSample + "/notes.txt", VormValue::String));
  vorm::kdvi::KDVIObjectCache& cache = vorm::kdvi::KDVIObjectCache::instance();
  cache.clear();
  cache.add(vorm::kdvi::BuildLocatorText(Class("Folvan", "File"), arguments, 2, "", "", ""), &broken, true);
  CapturedLog log;
  VormStatus refreshed;
  vorm::kdvi::RefreshDomain("Folvan", refreshed);
  EXPECT_TRUE(refreshed.isOk()) << refreshed.getText();
  EXPECT_EQ(cache.size(true), 0u);
  EXPECT_NE(log.text().find("Error refreshing domain Folvan: the artifacts' change reports could not be read"),
            std::string::npos)
      << log.text();
  cache.clear();
}

// A core domain and an artifact type that break as BrokenArtifact does;
// the domain still gives its name.
class BrokenDomain : public Breaking<IDomain> {
 public:
  HRESULT get_Name(BSTR* name) override {
    *name = SysAllocString(u"Broken");
    return S_OK;
  }
  HRESULT get_Description(BSTR*) override { return Break(); }
  HRESULT get_ArtifactTypes(IArtifactTypeCollection**) override { return Break(); }
};

class BrokenType : public Breaking<IArtifactType> {
 public:
  HRESULT raw_GetLocatorTemplate(long, IArtifactLocator**) override { return Break(); }
  HRESULT get_Properties(IPropertyCollection**) override { return Break(); }
  HRESULT get_Relationships(long, IRelationshipCollection**) override { return Break(); }
  HRESULT get_BaseType(IArtifactType**) override { return Break(); }
  HRESULT get_PictureFormats(IPictureFormatCollection**) override { return Break(); }
  HRESULT get_Name(BSTR*) override { return Break(); }
};

// Loading a domain and its classes from a core that breaks other than by a
// COM error: each step ends in its failure status and log line.
TEST_F(FolvanRoadTest, LoadingFromACoreThatBreaksOtherwiseThanByACOMErrorFailsEachStepInItsOwnWords) {
  using vorm::kdvi::VormKDVIDomainLoader;
  VormKDVIDomainLoader& loader = VormKDVIDomainLoader::instance();
  BrokenDomain domain;
  BrokenType type;
  const struct {
    const char* step;
    std::function<void(VormStatus&)> call;
    VormStatus expected;
    const char* logged;
  } cases[] = {
      {"domain", [&](VormStatus& s) { loader.loadDomain(&domain, s); },
       VormStatus(kStatusNotAvailable, kMsgKdviDomainNotLoaded, VormString("Broken")), "Error loading domain Broken\n"},
      {"class",
       [&](VormStatus& s) {
         VormClass made;
         vorm::kdvi::CreateClass(&type, made, s);
       },
       VormStatus(kStatusNotAvailable, kMsgDomainNotInitialised, VormString("Folvan")),
       "Error initialising domain Folvan in function CreateClass\nClass name : \n"},
      {"arguments",
       [&](VormStatus& s) {
         vorm::kdvi::CreateClassArgs("File", &type, s);
         // The broken type emptied the class's arguments: the real one fills
         // them again for the tests that follow.
         IArtifactTypePtr real(Class("Folvan", "File").getKdviType(), false);
         // Reading the class may load the domain, which ends its loading.
         loader.setCurrentDomain(loader.findDomain("Folvan"));
         VormStatus refilled;
         vorm::kdvi::CreateClassArgs("File", real, refilled);
       },
       VormStatus(kStatusNotAvailable, kMsgDomainNotInitialised, VormString("Folvan")),
       "Error initialising domain Folvan in function CreateClassArgs\nClass name : File\n"},
  };
  for (const auto& c : cases) {
    loader.setCurrentDomain(loader.findDomain("Folvan"));
    CapturedLog log;
    VormStatus result;
    try {
      c.call(result);
    } catch (const std::exception& broke) {
      ADD_FAILURE() << c.step << " let through: " << broke.what();
    }
    loader.clearCurrentDomain();
    EXPECT_EQ(result.getCode(), kStatusNotAvailable) << c.step;
    EXPECT_EQ(result.getText(), c.expected.getText()) << c.step;
    if (c.logged != nullptr) EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.step << log.text();
  }
}

// Deliberately used rather than left out: an argument out of the locator's
// order goes to its argument, and the log says so.
TEST_F(FolvanRoadTest, ArgumentsOutOfTheLocatorsOrderAreUsedAndReported) {
  VormClass record = Class("Folvan", "FileRecord");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(record, "UniqueKey", "P-200", VormValue::String));
  arguments.Append(Argument(Class("Folvan", "File"), "FilePath", kSample + "/data/parts.dat", VormValue::String));
  VormStatus status;
  CapturedLog log;
  VormObject part(record, arguments, status, VormObject::ConnectorMode);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(part, "UniqueKey", status), "P-200");
  EXPECT_NE(log.text().find("FilePath of class File is given out of the locator's order"), std::string::npos)
      << log.text();
}

TEST_F(FolvanRoadTest, AMissingObjectFailsWithItsLocatorNamed) {
  VormStatus status;
  VormObject none = Open(Class("Folvan", "File"), kSample + "/no-such-file.txt", status);
  EXPECT_TRUE(none.isUndefined());
  EXPECT_FALSE(status.isOk());
}

}  // namespace
}  // namespace vorm::kdvitest

namespace vorm::kdvitest {
namespace {

// A path relative to the working folder names another file once the
// process works elsewhere: the same OPEN text then opens that file, not the
// one located from the folder before, and the first folder's file again
// when the process comes back to it.
TEST_F(FolvanRoadTest, ARelativePathOpensTheFileOfTheWorkingFolder) {
  const std::string first = vorm::testing::NewFolder("first"), second = vorm::testing::NewFolder("second");
  vorm::testing::WriteFile(first + "/data.txt", "first folder");
  vorm::testing::WriteFile(second + "/data.txt", "second folder");
  const fs::path before = fs::current_path();
  std::vector<std::string> texts;
  for (const std::string& folder : {first, second, first}) {
    fs::current_path(folder);
    VormStatus status;
    VormObject file = Open(Class("Folvan", "File"), "data.txt", status);
    texts.push_back(status.isOk() ? Value(file, "Text", status).str() : status.getText().str());
  }
  fs::current_path(before);
  EXPECT_EQ(texts, (std::vector<std::string>{"first folder", "second folder", "first folder"}));
}

TEST_F(FolvanRoadTest, AnOpensSchemaIsLoadedFromItsContainerOnce) {
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  ASSERT_NE(services.loadKdviClassSchema, nullptr);
  ASSERT_NE(services.resolveKdviOpenClass, nullptr);
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(Argument(Class("Folvan", "File"), "FilePath", kSample + "/notes.txt", VormValue::String));
  VormStatus status;
  services.loadKdviClassSchema(Class("Folvan", "File"), arguments, VormObject::ConnectorMode, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  // The classes made from the container's types serve; a second OPEN in
  // the same container keeps them.
  VormClass file = Class("Folvan", "File");
  arguments.Clear();
  arguments.Append(Argument(file, "FilePath", kSample + "/README", VormValue::String));
  services.loadKdviClassSchema(file, arguments, VormObject::ConnectorMode, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(file.isNull());
  VormObject notes = Open(file, kSample + "/notes.txt", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(notes, "SimpleName", status), "notes.txt");
  // The file-system domain has no container class of its own for OPEN.
  EXPECT_FALSE(services.resolveKdviOpenClass(file.getDomain(), VormString(kSample)));
}

}  // namespace
}  // namespace vorm::kdvitest
