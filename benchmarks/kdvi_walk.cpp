// Walks the file-system domain through the data-services core as a report
// does: a folder's Contents and a delimited file's Records, reading three
// properties of each artifact (SimpleName, Extension and Path of a file;
// UniqueKey, Position and Field02 of a record), through the client
// interfaces the add-in uses. For each size, prints the time per artifact of
// each walk and the peak memory. Each size runs in a child process so that
// its peak memory is its own; the folder and the file are made before the
// clock starts, and the domain is loaded and the folder and the file located
// before it too.
//
//   kdvi_walk [count...]   default: 1000 10000 100000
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
#include <filesystem>
#include <fstream>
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


// Processor time of the process so far, in the kernel (system calls) and out of it.
void CpuSeconds(double& user, double& system) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  user = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6;
  system = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}


// `count` empty files in a folder of their own, and a delimited file of
// `count` records with a header.
void MakeData(const fs::path& root, int count) {
  const fs::path folder = root / ("files-" + std::to_string(count));
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "item%06d.txt", i);
    std::ofstream(folder / name);
  }
  std::ofstream records(root / ("records-" + std::to_string(count) + ".dat"));
  records << "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 0; i < count; ++i) records << "K" << i << ",name " << i << "," << i * 7 << "\n";
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Reads three properties of every artifact related to `artifact`; the
// number of artifacts walked.
long Walk(const IArtifactPtr& artifact, const char* relationship, const char* const (&properties)[3]) {
  IArtifactTypePtr type = artifact->GetType();
  IArtifactCollectionPtr items = artifact->GetRelatedArtifacts(
      type->GetRelationships(0)->GetItem(_variant_t(relationship)), nullptr, 0);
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
  }
  if (checked != static_cast<size_t>(count) * 3) throw std::runtime_error("a property read gave no value");
  return count;
}

int Run(int count, const fs::path& root) {
  if (FAILED(CoInitialize(nullptr))) return 1;
  ICoreSessionPtr session;
  if (FAILED(session.CreateInstance(u"KDVICore.Session"))) throw std::runtime_error("no KDVICore.Session");
  const fs::path folder = root / ("files-" + std::to_string(count));
  const fs::path records = root / ("records-" + std::to_string(count) + ".dat");
  static const char* const kFileProperties[3] = {"SimpleName", "Extension", "Path"};
  static const char* const kRecordProperties[3] = {"UniqueKey", "Position", "Field02"};

  // Loading the domain and locating the folder and the file are paid once
  // per report; the walks are what grows with the data.
  IArtifactPtr directory = session->ResolveLocator(("Folvan|Directory(DirectoryPath=" + Quoted(folder) + ")").c_str());
  IArtifactPtr file = session->ResolveLocator(("Folvan|File(FilePath=" + Quoted(records) + ")").c_str());
  double user0, system0, user1, system1;
  CpuSeconds(user0, system0);
  const auto start = Clock::now();
  const long files = Walk(directory, "Contents", kFileProperties);
  const auto walked = Clock::now();
  CpuSeconds(user1, system1);
  const long rows = Walk(file, "Records", kRecordProperties);
  const auto done = Clock::now();

  std::printf("%8d  Contents %7ld files %8.3f s %6.2f us each (%5.2f in system calls)"
              "   Records %7ld records %8.3f s %6.2f us each   peak %7.1f MiB\n",
              count, files, Seconds(start, walked), Seconds(start, walked) / files * 1e6,
              (system1 - system0) / files * 1e6, rows, Seconds(walked, done), Seconds(walked, done) / rows * 1e6,
              PeakMiB());
  file = nullptr;
  directory = nullptr;
  session = nullptr;
  CoUninitialize();
  return files == count && rows == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  const fs::path root = fs::temp_directory_path() / ("kdvi_walk-" + std::to_string(getpid()));
  int rc = 0;
  try {
    fs::create_directories(root / "registry");
    setenv("VORM_REGISTRY", (root / "registry").c_str(), 1);
    vorm::bench::RegisterServers();
    for (int count : sizes) MakeData(root, count);
    for (int count : sizes) {
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        try {
          const int code = Run(count, root);
          std::fflush(stdout);
          _exit(code);
        } catch (const _com_error& e) {
          const _bstr_t d = e.Description();
          std::fprintf(stderr, "kdvi_walk: 0x%08X %s\n", static_cast<unsigned>(e.Error()),
                       d.length() ? static_cast<const char*>(d) : "");
        } catch (const std::exception& e) {
          std::fprintf(stderr, "kdvi_walk: %s\n", e.what());
        }
        _exit(1);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rc = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kdvi_walk: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(root);
  return rc;
}
