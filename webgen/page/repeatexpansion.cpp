// REPEAT expansion and its instances: tables, earlier instances kept or
// removed, recursion levels (see pagewalk.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/messageids.h"
#include "commands/commandtext.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "ui/dialogs/progresswindow.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/pagewalk.h"

namespace vorm::webgen {

namespace {

constexpr int kProgressRange = 90;
constexpr int kProgressStart = 10;

NodePtr PreviousElement(NodePtr node) {
  for (node = Previous(node); node && !IsElement(node); node = node->GetpreviousSibling()) {
  }
  return node;
}

std::string BottomBorderOf(const std::string& style) {
  const size_t at = style.find("border-bottom");
  if (at == std::string::npos) return "";
  const size_t end = style.find(';', at);
  return end == std::string::npos ? "" : style.substr(at, end - at + 1);
}

// Gives the cell the heading's bottom border in place of its own.
void TakeHeadingBorder(const NodePtr& cell, size_t column, const std::vector<std::string>& headingBorders) {
  std::string style = Attribute(cell, "style").value_or("");
  const size_t at = style.find("border-bottom");
  if (at == std::string::npos) return;
  const size_t end = style.find(';', at);
  style.replace(at, end == std::string::npos ? std::string::npos : end - at,
                column < headingBorders.size() ? headingBorders[column] : "");
  SetAttribute(cell, "style", style);
}

void TakeHeadingBorders(const std::vector<NodePtr>& cells, const std::vector<std::string>& headingBorders) {
  for (size_t column = 0; column < cells.size(); ++column) TakeHeadingBorder(cells[column], column, headingBorders);
}

std::vector<NodePtr> RowCells(const NodePtr& holder, const char* rowPattern) {
  const NodePtr row = SelectFirst(holder, rowPattern);
  return row ? Select(row, "./td[@style]") : std::vector<NodePtr>();
}

// The rows of a template or an instance (one row, or the rows of a block
// that spans several), and the cells of all of them in order.
constexpr const char* kBlockRows = "./tr";
constexpr const char* kBlockCells = "./tr/td[@style]";

// The text that opens message 40441: the REPEAT's source and the first
// relation of its path.
VormString RelationText(const Replicator& replicator) {
  const RelationPath path = replicator.getPath();
  VormString text = LoadResourceString(kMsgRepeatNotEvaluated);
  text.append(replicator.getSourceName());
  text.append(".");
  if (!path.IsEmpty()) text.append(path.ItemAt(0).getName());
  return text;
}

// The message of a REPEAT that cannot be read, its full stop given way to
// the command in its writer's words, so that the reason follows.
VormString RepeatNotReadText(const std::string& stored) {
  std::string text = LoadResourceString(kMsgRepeatNotRead).str();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return VormString(text + " (" + RenderRepeatText(VormString(stored)).str() + ")");
}

// The related objects by the text of their images, for finding the
// instances of an earlier generation, and the instance kept for each.
class InstanceTable {
 public:
  explicit InstanceTable(const VormObjectSet& related) : related_(related), kept_(related.Length()) {
    for (std::uint32_t i = 0; i < related.Length(); ++i) {
      VormStatus status;
      const VormString image = related.ItemAt(i)->writeImage(status);
      if (status.isOk()) byImage_.emplace(image.str(), i);
    }
  }

  // The index of the related object an instance's image names; -1 when it
  // names none, or an object that no longer exists.
  int find(const std::string& image) const {
    VormStatus status;
    const VormObject object(VormString(image), status);
    if (object.isUndefined()) return -1;
    const VormString written = object.writeImage(status);
    const auto found = status.isOk() ? byImage_.find(written.str()) : byImage_.end();
    if (found != byImage_.end()) return static_cast<int>(found->second);
    return related_.Location(object);
  }

  // Binds the object to the instance; an object bound before keeps its
  // first instance.
  void bind(int object, const NodePtr& instance) {
    if (!kept_[object]) kept_[object] = instance;
  }
  // The object's kept instance; null when it has none.
  const NodePtr& keptFor(std::uint32_t object) const { return kept_[object]; }

 private:
  const VormObjectSet& related_;
  std::vector<NodePtr> kept_;
  std::unordered_map<std::string, std::uint32_t> byImage_;
};

// A table hidden whole by a generation without objects shows again once
// there are objects, its cells' styles with it.
void ShowTableHiddenWhole(const NodePtr& region) {
  if (IsHiddenElement(SelectFirst(region, ".//tr"))) SetChildrenHidden(region, false);
}

// The template's rows, hidden after the last generation, show with their
// cells' own styles, so that the rows copied from them do.
void ShowTableTemplate(const NodePtr& repeat, const std::vector<std::string>& savedStyles) {
  for (const NodePtr& templateRow : Select(repeat, kBlockRows)) ShowElement(templateRow);
  if (savedStyles.empty()) return;
  const std::vector<NodePtr> cells = Select(repeat, ".//td[@style]");
  for (size_t j = 0; j < cells.size() && j < savedStyles.size(); ++j) {
    SetAttribute(cells[j], "style", savedStyles[j]);
    // Every element the template's hiding hid in the cell shows again, a
    // cell's second paragraph as its first: shown alone, the first left the
    // others hidden in every row made from the template.
    for (const NodePtr& inner : Children(cells[j]))
      if (IsElement(inner)) ShowElement(inner);
  }
}

// What a section holds after its REPEAT, up to its end (a footer row, text
// before ENDMAST), belongs to no block: it is hidden as the template is,
// so that the page shows what a report shows and keeps it for the next
// generation.
void HideBeforeEnd(const NodePtr& node);

// A footer row that holds the section's end stays, its cells with it:
// what stands before the end in it is hidden, what follows the end shows.
void HideEndRowBeforeEnd(const NodePtr& row) {
  for (const NodePtr& cell : Children(row))
    if (IsNamed(cell, "td")) HideBeforeEnd(cell);
}

void HideBeforeEnd(const NodePtr& node) {
  std::vector<NodePtr> children = Children(node);
  for (const NodePtr& child : children) {
    if (IsElement(child) && Attribute(child, kAfterSectionAttribute)) continue;
    if (IsElement(child) && SelectFirst(child, std::string(".//*[@") + kAfterSectionAttribute + "]"))
      HideBeforeEnd(child);
    else
      SetNodeHidden(child, true);
  }
}

void HideAfterTemplate(const NodePtr& master, const NodePtr& repeat) {
  for (NodePtr level = repeat; level && !(level == master); level = Parent(level)) {
    std::vector<NodePtr> after;
    for (NodePtr node = Next(level); node; node = node->GetnextSibling()) after.push_back(node);
    for (const NodePtr& node : after) {
      if (IsElement(node) && Attribute(node, kEndRowAttribute)) HideEndRowBeforeEnd(node);
      else SetNodeHidden(node, true);
    }
  }
}

// What stands between a table section's blocks and its end in their last
// cell shows in no block, as in a report; the template keeps it, hidden.
void HideBetweenBlocksAndEnd(const NodePtr& region) {
  for (const NodePtr& between : Select(region, std::string(".//*[@") + kAfterBlocksAttribute + "]"))
    SetNodeHidden(between, true);
}

// Whether `node` is an instance of a REPEAT: a span that names its object.
bool IsInstance(const NodePtr& node) {
  const std::optional<std::string> command = QueryTextIfAny(node);
  return command && ClassifySpanText(*command) == CommandKind::Link;
}

// The instance a node stands in: its nearest REPEAT instance span.
NodePtr InstanceOf(NodePtr node) {
  for (node = Parent(node); node; node = node->GetparentNode())
    if (IsInstance(node)) return node;
  return node;
}

// What follows a table section's end in its blocks' last cell shows once,
// behind the last block, as in a report: each instance keeps its copy,
// hidden in all but the last, so that a later generation over other
// records shows it behind its own last block.
void ShowAfterSectionBehindLast(const NodePtr& region, const NodePtr& repeat) {
  const NodePtr last = PreviousElement(repeat);
  for (NodePtr node = FirstChild(region); node && !(node == repeat); node = node->GetnextSibling()) {
    if (!IsElement(node)) continue;
    for (const NodePtr& after : Select(node, std::string(".//*[@") + kAfterSectionAttribute + "]"))
      if (InstanceOf(after) == node) SetNodeHidden(after, !(node == last));
  }
}

// The words a command's span shows in the template (its placeholders), at
// most a short line of them.
std::string WordsBeside(const NodePtr& span) {
  constexpr size_t kLongest = 60;
  std::string words;
  for (const char c : NodeText(span)) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  if (words.size() > kLongest) words = words.substr(0, kLongest) + "...";
  return words;
}

// EvaluateQuerySpan, with a page that refuses the instance reported as the
// command that could not be placed. False when no instance was made.
bool PlaceInstance(PageWalk& walk, const VormObject& object, const NodePtr& region, const NodePtr& templateSpan,
                   InstancePlace& place, NodePtr& instance, bool linkTarget, bool countFlag) {
  try {
    return walk.EvaluateQuerySpan(object, region, templateSpan, place, instance, linkTarget, countFlag) && instance;
  } catch (const _com_error&) {
    // The page's structure refused the block: the user reads which command
    // and where, not what the document object model said.
    const std::string command = RenderRepeatText(VormString(QueryText(templateSpan).value_or(""))).str();
    const std::string words = WordsBeside(templateSpan);
    walk.generationStatus() = VormStatus(kStatusCommandFailed,
                                         VormString("The block of " + command +
                                                    (words.empty() ? std::string() : " (beside \"" + words + "\")") +
                                                    " could not be placed in the page"));
    walk.report().addStatus(walk.generationStatus(), VormString());
    instance = NodePtr();
    return false;
  }
}

// The template's cells lose their styles to "border:none;" and their
// content, and its rows are hidden; the cells' styles as they were.
std::vector<std::string> HideTableTemplate(const NodePtr& repeat) {
  std::vector<std::string> remembered;
  for (const NodePtr& cell : Select(repeat, kBlockCells)) {
    remembered.push_back(Attribute(cell, "style").value_or(""));
    SetAttribute(cell, "style", "border:none;");
    for (const NodePtr& inner : Children(cell))
      if (IsElement(inner)) HideElement(inner);
  }
  // The rows go too: an empty row left showing would take the table's
  // outer border below the last row, which then shows it twice.
  for (const NodePtr& templateRow : Select(repeat, kBlockRows)) HideElement(templateRow);
  return remembered;
}

// The last instance takes the template's cell styles, so that the table
// keeps its closing border; its cells that show no border keep theirs.
void CloseWithLastInstance(const NodePtr& repeat, const std::vector<std::string>& templateStyles) {
  const NodePtr last = PreviousElement(repeat);
  const std::vector<NodePtr> lastCells = last ? Select(last, kBlockCells) : std::vector<NodePtr>();
  for (size_t k = 0; k < lastCells.size() && k < templateStyles.size(); ++k)
    if (Attribute(lastCells[k], "style").value_or("").find("border:none") == std::string::npos)
      SetAttribute(lastCells[k], "style", templateStyles[k]);
}

// The expansion of one MASTER/REPEAT pair, in its steps: the preparation
// (the REPEAT's related objects, the region and its style row, the
// instances of an earlier generation, the heading's borders, the template
// shown), the object loop (one instance per related object, walked), and
// the finishing (the template hidden again, a table closed by its last
// instance). EvaluateRepeat calls them in that order.
class RepeatExpansion {
 public:
  // Reads the REPEAT's text into the walk's generation status.
  RepeatExpansion(PageWalk& walk, const NodePtr& master, const NodePtr& repeat, const std::string& masterText);

  // ---- preparation ----
  // The REPEAT read and evaluated against the bindings; false after a
  // record in the report.
  bool readRelatedObjects();
  // A section whose objects cannot be read shows nothing of its template:
  // its placeholders are no data. Answers false, the expansion's answer.
  bool hideUnreadSection();
  // The region's children, and for a table the row whose cell styles the
  // template takes back when it shows.
  void readRegion();
  // Instances of an earlier generation: kept while their object is still
  // related, removed otherwise.
  void keepEarlierInstances();
  // The bottom borders of the heading row's cells, which every new row
  // takes, as does the last row of an earlier generation.
  void recordHeadingBorders();
  // The template, hidden after the last generation, shows again while its
  // instances are copied from it.
  void showTemplate();

  // ---- object loop ----
  // One instance per related object, in their order, each walked with its
  // object bound. False when an instance could not be placed (the loop
  // stops there) or a walk failed.
  bool generateInstances(bool topLevel, bool countFlag);

  // ---- finishing ----
  // The template hidden again for the next generation, with what follows
  // it in the section; a table's last instance takes its closing border,
  // and a table without objects is hidden whole.
  void hideTemplate();

 private:
  void reportProgress(int progressSum) const;
  // The object's instance: its earlier one, placed after the new ones
  // before it, or a new one. False when a new one could not be placed.
  bool instanceFor(std::uint32_t k, const VormObject& object, bool countFlag, NodePtr& instance);
  bool walkInstance(const VormObject& object, const NodePtr& instance, bool countFlag);

  PageWalk& walk_;
  const NodePtr master_;
  const NodePtr repeat_;
  const TableInfoPart tableInfo_;
  const bool table_;
  const bool heading_;
  // The instances go next to the template in its own parent: the MASTER
  // span, or the paragraph of the MASTER span the REPEAT stands in.
  const NodePtr region_;
  const std::string repeatText_;
  const Replicator replicator_;
  const bool linkTarget_;
  VormObjectSet related_;
  std::vector<NodePtr> children_;
  bool closingRow_ = false;
  NodePtr styleRow_;
  std::vector<std::string> savedStyles_;
  std::unique_ptr<InstanceTable> instances_;
  // Where the new instances go, and whether the region holds instances of
  // an earlier generation. The expansion's own, and the kept instances
  // held as nodes: an index into the region shared by every expansion of
  // the walk, counted from the kept instances' first places and the new
  // ones inserted, named another child once the objects came in another
  // order than their instances or an expansion inside an instance placed
  // its own (webgen/README.md, Decisions).
  InstancePlace place_;
  std::vector<std::string> headingBorders_;
};

RepeatExpansion::RepeatExpansion(PageWalk& walk, const NodePtr& master, const NodePtr& repeat,
                                 const std::string& masterText)
    : walk_(walk),
      master_(master),
      repeat_(repeat),
      tableInfo_(TableInfoIn(masterText, kTableInfoLeadIn)),
      table_(tableInfo_.found()),
      heading_(tableInfo_.twoRows),
      region_(table_ ? TableSectionRegion(master) : Parent(Checked(repeat))),
      repeatText_(QueryText(repeat).value_or("")),
      replicator_(walk.generationStatus(), VormString(repeatText_)),
      linkTarget_(StartsWith(repeatText_, "Q")) {
  place_.heading = heading_;
}

bool RepeatExpansion::readRelatedObjects() {
  VormStatus& generationStatus = walk_.generationStatus();
  if (!generationStatus.isOk()) {
    walk_.report().addStatus(generationStatus, RepeatNotReadText(repeatText_));
    return false;
  }
  VormStatus status;
  related_ = replicator_.evaluate(status, walk_.context().bindings(), true);
  if (status.isOk()) return true;
  if (status.getCode() != kStatusRegionUnavailable) {
    generationStatus = status;
    walk_.report().addStatus(status, RelationText(replicator_));
    return false;
  }
  related_ = VormObjectSet();
  return true;
}

bool RepeatExpansion::hideUnreadSection() {
  if (table_) SetChildrenHidden(region_, true);
  else SetChildrenHidden(repeat_, true);
  HideAfterTemplate(master_, repeat_);
  return false;
}

void RepeatExpansion::readRegion() {
  if (table_ && related_.Length() > 0) ShowTableHiddenWhole(region_);
  children_ = Children(Checked(region_));
  // Rows after the template (a footer row the section holds) are no
  // instances: the style row is looked for up to the template.
  size_t rows = children_.size();
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] == repeat_) rows = i + 1;
  if (!table_ || rows == 0) return;
  for (const NodePtr& cell : Select(children_[rows - 1], ".//td[@style]"))
    if (Attribute(cell, "style").value_or("").find("border:none") != std::string::npos) closingRow_ = true;
  styleRow_ = closingRow_ && rows > 1 ? children_[rows - 2] : children_[rows - 1];
  for (const NodePtr& cell : Select(styleRow_, ".//td[@style]"))
    savedStyles_.push_back(Attribute(cell, "style").value_or(""));
}

void RepeatExpansion::keepEarlierInstances() {
  instances_ = std::make_unique<InstanceTable>(related_);
  for (const NodePtr& child : children_) {
    const std::optional<std::string> image = QueryTextIfAny(child);
    if (!image || ClassifySpanText(*image) != CommandKind::Link) continue;
    const int object = instances_->find(*image);
    if (object >= 0) {
      instances_->bind(object, child);
      place_.existing = true;
    } else {
      walk_.RemoveNode(child);
    }
  }
}

void RepeatExpansion::recordHeadingBorders() {
  if (!table_) return;
  for (const NodePtr& cell : RowCells(region_, "./tr"))
    headingBorders_.push_back(BottomBorderOf(Attribute(cell, "style").value_or("")));
  if (!headingBorders_.empty() && place_.existing && closingRow_)
    TakeHeadingBorders(Select(styleRow_, ".//td[@style]"), headingBorders_);
}

void RepeatExpansion::showTemplate() {
  if (related_.Length() == 0) return;
  if (!table_) {
    SetChildrenHidden(repeat_, false);
  } else {
    ShowTableTemplate(repeat_, savedStyles_);
  }
  for (const NodePtr& inner : Select(repeat_, ".//table")) ShowElement(inner);
}

bool RepeatExpansion::generateInstances(bool topLevel, bool countFlag) {
  bool answer = true;
  int progressSum = 0;
  for (std::uint32_t k = 0; k < related_.Length(); ++k) {
    const VormObject& object = *related_.ItemAt(k);
    progressSum += kProgressRange;
    if (topLevel) reportProgress(progressSum);
    NodePtr instance;
    if (!instanceFor(k, object, countFlag, instance)) return false;
    // A block that failed keeps the expansion's answer failed when the
    // blocks after it succeed: its failure is reported, the page goes on.
    if (!walkInstance(object, instance, countFlag)) answer = false;
  }
  return answer;
}

void RepeatExpansion::reportProgress(int progressSum) const {
  // A walk that starts at the top without counting the body's blocks has
  // no share to report.
  const int blocks = walk_.blockCount();
  if (!walk_.progress() || blocks <= 0) return;
  VormStatus shown;
  const int position = progressSum / (blocks * static_cast<int>(related_.Length())) +
                       (walk_.blocksDone() * kProgressRange - kProgressRange) / blocks + kProgressStart;
  walk_.progress()->report(shown, "Generating Web Page", position);
}

bool RepeatExpansion::instanceFor(std::uint32_t k, const VormObject& object, bool countFlag, NodePtr& instance) {
  if (const NodePtr& kept = instances_->keptFor(k)) {
    // The new instances of the objects after it follow it.
    place_.after = kept;
    instance = kept;
    return true;
  }
  if (!PlaceInstance(walk_, object, region_, repeat_, place_, instance, linkTarget_, countFlag)) return false;
  if (table_ && !headingBorders_.empty()) TakeHeadingBorders(Select(instance, kBlockCells), headingBorders_);
  return true;
}

bool RepeatExpansion::walkInstance(const VormObject& object, const NodePtr& instance, bool countFlag) {
  GenerationContext& context = walk_.context();
  const int own = context.pushBinding(SourceBinding(replicator_, object, 0));
  int opens = 0;
  const bool walked = walk_.ProcessCommandSpans(object, instance, opens, false, countFlag);
  context.popBindings(opens);
  context.popBindings(own);
  return walked;
}

void RepeatExpansion::hideTemplate() {
  if (!table_) {
    SetChildrenHidden(repeat_, true);
    for (const NodePtr& inner : Select(repeat_, ".//table")) HideElement(inner);
  } else if (related_.Length() == 0) {
    SetChildrenHidden(region_, true);
  } else {
    // The template's rows disappear and the last instance takes their
    // borders, so that the table keeps its closing border.
    CloseWithLastInstance(repeat_, HideTableTemplate(repeat_));
    ShowAfterSectionBehindLast(region_, repeat_);
    HideBetweenBlocksAndEnd(region_);
  }
  HideAfterTemplate(master_, repeat_);
}

}  // namespace

bool PageWalk::EvaluateRepeat(const NodePtr& master, const NodePtr& repeat, const std::string& masterText,
                              bool topLevel, bool countFlag) {
  RepeatExpansion expansion(*this, master, repeat, masterText);
  if (!expansion.readRelatedObjects()) return expansion.hideUnreadSection();
  expansion.readRegion();
  expansion.keepEarlierInstances();
  expansion.recordHeadingBorders();
  if (topLevel) ++blocksDone_;
  expansion.showTemplate();
  const bool answer = expansion.generateInstances(topLevel, countFlag);
  expansion.hideTemplate();
  return answer;
}

// ---- recursion levels ----

double PageWalk::tabInterval() {
  try {
    const NodePtr root = DocumentRoot(document_);
    return TabIntervalOf(Attribute(SelectFirst(root, "body"), "style").value_or(""));
  } catch (const _com_error&) {
    return TabIntervalOf("");
  }
}

void PageWalk::indentNode(const NodePtr& node, double interval) {
  if (IsParagraphElement(node)) {
    std::optional<std::string> style;
    try {
      style = Attribute(node, "style");
    } catch (const _com_error&) {
    }
    SetAttribute(node, "style",
                 style ? IndentedStyle(*style, interval) : "margin-left:" + FormatStyleNumber(interval) + "in");
    return;
  }
  try {
    for (const NodePtr& child : Children(node))
      if (IsElement(child)) indentNode(child, interval);
  } catch (const _com_error&) {
    // A subtree that cannot be walked keeps its indentation.
  }
}

namespace {

// The command read from `text` as a `Command`, made to name the new level
// `to` where it named the previous level `from`; nothing when it names
// another source or does not read.
template <typename Command>
std::optional<VormString> RenamedCommand(const std::string& text, const VormString& from, const VormString& to,
                                         VormString (Command::*name)() const,
                                         void (Command::*rename)(const VormString&)) {
  VormStatus status;
  Command command(status, VormString(text));
  if (!status.isOk() || !((command.*name)() == from)) return std::nullopt;
  (command.*rename)(to);
  const VormString renamed = command.writeImage(status);
  return status.isOk() ? std::optional<VormString>(renamed) : std::nullopt;
}

// A MASTER's text reads as its REPEAT's with the tag letter changed.
std::optional<VormString> RenamedReplicator(const std::string& text, const VormString& from, const VormString& to) {
  const bool master = StartsWith(text, "M");
  std::string asRepeat = text;
  if (master) asRepeat[0] = 'R';
  std::optional<VormString> renamed =
      RenamedCommand<Replicator>(asRepeat, from, to, &Replicator::getSourceName, &Replicator::setSourceName);
  if (renamed && master && !renamed->isEmpty()) *renamed->at(0) = 'M';
  return renamed;
}

std::optional<VormString> Renamed(const std::string& text, const VormString& from, const VormString& to) {
  switch (ClassifySpanText(text)) {
    case CommandKind::Display:
      return RenamedCommand<Field>(text, from, to, &Field::getSourceName, &Field::setSourceName);
    case CommandKind::Master:
    case CommandKind::Repeat:
      return RenamedReplicator(text, from, to);
    case CommandKind::Limit:
      // OMIT and OTHERWISE name no source.
      if (text.find("OMIT") != std::string::npos || text.find("OTHERWISE") != std::string::npos) return std::nullopt;
      return RenamedCommand<Stipulator>(text, from, to, &Stipulator::getName, &Stipulator::setName);
    default:
      return std::nullopt;
  }
}

// The spans of a level whose commands name the previous level `from` now
// name the new level `to`.
void RenameLevelReferences(const NodePtr& levelSpan, const VormString& from, const VormString& to) {
  for (const NodePtr& span : ElementsWithAttribute(levelSpan, kQueryAttribute, "span")) {
    const std::optional<VormString> renamed = Renamed(QueryText(span).value_or(""), from, to);
    if (renamed) SetAttribute(span, kQueryAttribute, renamed->str());
  }
}

// Whether the object is already the current object of an enclosing
// binding: a recursion that met it again would repeat the same blocks, a
// level deeper each time, up to the recursion limit.
bool IsBoundAlready(const BindingStack& bindings, const VormObject& object) {
  for (std::uint32_t i = 0; i < bindings.Depth(); ++i)
    if (bindings.ItemAt(i)->getObject() == object) return true;
  return false;
}

}  // namespace

void PageWalk::buildLevelBlock(const VormObject& object, const NodePtr& clone, const NodePtr& region,
                               const NodePtr& templateSpan) {
  VormStatus status;
  const Replicator repeat(status, VormString(QueryText(templateSpan).value_or("")));
  if (!status.isOk() || !(repeat.isChained() || repeat.hasCount())) return;
  const int level = repeat.getCount();
  if (maxRecursionLevel_ >= 1 && level >= maxRecursionLevel_) return;
  if (IsBoundAlready(context_.bindings(), object)) {
    report_.log(VormString("Recursion stops at an object met before: " + object.writeImage(status).str()), PageReport::kWarningLine);
    return;
  }
  const int next = level + 1;
  const VormString previousName = repeat.getName();
  VormString levelName;
  VormString image;
  if (level > 0) {
    Replicator deeper(repeat);
    deeper.setSourceName(previousName);
    levelName = NextLevelName(previousName.str(), next);
    deeper.setName(levelName);
    deeper.setCount(next);
    image = deeper.writeImage(status);
  } else {
    Replicator successor(*repeat.getNext());
    levelName = "Sub" + successor.getSourceName().str() + std::to_string(next);
    successor.setName(levelName);
    successor.setCount(next);
    image = successor.writeImage(status);
  }
  if (!status.isOk() || image.isEmpty()) return;

  const NodePtr block = Copy(region, false);
  const NodePtr levelSpan = Copy(templateSpan, true);
  SetAttribute(levelSpan, kQueryAttribute, image.str());
  std::string masterImage = image.str();
  masterImage[0] = 'M';
  SetAttribute(block, kQueryAttribute, masterImage);
  Append(block, levelSpan);
  const double interval = tabInterval();
  for (const NodePtr& child : Children(levelSpan)) indentNode(child, interval);
  RenameLevelReferences(levelSpan, previousName, levelName);
  Append(clone, block);
}

// ---- instances ----

void PageWalk::RemoveNode(const NodePtr& node) { Detach(node); }

bool PageWalk::EvaluateQuerySpan(const VormObject& object, const NodePtr& region, const NodePtr& templateSpan,
                                 InstancePlace& place, NodePtr& instance, bool linkTarget, bool countFlag) {
  instance = NodePtr();
  const NodePtr clone = Copy(templateSpan, true);
  NodePtr before;
  if (place.after) {
    before = Next(place.after);
  } else if (place.existing) {
    // Before the first kept instance, or the template when none is kept:
    // what stands before them (a heading row, the text between the MASTER
    // and the REPEAT) stays first.
    before = FirstChild(region);
    while (before && !(before == templateSpan) && !IsInstance(before)) before = Next(before);
    if (!before) {
      // The template stands deeper: the heading row alone is passed.
      before = FirstChild(region);
      if (place.heading && before && !QueryTextIfAny(before)) before = Next(before);
    }
  } else {
    before = templateSpan;
  }
  buildLevelBlock(object, clone, region, templateSpan);
  InsertBefore(region, clone, before);
  const VormString image = object.writeImage(workStatus_);
  if (!workStatus_.isOk()) {
    // An instance without its object could not be told from the template
    // by the next generation, which would take it for a second template.
    report_.addStatusMessage(workStatus_, kMsgLinkImageNotWritten);
    RemoveNode(clone);
    return false;
  }
  SetAttribute(clone, kQueryAttribute, image.str());
  if (linkTarget) {
    const std::string name = MakeAnchorName(image.str());
    const NodePtr first = FirstChild(clone);
    if (IsNamed(first, "tr") && SelectFirst(first, "//a")) {
      const NodePtr anchor = NewElement(first, "a");
      SetAttribute(anchor, "name", name);
      Append(first, anchor);
    } else {
      SetAttribute(first, "name", name);
    }
  }
  // The next new instance goes after this one, so that new objects keep
  // the order of the related objects.
  if (place.after || place.existing) place.after = clone;
  instance = clone;
  return true;
}

}  // namespace vorm::webgen
