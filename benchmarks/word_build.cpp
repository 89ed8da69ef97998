// Builds a report the way generation does, row by row near a cursor: a
// paragraph of text with a command comment and a field, and a table row
// with text in its cells; then saves it. For each size, prints the build
// and save times, the time per row and the peak memory. Each size runs in a
// child process so that its peak memory is its own.
//
//   word_build [rows...]        default: 1000 10000 100000
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/word/model/document.h"

using namespace vorm::word;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int Run(int rows, const std::string& folder) {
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
  const std::string path = folder + "/word_build_" + std::to_string(rows) + ".docx";
  doc->saveAs(path);
  const auto saved = Clock::now();
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  const double build = Seconds(start, built), save = Seconds(built, saved);
  std::printf("%8d rows  build %8.3f s  save %7.3f s  per row %7.2f us  peak %7.1f MiB  file %6.1f MiB  (%lld)\n", rows,
              build, save, build / rows * 1e6, ru.ru_maxrss / 1024.0,
              std::filesystem::file_size(path) / (1024.0 * 1024.0), static_cast<long long>(checks));
  std::filesystem::remove(path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  const std::string folder = std::filesystem::temp_directory_path().string();
  for (int rows : sizes) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        const int rc = Run(rows, folder);
        std::fflush(stdout);
        _exit(rc);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "word_build: %s\n", e.what());
        _exit(1);
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
