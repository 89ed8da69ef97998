// Repositories and their lists through the core: a project repository
// found by its tag, its properties, type lists, locks, replicas and
// groups, a replicated repository, the type objects reached from it, and
// the failures a user reads.
#include "adapters/versioncontrol/tests/road.h"

#include "platform/com/errorinfo.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"

namespace kvtest {
namespace {

using Repositories = Road;

// The expected values are the texts that Value makes of each property, so numbers and booleans are
// compared as words such as "5" and "True".
TEST_F(Repositories, AProjectRepositoryIsFoundByItsTagAndReadsEveryProperty) {
  IArtifactPtr repository = Repository();
  ASSERT_TRUE(repository);
  EXPECT_EQ(TypeOf(repository), "ProjectDYX");
  // An empty expected text does not tell an empty value from an empty string; the raw VARIANT
  // types checked at the end do that for ThisReplica.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"TagName", "R"}, {"Name", "R"}, {"Host", "vcs.example"}, {"IsMounted", "True"}, {"IsReplicated", "False"},
      {"NumberOfReplicas", "0"}, {"ThisReplica", ""}, {"Group", "dev"}, {"NumberOfAdditionalGroups", "1"},
      {"Owner", "vobadm"}, {"HasMSDOSTextMode", "False"}, {"OID", "oid-R"}, {"DYXFamilyUUID", "family-R"},
      {"Selector", "dyx:R"}, {"TypeName", "DYX"}, {"DefaultPromotionLevel", "INITIAL"},
      {"NumberOfPromotionLevels", "5"}, {"State", "Unlocked"}, {"LockedBy", ""},
      {"CreatedBy", "vobadm.admins"}, {"CreatedOn", "2026-03-02 09:00:00 Monday"}};
  for (const auto& [property, value] : expected) EXPECT_EQ(Value(repository, property), value) << property;
  // No comment (the tool's E_FAIL) and no replica: empty values, not empty text.
  EXPECT_EQ(RawValue(repository, "Comment").vt, VT_EMPTY);
  EXPECT_EQ(RawValue(repository, "ThisReplica").vt, VT_EMPTY);
}

// Whole vectors are compared, so a missing, additional or reordered entry fails the test just as a
// wrong name does.
TEST_F(Repositories, TypeListsLocksAndTextListsFollowTheToolsOrder) {
  IArtifactPtr repository = Repository();
  EXPECT_EQ(Values(Related(repository, "BranchTypes"), "Name"), (std::vector<std::string>{"main", "dev"}));
  EXPECT_EQ(Values(Related(repository, "AllAttributeTypes"), "Name"), (std::vector<std::string>{"Status"}));
  EXPECT_EQ(Values(Related(repository, "LabelTypes"), "Name"), (std::vector<std::string>{"REL1"}));
  EXPECT_EQ(Values(Related(repository, "HyperlinkTypes"), "Name"), (std::vector<std::string>{"DependsOn"}));
  EXPECT_EQ(Values(Related(repository, "TriggerTypes"), "Name"), (std::vector<std::string>{"no_rmelem"}));
  EXPECT_EQ(Values(Related(repository, "AdditionalGroupsStringArray"), "Name"), (std::vector<std::string>{"qa"}));
  // Not replicated: the replica names are not asked for.
  EXPECT_TRUE(Related(repository, "ReplicasStringArray").empty());
  const std::vector<IArtifactPtr> locks = Related(repository, "AllLocks");
  // Stops the test here if the count is wrong, since locks[0] is read right after.
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(Value(locks[0], "Selector"), "AllLocks");
  // Index counts from 1 within the list that Selector names. The two together are the keys by
  // which a locator finds the lock again.
  EXPECT_EQ(Value(locks[0], "Index"), "1");
  EXPECT_EQ(Value(locks[0], "Comment"), "release freeze");
  EXPECT_EQ(Value(locks[0], "CreatedOn"), "2026-03-05 08:15:00 Thursday");
  EXPECT_EQ(Values(Related(locks[0], "ExemptUsersStringArray"), "Name"), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(TypeOf(One(locks[0], "LockedObject")), "Project");
  EXPECT_EQ(Value(One(repository, "RootFolder"), "Name"), "RootFolder");
  // A list without entries is an empty result and not a failure.
  EXPECT_TRUE(Related(repository, "Attributes").empty());
  EXPECT_TRUE(Related(repository, "Hyperlinks").empty());
}

// The counterpart of repository R, which has no replicas: here the count, the current replica and
// the list of names must agree with each other.
TEST_F(Repositories, AReplicatedRepositoryAnswersItsReplicas) {
  IArtifactPtr repository = Resolve("Kestrove|DYX(TagName='vobs')");
  ASSERT_TRUE(repository);
  EXPECT_EQ(TypeOf(repository), "DYX");
  EXPECT_EQ(Value(repository, "NumberOfReplicas"), "2");
  EXPECT_EQ(Value(repository, "ThisReplica"), "boston");
  EXPECT_EQ(Values(Related(repository, "ReplicasStringArray"), "Name"), (std::vector<std::string>{"boston", "paris"}));
}

// The attribute type Status covers values, ranges and enumeration; the label, hyperlink and branch
// types add the other scope words and the one failure.
TEST_F(Repositories, TypeObjectsReadTheirWordsValuesAndRepository) {
  IArtifactPtr repository = Repository();
  IArtifactPtr status = Related(repository, "AttributeTypes").at(0);
  // UpperIsInRange reads as "-1" and not "True" because it is a VT_I2 and not a boolean, as
  // checked below; HasSharedMastership shows how a boolean reads.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"ValueType", "string"}, {"DefaultValue", "open"}, {"Constraint", "No Constraints"}, {"Scope", "Global"},
      {"Master", ""}, {"UpperIsInRange", "-1"}, {"HasSharedMastership", "True"}, {"NumberOfEnumValues", "2"},
      {"State", "Unlocked"}};
  for (const auto& [property, value] : expected) EXPECT_EQ(Value(status, property), value) << property;
  // The tool has no lower bound: empty values, no error.
  EXPECT_EQ(RawValue(status, "LowerValue").vt, VT_EMPTY);
  EXPECT_EQ(RawValue(status, "LowerIsInRange").vt, VT_EMPTY);
  EXPECT_EQ(RawValue(status, "UpperIsInRange").vt, VT_I2);
  // The two values match the "2" that NumberOfEnumValues gave above, and come in the tool's order.
  EXPECT_EQ(Values(Related(status, "EnumValuesArray"), "Value"), (std::vector<std::string>{"open", "closed"}));
  // Following the relationship back must lead to the repository from which the type was reached.
  EXPECT_EQ(Value(One(status, "DYX"), "TagName"), "R");

  IArtifactPtr label = Related(repository, "LabelTypes").at(0);
  EXPECT_EQ(Value(label, "Constraint"), "Per Element");
  EXPECT_EQ(Value(label, "Scope"), "Ordinary");
  EXPECT_EQ(Value(Related(repository, "HyperlinkTypes").at(0), "Scope"), "Local Copy");
  // A scope the tool has no word for.
  const auto [hr, text] = ValueFailure(Related(repository, "BranchTypes").at(1), "Scope");
  // The type asked is "dev", second in the BranchTypes list, and its scope value of 7 must appear
  // in the message.
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(text.find("Unknown Scope value: 7"), std::string::npos) << text;
}

// The counts and the arrays are separate requests, so both are checked: one restriction goes with
// the single name "dev", and no inclusions with an empty list.
TEST_F(Repositories, ATriggerTypeTurnsItsArraysIntoNames) {
  IArtifactPtr trigger = Related(Repository(), "TriggerTypes").at(0);
  EXPECT_EQ(Value(trigger, "KindOfTrigger"), "Element");
  EXPECT_EQ(Value(trigger, "Firing"), "Preop");
  EXPECT_EQ(Value(trigger, "NumberOfRestrictions"), "1");
  EXPECT_EQ(Value(trigger, "NumberOfInclusions"), "0");
  EXPECT_EQ(Values(Related(trigger, "ExemptUsersStringArray"), "Name"), (std::vector<std::string>{"vobadm"}));
  EXPECT_EQ(Values(Related(trigger, "RestrictionsArray"), "Name"), (std::vector<std::string>{"dev"}));
  // An action's name is the word of its kind, a space and then its argument.
  EXPECT_EQ(Values(Related(trigger, "ActionsArray"), "Name"),
            (std::vector<std::string>{"ExecUNIX /usr/local/bin/check"}));
  EXPECT_EQ(Values(Related(trigger, "OperationKindsArray"), "Name"),
            (std::vector<std::string>{"rmelem", "checkout"}));
  EXPECT_TRUE(Related(trigger, "InclusionsArray").empty());
}

// Actions that take no arguments: the tool hands their rows over as an
// array of one dimension (a kind and nothing beside it), and each row is
// still one action named by its kind.
TEST_F(Repositories, ActionsWithoutArgumentsAreNamedByTheirKind) {
  // The new type is linked at position 2, behind the one trigger type already in the list, and is
  // therefore types[1]. In the Actions rows column 0 holds the kind: 0 reads as Exec and 3 as
  // MkLabel. The word "column" is quoted because it is an SQL keyword.
  UseFixture(R"sql(
    INSERT INTO objects VALUES ('t_bare', 'TriggerType');
    INSERT INTO members VALUES ('t_bare', 'Name', 'bare'), ('t_bare', 'KindOfTrigger', 1),
      ('t_bare', 'NumberOfActions', 2);
    INSERT INTO links(object, member, position, target) VALUES ('R', 'AllTriggerTypes', 2, 't_bare');
    INSERT INTO lists(object, member, position, value, "column", target) VALUES
      ('t_bare', 'Actions', 1, 0, 0, NULL), ('t_bare', 'Actions', 2, 3, 0, NULL);
  )sql");
  const std::vector<IArtifactPtr> types = Related(Repository(), "AllTriggerTypes");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(Values(Related(types[1], "ActionsArray"), "Name"), (std::vector<std::string>{"Exec", "MkLabel"}));
}

// Trigger types whose values have no word: each fails its one request with
// the value's message (an array element's message names its VARIANT type).
TEST_F(Repositories, TriggerTypeValuesWithoutAWordFailWithTheirMessage) {
  // Each added type carries one value that cannot be turned into a word, and what else it needs to
  // get that far. In t_incl the first inclusion, 15, has a word and the second, 18, has none. In
  // t_act the kind 0 is known, so it is the number 7 in column 1 that fails.
  UseFixture(R"sql(
    INSERT INTO objects VALUES ('t_fire', 'TriggerType'), ('t_kind', 'TriggerType'), ('t_incl', 'TriggerType'),
      ('t_elem', 'TriggerType'), ('t_op', 'TriggerType'), ('t_act', 'TriggerType');
    INSERT INTO members VALUES ('t_fire', 'Name', 'fire'), ('t_fire', 'Firing', 0), ('t_fire', 'KindOfTrigger', 0),
      ('t_kind', 'Name', 'kind'), ('t_kind', 'KindOfTrigger', 3),
      ('t_incl', 'Name', 'incl'), ('t_incl', 'KindOfTrigger', 0), ('t_incl', 'NumberOfInclusions', 2),
      ('t_elem', 'Name', 'elem'), ('t_elem', 'KindOfTrigger', 2), ('t_elem', 'NumberOfRestrictions', 1),
      ('t_op', 'Name', 'op'), ('t_op', 'NumberOfOperationKinds', 1),
      ('t_act', 'Name', 'act'), ('t_act', 'NumberOfActions', 1);
    INSERT INTO links(object, member, position, target) VALUES ('R', 'AllTriggerTypes', 2, 't_fire'),
      ('R', 'AllTriggerTypes', 3, 't_kind'), ('R', 'AllTriggerTypes', 4, 't_incl'), ('R', 'AllTriggerTypes', 5, 't_elem'),
      ('R', 'AllTriggerTypes', 6, 't_op'), ('R', 'AllTriggerTypes', 7, 't_act');
    INSERT INTO lists(object, member, position, value, "column", target) VALUES
      ('t_incl', 'Inclusions', 1, 15, 0, NULL), ('t_incl', 'Inclusions', 2, 18, 0, NULL),
      ('t_elem', 'Restrictions', 1, NULL, 0, 'e1'), ('t_op', 'OperationKinds', 1, 28, 0, NULL),
      ('t_act', 'Actions', 1, 0, 0, NULL), ('t_act', 'Actions', 1, 7, 1, NULL);
  )sql");
  const std::vector<IArtifactPtr> types = Related(Repository(), "AllTriggerTypes");
  // One trigger type was there already and six are added at positions 2 to 7, so t_fire is
  // types[1] and t_act is types[6].
  ASSERT_EQ(types.size(), 7u);
  // The field type is an index into types, relationship chooses whether member is asked for as a
  // list or as a value, and message is a part of the expected error text.
  struct Case {
    size_t type;
    const char* member;
    bool relationship;
    const char* message;
  };
  // Where a message ends in "VARIANT value in ...: 2", the 2 is VT_I2, the type of the element,
  // and not the element itself: for t_incl the offending number is 18.
  const Case cases[] = {
      {1, "Firing", false, "Unexpected Trigger Firing value: 0"},
      {2, "KindOfTrigger", false, "Unexpected KindOfTrigger value: 3"},
      {3, "InclusionsArray", true, "Unexpected VARIANT value in Inclusions: 2"},
      {4, "RestrictionsArray", true, "Encountered unknown type object."},
      {5, "OperationKindsArray", true, "Unexpected VARIANT value in Actions: 2"},
      {6, "ActionsArray", true, "Unexpected VARIANT value in Actions: 2"}};
  for (const Case& c : cases) {
    const auto [hr, text] = c.relationship ? RelatedFailure(types[c.type], c.member) : ValueFailure(types[c.type], c.member);
    EXPECT_TRUE(FAILED(hr)) << c.member;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.member << ": " << text;
  }
  // A restriction of a type kind is not read; the number 15 is a word.
  EXPECT_EQ(Value(types[3], "NumberOfRestrictions"), "0");
  // This is the same artifact whose InclusionsArray has just failed, so the failure must not spoil
  // its other lists.
  EXPECT_TRUE(Related(types[3], "RestrictionsArray").empty());
}

// The tool's value-type code of an attribute type is a word; a code
// without one fails that one request with its message.
TEST_F(Repositories, AnAttributeTypesValueTypeIsTheWordOfItsCode) {
  const std::vector<std::pair<int, const char*>> words = {{3, "integer"}, {65, "opaque"}};
  // Each of these lies one below a code that has a word, 3 and 65.
  const std::vector<int> unknown = {2, 64};
  std::string sql;
  // Position 1 is taken by the attribute type already in the list; the increment before use gives
  // the first added type position 2.
  int position = 1;
  // The known codes must come first, then the unknown ones, each in the order of the vectors
  // above, because the checks below find the types by position.
  for (int code : {3, 65, 2, 64}) {
    const std::string id = "at_" + std::to_string(code);
    sql += "INSERT INTO objects VALUES ('" + id + "', 'AttributeType');"
           "INSERT INTO members VALUES ('" + id + "', 'Name', '" + id + "'), ('" + id + "', 'ValueType', " +
           std::to_string(code) + ");"
           "INSERT INTO links(object, member, position, target) VALUES ('R', 'AttributeTypes', " +
           std::to_string(++position) + ", '" + id + "');";
  }
  UseFixture(sql);
  const std::vector<IArtifactPtr> types = Related(Repository(), "AttributeTypes");
  ASSERT_EQ(types.size(), 5u);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(Value(types[i + 1], "ValueType"), words[i].second);
  for (size_t i = 0; i < unknown.size(); ++i) {
    // Skips the type that was there before and the known ones: for i = 0 the index is 2 + 0 + 1 =
    // 3, which is at_2, and for i = 1 it is 4, at_64.
    const IArtifactPtr& type = types[words.size() + i + 1];
    const auto [hr, text] = ValueFailure(type, "ValueType");
    EXPECT_TRUE(FAILED(hr)) << unknown[i];
    EXPECT_NE(text.find("Unknown attribute type code: " + std::to_string(unknown[i])), std::string::npos) << text;
    // The failure is that one request's: the type still reads its name.
    EXPECT_EQ(Value(type, "Name"), "at_" + std::to_string(unknown[i]));
  }
}

// A type object's details are the graphical describe on its kind's prefix,
// its name, "@" and its repository's tag. An attribute type the tool gives
// no repository shows nothing; the other kinds cannot do without theirs.
TEST_F(Repositories, TypeObjectsDescribeThemselvesByKindNameAndRepository) {
  // Neither type is given a repository of its own, although both are reached from R. The branch
  // type is linked at position 3, after main and dev, so the table below asks for it at index 2.
  UseFixture(R"sql(
    INSERT INTO objects VALUES ('at_lone', 'AttributeType'), ('bt_lone', 'BranchType');
    INSERT INTO members VALUES ('at_lone', 'Name', 'Lone'), ('bt_lone', 'Name', 'lone');
    INSERT INTO links(object, member, position, target) VALUES ('R', 'AllAttributeTypes', 2, 'at_lone'),
      ('R', 'AllBranchTypes', 3, 'bt_lone');
  )sql");
  // No program can be started, so what the details start is told in the failure.
  SetToolValue(Kestrove::kProgramFolderValue, "/nonexistent/folder");
  // The field position is an index from 0 into the list, one less than the position in the
  // fixture's links.
  struct Case {
    const char* list;
    size_t position;
    const char* started;  // null: nothing started and no failure; "": a failure before starting
  };
  const Case cases[] = {
      {"AllAttributeTypes", 0, "describe -graphical attype:Status@R"},
      {"AllBranchTypes", 0, "describe -graphical brtype:main@R"},
      {"AllHyperlinkTypes", 0, "describe -graphical hltype:DependsOn@R"},
      {"AllLabelTypes", 0, "describe -graphical lbtype:REL1@R"},
      {"AllTriggerTypes", 0, "describe -graphical trtype:no_rmelem@R"},
      {"AllAttributeTypes", 1, nullptr},
      {"AllBranchTypes", 2, ""}};
  for (const Case& c : cases) {
    const std::vector<IArtifactPtr> types = Related(Repository(), c.list);
    ASSERT_GT(types.size(), c.position) << c.list;
    // The raw_ form returns the HRESULT, where the wrapper without the prefix would throw on a
    // failure and end the test early.
    const HRESULT hr = types[c.position]->GetState()->raw_ShowDetails();
    if (!c.started) {
      EXPECT_EQ(hr, S_OK) << c.list << " " << c.position;
      continue;
    }
    EXPECT_TRUE(FAILED(hr)) << c.list << " " << c.position;
    IErrorInfoPtr info;
    BSTR description = nullptr;
    // GetErrorInfo takes the error object off the thread and answers S_OK only if there was one,
    // so it has to be read straight after the failing call.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    info->GetDescription(&description);
    // Passing false lets _bstr_t take over the string without copying it and free it afterwards;
    // the std::string keeps its own copy.
    const std::string text = static_cast<const char*>(_bstr_t(description, false));
    if (*c.started) {
      EXPECT_NE(text.find(std::string("Invocation of command failed: ")), std::string::npos) << text;
      EXPECT_NE(text.find(c.started), std::string::npos) << text;
    } else {
      // The branch type without a repository must fail while its description is being put
      // together, so the message may not speak of a command.
      EXPECT_EQ(text.find("Invocation of command failed"), std::string::npos) << text;
    }
  }
}

// The tag from the locator must come back in the message, so that the user sees which repository
// was meant.
TEST_F(Repositories, ARepositoryTheToolDoesNotKnowIsReportedByItsTag) {
  const auto [hr, text] = ResolveFailure("Kestrove|DYX(TagName='nowhere')");
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(text.find("DYX not found: nowhere"), std::string::npos) << text;
}

// The failure code must arrive unchanged as E_ACCESSDENIED, not as a general error. Reading
// TagName from the same artifact afterwards shows that one failed property does not make the
// others unreadable.
TEST_F(Repositories, ToolFailuresReachTheCallerAndTheArtifactStaysUsable) {
  IArtifactPtr view = Resolve("Kestrove|View(TagName='ann_view')");
  ASSERT_TRUE(view);
  const auto [hr, text] = ValueFailure(view, "Host");
  EXPECT_EQ(hr, E_ACCESSDENIED) << text;
  EXPECT_EQ(Value(view, "TagName"), "ann_view");
}

}  // namespace
}  // namespace kvtest
