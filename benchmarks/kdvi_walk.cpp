// Walks the file-system domain through the data-services core as a report
// does, through the client interfaces the add-in uses: a folder's Contents,
// reading SimpleName, Extension and Path of each file, and a delimited
// file's Records, reading UniqueKey, Position and Field02 of each record.
// Each walk of each size runs in a process of its own, so that its time and
// its peak memory are its own and no walk before it has warmed the heap.
// The folder and the file are made before, and the domain is loaded and the
// folder or the file located before the clock starts.
//
//   kdvi_walk [--contents | --records] [count...]
//                         default: both walks at 1000 10000 100000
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
#include "remote/kdvi_interfaces.h"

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

IArtifactCollectionPtr Related(const IArtifactPtr& artifact, const char* relationship) {
  IArtifactTypePtr type = artifact->GetType();
  return artifact->GetRelatedArtifacts(type->GetRelationships(0)->GetItem(_variant_t(relationship)), nullptr, 0);
}

// Reads three properties of every item; `first` is called once the first
// item's are read. The number of items walked.
long Walk(const IArtifactCollectionPtr& items, const char* const (&properties)[3], const std::function<void()>& first) {
  const long count = items->GetCount();
  std::vector<IPropertyPtr> props;
  size_t checked = 0;
  for (long i = 0; i < count; ++i) {
    IArtifactPtr item = items->GetItem(_variant_t(i));
    if (props.empty()) {
      IPropertyCollectionPtr all = item->GetType()->GetProperties();
      for (const char* name : properties) props.push_back(all->GetItem(_variant_t(name)));
    }
    for (const IPropertyPtr& p : props) checked += item->GetPropertyValue(p).vt != VT_EMPTY;
    if (i == 0) first();
  }
  if (checked != static_cast<size_t>(count) * 3) throw std::runtime_error("a property read gave no value");
  return count;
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
  const double processor0 = ProcessorSeconds();
  double processorFirst = 0;
  const auto start = Clock::now();
  Clock::time_point first;
  const long rows = Walk(Related(file, "Records"), kProperties, [&] {
    first = Clock::now();
    processorFirst = ProcessorSeconds() - processor0;
  });
  const auto done = Clock::now();
  const double seconds = Seconds(start, done), processor = ProcessorSeconds() - processor0;
  std::printf("%8d  Records  %8ld records %7.1f MiB file   first after %7.3f s (processor %7.3f s)   %8.3f s %6.2f us "
              "each (processor %6.2f)   peak %7.1f MiB\n",
              count, rows, fs::file_size(records) / 1048576.0, Seconds(start, first), processorFirst, seconds,
              seconds / rows * 1e6, processor / rows * 1e6, PeakMiB());
  return rows == count;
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

}  // namespace

int main(int argc, char** argv) {
  bool contents = true, records = true;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contents") == 0) records = false;
    else if (std::strcmp(argv[i], "--records") == 0) contents = false;
    else if (std::atoi(argv[i]) > 0) sizes.push_back(std::atoi(argv[i]));
    else {
      std::fprintf(stderr, "usage: kdvi_walk [--contents | --records] [count...]\n");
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
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kdvi_walk: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(root);
  return rc;
}
