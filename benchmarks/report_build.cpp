// Generates the report of a delimited data file, a table row and a paragraph
// per record, through the system's own road, and renders the same report
// from the same records with docxtemplater as a yardstick; prints both
// times, both peak memories and their ratios.
//
// "sample" renders instead a template shaped like examples/sample.docx: the
// table section, a paragraph section whose paragraph holds a LIMIT (a
// record's material is "steel"), and a section over the files of the data
// file's folder with a section over each file's records nested in its
// paragraph; on the yardstick's side the same as docxtemplater loops and a
// condition. It runs on default settings, the road a user gets;
// "optimised" takes the sample's shape on our optimised road instead.
//
// Our road: the data-services core and the file-system adapter serve the
// file's records, the generator expands a template whose commands are
// stored as comments (an OPEN of the file, a MASTER/REPEAT over its
// Records around a table row of DISPLAYs, another around a paragraph of
// DISPLAYs), the word-processor layer builds the report and saves it as
// .docx. The yardstick: a Node.js script (report_docxtemplater.js) that
// reads the same file and fills a template with the same table row and
// paragraph as docxtemplater loops.
//
//   report_build [ours|theirs] [user] [batch] [sample] [optimised] [paragraphs] [keep] [inline] [nocheck] [plain] [nomastertables] [runs=N] [records...]
//                                      default: both sides, 1000 10000 100000
//
// "user" measures the road a user takes: the set-up program installs the
// build into the benchmark's own registry and user-data folder, and the
// word processor (wordhost) opens a copy of examples/sample.docx with the
// add-in and plays Generate Report, its records in files/data/parts.dat;
// the whole program is timed, from its start to its end. "user plain"
// does the same with the flat template of a table row and a paragraph a
// record, attached to the add-in's template. Both on default settings;
// the yardstick renders the same shape from the same files.
//
// "batch" takes the user's road to Generate Batch instead: the word
// processor generates within the copy of examples/sample.docx, then a second
// word processor generates within the result again, over the blocks and
// LINK marks the first run left (the road of a user who keeps a document up
// to date). Each run is timed whole; ours alone (docxtemplater has no such
// road). The check: each run's document shows the condition's text for
// the records of steel alone, holds a LINK region for each record of each
// section, and the second run's document shows the same text and holds the
// same LINK regions as the first's.
//
// "paragraphs" leaves the table out of both templates, to measure the
// paragraph road alone; "keep" leaves the reports in the temporary folder;
// "inline" runs our side in this process (for a profiler; no peak memory);
// "nocheck" leaves out reading our report back to check it (with "inline",
// for a heap profiler, whose peak would otherwise be that reading).
// Our side runs as a user who wants speed sets it up: optimised report
// generation (OptimizeReportGeneration TRUE), blocks pasted in runs of
// MaxNumRepeatBlocks (100, or N with "runs=N"), and the table's rows pasted
// as text and turned back into a table (OptimizeMasterTableGeneration TRUE,
// with "~" as ParaReplacementChar); "nomastertables" leaves the table's
// rows to be pasted as rows; "plain" measures the road without those
// settings, one copy from the template per piece of text.
// Each side and size runs in a child process, so that its time is measured
// from its start to its end and its peak memory is its own. The servers are
// registered into a registry of the benchmark's own in the temporary folder;
// nothing of the user's registry or folders is touched. The yardstick's
// modules are looked for in build/bench/node_modules beside the build
// (installed by `make bench`); without them its side is skipped with a
// message. Fails with a message and exit code 1 when our road fails: the
// run's status, its markers, or a report whose block count is wrong (for
// the sample's shape also its conditional texts and its nested keys).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/resources.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "domains/domain.h"
#include "generator/core/generator.h"
#include "platform/com/atl/module.h"
#include "benchmarks/servers.h"
#include "platform/word/host/host.h"
#include "platform/word/model/document.h"
#include "platform/word/om/impl/interfaces.h"
#include "remote/kdvi/startup.h"
#include "wordops/wordapplication.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vorm::bench::ExecutableFolder;
using vorm::bench::Seconds;

namespace {

constexpr int kFields = 3;  // Field01..Field03, besides the record's Position

bool g_keep = false;
bool g_inline = false;  // "inline": no child processes, for profilers
bool g_check = true;  // "nocheck" leaves the check of our report out
bool g_rows = true;  // "paragraphs" leaves the table out of both templates
bool g_plain = false;  // "plain": our side without optimised report generation
bool g_masterTables = true;  // "nomastertables": the table's rows pasted as rows
bool g_sample = false;  // "sample": the template shaped like the sample's
bool g_optimised = false;  // "optimised": the sample's shape on the optimised road
bool g_user = false;  // "user": Generate Report through the word processor with the add-in
bool g_batch = false;  // "batch": Generate Batch twice through the word processor with the add-in
int g_runs = 100;  // "runs=N": MaxNumRepeatBlocks of the optimised road


fs::path SourceFolder() { return VORM_SOURCE_DIR; }

// The folder of the data file of `records` records, which holds that file
// alone (the sample's shape walks the folder's files).
fs::path DataFolder(const fs::path& root, int records) { return root / ("files-" + std::to_string(records)); }
fs::path DataFile(const fs::path& root, int records) {
  return DataFolder(root, records) / ("records-" + std::to_string(records) + ".dat");
}

// The material of the sample's record `i`: every third is steel.
const char* Material(int i) {
  static const char* const kMaterials[] = {"brass", "steel", "aluminium"};
  return kMaterials[i % 3];
}

// `records` records of a key, a name and a number (and for the sample's
// shape a material), with a header; the yardstick reads the same file.
void MakeData(const fs::path& root, int records) {
  fs::create_directories(DataFolder(root, records));
  std::ofstream out(DataFile(root, records));
  out << "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 1; i <= records; ++i) {
    out << "K" << i << ",name of record " << i << "," << i * 7;
    if (g_sample) out << "," << Material(i);
    out << "\n";
  }
}

// The records the sample's condition keeps: those of steel.
int SteelRecords(int records) { return (records + 2) / 3; }

// Types `layout` at `pos` of the main story: "<INITIALS|text>" stands for
// a comment mark with those initials and that text, as the commands of a
// template are stored. The position after it.
int32_t Type(vorm::word::Document& doc, int32_t pos, const std::string& layout) {
  using vorm::word::Story;
  for (size_t i = 0; i < layout.size();) {
    if (layout[i] == '<') {
      const size_t bar = layout.find('|', i), close = layout.find('>', i);
      doc.addComment(pos, pos, layout.substr(bar + 1, close - bar - 1), "Vorm", layout.substr(i + 1, bar - i - 1));
      pos += 1;
      i = close + 1;
    } else {
      const size_t next = std::min(layout.find('<', i), layout.size());
      pos += doc.insertText(Story::Main, pos, layout.substr(i, next - i));
      i = next;
    }
  }
  return pos;
}

// A document of a heading, a table of one row of `cells` and the
// paragraphs `after`, each typed by Type.
void WriteDocument(const fs::path& path, const std::string& heading, const std::vector<std::string>& cells,
                   const std::string& after, const std::string& attachedTemplate = "") {
  using vorm::word::Story;
  auto doc = vorm::word::Document::New();
  if (!attachedTemplate.empty()) doc->setAttachedTemplate(attachedTemplate);
  Type(*doc, 0, heading + "\r");
  if (g_rows) {
    const vorm::word::ObjectId table =
        doc->addTable(Story::Main, doc->length(Story::Main) - 1, 1, static_cast<int32_t>(cells.size()));
    for (size_t c = cells.size(); c >= 1; --c)
      Type(*doc, doc->cell(table, 1, static_cast<int32_t>(c)).start, cells[c - 1]);
  }
  Type(*doc, doc->length(Story::Main) - 1, after);
  doc->saveAs(path.string());
}

std::string FieldName(int i) { return "Field0" + std::to_string(i); }

// A DISPLAY of `attribute` of the objects of section `alias`, of class
// `type`, around the placeholder `sample`.
std::string Display(const char* alias, const char* type, const std::string& attribute, const char* sample) {
  const std::string text = std::string("F:") + alias + ":Folvan:" + type + "::" + attribute + ":SAAA:";
  return "<DISPLAY|" + text + ">" + sample + "<ENDDISP|" + text + ">";
}

// Our template: the commands as the word processor stores them. The table's
// section is a MASTER that carries the table's format (TABLEINFO) before
// the table and ends after it, with the REPEAT from the row's first cell to
// its last; the paragraphs' section is a MASTER/REPEAT around a paragraph.
void WriteOurTemplate(const fs::path& path, const fs::path& data, const std::string& attachedTemplate = "") {
  auto section = [](const char* alias) {
    return std::string(":") + alias + ":Folvan:FileRecord:f:Folvan:File:N=Records:";
  };
  auto display = [](const char* alias, const std::string& attribute, const char* sample) {
    return Display(alias, "FileRecord", attribute, sample);
  };
  const std::string row = section("r"), table = "M" + row + "TABLEINFO:A:1:", para = section("p");
  std::vector<std::string> cells;
  cells.push_back("<REPEAT|R" + row + ">" + display("r", "Position", "0"));
  for (int f = 1; f <= kFields; ++f) cells.push_back(display("r", FieldName(f), "x"));
  cells.back() += "<ENDREP|R" + row + ">";
  std::string after = (g_rows ? "<ENDMAST|" + table + ">" : std::string()) + "<MASTER|M" + para + "><REPEAT|R" +
                      para + ">Record " + display("p", "Position", "0");
  for (int f = 1; f <= kFields; ++f) after += ", " + FieldName(f) + " " + display("p", FieldName(f), "x");
  after += "\r<ENDREP|R" + para + "><ENDMAST|M" + para + ">End of the records";
  std::string heading = "Records of the file<OPEN|C:f:Folvan:File:FilePath=^S" + data.string() + ">";
  if (g_rows) heading += "<MASTER|" + table + ">";
  WriteDocument(path, heading, cells, after, attachedTemplate);
}

// Our template of the sample's shape. The table section as above, over a
// key, a name, a material, a number and the record's position; a
// paragraph section whose paragraph ends with a LIMIT that keeps ", made
// of steel" for the records of steel; then an OPEN of the data file's
// folder and a section over its files whose paragraph names the file and
// holds a section over the file's records, a key each.
void WriteOurSample(const fs::path& path, const fs::path& data) {
  auto records = [](const char* alias, const char* of) {
    return std::string(":") + alias + ":Folvan:FileRecord:" + of + ":Folvan:File:N=Records:";
  };
  const std::string row = records("r", "f"), table = "M" + row + "TABLEINFO:A:1:", para = records("p", "f");
  const std::string files = ":file:Folvan:File:d:Folvan:Directory:N=Contents:", keys = records("key", "file");
  const std::string steel = "S:steel:Folvan:FileRecord:p:Folvan:FileRecord::==A:Folvan:FileRecord::Field04:Ssteel";
  auto display = [](const char* alias, const std::string& attribute, const char* sample) {
    return Display(alias, "FileRecord", attribute, sample);
  };
  const std::vector<std::string> cells = {
      "<REPEAT|R" + row + ">" + display("r", "Field01", "key"), display("r", "Field02", "name"),
      display("r", "Field04", "material"), display("r", "Field03", "count"),
      display("r", "Position", "0") + "<ENDREP|R" + row + ">"};
  const std::string after =
      "<ENDMAST|" + table + ">Each record:\r<MASTER|M" + para + "><REPEAT|R" + para + ">Record " +
      display("p", "Position", "0") + ", " + display("p", "Field02", "name") + " (" + display("p", "Field01", "key") +
      ")<LIMIT|" + steel + ">, made of steel<ENDLIM|" + steel + ">\r<ENDREP|R" + para + "><ENDMAST|M" + para +
      ">The data files<OPEN|C:d:Folvan:Directory:DirectoryPath=^S" + data.parent_path().string() + ">:\r<MASTER|M" +
      files + "><REPEAT|R" + files + ">File " + Display("file", "File", "SimpleName", "name") + " holds<MASTER|M" +
      keys + "><REPEAT|R" + keys + "> " + Display("key", "FileRecord", "Field01", "key") + "<ENDREP|R" + keys +
      "><ENDMAST|M" + keys + ">\r<ENDREP|R" + files + "><ENDMAST|M" + files + ">End of the records";
  WriteDocument(path, "Records of the file<OPEN|C:f:Folvan:File:FilePath=^S" + data.string() + ">:<MASTER|" + table + ">",
                cells, after);
}

// A docxtemplater tag.
std::string Tag(const std::string& name) {
  std::string tag = "{";
  tag += name;
  tag += '}';
  return tag;
}

// The yardstick's template: the same report as docxtemplater loops.
void WriteTheirTemplate(const fs::path& path) {
  std::vector<std::string> cells = {"{#records}{Position}"};
  for (int f = 1; f <= kFields; ++f) cells.push_back(Tag(FieldName(f)));
  cells.back() += "{/records}";
  std::string after = "{#records}\rRecord {Position}";
  for (int f = 1; f <= kFields; ++f) after += ", " + FieldName(f) + " " + Tag(FieldName(f));
  after += "\r{/records}\rEnd of the records";
  WriteDocument(path, "Records of the file", cells, after);
}

// The yardstick's template of the sample's shape: the condition is a
// section over a record's "steel", the files a section over "files", each
// with its "name" and "records".
void WriteTheirSample(const fs::path& path) {
  const std::vector<std::string> cells = {"{#records}{Field01}", "{Field02}", "{Field04}", "{Field03}",
                                          "{Position}{/records}"};
  const std::string after =
      "Each record:\r{#records}\rRecord {Position}, {Field02} ({Field01}){#steel}, made of steel{/steel}\r"
      "{/records}\rThe data files:\r{#files}\rFile {name} holds{#records} {Field01}{/records}\r{/files}\r"
      "End of the records";
  WriteDocument(path, "Records of the file:", cells, after);
}

// The yardstick's template of examples/sample.docx: its table of a key, a
// name, a material, a count and a position, a paragraph a record with the
// condition, the files of the data folder with each file's keys. (The
// sample's logo is left out: docxtemplater's free modules place no
// picture.)
void WriteTheirUserSample(const fs::path& path) {
  const std::vector<std::string> cells = {"{#records}{Field01}", "{Field02}", "{Field03}", "{Field04}",
                                          "{Position}{/records}"};
  const std::string after =
      "Each part:\r{#records}\rPart {Field02} ({Field01}){#steel}, made of steel{/steel}\r{/records}\r"
      "The data files:\r{#files}\rFile {name} holds{#records} {Field01}{/records}\r{/files}\rThe logo";
  WriteDocument(path, "The parts of parts.dat:", cells, after);
}

// Counts the run's markers: a report with any is not the report asked for.
class MarkerCount : public vorm::generator::ErrorReport {
 public:
  void markError(const VormStatus&, const VormString& text, int position, bool) override {
    note(std::to_string(position) + ": " + text.c_str());
  }
  void writeElementStatus(const VormStatus&, const VormString& text, const VormElement&) override {
    note(text.c_str());
  }
  bool hasEntries() const override { return count != 0; }
  void clearEntries() override { count = 0; }
  void writeErrorSummary(const VormString&, const VormString&) override {}

  int count = 0;
  std::string first;

 private:
  void note(const std::string& text) {
    if (count++ == 0) first = text;
  }
};

// Occurrences of `what` in `text` from `from` to `to`.
int Occurrences(const std::string& text, const std::string& what, size_t from = 0,
                size_t to = std::string::npos) {
  int n = 0;
  for (size_t at = text.find(what, from); at < to && at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sample's shape: the condition's text in the paragraphs of steel
// records alone, and the file's paragraph holding every record's key.
void CheckSampleParts(const fs::path& path, const std::string& text, int records) {
  const int steel = Occurrences(text, ", made of steel");
  const std::string file = "File " + DataFile(fs::path(), records).filename().string() + " holds";
  const size_t holds = text.find(file);
  const int keys = holds == std::string::npos ? -1 : Occurrences(text, " K", holds, text.find('\r', holds));
  if (steel != SteelRecords(records) || keys != records)
    throw std::runtime_error(path.string() + ": " + std::to_string(steel) + " records of steel (" +
                             std::to_string(SteelRecords(records)) + " expected) and " + std::to_string(keys) +
                             " keys in the file's paragraph for " + std::to_string(records) + " records");
}

// The saved report holds one table row and one paragraph a record: its
// table's rows, and its paragraphs of a record ("Record " and a number).
int CheckReport(const fs::path& path, int records) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::Open(path.string());
  const int32_t length = doc->length(Story::Main);
  const std::vector<vorm::word::ObjectId> tables = doc->tablesIn(Story::Main, 0, length);
  const int rows = tables.size() == 1 ? doc->table(tables[0]).rows : tables.empty() && !g_rows ? records : -1;
  const std::string text = doc->text(Story::Main, 0, length);
  int paragraphs = 0;
  for (size_t at = text.find("Record "); at != std::string::npos; at = text.find("Record ", at + 1)) ++paragraphs;
  if (rows != records || paragraphs != records)
    throw std::runtime_error(path.string() + ": " + std::to_string(rows) + " table rows and " +
                             std::to_string(paragraphs) + " record paragraphs for " + std::to_string(records) +
                             " records");
  if (g_sample) CheckSampleParts(path, text, records);
  return 0;
}

// A child's measure: wall time from its start to its end, and its peak
// resident memory.
struct Measure {
  double seconds = 0;
  double peakMiB = 0;
};

// Runs `body` in a child process; nothing when it fails.
template <class Body>
std::optional<Measure> InChild(Body body) {
  std::fflush(stdout);
  const auto start = Clock::now();
  if (g_inline) {
    if (body() != 0) return std::nullopt;
    return Measure{Seconds(start, Clock::now()), 0};
  }
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  struct rusage ru {};
  wait4(pid, &status, 0, &ru);
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return Measure{Seconds(start, end), ru.ru_maxrss / 1024.0};
}

// Our road in this (child) process: the servers registered in the
// benchmark's registry, the domains started as the add-in starts them,
// the word processor started in the process, the template opened and its
// report generated and saved.
int RunOurs(const fs::path& root, int records) {
  const fs::path folder = root / ("ours-" + std::to_string(records));
  fs::create_directories(folder);
  const fs::path tpl = folder / "Records.docx";
  fs::copy_file(root / "Records.docx", tpl);
  if (!vorm::base::LoadResourceStrings((SourceFolder() / "home/domains/vorm.rsc").string()))
    throw std::runtime_error("no message texts");
  if (FAILED(CoInitialize(nullptr))) throw std::runtime_error("no COM");
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  if (!status.isOk()) throw std::runtime_error("domains: " + std::string(status.getText().c_str()));
  vorm::word::host::StartOptions options;
  options.loadAddIns = false;
  Word::_Application* raw = nullptr;
  if (FAILED(vorm::word::host::StartApplication(&raw, options))) throw std::runtime_error("no word processor");
  Word::_ApplicationPtr app;
  app.Attach(raw);
  AttachWordApplication(IDispatchPtr(app));
  _variant_t file(tpl.c_str());
  app->GetDocuments()->Open(&file);
  ResetDocumentMap();

  const auto start = Clock::now();
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) throw std::runtime_error("template: " + std::string(status.getText().c_str()));
  MarkerCount markers;
  {
    vorm::generator::VormDocumentGenerator generator(document, markers);
    status = generator.generate(vorm::generator::kModeReport, "");
  }
  const auto done = Clock::now();
  if (!status.isOk())
    throw std::runtime_error("generation: status " + std::to_string(status.getCode()) + " " +
                             status.getText().c_str());
  if (markers.count)
    throw std::runtime_error(std::to_string(markers.count) + " markers, the first: " + markers.first);
  std::printf("      ours %7d records: generated and saved in %8.3f s (%6.2f us a record)\n", records,
              Seconds(start, done), Seconds(start, done) / records * 1e6);
  return 0;
}


// ------------------------------------------------------------ the user's road

fs::path UserFolder(const fs::path& root, int records) { return root / ("user-" + std::to_string(records)); }
fs::path UserExamples(const fs::path& root, int records) { return UserFolder(root, records) / "examples"; }
fs::path UserData(const fs::path& root, int records) { return UserExamples(root, records) / "files" / "data"; }

// The document the user's road opens: the sample, or the flat template.
const char* UserDocument() { return g_sample ? "sample.docx" : "Records.docx"; }

// Runs `program` with `args` in a child, its output into `log`; its exit code
// (-1 when it did not end by itself).
int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::perror("report_build: exec");
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Installs the build as `make demo` does, into the benchmark's registry and
// a user-data folder of its own.
void SetUpUser(const fs::path& root) {
  setenv("XDG_DATA_HOME", (root / "userdata").c_str(), 1);
  const fs::path log = root / "vormsetup.log";
  if (RunProgram(ExecutableFolder() / "vormsetup", {}, log) != 0)
    throw std::runtime_error("vormsetup failed; its output is in " + log.string());
}

// The sample's records: a key, a name, a material and a count, as
// examples/files/data/parts.dat holds them.
void MakeParts(const fs::path& file, int records) {
  std::ofstream out(file);
  out << "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 1; i <= records; ++i) out << "K" << i << ",name of record " << i << "," << Material(i) << "," << i * 7 << "\n";
}

// The demo's layout: the examples beside a link to the shipped home, whose
// vorm.dot the documents are attached to, and a script that generates the
// report and quits.
void PrepareUser(const fs::path& root, int records) {
  const fs::path examples = UserExamples(root, records);
  fs::create_directories(examples);
  fs::create_directory_symlink(SourceFolder() / "home", UserFolder(root, records) / "home");
  fs::copy(SourceFolder() / "examples" / "files", examples / "files", fs::copy_options::recursive);
  if (g_sample) {
    MakeParts(UserData(root, records) / "parts.dat", records);
    fs::copy_file(SourceFolder() / "examples" / "sample.docx", examples / UserDocument());
  } else {
    WriteOurTemplate(examples / UserDocument(), DataFile(root, records), "../home/vorm.dot");
  }
  const char* const command = g_batch ? "Generate &Batch" : "&Generate Report";
  std::ofstream(examples / "generate.script") << "click \"&Vorm\" \"" << command << "\"\nquit nosave\n";
}

// The word processor with the add-in, as a user starts it, in this (child)
// process: it opens the document and plays the script.
int RunUser(const fs::path& root, int records) {
  const fs::path examples = UserExamples(root, records);
  const fs::path log = UserFolder(root, records) / "wordhost.log";
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(examples.c_str()) != 0) return 126;
  setenv("VORM_DIALOGS", "noninteractive", 1);
  const fs::path program = ExecutableFolder() / "wordhost";
  execl(program.c_str(), "wordhost", "--script", "generate.script", UserDocument(), static_cast<char*>(nullptr));
  std::perror("report_build: wordhost");
  return 127;
}

// The sample's report: a row and a paragraph a record, the condition's
// text in the paragraphs of steel records alone, and parts.dat's paragraph
// holding every key.
int CheckUserSample(const fs::path& path, int records) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::Open(path.string());
  const int32_t length = doc->length(Story::Main);
  const std::string text = doc->text(Story::Main, 0, length);
  const int steel = Occurrences(text, ", made of steel");
  const size_t holds = text.find("File parts.dat holds");
  const int keys = holds == std::string::npos ? -1 : Occurrences(text, "K", holds, text.find('\r', holds));
  if (steel != SteelRecords(records) || keys != records)
    throw std::runtime_error(path.string() + ": " + std::to_string(steel) + " records of steel (" +
                             std::to_string(SteelRecords(records)) + " expected) and " + std::to_string(keys) +
                             " keys in the paragraph of parts.dat for " + std::to_string(records) + " records");
  return 0;
}

// What a document generated within itself shows and holds: its text
// without the hidden sections and marks, and its LINK regions.
struct BatchResult {
  std::string shown;
  int links = 0;
};

BatchResult ReadBatchResult(const fs::path& path) {
  using vorm::word::Story;
  auto doc = vorm::word::Document::Open(path.string());
  vorm::word::TextOptions shown;
  shown.includeHidden = false;
  BatchResult result;
  result.shown = doc->text(Story::Main, 0, doc->length(Story::Main), shown);
  for (int32_t i = 1; i <= doc->commentCount(); ++i)
    if (doc->commentInitials(doc->commentAt(i)) == "LINK") ++result.links;
  return result;
}

// The sample generated within itself: the condition's text shown for the
// records of steel alone and a LINK region for each record of the table's
// section, of the paragraphs' and of parts.dat's keys nested in its file's
// block. After the second run, the same text and regions as the copy the
// run kept of the document before it (the first run's result).
int CheckBatchDocument(const fs::path& root, int records, bool second) {
  const fs::path path = UserExamples(root, records) / "sample.docx";
  const BatchResult result = ReadBatchResult(path);
  const int steel = Occurrences(result.shown, ", made of steel");
  if (steel != SteelRecords(records) || result.links < 3 * records)
    throw std::runtime_error(path.string() + ": " + std::to_string(steel) + " records of steel shown (" +
                             std::to_string(SteelRecords(records)) + " expected) and " +
                             std::to_string(result.links) + " LINK regions for " + std::to_string(records) +
                             " records");
  if (!second) return 0;
  const BatchResult first = ReadBatchResult(UserExamples(root, records) / "samplePrev.docx");
  if (first.shown != result.shown || first.links != result.links)
    throw std::runtime_error(path.string() + ": the second run changed the document: " +
                             std::to_string(result.links) + " LINK regions against " + std::to_string(first.links) +
                             (first.shown == result.shown ? ", the same text" : ", another text"));
  return 0;
}

// The last lines of a program's output, for a run that failed.
void PrintTail(const fs::path& log) {
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
    std::printf("       %s\n", lines[i].c_str());
}

// The report the user's road saved beside the document, checked.
int CheckUserReport(const fs::path& root, int records) {
  const std::string name = std::string(UserDocument()).replace(std::string(UserDocument()).size() - 5, 5, "Rpt.docx");
  const fs::path report = UserExamples(root, records) / name;
  if (!fs::exists(report)) throw std::runtime_error("no report " + report.string());
  return g_sample ? CheckUserSample(report, records) : CheckReport(report, records);
}

}  // namespace

namespace {

// The report our road saved beside the template.
fs::path ReportOf(const fs::path& folder) {
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".docx" && e.path().filename() != "Records.docx") return e.path();
  throw std::runtime_error("no report in " + folder.string());
}

fs::path NodeModules() { return ExecutableFolder().parent_path().parent_path() / "bench" / "node_modules"; }

// The yardstick in a child process of its own: node with the script.
int RunTheirs(const fs::path& root, int records) {
  const fs::path script = SourceFolder() / "benchmarks" / "report_docxtemplater.js";
  const std::string out = (root / ("theirs-" + std::to_string(records) + ".docx")).string();
  const bool userSample = g_user && g_sample;
  const std::string data = (userSample ? UserData(root, records) / "parts.dat" : DataFile(root, records)).string();
  const std::string folder = (userSample ? UserData(root, records) : DataFolder(root, records)).string();
  const std::string tpl = (root / "Template.docx").string();
  setenv("NODE_PATH", NodeModules().c_str(), 1);
  // The sample's shape names the folder whose files it walks.
  execlp("node", "node", script.c_str(), tpl.c_str(), data.c_str(), out.c_str(),
         g_sample ? folder.c_str() : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
  std::perror("report_build: node");
  return 1;
}

// Runs a side's body, reporting a failure as its message.
template <class Body>
int Guarded(const char* side, Body body) {
  try {
    const int rc = body();
    std::fflush(stdout);
    return rc;
  } catch (const _com_error& e) {
    const _bstr_t d = e.Description();
    std::fprintf(stderr, "report_build (%s): 0x%08X %s\n", side, static_cast<unsigned>(e.Error()),
                 d.length() ? static_cast<const char*>(d) : "");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report_build (%s): %s\n", side, e.what());
  }
  return 1;
}

void Print(const char* side, int records, const Measure& m) {
  std::printf("%-6s %7d records  %8.3f s  %7.2f us a record  peak %7.1f MiB (%5.2f KB a record)\n", side, records,
              m.seconds, m.seconds / records * 1e6, m.peakMiB, m.peakMiB * 1024.0 / records);
}

// Generate Batch on the user's road, twice: the second run generates within
// the first one's result. Each run timed whole and checked; false when one
// fails.
bool RunBatchTwice(const fs::path& root, int records) {
  for (int run = 1; run <= 2; ++run) {
    std::optional<Measure> measure = InChild([&] { return RunUser(root, records); });
    if (measure && g_check &&
        !InChild([&] { return Guarded("check", [&] { return CheckBatchDocument(root, records, run == 2); }); }))
      measure.reset();
    const char* const side = run == 1 ? "first" : "second";
    if (!measure) {
      std::printf("%-6s %7d records  failed; the end of the word processor's output:\n", side, records);
      PrintTail(UserFolder(root, records) / "wordhost.log");
      return false;
    }
    Print(side, records, *measure);
  }
  return true;
}

// Said for --help; a call with an option it does not know gets one line.
constexpr const char* kHelp =
    "Usage: report_build [ours|theirs] [user] [batch] [sample] [optimised] [paragraphs] [keep] [inline]\n"
    "                    [nocheck] [plain] [nomastertables] [runs=N] [RECORDS...]\n"
    "\n"
    "Generates the report of a delimited data file of RECORDS records (default 1000\n"
    "10000 100000) through the system's own road (ours) beside the same report\n"
    "rendered by docxtemplater (theirs), default both, and prints the times, the\n"
    "peak memories and their ratios. \"batch\" times Generate Batch in the word\n"
    "processor twice instead, the second run over the first's result (default\n"
    "1000 3000 10000). benchmarks/README.md tells the words.\n"
    "\n"
    "Examples:\n"
    "  report_build plain 10000\n"
    "  report_build batch 3000\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "report_build: unknown argument %s (report_build --help tells how to call it)\n", argv[i]);
      return 2;
    }
  std::vector<int> sizes;
  bool ours = false, theirs = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "ours") ours = true;
    else if (arg == "theirs") theirs = true;
    else if (arg == "keep") g_keep = true;
    else if (arg == "paragraphs") g_rows = false;
    else if (arg == "inline") g_inline = true;
    else if (arg == "nocheck") g_check = false;
    else if (arg == "plain") g_plain = true;
    else if (arg == "nomastertables") g_masterTables = false;
    else if (arg == "sample") g_sample = true;
    else if (arg == "optimised") g_optimised = true;
    else if (arg == "user") g_user = true;
    else if (arg == "batch") g_user = g_batch = true;
    else if (arg.rfind("runs=", 0) == 0) g_runs = std::atoi(arg.c_str() + 5);
    else sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = g_batch ? std::vector<int>{1000, 3000, 10000} : std::vector<int>{1000, 10000, 100000};
  if (g_user) {
    // The user's road: the sample unless "plain" asks for the flat template
    // (Generate Batch always takes the sample).
    g_sample = g_batch || !g_plain;
    g_plain = true;
    g_optimised = g_inline = false;
  }
  if (g_sample && !g_optimised) g_plain = true;
  if (!ours && !theirs) ours = theirs = true;
  if (g_batch && !ours) {
    std::fprintf(stderr, "report_build: batch measures our side alone; leave out \"theirs\"\n");
    return 2;
  }
  if (g_batch && theirs) {
    std::printf("batch: Generate Batch has no docxtemplater counterpart; ours alone\n");
    theirs = false;
  }
  if (theirs && !fs::exists(NodeModules() / "docxtemplater")) {
    std::printf("docxtemplater is not installed in %s (make bench installs it): its side is skipped\n",
                NodeModules().c_str());
    theirs = false;
  }
  const fs::path root = fs::temp_directory_path() / ("report_build-" + std::to_string(getpid()));
  int rc = 0;
  try {
    fs::create_directories(root / "registry");
    fs::create_directories(root / "home" / "domains" / "kdvi");
    fs::create_directories(root / "userdata");
    setenv("VORM_REGISTRY", (root / "registry").c_str(), 1);
    if (!g_user) {
      setenv("VORM_HOME", (root / "home").c_str(), 1);
      setenv("USER_DATA", (root / "userdata").c_str(), 1);
    }
    setenv("VORM_DIALOGS", "noninteractive", 1);
    // The settings are read from the environment when neither the registry
    // nor the settings file has them.
    if (ours && !g_plain) {
      setenv("OptimizeReportGeneration", "TRUE", 1);
      setenv("MaxNumRepeatBlocks", std::to_string(g_runs).c_str(), 1);
      if (g_masterTables) {
        setenv("OptimizeMasterTableGeneration", "TRUE", 1);
        setenv("ParaReplacementChar", "~", 1);
      } else {
        unsetenv("OptimizeMasterTableGeneration");
      }
      std::printf("ours: optimised road (OptimizeReportGeneration TRUE, MaxNumRepeatBlocks %d), master tables %s\n",
                  g_runs, g_masterTables ? "on (OptimizeMasterTableGeneration TRUE, ParaReplacementChar ~)" : "off");
    } else if (ours) {
      unsetenv("OptimizeReportGeneration");
      unsetenv("OptimizeMasterTableGeneration");
      std::printf("ours: plain road (OptimizeReportGeneration off), the default settings\n");
    }
    if (g_batch)
      std::printf("ours: the user's road, wordhost with the add-in playing Generate Batch on a copy of "
                  "examples/sample.docx, then again on its result\n");
    else if (g_user)
      std::printf("ours: the user's road, wordhost with the add-in playing Generate Report on %s\n",
                  g_sample ? "a copy of examples/sample.docx" : "the flat template");
    else if (g_sample)
      std::printf("template: the sample's shape (a table, a condition, a section nested in another)\n");
    for (int records : sizes) {
      if (!g_user || !g_sample) MakeData(root, records);
      if (g_user) PrepareUser(root, records);
    }
    if (g_user && g_sample) WriteTheirUserSample(root / "Template.docx");
    else if (g_sample) WriteTheirSample(root / "Template.docx");
    else WriteTheirTemplate(root / "Template.docx");
    if (ours && g_user) {
      SetUpUser(root);
    } else if (ours) {
      // The servers are registered by a child, so that none is loaded in
      // this process and every measured child starts as small as it can.
      const auto registered = InChild([] {
        return Guarded("register", [] {
          vorm::bench::RegisterServers();
          return 0;
        });
      });
      if (!registered) throw std::runtime_error("the servers could not be registered");
    }
    for (int records : sizes) {
      std::optional<Measure> mine, yard;
      if (ours && g_batch) {
        if (!RunBatchTwice(root, records)) rc = 1;
      } else if (ours && g_user) {
        mine = InChild([&] { return RunUser(root, records); });
        if (mine && g_check && !InChild([&] { return Guarded("check", [&] { return CheckUserReport(root, records); }); }))
          mine.reset();
        if (mine) {
          Print("ours", records, *mine);
        } else {
          std::printf("ours   %7d records  failed; the end of the word processor's output:\n", records);
          PrintTail(UserFolder(root, records) / "wordhost.log");
          rc = 1;
        }
      } else if (ours) {
        if (g_sample) WriteOurSample(root / "Records.docx", DataFile(root, records));
        else WriteOurTemplate(root / "Records.docx", DataFile(root, records));
        mine = InChild([&] { return Guarded("ours", [&] { return RunOurs(root, records); }); });
        fs::remove(root / "Records.docx");
        const fs::path folder = root / ("ours-" + std::to_string(records));
        // Read back in a child too, so that this process stays small.
        if (mine && g_check && !InChild([&] { return Guarded("check", [&] { return CheckReport(ReportOf(folder), records); }); }))
          mine.reset();
        if (mine) {
          Print("ours", records, *mine);
          if (g_keep) std::printf("       kept %s\n", ReportOf(folder).c_str());
          else fs::remove_all(folder);
        } else {
          std::printf("ours   %7d records  failed (see above)\n", records);
          rc = 1;
        }
      }
      if (theirs) {
        yard = InChild([&] { return RunTheirs(root, records); });
        if (yard) {
          Print("theirs", records, *yard);
          if (g_keep) std::printf("       kept %s\n", (root / ("theirs-" + std::to_string(records) + ".docx")).c_str());
        } else {
          std::printf("theirs %7d records  failed (see above)\n", records);
          rc = 1;
        }
      }
      if (mine && yard)
        std::printf("       %7d records  ours/theirs: time %5.2f, peak memory %5.2f\n", records,
                    mine->seconds / yard->seconds, mine->peakMiB / yard->peakMiB);
      if (g_user && !g_keep) fs::remove_all(UserFolder(root, records));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report_build: %s\n", e.what());
    rc = 1;
  }
  if (!g_keep) fs::remove_all(root);
  return rc;
}
