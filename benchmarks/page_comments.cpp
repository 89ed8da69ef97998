// A template with thousands of ordinary review comments (comments that are
// not commands) made into a web page and into a report on the user's road:
// the set-up program installs the build into the benchmark's own registry
// and user-data folder, and the word processor (wordhost) with the add-in
// opens a copy of examples/sample.docx to which the comments were added, a
// paragraph each, and plays Generate Web Page, then, in a run of its own,
// Generate Report. Each run is timed from the program's start to its end;
// the page's time is printed beside the report's.
//
//   page_comments [--keep] [comments...]     default: 1000 4000 20000
//
// --keep leaves the runs' folder (its path is printed): each size's
// examples/ holds the template, the filled page with its pictures and the
// report, for comparing two builds' pages or for profiling one wordhost run
// again there (`wordhost --script page.script sample.docx`, with the
// VORM_REGISTRY and XDG_DATA_HOME the program printed).
//
// Fails with a message and exit code 1 when a run fails or the page does
// not hold the sample's records.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/servers.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorm::bench::ExecutableFolder;
using vorm::bench::Seconds;

namespace {

const char kHelp[] =
    "page_comments [--keep] [comments...]\n"
    "  Generate Web Page and Generate Report through wordhost on a copy of examples/sample.docx\n"
    "  with that many ordinary review comments added (default: 1000 4000 20000).\n"
    "  --keep: leave the runs' folder, with the pages and reports, and print its path.\n";

fs::path SourceFolder() { return VORM_SOURCE_DIR; }

// Runs `program` with `args` in `folder`, its output into `log`; its exit
// code (-1 when it did not end by itself).
int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
               const fs::path& log) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::perror("page_comments: exec");
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sample with `comments` paragraphs at its end, each holding a review
// comment of a reader's.
void WriteTemplate(const fs::path& path, int comments) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::Open((SourceFolder() / "examples" / "sample.docx").string());
  for (int i = 1; i <= comments; ++i) {
    const int32_t at = doc->length(Story::Main) - 1;
    const int32_t end = at + doc->insertText(Story::Main, at, "\rA remark on line " + std::to_string(i));
    doc->addComment(end - 4, end, "Check this line (" + std::to_string(i) + ").", "Reader", "RD");
  }
  doc->saveAs(path.string());
}

// The demo's layout in a folder of its own: the examples beside a link to
// the shipped home.
fs::path Prepare(const fs::path& root, int comments) {
  const fs::path folder = root / ("comments-" + std::to_string(comments));
  const fs::path examples = folder / "examples";
  fs::create_directories(examples);
  fs::create_directory_symlink(SourceFolder() / "home", folder / "home");
  fs::copy(SourceFolder() / "examples" / "files", examples / "files", fs::copy_options::recursive);
  WriteTemplate(examples / "sample.docx", comments);
  std::ofstream(examples / "page.script") << "click \"&Vorm\" \"Generate &Web Page\"\nquit nosave\n";
  std::ofstream(examples / "report.script") << "click \"&Vorm\" \"&Generate Report\"\nquit nosave\n";
  return examples;
}

// One wordhost run of `script`: its time.
double Run(const fs::path& examples, const char* script) {
  const fs::path log = examples / (std::string(script) + ".log");
  const auto start = Clock::now();
  const int rc = RunProgram(ExecutableFolder() / "wordhost", {"--script", script, "sample.docx"}, examples, log);
  const double seconds = Seconds(start, Clock::now());
  if (rc != 0) throw std::runtime_error(std::string(script) + " failed (" + std::to_string(rc) + "): see " + log.string());
  return seconds;
}

void CheckPage(const fs::path& examples) {
  std::stringstream page;
  page << std::ifstream(examples / "sample.htm").rdbuf();
  for (const char* key : {"P-100", "P-400", "staff.txt"})
    if (page.str().find(key) == std::string::npos)
      throw std::runtime_error("the page " + (examples / "sample.htm").string() + " does not hold " + key);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::vector<int> sizes;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
      continue;
    }
    const int n = std::atoi(argv[i]);
    if (n <= 0) {
      std::fprintf(stderr, "page_comments: not a number of comments: %s\n%s", argv[i], kHelp);
      return 2;
    }
    sizes.push_back(n);
  }
  if (sizes.empty()) sizes = {1000, 4000, 20000};
  const fs::path root = fs::temp_directory_path() / ("page_comments-" + std::to_string(getpid()));
  int rc = 0;
  try {
    fs::create_directories(root / "registry");
    fs::create_directories(root / "userdata");
    setenv("VORM_REGISTRY", (root / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "userdata").c_str(), 1);
    setenv("VORM_DIALOGS", "noninteractive", 1);
    unsetenv("DISPLAY");  // the page is named, not shown
    if (RunProgram(ExecutableFolder() / "vormsetup", {}, root, root / "vormsetup.log") != 0)
      throw std::runtime_error("vormsetup failed; its output is in " + (root / "vormsetup.log").string());
    std::printf("%10s %12s %12s %8s\n", "comments", "page (s)", "report (s)", "ratio");
    for (int comments : sizes) {
      const fs::path examples = Prepare(root, comments);
      const double page = Run(examples, "page.script");
      CheckPage(examples);
      const double report = Run(examples, "report.script");
      std::printf("%10d %12.2f %12.2f %8.2f\n", comments, page, report, page / report);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page_comments: %s\n", e.what());
    rc = 1;
  }
  if (keep)
    std::printf("kept: %s (VORM_REGISTRY=%s XDG_DATA_HOME=%s VORM_DIALOGS=noninteractive)\n", root.c_str(),
                (root / "registry").c_str(), (root / "userdata").c_str());
  else if (rc == 0)
    fs::remove_all(root);
  return rc;
}
