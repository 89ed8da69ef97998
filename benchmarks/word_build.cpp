// Builds a report the way generation does, row by row near a cursor: a
// paragraph of text with a command comment and a field, and a table row
// with text in its cells; then saves it. For each size, prints the build
// and save times, the time per row and the peak memory (after building, and
// overall with the save). Each size runs in a child process so that its peak
// memory is its own.
//
// The "model" variant calls the document model directly; the "om" variant
// builds the same rows through the object model, as our generator will:
// the selection's typing and moves, Comments.Add, Fields.Add and Rows.Add,
// each through its COM interface.
//
//   word_build [model|om] [keep] [rows...]   default: both, 1000 10000 100000
//   word_build readback FILE [runs]
//
// "readback" measures the check every save makes before the file it wrote
// takes its name (docx::WhyUnreadable: each XML part parsed again): it
// opens FILE (a report of the benchmark's, say), saves it anew, which
// checks it, and then times the check alone on the file saved, `runs`
// times each (default 3); the save's time without the check is the one
// with it less the check's.
//
// "keep" leaves the saved documents in the temporary folder, to open them
// in another word processor. The model's document is also opened again in a
// child process of its own, as generation opens the report it saved: the
// time and peak memory of reading it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/atl/module.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "platform/word/om/impl/interfaces.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

using namespace vorm::word;
using Clock = std::chrono::steady_clock;

namespace {

bool g_keep = false;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The time this process has run on a processor, all its threads.
double CpuSeconds() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double PeakMiB() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

void Report(const char* variant, int rows, double build, double save, double builtPeak, const std::string& path,
            long long checks) {
  const double peak = PeakMiB();
  std::printf("%-5s %8d rows  build %8.3f s  save %7.3f s  per row %7.2f us  peak built %7.1f MiB, saved %7.1f MiB"
              " (%5.2f KB/row)  file %6.1f MiB  (%lld)\n",
              variant, rows, build, save, build / rows * 1e6, builtPeak, peak, peak * 1024.0 / rows,
              std::filesystem::file_size(path) / (1024.0 * 1024.0), checks);
  if (g_keep) std::printf("      kept %s\n", path.c_str());
}

// Opens a saved report again, as generation does to show it: the time and
// the peak memory of reading it.
int RunOpen(int rows, const std::string& path) {
  const auto start = Clock::now();
  auto doc = Document::Open(path);
  const auto opened = Clock::now();
  std::printf("open  %8d rows  open  %8.3f s                 per row %7.2f us  peak opened %6.1f MiB"
              "             (%5.2f KB/row)\n",
              rows, Seconds(start, opened), Seconds(start, opened) / rows * 1e6, PeakMiB(),
              PeakMiB() * 1024.0 / rows);
  return doc->length(Story::Main) > rows ? 0 : 1;
}

int RunModel(int rows, const std::string& folder) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "Report\r");
  const ObjectId table = doc->addTable(Story::Main, doc->length(Story::Main) - 1, 1, 3);
  int32_t cursor = 6;  // end of the heading paragraph, before its mark
  const auto start = Clock::now();
  int64_t checks = 0;
  for (int i = 1; i <= rows; ++i) {
    // Text with a command comment and a field, typed at the cursor.
    const std::string text = "\rRow " + std::to_string(i) + ": value of the item, described at some length ";
    cursor += doc->insertText(Story::Main, cursor, text);
    doc->addComment(cursor, cursor, "F:item:Domain:Class::Name:SAAA:", "Vorm", "DISPLAY");
    cursor += 1;
    const ObjectId field = doc->addField(Story::Main, cursor, cursor, " SEQ Row ", std::to_string(i));
    cursor = doc->field(field).end;
    // A table row added after the last and filled.
    const TableInfo t = doc->table(table);
    doc->addRow(table, t.rows + 1, t.rows);
    for (int c = 1; c <= 3; ++c) {
      const CellInfo cell = doc->cell(table, t.rows + 1, c);
      doc->insertText(Story::Main, cell.start, "cell " + std::to_string(i) + "." + std::to_string(c));
    }
    // The lookups generation makes near the cursor.
    checks += doc->comment(doc->commentAt(doc->commentCount())).index;
    checks += doc->fieldContaining(Story::Main, cursor - 1) == field;
    checks += doc->tableContaining(Story::Main, doc->cell(table, 1, 1).start) == table;
  }
  const auto built = Clock::now();
  const double builtPeak = PeakMiB();
  const std::string path = folder + "/word_build_" + std::to_string(rows) + ".docx";
  doc->saveAs(path);
  const auto saved = Clock::now();
  Report("model", rows, Seconds(start, built), Seconds(built, saved), builtPeak, path, static_cast<long long>(checks));
  return 0;
}

int RunOm(int rows, const std::string& folder) {
  using namespace Word;
  // The report starts from a template: a heading and a table of one row.
  const std::string tpl = folder + "/word_build_template.docx";
  {
    auto doc = Document::New();
    doc->insertText(Story::Main, 0, "Report\r");
    doc->addTable(Story::Main, doc->length(Story::Main) - 1, 1, 3);
    doc->saveAs(tpl);
  }
  _ApplicationPtr app;
  if (FAILED(vorm::word::om::CreateWordApplication(&app))) return 1;
  _variant_t tplName(tpl.c_str());
  _DocumentPtr doc = app->GetDocuments()->Add(&tplName);
  std::filesystem::remove(tpl);
  app->PutUserInitials("DISPLAY");
  SelectionPtr sel = app->GetSelection();
  sel->SetRange(6, 6);  // end of the heading, before its mark
  TablePtr table = doc->GetTables()->Item(1);
  RowsPtr tableRows = table->GetRows();
  CommentsPtr comments = doc->GetComments();
  _variant_t chr(1), one(1), empty(-1), code(" SEQ Row "), keep(false), comment("F:item:Domain:Class::Name:SAAA:");
  const auto start = Clock::now();
  long long checks = 0;
  for (int i = 1; i <= rows; ++i) {
    sel->TypeText(("\rRow " + std::to_string(i) + ": value of the item, described at some length ").c_str());
    comments->Add(sel->GetRange(), &comment);
    sel->MoveLeft(&chr, &one);
    sel->MoveRight(&chr, &one);
    sel->GetFields()->Add(sel->GetRange(), &empty, &code, &keep);
    RowPtr row = tableRows->Add();
    const LONG r = row->GetIndex();
    for (LONG c = 1; c <= 3; ++c)
      table->Cell(r, c)->GetRange()->InsertBefore(("cell " + std::to_string(i) + "." + std::to_string(c)).c_str());
    // The lookups generation makes near the cursor.
    checks += comments->Item(comments->GetCount())->GetIndex();
    checks += long(sel->GetInformation(12)) == 0;
  }
  const auto built = Clock::now();
  const double builtPeak = PeakMiB();
  const std::string path = folder + "/word_build_om_" + std::to_string(rows) + ".docx";
  _variant_t file(path.c_str());
  doc->SaveAs(&file);
  const auto saved = Clock::now();
  Report("om", rows, Seconds(start, built), Seconds(built, saved), builtPeak, path, checks);
  return 0;
}

// Said for --help; a call with an argument it does not know gets one line.
constexpr const char* kHelp =
    "Usage: word_build [model|om] [keep] [ROWS...]\n"
    "\n"
    "Measures the word processor alone: builds a report of ROWS rows (default\n"
    "1000 10000 100000) row by row, through the document model (model) or the\n"
    "object model (om), default both, saves it in the temporary folder and prints\n"
    "the build and save times, the time a row and the peak memory. keep leaves the\n"
    "saved documents there.\n"
    "\n"
    "  word_build readback FILE [RUNS]\n"
    "times the save of FILE (which checks that the file saved reads back) and\n"
    "that check alone, RUNS times each (default 3).\n"
    "\n"
    "Example:\n"
    "  word_build model 10000\n";

// Times the save of `file` and the read-back check of the file saved.
int RunReadBack(const std::string& file, int runs) {
  auto d = Document::Open(file);
  const std::string saved = std::filesystem::temp_directory_path().string() + "/word_build_readback.docx";
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    d->saveAs(saved);
    const auto savedAt = Clock::now();
    const double cpuSaved = CpuSeconds();
    const std::string why = docx::WhyUnreadable(saved, saved);
    const auto checked = Clock::now();
    const double cpuChecked = CpuSeconds();
    if (!why.empty()) {
      std::fprintf(stderr, "word_build: %s\n", why.c_str());
      return 1;
    }
    std::printf("readback %s  save %7.3f s, %7.3f s CPU (with the check)  check %7.3f s, %7.3f s CPU  file %6.1f MiB"
                "  peak %7.1f MiB\n",
                std::filesystem::path(file).filename().c_str(), Seconds(start, savedAt), cpuSaved - cpuStart,
                Seconds(savedAt, checked), cpuChecked - cpuSaved,
                std::filesystem::file_size(saved) / 1048576.0, PeakMiB());
    std::fflush(stdout);
  }
  std::filesystem::remove(saved);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "readback") == 0) {
    try {
      return RunReadBack(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 3);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "word_build: %s\n", e.what());
      return 1;
    }
  }
  std::vector<int> sizes;
  std::vector<std::string> variants;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "model" || arg == "om") variants.push_back(arg);
    else if (arg == "keep") g_keep = true;
    else if (std::atoi(argv[i]) > 0) sizes.push_back(std::atoi(argv[i]));
    else {
      std::fprintf(stderr, "word_build: unknown argument %s (word_build --help tells how to call it)\n", argv[i]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  if (variants.empty()) variants = {"model", "om"};
  const std::string folder = std::filesystem::temp_directory_path().string();
  for (const std::string& variant : variants) {
    for (int rows : sizes) {
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        try {
          const int rc = variant == "om" ? RunOm(rows, folder) : RunModel(rows, folder);
          std::fflush(stdout);
          _exit(rc);
        } catch (const _com_error& e) {
          const _bstr_t d = e.Description();
          std::fprintf(stderr, "word_build: 0x%08X %s\n", static_cast<unsigned>(e.Error()),
                       d.length() ? static_cast<const char*>(d) : "");
          _exit(1);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "word_build: %s\n", e.what());
          _exit(1);
        }
      }
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
      // The model's report read back, in a child of its own too.
      const std::string path = folder + (variant == "om" ? "/word_build_om_" : "/word_build_") + std::to_string(rows) + ".docx";
      if (variant == "model") {
        std::fflush(stdout);
        const pid_t reader = fork();
        if (reader == 0) {
          const int rc = RunOpen(rows, path);
          std::fflush(stdout);
          _exit(rc);
        }
        waitpid(reader, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
      }
      if (!g_keep) std::filesystem::remove(path);
    }
  }
  return 0;
}
