// The bridge domains through the domain framework: start-up registers the
// bridge's domains, an OPEN reads its object's texts, numbers and picture and
// walks its relations, a refused log-in is answered from an answers file,
// the rooting of domains for OPEN commands, and that neither logs nor
// dialogs show the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/remoteschema.h"
#include "domains/domain.h"
#include "platform/bridge/fixture.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/tests/bridgeserver.h"
#include "remote/bridge/domain.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/objectcache.h"
#include "remote/bridge/roots.h"
#include "remote/bridge/session.h"

namespace {

using namespace vorm::remote;

// The password the test bridge accepts. The log-in test searches logs, dialog transcript and
// identifiers for this exact text, so it must stay a string that none of them would hold for
// another reason.
constexpr const char* kSecret = "s3cret-Pw";

// Builds the answers for one showing of the log-in dialog: user name, the given password, then ok.
// Entries can be joined with others, and their order in the text is the order in which the dialogs
// are expected.
std::string LoginEntry(const std::string& password) {
  return "dialog 487\n  set 1728 \"ann\"\n  set 1729 \"" + password + "\"\n  click ok\n";
}

// Gives each test a freshly started bridge and a log of its own. The registry, the object cache,
// the resource strings and std::cerr are shared by the whole process, so what SetUp changes there
// TearDown has to take back.
class BridgeDomainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    RegisterBridgeServer();
    // Redirected before the bridge starts, so that log_ also holds what the start-up writes. The
    // old buffer is kept for TearDown.
    saved_ = std::cerr.rdbuf(log_.rdbuf());
    StartBridgeForTest();
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed: log_ is a member, and std::cerr would otherwise
    // keep writing into a buffer that no longer exists. What the shutdown logs therefore goes to
    // the real stream.
    std::cerr.rdbuf(saved_);
    StopBridgeForTest();
    UnregisterBridgeServer();
    CoUninitialize();
    vorm::base::ResetResourceStrings();
  }

  static VormDomainHandle Domain(const char* name) { return RegisteredDomain(name); }
  // Looks a class up by name and records a failed look-up without ending the test, since a gtest
  // ASSERT cannot be used in a function that returns a value. The caller gets the class handle
  // either way.
  static VormClass Class(const VormDomainHandle& domain, const char* name) {
    VormStatus status;
    VormClass cls(domain, name, status);
    EXPECT_TRUE(status.isOk()) << name << ": " << status.getText().c_str();
    return cls;
  }
  // The OPEN of the plan model: its connector argument Path.
  static VormObject OpenPlan(VormStatus& status) {
    // Leaves the status to the caller, unlike OpenBox, because one test needs this OPEN to fail.
    // ItemAt(0) relies on Path being the first connector argument, which the start-up test checks.
    VormClass model = Class(Domain("Modelling"), "Model");
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(*model.getConnectorArguments().ItemAt(0), VormString("/models/plan.mdl")));
    return model.getDomain().makeObject(model, arguments, status, VormObject::ConnectorMode);
  }
  // The OPEN of a box of the archive by its name.
  static VormObject OpenBox(const char* name) {
    // Expects success itself, so tests that open a box need no status of their own. The caller may
    // drop the returned object when it is interested in the cache entry the OPEN leaves.
    VormClass box = Class(Domain("Archive"), "Box");
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(*box.getConnectorArguments().ItemAt(0), VormString(name)));
    VormStatus status;
    VormObject object = box.getDomain().makeObject(box, arguments, status, VormObject::ConnectorMode);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
    return object;
  }
  // Finds the attribute by name through the object's own class and returns the value as text.
  // Numbers and truth values are therefore compared in their printed form, such as "2.500000" for
  // 2.5 and "True" for a set flag.
  static std::string Value(const VormObject& object, const char* attribute) {
    VormStatus status;
    VormClass cls = object.getClass(status);
    VormAttribute found = cls.findAttribute(attribute, status);
    EXPECT_TRUE(status.isOk()) << attribute;
    return object.getAttributeValue(found, status).toString().c_str();
  }

  std::ostringstream log_;
  std::streambuf* saved_ = nullptr;
  // Being a member, it is in place before SetUp runs and goes after TearDown, so it covers the
  // start and the stop of the bridge as well.
  LoginDialogInstalled loginDialog_;
};

TEST_F(BridgeDomainsTest, StartUpRegistersTheBridgesDomainsWithTheirClasses) {
  VormDomainHandle modelling = Domain("Modelling");
  EXPECT_TRUE(modelling.isDaskinDomain());
  EXPECT_TRUE(modelling.isExternal());
  VormClass model = Class(modelling, "Model");
  EXPECT_EQ(model.getImmediateSuperclasses().Length(), 1u);
  EXPECT_TRUE(model.needsLogin());
  ASSERT_EQ(model.getConnectorArguments().Length(), 1u);
  EXPECT_EQ(model.getConnectorArguments().ItemAt(0)->getName(), VormString("Path"));
  // Deliberately read from every segment of the template: UserName and
  // Password stand in the inner "Server" segment.
  EXPECT_EQ(model.getConstructor2Arguments().Length(), 3u) << "the key, UserName and Password";
  VormStatus status;
  // The attribute found is of no interest here; the look-up reports through the status whether the
  // class has it.
  model.findAttribute("Image", status);
  EXPECT_TRUE(status.isOk()) << "a type with picture formats has an Image";
  model.findOwnNaryRelation("Elements", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_FALSE(Class(Domain("Archive"), "Box").needsLogin());
  // A second discovery registers nothing twice.
  std::uint32_t before = GetDomainRegistry().getMainList().Length();
  // SetUp has already run the discovery once, so this call meets domains that are registered. The
  // length of the main list, taken just before, must not grow.
  BridgeDomainLoader::instance().loadDomains(status);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), before);
}

TEST_F(BridgeDomainsTest, AnOpenReadsItsObjectAndWalksItsRelations) {
  // Three answers in the order they are needed: a log-in with a wrong password, the message that
  // it was refused, and a log-in with the right one. The check for zero remaining answers below
  // proves that the user was asked a second time.
  auto driver = vorm::testing::AnswerDialogsFromFile(
      LoginEntry("wrong") + "messagebox ok text \"refused the log-in\"\n" + LoginEntry(kSecret));

  VormStatus status;
  VormObject plan = OpenPlan(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_FALSE(plan.isUndefined());
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_EQ(Value(plan, "Name"), "Plan");
  EXPECT_EQ(Value(plan, "Size"), "7");
  EXPECT_EQ(Value(plan, "Ratio"), "2.500000");
  EXPECT_EQ(Value(plan, "Approved"), "True");

  VormClass model = plan.getClass(status);
  // The picture arrives as a file the bridge has rendered, so the test checks that the file named
  // by the returned graphic exists.
  VormAttributeValue image = plan.getGraphicAttributeValue(model.findAttribute("Image", status), VormGraphic(), status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_TRUE(std::filesystem::exists(image.getGraphic().getFilename().c_str()));

  VormObjectSet parts;
  // The filter must leave exactly the two parts. Their positions count as well as their names:
  // Wall at 0 and Roof at 1, which is not alphabetical order.
  plan.getNaryRelatedObjects(parts, model.findOwnNaryRelation("Elements", status), status, "Kind='part'", "Name");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_EQ(parts.Length(), 2u);
  EXPECT_EQ(Value(*parts.ItemAt(0), "Name"), "Wall");
  EXPECT_EQ(Value(*parts.ItemAt(1), "Name"), "Roof");
  VormObject owner = plan.getUnaryRelatedObject(model.findUnaryRelation("Owner", status), status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(owner, "Name"), "Ann");
  // Reviewers leads to two objects, and a unary relation has room for one. The returned object is
  // ignored, as the status code is what tells this case from an ordinary miss.
  plan.getUnaryRelatedObject(model.findUnaryRelation("Reviewers", status), status);
  EXPECT_EQ(status.getCode(), kStatusRegionUnavailable) << "two objects at a unary relation";

  // A related object is found again by its identifier after the cache was
  // emptied, without a second log-in; the identifiers hold no password.
  const VormString wallId = parts.ItemAt(0)->getObjectId();
  // Without this the next look-up could be answered from the cache and would prove nothing about
  // the identifier. The driver has no answers left by now, so a second log-in would find none.
  BridgeObjectCache::instance().clear();
  // The status still holds the error of the Reviewers relation when it is passed in, so the
  // assertion below also needs the call to set it anew.
  VormObject again = Domain("Modelling").makeObjectFromId(Class(Domain("Modelling"), "Element"), wallId, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(again, "Name"), "Wall");

  // Joins every place where the password could have surfaced in this test: the log since start-up,
  // the dialog transcript with both log-ins, and two object identifiers.
  std::string everything = log_.str() + driver->TranscriptText() + plan.getObjectId().c_str() + wallId.c_str();
  EXPECT_EQ(everything.find(kSecret), std::string::npos) << everything;
}

// An artifact of a bridge that breaks with an exception of its own rather
// than answering a COM error; it lives on the test's stack.
class BrokenArtifact : public vorm::atl::Dispatchless<IBridgeArtifact> {
 public:
  // Answers for the three interfaces the object can stand for and refuses others. All three share
  // one pointer, and the caller receives a reference of its own, as COM requires.
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid != IUnknown::iid && riid != IDispatch::iid && riid != IBridgeArtifact::iid) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  // Counts down but never deletes, since the object belongs to the test's stack. The count starts
  // at 1 for that owner, so balanced calls do not bring it to 0.
  ULONG Release() override { return --references_; }
  HRESULT get_Domain(IBridgeDomain**) override { return Break(); }
  HRESULT get_Container(IBridgeArtifact**) override { return Break(); }
  HRESULT get_Type(IBridgeType**) override { return Break(); }
  HRESULT get_ArtifactTypes(IBridgeTypeCollection**) override { return Break(); }
  HRESULT raw_GetLocator(long, IBridgeLocator**) override { return Break(); }
  HRESULT raw_GetLocatorText(long, BSTR*) override { return Break(); }
  HRESULT get_ChangeState(IBridgeArtifactChange**) override { return Break(); }
  HRESULT get_Details(IBridgeDetails**) override { return Break(); }
  HRESULT get_DisplayName(BSTR*) override { return Break(); }
  HRESULT raw_GetPropertyValue(IBridgeProperty*, VARIANT*) override { return Break(); }
  HRESULT raw_GetRelatedArtifacts(IBridgeRelationship*, IBridgeFilter*, long, IBridgeArtifactCollection**) override {
    return Break();
  }
  HRESULT raw_RenderPicture(IBridgePictureFormat*, BSTR, BSTR*) override { return Break(); }

 private:
  // Throws a standard exception, not a _com_error, so a handler for COM errors alone would miss
  // it. The HRESULT return type is there so that each method can simply return the call.
  static HRESULT Break() { throw std::runtime_error("the bridge broke"); }
  ULONG references_ = 1;
};

// Runs each operation against an artifact whose methods throw, and expects the same from all: no
// exception reaches the caller, the result is empty or undefined, and the status names the
// operation that failed.
TEST_F(BridgeDomainsTest, AnExceptionOtherThanACOMErrorGivesTheUnexpectedFailureOfTheOperation) {
  BrokenArtifact broken;
  VormClass model = Class(Domain("Modelling"), "Model");
  VormStatus status;
  VormDaskinObject object(status, model, "", &broken);
  ASSERT_TRUE(status.isOk());
  // Attributes and relations come from the class, which was read from the working bridge, so these
  // look-ups succeed although the object's artifact is broken.
  const VormAttribute size = model.findAttribute("Size", status);
  const VormAttribute image = model.findAttribute("Image", status);
  const VormRelation owner = model.findUnaryRelation("Owner", status);
  const VormRelation elements = model.findOwnNaryRelation("Elements", status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  // One row per operation: a name for failure messages, the call with its check of the empty
  // result, and the message that must describe the operation in the status text.
  const struct {
    const char* operation;
    std::function<void(VormStatus&)> call;
    unsigned what;
  } cases[] = {
      {"value",
       [&](VormStatus& s) { EXPECT_EQ(object.getAttributeValue(size, s).getType(), VormValue::Undefined); },
       kMsgBridgeReadingValue},
      {"picture",
       [&](VormStatus& s) {
         EXPECT_EQ(object.getGraphicAttributeValue(image, VormGraphic(), s).getType(), VormValue::Undefined);
       },
       kMsgBridgeRenderingPicture},
      {"show", [&](VormStatus& s) { object.display(s); }, kMsgBridgeShowingObject},
      {"arguments",
       [&](VormStatus& s) {
         KQ_TUnboundedCollection<VormAttributeValue> list;
         object.makeConstructorArguments(s, list);
       },
       kMsgBridgeObjectArguments},
      {"unary relation", [&](VormStatus& s) { EXPECT_TRUE(object.getUnaryRelatedObject(owner, s).isUndefined()); },
       kMsgBridgeRelatedObject},
      {"n-ary relation",
       [&](VormStatus& s) {
         VormObjectSet set;
         EXPECT_EQ(object.getNaryRelatedObjects(s, set, elements, "", "").Length(), 0u);
       },
       kMsgBridgeRelatedObjects},
      {"identifier", [&](VormStatus& s) { EXPECT_EQ(vorm::remote::GetArtifactId(&broken, s), ""); },
       kMsgBridgeReadingId},
  };
  for (const auto& c : cases) {
    // A fresh status for each row, so that an error left by one operation cannot pass for the
    // error of the next.
    VormStatus result;
    try {
      c.call(result);
    } catch (const std::exception& broke) {
      // An escaped exception is recorded here and the loop goes on, so one run shows all the
      // operations that let one through.
      ADD_FAILURE() << c.operation << " let through: " << broke.what();
    }
    EXPECT_EQ(result.getCode(), kStatusNotAvailable) << c.operation;
    // The expected text is put together from the resource strings, through the same status type,
    // so the check follows the shipped wording: the unexpected error first, then the operation.
    EXPECT_EQ(result.getText(),
              VormStatus(kStatusNotAvailable, LoadResourceString(kMsgUnexpectedError), LoadResourceString(c.what))
                  .getText())
        << c.operation;
  }

  // A refresh that breaks so forgets the domain's cached objects rather than
  // keeping them compared in part, and fails nothing.
  vorm::remote::BridgeObjectCache& cache = vorm::remote::BridgeObjectCache::instance();
  // The key starts with the domain's name, which puts the entry under Modelling, and the flag
  // places it among the watched objects that a refresh compares. The entry has to be gone before
  // the test returns, because broken lives on the stack and the cache outlasts it.
  cache.insert("Modelling|Model|broken", &broken, true);
  Domain("Modelling").getDomain()->refresh();
  EXPECT_FALSE(cache.find("Modelling|Model|broken"));
}

// A REPEAT over a relation the bridge does not know fails the walk rather
// than listing nothing as if there were nothing related.
TEST_F(BridgeDomainsTest, ARepeatOverARelationTheBridgeDoesNotKnowFails) {
  VormClass box = Class(Domain("Archive"), "Box");
  VormObject blue = OpenBox("Blue");
  VormStatus status;
  VormObjectSet related;
  // The relation is made by hand because the class has none of this name. The cast gives the null
  // evaluator its type, so the constructor for n-ary relations is chosen.
  blue.getNaryRelatedObjects(related, VormRelation(box, "Nowhere", box, static_cast<VormNaryEvaluator>(nullptr)), status,
                             "", "");
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  const std::string expected =
      LoadResourceString(kMsgDataServiceError).str() + LoadResourceString(kMsgBridgeRelatedObjects).str();
  // With a start position of 0, rfind can match at index 0 alone, so this checks that the text
  // begins with the expected words and leaves open what follows them.
  EXPECT_EQ(status.getText().str().rfind(expected, 0), 0u) << status.getText();
  EXPECT_EQ(related.Length(), 0u);
}

TEST_F(BridgeDomainsTest, AFailedOpenGivesTheUndefinedObjectAndTheStatus) {
  // The single answer cancels the log-in, so the OPEN ends before an artifact is reached.
  auto driver = vorm::testing::ScriptDialogs("dialog 487\n  click cancel\n");
  VormStatus status;
  VormObject plan = OpenPlan(status);
  EXPECT_EQ(status.getCode(), kStatusRemoteReportNotPrepared);
  // Either form counts as undefined: the object says so itself, or it carries the identifier
  // "undefined".
  EXPECT_TRUE(plan.isUndefined() || plan.getObjectId() == VormString("undefined"));
}

TEST_F(BridgeDomainsTest, AnUnloadedDomainIsNotHandedOutAgain) {
  // Shows first that the loader knows the domain, so the null after the removal can only come from
  // the removal.
  ASSERT_NE(BridgeDomainLoader::instance().findDomain("Archive"), nullptr);
  GetDomainRegistry().removeDomain(Domain("Archive"));
  EXPECT_EQ(BridgeDomainLoader::instance().findDomain("Archive"), nullptr);
}

// Deliberately a root search for the domains the loader knows, which are
// all the bridge's domains.
TEST_F(BridgeDomainsTest, OpensRootTheirDomainOnceAndLeaveRootlessDomainsAlone) {
  // The log-in is stored beforehand, because this test scripts no dialog answers for the OPENs
  // below.
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
  ASSERT_TRUE(GetRemoteSchemaServices().loadDaskinClassSchema != nullptr);
  VormDaskinDomain* modelling = BridgeDomainLoader::instance().findDomain("Modelling");
  VormClass model = Class(Domain("Modelling"), "Model");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(*model.getConnectorArguments().ItemAt(0), VormString("/models/plan.mdl")));
  VormStatus status;
  GetRemoteSchemaServices().loadDaskinClassSchema(model, arguments, VormObject::ConnectorMode, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_TRUE(modelling->getRootArtifact());
  // First and last occurrence coincide as long as the line is not repeated. A second clean would
  // log it again and move the last one.
  EXPECT_EQ(log_.str().find("--- Domain clean: remote domain Modelling"), log_.str().rfind("--- Domain clean: remote domain Modelling"));

  // The same root again keeps the classes loaded from it.
  VormClass rooted = Class(Domain("Modelling"), "Model");
  // The rooting cleaned the domain, so the class is looked up again and the arguments are built
  // from the new handle instead of the old one.
  KQ_TUnboundedCollection<VormAttributeValue> again;
  again.Append(VormAttributeValue(*rooted.getConnectorArguments().ItemAt(0), VormString("/models/plan.mdl")));
  GetRemoteSchemaServices().loadDaskinClassSchema(rooted, again, VormObject::ConnectorMode, status);
  EXPECT_TRUE(status.isOk()) << status.getCode() << status.getText().c_str();
  // A class handle turns null when its domain is cleaned, so a handle that still works shows that
  // the second OPEN left the loaded classes alone.
  EXPECT_FALSE(rooted.isNull()) << "the domain was cleaned again";

  // A domain whose objects offer no types keeps its classes and no root.
  VormClass box = Class(Domain("Archive"), "Box");
  KQ_TUnboundedCollection<VormAttributeValue> blue;
  blue.Append(VormAttributeValue(*box.getConnectorArguments().ItemAt(0), VormString("Blue")));
  GetRemoteSchemaServices().loadDaskinClassSchema(box, blue, VormObject::ConnectorMode, status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(BridgeDomainLoader::instance().findDomain("Archive")->getRootArtifact());
  EXPECT_FALSE(box.isNull());
}

TEST_F(BridgeDomainsTest, FileNameArgumentsAreRelocatedAgainstTheDocumentsFolder) {
  VormClass model = Class(Domain("Modelling"), "Model");
  VormClass box = Class(Domain("Archive"), "Box");
  // The bridge's argument kind 3 is a file name; a plain kind is not.
  ASSERT_TRUE(model.getConnectorArguments().ItemAt(0)->isFileNameKind());
  ASSERT_FALSE(box.getConnectorArguments().ItemAt(0)->isFileNameKind());
  // The document's folder is /models/reports, so /models/plan.mdl lies one level up and becomes
  // "../plan.mdl".
  SetCurrentDocumentPath("/models/reports/plan.docx");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(*model.getConnectorArguments().ItemAt(0), VormString("/models/plan.mdl")));
  arguments.Append(VormAttributeValue(*box.getConnectorArguments().ItemAt(0), VormString("Blue")));
  VormDaskinObject object;
  // True turns absolute file names into ones relative to the document, and false below turns them
  // back. Both work in place on the list. The box argument passes through unchanged, as its kind
  // is not a file name.
  object.convertFileNameArguments(arguments, true);
  EXPECT_EQ(std::string(arguments.ItemAt(0)->toString().c_str()), "../plan.mdl");
  EXPECT_EQ(std::string(arguments.ItemAt(1)->toString().c_str()), "Blue");
  object.convertFileNameArguments(arguments, false);
  EXPECT_EQ(std::string(arguments.ItemAt(0)->toString().c_str()), "/models/plan.mdl");
  EXPECT_EQ(std::string(arguments.ItemAt(0)->getAttribute().getName().c_str()), "Path") << "the attribute stays";
  // The document path outlives the test and this fixture's TearDown does not reset it, so it is
  // emptied here for the tests that follow.
  SetCurrentDocumentPath(VormString());
}

TEST_F(BridgeDomainsTest, ARefreshDropsChangedObjectsAndKeepsTheClasses) {
  VormDomainHandle archive = Domain("Archive");
  VormClass box = Class(archive, "Box");
  OpenBox("Blue");
  OpenBox("Red");
  // Taken after both OPENs, so it includes the blue and the red box. The refresh must lower it by
  // exactly one.
  const std::size_t watched = BridgeObjectCache::instance().size(true);
  archive.getDomain()->refresh();
  // The blue box's change report drops it; the red one stays.
  EXPECT_EQ(BridgeObjectCache::instance().size(true), watched - 1);
  EXPECT_TRUE(archive.getDomain()->isSchemaLoaded());
  EXPECT_FALSE(box.isNull());
  const std::string log = log_.str();
  const std::string line = "--- Domain refresh: remote domain Archive";
  EXPECT_NE(log.find(line), std::string::npos);
  // Together with the check above this means exactly once: the line is found, and its first and
  // last positions are the same.
  EXPECT_EQ(log.find(line), log.rfind(line));
  EXPECT_EQ(log.find("--- Domain clean: remote domain Archive"), std::string::npos);
}

// The cache holds something under the domain that is no bridge artifact
// (a bridge domain object): the clean's purge fails, which the clean logs
// with its own message and keeps from its caller; every entry of the domain
// leaves all the same, the other domains' stay, and the classes go.
// Logged on purpose rather than dropped, so that a bridge failing there
// leaves a trace.
TEST_F(BridgeDomainsTest, ACleanWhosePurgeFailsIsLoggedAndStillForgetsTheDomain) {
  VormDomainHandle archive = Domain("Archive");
  OpenBox("Blue");
  // The L suffix makes the variant hold a long, the index of the first domain. Any bridge object
  // that is not an artifact would do as the stray entry.
  IBridgeDomainPtr stray = GetBridgeSession()->GetDomains()->GetItem(_variant_t(0L));
  ASSERT_TRUE(stray);
  BridgeObjectCache& cache = BridgeObjectCache::instance();
  // Keys begin with the domain's name and a bar, which is how the clean tells its own entries from
  // others. The same stray object goes under two domains, so one entry must leave and the other
  // stay.
  cache.insert("Archive|Box(Name='Stray')", stray, false);
  cache.insert("Modelling|Model(Path='/stray')", stray, false);
  ASSERT_TRUE(cache.find("Archive|Box(Name='Stray')"));
  const std::size_t entries = cache.size(false) + cache.size(true);

  archive.getDomain()->clean();

  const std::string log = log_.str();
  const std::string failed = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgDataServiceError).str() +
                                                                 LoadResourceString(kMsgBridgeCleaningDomain).str())
                                 .getText()
                                 .str();
  EXPECT_NE(log.find("--- Domain clean: remote domain Archive"), std::string::npos) << log;
  EXPECT_NE(log.find(failed), std::string::npos) << log;
  EXPECT_FALSE(cache.find("Archive|Box(Name='Stray')"));
  // If the stray entry alone had left, the total would be entries - 1. A smaller total shows that
  // the box went as well, although the purge failed.
  EXPECT_LT(cache.size(false) + cache.size(true), entries - 1) << "the blue box left too";
  EXPECT_TRUE(cache.find("Modelling|Model(Path='/stray')")) << "another domain's entry stays";
  EXPECT_FALSE(archive.getDomain()->isSchemaLoaded());
  // Relies on the stray Modelling entry still being cached. Called directly, the purge throws the
  // COM error that the clean above caught and logged.
  EXPECT_THROW(cache.purge("Modelling"), _com_error) << "a purge on its own says so";
}

TEST_F(BridgeDomainsTest, AnObjectIsShownInItsToolWhenTheToolCanShowIt) {
  VormStatus status;
  // The blue box's tool declines.
  OpenBox("Blue").display(status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(std::string(status.getText().c_str()),
            std::string(LoadResourceString(kMsgBridgeShowingObject).c_str()) +
                LoadResourceString(kMsgBridgeToolDeclined).c_str());
  // The red box has no details to show: nothing happens, and nothing fails.
  OpenBox("Red").display(status);
  // The status came in with the blue box's error, so success here also shows that display sets it
  // anew when there is nothing to do.
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  VormObject plan;
  // Stored so that the OPEN of the plan logs in without a dialog, for which this test has no
  // answers.
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
  plan = OpenPlan(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  plan.display(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
}

}  // namespace
