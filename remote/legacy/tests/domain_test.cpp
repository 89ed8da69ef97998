// Legacy domains end to end: the Orchard test library bound through its
// description file, its objects opened and read through the domain
// framework as the commands read them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/status.h"
#include "base/system/graphic.h"
#include "commands/remoteschema.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "domains/relation.h"
#include "domains/value.h"
#include "remote/legacy/domainstartup.h"
#include "remote/legacy/remotedomain.h"
#include "remote/legacy/remoteobject.h"
#include "remote/legacy/tests/legacyfixture.h"

namespace vorm::legacy {
namespace {

using testing::LegacyTest;
using testing::Message;

// Checks what callers of the domain framework get from a legacy domain and which requests reach
// the library on the way. Before each test, SetUp puts the Orchard library and its description
// into a new domains folder, loads the domains and empties the request log. The helpers look
// classes and attributes up by name on each call, so they also work after a schema was replaced.
// The tests then compare values, statuses and the text of Requests(), which grows until
// ForgetRequests() is called.
class LegacyDomain : public LegacyTest {
 protected:
  void SetUp() override {
    LegacyTest::SetUp();
    AddLibrary("Orchard");
    AddOrchardDescription();
    KQ_TUnboundedCollection<VormStatus> statuses;
    // The base SetUp has to run first, since it makes the folder, and library and description have
    // to be in it before this call.
    vorm::remote::LoadRegisteredDomains(statuses);
    // ItemAt(0) is evaluated only when the check fails, and then the list has an entry.
    ASSERT_EQ(statuses.Length(), 0u) << statuses.ItemAt(0)->getText();
    // Drops whatever the start-up sent, so that tests can compare the whole log.
    ForgetRequests();
  }
  // The status is dropped: for a class the domain does not have, the result equals
  // VormClass::undefinedClass(), which the test of the dynamic schema uses.
  static VormClass cls(const char* name) {
    VormStatus status;
    return VormClass(VormDomainHandle(VormString("Orchard"), status), VormString(name), status);
  }
  // The name goes in under Garden's first connector argument, and ConnectorMode makes it a
  // "#Connect#" request. When the library has no such garden, the object is undefined and the
  // status holds the reason.
  static VormObject open(const char* garden, VormStatus& status) {
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(*cls("Garden").getConnectorArguments().ItemAt(0), VormString(garden)));
    return VormObject(cls("Garden"), arguments, status, VormObject::ConnectorMode);
  }
  static VormAttribute attribute(const char* className, const char* name) {
    VormStatus status;
    return cls(className).findAttribute(VormString(name), status);
  }
};

TEST_F(LegacyDomain, AnOpenedObjectDeliversEachKindOfValue) {
  VormStatus status;
  VormObject garden = open("North Field", status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  ASSERT_FALSE(garden.isUndefined());
  EXPECT_EQ(garden.getClass(status), cls("Garden"));
  // The doubled backslashes put the escapes into the key as text: \x20 stands where "North Field"
  // has its blank, \x3e between the class and the name.
  EXPECT_EQ(garden.getObjectId(), "Garden\\x3eNorth\\x20Field");
  // The whole log is compared, so opening the garden and asking for its class and key send these
  // two requests and no others.
  EXPECT_EQ(Requests(), "#Connect# Garden North\\x20Field\n#GetClass# Garden\\x3eNorth\\x20Field Garden\n");

  const struct {
    const char* name;
    int type;
    const char* text;
  } values[] = {
      {"Name", VormValue::String, "North Field"},
      {"Map", VormValue::Filename, "maps/north field.txt"},
  };
  for (const auto& v : values) {
    VormAttributeValue value = garden.getAttributeValue(attribute("Garden", v.name), status);
    ASSERT_TRUE(status.isOk()) << v.name << ": " << status.getText();
    EXPECT_EQ(value.getType(), v.type) << v.name;
    EXPECT_EQ(value.toString(), v.text) << v.name;
  }

  // The request carries the name "plan" and the format, but the value holds the file the library
  // answers, not the requested name.
  VormGraphic requested(VormString("plan"), VormGraphic::Png, GraphicSize(4, 3, 0));
  VormAttributeValue plan = garden.getGraphicAttributeValue(attribute("Garden", "Plan"), requested, status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  EXPECT_EQ(plan.getGraphic().getFilename(), "plans/North Field.png");
  // A search and not a comparison, since the log still holds the requests made above.
  EXPECT_NE(Requests().find("Plan Garden\\x3eNorth\\x20Field plan png 0.000 0.000 0\n"), std::string::npos) << Requests();

  // The garden was opened by its connector argument; its constructor argument, read back from the
  // object, has to be the same name.
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  garden.getConstructorArguments(status, arguments);
  ASSERT_TRUE(status.isOk());
  ASSERT_EQ(arguments.Length(), 1u);
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "North Field");
}

TEST_F(LegacyDomain, FormattedTextIsAskedForAsHtmlWhereTheHostTakesHtml) {
  VormStatus status;
  VormObject garden = open("North Field", status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  // The setting changes both sides: with it "wdFormatHTML" is added to the request, and the value
  // is a file path instead of the text itself.
  const struct {
    bool asHtml;
    const char* request;
    const char* text;
  } cases[] = {
      {false, "NotesFormattedText Garden\\x3eNorth\\x20Field\n", "Notes of North Field"},
      {true, "NotesFormattedText Garden\\x3eNorth\\x20Field wdFormatHTML\n", "notes/North Field.htm"},
  };
  for (const auto& c : cases) {
    vorm::legacy::SetFormattedTextAsHtml(c.asHtml);
    // Emptied in each pass, because the log is compared whole.
    ForgetRequests();
    VormAttributeValue value = garden.getAttributeValue(attribute("Garden", "NotesFormattedText"), status);
    EXPECT_TRUE(status.isOk()) << status.getText();
    EXPECT_EQ(Requests(), c.request);
    EXPECT_EQ(value.toString(), c.text);
  }
  // The checks in the loop are EXPECT, so a mismatch does not skip this line and later tests start
  // with the setting off.
  vorm::legacy::SetFormattedTextAsHtml(false);
}

TEST_F(LegacyDomain, RelationsLeadToObjectsOfTheirClasses) {
  VormStatus status;
  VormObject garden = open("North Field", status);
  ASSERT_TRUE(status.isOk());
  VormObjectSet trees;
  garden.getNaryRelatedObjects(trees, cls("Garden").findOwnNaryRelation(VormString("Trees"), status), status,
                               VormString(), VormString());
  ASSERT_TRUE(status.isOk()) << status.getText();
  ASSERT_EQ(trees.Length(), 2u);
  // Looking at the second entry also pins the order of the set.
  EXPECT_EQ(trees.ItemAt(1)->getAttributeValue(attribute("Tree", "Label"), status).toString(), "Cox");

  // The way back: this garden is a separate object made from a reply, yet it has to compare equal
  // to the one opened by name.
  VormObject back = trees.ItemAt(0)->getUnaryRelatedObject(cls("Tree").findUnaryRelation(VormString("Garden"), status),
                                                           status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  EXPECT_TRUE(back == garden);

  VormObject keeper = garden.getUnaryRelatedObject(cls("Garden").findUnaryRelation(VormString("Keeper"), status),
                                                   status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  EXPECT_EQ(keeper.getAttributeValue(attribute("Person", "Name"), status).toString(), "Ann Lee");

  // South Yard does not have exactly one keeper. A unary relation then gives the undefined object,
  // and the status names the class and the relation.
  VormObject south = open("South Yard", status);
  VormObject nobody = south.getUnaryRelatedObject(cls("Garden").findUnaryRelation(VormString("Keeper"), status),
                                                  status);
  EXPECT_TRUE(nobody.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusRegionUnavailable);
  EXPECT_EQ(status.getText(), Message(kMsgNotExactlyOneRelated, "Garden", "Keeper"));
}

TEST_F(LegacyDomain, FailuresOfTheLibraryReachTheCaller) {
  VormStatus status;
  VormObject none = open("Nowhere", status);
  EXPECT_TRUE(none.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusUnknownClass);
  // The expected text is spelled out, with its final newline, and not built by Message() from the
  // resource strings.
  EXPECT_EQ(status.getText(), "no element could be made - Garden\n");

  VormObject garden = open("North Field", status);
  VormAttributeValue refused = garden.getAttributeValue(attribute("Garden", "Refuse"), status);
  EXPECT_EQ(status.getText(), "the keeper is away\n");

  // A library answers texts: a number, a truth value or a picture asked for
  // as a value is refused.
  for (const char* name : {"Area", "Planted", "Plan"}) {
    VormAttributeValue value = garden.getAttributeValue(attribute("Garden", name), status);
    EXPECT_EQ(status.getCode(), kStatusCommandFailed) << name;
    EXPECT_EQ(status.getText(), Message(kMsgAttributeTypeNotServed)) << name;
    EXPECT_EQ(value.getType(), VormValue::Undefined) << name;
  }
}

TEST_F(LegacyDomain, RequestsFollowTheClassesArgumentLists) {
  // Copied out of the class's list, so that the rows below can combine the attributes freely.
  const VormAttribute garden = *cls("Tree").getConstructorArguments().ItemAt(0);
  const VormAttribute label = *cls("Tree").getConstructorArguments().ItemAt(1);
  // A string attribute, but of no class and absent from Tree's list; the second row shows that a
  // fitting type and count are not enough.
  const VormAttribute other(VormString("Other"), VormValue::String, VormClass());
  const struct {
    std::vector<std::pair<VormAttribute, const char*>> arguments;
    // The third row passes a bare 7 in place of a named mode. It has to fail before anything is
    // sent, and with another code than the wrong attribute.
    int mode;
    int code;
    const char* request;  // null: nothing is sent
  } cases[] = {
      // Surplus arguments are not sent.
      {{{garden, "North Field"}, {label, "Cox"}, {label, "spare"}}, VormObject::ConstructorMode, kStatusOk,
       "#Construct# Tree North\\x20Field Cox\n"},
      {{{garden, "North Field"}, {other, "Cox"}}, VormObject::ConstructorMode, kStatusInvalidRequest, nullptr},
      {{{garden, "North Field"}}, 7, kStatusCommandFailed, nullptr},
  };
  for (const auto& c : cases) {
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    for (const auto& [attribute, text] : c.arguments) arguments.Append(VormAttributeValue(attribute, VormString(text)));
    // Each row starts with an empty log; without this, requests of an earlier row would spoil both
    // checks below.
    ForgetRequests();
    VormStatus status;
    VormDomainHandle domain(VormString("Orchard"), status);
    VormObject object = domain.makeObject(cls("Tree"), arguments, status, c.mode);
    EXPECT_EQ(status.getCode(), c.code) << status.getText();
    // The search from position 0 tests only the beginning of the log, so further requests may
    // follow the "#Construct#" line.
    if (c.request == nullptr)
      EXPECT_EQ(Requests(), "");
    else
      EXPECT_EQ(Requests().rfind(c.request, 0), 0u) << Requests();
  }
}

TEST_F(LegacyDomain, RepliesThatDoNotFitAreRefused) {
  VormStatus status;
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  // For Blank the library's answer brings no key, so no object can be made, and the message names
  // the class and the domain.
  arguments.Append(VormAttributeValue(*cls("Blank").getConnectorArguments().ItemAt(0), VormString("x")));
  VormObject none(cls("Blank"), arguments, status, VormObject::ConnectorMode);
  EXPECT_TRUE(none.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusUnknownClass);
  EXPECT_EQ(status.getText(), Message(kMsgNoKeyReturned, "Blank", "Orchard"));

  // A tree's key taken for a garden: its two key parts do not fit the
  // garden's one argument.
  VormDomainHandle domain(VormString("Orchard"), status);
  // The status is not checked here: the misfit is expected when the arguments are read below.
  VormObject wrong = domain.makeObjectFromId(cls("Garden"), VormString("Tree\\x3eSouth\\x20Yard\\x3eConference"),
                                             status);
  KQ_TUnboundedCollection<VormAttributeValue> read;
  wrong.getConstructorArguments(status, read);
  EXPECT_EQ(status.getCode(), kStatusInvalidRequest);
  EXPECT_EQ(status.getText(), Message(kMsgSurplusDecomposeLine, "Conference", "Garden"));
  // The key's first part fills Garden's one argument before "Conference" turns out to be surplus,
  // so one entry stays in the list although the call fails.
  EXPECT_EQ(read.Length(), 1u);
}

TEST_F(LegacyDomain, ObjectsOfKeysSendNothingUntilAsked) {
  VormStatus status;
  VormDomainHandle domain(VormString("Orchard"), status);
  VormObject person = domain.makeObjectFromId(cls("Person"), VormString("Person\\x3ep1"), status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(Requests(), "");
  EXPECT_EQ(person.getAttributeValue(attribute("Person", "Name"), status).toString(), "Ann Lee");
  // The class came from the caller, so reading the name costs this single request, with no
  // "#GetClass#" before it.
  EXPECT_EQ(Requests(), "Name Person\\x3ep1\n");
}

TEST_F(LegacyDomain, DomainWideRequests) {
  VormStatus status;
  VormDomainHandle domain(VormString("Orchard"), status);
  // Needs ORCHARD_SELECTED to be unset, so that the library answers with its own selection of two
  // objects.
  VormObjectSet selected = domain.getDomain()->getSelectedObject(status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  ASSERT_EQ(selected.Length(), 2u);
  EXPECT_EQ(selected.ItemAt(1)->getClass(status), cls("Tree"));

  ForgetRequests();
  RefreshAllDomains();
  CleanAllDomains();
  // One line for each call, in the order of the calls, as Orchard is the one library loaded.
  EXPECT_EQ(Requests(), "#Refresh#\n#Clean#\n");
}

TEST_F(LegacyDomain, AnOpenCommandLoadsTheDynamicSchema) {
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  // An ASSERT, because the pointer is called below.
  ASSERT_NE(services.loadLegacySchema, nullptr);
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(*cls("Garden").getConnectorArguments().ItemAt(0), VormString("North Field")));
  VormStatus status;
  services.loadLegacySchema(cls("Garden"), arguments, VormObject::ConnectorMode, status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  EXPECT_NE(Requests().find("#GetSchema# Garden North\\x20Field\n"), std::string::npos);
  // The handle is fetched after the load, so that it leads to the domain with the new schema.
  VormDomainHandle domain(VormString("Orchard"), status);
  EXPECT_EQ(dynamic_cast<VormRemoteDomain*>(domain.getDomain())->getVersion(), "2.0");
  // Shed has appeared and Tree is gone: the new schema takes the place of the old one and is not
  // added to it.
  EXPECT_NE(cls("Shed"), VormClass::undefinedClass());
  EXPECT_EQ(cls("Tree"), VormClass::undefinedClass());
}

// Standard error while it lives.
class CapturedErr {
 public:
  // rdbuf(buffer) installs the new buffer and returns the old one, so this one call both redirects
  // and remembers.
  CapturedErr() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  // The body runs before text_ is destroyed, so std::cerr is not left with a dead buffer, even
  // when an ASSERT ends the test early.
  ~CapturedErr() { std::cerr.rdbuf(saved_); }
  std::string text() const { return text_.str(); }

 private:
  // Has to stay declared before saved_: members are initialised in the order of declaration, and
  // the initialiser of saved_ already uses this buffer.
  std::ostringstream text_;
  std::streambuf* saved_;
};

// A domain of the add-in's own kind, whose objects no legacy domain serves.
class PlainDomain : public VormStandardDomain {
 public:
  explicit PlainDomain(VormStatus& status) : VormStandardDomain(status, "Plain") {}
  // One class without arguments or superclasses is enough, as the test needs no more than a class
  // outside the legacy domains.
  void makeSchema(VormStatus&) override {
    KQ_TUnboundedCollection<VormAttribute> none;
    KQ_TUnboundedCollection<VormClass> supers;
    addClass("Thing", none, supers, nullptr);
  }
};

TEST_F(LegacyDomain, AnObjectIsNotTakenForAClassOfADomainServedInside) {
  VormStatus status;
  // Constructing the domain registers it under its name, through which the next line finds it; the
  // test keeps no pointer.
  new PlainDomain(status);
  VormClass thing(VormDomainHandle(VormString("Plain"), status), VormString("Thing"), status);
  ASSERT_TRUE(status.isOk()) << status.getText();
  VormRemoteObject garden(status, cls("Garden"), VormString("Garden\\x3eNorth\\x20Field"));
  // Has to be in place before makeRemote, whose log line is checked below.
  CapturedErr log;
  EXPECT_EQ(VormRemoteObject::makeRemote(status, thing, garden), nullptr);
  EXPECT_EQ(status.getCode(), kStatusNotOfClass);
  EXPECT_EQ(status.getText(), Message(kMsgNotExternalObject, "Garden", "Thing"));
  // The log repeats the text of the status behind the method's name.
  EXPECT_NE(log.text().find("*** VormRemoteObject::makeRemote: " + status.getText().str()), std::string::npos);
  // The domain gives the undefined value for it, and asks the library nothing.
  ForgetRequests();
  // The attribute belongs to Thing, but Garden has a "Name" as well, so a check by name alone
  // would let a request through to the library.
  VormAttribute name(VormString("Name"), VormValue::String, thing);
  VormAttributeValue value = cls("Garden").getDomain().getDomain()->getAttributeValue(name, garden, status);
  EXPECT_EQ(status.getCode(), kStatusNotOfClass);
  EXPECT_EQ(value, VormAttributeValue());
  EXPECT_EQ(Requests(), "");
}

TEST_F(LegacyDomain, ReplyListsEndAtTheirFirstEmptyLine) {
  VormStatus status;
  VormRemoteObject garden(status, cls("Garden"), VormString("Garden\\x3eNorth\\x20Field"));
  VormObjectSet trees;
  // The relation is built by hand instead of being found in the schema; the typed null selects the
  // n-ary form of the constructor.
  garden.getNaryRelatedObjects(status, trees,
                               VormRelation(cls("Garden"), VormString("GappedTrees"), cls("Tree"),
                                            static_cast<VormNaryEvaluator>(nullptr)));
  ASSERT_TRUE(status.isOk()) << status.getText();
  // Trees behind the gap are left out, and the status is still good.
  ASSERT_EQ(trees.Length(), 1u);
  EXPECT_EQ(trees.ItemAt(0)->getAttributeValue(attribute("Tree", "Label"), status).toString(), "Bramley");

  // The selection: lines up to the first empty one; a line without a
  // backslash names no class, which fails the whole selection.
  const struct {
    // "|" stands for a line end, so "||" makes an empty line. In the first row the garden counts
    // and the tree behind the gap does not: 1 object. In the third no gap comes before "Plain",
    // and the garden ahead of it is given up too: 0 objects.
    const char* reply;
    std::size_t objects;
    bool ok;
  } selections[] = {
      {"Garden\\x3eNorth\\x20Field||Tree\\x3eSouth\\x20Yard\\x3eConference", 1, true},
      {"Plain", 0, false},
      {"Garden\\x3eNorth\\x20Field|Plain", 0, false},
  };
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection.reply);
    setenv("ORCHARD_SELECTED", selection.reply, 1);
    // A new capture for each row, so that a message from one row cannot satisfy the check of the
    // next.
    CapturedErr log;
    VormObjectSet selected;
    VormString reply;
    VormRemoteObject::getSelected(status, VormString("Orchard"), selected, reply);
    // Removed before the checks, so the other tests see the library's own selection whatever these
    // find.
    unsetenv("ORCHARD_SELECTED");
    EXPECT_EQ(selected.Length(), selection.objects);
    EXPECT_EQ(status.isOk(), selection.ok);
    // Compares two truth values: the log line has to be there when the row fails and absent when
    // it succeeds.
    EXPECT_EQ(log.text().find("*** VormRemoteObject::getSelected: Could not get object class - ") != std::string::npos,
              !selection.ok)
        << log.text();
  }
}

}  // namespace
}  // namespace vorm::legacy
