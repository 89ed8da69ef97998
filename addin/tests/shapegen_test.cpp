// The roads' agreement as the test: template shapes composed from a seed
// (shapegen.h) go every road the word processor offers, the plain report,
// the optimised report, the optimised report with master tables, Generate
// Batch four times (the same data twice, changed data, the first data
// again) and Generate Web Page, and each shape is held to:
// - every road shows what the plain report shows, but where a decision
//   says the road differs (kRoadDifferences);
// - every file a road writes opens again and its parts parse, each note
//   reference with a note of its own;
// - Generate Batch again over the same data leaves the same document and
//   the same command marks, and over the first data after changed data
//   shows the first run's document again; every later run holds the
//   pictures, notes and controls the first holds (over changed data where
//   it holds as many records);
// - a shape that must be refused is refused on every road, naming the
//   command, its template left byte for byte as it was.
// Faults known and being mended (kKnownFaults) are reported, not failed.
// A fixed corpus of seeds runs here in parts that run side by side; a
// larger one runs with SHAPES_COUNT set (fuzz/shapes, README "Fuzzing").
// Each shape a larger run found failing stands in kFixedShapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "addin/tests/shapegen.h"
#include "addin/tests/shell_support.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"

// A namespace of its own: the test programs are built in unity batches.
namespace shelltest::shapegen {
namespace {

// The fixed corpus: kCorpusParts parts of kPartShapes shapes from kCorpusSeed on.
constexpr uint32_t kCorpusSeed = 20261218;
constexpr size_t kCorpusParts = 5;
constexpr size_t kPartShapes = 4;

// Shapes the generator found failing, each cut down to what fails. Those
// whose fault is mended agree on every road; the others fail as their entry
// in kKnownFaults says.
const GenShape kFixedShapes[] = {
    // A footnote in a block.
    {0, "Parts<O>\nBefore\n<M><R>Item {N} @FN@ \n<r><m>After\nEnd", 2, Values::kPlain, ""},
    // A nested table in a table section's row (seed 20261231).
    {0, "Parts<O>\nTable<M0>\n[<R>{K} <B>cell<b>|[{K}|{M}]<r><m>]After\nEnd", 1, Values::kPlain, ""},
    // Tables in cells of a table section's block of two rows.
    {0, "Parts<O>\nTable<M0>\n[<R>[{K}|{M}]|{N}/{M}|[{K}|{C}]<r>/<m>Total|row]After\nEnd", 2, Values::kMultiLine, ""},
    // A table opening a later row of a block, a row below the block's rows
    // (seed 1797700041).
    {0, "Parts<O>\nTable<M1>\n[Key|Name/<R>{N}|{N}/[{K}|{M}]|{C}<r>/Total|row]<m>After\nEnd", 3, Values::kPlain, ""},
    // The same within the document over no record, a section in the block
    // (seed 1797700119).
    {0, "Parts<O>\nTable<M1>\n[Key|Name/<R>{N} <B>cell<b>|{@N} @FLD@/[{K}|{M}]|<S><T> {N}<t><s><r><m>]After\nEnd", 0,
     Values::kEmpty, ""},
    // A picture DISPLAY in a paragraph block (seed 20261224).
    {0, "Parts<O>\n<M><R>Line @PIC@\n<r><m>End", 3, Values::kPlain, ""},
    // An empty value in a block within the document (seed 20261223).
    {0, "Parts<O>\n<M><R>Item {N} tail\n<r><m>End", 2, Values::kEmpty, ""},
    // A text box in a block within the document (seed 20261221).
    {0, "Parts<O>\n<M><R>Item {K} @(Boxed note@)\n<r><m>End", 2, Values::kPlain, ""},
    // A content control around a DISPLAY (seed 20261235).
    {0, "Parts<O>\n<M><R>Part @SDT({M}@SDT) \n<r><m>End", 2, Values::kPlain, ""},
    // A value of several lines (seed 20261221).
    {0, "Parts<O>\nIntro<M>\n<R>%Note on {N}  {C}  {K} \n<r><m>\nEnd", 2, Values::kMultiLine, ""},
    // A picture DISPLAY last in a table row (seed 1797587697).
    {0, "Parts<O>\nTable<M0>\n[<R>{N}|{@N}/@PIC@|@PIC@<r><m>]After\nEnd", 2, Values::kPlain, ""},
    // A numbered paragraph in a block over no record, on the page (seed 1797587706).
    {0, "Parts<O>\n<M><R>#Line {K}\nItem {M}\n<r><m>After\n#Note\nEnd", 0, Values::kPlain, ""},
    // An item of a list's second level first in a block, on the page (seed 1797800002).
    {0, "Parts<O>\n<M><R>Item {N}\n##Item <H>{K}<h> \n<r><m>End", 1, Values::kPlain, ""},
    // An empty value in a link's text in a block, within the document (seed 1797800075).
    {0, "Parts<O>\n<M><R>Line <H>{N}<h> \n<r><m>End", 1, Values::kEmpty, ""},
    // A value of several lines in a second-level list paragraph in a block (seed 1797800044).
    {0, "Parts<O>\n<M><R>#Note\n##Item {N} \n<r><m>End", 2, Values::kMultiLine, ""},
    // A DISPLAY in a text box in a block: refused on every road (seed 20261234).
    {0, "Parts<O>\n<M><R>#Line {K}\nItem {K} @(Name: {N}@)\n<r><m>\nEnd", 6, Values::kEmpty,
     "The command DISPLAY row.Field02 stands in a text box"},
    // A block of a paragraph with a nested section and a numbered item, a
    // second-level item of the same list after it (seed 1797590038).
    {0, "Parts<O>\n<M><R>Item {K} holds<S><T> {C}<t><s> \n#Item {C}\n<r><m>##Part\nEnd", 3, Values::kPlain, ""},
    // The list a block's end cuts at two levels goes on after the blocks at
    // both.
    {0, "Parts<O>\n<M><R>Item {K}\n#Item {C}\n##Sub {K}\n<r><m>##Part\n#Next\nEnd", 3, Values::kPlain, ""},
    // Bold text in the first cell of a later row of a table section's block,
    // within the document over changed data (seed 1797900039).
    {0, "Parts<O>\nTable<M0>\n[<R>x|y/<B>cell<b>|x<r><m>]After\nEnd", 1, Values::kPlain, ""},
    // The same with a row below the block (seed 1797900058).
    {0, "Parts<O>\nTable<M0>\n[<R>x|y/<B>cell<b>|x<r>/<m>Total|row]After\nEnd", 1, Values::kPlain, ""},
    // A value of several lines in a section nested in a block, within the
    // document over the first data again (seed 1797900056).
    {0, "Parts<O>\n<M><R><S><T>{N}<t><s>\n<r><m>\nEnd", 1, Values::kMultiLine, ""},
};

struct RoadWay {
  Road road;
  const char* click;
  std::vector<std::pair<const char*, const char*>> settings;
};

const RoadWay kWays[] = {
    {kPlain, "&Generate Report", {}},
    {kOptimised, "&Generate Report", {{"OptimizeReportGeneration", "TRUE"}, {"MaxNumRepeatBlocks", "2"}}},
    {kMasterTables,
     "&Generate Report",
     {{"OptimizeReportGeneration", "TRUE"}, {"OptimizeMasterTableGeneration", "TRUE"}, {"ParaReplacementChar", "~"}}},
    {kBatch, "Generate &Batch", {}},
    {kPage, "Generate &Web Page", {}},
};

// What one shape did on one road: each run's failure ("" when it
// succeeded) and what it made.
struct Outcome {
  std::vector<std::string> failures;
  std::vector<Reading> readings;
};

// The faults of one shape, each named with its road and check.
struct Finding {
  Road road;
  std::string what;
};

class ShapeCorpus : public ServedHomeTest<::testing::TestWithParam<size_t>> {
 protected:
  ShapeCorpus() : ServedHomeTest("shapegen", ServedHome::WebPage::kWith) {}

  // The shapes' templates and data in `folder`: shape<i>.docx reading data<i>.
  void MakeShapes(const std::vector<GenShape>& shapes, const std::string& folder) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      const std::string data = "data" + std::to_string(i);
      std::filesystem::create_directories(folder + "/" + data);
      std::filesystem::copy_file(SourceFolder("examples/files/pictures/logo.png"), folder + "/" + data + "/logo.png");
      WriteData(shapes[i], folder, i, false);
      WriteGenTemplate(shapes[i], folder + "/shape" + std::to_string(i) + ".docx", data, root + "/home/vorm.dot");
    }
    // Saved by the word processor, as a user's template is.
    std::string steps = "addin ../home/vormmacros.dot\n";
    for (size_t i = 0; i < shapes.size(); ++i) steps += "open shape" + std::to_string(i) + ".docx\nsave\n";
    vorm::testing::WriteFile(folder + "/save.script", steps + "quit nosave\n");
    vorm::testing::WriteFile(folder + "/save.answers", "");
    const vorm::testing::ProgramRun run =
        vorm::testing::RunBuildProgram("wordhost", "--answers save.answers --script save.script", folder);
    ASSERT_EQ(run.status, 0) << run.output;
  }
  static void WriteData(const GenShape& shape, const std::string& folder, size_t i, bool changed) {
    vorm::testing::WriteFile(folder + "/data" + std::to_string(i) + "/parts.dat",
                             GenDataFile(shape.records, shape.values, changed));
  }

  // Clicks the road's button on each template in `folder`, in one word
  // processor for as long as the steps succeed; a step that fails ends its
  // word processor, and the next shape goes on in a new one. Each shape's
  // failure, "" for none.
  static std::vector<std::string> Click(const RoadWay& way, const std::string& folder, size_t count,
                                        const std::string& name) {
    std::vector<std::string> failures(count);
    const size_t perShape = 2;
    for (size_t from = 0; from < count;) {
      std::string steps = "addin ../home/vormmacros.dot\n";
      for (size_t i = from; i < count; ++i)
        steps += "open shape" + std::to_string(i) + ".docx\nclick \"&Vorm\" \"" + way.click + "\"\n";
      steps += "quit nosave\n";
      const std::string script = name + std::to_string(from);
      vorm::testing::WriteFile(folder + "/" + script + ".script", steps);
      vorm::testing::WriteFile(folder + "/" + script + ".answers", "");
      const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(
          "wordhost", "--answers " + script + ".answers --script " + script + ".script", folder);
      if (run.status == 0) break;
      const size_t at = run.output.find("step at line ");
      if (at == std::string::npos) {
        for (size_t i = from; i < count; ++i) failures[i] = "the word processor failed: " + run.output;
        break;
      }
      const size_t line = std::stoul(run.output.substr(at + 13));
      const size_t failed = from + (line - 2) / perShape;
      failures[std::min(failed, count - 1)] = run.output.substr(at);
      from = failed + 1;
    }
    return failures;
  }

  // Takes every road over the shapes; the outcomes by road, then shape.
  std::vector<std::vector<Outcome>> TakeRoads(const std::vector<GenShape>& shapes, const std::string& made) {
    std::vector<std::vector<Outcome>> outcomes(kRoadCount, std::vector<Outcome>(shapes.size()));
    for (const RoadWay& way : kWays) {
      const std::string folder = RoadFolder(way.road);
      std::filesystem::copy(made, folder, std::filesystem::copy_options::recursive);
      for (const auto& [name, value] : way.settings) setenv(name, value, 1);
      // Within the document four runs: the same data twice, changed data,
      // the first data again.
      const int runs = way.road == kBatch ? 4 : 1;
      for (int run = 0; run < runs; ++run) {
        if (way.road == kBatch && run >= 2)
          for (size_t i = 0; i < shapes.size(); ++i) WriteData(shapes[i], folder, i, run == 2);
        const std::vector<std::string> failures = Click(way, folder, shapes.size(), "run" + std::to_string(run));
        for (size_t i = 0; i < shapes.size(); ++i) {
          const std::string name = folder + "/shape" + std::to_string(i);
          Outcome& outcome = outcomes[way.road][i];
          outcome.failures.push_back(failures[i]);
          outcome.readings.push_back(way.road == kPage    ? ReadPage(name + ".htm")
                                     : way.road == kBatch ? ReadDocument(name + ".docx")
                                                          : ReadDocument(name + "Rpt.docx"));
        }
      }
      for (const auto& [name, value] : way.settings) unsetenv(name);
    }
    return outcomes;
  }

  // What is wrong with shape `i` on the roads.
  std::vector<Finding> Check(const GenShape& shape, size_t i, const std::vector<std::vector<Outcome>>& outcomes,
                             const std::string& made) {
    std::vector<Finding> findings;
    const std::string shapeName = "shape" + std::to_string(i);
    const std::set<std::string> features = FeaturesOf(shape);
    const std::string before = vorm::testing::ReadFile(made + "/" + shapeName + ".docx");
    const Reading& plain = outcomes[kPlain][i].readings[0];
    for (const RoadWay& way : kWays) {
      const Outcome& outcome = outcomes[way.road][i];
      const std::string folder = RoadFolder(way.road);
      const auto find = [&](const std::string& what) { findings.push_back({way.road, what}); };
      if (!shape.refusal.empty()) {
        for (size_t run = 0; run < outcome.failures.size(); ++run)
          if (outcome.failures[run].find(shape.refusal) == std::string::npos)
            find("run " + std::to_string(run + 1) + " not refused naming \"" + shape.refusal + "\": " +
                 outcome.failures[run]);
        if (vorm::testing::ReadFile(folder + "/" + shapeName + ".docx") != before) find("the template changed");
        for (const char* made : {"Rpt.docx", ".htm", "Prev.docx", "RptFailed.docx", "Failed.htm"})
          if (std::filesystem::exists(folder + "/" + shapeName + made)) find(std::string("wrote ") + shapeName + made);
        continue;
      }
      for (size_t run = 0; run < outcome.failures.size(); ++run)
        if (!outcome.failures[run].empty()) find("run " + std::to_string(run + 1) + " failed: " + outcome.failures[run]);
      for (size_t run = 0; run < outcome.readings.size(); ++run)
        if (!outcome.readings[run].broken.empty())
          find("run " + std::to_string(run + 1) + " wrote a broken file" + outcome.readings[run].broken);
      const Reading& first = outcome.readings[0];
      const bool differs = std::any_of(kRoadDifferences, kRoadDifferences + kRoadDifferenceCount,
                                       [&](const RoadDifference& d) { return d.road == way.road && features.count(d.feature); });
      if (way.road != kPlain && !differs && first.structure != plain.structure)
        find("shows\n" + first.structure + "where the plain report shows\n" + plain.structure);
      // The pictures and notes shown (the page has no content controls).
      if (way.road != kPlain && way.road != kPage && !first.things.empty() && first.things != plain.things)
        find("holds " + first.things + " where the plain report holds " + plain.things);
      if (way.road == kPage && !first.things.empty() && plain.things.rfind(first.things, 0) != 0)
        find("holds " + first.things + " where the plain report holds " + plain.things);
      if (way.road != kPage && shape.markup.find("@SDT(") != std::string::npos &&
          first.things.find(" controls 0") != std::string::npos)
        find("dropped the content controls");
      if (way.road != kBatch) continue;
      const Reading& again = outcome.readings[1];
      if (again.structure != first.structure) find("the second run shows\n" + again.structure + "the first\n" + first.structure);
      if (again.marks != first.marks) find("the second run leaves the marks\n" + again.marks + "the first\n" + first.marks);
      const Reading& back = outcome.readings[3];
      if (back.structure != first.structure)
        find("the run over the first data again shows\n" + back.structure + "the first\n" + first.structure);
      // Every later run holds the pictures, notes and controls of the first:
      // over the same data, and over the changed data where it holds as many
      // records (a block of a record new in that run holds them too).
      for (size_t run = 1; run < outcome.readings.size(); ++run) {
        if (run == 2 && shape.records < 2) continue;
        if (outcome.readings[run].things != first.things)
          find("run " + std::to_string(run + 1) + " holds " + outcome.readings[run].things + " where the first holds " +
               first.things);
      }
    }
    // Every file in the roads' folders opens again.
    for (const RoadWay& way : kWays) {
      const std::string folder = RoadFolder(way.road);
      for (const char* suffix : {"Prev.docx", "RptFailed.docx", "RptCancelled.docx", "Failed.htm"}) {
        const std::string path = folder + "/" + shapeName + suffix;
        if (!std::filesystem::exists(path)) continue;
        const Reading reading = std::string(suffix).find(".htm") != std::string::npos ? ReadPage(path) : ReadDocument(path);
        if (!reading.broken.empty()) findings.push_back({way.road, std::string("wrote a broken ") + suffix + reading.broken});
      }
    }
    return findings;
  }

  // Takes the shapes over every road and checks them; faults of the known
  // ones are told, the others fail the test.
  void RunShapes(const std::vector<GenShape>& shapes, const std::string& label) {
    prefix_ = label;
    const std::string made = root + "/" + label + " made";
    MakeShapes(shapes, made);
    const std::vector<std::vector<Outcome>> outcomes = TakeRoads(shapes, made);
    for (size_t i = 0; i < shapes.size(); ++i) {
      const GenShape& shape = shapes[i];
      const std::set<std::string> features = FeaturesOf(shape);
      std::set<size_t> knownFired;
      for (const Finding& finding : Check(shape, i, outcomes, made)) {
        const KnownFault* known = nullptr;
        for (size_t k = 0; k < kKnownFaultCount; ++k) {
          const KnownFault& fault = kKnownFaults[k];
          if (features.count(fault.feature) &&
              std::find(fault.roads.begin(), fault.roads.end(), finding.road) != fault.roads.end()) {
            known = &fault;
            knownFired.insert(k);
            break;
          }
        }
        const std::string where = std::string(kRoadNames[finding.road]) + ", " + Describe(shape) + ":\n" + finding.what;
        if (known) std::cout << "[ known ] " << known->issue << "\n  " << where << "\n";
        else ADD_FAILURE() << where;
      }
      for (size_t k = 0; k < kKnownFaultCount && shape.refusal.empty(); ++k)
        if (features.count(kKnownFaults[k].feature) && !knownFired.count(k))
          std::cout << "[ no fault ] " << kKnownFaults[k].issue << ": " << Describe(shape) << " shows none of it\n";
    }
    std::cout << "[ shapes ] " << label << ": " << shapes.size() << " shapes on " << kRoadCount << " roads\n";
  }

  // The folder a road takes the shapes of the run in, beside the home.
  std::string RoadFolder(Road road) const { return root + "/" + prefix_ + " " + kRoadNames[road]; }

  std::string prefix_;
};

std::vector<GenShape> Shapes(uint32_t seed, size_t count) {
  std::vector<GenShape> shapes;
  for (size_t i = 0; i < count; ++i) shapes.push_back(ComposeShape(seed + static_cast<uint32_t>(i)));
  return shapes;
}

TEST_P(ShapeCorpus, EveryRoadAgreesWithThePlainReport) {
  const uint32_t seed = kCorpusSeed + static_cast<uint32_t>(GetParam() * kPartShapes);
  RunShapes(Shapes(seed, kPartShapes), "seeds " + std::to_string(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShapeCorpus, ::testing::Range<size_t>(0, kCorpusParts));

// The fixed shapes in parts of kPartShapes, side by side.
class FixedShapes : public ShapeCorpus {};

TEST_P(FixedShapes, Agree) {
  const size_t from = GetParam() * kPartShapes;
  const size_t to = std::min(from + kPartShapes, std::size(kFixedShapes));
  RunShapes(std::vector<GenShape>(kFixedShapes + from, kFixedShapes + to), "fixed shapes " + std::to_string(from));
}

INSTANTIATE_TEST_SUITE_P(Found, FixedShapes,
                         ::testing::Range<size_t>(0, (std::size(kFixedShapes) + kPartShapes - 1) / kPartShapes));

// One shape by hand, to look at what each road made: SHAPES_MARKUP (the
// markup, "\n" written as such), SHAPES_RECORDS (3 when not set) and
// SHAPES_VALUES (0 plain, 1 empty, 2 long, 3 multi-line); the folder is kept
// at SHAPES_KEEP when set. Skipped without SHAPES_MARKUP.
TEST_F(ShapeCorpus, OneShape) {
  const char* markup = std::getenv("SHAPES_MARKUP");
  if (!markup) GTEST_SKIP() << "SHAPES_MARKUP not set";
  GenShape shape;
  for (const char* c = markup; *c; ++c) {
    if (c[0] == '\\' && c[1] == 'n') {
      shape.markup += '\n';
      ++c;
    } else {
      shape.markup += *c;
    }
  }
  if (const char* records = std::getenv("SHAPES_RECORDS")) shape.records = std::atoi(records);
  if (const char* values = std::getenv("SHAPES_VALUES")) shape.values = static_cast<Values>(std::atoi(values));
  if (const char* refusal = std::getenv("SHAPES_REFUSAL")) shape.refusal = refusal;
  RunShapes({shape}, "one");
  std::cout << "template:\n" << ReadDocument(root + "/one made/shape0.docx").structure;
  for (const RoadWay& way : kWays) {
    const std::string name = RoadFolder(way.road) + "/shape0";
    const Reading reading = way.road == kPage    ? ReadPage(name + ".htm")
                            : way.road == kBatch ? ReadDocument(name + ".docx")
                                                 : ReadDocument(name + "Rpt.docx");
    std::cout << kRoadNames[way.road] << " (" << reading.things << "):\n" << reading.structure;
  }
  if (const char* keep = std::getenv("SHAPES_KEEP"))
    std::filesystem::copy(root, keep, std::filesystem::copy_options::recursive);
}

// The larger run: SHAPES_COUNT shapes from SHAPES_SEED (the time when not
// set), in parts of SHAPES_PART; skipped without SHAPES_COUNT.
TEST_F(ShapeCorpus, LargerRun) {
  const char* count = std::getenv("SHAPES_COUNT");
  if (!count) GTEST_SKIP() << "SHAPES_COUNT not set";
  const char* seedText = std::getenv("SHAPES_SEED");
  const uint32_t seed = seedText ? static_cast<uint32_t>(std::stoul(seedText)) : static_cast<uint32_t>(std::time(nullptr));
  const size_t total = std::stoul(count);
  const char* partText = std::getenv("SHAPES_PART");
  const size_t part = partText ? std::max<size_t>(std::stoul(partText), 1) : 8;
  std::cout << "[ shapes ] SHAPES_SEED=" << seed << " SHAPES_COUNT=" << total << std::endl;
  for (size_t from = 0; from < total; from += part) {
    const uint32_t first = seed + static_cast<uint32_t>(from);
    RunShapes(Shapes(first, std::min(part, total - from)), "seeds " + std::to_string(first));
  }
}

}  // namespace
}  // namespace shelltest::shapegen
