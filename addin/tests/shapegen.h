// The generator of template shapes that the roads' agreement is tested on:
// a seeded composer of templates in the shape grammar (shape_markup.h) with
// markers of its own for what the grammar cannot write (footnotes, fields,
// tracked changes, content controls, section and column breaks, text
// boxes, merged cells, pictures), data of 0, 1, 2 and many records with
// empty, long and multi-line values, the writer of such a template, the
// readers of what a road made, and the two tables the checker reads: where
// a road differs from the plain report on purpose, and the faults known
// and being mended.
// Running it (as the README points here):
// The report roads are held to each other by a generator of template shapes
// (`addin/tests/shapegen*`): each shape, composed from a seed, goes the
// plain, optimised and master tables' report, Generate Batch four times and
// Generate Web Page, and must show what the plain report shows (but where
// the checker's table of decisions says a road differs), write files that
// open again, keep its document over Generate Batch, or be refused on every
// road with its template untouched. `make test` runs a fixed corpus
// (`Seeds/ShapeCorpus.*`) and the shapes found failing
// (`Found/FixedShapes.*`); the larger run is `fuzz/shapes` after a test build
// (`SHAPES_COUNT=200 SHAPES_SEED=N SHAPES_JOBS=2 fuzz/shapes`; it prints its
// seed first, and the seed gives the same shapes again). One shape by hand:
// `SHAPES_MARKUP='Parts<O>\n<M><R>Item {N}\n<r><m>End' build/test/bin/test_addin
// --gtest_filter='*ShapeCorpus.OneShape'` prints what each road made. A shape
// found failing goes into `kFixedShapes` of `addin/tests/shapegen_test.cpp`,
// and its fault, until mended, into the checker's `kKnownFaults`.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace shelltest::shapegen {

// The kinds of values the records' names take.
enum class Values { kPlain, kEmpty, kLong, kMultiLine };

struct GenShape {
  uint32_t seed = 0;
  // The template in the shape grammar and these markers of its own, each
  // between blanks of its paragraph:
  //   @FN@          a footnote ("Note N.")
  //   @FLD@         a field whose result is "Fixed words"
  //   @DEL@ @INS@   a tracked deletion ("gone"), a tracked insertion ("added")
  //   @CB@          a column break
  //   @SB@          the paragraph ends a section of the document (next page)
  //   @SDT( @SDT)   a content control around what stands between
  //   @( @)         a text box holding what stands between
  //   @PIC@         a DISPLAY of a picture file's picture
  //   @V@ @C@ @S@ @X@  opening a cell: merge down starts, goes on; the cell
  //                 spans two columns, the cell is not there
  std::string markup;
  int records = 3;  // how many records the data file holds
  Values values = Values::kPlain;
  // What every road says as it refuses the template; empty when no road may.
  std::string refusal;
};

// The shape of `seed`: the same seed gives the same shape on every machine.
GenShape ComposeShape(uint32_t seed);

// One line a shape, to name it in a failure and to write it as a fixed case.
std::string Describe(const GenShape& shape);

// The data file of `count` records with `values`; `changed`: one record
// gone, one come, a name changed (for the second data of a run within the
// document).
std::string GenDataFile(int count, Values values, bool changed);

// Writes the shape's template at `path` (based on `macroTemplate`), its OPEN
// reading "<dataFolder>/parts.dat" and the picture "<dataFolder>/logo.png".
void WriteGenTemplate(const GenShape& shape, const std::string& path, const std::string& dataFolder,
                      const std::string& macroTemplate);

// What a road made, as the checker compares it.
struct Reading {
  std::string structure;  // shape_structure.h's form; "<no PATH>" when missing
  // What the structure does not show: "pictures N notes N controls N".
  std::string things;
  // The command marks in order (initials and text), for a run within the
  // document.
  std::string marks;
  // What is wrong with the file as a file (a part that does not parse, a
  // note reference without its note, two references to one note); empty
  // when nothing.
  std::string broken;
};

Reading ReadDocument(const std::string& path);
// A page: footnote references and the page's note list left out of the
// structure (they are counted in `things`).
Reading ReadPage(const std::string& path);

// The features of a template the tables below key on, read from its
// markup: "note in a block", "table in a row block", "picture in a block"
// (a paragraph block), "picture in a row block", "control around a DISPLAY", "second-level
// list", "text after the end in a cell", "picture", "text box", "text box
// in a block"; of its data too: "empty value in a block", "numbered
// paragraph in a block over no record", "a value of several lines".
std::set<std::string> FeaturesOf(const GenShape& shape);

// The roads.
enum Road { kPlain, kOptimised, kMasterTables, kBatch, kPage, kRoadCount };
extern const char* const kRoadNames[kRoadCount];

// A difference from the plain report that a road makes on purpose, written
// down as a decision of the generator (generator/README.md, Decisions).
struct RoadDifference {
  Road road;
  const char* feature;
  const char* decision;
};
extern const RoadDifference kRoadDifferences[];
extern const size_t kRoadDifferenceCount;

// A fault known and being mended: shapes with the feature fail on these
// roads today. Remove the entry once the mend is in.
struct KnownFault {
  const char* feature;
  std::vector<Road> roads;
  const char* issue;
};
extern const KnownFault kKnownFaults[];
extern const size_t kKnownFaultCount;

}  // namespace shelltest::shapegen
