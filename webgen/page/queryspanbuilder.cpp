// Command discovery and command range wrapping (see queryspanbuilder.h).
#include "webgen/page/queryspanbuilder.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/modifier.h"
#include "commands/tableinfotext.h"
#include "domains/value.h"
#include "webgen/page/bookmarknames.h"
#include "webgen/page/joinedparagraphs.h"
#include "webgen/page/linkpieces.h"

namespace vorm::webgen {

namespace {

// A comment's anchor below an element, and where it stands right inside a span.
const std::string kAnyAnchorBelow = ".//a[@class='" + std::string(kCommentAnchorClass) + "']";
const std::string kAnchorBelow = ".//span/a[@class='" + std::string(kCommentAnchorClass) + "']";

// One comment: its anchor in the text and its paragraph in the list.
struct CommentPair {
  NodePtr anchor;
  NodePtr paragraph;
};

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The comment number an anchor's id ("_anchor_N") or a comment division's
// id ("_com_N") carries; "" when it has none.
std::string NumberAfter(const std::optional<std::string>& id, const char* prefix) {
  if (!id || !StartsWith(*id, prefix)) return "";
  return id->substr(std::string(prefix).size());
}

std::string AnchorNumber(const NodePtr& anchor) {
  std::string number = NumberAfter(Attribute(anchor, "id"), "_anchor_");
  if (number.empty()) number = NumberAfter(Attribute(anchor, "href"), "#_msocom_");
  return number;
}

std::string CommentNumber(const NodePtr& paragraph) {
  for (NodePtr node = Parent(paragraph); node; node = node->GetparentNode()) {
    const std::string number = NumberAfter(Attribute(node, "id"), "_com_");
    if (!number.empty()) return number;
  }
  return "";
}

// The comments' anchors in the text and their paragraphs in the comment
// list, each in document order, found in one walk over the page: the
// anchors (elements "a" of class "msocomanchor") below a division of the
// body, the paragraphs (elements "p" of class "MsoCommentText") whose
// parent is a division below a division of a division of the body. A
// pattern selection of each costs time with the square of the comments.
// The same walk indexes every "a" right inside a "span" by its text (see
// MarkIndex).
struct CommentNodes {
  std::vector<NodePtr> anchors;
  std::vector<NodePtr> paragraphs;
  std::map<std::string, std::vector<NodePtr>> spanAnchors;
};

// What the walk needs to know of an element's name.
enum class Tag { kOther, kA, kP, kSpan, kDiv, kBody };

// One walk over every element of the page. Each element's name, and the
// class of each anchor and paragraph, is compared as the object model
// gives it (UTF-16), without being made into a string of our own: at
// 280,000 elements that conversion cost more than the rest of the walk.
class CommentWalk {
 public:
  CommentNodes run(const NodePtr& root) {
    std::vector<Tag> path{TagOf(root)};
    collect(root, path);
    return std::move(found_);
  }

 private:
  // `literal` is not empty.
  static bool Equal(const _bstr_t& text, std::u16string_view literal) {
    const OLECHAR* wide = text;
    return text.length() == literal.size() && std::u16string_view(wide, literal.size()) == literal;
  }
  // `ascii` is not empty and ASCII alone.
  static bool Equal(const _bstr_t& text, std::string_view ascii) {
    const OLECHAR* wide = text;
    return text.length() == ascii.size() && std::equal(ascii.begin(), ascii.end(), wide);
  }

  static Tag TagOf(const NodePtr& element) {
    static constexpr std::pair<std::u16string_view, Tag> kTags[] = {
        {u"a", Tag::kA}, {u"p", Tag::kP}, {u"span", Tag::kSpan}, {u"div", Tag::kDiv}, {u"body", Tag::kBody}};
    const _bstr_t name = Checked(element)->GetnodeName();
    for (const auto& [text, tag] : kTags)
      if (Equal(name, text)) return tag;
    return Tag::kOther;
  }

  // Whether the element's "class" is `value`.
  bool hasClass(const NodePtr& element, std::string_view value) const {
    const ElementPtr asElement(Checked(element));
    if (!asElement) return false;
    const _variant_t read = asElement->getAttribute(classAttribute_);
    return read.vt != VT_NULL && read.vt != VT_EMPTY && Equal(_bstr_t(read), value);
  }

  // `path` holds the tags of the elements from the document element down
  // to the parent of `node`'s children. A comment of several paragraphs
  // (a division of several of class MsoCommentText, as another word
  // processor writes one) counts once, by its first: each further one would
  // stand for a comment of its own and, being numbered as its first, send
  // the whole page to the pairing by position, giving every later command
  // another comment's text.
  void collect(const NodePtr& node, std::vector<Tag>& path) {
    bool paragraphFound = false;
    for (NodePtr child = FirstChild(node); child; child = Next(child)) {
      if (!IsElement(child)) continue;
      const Tag tag = TagOf(child);
      const size_t depth = path.size();  // of `child`; the document element is 0
      const bool inBodyDivision = depth >= 3 && path[1] == Tag::kBody && path[2] == Tag::kDiv;
      if (tag == Tag::kA && path.back() == Tag::kSpan) found_.spanAnchors[NodeText(child)].push_back(child);
      if (tag == Tag::kA && inBodyDivision && hasClass(child, kCommentAnchorClass)) found_.anchors.push_back(child);
      if (tag == Tag::kP && !paragraphFound && depth >= 5 && inBodyDivision && path[3] == Tag::kDiv &&
          path.back() == Tag::kDiv && hasClass(child, kCommentTextClass)) {
        found_.paragraphs.push_back(child);
        paragraphFound = true;
      }
      path.push_back(tag);
      collect(child, path);
      path.pop_back();
    }
  }

  const _bstr_t classAttribute_{"class"};
  CommentNodes found_;
};

CommentNodes FindComments(const NodePtr& root) { return CommentWalk().run(root); }

std::string AnchorWithText(const char* prefix, const std::string& mark) {
  return std::string(prefix) + "[. = " + MSXML::PatternLiteral(mark) + "]";
}

// The marks' anchors of the page by their text, for the question a range's
// climb asks at every level: whether an element holds the other mark
// (".//span/a" of that text). A selection from each level searches the
// element's whole subtree, up to the whole page; the index answers from the
// few anchors of that text, climbing from each. Built in the comment walk;
// an anchor the discovery copies later is added with its copy.
class MarkIndex {
 public:
  explicit MarkIndex(std::map<std::string, std::vector<NodePtr>> byText) : byText_(std::move(byText)) {}

  // Adds the anchors right inside a span in `node`'s subtree.
  void add(const NodePtr& node) {
    for (NodePtr child = FirstChild(node); child; child = Next(child)) {
      if (!IsElement(child)) continue;
      if (NodeName(child) == "a" && NodeName(node) == "span") byText_[NodeText(child)].push_back(child);
      add(child);
    }
  }

  // Whether an "a" right inside a "span" below `ancestor` has the text `mark`.
  bool holds(const NodePtr& ancestor, const std::string& mark) const {
    Checked(ancestor);  // a null element fails as a selection from it does
    const auto found = byText_.find(mark);
    if (found == byText_.end()) return false;
    for (const NodePtr& anchor : found->second) {
      const NodePtr span = Parent(anchor);
      if (!span || !IsElement(span) || NodeName(span) != "span" || !Below(span, ancestor)) continue;
      // The index holds the texts trimmed; the mark must match untrimmed.
      if (SelectFirst(span, AnchorWithText("a", mark))) return true;
    }
    return false;
  }

 private:
  static bool Below(const NodePtr& node, const NodePtr& ancestor) {
    for (NodePtr up = Parent(node); up; up = up->GetparentNode())
      if (up == ancestor) return true;
    return false;
  }

  std::map<std::string, std::vector<NodePtr>> byText_;
};

// Anchors and comment paragraphs paired by the comment number both carry,
// in the anchors' order, rather than by position alone: a page whose
// comment list is not in the order of its anchors (an edited page) would
// otherwise give each command another command's text. A page whose anchors
// or comments lack the numbers is paired by position, the n-th anchor with
// the n-th comment.
std::vector<CommentPair> PairComments(const std::vector<NodePtr>& anchors, const std::vector<NodePtr>& comments) {
  std::map<std::string, NodePtr> byNumber;
  bool numbered = true;
  for (const NodePtr& paragraph : comments) {
    const std::string number = CommentNumber(paragraph);
    numbered = numbered && !number.empty() && byNumber.emplace(number, paragraph).second;
  }
  // Each anchor's number is read once, as its pair is made; the first
  // anchor without one sends the page to the pairing by position.
  std::vector<CommentPair> pairs;
  for (size_t i = 0; numbered && i < anchors.size(); ++i) {
    const std::string number = AnchorNumber(anchors[i]);
    numbered = !number.empty();
    const auto found = byNumber.find(number);
    if (numbered && found != byNumber.end()) pairs.push_back({anchors[i], found->second});
  }
  if (numbered) return pairs;
  pairs.clear();
  for (size_t i = 0; i < anchors.size() && i < comments.size(); ++i) pairs.push_back({anchors[i], comments[i]});
  return pairs;
}

// Whether discovery does the same with the comments numbered `setAside`
// left out of the page (readers' comments read apart): each comment left
// has a number of its own, none of those, and each anchor a number and a
// mark, one that cannot mark a command where its comment was set aside.
// Then the anchors and comments are paired by number with and without
// them, and the pairs that go are readers' comments, which discovery
// passes over. The anchors numbered `anchorsSetAside` left out with their
// paragraphs share no number with an anchor left, and no bookmark of the
// page has the name of theirs: the bookmarks' names pass over them.
bool SetAsideChangesNothing(const NodePtr& root, const CommentNodes& comments, const std::set<std::string>& setAside,
                            const std::set<std::string>& anchorsSetAside) {
  std::set<std::string> numbers;
  for (const NodePtr& paragraph : comments.paragraphs) {
    const std::string number = CommentNumber(paragraph);
    if (number.empty() || setAside.count(number) > 0 || !numbers.insert(number).second) return false;
  }
  for (const NodePtr& anchor : comments.anchors) {
    const std::string number = AnchorNumber(anchor);
    const std::string mark = NodeText(anchor);
    if (number.empty() || mark.empty() || (setAside.count(number) > 0 && CanMarkCommand(mark)) ||
        anchorsSetAside.count(number) > 0)
      return false;
  }
  if (anchorsSetAside.empty()) return true;
  for (const char* attribute : {"name", "VormBookmark"})
    for (const NodePtr& name : AttributesBelow(root, attribute))
      if (anchorsSetAside.count(NumberAfter(Utf8(name->Gettext()), "_msoanchor_")) > 0) return false;
  return true;
}

// Removes the anchor and its neighbours (the reference link before it and
// the special character after it).
void RemoveAnchorWithNeighbours(const NodePtr& anchor) {
  const NodePtr before = Previous(anchor);
  const NodePtr after = Next(anchor);
  Detach(before);
  Detach(after);
  Detach(anchor);
}

// A shallow copy of the node without its `attribute`.
NodePtr CopyWithout(const NodePtr& node, const char* attribute) {
  const NodePtr copy = Copy(node, false);
  if (IsElement(copy)) RemoveAttribute(copy, attribute);
  return copy;
}

// The nearest "td" at or above `from`; null when there is none.
NodePtr EnclosingCell(NodePtr from) {
  while (from && !IsNamed(from, "td")) from = from->GetparentNode();
  return from;
}

// The modifier of a stored DISPLAY text: the part between its last two ":".
int ModifierKindOf(const std::string& command) {
  const size_t last = command.rfind(':');
  if (last == std::string::npos || last == 0) return 0;
  const size_t before = command.rfind(':', last - 1);
  if (before == std::string::npos) return 0;
  VormStatus status;
  VormString image(command.substr(before + 1, last - before - 1));
  GeneralModifier modifier(status, image, VormValue::String);
  return status.isOk() ? modifier.getKind() : 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::string end(suffix);
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The element of a text DISPLAY that shows its placeholder "<source.…>",
// from `first` on through its following siblings. Word may split a
// placeholder over several elements: the first keeps it, the rest go.
NodePtr FindPlaceholder(const NodePtr& first, const std::string& prefix) {
  const std::string text = NodeText(first);
  if (StartsWith(text, "<") && !EndsWith(text, ">")) {
    for (NodePtr node = Next(first); node;) {
      const NodePtr after = node->GetnextSibling();
      const bool closes = EndsWith(NodeText(node), ">");
      Detach(node);
      if (closes) break;
      node = after;
    }
  }
  for (NodePtr node = first; node; node = node->GetnextSibling()) {
    if (!IsElement(node)) continue;
    const std::string shown = NodeText(node);
    const size_t at = prefix.empty() ? std::string::npos : shown.find(prefix);
    if (at == std::string::npos) continue;
    const size_t close = shown.find('>', at);
    const std::string placeholder = shown.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
    const NodePtr only = ChildCount(node) == 1 ? FirstChild(node) : NodePtr();
    if (EqualNoCase(shown, placeholder) && !IsElement(only)) return node;
    const NodePtr inner = SelectFirst(node, ".//span[. = " + MSXML::PatternLiteral(placeholder) + "]");
    return inner ? inner : node;
  }
  return first;
}

CommandKind EndKindOf(CommandKind start) {
  switch (start) {
    case CommandKind::Master:
      return CommandKind::EndMaster;
    case CommandKind::Repeat:
      return CommandKind::EndRepeat;
    case CommandKind::Limit:
      return CommandKind::EndLimit;
    default:
      return CommandKind::None;
  }
}

// The comments a range's end is looked for among, by their command text
// and their kind under their own mark, each list in page order: read in
// one pass over the comments, so that finding a range's end reads no
// comment again. (Looking forward from each start and reading every
// comment on the way cost time with the square of the commands where
// ranges lack their ends.) A range's end is the first comment after its
// start with the start's text and the end's kind; a LINK has no end kind,
// and looks for a comment of no kind, which a reader's comment (whose mark
// can mark no command) is too: those are read only when a LINK asks.
class EndMarks {
 public:
  EndMarks(const std::vector<CommentPair>& pairs, const std::vector<std::string>& marks) : pairs_(pairs), marks_(marks) {
    for (size_t i = 0; i < pairs_.size(); ++i)
      if (CanMarkCommand(marks_[i])) add(i);
  }

  // The first comment after the i-th whose text is `command` and whose
  // kind is `kind`; the number of comments when there is none.
  size_t after(size_t i, const std::string& command, CommandKind kind) {
    if (kind == CommandKind::None && !readersAdded_) addReaders();
    const auto found = byCommand_.find({command, kind});
    if (found == byCommand_.end()) return pairs_.size();
    const auto next = std::upper_bound(found->second.begin(), found->second.end(), i);
    return next == found->second.end() ? pairs_.size() : *next;
  }

 private:
  void add(size_t i) {
    const std::string command = CommentCommandText(marks_[i], pairs_[i].paragraph);
    const CommandKind kind = ClassifyCommandComment(command, marks_[i]);
    if (kind == CommandKind::None || IsEndMark(kind)) byCommand_[{command, kind}].push_back(i);
  }

  void addReaders() {
    for (size_t i = 0; i < pairs_.size(); ++i)
      if (!CanMarkCommand(marks_[i])) add(i);
    for (auto& [key, comments] : byCommand_) std::sort(comments.begin(), comments.end());
    readersAdded_ = true;
  }

  const std::vector<CommentPair>& pairs_;
  const std::vector<std::string>& marks_;
  std::map<std::pair<std::string, CommandKind>, std::vector<size_t>> byCommand_;
  bool readersAdded_ = false;
};

void MarkAfterTableSection(const NodePtr& reference, const std::string& command);
void MarkEndRow(const NodePtr& reference);
void MarkAfterTableBlocks(const NodePtr& reference, const std::string& command);
void MarkBlockRunningOn(const NodePtr& anchor, const NodePtr& reference);

// What the ranges met so far leave the next one in: from a table
// section's MASTER (one whose command carries TABLEINFO) up to its REPEAT,
// ranges wrap the rows of the section's table.
enum class RangeLayout { kText, kTableSection };

// The state of one discovery run over the page.
class Discovery {
 public:
  Discovery(const NodePtr& root, std::vector<CommentPair> pairs, MarkIndex marks);
  // The index of the end marks refers to the pairs and their marks.
  Discovery(const Discovery&) = delete;
  Discovery& operator=(const Discovery&) = delete;

  // Handles every comment; false when the discovery had to stop.
  bool run(VormStatus& status);

 private:
  // Where a comment's mark stands: its anchor, the span the anchor stands
  // in, the comment reference that holds the span (the span's grandparent
  // where its parent is no reference), and the element that holds the
  // reference.
  struct MarkNodes {
    NodePtr anchor;
    NodePtr anchorSpan;
    NodePtr reference;
    NodePtr holder;
  };

  // `layout`: what the comments before the i-th leave it in; handling it
  // gives what it leaves the comments after it in.
  bool handle(size_t i, RangeLayout& layout, VormStatus& status);
  MarkNodes locate(NodePtr anchor);
  void handleOpen(const std::string& command, MarkNodes& n);
  bool handleDisplay(const std::string& command, const std::string& mark, MarkNodes& n, VormStatus& status);
  // Wraps the range the i-th comment opens; the layout the comments after
  // it are in.
  RangeLayout handleStart(size_t i, CommandKind kind, const std::string& command, RangeLayout layout, MarkNodes& n);
  void removeMark(const MarkNodes& n, bool addBreak);
  void removeComment(const NodePtr& paragraph);

  // Range wrapping.
  // A range's ends at the level it is cut at: the node that holds the
  // start mark (`startNode`) in `startHolder` (a table REPEAT's row holds
  // it deeper), itself in `startHolderParent`, and the node that holds the
  // end mark (`endNode`) in `endHolder`.
  struct RangeEnds {
    NodePtr startNode;
    NodePtr startHolder;
    NodePtr startHolderParent;
    NodePtr endNode;
    NodePtr endHolder;
  };
  void wrapRange(size_t i, CommandKind kind, const std::string& command, RangeLayout layout, RangeEnds r,
                 const NodePtr& span);
  // The end mark's holders, and both ends climbed to where they stand in
  // one parent; `tableRows`: a table REPEAT's range, which takes whole rows.
  void climbToCommonLevel(RangeEnds& r, bool tableRows, const std::string& startMark, const NodePtr& endAnchor,
                          const std::string& endMark) const;
  // The range wraps whole children of `startHolderParent`: the start's and
  // the ones after it, and of the end's holder what stands up to its end
  // mark.
  void wrapAcross(const RangeEnds& r, const NodePtr& span, const NodePtr& endAnchor, const std::string& endMark,
                  CommandKind kind);
  NodePtr splitAtEndMarker(const NodePtr& endNode, const NodePtr& endAnchor, const std::string& endMark,
                           CommandKind kind);
  bool wrapTableRows(size_t i, const NodePtr& endAnchor, const NodePtr& span);

  NodePtr root_;
  std::vector<CommentPair> pairs_;
  // The text of each pair's anchor, its mark ("[REPEAT3]").
  std::vector<std::string> markTexts_;
  MarkIndex marks_;
  // Made when the first range looks for its end.
  std::optional<EndMarks> endMarks_;
  NodePtr savedSplit_;
};

Discovery::Discovery(const NodePtr& root, std::vector<CommentPair> pairs, MarkIndex marks)
    : root_(root), pairs_(std::move(pairs)), marks_(std::move(marks)) {
  markTexts_.reserve(pairs_.size());
  for (const CommentPair& pair : pairs_) markTexts_.push_back(NodeText(pair.anchor));
}

bool Discovery::run(VormStatus& status) {
  RangeLayout layout = RangeLayout::kText;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const std::string& mark = markTexts_[i];
    try {
      if (!handle(i, layout, status)) return false;
    } catch (const _com_error& error) {
      status = VormStatus(kStatusCommandFailed, VormString(mark + ":" + Utf8(error.Description())));
      return true;
    } catch (const std::exception&) {
      status = VormStatus(kStatusCommandFailed, VormString(mark + ":" + LoadResourceString(kMsgCommentNotHandled).str()));
      return true;
    }
  }
  return true;
}

Discovery::MarkNodes Discovery::locate(NodePtr anchor) {
  MarkNodes n;
  n.anchor = anchor;
  n.anchorSpan = Parent(anchor);
  const auto fromSplit = [&] {
    n.anchor = SelectFirst(savedSplit_, kAnchorBelow);
    n.anchorSpan = Parent(n.anchor);
  };
  if (!n.anchorSpan) fromSplit();
  n.reference = Parent(n.anchorSpan);
  if (!n.reference) {
    fromSplit();
    n.reference = Parent(n.anchorSpan);
  }
  n.holder = Parent(n.reference);
  if (!IsCommentReference(n.reference)) {
    n.reference = n.holder;
    n.holder = Parent(n.reference);
  }
  return n;
}

bool Discovery::handle(size_t i, RangeLayout& layout, VormStatus& status) {
  const std::string& mark = markTexts_[i];
  // A reader's comment (most of a reviewed page's) is passed over without
  // its text, which would fail only on a comment paragraph without content.
  if (!CanMarkCommand(mark) && HasChildren(pairs_[i].paragraph)) return true;
  const std::string command = CommentCommandText(mark, pairs_[i].paragraph);
  const CommandKind kind = ClassifyCommandComment(command, mark);
  if (kind == CommandKind::None) return true;
  MarkNodes n = locate(pairs_[i].anchor);
  if (kind == CommandKind::Open) {
    handleOpen(command, n);
  } else if (kind == CommandKind::Display) {
    if (!handleDisplay(command, mark, n, status)) return false;
  } else if (IsRangeStart(kind)) {
    layout = handleStart(i, kind, command, layout, n);
  } else {
    if (kind == CommandKind::EndMaster) {
      MarkAfterTableSection(n.reference, command);
      MarkEndRow(n.reference);
    }
    if (kind == CommandKind::EndRepeat) {
      MarkAfterTableBlocks(n.reference, command);
      MarkBlockRunningOn(n.anchor, n.reference);
    }
    removeMark(n, kind == CommandKind::EndRepeat || kind == CommandKind::EndLimit || kind == CommandKind::EndLink);
  }
  removeComment(pairs_[i].paragraph);
  return true;
}

void Discovery::handleOpen(const std::string& command, MarkNodes& n) {
  // Several marks share this reference: the later ones live on in a copy.
  if (ChildCount(n.anchorSpan) > 3) {
    const NodePtr copy = Copy(n.reference, true);
    InsertAfter(n.reference, copy);
    marks_.add(copy);
    RemoveAnchorWithNeighbours(SelectFirst(copy, kAnchorBelow));
    savedSplit_ = copy;
  }
  RemoveAttribute(n.reference, "class");
  SetAttribute(n.reference, kQueryAttribute, command);
  Detach(FirstChild(n.reference));
  const NodePtr parent = Parent(n.reference);
  if (ChildCount(parent) == 1) Append(parent, NewElement(parent, "br"));
}

// The element that shows a DISPLAY's value, from what follows its mark
// (`next`): bare text gets a span of its own, a picture's VML shape a
// holder made after the mark's comment reference, other elements their
// placeholder; a picture's value goes into its image's parent.
NodePtr DisplayElement(const NodePtr& next, const NodePtr& reference, bool graphic, const std::string& prefix) {
  NodePtr element = next;
  if (IsTextNode(next)) {
    element = NewElement(next, "span");
    InsertBefore(Parent(next), element, next);
    SetNodeText(element, NodeText(next));
    Detach(next);
  } else if (graphic && (IsNamed(next, "v:shape") || IsNamed(next, "v:shapetype"))) {
    const NodePtr holder = CopyWithout(reference, "class");
    InsertBefore(Parent(next), holder, next);
    Append(holder, next);
    if (IsNamed(next, "v:shapetype") && Next(holder)) Append(holder, Next(holder));
    if (IsNamed(Next(holder), "img")) Append(holder, Next(holder));
    element = holder;
  } else if (!graphic && IsElement(next)) {
    element = FindPlaceholder(next, prefix);
  }
  if (graphic) {
    const NodePtr image = SelectFirst(element, ".//img");
    if (image && Parent(image)) element = Parent(image);
  }
  return element;
}

bool Discovery::handleDisplay(const std::string& command, const std::string& mark, MarkNodes& n,
                              VormStatus& status) {
  while (n.holder && !IsCommentReference(n.reference)) {
    n.reference = n.holder;
    n.holder = n.reference->GetparentNode();
  }
  if (!n.holder) {
    status = VormStatus(kStatusCommandFailed, kMsgDisplayOutsideReference, VormString(mark));
    return false;
  }
  const bool graphic = command.find(":GAA") != std::string::npos || command.find(":GSA") != std::string::npos;
  std::string prefix;
  if (StartsWith(command, "F:") || StartsWith(command, "X:")) prefix = "<" + command.substr(2, command.find(':', 2) - 2) + ".";

  const bool bookmark = Attribute(n.holder, "style").value_or("").find(kBookmarkStyle) != std::string::npos;
  NodePtr next = Next(n.reference);
  if (bookmark && !next) next = Next(n.holder);

  NodePtr element = DisplayElement(next, n.reference, graphic, prefix);
  // A link of the template found as the value's element keeps its place:
  // the value goes in the span that formats the link's text, so that it
  // shows in the link and in the link's look instead of replacing them.
  if (!graphic) element = ValueHolderInLink(element);
  SetAttribute(element, kQueryAttribute, command);

  // A value made a link gets an anchor of its own around it; one that
  // stands in a link of the template takes that link instead (the value
  // writes its address there): HTML anchors do not nest, and a browser
  // would end the template's link at the value's.
  if ((StartsWith(command, "X:") || (!graphic && ModifierKindOf(command) != 0)) && !StandsInLink(element))
    Wrap(element, CopyWithout(Previous(n.anchor), "style"));
  // Other marks that share the reference (a reader's comment right before
  // or after the DISPLAY's) stay in the text with it, as their comments
  // stay in the list.
  if (ChildCount(n.anchorSpan) > 3) {
    RemoveAnchorWithNeighbours(n.anchor);
    return true;
  }
  // A mark in a link's text stands between two pieces the word processor
  // wrote of the link; with the mark gone they are one link again.
  DetachJoiningLinkPieces(n.reference);
  return true;
}

RangeLayout Discovery::handleStart(size_t i, CommandKind kind, const std::string& command, RangeLayout layout,
                                   MarkNodes& n) {
  if (kind == CommandKind::Master && TableInfoIn(command, kTableInfoLeadIn).found()) layout = RangeLayout::kTableSection;
  if (kind == CommandKind::Repeat && layout == RangeLayout::kTableSection)
    n.holder = Parent(EnclosingCell(Parent(n.holder)));
  const NodePtr span = CopyWithout(n.reference, "class");
  SetAttribute(span, kQueryAttribute, command);
  wrapRange(i, kind, command, layout, RangeEnds{n.reference, n.holder, Parent(n.holder), NodePtr(), NodePtr()}, span);
  if (kind == CommandKind::Repeat && StartsWith(command, "Q"))
    InsertBefore(Parent(n.holder), CopyWithout(Previous(n.anchor), "style"), n.holder);
  removeMark(n, true);
  // A table section's REPEAT ends its layout: the ranges after it are text again.
  return kind == CommandKind::Repeat ? RangeLayout::kText : layout;
}

void Discovery::removeMark(const MarkNodes& n, bool addBreak) {
  RemoveAnchorWithNeighbours(n.anchor);
  if (HasChildren(n.anchorSpan)) return;
  const NodePtr holder = Parent(n.reference);
  DetachJoiningLinkPieces(n.reference);
  if (addBreak && holder && !HasChildren(holder) && IsParagraphElement(holder))
    Append(holder, NewElement(holder, "br"));
}

void Discovery::removeComment(const NodePtr& paragraph) {
  const NodePtr block = Parent(Parent(paragraph));
  const NodePtr list = Parent(block);
  Detach(block);
  // (The list holds every comment of the page: a count of its children
  // would pass over all of them for each command.)
  if (list && HasOneChild(list)) Detach(FirstChild(list));
}

// A "span" or "li" that carries no command: a range boundary climbs over it.
bool IsPlainWrapper(const NodePtr& node) {
  return (IsNamed(node, "span") || IsNamed(node, "li")) && !QueryText(node);
}

// Moves `first` and the siblings after it into `target`, up to but not
// including `stop` (to the last sibling when `stop` is not among them).
void MoveSiblingsInto(NodePtr first, const NodePtr& stop, const NodePtr& target) {
  while (first && !(first == stop)) {
    const NodePtr after = first->GetnextSibling();
    Append(target, first);
    first = after;
  }
}

// Whether `node` has a sibling on the given side that shows text: a mark
// of another command is none.
bool HasTextBeside(const NodePtr& node, bool after) {
  for (NodePtr other = after ? Next(node) : Previous(node); other;
       other = after ? other->GetnextSibling() : other->GetpreviousSibling()) {
    if (IsCommentReference(other) || (IsElement(other) && SelectFirst(other, kAnyAnchorBelow))) continue;
    for (const char c : NodeText(other))
      if (!std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// A range whose start mark follows text in an item of a list, or whose end
// mark is followed by text in an item of the same list: `startNode` and
// `endNode` hold the marks directly in the items `startItem` and `endItem`.
bool CutsItems(const NodePtr& startNode, const NodePtr& startItem, const NodePtr& endNode, const NodePtr& endItem) {
  if (!IsNamed(startItem, "li") || !IsNamed(endItem, "li") || QueryText(startItem) || QueryText(endItem) ||
      !(Parent(startItem) == Parent(endItem)))
    return false;
  return HasTextBeside(startNode, false) || HasTextBeside(endNode, true);
}

// A list paragraph, as the Word-HTML conversion marks it: its first comment
// says "list=true".
bool IsListParagraph(const NodePtr& node) {
  const NodePtr comment = SelectFirst(node, ".//comment()[0]");
  return comment && strcasecmp(NodeText(comment).c_str(), "list=true") == 0;
}

void Discovery::wrapRange(size_t i, CommandKind kind, const std::string& command, RangeLayout layout, RangeEnds r,
                          const NodePtr& span) {
  if (!endMarks_) endMarks_.emplace(pairs_, markTexts_);
  const size_t end = endMarks_->after(i, command, EndKindOf(kind));
  if (end >= pairs_.size()) return;
  const NodePtr endAnchor = pairs_[end].anchor;
  const bool tableSection = layout == RangeLayout::kTableSection;
  if (kind == CommandKind::Master && tableSection && wrapTableRows(i, endAnchor, span)) return;
  const std::string& startMark = markTexts_[i];
  const std::string& endMark = markTexts_[end];

  // A table REPEAT wraps whole rows: its first row is never split, also
  // when its end lies in a later row (a row cut in two would be two rows,
  // each with some of the cells).
  const bool rows = kind == CommandKind::Repeat && tableSection;
  climbToCommonLevel(r, rows, startMark, endAnchor, endMark);
  const bool list = IsListParagraph(r.startHolder);
  const bool commandHolder = QueryText(r.startHolder).has_value();
  if (!rows && !list && !commandHolder && !(FirstChild(r.startHolder) == r.startNode) &&
      !marks_.holds(r.startHolder, endMark)) {
    const NodePtr rest = Copy(r.startHolder, false);
    InsertAfter(r.startHolder, rest);
    MoveSiblingsInto(r.startNode, NodePtr(), rest);
    // The document has no paragraph mark here: the parts show joined.
    MarkParagraphCut(r.startHolder, rest);
    r.startHolder = rest;
  }
  // Both marks in one paragraph: the range stays inside it, also when it
  // opens the paragraph, so that its blocks stand in the paragraph's line
  // (taken whole, the paragraph would be repeated, one line per block).
  const bool holdsEnd = marks_.holds(r.startHolder, endMark);
  if (!tableSection && !list && (!(FirstChild(r.startHolder) == r.startNode) || commandHolder || holdsEnd)) {
    InsertBefore(r.startHolder, span, r.startNode);
    MoveSiblingsInto(Next(span), r.endNode, span);
    Append(span, splitAtEndMarker(r.endNode, endAnchor, endMark, kind));
    return;
  }
  wrapAcross(r, span, endAnchor, endMark, kind);
}

void Discovery::climbToCommonLevel(RangeEnds& r, bool tableRows, const std::string& startMark,
                                   const NodePtr& endAnchor, const std::string& endMark) const {
  r.endNode = Parent(Parent(endAnchor));
  r.endHolder = Parent(r.endNode);
  if (!IsCommentReference(r.endNode)) {
    r.endNode = r.endHolder;
    r.endHolder = Parent(r.endNode);
  }
  if (tableRows) {
    r.endHolder = Parent(EnclosingCell(Parent(r.endHolder)));
  } else {
    while (!marks_.holds(Parent(r.endHolder), startMark) && !IsNamed(Parent(r.endHolder), "body")) {
      r.endNode = r.endHolder;
      r.endHolder = Parent(r.endHolder);
    }
  }
  while (!marks_.holds(r.startHolderParent, endMark) && !IsNamed(r.startHolderParent, "body")) {
    r.startNode = r.startHolder;
    r.startHolder = r.startHolderParent;
    r.startHolderParent = Parent(r.startHolder);
  }
  // Marks inside the items of one list cut their items as they cut
  // paragraphs, rather than the range climbing over the items and taking
  // them whole: the text before the start and after the end is then no
  // part of the blocks (it went into every block), and the cut items show
  // joined again (MarkParagraphCut).
  const bool keepItems = !tableRows && CutsItems(r.startNode, r.startHolder, r.endNode, r.endHolder);
  if (keepItems) return;
  // A plain wrapper (a span, an item) that holds a mark is taken whole, but
  // only where both ends stay at one level: the end at the start's holder
  // or after it among the start's siblings. A block that is an item of a
  // nested list has the start in that list ("ol") and the end in an item
  // of the list around it: climbing the end alone made its holder the
  // start's parent, and the range was moved into itself. (A table
  // section's rows keep the start's climb as it was.)
  const bool endClimbs = !tableRows && IsPlainWrapper(r.endHolder);
  const bool startClimbs = IsPlainWrapper(r.startHolder);
  const bool oneLevel = r.startHolder == r.endHolder || Parent(r.startHolder) == Parent(r.endHolder);
  const bool climbEnd = endClimbs && ((oneLevel && startClimbs) || Parent(r.endHolder) == r.startHolder);
  const bool climbStart =
      startClimbs && (tableRows || (oneLevel && endClimbs) || Parent(r.startHolder) == r.endHolder);
  if (climbEnd) {
    r.endNode = r.endHolder;
    r.endHolder = Parent(r.endHolder);
  }
  if (climbStart) {
    r.startNode = r.startHolder;
    r.startHolder = r.startHolderParent;
    r.startHolderParent = Parent(r.startHolder);
  }
}

// A numbered list that an end mark cuts, with the items it held before.
struct CutList {
  NodePtr list;
  size_t items;
};

// The numbered lists from the end mark's anchor up to `holder`: the lists
// whose items before the mark go into the range.
std::vector<CutList> ListsAboveMark(const NodePtr& holder, const NodePtr& anchor) {
  std::vector<CutList> lists;
  for (NodePtr node = Parent(anchor); node; node = Parent(node)) {
    if (IsNamed(node, "ol") && Attribute(node, "start")) lists.push_back({node, Select(node, "./li").size()});
    if (node == holder) break;
  }
  return lists;
}

// What is left of a cut list after the mark numbers on from the items that
// went into the range: it is the rest of one list of the document, and its
// template's start, kept by the copy, read as a list of its own that starts
// its numbers again after the blocks.
void NumberOnAfterCut(const std::vector<CutList>& lists) {
  for (const CutList& cut : lists) {
    if (!Parent(cut.list)) continue;
    const size_t left = Select(cut.list, "./li").size();
    if (left >= cut.items) continue;
    const std::string start = Attribute(cut.list, "start").value_or("");
    int value = 0;
    const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), value);
    if (error != std::errc() || end != start.data() + start.size()) continue;
    SetAttribute(cut.list, "start", std::to_string(value + static_cast<int>(cut.items - left)));
  }
}

void Discovery::wrapAcross(const RangeEnds& r, const NodePtr& span, const NodePtr& endAnchor,
                           const std::string& endMark, CommandKind kind) {
  const std::vector<CutList> cutLists = ListsAboveMark(r.endHolder, endAnchor);
  InsertBefore(r.startHolderParent, span, r.startHolder);
  MoveSiblingsInto(r.startHolder, r.endHolder, span);
  const NodePtr lastPart = Copy(r.endHolder, false);
  for (NodePtr child = FirstChild(r.endHolder); child; child = FirstChild(r.endHolder)) {
    if (child == r.endNode) {
      Append(lastPart, splitAtEndMarker(r.endNode, endAnchor, endMark, kind));
      break;
    }
    Append(lastPart, child);
  }
  Append(span, lastPart);
  if (ChildCount(r.endHolder) == 0) Detach(r.endHolder);
  else MarkParagraphCut(lastPart, r.endHolder);
  NumberOnAfterCut(cutLists);
}

// The nearest ancestor of `node` that is a table row; null when none.
NodePtr EnclosingRow(NodePtr node) {
  for (node = Parent(node); node && !IsNamed(node, "tr"); node = node->GetparentNode()) {
  }
  return node;
}

// The nearest ancestor of `node` that is a table; null when none.
NodePtr EnclosingTable(NodePtr node) {
  for (node = node ? Parent(node) : node; node && !IsNamed(node, "table"); node = node->GetparentNode()) {
  }
  return node;
}

// The nearest ancestor of `node` that is a comment reference; null when none.
NodePtr EnclosingReference(NodePtr node) {
  for (node = Parent(node); node && !IsCommentReference(node); node = node->GetparentNode()) {
  }
  return node;
}

// The child of `ancestor` that holds `node` (or is it); null when none.
NodePtr ChildHolding(const NodePtr& ancestor, NodePtr node) {
  while (node && !(Parent(node) == ancestor)) node = node->GetparentNode();
  return node;
}

NodePtr FirstElementChild(const NodePtr& node) {
  NodePtr child = FirstChild(node);
  while (child && !IsElement(child)) child = child->GetnextSibling();
  return child;
}

NodePtr LastElementChild(const NodePtr& node) {
  NodePtr child = LastChild(node);
  while (child && !IsElement(child)) child = child->GetpreviousSibling();
  return child;
}

bool IsBlankText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC2\xA0") == 0) {
      ++i;
      continue;
    }
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return false;
  }
  return true;
}

// What a row shows, in order: its texts and its pictures (a picture has no
// text, and a row of pictures alone is no empty row).
constexpr const char* kRowPieces = ".//textNode()|.//img|.//v:shape";

// Whether `piece` of a row shows something outside the marks.
bool ShowsInRow(const NodePtr& piece) {
  return !IsTextNode(piece) || !IsBlankText(NodeText(piece));
}

// Whether the mark stands first in its row: nothing shown but other marks
// before it there.
bool OpensRow(const NodePtr& row, const NodePtr& anchor) {
  const NodePtr reference = EnclosingReference(anchor);
  for (const NodePtr& piece : Select(row, kRowPieces)) {
    const NodePtr holder = EnclosingReference(piece);
    if (holder && holder == reference) return true;
    if (!holder && ShowsInRow(piece)) return false;
  }
  return true;
}

// Whether the mark stands last in its row: nothing shown but other marks
// after it there.
bool ClosesRow(const NodePtr& row, const NodePtr& anchor) {
  const NodePtr reference = EnclosingReference(anchor);
  const std::vector<NodePtr> pieces = Select(row, kRowPieces);
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    const NodePtr holder = EnclosingReference(*piece);
    if (holder && holder == reference) return true;
    if (!holder && ShowsInRow(*piece)) return false;
  }
  return true;
}

// An end mark in a row of a table REPEAT's blocks (ENDMAST in the last
// cell): what follows it in its cell belongs to no block. Each element
// after it takes the marker, each loose text a span that carries it; the
// content stays as the user wrote it.
// Marks what follows `reference` in its cell with `attribute`, taking
// `replaced` off it, when the reference stands in a row of a table
// REPEAT's blocks whose text `repeat` accepts.
void MarkRestOfCell(const NodePtr& reference, const std::function<bool(const std::string&)>& repeat,
                    const char* attribute, const char* replaced) {
  const NodePtr row = EnclosingRow(reference);
  const NodePtr cell = EnclosingCell(reference);
  if (!row || !cell) return;
  const std::string rowsText = QueryText(Parent(row)).value_or("");
  if (ClassifySpanText(rowsText) != CommandKind::Repeat || !repeat(rowsText)) return;
  for (NodePtr level = reference; level && !(level == cell); level = Parent(level)) {
    for (NodePtr node = Next(level); node;) {
      const NodePtr after = node->GetnextSibling();
      NodePtr marked = node;
      if (IsTextNode(node)) Wrap(node, marked = NewElement(node, "span"));
      if (IsElement(marked)) {
        SetAttribute(marked, attribute, "1");
        RemoveAttribute(marked, replaced);
      }
      node = after;
    }
  }
}

// The ENDMAST of a table section whose blocks' row holds it: what follows
// it in its cell shows after the section. The ENDMAST of a section nested
// in the row's cell (in a table there, or in paragraphs) ends that section
// only: what follows it is the row's, in every block.
void MarkAfterTableSection(const NodePtr& reference, const std::string& command) {
  bool ownSection = false;
  for (NodePtr up = EnclosingRow(reference); up && IsElement(up) && !ownSection; up = up->GetparentNode())
    ownSection = QueryTextIfAny(up) == command;
  if (!ownSection) return;
  MarkRestOfCell(
      reference, [](const std::string&) { return true; }, kAfterSectionAttribute, kAfterBlocksAttribute);
}

// Gives `node` the attribute, a loose text through a span that carries it.
void MarkNode(const NodePtr& node, const char* attribute) {
  NodePtr marked = node;
  if (IsTextNode(node)) Wrap(node, marked = NewElement(node, "span"));
  if (IsElement(marked)) SetAttribute(marked, attribute, "1");
}

// ENDMAST in a row of the section after its blocks (a footer row that the
// section holds): the row stays in the page, and what follows the end in
// it, in its cell and the cells after it, shows after the section.
void MarkEndRow(const NodePtr& reference) {
  const NodePtr row = EnclosingRow(reference);
  const NodePtr cell = EnclosingCell(reference);
  if (!row || !cell) return;
  const std::optional<std::string> holder = QueryTextIfAny(Parent(row));
  if (!holder || ClassifySpanText(*holder) != CommandKind::Master) return;
  SetAttribute(row, kEndRowAttribute, "1");
  for (NodePtr level = reference; level && !(level == cell); level = Parent(level)) {
    for (NodePtr node = Next(level); node;) {
      const NodePtr after = node->GetnextSibling();
      MarkNode(node, kAfterSectionAttribute);
      node = after;
    }
  }
  for (NodePtr next = Next(cell); next; next = next->GetnextSibling())
    if (IsNamed(next, "td"))
      for (const NodePtr& inside : Children(next)) MarkNode(inside, kAfterSectionAttribute);
}

// The ENDREP of a table REPEAT's own rows: what follows it in its cell, up
// to the section's end, belongs to no block (what follows the end is marked
// again when the end is met).
void MarkAfterTableBlocks(const NodePtr& reference, const std::string& command) {
  MarkRestOfCell(
      reference, [&command](const std::string& rowsText) { return rowsText == command; }, kAfterBlocksAttribute,
      kAfterSectionAttribute);
}

// Whether something that shows follows `node` among its siblings: text
// that is not blank, a picture or a table.
bool ShowsAfter(const NodePtr& node) {
  for (NodePtr next = Next(node); next; next = next->GetnextSibling()) {
    if (IsTextNode(next) && !IsBlankText(NodeText(next))) return true;
    if (IsElement(next) && !IsNamed(next, "br") &&
        (!IsBlankText(NodeText(next)) || IsNamed(next, "img") || SelectFirst(next, ".//img|.//table")))
      return true;
  }
  return false;
}

bool IsRepeatSpan(const NodePtr& node) {
  const std::optional<std::string> command = QueryTextIfAny(node);
  return command && ClassifySpanText(*command) == CommandKind::Repeat;
}

bool IsParagraphPart(const NodePtr& node) { return IsParagraphElement(node) || IsNamed(node, "li"); }

// A REPEAT's end mark that closes its paragraph after text of the block:
// the paragraph's mark stands between the REPEAT and the section's end,
// where the document keeps it hidden with the REPEAT region. The block then
// has no paragraph mark of its own: its last paragraph runs on into the
// next block's first, and the last block into the text that follows the
// section's end in its paragraph. Blocks within one paragraph make that
// paragraph run on.
void MarkBlockRunningOn(const NodePtr& anchor, const NodePtr& reference) {
  // Another mark shares the reference after this one.
  if (Next(Next(anchor))) return;
  bool inside = false, textBefore = false;
  NodePtr level = reference;
  for (;;) {
    if (ShowsAfter(level) || IsNamed(level, "td") || IsNamed(level, "body")) return;
    textBefore = textBefore || HasTextBeside(level, false);
    inside = inside || IsRepeatSpan(level);
    if (!Parent(level)) return;
    if (IsParagraphPart(Parent(level))) break;
    level = Parent(level);
  }
  const NodePtr part = Parent(level);
  if (!textBefore) return;
  if (inside) {
    MarkParagraphRunsOn(part, NodePtr());
  } else if (IsRepeatSpan(Parent(part))) {
    const NodePtr first = FirstElementChild(Parent(part));
    MarkParagraphRunsOn(part, IsParagraphPart(first) && !(first == part) ? first : NodePtr());
  }
}

NodePtr NextElement(NodePtr node) {
  for (node = Next(node); node && !IsElement(node);) node = Next(node);
  return node;
}

// Whether `first` comes before `last` among their siblings, or is it.
bool InOrder(const NodePtr& first, const NodePtr& last) {
  for (NodePtr node = first; node; node = node->GetnextSibling())
    if (node == last) return true;
  return false;
}

// A table section one of whose marks stands in a row of its table: the
// section's span goes into the table and holds the section's rows whole:
// from the row of its start mark (the table's first row when the mark
// stands before the table) to the row of its end mark (the table's last
// row when the mark follows the table; the row before when the end mark
// opens its row). Rows of the table outside the section, a footer row or
// another section, stay where they are, in the same table; so does the row
// a start mark closes (what stands before the mark there is outside the
// section, the section begins with the next row). The marks stay
// in their cells for their own handling. False, and nothing changed, for a
// section whose table holds neither mark. (The climb other ranges take
// would take the whole table into the section, footer row and other
// sections with it, and cut the table in two at the mark in its row.)
bool Discovery::wrapTableRows(size_t i, const NodePtr& endAnchor, const NodePtr& span) {
  // The section's table is the one of its block.
  NodePtr repeat;
  for (size_t next = i + 1; next < pairs_.size() && !repeat; ++next) {
    const std::string& mark = markTexts_[next];
    if (ClassifyCommandComment(CommentCommandText(mark, pairs_[next].paragraph), mark) == CommandKind::Repeat)
      repeat = pairs_[next].anchor;
  }
  const NodePtr table = EnclosingTable(repeat);
  if (!table) return false;
  // A mark in a row of another table (the cell of an outer table that
  // holds the section's table) stands outside the section's table.
  const auto rowIn = [&](const NodePtr& anchor) {
    const NodePtr row = EnclosingRow(anchor);
    return row && EnclosingTable(row) == table ? row : NodePtr();
  };
  const NodePtr startRow = rowIn(pairs_[i].anchor);
  const NodePtr endRow = rowIn(endAnchor);
  if (!startRow && !endRow) return false;
  NodePtr first = startRow ? ChildHolding(table, startRow) : FirstElementChild(table);
  if (startRow && !(EnclosingRow(repeat) == startRow) && ClosesRow(startRow, pairs_[i].anchor))
    first = NextElement(first);
  NodePtr last = endRow ? ChildHolding(table, endRow) : LastElementChild(table);
  if (endRow && OpensRow(endRow, endAnchor))
    for (last = Previous(last); last && !IsElement(last);) last = Previous(last);
  if (!first || !last || !InOrder(first, last)) return false;
  const NodePtr stop = Next(last);
  InsertBefore(table, span, first);
  MoveSiblingsInto(first, stop, span);
  return true;
}

// The part of `endNode` before the end mark, the mark with it, as a copy of
// its branch down to the mark; what stands after the mark stays in
// `endNode`.
NodePtr Discovery::splitAtEndMarker(const NodePtr& endNode, const NodePtr& endAnchor, const std::string& endMark,
                                    CommandKind kind) {
  const NodePtr anchorSpan = Parent(endAnchor);
  // The nodes from the child of `endNode` down to the anchor's span, each
  // holding the anchor.
  std::vector<NodePtr> path;
  for (NodePtr node = ChildHolding(endNode, anchorSpan); node;
       node = node == anchorSpan ? NodePtr() : ChildHolding(node, anchorSpan))
    path.push_back(node);

  const NodePtr part = Copy(anchorSpan, false);
  for (NodePtr child = FirstChild(anchorSpan); child && !(child == endAnchor); child = FirstChild(anchorSpan))
    Append(part, child);
  for (int moves = 0; moves < 2 && FirstChild(anchorSpan); ++moves) Append(part, FirstChild(anchorSpan));
  // An ENDMAST mark right after the ENDREP mark belongs to the REPEAT too.
  if (kind == CommandKind::Repeat && ChildCount(anchorSpan) > 1 &&
      StartsWith(NodeText(Children(anchorSpan)[1]), "[ENDMAST"))
    for (int moves = 0; moves < 3 && FirstChild(anchorSpan); ++moves) Append(part, FirstChild(anchorSpan));

  // At every level the nodes before the branch go with the copy.
  const NodePtr result = Copy(endNode, false);
  NodePtr tip = result;
  NodePtr level = endNode;
  for (const NodePtr& node : path) {
    for (NodePtr child = FirstChild(level); child && !(child == node); child = FirstChild(level)) Append(tip, child);
    if (node == anchorSpan) break;
    const NodePtr copy = Copy(node, false);
    Append(tip, copy);
    tip = copy;
    level = node;
  }
  Append(tip, part);
  // What the mark leaves empty goes, from the anchor's span up to
  // `endNode`; a node on the way that still holds what follows the mark
  // stays (removing the whole branch that led to the mark lost that text).
  for (NodePtr node = anchorSpan; node && ChildCount(node) == 0;) {
    const NodePtr parent = Parent(node);
    Detach(node);
    if (node == endNode) break;
    node = parent;
  }
  return result;
}

}  // namespace

}  // namespace vorm::webgen

namespace vorm::webgen {

std::string CommentCommandText(const std::string& mark, const NodePtr& paragraph) {
  // Two children at most: the last holds the command. The children are
  // counted up to three, not listed: a list makes an object for each.
  const NodePtr first = FirstChild(paragraph);
  const NodePtr second = first ? first->GetnextSibling() : NodePtr();
  if (!second || !second->GetnextSibling()) return NodeText(LastChild(paragraph));
  std::string text = NodeText(paragraph);
  if (!mark.empty() && StartsWith(text, mark.c_str()))
    text.erase(0, mark.size());
  else if (!mark.empty() && EndsWith(text, mark.c_str()))
    text.erase(text.size() - mark.size());
  return text;
}

bool IsCommentReference(const NodePtr& node) {
  return IsElement(node) && Attribute(node, "class").value_or("") == kCommentReferenceClass;
}

std::string ImageScriptText(const std::string& imageMarkup) {
  std::string escaped;
  for (char c : imageMarkup) {
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '\r' || c == '\n') {
      escaped += ' ';
      continue;
    }
    escaped += c;
  }
  return "\rdocument.write(\"<![if !vml]>" + escaped + "<![endif]>\")\r// ";
}

void WriteImageScripts(const NodePtr& root) {
  for (const NodePtr& image : Select(root, "body//img")) {
    const NodePtr parent = Parent(image);
    const NodePtr previous = Previous(image);
    if (!IsNamed(previous, "v:shape")) continue;
    if (ClassifySpanText(QueryText(parent).value_or("")) == CommandKind::Display) continue;
    const NodePtr script = NewElement(image, "SCRIPT");
    Append(script, NewComment(image, ImageScriptText(Utf8(image->Getxml()))));
    InsertBefore(parent, script, Next(image));
    Detach(image);
  }
}

bool QuerySpanBuilder::BuildQuerySpans(VormStatus& status, SpansSaved saved) {
  status = OkStatus();
  try {
    if (!document_) _com_issue_error(E_POINTER);
    const MSXML::IXMLDOMElementPtr element = document_->GetdocumentElement();
    const NodePtr root(static_cast<MSXML::IXMLDOMNode*>(element.GetInterfacePtr()));
    CommentNodes comments = FindComments(root);
    if (!setAside_.empty() && !SetAsideChangesNothing(root, comments, setAside_, anchorsSetAside_)) {
      wholePageNeeded_ = true;
      return false;
    }
    Discovery discovery(root, PairComments(comments.anchors, comments.paragraphs), MarkIndex(std::move(comments.spanAnchors)));
    if (!discovery.run(status)) return false;
    WriteImageScripts(root);
    if (!status.isOk()) return false;
    if (saved == SpansSaved::kToItsFile) document_->save(_variant_t(document_->Geturl()));
  } catch (const _com_error& error) {
    // Outside the comments: the page has no document element, or it
    // cannot be selected from or saved.
    status = VormStatus(kStatusCommandFailed, VormString(Utf8(error.Description())));
    return false;
  }
  return true;
}

}  // namespace vorm::webgen
