// The walk that turns a template page into a generated page, after command
// discovery has put each command on a span ("VormQuery"): OPEN spans bind
// their objects, DISPLAY spans get their values (text, line breaks, links,
// formatted text without what would run or load, base/htmlrules.h;
// pictures), each MASTER span has its REPEAT expanded into
// one instance per related object (kept, removed or added against the
// instances of an earlier generation), LIMIT regions are shown or hidden;
// then date fields are written and numbered lists renumbered.
//
// PageWalk holds the state of one generation that the walk reads and
// writes: the page, the bindings, the generation status, the progress
// counters, the recursion limit and the image folder.
// The web generator's page generator derives from it and runs the passes
// before the walk (OPEN arguments, schemas, prompts) and then ProcessBody.
//
// Failure: element failures do not end the generation; they become records
// of the request's report (PageReport) and, where they say so, set the
// generation status. DOM failures raise _com_error to the caller, except
// where an operation says it absorbs them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/status.h"
#include "domains/object.h"
#include "webgen/page/generationcontext.h"
#include "webgen/page/pagedom.h"
#include "webgen/page/pagereport.h"

class Field;
class ProgressReporter;

namespace vorm::webgen {

// The rows a table section's instances go into: the MASTER span's table,
// or the MASTER span itself where it holds some rows of a table (its table
// holds other rows too: a footer row, another section). Null when it has
// neither.
NodePtr TableSectionRegion(const NodePtr& master);

// Where a REPEAT's next new instance goes in its region: after `after`
// once an instance was kept or placed among kept ones; else, in a region
// that holds instances of an earlier generation (`existing`), before the
// first of them or the template (when neither stands among the region's
// children, after a table's heading row); else before the template.
struct InstancePlace {
  NodePtr after;
  bool existing = false;
  // The region is a table whose first row is a heading.
  bool heading = false;
};

class PageWalk {
 public:
  // The report is the request's; the progress reporter is null for a
  // request that is not interactive. Neither is owned.
  PageWalk(DocumentPtr document, PageReport& report, ProgressReporter* progress);
  virtual ~PageWalk();
  PageWalk(const PageWalk&) = delete;
  PageWalk& operator=(const PageWalk&) = delete;

  // ---- state of the run ----
  const DocumentPtr& document() const { return document_; }
  PageReport& report() { return report_; }
  ProgressReporter* progress() const { return progress_; }
  GenerationContext& context() { return context_; }
  VormStatus& generationStatus() { return generationStatus_; }
  // 0: no limit on the depth of recursive REPEATs.
  void setMaxRecursionLevel(int level) { maxRecursionLevel_ = level; }
  int maxRecursionLevel() const { return maxRecursionLevel_; }
  // The template page's file name; relative picture folders are found from it.
  void setPagePath(const std::string& path) { pagePath_ = path; }
  const std::string& pagePath() const { return pagePath_; }
  const std::string& imageFolder() const { return imageFolder_; }
  void setImageFolder(const std::string& folder) { imageFolder_ = folder; }
  int blockCount() const { return blockCount_; }
  // Rewrites a formatted-text file that does not read as XML (Word's HTML
  // made well-formed); true when it rewrote it. Without one such a file is
  // reported as not readable.
  using FormattedTextConverter = std::function<bool(const std::string& fileName, VormStatus& status)>;
  void setFormattedTextConverter(FormattedTextConverter converter);
  int blocksDone() const { return blocksDone_; }

  // ---- before the run (the request calls these after setPagePath) ----
  // The image folder: the page's folder and the folder of the first head
  // link ("page_files/filelist.xml" gives "<folder>/page_files").
  void RewriteHeadLinks();
  // Removes the picture copies ("newimage*.gif") of earlier runs.
  void DeleteTemporaryImages();

  // ---- the body pass ----
  // Shows the cut paragraphs of an earlier generation in their parts again,
  // counts the MASTER blocks of the body, walks it, writes the date fields,
  // joins the shown parts of cut paragraphs and renumbers the lists. False
  // when the walk failed.
  bool ProcessBody();

  // Walks the command spans below `node`; `openCount` grows by the bindings
  // OPEN spans pushed. False after the first failure.
  bool ProcessCommandSpans(const VormObject& current, const NodePtr& node, int& openCount, bool topLevel,
                           bool countFlag);
  // Shows (and walks) or hides a LIMIT region. False only on a failure.
  bool EvaluateLimit(const NodePtr& span, const std::string& text, bool topLevel, bool countFlag);
  // Reads a DISPLAY span's field and writes its value or picture.
  bool ProcessDisplaySpan(const VormObject& current, const NodePtr& span, const std::string& text);
  // Expands the REPEAT of a MASTER span. False on a failure.
  bool EvaluateRepeat(const NodePtr& master, const NodePtr& repeat, const std::string& masterText, bool topLevel,
                      bool countFlag);
  // Writes the current date or time over Word's DATE and TIME fields.
  void ExpandDateTimeFields(const NodePtr& node);

  // ---- operations a generator may replace ----
  // Inserts one instance of the template for the object where `place`
  // says, marked with the object's image; `place` then says where the next
  // one goes. False (with a record) when the image cannot be written.
  virtual bool EvaluateQuerySpan(const VormObject& object, const NodePtr& region, const NodePtr& templateSpan,
                                 InstancePlace& place, NodePtr& instance, bool linkTarget, bool countFlag);
  virtual void RemoveNode(const NodePtr& node);
  // Replaces the span's content by the field's value.
  virtual void WriteDisplayValue(const VormObject& current, const NodePtr& span, const Field& field);
  // Exports the field's picture and points the span's VML shape at it.
  virtual void ConvertVmlShapes(const NodePtr& span, const Field& field);

 private:
  bool processMaster(const std::vector<NodePtr>& spans, size_t& index, const std::string& text, bool topLevel,
                     bool countFlag);
  // `spans`: the body's command spans, in document order.
  void countMasterBlocks(const NodePtr& body, const std::vector<NodePtr>& spans);
  // ProcessCommandSpans over spans selected already.
  bool processSpans(const VormObject& current, const std::vector<NodePtr>& spans, int& openCount, bool topLevel,
                    bool countFlag);
  void indentNode(const NodePtr& node, double interval);
  double tabInterval();
  void buildLevelBlock(const VormObject& object, const NodePtr& clone, const NodePtr& region,
                       const NodePtr& templateSpan);
  void writeFormattedText(const NodePtr& span, const std::string& fileName);
  void writeLines(const NodePtr& span, const std::string& text);
  // Leaves the span's value without a link and says why.
  void refuseLink(const NodePtr& span, const Field& field, const std::string& scheme);

  DocumentPtr document_;
  PageReport& report_;
  ProgressReporter* progress_;
  GenerationContext context_;
  VormStatus generationStatus_;
  VormStatus workStatus_;
  int blockCount_ = 0;
  int blocksDone_ = 0;
  int maxRecursionLevel_ = 0;
  std::string pagePath_;
  std::string imageFolder_;
  // The names given to copies of formatted texts' pictures in this run.
  std::set<std::string> pictureCopies_;
  FormattedTextConverter converter_;
};

}  // namespace vorm::webgen
