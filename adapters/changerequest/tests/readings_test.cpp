// The reading patterns of the tracker's domain through the core, each over
// a fresh tracker database: log-on, records of a record type with their
// fields and related records, stored queries, filtered related records,
// users, groups and history, the locators, attachments and the walk of a
// query's rows.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/changerequest/tests/trackerfixture.h"
#include "platform/tools/tracker/store.h"

#include "platform/testsupport/test_folders.h"

namespace murrel::testing {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

class ReadingsTest : public TrackerTest {
 protected:
  IArtifactPtr Defect(const IArtifactPtr& database, const std::string& dbid) {
    return Resolve(DatabaseLocator() + "|Record(Record_type='Defect', Dbid='" + dbid + "')");
  }

  // The ids of the defects a filter keeps, and what was logged while the
  // request for them was made.
  Texts FilteredIds(const IArtifactPtr& database, const std::string& filter, std::string& log) {
    ::testing::internal::CaptureStderr();
    IArtifactCollectionPtr found = Related(database, "Defect", filter);
    log = ::testing::internal::GetCapturedStderr();
    return Values(found, "Id");
  }
};

TEST_F(ReadingsTest, LogOnOpensTheDatabaseAndItsNameReads) {
  struct Case {
    std::string name;
    std::string extra;
    Texts values;  // Name, QualifiedName, DatabaseName, DatabaseSet, SessionType
  };
  const Case cases[] = {
      {"Defects", "", {"Defects", "Defects", "Defects", "", "PRIVATE"}},
      {"Team:Defects", ", DatabaseSet='Other'", {"Team:Defects", "Team:Defects", "Defects", "Team", "PRIVATE"}},
      {"Team::Defects", "", {"Team:Defects", "Team:Defects", "Defects", "Team", "PRIVATE"}},
      {"Defects", ", SessionType='admin'", {"Defects", "Defects", "Defects", "", "admin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + c.extra);
    IArtifactPtr database = Resolve(DatabaseLocator(c.name, kPassword, c.extra));
    ASSERT_TRUE(database);
    Texts values;
    for (const char* property : {"Name", "QualifiedName", "DatabaseName", "DatabaseSet", "SessionType"})
      values.push_back(Value(database, property));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(Value(database, "Description"), "Defects of the test products");
  }
}

// A refused log-on is access denied, which makes the caller ask again, with
// the tracker's words; a database that cannot be opened is not (asking for
// the password again would not help): it fails with its own reason.
// Deliberate: the refusal carries the tracker's reason (README, Decisions).
TEST_F(ReadingsTest, LogOnRefusalsSayWhy) {
  vorm::testing::WriteFile(folder_ + "/Listed.db", "Defects, as a list\n");
  struct Case {
    std::string locator;
    HRESULT hr;  // E_FAIL: any failure other than access denied
    std::string message;
  };
  const Case cases[] = {
      {DatabaseLocator("Defects", "wrong"), E_ACCESSDENIED, "refused the log-on of ann to the database Defects"},
      {DatabaseLocator("Defects", std::string(kPassword) + " "), E_ACCESSDENIED, "refused the log-on"},
      {"Murrel|MurqDatabase(Name='Defects', UserName='bob', Password='x')", E_ACCESSDENIED, "refused the log-on"},
      {DatabaseLocator("Nothing"), E_FAIL, "Nothing.db does not exist"},
      {DatabaseLocator("../Team/Defects"), E_FAIL, "no database named ../Team/Defects"},
      {DatabaseLocator("Listed"), E_FAIL, "file is not a database"},
      {DatabaseLocator("Team:"), E_FAIL, "Database name portion of qualified name missing: Team:"},
      {DatabaseLocator("Defects", kPassword, ", SessionType='Guest'"), E_FAIL,
       "SessionType parameter 'GUEST' is invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    std::string message;
    const HRESULT hr = Refusal(c.locator, message);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(hr == E_ACCESSDENIED, c.hr == E_ACCESSDENIED) << std::hex << hr << " " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find(kPassword), std::string::npos) << message;
  }
}

// Without a user name the caller is to ask for the log-in (the adapter's
// E_PENDING, which the core answers as access denied), but only for a
// database the tracker can open: one it cannot is said as such
// at once, where a log-in asked for first could only be cancelled or
// refused.
TEST_F(ReadingsTest, WithoutAUserNameTheDatabaseIsCheckedBeforeTheLogInIsAskedFor) {
  vorm::testing::WriteFile(folder_ + "/Listed.db", "Defects, as a list\n");
  constexpr HRESULT kAskForTheLogIn = E_ACCESSDENIED;
  const struct {
    const char* name;
    const char* said;  // "" when the log-in is to be asked for
  } cases[] = {
      {"Defects", ""},
      {"Listed", "file is not a database"},
      {"Nothing", "Nothing.db does not exist"},
      {"../Team/Defects", "no database named ../Team/Defects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    const HRESULT hr = Refusal("Murrel|MurqDatabase(Name='" + std::string(c.name) + "')", message);
    if (*c.said == '\0') {
      EXPECT_EQ(hr, kAskForTheLogIn) << std::hex << hr << " " << message;
      continue;
    }
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(hr, kAskForTheLogIn) << message;
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
  }
}

// The database's locator holds its name, user name, space flag and set,
// never the password, in every kind and in every text written of it (a
// locator text quotes the password's "'" as "\'": the part after it is
// looked for).
TEST_F(ReadingsTest, ThePasswordIsInNoLocatorOrIdentifier) {
  IArtifactPtr database = Database();
  IArtifactPtr defect = Defect(database, "1");
  ASSERT_TRUE(defect);
  constexpr const char* kTail = "s pass; -- 100%";
  ASSERT_NE(std::string(kPassword).find(kTail), std::string::npos);
  for (const IArtifactPtr& artifact : {database, defect}) {
    for (long kind : {0L, long{LocatorIdentity}, long{LocatorConnect}}) {
      const std::string text = Text(artifact->GetLocatorText(kind));
      EXPECT_EQ(text.find(kTail), std::string::npos) << text;
      EXPECT_EQ(Text(artifact->GetLocator(kind)->GetText(kind)).find(kTail), std::string::npos) << text;
    }
    EXPECT_EQ(Text(artifact->GetId()).find(kTail), std::string::npos);
  }
  EXPECT_EQ(Text(database->GetLocatorText(LocatorIdentity)),
            "Murrel|MurqDatabase(Name='Defects', UserName='ann', MinimizeSpace='False', DatabaseSet='', "
            "SessionType='PRIVATE')");
}

TEST_F(ReadingsTest, RecordsOfARecordTypeReadTheirFieldsAndRelatedRecords) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactCollectionPtr defects = Related(database, "Defect");
  ASSERT_EQ(defects->GetCount(), 4);
  EXPECT_EQ(Values(defects, "Id"), (Texts{"DEF00001", "DEF00002", "DEF00003", "DEF00004"}));
  EXPECT_EQ(Values(defects, "Headline"),
            (Texts{"Crash on save", "Wrong total; -- in report", "100% CPU when 'idle'", "Typo in help"}));
  // Numbers come as their text, not as empty values.
  EXPECT_EQ(Values(defects, "Effort"), (Texts{"5", "2", "8", ""}));
  EXPECT_EQ(Values(defects, "Dbid"), (Texts{"1", "2", "3", "4"}));
  EXPECT_EQ(Values(defects, "Record_type"), (Texts{"Defect", "Defect", "Defect", "Defect"}));

  IArtifactPtr first = defects->GetItem(_variant_t(0L));
  EXPECT_EQ(Values(Related(first, "Owner"), "Login_name"), (Texts{"ann"}));
  EXPECT_EQ(Values(Related(first, "Submitter"), "Fullname"), (Texts{"Bob Baker"}));
  EXPECT_EQ(Values(Related(first, "Related"), "Id"), (Texts{"DEF00002", "DEF00003"}));
  EXPECT_EQ(Values(Related(first, "Project"), "Name"), (Texts{"Apollo"}));
  EXPECT_EQ(Values(Related(first, "Attachments"), "Filename"), (Texts{"trace.log", "screen shot.txt"}));
  EXPECT_EQ(Values(Related(first, "History"), "Action_name"), (Texts{"Submit", "Assign"}));
  EXPECT_EQ(Values(Related(first, "Latesthistory"), "User_name"), (Texts{"ann"}));
  EXPECT_EQ(Value(first, "Notes_log"), "Seen twice.\nReproduced by bob.");
  IArtifactPtr last = defects->GetItem(_variant_t(3L));
  EXPECT_EQ(Related(last, "Owner")->GetCount(), 0);
  EXPECT_EQ(Related(last, "History")->GetCount(), 0);
}

TEST_F(ReadingsTest, StoredQueriesListRunAndShowOnlyPlaceholders) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactCollectionPtr queries = Related(database, "Queries");
  EXPECT_EQ(Values(queries, "Name"), (Texts{"All open", "Apollo report"}));
  EXPECT_EQ(Values(queries, "QueryType"), (Texts{"List", "Report"}));
  EXPECT_EQ(Values(queries, "ResultType"), (Texts{"defect", "defect"}));
  IArtifactPtr open = queries->GetItem(_variant_t(0L));
  EXPECT_EQ(Text(open->GetType()->GetName()), "DefectQuery");
  const std::string sql = Value(open, "SQL");
  EXPECT_NE(sql.find("?"), std::string::npos) << sql;
  for (const char* value : {"Open", "'defect'", "Apollo"}) EXPECT_EQ(sql.find(value), std::string::npos) << sql;

  EXPECT_EQ(Values(Related(database, "Allopen"), "Id"), (Texts{"DEF00001", "DEF00002"}));
  EXPECT_EQ(Values(Related(open, "Database"), "Name"), (Texts{"Defects"}));
  EXPECT_EQ(Values(Related(open, "Results"), "Id"), (Texts{"DEF00001", "DEF00002"}));
  EXPECT_EQ(Values(Related(open, "DefectResults"), "Id"), (Texts{"DEF00001", "DEF00002"}));
  EXPECT_EQ(Values(Related(database, "Apolloreport"), "Headline"),
            (Texts{"Crash on save", "Wrong total; -- in report"}));
  // The owners the stored query's columns brought lead to their records.
  EXPECT_EQ(Values(Related(Related(database, "Allopen")->GetItem(_variant_t(1L)), "Owner"), "Fullname"),
            (Texts{"Bob Baker"}));

}

// A stored query that cannot be built is left out of Queries, and each
// listing says so once, whether or not it read the database's schema on
// its way (which leaves the query out too). Deliberately logged: a query
// that vanished without a word would leave the user nothing to go on.
TEST_F(ReadingsTest, AStoredQueryLeftOutIsLoggedOncePerListing) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ + "/Defects.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO stored_queries(name, record_type) VALUES ('Ghost list', 'ghost')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  IArtifactPtr database = Database();
  const auto lines = [](const std::string& log) {
    std::size_t count = 0;
    for (std::size_t at = log.find("Ghost list is left out"); at != std::string::npos;
         at = log.find("Ghost list is left out", at + 1))
      ++count;
    return count;
  };
  for (int listing = 0; listing < 2; ++listing) {
    SCOPED_TRACE(listing == 0 ? "the listing that reads the schema" : "a later listing");
    ::testing::internal::CaptureStderr();
    const Texts names = Values(Related(database, "Queries"), "Name");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names, (Texts{"All open", "Apollo report"}));
    EXPECT_EQ(lines(log), 1u) << log;
  }
}

TEST_F(ReadingsTest, AStoredQueryIsFoundByNameAndNamesItsDatabase) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactPtr located = Resolve(DatabaseLocator() + "|Query(Name='Apollo report')");
  ASSERT_TRUE(located);
  EXPECT_EQ(Text(located->GetType()->GetName()), "DefectQuery");
  EXPECT_EQ(Value(located, "QueryType"), "Report");
  EXPECT_EQ(Values(Related(located, "Database"), "Name"), (Texts{"Defects"}));
  std::string message;
  EXPECT_TRUE(FAILED(Refusal(DatabaseLocator() + "|Query(Name='No such query')", message)));
  EXPECT_NE(message.find("No such query"), std::string::npos) << message;
}

// Values with quotes, comment marks, statement ends and wildcards match as
// written; a filter the tracker cannot take still gives the right records,
// walked by their count and items or by the iterator, and counted after.
TEST_F(ReadingsTest, FilteredRelatedRecordsMatchLiterally) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  auto iterated = [&](const IArtifactCollectionPtr& items) {
    Texts ids;
    IArtifactIteratorPtr walk = items->GetIterator();
    while (!walk->GetAtEnd()) ids.push_back(Value(walk->Next(), "Id"));
    EXPECT_EQ(items->GetCount(), static_cast<long>(ids.size()));
    return ids;
  };
  struct Case {
    std::string filter;
    Texts ids;
  };
  const Case cases[] = {
      {"Headline MATCHES '.*; --.*'", {"DEF00002"}},
      {"Headline MATCHES '.*100%.*'", {"DEF00003"}},
      {"Headline MATCHES '.*\\'idle\\'.*'", {"DEF00003"}},
      {"Headline = 'x\\' OR \\'1\\'=\\'1'", {}},
      {"State = 'Open\\'; DROP TABLE records; --'", {}},
      {"Severity = '2-Major' AND Effort > '6'", {"DEF00003"}},
      {"State IN ('Open', 'Closed')", {"DEF00001", "DEF00002", "DEF00004"}},
      {"State = 'Closed' OR (State = 'Open' AND Effort = '2')", {"DEF00002", "DEF00004"}},
      {"Headline MATCHES 'Cr[a]sh.*'", {"DEF00001"}},
      {"ISCLASS 'Defect' AND Severity = '2-Major'", {"DEF00003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(Values(Related(database, "Defect", c.filter), "Id"), c.ids);
    EXPECT_EQ(iterated(Related(database, "Defect", c.filter)), c.ids);
  }
  EXPECT_EQ(Related(database, "Defect")->GetCount(), 4);
}

// Prefixes on fields kept as text go to the tracker as ranges, with the
// same records as the core's own match; what the tracker cannot answer
// with every record the core keeps (letters in NOT MATCHES with LIKE, a
// pattern that matches every value, numbers) is left to the core, which
// says so in its log. Deliberate: README, Decisions.
TEST_F(ReadingsTest, PatternFiltersGoToTheTrackerWhenItGivesWhatTheCoreKeeps) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  struct Case {
    std::string filter;
    Texts ids;
    bool taken;
  };
  const Case cases[] = {
      {"Headline MATCHES '^Crash.*'", {"DEF00001"}, true},
      {"Headline MATCHES '^Crash.*.*$'", {"DEF00001"}, true},  // a template's =~ "^Crash.*"
      {"Headline MATCHES 'crash.*'", {}, true},
      {"Headline NOT MATCHES 'Crash.*'", {"DEF00002", "DEF00003", "DEF00004"}, true},
      {"Severity NOT MATCHES '1.*$'", {"DEF00002", "DEF00003", "DEF00004"}, true},
      {"Id MATCHES '^DEF0000.*' AND State MATCHES 'Op.*'", {"DEF00001", "DEF00002"}, true},
      {"Submit_date MATCHES '2026-01.*' OR Headline MATCHES 'Typo.*'", {"DEF00001", "DEF00004"}, true},
      {"Headline NOT MATCHES '.*%.*'", {"DEF00001", "DEF00002", "DEF00004"}, true},
      {"Headline NOT MATCHES '.*crash.*'", {"DEF00001", "DEF00002", "DEF00003", "DEF00004"}, false},
      {"Severity MATCHES '.*.*'", {"DEF00001", "DEF00002", "DEF00003", "DEF00004"}, false},
      {"Effort MATCHES '^5.*'", {"DEF00001"}, false},
      {"Headline MATCHES 'Cr[a]sh.*'", {"DEF00001"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::string log;
    EXPECT_EQ(FilteredIds(database, c.filter, log), c.ids);
    EXPECT_EQ(log.find("cannot take the filter") == std::string::npos, c.taken) << log;
  }
}

// Comparisons go to the tracker where it gives every record the core's
// comparison keeps: the core compares numbers by value and reads a missing
// value as the empty text (before every other). Those it cannot answer so
// are left to the core, whose log says why, naming the condition.
// Deliberate: README, Decisions.
TEST_F(ReadingsTest, ComparisonFiltersGoToTheTrackerWhenItGivesWhatTheCoreKeeps) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  struct Case {
    std::string filter;
    Texts ids;
    std::string said;  // the log line of a filter left to the core says this first; empty: taken
  };
  const Case cases[] = {
      {"Effort < '6'", {"DEF00001", "DEF00002", "DEF00004"}, ""},
      {"Effort <= '5'", {"DEF00001", "DEF00002", "DEF00004"}, ""},
      {"Effort > '4' AND Effort >= '8'", {"DEF00003"}, ""},
      {"Effort = '2' OR effort = '8'", {"DEF00002", "DEF00003"}, ""},
      {"Effort <> '2'", {"DEF00001", "DEF00003", "DEF00004"}, ""},
      {"Effort IN ('2', '5')", {"DEF00001", "DEF00002"}, ""},
      {"Effort = '2.000' OR Effort >= '8.0'", {"DEF00002", "DEF00003"}, ""},  // a template's numbers
      {"Effort < '2.5'", {"DEF00002", "DEF00004"}, "Effort < '2.5': the core compares '2.5' as a number"},
      {"Severity < '2'", {"DEF00001", "DEF00004"}, "Severity < '2': the core compares '2' as a number"},
      {"Headline < 'D'", {"DEF00001", "DEF00003"}, ""},
      {"Submit_date < '2026-02'", {"DEF00001", "DEF00002", "DEF00003", "DEF00004"}, ""},
      {"Submit_date >= '2026-01-10'", {"DEF00001"}, ""},
      {"Dbid > '2'", {"DEF00003", "DEF00004"}, ""},
      {"Owner <> 'ann'", {"DEF00001", "DEF00002", "DEF00003", "DEF00004"}, "Owner <> 'ann': the core reads no value"},
      {"Owner.Login_name = 'ann'", {}, "Owner.Login_name = 'ann': the tracker's record type defect has no field"},
      {"ISCLASS 'Defect' AND Effort > '6'", {"DEF00003"}, "ISCLASS 'Defect': the tracker's filters cannot ask for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::string log;
    EXPECT_EQ(FilteredIds(database, c.filter, log), c.ids);
    if (c.said.empty())
      EXPECT_EQ(log.find("cannot take the filter"), std::string::npos) << log;
    else
      EXPECT_NE(log.find("cannot take the filter of Defect (" + c.said), std::string::npos) << log;
  }
}

// Only a user's password hash is deliberately kept from templates (no
// value, where the tracker would give it): a field of another
// record whose name speaks of passwords is the database's data and reads.
TEST_F(ReadingsTest, OnlyTheUsersPasswordHashIsASecret) {
  const std::string sql =
      "INSERT INTO fields(record_type, name, kind, ref_type) VALUES ('defect', 'password_policy', 1, NULL),"
      " ('users', 'encrypted_password', 1, NULL);"
      "INSERT INTO field_values(record_type, dbid, field, value) VALUES ('defect', 1, 'password_policy', 'yearly'),"
      " ('users', 1, 'encrypted_password', 'c2VjcmV0');";
  ASSERT_EQ(sqlite3_exec(vorm::tracker::Store::Open(folder_ + "/Defects.db")->handle(), sql.c_str(), nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  IArtifactPtr database = Database();
  IArtifactPtr defect = Defect(database, "1");
  ASSERT_TRUE(defect);
  EXPECT_EQ(Value(defect, "password_policy"), "yearly");
  EXPECT_EQ(Values(Related(database, "Users"), "Encrypted_password"), (Texts{"", "", ""}));
}

TEST_F(ReadingsTest, UsersGroupsAndHistoryReadWithoutPasswordHashes) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactCollectionPtr users = Related(database, "Users");
  EXPECT_EQ(Values(users, "Login_name"), (Texts{"ann", "bob", "cy"}));
  EXPECT_EQ(Values(users, "Encrypted_password"), (Texts{"", "", ""}));
  EXPECT_EQ(Values(Related(database, "Groups"), "Name"), (Texts{"developers", "testers"}));
  EXPECT_EQ(Related(database, "History")->GetCount(), 4);

  IArtifactPtr bob = Resolve(DatabaseLocator() + "|Users(Login_name='bob')");
  ASSERT_TRUE(bob);
  EXPECT_EQ(Value(bob, "Fullname"), "Bob Baker");
  EXPECT_EQ(Values(Related(bob, "Groups"), "Name"), (Texts{"developers", "testers"}));
  IArtifactPtr testers = Resolve(DatabaseLocator() + "|Groups(Name='testers')");
  ASSERT_TRUE(testers);
  EXPECT_EQ(Values(Related(testers, "Members"), "Login_name"), (Texts{"bob"}));
  IArtifactPtr entry = Resolve(DatabaseLocator() + "|History(Dbid='103')");
  ASSERT_TRUE(entry);
  EXPECT_EQ(Value(entry, "Comments"), "Idle loop fixed");
  EXPECT_EQ(Value(entry, "Action_timestamp"), "2026-02-01 08:15:00");
}

TEST_F(ReadingsTest, RecordLocatorsFindOrSayWhatIsMissing) {
  struct Found {
    std::string segment;
    const char* property;
    std::string value;
  };
  const Found found[] = {
      {"Record(Record_type='Defect', Dbid='3')", "Id", "DEF00003"},
      {"Record(Record_type='Defect', Id='DEF00002')", "Dbid", "2"},
      {"Users(Login_name='cy')", "Fullname", "Cy Young"},
      {"Record(Record_type='Project', Id='Gemini')", "Description", "Two-seat capsules"},
  };
  for (const Found& f : found) {
    SCOPED_TRACE(f.segment);
    IArtifactPtr artifact = Resolve(DatabaseLocator() + "|" + f.segment);
    ASSERT_TRUE(artifact);
    EXPECT_EQ(Value(artifact, f.property), f.value);
    // The text holds no password: the client fills it in, as it does with
    // a remembered log-in.
    IArtifactLocatorPtr locator = artifact->GetLocator(LocatorIdentity);
    IArgumentCollectionPtr arguments = locator->GetArguments();
    for (long i = 0; i < arguments->GetCount(); ++i)
      if (Text(arguments->GetItem(_variant_t(i))->GetName()) == "Password")
        arguments->GetItem(_variant_t(i))->PutValue(_variant_t(kPassword));
    IArtifactPtr again = Resolve(Text(locator->GetText(LocatorIdentity)));
    ASSERT_TRUE(again) << Text(artifact->GetLocatorText(LocatorIdentity));
    EXPECT_EQ(Value(again, f.property), f.value);
  }
  struct Refused {
    std::string segment;
    std::string message;
  };
  const Refused refused[] = {
      {"Record(Record_type='Defect', Dbid='99')", "Record of type Defect with ID 99 not found in database Defects"},
      {"Record(Record_type='Defect', Id='DEF\\' OR 1=1 --')", "Record of type Defect with ID DEF' OR 1=1 -- not found"},
      {"Record(Record_type='Nothing', Dbid='1')", "Record type Nothing is not defined in database Defects"},
      {"Record(Record_type='Attachments', Id='trace.log')", "Attachment files must be accessed via their parent"},
      {"Users(Login_name='nobody')", "Record of type Users with ID nobody not found"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.segment);
    std::string message;
    EXPECT_TRUE(FAILED(Refusal(DatabaseLocator() + "|" + r.segment, message)));
    EXPECT_NE(message.find(r.message), std::string::npos) << message;
  }
}

// Deliberate: attachment files go to a private folder under safe names
// (README, Decisions).
TEST_F(ReadingsTest, AttachmentFilesArePrivateAndStayInTheirFolder) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactPtr first = Related(database, "Defect")->GetItem(_variant_t(0L));
  IArtifactPtr trace = Related(first, "Attachments")->GetItem(_variant_t(0L));
  const std::string path = Value(trace, "FullPath");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(vorm::testing::ReadFile(path), "at save()\nat main()\n");
  EXPECT_EQ(fs::path(path).filename().string(), "Defects_attachment_501_trace.log");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Value(trace, "FullPath"), path);
  fs::remove(path);
  EXPECT_EQ(Value(trace, "FullPath"), path);
  EXPECT_TRUE(fs::exists(path));

  // A name that climbs out of the folder is written inside it.
  IArtifactPtr third = Related(database, "Defect")->GetItem(_variant_t(2L));
  const std::string climbing = Value(Related(third, "Attachments")->GetItem(_variant_t(0L)), "FullPath");
  EXPECT_EQ(fs::path(climbing).parent_path(), fs::path(path).parent_path());
  EXPECT_EQ(fs::path(climbing).filename().string(), "Defects_attachment_503_outside.txt");

  IArtifactPtr located = Resolve(DatabaseLocator() + "|Record(Record_type='Defect', Dbid='1')|Attachments(Dbid='502')");
  ASSERT_TRUE(located);
  EXPECT_EQ(Value(located, "Filename"), "screen shot.txt");
  EXPECT_EQ(vorm::testing::ReadFile(Value(located, "FullPath")), "Error 42");

  // When the database goes, so do its files and their folder.
  const fs::path folder = fs::path(path).parent_path();
  trace = nullptr, first = nullptr, third = nullptr, located = nullptr, database = nullptr;
  session_ = nullptr;
  EXPECT_FALSE(fs::exists(folder));
}

// A write the tracker does not do is a failure, never a path to a file
// that is not there or holds something else. Deliberate: README, Decisions.
TEST_F(ReadingsTest, AnAttachmentThatCannotBeWrittenFailsTheRequest) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactPtr first = Related(database, "Defect")->GetItem(_variant_t(0L));
  IArtifactPtr trace = Related(first, "Attachments")->GetItem(_variant_t(0L));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ + "/Defects.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM attachments WHERE record_dbid = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  IPropertyPtr fullPath = trace->GetType()->GetProperties()->GetItem(_variant_t("FullPath"));
  _variant_t value;
  EXPECT_TRUE(FAILED(trace->raw_GetPropertyValue(fullPath, &value)));
  EXPECT_NE(value.vt, VT_BSTR);
  // Nothing is left behind in the temporary folder for it.
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    if (entry.is_directory() && entry.path().filename().string().rfind("murrel-", 0) == 0) {
      for (const auto& file : fs::directory_iterator(entry.path())) {
        EXPECT_EQ(file.path().filename().string().find("_501_"), std::string::npos) << file.path();
      }
    }
  }
}

// The core reads items by index: a repeated index is the same row, a
// smaller one starts over, and the count may come first.
TEST_F(ReadingsTest, QueryRowsReadByIndexInAnyOrder) {
  IArtifactPtr database = Database();
  database->GetArtifactTypes();
  IArtifactCollectionPtr defects = Related(database, "Defect");
  auto id = [&](long i) { return Value(defects->GetItem(_variant_t(i)), "Id"); };
  EXPECT_EQ(id(0), "DEF00001");
  EXPECT_EQ(id(0), "DEF00001");
  EXPECT_EQ(id(2), "DEF00003");
  EXPECT_EQ(id(2), "DEF00003");
  EXPECT_EQ(id(1), "DEF00002");
  EXPECT_EQ(id(3), "DEF00004");
  EXPECT_EQ(defects->GetCount(), 4);
  IArtifactCollectionPtr counted = Related(database, "Defect");
  EXPECT_EQ(counted->GetCount(), 4);
  EXPECT_EQ(Value(counted->GetItem(_variant_t(0L)), "Id"), "DEF00001");
}

// Each adapter library keeps its framework to itself: two in one process
// answer side by side.
TEST_F(ReadingsTest, TwoAdaptersServeOneProcess) {
  const std::string folder = vorm::testing::NewFolder("files");
  vorm::testing::WriteFile(folder + "/a.txt", "x");
  IArtifactPtr directory = Resolve("Folvan|Directory(DirectoryPath='" + folder + "')");
  ASSERT_TRUE(directory);
  IArtifactPtr database = Database();
  ASSERT_TRUE(database);
  database->GetArtifactTypes();
  EXPECT_EQ(Values(Related(directory, "Contents"), "SimpleName"), (Texts{"a.txt"}));
  EXPECT_EQ(Related(database, "Defect")->GetCount(), 4);
  EXPECT_EQ(Value(directory, "SimpleName"), fs::path(folder).filename().string());
}

}  // namespace
}  // namespace murrel::testing
