// Reading the document and comments parts into stories.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/word/docx/image_info.h"
#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"
#include "platform/word/model/id_table.h"
#include "platform/word/model/kept_ids.h"

namespace vorm::word::model {

namespace x = vorm::word::xml;

namespace {

constexpr size_t kMaxText = 512;

// The text of an element: in place when it is one text node, as most are.
std::string_view TextOf(const xmlNode* n, std::string& copy) {
  const xmlNode* c = n->children;
  if (!c) return {};
  if (!c->next && c->type == XML_TEXT_NODE && c->content) return reinterpret_cast<const char*>(c->content);
  copy = x::Text(n);
  return copy;
}

struct RevisionContext {
  std::string kind, attrs;
};

struct Builder {
  DocImpl& d;
  Story story;
  std::vector<Node*> nodes;
  std::vector<Field*> fieldStack;
  std::map<std::string, Bookmark*> openBookmarks;  // by w:id

  PieceTree& tree() { return d.tree(story); }
  void text(std::u32string_view s, uint32_t fmt) {
    if (s.empty()) return;
    if (!nodes.empty()) {
      Node* last = nodes.back();
      if (last->kind == PieceKind::Text && last->fmt == fmt && static_cast<size_t>(last->own()) + s.size() <= kMaxText) {
        tree().insertText(last, last->own(), s);
        return;
      }
    }
    for (size_t i = 0; i < s.size(); i += kMaxText) nodes.push_back(tree().newText(s.substr(i, kMaxText), fmt));
  }
  Node* special(PieceKind k, char32_t ch, uint32_t fmt, void* obj) {
    Node* n = tree().newNode(k);
    n->ch = ch;
    n->fmt = fmt;
    n->obj = obj;
    nodes.push_back(n);
    return n;
  }
};

// The fields of one container (a story, a comment's text, a table cell, a
// hyperlink's result) begin and end in it: a separator or end whose field
// began outside is dropped, and a field left open at the container's end
// closes at the end of the paragraph it began in, as the word processor
// repairs such files, so that it does not turn the rest into field code.
class FieldScope {
 public:
  explicit FieldScope(Builder& b) : b_(b), from_(b.nodes.size()), outer_(std::move(b.fieldStack)) {
    b.fieldStack.clear();
  }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

  // Closes the fields left open and gives the outer container its own back.
  void close() {
    std::vector<Field*> open = std::move(b_.fieldStack);
    b_.fieldStack = std::move(outer_);
    for (auto it = open.rbegin(); it != open.rend(); ++it) closeAtParagraphEnd(*it);  // innermost first
  }

 private:
  size_t indexOf(const Node* n) const {
    for (size_t i = from_; i < b_.nodes.size(); ++i)
      if (b_.nodes[i] == n) return i;
    return b_.nodes.size();
  }
  // The first paragraph mark of this container after index `i` (tables
  // inside are stepped over), or the container's end.
  size_t paragraphEndAfter(size_t i) const {
    int depth = 0;
    for (size_t j = i + 1; j < b_.nodes.size(); ++j) {
      const PieceKind k = b_.nodes[j]->kind;
      if (k == PieceKind::TableStart) ++depth;
      if (k == PieceKind::TableEnd) --depth;
      if (depth == 0 && k == PieceKind::ParaMark) return j;
    }
    return b_.nodes.size();
  }
  void closeAtParagraphEnd(Field* f) {
    const size_t begin = indexOf(f->begin);
    size_t at = paragraphEndAfter(begin);
    // A field that begins inside ends inside: the end moves past it when it does not.
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t j = begin + 1; j < at; ++j) {
        const Node* n = b_.nodes[j];
        if (n->kind != PieceKind::FieldBegin) continue;
        const size_t end = indexOf(static_cast<const Field*>(n->obj)->end);
        if (end >= at && end < b_.nodes.size()) {
          at = paragraphEndAfter(end);
          moved = true;
        }
      }
    }
    if (f->sep && indexOf(f->sep) > at) {  // a separator in a later paragraph goes; the field keeps its code
      b_.nodes.erase(b_.nodes.begin() + static_cast<long>(indexOf(f->sep)));
      b_.tree().freeNode(f->sep);
      f->sep = nullptr;
      at = std::min(at, b_.nodes.size());
    }
    Node* end = b_.tree().newNode(PieceKind::FieldEnd);
    end->ch = chars::kFieldEnd;
    end->fmt = f->begin->fmt;
    end->obj = f;
    f->end = end;
    b_.nodes.insert(b_.nodes.begin() + static_cast<long>(at), end);
  }

  Builder& b_;
  size_t from_;
  std::vector<Field*> outer_;
};

class Reader {
 public:
  explicit Reader(DocImpl& d) : d_(d) {}
  void load();

 private:
  void blocks(Builder& b, xmlNode* parent);
  void block(Builder& b, xmlNode* c);
  void paragraph(Builder& b, xmlNode* p);
  // The formats of a paragraph's mark: its run format and paragraph format.
  std::pair<uint32_t, uint32_t> paragraphFormats(xmlNode* p);
  void inlines(Builder& b, xmlNode* parent, const RevisionContext& rev);
  void inlineElement(Builder& b, xmlNode* c, const RevisionContext& rev);
  void run(Builder& b, xmlNode* r, const RevisionContext& rev);
  void table(Builder& b, xmlNode* tbl);
  // A table in parts, for a table read as a stream: its start (from the
  // start tag alone), its properties, its rows, its end.
  Table* beginTable(Builder& b, xmlNode* tbl);
  // The rows among the children of `parent` (the table, or a control or
  // custom markup wrapping rows).
  void tableRows(Builder& b, Table* t, xmlNode* parent);
  void tableRow(Builder& b, Table* t, xmlNode* tr);
  void endTable(Builder& b, Table* t);
  // A table of the body met as a stream: only one row at a time is a tree.
  void streamedTable(Builder& b, x::ElementStream& stream, xmlNode* tbl, int depth);
  void raw(Builder& b, xmlNode* c, bool inRun, char32_t ch = 0);
  // A wrapper around content (w:sdt, w:customXml, w:smartTag, w:dir,
  // w:bdo): its start and end kept as zero-width markup, `each` called for
  // every element of its content in between.
  void wrapped(Builder& b, xmlNode* c, WrapLevel level, const std::function<void(xmlNode*)>& each);
  // An element of another namespace among blocks, kept where it stands.
  void foreignBlock(Builder& b, xmlNode* c);
  Opaque* wrapEdge(Builder& b, std::string xml, WrapEdge edge, WrapLevel level, ObjectId wrap);
  // The children of a table (`t`'s rows) or of a wrapper in it.
  void tableChild(Builder& b, Table* t, xmlNode* c);
  // The children of a row (its cells) or of a wrapper in it; `k` counts the cells.
  void rowChild(Builder& b, Row* row, xmlNode* c, size_t& k);
  void cell(Builder& b, Cell* cell, xmlNode* tc);
  void picture(Builder& b, xmlNode* drawing, uint32_t fmt);
  void fieldFromCode(Builder& b, const std::string& code, uint32_t fmt, xmlNode* resultParent,
                     const RevisionContext& rev, bool locked);
  uint32_t runFormat(xmlNode* rPr, const RevisionContext& rev);
  // The formats made of properties that are a style alone (StyleAlone),
  // by style: most runs and paragraphs repeat a few of them.
  std::unordered_map<std::string, uint32_t> runStyleFormats_;
  std::map<std::optional<std::string>, std::pair<uint32_t, uint32_t>> paraStyleFormats_;
  std::u32string chars_;  // a run's text, room kept from run to run
  void finishStory(Builder& b);
  std::map<std::string, docx::Relationship> relsOf(const std::string& part);

  DocImpl& d_;
  xmlDoc* doc_ = nullptr;  // the part being read
  std::string part_;
  std::map<std::string, docx::Relationship> rels_;
  // Markup of rows and cells read once and shared by every row or cell
  // that repeats it, as rows added like another share theirs.
  SharedText shared(std::string xml);
  std::unordered_map<std::string, SharedText> sharedMarkup_;
  // The comments part is read after the main part, as a stream in one
  // pass: the main part gives the marks' comments in their order, and where
  // the part holds them in that order (what our own saving writes) one
  // comment at a time is a tree. A part in another order, or with a comment
  // given twice, is read again whole.
  void readMain(Builder& b);
  void readComments(Builder& cb);
  bool readCommentsInOrder(Builder& cb, x::ElementStream& stream);
  void readCommentsWhole(Builder& cb, const std::string& bytes);
  void forgetCommentTexts(Builder& cb, ObjectId firstObject);
  void dropMissingComments(Builder& b);
  void takeComment(Builder& cb, Comment* cm, xmlNode* source);
  void commentText(Builder& cb, Comment* cm, xmlNode* source);
  IdTable<size_t> referenced_;  // w:id -> index in commentOrder_
  // Comments referred to from markup kept as read: the main story's kept
  // objects that refer to comments, the ids of the parts kept whole that
  // do (by their story type), and the w:comment elements of those ids as
  // the comments part holds them.
  void findPartComments();
  bool keptRefersTo(const std::string& id) const { return keptIds_.count(id) || partIds_.count(id); }
  void keepComment(const std::string& id, xmlNode* comment);
  void giveKeptComments();
  std::vector<Opaque*> holders_;
  std::set<std::string> keptIds_;
  std::map<std::string, int> partIds_;
  std::map<std::string, SharedText> keptXml_;
  IdTable<Node*> pendingScopes_;  // scopes whose marks are still to come
  std::vector<Comment*> commentOrder_;
  uint32_t annotationFmt_ = 0;
  bool sawAnnotationRef_ = false;
};

std::map<std::string, docx::Relationship> Reader::relsOf(const std::string& part) {
  std::map<std::string, docx::Relationship> m;
  for (auto& r : d_.pkg.relationships(part)) m[r.id] = r;
  return m;
}

uint32_t Reader::runFormat(xmlNode* rPr, const RevisionContext& rev) {
  if (!rPr && rev.kind.empty()) return 0;
  std::optional<std::string> style;
  if (rev.kind.empty() && StyleAlone(rPr, "rStyle", &style)) {
    if (!style) return 0;  // the empty format, the table's first
    auto [it, added] = runStyleFormats_.try_emplace(std::move(*style), 0);
    if (added) {
      RunFormat f;
      f.style = it->first;
      it->second = d_.runs.intern(f);
    }
    return it->second;
  }
  RunFormat f = ReadRunFormat(doc_, rPr);
  f.revision = rev.kind;
  f.revisionAttrs = rev.attrs;
  return d_.runs.intern(f);
}

void Reader::raw(Builder& b, xmlNode* c, bool inRun, char32_t ch) {
  Opaque* o = d_.make<Opaque>();
  o->xml = x::Dump(doc_, c);
  o->inRun = inRun;
  // A text box's comments, read with the comments part (after this one).
  if (b.story == Story::Main && !d_.commentsPart.empty()) {
    const std::vector<std::string> ids = CommentIdsIn(o->xml);
    if (!ids.empty()) holders_.push_back(o);
    keptIds_.insert(ids.begin(), ids.end());
  }
  if (inRun) o->node = b.special(PieceKind::Object, ch ? ch : chars::kPicture, 0, o);
  else o->node = b.special(PieceKind::Raw, 0, 0, o);
}

namespace {

// Equations, which stand in paragraphs and between them alike.
constexpr const char* kMath = "http://schemas.openxmlformats.org/officeDocument/2006/math";

bool IsWrapper(xmlNode* c) {
  return x::Is(c, x::kW, "sdt") || x::Is(c, x::kW, "customXml") || x::Is(c, x::kW, "smartTag") ||
         x::Is(c, x::kW, "dir") || x::Is(c, x::kW, "bdo");
}

// The properties of a wrapper that holds its content itself (w:customXmlPr, w:smartTagPr).
bool IsWrapperProperties(xmlNode* c) { return x::Is(c, x::kW, "customXmlPr") || x::Is(c, x::kW, "smartTagPr"); }

// The end tag of the element whose start tag is `start`.
std::string EndTagOf(const std::string& start) {
  const size_t nameEnd = start.find_first_of(" \t\r\n/>", 1);
  return "</" + start.substr(1, nameEnd - 1) + ">";
}

}  // namespace

Opaque* Reader::wrapEdge(Builder& b, std::string xml, WrapEdge edge, WrapLevel level, ObjectId wrap) {
  Opaque* o = d_.make<Opaque>();
  o->xml = std::move(xml);
  o->inRun = false;
  o->edge = edge;
  o->level = level;
  o->wrap = wrap ? wrap : o->id;
  o->node = b.special(PieceKind::Raw, 0, 0, o);
  return o;
}

void Reader::wrapped(Builder& b, xmlNode* c, WrapLevel level, const std::function<void(xmlNode*)>& each) {
  const bool control = x::Is(c, x::kW, "sdt");
  xmlNode* content = control ? x::Child(c, x::kW, "sdtContent") : c;
  if (!content) return raw(b, c, false);  // a control without content is kept whole
  std::string start = x::StartTagOf(doc_, c) + ">";
  std::string end;
  bool past = false;
  for (xmlNode* k = c->children; k; k = k->next) {
    if (k->type != XML_ELEMENT_NODE) continue;
    if (k == content) past = true;
    else if (control) (past ? end : start) += x::Dump(doc_, k);
    else if (IsWrapperProperties(k)) start += x::Dump(doc_, k);
  }
  if (control) {
    const std::string contentStart = x::StartTagOf(doc_, content);
    start += contentStart + ">";
    end = EndTagOf(contentStart) + end;
  }
  end += EndTagOf(start);
  const ObjectId wrap = wrapEdge(b, std::move(start), WrapEdge::Start, level, 0)->wrap;
  for (xmlNode* k = content->children; k; k = k->next)
    if (k->type == XML_ELEMENT_NODE && (control || !IsWrapperProperties(k))) each(k);
  wrapEdge(b, std::move(end), WrapEdge::End, level, wrap);
}

void Reader::blocks(Builder& b, xmlNode* parent) {
  for (xmlNode* c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) block(b, c);
}

void Reader::block(Builder& b, xmlNode* c) {
  if (x::Is(c, x::kW, "p")) return paragraph(b, c);
  if (x::Is(c, x::kW, "tbl")) return table(b, c);
  if (x::Is(c, x::kW, "sdt") || x::Is(c, x::kW, "customXml"))
    return wrapped(b, c, WrapLevel::Block, [&](xmlNode* k) { block(b, k); });
  if (x::Is(c, x::kW, "sectPr")) return;  // the body's own, taken by the caller
  if (std::strcmp(x::NsOf(c), x::kW) != 0 && std::strcmp(x::NsOf(c), kMath) != 0) return foreignBlock(b, c);
  inlineElement(b, c, RevisionContext{});
}

// Another tool's element between paragraphs (one whose prefix may be the
// word processor's own, bound to another namespace) is no paragraph's: it
// is kept as an edge pair of a block wrapper, the element whole and an
// empty end, so that the writer puts it back between the blocks it stood
// between, not into the paragraph that follows. One that holds comment
// marks takes the road of markup kept in a paragraph, which gives them ids.
void Reader::foreignBlock(Builder& b, xmlNode* c) {
  std::string xml = x::Dump(doc_, c);
  if (!CommentIdsIn(xml).empty()) return inlineElement(b, c, RevisionContext{});
  const ObjectId wrap = wrapEdge(b, std::move(xml), WrapEdge::Start, WrapLevel::Block, 0)->wrap;
  wrapEdge(b, std::string(), WrapEdge::End, WrapLevel::Block, wrap);
}

void Reader::paragraph(Builder& b, xmlNode* p) {
  const std::pair<uint32_t, uint32_t> formats = paragraphFormats(p);
  inlines(b, p, RevisionContext{});
  Node* mark = b.special(PieceKind::ParaMark, chars::kParagraph, formats.first, nullptr);
  mark->pfmt = formats.second;
}

std::pair<uint32_t, uint32_t> Reader::paragraphFormats(xmlNode* p) {
  xmlNode* pPr = x::Child(p, x::kW, "pPr");
  std::optional<std::string> style;
  // A paragraph without attributes whose properties are a style at most,
  // as most are, takes the formats made for that style before.
  if (!p->properties && StyleAlone(pPr, "pStyle", &style)) {
    auto [it, added] = paraStyleFormats_.try_emplace(std::move(style), std::pair<uint32_t, uint32_t>{});
    if (added) {
      ParaFormat pf;
      pf.style = it->first;
      it->second = {d_.runs.intern(RunFormat{}), d_.paras.intern(pf)};
    }
    return it->second;
  }
  RunFormat markRun;
  ParaFormat pf = ReadParaFormat(doc_, pPr, &markRun);
  pf.attrs = AttributesText(doc_, p);
  return {d_.runs.intern(markRun), d_.paras.intern(pf)};
}

void Reader::inlines(Builder& b, xmlNode* parent, const RevisionContext& rev) {
  for (xmlNode* c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) inlineElement(b, c, rev);
}

void Reader::inlineElement(Builder& b, xmlNode* c, const RevisionContext& rev) {
  const bool isW = std::strcmp(x::NsOf(c), x::kW) == 0;
  const std::string_view n = reinterpret_cast<const char*>(c->name);
  if (!isW) {
    if (std::strcmp(x::NsOf(c), kMath) == 0) raw(b, c, false, 0);
    else raw(b, c, false);
    if (b.nodes.back()->kind == PieceKind::Raw && n.rfind("oMath", 0) == 0) {
      // Equations take a position so they are not lost between edits.
      b.nodes.back()->kind = PieceKind::Object;
      b.nodes.back()->ch = chars::kPicture;
      PieceTree::Refresh(b.nodes.back());
    }
    return;
  }
  if (n == "pPr") return;
  if (n == "r") return run(b, c, rev);
  if (n == "hyperlink") {
    std::string code = "HYPERLINK";
    bool has = false;
    std::string rid = x::Attr(c, x::kR, "id", &has);
    if (has) {
      auto it = rels_.find(rid);
      if (it != rels_.end()) code += " \"" + it->second.target + "\"";
    }
    std::string anchor = x::Attr(c, x::kW, "anchor", &has);
    if (has) code += " \\l \"" + anchor + "\"";
    std::string tip = x::Attr(c, x::kW, "tooltip", &has);
    if (has) code += " \\o \"" + tip + "\"";
    std::string frame = x::Attr(c, x::kW, "tgtFrame", &has);
    if (has) code += " \\t \"" + frame + "\"";
    return fieldFromCode(b, " " + code + " ", 0, c, rev, false);
  }
  if (n == "fldSimple") {
    const std::string lock = x::Attr(c, x::kW, "fldLock");
    return fieldFromCode(b, x::Attr(c, x::kW, "instr"), 0, c, rev, lock == "1" || lock == "true" || lock == "on");
  }
  if (n == "ins" || n == "del" || n == "moveTo" || n == "moveFrom") {
    RevisionContext inner{std::string(n == "moveTo" ? "ins" : n == "moveFrom" ? "del" : n), AttributesText(doc_, c)};
    return inlines(b, c, inner);
  }
  if (IsWrapper(c)) return wrapped(b, c, WrapLevel::Inline, [&](xmlNode* k) { inlineElement(b, k, rev); });
  if (n == "proofErr") return;
  if (n == "bookmarkStart") {
    const std::string id = x::Attr(c, x::kW, "id");
    const std::string name = x::Attr(c, x::kW, "name");
    std::string key = name;
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (d_.bookmarksByName.count(key) || b.openBookmarks.count(id)) return;
    Bookmark* bm = d_.make<Bookmark>();
    bm->name = name;
    bm->story = b.story;
    bm->attrs = AttributesText(doc_, c, {"id", "name"});
    bm->start = b.special(PieceKind::BookmarkStart, 0, 0, bm);
    d_.bookmarksByName[key] = bm;
    b.openBookmarks[id] = bm;
    return;
  }
  if (n == "bookmarkEnd") {
    auto it = b.openBookmarks.find(x::Attr(c, x::kW, "id"));
    if (it == b.openBookmarks.end()) return;
    it->second->end = b.special(PieceKind::BookmarkEnd, 0, 0, it->second);
    b.openBookmarks.erase(it);
    return;
  }
  if (n == "commentRangeStart") {
    if (b.story != Story::Main) return;
    // A later start of the same id counts; the earlier one is dropped unused.
    Node* scope = b.special(PieceKind::CommentScope, 0, 0, nullptr);
    *pendingScopes_.tryEmplace(x::Attr(c, x::kW, "id"), scope).first = scope;
    return;
  }
  if (n == "commentRangeEnd") return;  // the scope ends at the mark
  raw(b, c, false);
}

void Reader::fieldFromCode(Builder& b, const std::string& code, uint32_t fmt, xmlNode* resultParent,
                           const RevisionContext& rev, bool locked) {
  Field* f = d_.make<Field>();
  f->story = b.story;
  if (locked) f->beginAttrs = " w:fldLock=\"1\"";
  f->begin = b.special(PieceKind::FieldBegin, chars::kFieldBegin, fmt, f);
  b.text(Utf8ToU32(code), fmt);
  f->sep = b.special(PieceKind::FieldSep, chars::kFieldSeparator, fmt, f);
  FieldScope result(b);
  inlines(b, resultParent, rev);
  result.close();
  f->end = b.special(PieceKind::FieldEnd, chars::kFieldEnd, fmt, f);
}

void Reader::run(Builder& b, xmlNode* r, const RevisionContext& rev) {
  const uint32_t fmt = runFormat(x::Child(r, x::kW, "rPr"), rev);
  for (xmlNode* c = r->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const bool isW = std::strcmp(x::NsOf(c), x::kW) == 0;
    const std::string_view n = reinterpret_cast<const char*>(c->name);
    if (!isW) {
      // A shape kept as read (mc:AlternateContent) takes its run's format:
      // a hidden run hides it.
      raw(b, c, true);
      b.nodes.back()->fmt = fmt;
      continue;
    }
    if (n == "rPr" || n == "lastRenderedPageBreak") continue;
    if (n == "t" || n == "delText" || n == "instrText" || n == "delInstrText") {
      std::string copy;
      Utf8ToU32(TextOf(c, copy), chars_);
      b.text(chars_, fmt);
    } else if (n == "tab") {
      b.text(U"\t", fmt);
    } else if (n == "br") {
      const std::string type = x::Attr(c, x::kW, "type");
      b.text(std::u32string(1, type == "page" ? chars::kPageBreak : type == "column" ? chars::kColumnBreak : chars::kLineBreak), fmt);
    } else if (n == "cr") {
      b.text(std::u32string(1, chars::kLineBreak), fmt);
    } else if (n == "noBreakHyphen") {
      b.text(std::u32string(1, char32_t(30)), fmt);
    } else if (n == "softHyphen") {
      b.text(std::u32string(1, char32_t(31)), fmt);
    } else if (n == "fldChar") {
      const std::string type = x::Attr(c, x::kW, "fldCharType");
      if (type == "begin") {
        Field* f = d_.make<Field>();
        f->story = b.story;
        f->beginAttrs = AttributesText(doc_, c, {"fldCharType"});
        for (xmlNode* k = c->children; k; k = k->next)
          if (k->type == XML_ELEMENT_NODE) f->beginInner += x::Dump(doc_, k);
        f->begin = b.special(PieceKind::FieldBegin, chars::kFieldBegin, fmt, f);
        b.fieldStack.push_back(f);
      } else if (type == "separate") {
        if (!b.fieldStack.empty() && !b.fieldStack.back()->sep)
          b.fieldStack.back()->sep = b.special(PieceKind::FieldSep, chars::kFieldSeparator, fmt, b.fieldStack.back());
      } else if (type == "end") {
        if (!b.fieldStack.empty()) {
          Field* f = b.fieldStack.back();
          b.fieldStack.pop_back();
          f->end = b.special(PieceKind::FieldEnd, chars::kFieldEnd, fmt, f);
        }
      }
    } else if (n == "commentReference") {
      if (b.story != Story::Main || d_.commentsPart.empty()) continue;
      // A comment is referred to once: a later reference to it is dropped.
      // Its author and text come with the comments part, read after this one.
      const std::string id = x::Attr(c, x::kW, "id");
      if (!referenced_.tryEmplace(id, commentOrder_.size()).second) continue;
      Comment* cm = d_.make<Comment>();
      cm->mark = b.special(PieceKind::CommentMark, chars::kCommentMark, fmt, cm);
      if (Node** scope = pendingScopes_.find(id)) {
        cm->scope = *scope;
        cm->scope->obj = cm;
        pendingScopes_.erase(id);
      }
      commentOrder_.push_back(cm);
    } else if (n == "annotationRef") {
      if (b.story == Story::Comments && !sawAnnotationRef_) {
        sawAnnotationRef_ = true;
        annotationFmt_ = fmt;
      }
    } else if (n == "drawing") {
      picture(b, c, fmt);
    } else if (n == "sym") {
      raw(b, c, true, U'(');
      b.nodes.back()->fmt = fmt;
    } else if (n == "footnoteReference" || n == "endnoteReference") {
      raw(b, c, true, chars::kNoteReference);
      b.nodes.back()->fmt = fmt;
    } else {
      raw(b, c, true);
      b.nodes.back()->fmt = fmt;
    }
  }
}

void Reader::picture(Builder& b, xmlNode* drawing, uint32_t fmt) {
  xmlNode* inl = x::Child(drawing, x::kWp, "inline");
  xmlNode* graphic = inl ? x::Child(inl, x::kA, "graphic") : nullptr;
  xmlNode* data = graphic ? x::Child(graphic, x::kA, "graphicData") : nullptr;
  xmlNode* pic = data ? x::Child(data, x::kPic, "pic") : nullptr;
  xmlNode* blipFill = pic ? x::Child(pic, x::kPic, "blipFill") : nullptr;
  xmlNode* blip = blipFill ? x::Child(blipFill, x::kA, "blip") : nullptr;
  if (!blip) {
    raw(b, drawing, true);
    b.nodes.back()->fmt = fmt;
    return;
  }
  Picture* p = d_.make<Picture>();
  p->story = b.story;
  bool has = false;
  std::string embed = x::Attr(blip, x::kR, "embed", &has);
  if (has && !embed.empty()) {
    auto it = rels_.find(embed);
    if (it == rels_.end() || it->second.external)
      throw WordError(WordError::Kind::BadFile, d_.fileName + ": a picture refers to relationship " + embed +
                                                    " that " + part_ + " does not have");
    p->mediaPart = docx::Package::Resolve(part_, it->second.target);
    if (!d_.pkg.has(p->mediaPart))
      throw WordError(WordError::Kind::BadFile, d_.fileName + ": the picture part " + p->mediaPart + " is missing");
  }
  std::string link = x::Attr(blip, x::kR, "link", &has);
  if (has && !link.empty()) {
    auto it = rels_.find(link);
    if (it != rels_.end()) p->linkTarget = it->second.target;
  }
  if (xmlNode* ext = x::Child(inl, x::kWp, "extent")) {
    p->cx = std::atoll(x::Attr(ext, nullptr, "cx").c_str());
    p->cy = std::atoll(x::Attr(ext, nullptr, "cy").c_str());
  }
  if (xmlNode* docPr = x::Child(inl, x::kWp, "docPr")) {
    p->name = x::Attr(docPr, nullptr, "name");
    p->descr = x::Attr(docPr, nullptr, "descr");
  }
  if (xmlNode* src = x::Child(blipFill, x::kA, "srcRect")) {
    p->cropL = std::atoi(x::Attr(src, nullptr, "l").c_str());
    p->cropT = std::atoi(x::Attr(src, nullptr, "t").c_str());
    p->cropR = std::atoi(x::Attr(src, nullptr, "r").c_str());
    p->cropB = std::atoi(x::Attr(src, nullptr, "b").c_str());
  }
  if (xmlNode* spPr = x::Child(pic, x::kPic, "spPr")) {
    if (xmlNode* ln = x::Child(spPr, x::kA, "ln")) p->border = !x::Child(ln, x::kA, "noFill");
  }
  if (!p->mediaPart.empty()) {
    docx::ImageInfo info = docx::ReadImageInfo(d_.pkg.data(p->mediaPart));
    if (info.known) p->naturalW = info.widthPt, p->naturalH = info.heightPt;
  }
  p->keptXml = x::Dump(doc_, drawing);
  p->keptPart = part_;
  p->keptState = p->State();
  p->node = b.special(PieceKind::Picture, chars::kPicture, fmt, p);
}

void Reader::table(Builder& b, xmlNode* tbl) {
  Table* t = beginTable(b, tbl);
  if (xmlNode* tblPr = x::Child(tbl, x::kW, "tblPr")) ReadTableProperties(doc_, t, tblPr);
  if (xmlNode* grid = x::Child(tbl, x::kW, "tblGrid")) t->tblGrid = x::Dump(doc_, grid);
  tableRows(b, t, tbl);
  endTable(b, t);
}

void Reader::streamedTable(Builder& b, x::ElementStream& stream, xmlNode* tbl, int depth) {
  Table* t = beginTable(b, tbl);
  bool properties = false, grid = false;
  for (xmlNode* c = stream.next(depth + 1); c; c = stream.next(depth + 1)) {
    if (x::Is(c, x::kW, "tblPr") && !properties) {
      ReadTableProperties(doc_, t, stream.expand());
      properties = true;
    } else if (x::Is(c, x::kW, "tblGrid") && !grid) {
      t->tblGrid = x::Dump(doc_, stream.expand());
      grid = true;
    } else if (!x::Is(c, x::kW, "tblPr") && !x::Is(c, x::kW, "tblGrid")) {
      tableChild(b, t, stream.expand());
    }
  }
  endTable(b, t);
}

SharedText Reader::shared(std::string xml) {
  if (xml.empty()) return SharedText();
  auto it = sharedMarkup_.find(xml);
  if (it == sharedMarkup_.end()) {
    SharedText text(xml);
    it = sharedMarkup_.emplace(std::move(xml), std::move(text)).first;
  }
  return it->second;
}

Table* Reader::beginTable(Builder& b, xmlNode* tbl) {
  // A table begins a paragraph of its own: one that would follow another
  // table or inline content directly gets an empty paragraph before it.
  for (auto it = b.nodes.rbegin(); it != b.nodes.rend(); ++it) {
    const PieceKind k = (*it)->kind;
    if (IsZeroWidth(k) && k != PieceKind::TableEnd && k != PieceKind::TableStart) continue;
    if (k == PieceKind::TableEnd || IsInline(k)) b.special(PieceKind::ParaMark, chars::kParagraph, 0, nullptr);
    break;
  }
  Table* t = d_.make<Table>();
  t->story = b.story;
  t->start = b.special(PieceKind::TableStart, 0, 0, t);
  t->attrs = AttributesText(doc_, tbl);
  return t;
}

void Reader::tableRows(Builder& b, Table* t, xmlNode* parent) {
  for (xmlNode* c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && !x::Is(c, x::kW, "tblPr") && !x::Is(c, x::kW, "tblGrid")) tableChild(b, t, c);
}

void Reader::tableChild(Builder& b, Table* t, xmlNode* c) {
  if (x::Is(c, x::kW, "tr")) return tableRow(b, t, c);
  if (x::Is(c, x::kW, "sdt") || x::Is(c, x::kW, "customXml"))
    return wrapped(b, c, WrapLevel::Row, [&](xmlNode* k) { tableChild(b, t, k); });
  // Markup between rows (bookmarks, ranges) is kept with the next row's text.
  inlineElement(b, c, RevisionContext{});
}

namespace {

// The cells of a row, those inside wrappers included.
size_t CountCells(xmlNode* parent) {
  size_t n = 0;
  for (xmlNode* c = parent->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (x::Is(c, x::kW, "tc")) ++n;
    else if (x::Is(c, x::kW, "sdt")) {
      if (xmlNode* content = x::Child(c, x::kW, "sdtContent")) n += CountCells(content);
    } else if (x::Is(c, x::kW, "customXml")) {
      n += CountCells(c);
    }
  }
  return n;
}

}  // namespace

void Reader::rowChild(Builder& b, Row* row, xmlNode* c, size_t& k) {
  if (x::Is(c, x::kW, "tc")) return cell(b, &row->cells()[k++], c);
  if (x::Is(c, x::kW, "sdt") || x::Is(c, x::kW, "customXml"))
    return wrapped(b, c, WrapLevel::Cell, [&](xmlNode* inner) { rowChild(b, row, inner, k); });
  if (x::Is(c, x::kW, "trPr") || x::Is(c, x::kW, "tblPrEx")) return;
  // Markup between cells (bookmarks, ranges) is kept with the next cell's text.
  inlineElement(b, c, RevisionContext{});
}

void Reader::tableRow(Builder& b, Table* t, xmlNode* tr) {
  const size_t cells = CountCells(tr);
  if (cells == 0) return;
  RowPtr row = Row::Make(cells);
  row->table = t;
  {
    SharedText trPr, tblPrEx;
    if (xmlNode* p = x::Child(tr, x::kW, "trPr")) trPr = shared(x::Dump(doc_, p));
    if (xmlNode* ex = x::Child(tr, x::kW, "tblPrEx")) tblPrEx = shared(x::Dump(doc_, ex));
    row->props = RowProperties(std::move(trPr), std::move(tblPrEx), shared(AttributesText(doc_, tr)));
  }
  size_t k = 0;
  for (xmlNode* c = tr->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) rowChild(b, row.get(), c, k);
  row->mark = b.special(PieceKind::RowMark, chars::kCellMark, 0, row.get());
  if (RowPropertiesHide(row->props.trPr())) {
    RunFormat hidden;
    hidden.hidden = true;
    row->mark->fmt = d_.runs.intern(hidden);
  }
  row->index = static_cast<uint32_t>(t->rows.size());
  t->rows.push_back(std::move(row));
}

void Reader::cell(Builder& b, Cell* cell, xmlNode* tc) {
  if (xmlNode* tcPr = x::Child(tc, x::kW, "tcPr")) cell->tcPr = shared(x::Dump(doc_, tcPr));
  const size_t from = b.nodes.size();
  FieldScope fields(b);
  for (xmlNode* c = tc->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && !x::Is(c, x::kW, "tcPr")) block(b, c);
  fields.close();
  // The cell's last paragraph mark is its cell mark; zero-width markup
  // after that paragraph stays inside the cell.
  size_t last = b.nodes.size();
  while (last > from && IsZeroWidth(b.nodes[last - 1]->kind)) --last;
  Node* mark;
  if (last > from && b.nodes[last - 1]->kind == PieceKind::ParaMark) {
    mark = b.nodes[last - 1];
    mark->kind = PieceKind::CellMark;
    mark->ch = chars::kCellMark;
    std::rotate(b.nodes.begin() + static_cast<long>(last - 1), b.nodes.begin() + static_cast<long>(last), b.nodes.end());
  } else {
    mark = b.special(PieceKind::CellMark, chars::kCellMark, 0, nullptr);
  }
  mark->obj = cell;
  cell->mark = mark;
}

void Reader::endTable(Builder& b, Table* t) {
  t->indexedUpTo = t->rows.size();
  if (t->rows.empty()) {
    // A table without rows is left out, with what was read of it.
    const auto start = std::find(b.nodes.rbegin(), b.nodes.rend(), t->start).base() - 1;
    for (auto it = start; it != b.nodes.end(); ++it) b.tree().freeNode(*it);
    b.nodes.erase(start, b.nodes.end());
    d_.destroy(t);
    return;
  }
  t->end = b.special(PieceKind::TableEnd, 0, 0, t);
}

void Reader::finishStory(Builder& b) {
  for (auto& [id, bm] : b.openBookmarks) bm->end = b.special(PieceKind::BookmarkEnd, 0, 0, bm);
  b.openBookmarks.clear();
}

}  // namespace

namespace {

// A story's part, read as a stream. The stories are written anew on every
// save: the read bytes of their parts, the largest of a large document, are
// not kept beside them, and a part kept compressed is expanded only as it
// is read.
std::unique_ptr<x::ElementStream> StreamOf(docx::Package& pkg, const std::string& part, const std::string& file) {
  docx::DeflatedPart packed;
  if (pkg.takeDeflated(part, &packed)) return std::make_unique<x::ElementStream>(std::move(packed), file, part);
  return std::make_unique<x::ElementStream>(pkg.take(part), file, part);
}

void DropUnusedScopes(PieceTree& t, std::vector<Node*>& nodes) {
  size_t out = 0;
  for (Node* n : nodes) {
    if (n->kind == PieceKind::CommentScope && !n->obj) {
      t.freeNode(n);
      continue;
    }
    nodes[out++] = n;
  }
  nodes.resize(out);
}

void EndWithParagraph(Builder& b, size_t from) {
  size_t last = b.nodes.size();
  while (last > from && IsZeroWidth(b.nodes[last - 1]->kind)) --last;
  if (last > from && b.nodes[last - 1]->kind == PieceKind::ParaMark) return;
  b.special(PieceKind::ParaMark, chars::kParagraph, 0, nullptr);
}

}  // namespace

void Reader::load() {
  const std::string& file = d_.fileName;
  d_.mainPart = d_.pkg.mainDocument();
  for (const auto& r : d_.pkg.relationships("")) {
    if (r.external) continue;
    const std::string target = docx::Package::Resolve("", r.target);
    if (!d_.pkg.has(target))
      throw WordError(WordError::Kind::BadFile, file + ": the package refers to a missing part " + target);
  }
  for (const auto& r : d_.pkg.relationships(d_.mainPart)) {
    if (r.external) continue;
    const std::string target = docx::Package::Resolve(d_.mainPart, r.target);
    if (!d_.pkg.has(target))
      throw WordError(WordError::Kind::BadFile, file + ": relationship " + r.id + " of " + d_.mainPart +
                                                    " refers to a missing part " + target);
    if (r.type == docx::reltype::kComments) d_.commentsPart = target;
    if (r.type == docx::reltype::kSettings) d_.settingsPart = target;
    if (r.type == docx::reltype::kStyles) d_.stylesPart = target;
  }

  Builder b{d_, Story::Main, {}, {}, {}};
  readMain(b);

  Builder cb{d_, Story::Comments, {}, {}, {}};
  if (!d_.commentsPart.empty()) {
    findPartComments();
    readComments(cb);
    giveKeptComments();
  }
  finishStory(cb);
  d_.tree(Story::Comments).insert(0, PieceTree::Build(cb.nodes), true);

  dropMissingComments(b);
  DropUnusedScopes(b.tree(), b.nodes);
  d_.tree(Story::Main).insert(0, PieceTree::Build(b.nodes), true);
}

void Reader::readMain(Builder& b) {
  const std::string& file = d_.fileName;
  // The main part, the largest by far, is read as a stream: only one block
  // of it is a tree at a time, beside the story built from the blocks before.
  const std::unique_ptr<x::ElementStream> stream = StreamOf(d_.pkg, d_.mainPart, file);
  x::ElementStream& main = *stream;
  doc_ = main.doc();
  part_ = d_.mainPart;
  rels_ = relsOf(d_.mainPart);
  auto notADocument = [&] {
    return WordError(WordError::Kind::BadFile, file + ": " + d_.mainPart + " is not a word-processing document");
  };
  xmlNode* root = main.next(0);
  if (!x::Is(root, x::kW, "document")) throw notADocument();
  d_.docStartTag = x::StartTagOf(doc_, root);
  xmlNode* body = nullptr;
  for (xmlNode* c = main.next(1); c && !body; c = body ? c : main.next(1)) {
    if (x::Is(c, x::kW, "body")) body = c;
    else d_.beforeBody += x::Dump(doc_, main.expand());
  }
  if (!body) throw notADocument();
  d_.bodyAttrs = AttributesText(doc_, body);
  FieldScope fields(b);
  // The body's own section properties are its last element; one met
  // before another element is no block and is left out.
  std::string sectPr;
  for (xmlNode* c = main.next(2); c; c = main.next(2)) {
    sectPr.clear();
    if (x::Is(c, x::kW, "tbl")) streamedTable(b, main, c, 2);
    else if (x::Is(c, x::kW, "sectPr")) sectPr = x::Dump(doc_, main.expand());
    else block(b, main.expand());
  }
  d_.finalSectPr = sectPr;
  main.finish();
  EndWithParagraph(b, 0);
  fields.close();
  finishStory(b);
  // The part's bytes go with the stream, before the comments are read.
  doc_ = nullptr;
}

void Reader::readComments(Builder& cb) {
  const std::string& file = d_.fileName;
  const std::unique_ptr<x::ElementStream> stream = StreamOf(d_.pkg, d_.commentsPart, file);
  xmlNode* root = stream->next(0);
  // Its start tag is written back around the comments: it must be theirs.
  if (!x::Is(root, x::kW, "comments"))
    throw WordError(WordError::Kind::BadFile, file + ": " + d_.commentsPart + " is not a comments part");
  d_.commentsStartTag = x::StartTagOf(stream->doc(), root);
  part_ = d_.commentsPart;
  rels_ = relsOf(d_.commentsPart);
  const ObjectId firstObject = d_.nextId;
  if (readCommentsInOrder(cb, *stream)) return;
  // What the stream built goes: the part is read again whole.
  forgetCommentTexts(cb, firstObject);
  readCommentsWhole(cb, stream->bytes());
}

bool Reader::readCommentsInOrder(Builder& cb, x::ElementStream& stream) {
  doc_ = stream.doc();
  size_t next = 0;  // the mark whose comment comes next
  for (xmlNode* c = stream.next(1); c; c = stream.next(1)) {
    if (!x::Is(c, x::kW, "comment")) continue;
    const std::string id = x::Attr(c, x::kW, "id");
    const size_t* mark = referenced_.find(id);
    const bool kept = keptRefersTo(id);
    if (!mark && !kept) continue;  // no mark refers to it
    xmlNode* comment = stream.expand();
    if (kept) keepComment(id, comment);
    if (!mark) continue;
    // Out of order, or given again (the last of an id counts).
    if (*mark != next) return false;
    takeComment(cb, commentOrder_[next++], comment);
  }
  stream.finish();
  doc_ = nullptr;
  return true;
}

void Reader::readCommentsWhole(Builder& cb, const std::string& bytes) {
  x::DocPtr whole = x::Parse(bytes, d_.fileName, d_.commentsPart);
  doc_ = whole.get();
  std::vector<xmlNode*> byMark(commentOrder_.size(), nullptr);
  for (xmlNode* c = xmlDocGetRootElement(doc_)->children; c; c = c->next) {
    if (!x::Is(c, x::kW, "comment")) continue;
    const std::string id = x::Attr(c, x::kW, "id");
    if (const size_t* mark = referenced_.find(id)) byMark[*mark] = c;
    if (keptRefersTo(id)) keepComment(id, c);
  }
  for (size_t k = 0; k < commentOrder_.size(); ++k)
    if (byMark[k]) takeComment(cb, commentOrder_[k], byMark[k]);
  doc_ = nullptr;
}

void Reader::forgetCommentTexts(Builder& cb, ObjectId firstObject) {
  for (Node* n : cb.nodes) cb.tree().freeNode(n);
  cb.nodes.clear();
  cb.fieldStack.clear();
  cb.openBookmarks.clear();
  for (auto it = d_.bookmarksByName.begin(); it != d_.bookmarksByName.end();)
    it = it->second->id >= firstObject ? d_.bookmarksByName.erase(it) : std::next(it);
  for (ObjectId id = firstObject; id < d_.objects.size(); ++id) d_.objects[id].reset();
  for (Comment* cm : commentOrder_) cm->textMark = nullptr;
  keptXml_.clear();
}

// The headers, footers and notes, kept whole, refer to their comments by
// the ids the comments part gives them.
void Reader::findPartComments() {
  for (const KeptStoryPart& part : KeptStoryParts(d_.pkg, d_.mainPart))
    for (std::string& id : CommentIdsIn(d_.pkg.data(part.path))) partIds_.emplace(std::move(id), part.storyType);
}

void Reader::keepComment(const std::string& id, xmlNode* comment) { keptXml_[id] = x::Dump(doc_, comment); }

// Each kept object takes the comments it refers to; the parts' comments
// are kept for the parts.
void Reader::giveKeptComments() {
  for (Opaque* o : holders_) {
    std::vector<KeptComment> comments;
    for (const std::string& id : CommentIdsIn(o->xml)) {
      const auto it = keptXml_.find(id);
      if (it != keptXml_.end()) comments.push_back({id, it->second, 0});
    }
    if (comments.empty()) continue;
    o->comments = std::make_shared<const std::vector<KeptComment>>(std::move(comments));
    d_.commentHolders.push_back(o->id);
  }
  for (const auto& [id, story] : partIds_) {
    const auto it = keptXml_.find(id);
    if (it != keptXml_.end()) d_.partComments.push_back({id, it->second, story});
  }
  std::stable_sort(d_.partComments.begin(), d_.partComments.end(),
                   [](const KeptComment& a, const KeptComment& b) { return a.storyType < b.storyType; });
}

// A mark whose comment the comments part does not hold is dropped, with its
// comment's scope.
void Reader::dropMissingComments(Builder& b) {
  bool any = false;
  for (Comment* cm : commentOrder_) {
    if (cm->textMark) continue;
    if (cm->scope) cm->scope->obj = nullptr;
    cm->mark->obj = nullptr;
    any = true;
  }
  if (!any) return;
  size_t out = 0;
  for (Node* n : b.nodes) {
    if (n->kind == PieceKind::CommentMark && !n->obj) {
      b.tree().freeNode(n);
      continue;
    }
    b.nodes[out++] = n;
  }
  b.nodes.resize(out);
  for (Comment* cm : commentOrder_)
    if (!cm->textMark) d_.destroy(cm);
}

void Reader::takeComment(Builder& cb, Comment* cm, xmlNode* source) {
  cm->texts = CommentTexts(x::Attr(source, x::kW, "author"), x::Attr(source, x::kW, "initials"),
                           x::Attr(source, x::kW, "date"),
                           AttributesText(doc_, source, {"id", "author", "initials", "date"}));
  commentText(cb, cm, source);
}

void Reader::commentText(Builder& cb, Comment* cm, xmlNode* source) {
  sawAnnotationRef_ = false;
  annotationFmt_ = 0;
  const size_t from = cb.nodes.size();
  cm->textMark = cb.special(PieceKind::CommentText, chars::kCommentMark, 0, cm);
  FieldScope fields(cb);
  blocks(cb, source);
  cm->textMark->fmt = annotationFmt_;
  EndWithParagraph(cb, from + 1);
  fields.close();
}

void LoadFromPackage(DocImpl& d) {
  Reader(d).load();

  LoadStyles(d);
}

void LoadDocument(DocImpl& d, const std::string& path) {
  d.fileName = path;
  // The large parts are checked as they are read, not in a pass of their
  // own beforehand; those nobody read are checked once the reading is done.
  d.pkg = docx::Package::Read(path, {}, docx::Package::Check::WhenRead);
  LoadFromPackage(d);
  d.pkg.checkParts();
}

}  // namespace vorm::word::model
