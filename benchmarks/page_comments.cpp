// A template with thousands of ordinary review comments (comments that are
// not commands) made into a web page and into a report on the user's road:
// the set-up program installs the build into the benchmark's own registry
// and user-data folder, and the word processor (wordhost) with the add-in
// opens a copy of examples/sample.docx to which the comments were added, a
// paragraph each, and plays Generate Web Page, then, in a run of its own,
// Generate Report. Each run is timed from the program's start to its end;
// the page's time is printed beside the report's.
//
// Two more modes time the page alone:
//   --limits  the sample with that many paragraphs more, each opened by a
//             LIMIT command whose end mark is missing (its region is
//             passed over, the text shows): each such start looks for its
//             end among every command after it. Generate Web Page as above.
//   --again   the sample with a section more, over a file of that many
//             records, saved as a web page by the word processor; the web-
//             page generator's COM class (Lindel.Lindelerate, in this
//             process) fills the page where it stands, a block a record,
//             and then generates the filled page again, which keeps every
//             block. Each of the two generations is timed alone.
//
//   page_comments [--keep] [--limits|--again] [count...]     default: 1000 4000 20000
//
// --keep leaves the runs' folder (its path is printed): each size's
// examples/ holds the template, the filled page with its pictures and the
// report, for comparing two builds' pages or for profiling one wordhost run
// again there (`wordhost --script page.script sample.docx`, with the
// VORM_REGISTRY and XDG_DATA_HOME the program printed).
//
// Fails with a message and exit code 1 when a run fails or the page does
// not hold the sample's records (and, generated again, the section's).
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

#include "base/lindelerate.h"
#include "benchmarks/servers.h"
#include "platform/com/runtime.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorm::bench::ExecutableFolder;
using vorm::bench::Seconds;

namespace {

const char kHelp[] =
    "page_comments [--keep] [--limits|--again] [count...]\n"
    "  Generate Web Page and Generate Report through wordhost on a copy of examples/sample.docx\n"
    "  with that many ordinary review comments added (default: 1000 4000 20000).\n"
    "  --limits: Generate Web Page alone, the copy with that many LIMIT commands added that have\n"
    "            no end mark.\n"
    "  --again: the copy with a section over that many records added, saved as a web page and\n"
    "           filled where it stands by the generator's COM class, then generated again, every\n"
    "           record's block kept.\n"
    "  --keep: leave the runs' folder, with the pages and reports, and print its path.\n";

enum class Mode { kComments, kLimits, kAgain };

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

// The section the --again mode adds reads this file, named relative to the
// page's folder, where the generator runs.
constexpr const char* kRecordsFile = "things/things.dat";
constexpr const char* kRecordsOpen = "C:things:Folvan:File:File.FilePath=^Sthings\\x2Fthings\\x2Edat";
constexpr const char* kRecordsMaster = "M:row:Folvan:FileRecord:things:Folvan:File:N=Records:";
constexpr const char* kRecordsRepeat = "R:row:Folvan:FileRecord:things:Folvan:File:N=Records:";
constexpr const char* kRecordKey = "F:row:Folvan:FileRecord::UniqueKey:SAAA:";

std::string RecordKey(int record) { return "K-" + std::to_string(record); }

// Appends text and commands to the end of the main story: `parts` holds
// texts and, as "{KEYWORD|stored text}", commands, each a comment whose
// initials are the keyword (as the add-in inserts them).
void Append(vorm::word::Document& doc, const std::vector<std::string>& parts) {
  using vorm::word::Story;
  for (const std::string& part : parts) {
    const int32_t at = doc.length(Story::Main) - 1;
    const size_t bar = part.find('|');
    if (part.empty() || part.front() != '{' || bar == std::string::npos) {
      doc.insertText(Story::Main, at, part);
      continue;
    }
    doc.addComment(at, at, part.substr(bar + 1, part.size() - bar - 2), "Vorm", part.substr(1, bar - 1));
  }
}

std::string Command(const char* keyword, const std::string& text) { return std::string("{") + keyword + "|" + text + "}"; }

// The sample with `count` additions at its end: paragraphs each holding a
// review comment of a reader's or opened by a LIMIT without its end, or a
// section over `count` records.
void WriteTemplate(const fs::path& path, Mode mode, int count) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::Open((SourceFolder() / "examples" / "sample.docx").string());
  if (mode == Mode::kAgain) {
    Append(*doc, {"\r", Command("OPEN", kRecordsOpen), "Things\r", Command("MASTER", kRecordsMaster),
                  Command("REPEAT", kRecordsRepeat), Command("DISPLAY", kRecordKey), "x", Command("ENDDISP", kRecordKey),
                  "\r", Command("ENDREP", kRecordsRepeat), Command("ENDMAST", kRecordsMaster), "End of things"});
  }
  for (int i = 1; mode != Mode::kAgain && i <= count; ++i) {
    if (mode == Mode::kLimits) {
      const std::string limit = "S:l" + std::to_string(i) + ":Folvan:File:parts:Folvan:File::==A:Folvan:File::SimpleName:Sparts.dat";
      Append(*doc, {"\r", Command("LIMIT", limit), "Paragraph " + std::to_string(i)});
      continue;
    }
    const int32_t at = doc->length(Story::Main) - 1;
    const int32_t end = at + doc->insertText(Story::Main, at, "\rA remark on line " + std::to_string(i));
    doc->addComment(end - 4, end, "Check this line (" + std::to_string(i) + ").", "Reader", "RD");
  }
  doc->saveAs(path.string());
}

// The records the --again mode's section shows, one a line.
void WriteRecords(const fs::path& path, int count) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 1; i <= count; ++i) out << RecordKey(i) << ",Thing " << i << "\n";
}

// The demo's layout in a folder of its own: the examples beside a link to
// the shipped home.
fs::path Prepare(const fs::path& root, Mode mode, int count) {
  const char* kind = mode == Mode::kComments ? "comments-" : mode == Mode::kLimits ? "limits-" : "again-";
  const fs::path folder = root / (kind + std::to_string(count));
  const fs::path examples = folder / "examples";
  fs::create_directories(examples);
  fs::create_directory_symlink(SourceFolder() / "home", folder / "home");
  fs::copy(SourceFolder() / "examples" / "files", examples / "files", fs::copy_options::recursive);
  WriteTemplate(examples / "sample.docx", mode, count);
  if (mode == Mode::kAgain) WriteRecords(examples / kRecordsFile, count);
  std::ofstream(examples / "page.script") << "click \"&Vorm\" \"Generate &Web Page\"\nquit nosave\n";
  std::ofstream(examples / "save.script") << "saveas sample.htm html\nquit nosave\n";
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

void CheckPage(const fs::path& examples, const std::vector<std::string>& keys) {
  std::stringstream page;
  page << std::ifstream(examples / "sample.htm").rdbuf();
  for (const std::string& key : keys)
    if (page.str().find(key) == std::string::npos)
      throw std::runtime_error("the page " + (examples / "sample.htm").string() + " does not hold " + key);
}

const std::vector<std::string> kSampleKeys = {"P-100", "P-400", "staff.txt"};

// The web-page generator's COM class, started in a process of its own for
// each size: started once for several folders, it filled a later folder's
// page without that folder's last records.
class PageGenerator {
 public:
  PageGenerator() {
    if (FAILED(CoInitialize(nullptr))) throw std::runtime_error("COM does not start");
    LONG ready = 0;
    if (FAILED(lindel_.CreateInstance(kLindelerateProgId)) || FAILED(lindel_->Init(&ready)) || ready == 0)
      throw std::runtime_error(std::string("no ") + kLindelerateProgId + " ready: see the user-data folder's logs");
  }
  ~PageGenerator() {
    lindel_->Clean();
    lindel_ = nullptr;
    CoUninitialize();
  }
  PageGenerator(const PageGenerator&) = delete;
  PageGenerator& operator=(const PageGenerator&) = delete;

  // Fills the page `page` where it stands, from its own folder (the files
  // the page reads are named relative to it): its time.
  double fill(const fs::path& page) {
    const fs::path before = fs::current_path();
    fs::current_path(page.parent_path());
    LONG filled = -1;
    const auto start = Clock::now();
    const HRESULT hr = lindel_->GenerateFromLink(_bstr_t(page.c_str()), _bstr_t(""), _bstr_t(""), &filled);
    const double seconds = Seconds(start, Clock::now());
    fs::current_path(before);
    if (FAILED(hr) || filled != kPageFilled)
      throw std::runtime_error("the page " + page.string() + " was not filled whole: see lindel.log");
    return seconds;
  }

 private:
  ILindeleratePtr lindel_;
};

// The page of `examples` filled and generated again in a child process:
// the figures printed in a line.
void FillTwice(const fs::path& examples, int count) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      PageGenerator generator;
      const double first = generator.fill(examples / "sample.htm");
      CheckPage(examples, {RecordKey(1), RecordKey(count)});
      const double again = generator.fill(examples / "sample.htm");
      CheckPage(examples, {RecordKey(1), RecordKey(count)});
      std::printf("%10d %12.2f %12.2f\n", count, first, again);
      std::fflush(stdout);
      _exit(0);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "page_comments: %s\n", e.what());
      _exit(1);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the page " + (examples / "sample.htm").string() + " was not filled and generated again");
}

// One size of a mode: its figures printed in a line.
void Measure(const fs::path& root, Mode mode, int count) {
  const fs::path examples = Prepare(root, mode, count);
  if (mode == Mode::kAgain) {
    Run(examples, "save.script");
    FillTwice(examples, count);
    return;
  }
  const double page = Run(examples, "page.script");
  CheckPage(examples, kSampleKeys);
  if (mode == Mode::kLimits) {
    std::printf("%10d %12.2f\n", count, page);
    return;
  }
  const double report = Run(examples, "report.script");
  std::printf("%10d %12.2f %12.2f %8.2f\n", count, page, report, page / report);
}

void PrintHeading(Mode mode) {
  if (mode == Mode::kLimits) std::printf("%10s %12s\n", "limits", "page (s)");
  else if (mode == Mode::kAgain) std::printf("%10s %12s %12s\n", "records", "filled (s)", "again (s)");
  else std::printf("%10s %12s %12s %8s\n", "comments", "page (s)", "report (s)", "ratio");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::vector<int> sizes;
  bool keep = false;
  Mode mode = Mode::kComments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
      continue;
    }
    if (std::strcmp(argv[i], "--limits") == 0 || std::strcmp(argv[i], "--again") == 0) {
      mode = argv[i][2] == 'l' ? Mode::kLimits : Mode::kAgain;
      continue;
    }
    const int n = std::atoi(argv[i]);
    if (n <= 0) {
      std::fprintf(stderr, "page_comments: not a count: %s\n%s", argv[i], kHelp);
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
    PrintHeading(mode);
    for (int count : sizes) Measure(root, mode, count);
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
