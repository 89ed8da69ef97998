// The command-span walk, LIMIT regions, REPEAT expansion and instances
// (see pagewalk.h). DISPLAY values, pictures and date fields live in their
// own files.
#include "webgen/page/pagewalk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/messageids.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "ui/dialogs/progresswindow.h"
#include "webgen/page/bookmarknames.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/joinedparagraphs.h"
#include "webgen/page/pagetext.h"

namespace vorm::webgen {

namespace {

// The elements below `node` that carry a command, in document order.
std::vector<NodePtr> CommandElements(const NodePtr& node) { return ElementsWithAttribute(node, kQueryAttribute); }

// The REPEAT template of a MASTER's region: its last REPEAT span, the
// instances standing before it and what the section holds after its blocks
// (a footer row, text before its end) after it. Null when it has none.
NodePtr RepeatTemplateOf(const NodePtr& region) {
  for (NodePtr child = LastChild(region); child; child = child->GetpreviousSibling()) {
    const std::optional<std::string> text = QueryTextIfAny(child);
    if (text && ClassifySpanText(*text) == CommandKind::Repeat) return child;
  }
  return NodePtr();
}

}  // namespace

NodePtr TableSectionRegion(const NodePtr& master) {
  const NodePtr table = SelectFirst(master, "./table");
  if (table || !IsNamed(Parent(master), "table")) return table;
  return master;
}

PageWalk::PageWalk(DocumentPtr document, PageReport& report, ProgressReporter* progress)
    : document_(std::move(document)), report_(report), progress_(progress) {}

PageWalk::~PageWalk() = default;

// ---- the body pass ----

// The body's blocks (the children of its divisions) that are a MASTER or
// hold one. The command spans are selected once for the whole body, and
// the count goes over the same selection: each selection visits every node
// of a long page, and so would a walk over the body's blocks.
void PageWalk::countMasterBlocks(const NodePtr& body, const std::vector<NodePtr>& spans) {
  std::vector<NodePtr> counted;
  for (const NodePtr& span : spans) {
    if (NodeName(span) != "span") continue;
    if (ClassifySpanText(QueryText(span).value_or("")) != CommandKind::Master) continue;
    NodePtr block = span;
    for (NodePtr up = Parent(block); up && !(Parent(up) == body); up = Parent(block)) block = up;
    if (!Parent(block)) continue;
    // Spans come in document order: those of one block one after another.
    if (counted.empty() || !(counted.back() == block)) counted.push_back(block);
  }
  blockCount_ = static_cast<int>(counted.size());
  // A block that is a MASTER itself (whatever its element) carries the
  // command, so it is among the spans.
  for (const NodePtr& block : spans) {
    const NodePtr division = Parent(block);
    if (!division || !(Parent(division) == body)) continue;
    if (ClassifySpanText(QueryText(block).value_or("")) != CommandKind::Master) continue;
    if (std::find(counted.begin(), counted.end(), block) == counted.end()) ++blockCount_;
  }
}

bool PageWalk::ProcessBody() {
  const NodePtr root = DocumentRoot(document_);
  const NodePtr body = SelectFirst(root, "body");
  // The page is walked as it was made, its cut paragraphs in their parts.
  const bool cut = UndoJoinedParagraphs(Checked(body));
  const std::vector<NodePtr> spans = CommandElements(body);
  countMasterBlocks(body, spans);
  blocksDone_ = 0;
  int opens = 0;
  // The dates and lists are written after a failed walk too: the page is
  // saved with what it holds, and its error page says what failed.
  const bool walked = processSpans(VormObject(), spans, opens, true, false);
  context_.popBindings(opens);
  const NodePtr generated = SelectFirst(root, "body");
  ExpandDateTimeFields(generated);
  // Only command discovery marks cut paragraphs, before the walk; the walk
  // copies them into its blocks, and a formatted text brings no attribute
  // of ours. So without cut paragraphs before the walk there are none after
  // it, and their selection would pass over the whole page for nothing.
  if (cut) JoinCutParagraphs(generated);
  NumberLists(generated);
  NameBookmarksApart(generated);
  return walked;
}

// ---- command spans ----

bool PageWalk::ProcessCommandSpans(const VormObject& current, const NodePtr& node, int& openCount, bool topLevel,
                                   bool countFlag) {
  return processSpans(current, CommandElements(node), openCount, topLevel, countFlag);
}

bool PageWalk::processSpans(const VormObject& current, const std::vector<NodePtr>& spans, int& openCount,
                            bool topLevel, bool countFlag) {
  VormStatus status;
  for (size_t index = 0; index < spans.size(); ++index) {
    const NodePtr& span = spans[index];
    const std::string text = QueryText(span).value_or("");
    bool done = true;
    switch (ClassifySpanText(text)) {
      case CommandKind::Open:
        report_.log("Processing OPEN", PageReport::kDebugLine);
        status = OkStatus();
        openCount += context_.openConnector(VormString(text), status);
        done = status.isOk();
        break;
      case CommandKind::Display:
        done = ProcessDisplaySpan(current, span, text);
        break;
      case CommandKind::Master:
        done = processMaster(spans, index, text, topLevel, countFlag);
        break;
      case CommandKind::Limit:
        index += CommandElements(span).size();
        done = EvaluateLimit(span, text, topLevel, countFlag);
        break;
      default:  // REPEAT spans go with their MASTER; LINK spans are instances
        break;
    }
    if (done) continue;
    if (!status.isOk()) {
      report_.addStatusMessage(status, kMsgOpenNotEvaluated);
      generationStatus_ = status;
    }
    return false;
  }
  return true;
}

bool PageWalk::processMaster(const std::vector<NodePtr>& spans, size_t& index, const std::string& text, bool topLevel,
                             bool countFlag) {
  const NodePtr master = spans[index];
  const size_t inside = CommandElements(master).size();
  // The REPEAT template follows the MASTER span; instances of an earlier
  // generation (their text an object image) stand before it, each with the
  // command spans of its content, and are passed over: taken for the
  // command after the MASTER, the first of them failed every generation of
  // a page generated before.
  NodePtr repeat;
  std::string repeatText;
  for (size_t next = index + 1; next < spans.size() && next <= index + inside;) {
    const std::optional<std::string> candidate = QueryTextIfAny(spans[next]);
    if (candidate && ClassifySpanText(*candidate) == CommandKind::Link && !candidate->empty()) {
      next += 1 + CommandElements(spans[next]).size();
      continue;
    }
    if (candidate && (StartsWith(*candidate, "Q") || StartsWith(*candidate, "R"))) {
      repeat = spans[next];
      repeatText = *candidate;
    }
    break;
  }
  if (!repeat) {
    report_.addMessage(kMsgMasterSpanWithoutRepeat);
    return false;
  }
  index += inside;
  VormStatus countStatus;
  const Replicator replicator(countStatus, VormString(repeatText));
  return EvaluateRepeat(master, repeat, text, topLevel, replicator.getCount() > 0 || countFlag);
}

bool PageWalk::ProcessDisplaySpan(const VormObject& current, const NodePtr& span, const std::string& text) {
  const Field field(generationStatus_, VormString(text));
  if (!generationStatus_.isOk()) {
    report_.addStatusMessage(generationStatus_, kMsgFieldNotReadable);
    return false;
  }
  if (field.getAttribute().getType() == VormValue::Graphic)
    ConvertVmlShapes(span, field);
  else
    WriteDisplayValue(current, span, field);
  return true;
}

// ---- LIMIT regions ----

namespace {

bool FailLimit(PageWalk& walk, const VormStatus& status, unsigned message) {
  walk.generationStatus() = status;
  walk.report().addStatusMessage(status, message);
  return false;
}

// The objects a plain LIMIT selects. False after a record.
bool ReadLimitObjects(PageWalk& walk, const Stipulator& limit, VormObjectSet& objects) {
  VormStatus status;
  objects = limit.evaluate(status, walk.context().bindings(), false);
  if (status.isOk() || status.getCode() == kStatusRegionUnavailable) return true;
  return FailLimit(walk, status, kMsgProcessLimitNotEvaluated);
}

// What stands before an OTHERWISE: its previous sibling, or that of the
// paragraph (or the element further up) it opens.
NodePtr BeforeOtherwise(const NodePtr& span) {
  NodePtr opened = span;
  while (opened && !Previous(opened)) opened = Parent(opened);
  return opened ? Previous(opened) : NodePtr();
}

// The MASTER span whose REPEAT decides an OMIT or OTHERWISE: the
// OTHERWISE's previous sibling, else the first found below a node from
// here backwards. Null when there is none, or when a command span met on
// the way cannot be read.
NodePtr DecidingMaster(const NodePtr& span, bool otherwise) {
  NodePtr start = span;
  if (otherwise) {
    start = BeforeOtherwise(span);
    const std::optional<std::string> before = QueryTextIfAny(start);
    if (before && StartsWith(*before, "M:")) return start;
  }
  for (; start; start = Previous(start) ? Previous(start) : Parent(start)) {
    for (const NodePtr& candidate : ElementsWithAttribute(start, kQueryAttribute, "span")) {
      const std::optional<std::string> candidateText = QueryTextIfAny(candidate);
      if (!candidateText) return NodePtr();
      if (StartsWith(*candidateText, "M:")) return candidate;
    }
  }
  return NodePtr();
}

// The objects of the REPEAT whose MASTER decides an OMIT or OTHERWISE.
// False after a record.
bool ReadDecidingObjects(PageWalk& walk, const NodePtr& span, const std::string& text, bool otherwise,
                         VormObjectSet& objects) {
  const VormStatus notFound(kStatusNotAvailable, VormString(text));
  const NodePtr master = DecidingMaster(span, otherwise);
  const std::optional<std::string> masterText = master ? QueryTextIfAny(master) : std::nullopt;
  if (!masterText) return FailLimit(walk, notFound, kMsgOmitMasterNotFound);
  const NodePtr templateSpan =
      RepeatTemplateOf(TableInfoIn(*masterText, kTableInfoLeadIn).found() ? TableSectionRegion(master) : master);
  if (!templateSpan && otherwise) return FailLimit(walk, notFound, kMsgOmitMasterNotFound);
  const std::optional<std::string> repeatText = QueryTextIfAny(templateSpan);
  if (!repeatText)
    return FailLimit(walk, VormStatus(kStatusNotAvailable, "VormQuery attribute"), kMsgProcessNamedRepeatNotEvaluated);
  VormStatus& generationStatus = walk.generationStatus();
  const Replicator replicator(generationStatus, VormString(*repeatText));
  if (generationStatus.isOk()) objects = replicator.evaluate(generationStatus, walk.context().bindings(), false);
  if (!generationStatus.isOk()) return FailLimit(walk, generationStatus, kMsgProcessNamedRepeatNotEvaluated);
  return true;
}

}  // namespace

bool PageWalk::EvaluateLimit(const NodePtr& span, const std::string& text, bool topLevel, bool countFlag) {
  const Stipulator limit(generationStatus_, VormString(text));
  if (!generationStatus_.isOk()) return false;
  const bool plain = !limit.isOmit() && !limit.isOtherwise();
  VormObjectSet objects;
  const bool read = plain ? ReadLimitObjects(*this, limit, objects)
                          : ReadDecidingObjects(*this, span, text, limit.isOtherwise(), objects);
  if (!read) return false;

  const bool any = objects.Length() > 0;
  const bool show = limit.isOtherwise() ? !any : any;
  if (!show) {
    SetChildrenHidden(span, true);
    return true;
  }
  const int own = plain ? context_.pushBinding(SourceBinding(limit, *objects.ItemAt(0), 0)) : 0;
  SetChildrenHidden(span, false);
  int opens = 0;
  ProcessCommandSpans(VormObject(), span, opens, topLevel, countFlag);
  context_.popBindings(opens);
  context_.popBindings(own);
  return true;
}

}  // namespace vorm::webgen
