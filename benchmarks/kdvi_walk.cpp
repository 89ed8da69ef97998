// Walks the file-system domain through the data-services core as a report
// does, through the client interfaces the add-in uses: a folder's Contents,
// reading SimpleName, Extension and Path of each file, and a delimited
// file's Records, reading UniqueKey, Position and Field02 of each record.
// Each walk of each size runs in a process of its own, so that its time and
// its peak memory are its own and no walk before it has warmed the heap.
// The folder and the file are made before, and the domain is loaded and the
// folder or the file located before the clock starts.
//
//   kdvi_walk [--contents | --records | --murrel] [count...]
//                         default: the folder and the file at 1000 10000 100000
//
// --murrel walks the defects of a tracker database of `count` records made
// for the walk, through the change-request adapter: all of them, reading
// Id, Headline and State of each, then those a filter the tracker cannot
// take keeps (a tenth of them), with the same columns as the records and
// the peak memory above what the process held before the walk, a record.
// It walks by the collection's iterator, as a report's REPEAT does, and
// then checks the collection's count against the records walked.
//
// For the records it prints the file's size, the time until the first
// record was read (the request for Records, then the first item), the time
// per record of the whole walk and the peak memory. Beside each time it
// prints the processor time the process spent, which a machine busy with
// other work changes less. A record is a line of
// about a hundred bytes: a key, a name, a number and a description.
//
// The core, the adapter and the servers it creates are registered from the
// build's library folder into a registry of the benchmark's own, in the
// temporary folder; nothing of the user's registry is touched. Fails with a
// message and exit code 1 when a server is missing or a call fails.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/atl/module.h"
#include "benchmarks/servers.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/registry.h"
#include "platform/kdvicore/client_interfaces.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorm::bench::Seconds;

namespace {

double PeakMiB() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

// Processor time of the process so far spent in the kernel (system calls).
double SystemSeconds() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// Processor time of the process so far, in the kernel and out of it: what
// the walk cost, whatever else shares the machine.
double ProcessorSeconds() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

fs::path FolderOf(const fs::path& root, int count) { return root / ("files-" + std::to_string(count)); }
fs::path RecordsOf(const fs::path& root, int count) { return root / ("records-" + std::to_string(count) + ".dat"); }

// `count` empty files in a folder of their own.
void MakeFolder(const fs::path& root, int count) {
  const fs::path folder = FolderOf(root, count);
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "item%06d.txt", i);
    std::ofstream(folder / name);
  }
}

// A delimited file of `count` records of about a hundred bytes, with a header.
void MakeRecords(const fs::path& root, int count) {
  std::ofstream records(RecordsOf(root, count));
  records << "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 0; i < count; ++i) {
    records << "K" << i << ",name " << i << "," << i * 7 << ",\"part " << i % 977
            << " of the assembly, checked and shipped to the warehouse\"\n";
  }
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

IArtifactCollectionPtr Related(const IArtifactPtr& artifact, const char* relationship, const char* filter = nullptr) {
  IArtifactTypePtr type = artifact->GetType();
  IRelationshipPtr related = type->GetRelationships(0)->GetItem(_variant_t(relationship));
  IArtifactFilterPtr condition;
  if (filter) {
    condition = related->CreateFilter();
    condition->SetExpression(_bstr_t(filter));
  }
  return artifact->GetRelatedArtifacts(related, condition, 0);
}

// Reads three properties of each item `next` gives until it gives none;
// `first` is called once the first item's are read. The number of items.
long ReadEach(const std::function<IArtifactPtr()>& next, const char* const (&properties)[3],
              const std::function<void()>& first) {
  std::vector<IPropertyPtr> props;
  size_t checked = 0;
  long read = 0;
  while (IArtifactPtr item = next()) {
    if (props.empty()) {
      IPropertyCollectionPtr all = item->GetType()->GetProperties();
      for (const char* name : properties) props.push_back(all->GetItem(_variant_t(name)));
    }
    for (const IPropertyPtr& p : props) checked += item->GetPropertyValue(p).vt != VT_EMPTY;
    if (read++ == 0) first();
  }
  if (checked != static_cast<size_t>(read) * 3) throw std::runtime_error("a property read gave no value");
  return read;
}

// Walks the items by Count and Item.
long Walk(const IArtifactCollectionPtr& items, const char* const (&properties)[3], const std::function<void()>& first) {
  const long count = items->GetCount();
  long i = 0;
  return ReadEach([&] { return i < count ? items->GetItem(_variant_t(i++)) : IArtifactPtr(); }, properties, first);
}

// Walks the items by the collection's iterator, as a report's REPEAT does;
// then the count, asked after the walk, must be the number walked.
long WalkIterated(const IArtifactCollectionPtr& items, const char* const (&properties)[3],
                  const std::function<void()>& first) {
  IArtifactIteratorPtr iterator = items->GetIterator();
  const long walked =
      ReadEach([&] { return iterator->GetAtEnd() ? IArtifactPtr() : iterator->Next(); }, properties, first);
  if (items->GetCount() != walked) throw std::runtime_error("the count is not the number of items walked");
  return walked;
}

// A walk's times in seconds: on the clock and of the processor, in all and
// until the first item's properties were read.
struct Timing {
  long rows = 0;
  double seconds = 0, processor = 0, first = 0, processorFirst = 0;
};

// Requests the items and walks them (by Count and Item, or `iterated`), the
// request inside the clock.
Timing TimedWalk(const std::function<IArtifactCollectionPtr()>& request, const char* const (&properties)[3],
                 bool iterated = false) {
  Timing t;
  const double processor0 = ProcessorSeconds();
  const auto start = Clock::now();
  t.rows = (iterated ? WalkIterated : Walk)(request(), properties, [&] {
    t.first = Seconds(start, Clock::now());
    t.processorFirst = ProcessorSeconds() - processor0;
  });
  t.seconds = Seconds(start, Clock::now());
  t.processor = ProcessorSeconds() - processor0;
  return t;
}

ICoreSessionPtr Session() {
  ICoreSessionPtr session;
  if (FAILED(session.CreateInstance(u"KDVICore.Session"))) throw std::runtime_error("no KDVICore.Session");
  return session;
}

bool WalkContents(int count, const fs::path& root) {
  ICoreSessionPtr session = Session();
  IArtifactPtr directory =
      session->ResolveLocator(("Folvan|Directory(DirectoryPath=" + Quoted(FolderOf(root, count)) + ")").c_str());
  static const char* const kProperties[3] = {"SimpleName", "Extension", "Path"};
  const double system0 = SystemSeconds(), processor0 = ProcessorSeconds();
  const auto start = Clock::now();
  const long files = Walk(Related(directory, "Contents"), kProperties, [] {});
  const auto done = Clock::now();
  const double seconds = Seconds(start, done), processor = ProcessorSeconds() - processor0;
  std::printf("%8d  Contents %8ld files   %8.3f s %6.2f us each (processor %6.2f, %5.2f in system calls)   peak %7.1f MiB\n",
              count, files, seconds, seconds / files * 1e6, processor / files * 1e6,
              (SystemSeconds() - system0) / files * 1e6, PeakMiB());
  return files == count;
}

bool WalkRecords(int count, const fs::path& root) {
  ICoreSessionPtr session = Session();
  const fs::path records = RecordsOf(root, count);
  IArtifactPtr file = session->ResolveLocator(("Folvan|File(FilePath=" + Quoted(records) + ")").c_str());
  static const char* const kProperties[3] = {"UniqueKey", "Position", "Field02"};
  const Timing t = TimedWalk([&] { return Related(file, "Records"); }, kProperties);
  std::printf("%8d  Records  %8ld records %7.1f MiB file   first after %7.3f s (processor %7.3f s)   %8.3f s %6.2f us "
              "each (processor %6.2f)   peak %7.1f MiB\n",
              count, t.rows, fs::file_size(records) / 1048576.0, t.first, t.processorFirst, t.seconds,
              t.seconds / t.rows * 1e6, t.processor / t.rows * 1e6, PeakMiB());
  return t.rows == count;
}

// The tracker's database of `count` defects, "Defects" in the folder the
// registry names for the tracker, with the walk's user and password. The
// records are made by the database itself from a counting query, so that a
// million of them take a few seconds.
constexpr const char* kTrackerUser = "walker";
constexpr const char* kTrackerPassword = "walk";
fs::path TrackerFolderOf(const fs::path& root, int count) { return root / ("tracker-" + std::to_string(count)); }

void MakeTracker(const fs::path& root, int count) {
  const std::string n = std::to_string(count);
  const std::string counted = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") ";
  const std::string sql =
      "INSERT INTO record_types(name, list, display_field) VALUES ('defect', 0, 'id'), ('users', 0, 'login_name');\n"
      "INSERT INTO fields(record_type, name, kind, ref_type) VALUES ('defect', 'id', 8, NULL),"
      " ('defect', 'headline', 1, NULL), ('defect', 'state', 9, NULL), ('defect', 'severity', 1, NULL),"
      " ('users', 'login_name', 1, NULL);\n"
      "INSERT INTO records(record_type, dbid) VALUES ('users', 1);\n"
      "INSERT INTO field_values(record_type, dbid, field, value) VALUES ('users', 1, 'login_name', 'walker');\n" +
      counted + "INSERT INTO records(record_type, dbid) SELECT 'defect', i FROM n;\n" + counted +
      "INSERT INTO field_values(record_type, dbid, field, value)"
      " SELECT 'defect', i, 'id', printf('DEF%08d', i) FROM n"
      " UNION ALL SELECT 'defect', i, 'headline', printf('Defect %d of the assembly, checked and shipped', i) FROM n"
      " UNION ALL SELECT 'defect', i, 'state', CASE i % 3 WHEN 0 THEN 'Open' WHEN 1 THEN 'Closed' ELSE 'Assigned' END"
      " FROM n"
      " UNION ALL SELECT 'defect', i, 'severity', printf('%d-Level', i % 4 + 1) FROM n;\n";
  const fs::path folder = TrackerFolderOf(root, count);
  fs::create_directories(folder);
  vorm::tracker::Store::Create((folder / "Defects.db").string(), sql);
  vorm::tracker::Store::Open((folder / "Defects.db").string())->SetPassword(kTrackerUser, kTrackerPassword);
}

// Walks the defects, all or those `filter` keeps; `expected` is how many.
bool WalkTracker(int count, const fs::path& root, const char* filter, long expected) {
  if (vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Murrel::kTrackerKey, Murrel::kDatabaseFolderValue,
                                     TrackerFolderOf(root, count).string()) != ERROR_SUCCESS)
    throw std::runtime_error("cannot name the tracker's folder in the registry");
  ICoreSessionPtr session = Session();
  IArtifactPtr database = session->ResolveLocator(
      (std::string("Murrel|MurqDatabase(Name='Defects', UserName='") + kTrackerUser + "', Password='" +
       kTrackerPassword + "')")
          .c_str());
  database->GetArtifactTypes();
  static const char* const kProperties[3] = {"Id", "Headline", "State"};
  const double peak0 = PeakMiB();
  const Timing t = TimedWalk([&] { return Related(database, "Defect", filter); }, kProperties, true);
  std::printf("%8d  %-8s %8ld records   first after %7.3f s (processor %7.3f s)   %8.3f s %6.2f us each of %d "
              "(processor %6.2f)   peak %7.1f MiB, %5.2f KB a record above %5.1f MiB before\n",
              count, filter ? "Filtered" : "Defects", t.rows, t.first, t.processorFirst, t.seconds,
              t.seconds / count * 1e6, count, t.processor / count * 1e6, PeakMiB(),
              (PeakMiB() - peak0) * 1048.576 / count, peak0);
  return t.rows == expected;
}

// Runs one walk in a child process; false when it fails.
bool InChild(const std::function<bool()>& walk) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      if (SUCCEEDED(CoInitialize(nullptr))) {
        code = walk() ? 0 : 1;
        CoUninitialize();
      }
    } catch (const _com_error& e) {
      const _bstr_t d = e.Description();
      std::fprintf(stderr, "kdvi_walk: 0x%08X %s\n", static_cast<unsigned>(e.Error()),
                   d.length() ? static_cast<const char*>(d) : "");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kdvi_walk: %s\n", e.what());
    }
    std::fflush(stdout);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Said for --help; a call with an argument it does not know gets one line.
constexpr const char* kHelp =
    "Usage: kdvi_walk [--contents | --records | --murrel] [COUNT...]\n"
    "\n"
    "Walks the data-services core as a report does: a folder's contents\n"
    "(--contents), a delimited file's records (--records), default both, or the\n"
    "defects of a tracker database (--murrel), each of COUNT items (default 1000\n"
    "10000 100000), and prints the time to the first item, the time an item and\n"
    "the peak memory.\n"
    "\n"
    "Example:\n"
    "  kdvi_walk --murrel 100000\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  bool contents = true, records = true, tracker = false;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contents") == 0) records = false;
    else if (std::strcmp(argv[i], "--records") == 0) contents = false;
    else if (std::strcmp(argv[i], "--murrel") == 0) contents = records = false, tracker = true;
    else if (std::atoi(argv[i]) > 0) sizes.push_back(std::atoi(argv[i]));
    else {
      std::fprintf(stderr, "kdvi_walk: unknown argument %s (kdvi_walk --help tells how to call it)\n", argv[i]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  const fs::path root = fs::temp_directory_path() / ("kdvi_walk-" + std::to_string(getpid()));
  int rc = 0;
  try {
    fs::create_directories(root / "registry");
    setenv("VORM_REGISTRY", (root / "registry").c_str(), 1);
    vorm::bench::RegisterServers();
    if (tracker) {
      vorm::bench::Register(vorm::bench::LibraryFolder() / "libMurrelTracker.so");
      vorm::bench::Register(vorm::bench::LibraryFolder() / "libQYXMurrel.so");
    }
    for (int count : sizes) {
      if (contents) {
        MakeFolder(root, count);
        if (!InChild([&] { return WalkContents(count, root); })) rc = 1;
        fs::remove_all(FolderOf(root, count));
      }
      if (records) {
        MakeRecords(root, count);
        if (!InChild([&] { return WalkRecords(count, root); })) rc = 1;
        fs::remove(RecordsOf(root, count));
      }
      if (tracker) {
        MakeTracker(root, count);
        // A tenth of the headlines end in 7; a pattern with a character
        // class has no form the tracker takes, so the core filters.
        if (!InChild([&] { return WalkTracker(count, root, nullptr, count); })) rc = 1;
        if (!InChild([&] { return WalkTracker(count, root, "Headline MATCHES 'Defect [0-9]*7 .*'", (count + 3) / 10); }))
          rc = 1;
        fs::remove_all(TrackerFolderOf(root, count));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kdvi_walk: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(root);
  return rc;
}
