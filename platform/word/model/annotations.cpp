// Comments, fields, bookmarks and hyperlinks.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/win/asciitext.h"
#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

namespace {

using vorm::win::AsciiLower;

// A run format with the comment reference style, when the document has it.
// Formats never change once interned, so each answer is kept.
uint32_t WithCommentStyle(DocImpl& d, uint32_t fmt) {
  static const std::string kStyle = "CommentReference";
  // With no such style in the document the format comes back as it is and nothing is kept, so the
  // style is still picked up if it is added later.
  if (!d.styles.count(kStyle)) return fmt;
  // The cache is indexed by the run format's own index and grows on demand. A 0 in it means "not
  // worked out yet".
  if (fmt >= d.commentStyled.size()) d.commentStyled.resize(fmt + 1, 0);
  uint32_t& styled = d.commentStyled[fmt];
  if (!styled) {
    RunFormat f = d.runs[fmt];
    f.style = kStyle;
    styled = d.runs.intern(f);
  }
  return styled;
}

// Makes a node that is in no tree's order yet; the caller has to insert it. Its `obj` points back
// to the comment, field or bookmark, which is how the lookups below get from a piece to an id.
// Anchors that stand for no character are made with `ch` 0.
Node* Single(PieceTree& t, PieceKind kind, char32_t ch, uint32_t fmt, Obj* obj) {
  Node* n = t.newNode(kind);
  n->ch = ch;
  n->fmt = fmt;
  n->obj = obj;
  return n;
}

}  // namespace

// ---- Comments ----

int32_t Document::commentCount() const {
  // The count is kept at the root for the whole tree, so no pieces are walked; an empty tree has
  // no root and counts 0.
  const Node* r = d_->tree(Story::Main).root();
  return r ? r->cnt[kCommentMarks] : 0;
}

// Callers count comments from 1 and the tree from 0, so comment 1 is `select(kCommentMarks, 0)`.
ObjectId Document::commentAt(int32_t index) const {
  Node* n = d_->tree(Story::Main).select(kCommentMarks, index - 1);
  if (!n) throw WordError(WordError::Kind::OutOfRange, "there is no comment " + std::to_string(index));
  return static_cast<Obj*>(n->obj)->id;
}

std::vector<ObjectId> Document::commentsIn(int32_t start, int32_t end) const {
  d_->checkRange(Story::Main, start, end);
  const PieceTree& t = d_->tree(Story::Main);
  std::vector<ObjectId> out;
  // The ranks at the two ends serve as zero-based indexes of a half-open run: with rank 2 at
  // `start` and 5 at `end`, marks 2, 3 and 4 are collected, in document order.
  const int32_t k1 = t.rank(kCommentMarks, end);
  for (int32_t k = t.rank(kCommentMarks, start); k < k1; ++k) out.push_back(static_cast<Obj*>(t.select(kCommentMarks, k)->obj)->id);
  return out;
}

int32_t Document::commentsBefore(int32_t pos) const {
  d_->checkPos(Story::Main, pos);
  return d_->tree(Story::Main).rank(kCommentMarks, pos);
}

// Adds the mark, the optional scope anchor and the text, which must stay in step: the n-th mark in
// the main story belongs to the n-th text in the comments story. `comment()` and `WalkCommentText`
// work everything out from these nodes, so no position or number is stored.
ObjectId Document::addComment(int32_t start, int32_t end, const std::string& text, const std::string& author,
                              const std::string& initials, const std::string& date) {
  DocImpl& d = *d_;
  d.checkRange(Story::Main, start, end);
  PieceTree& t = d.tree(Story::Main);
  // The mark goes before the story's final paragraph mark, never after it.
  end = std::min(end, t.length() - 1);
  // Lowering `end` can leave `start` behind it. In a story of length 10, the range 9 to 10 becomes
  // 9 to 9: a comment at a point, with no scope.
  start = std::min(start, end);
  int32_t off = 0;
  Node* at = t.locate(end, true, &off);
  if (at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "a comment cannot be added at an end-of-row mark");
  // The checks that can refuse the position come before this, so a refused comment leaves no
  // object and no node behind.
  d.touch();
  Comment* c = d.make<Comment>();
  c->texts = CommentTexts(author, initials, date, SharedText());
  // `at` and `off` describe the tree as it stands before the mark goes in, so the format has to be
  // taken before the insert.
  const uint32_t fmt = WithCommentStyle(d, InheritedFormat(d, Story::Main, end, at, off));
  c->mark = Single(t, PieceKind::CommentMark, chars::kCommentMark, fmt, c);
  t.insert(end, c->mark, true);
  // The mark went in at `end`, which is not before `start`, so `start` still holds. A comment at a
  // point gets no scope node, and `comment()` then reports the mark's position as the scope's
  // start.
  if (start < end) {
    c->scope = Single(t, PieceKind::CommentScope, 0, 0, c);
    t.insert(start, c->scope, true);
  }
  // Its text goes into the comments story in the order of the marks.
  PieceTree& ct = d.tree(Story::Comments);
  // The new mark is already counted in the main story but its text is not yet in the comments
  // story. If the mark is the second of three, k is 1, and text mark 1 still belongs to the
  // comment after it, so the new text goes in front of that one. With no text mark at k, it goes
  // at the end.
  const int32_t k = PieceTree::RankOf(kCommentMarks, c->mark);
  ParaFormat pf;
  if (d.styles.count("CommentText")) pf.style = "CommentText";
  std::vector<Node*> nodes;
  c->textMark = Single(ct, PieceKind::CommentText, chars::kCommentMark, WithCommentStyle(d, 0), c);
  nodes.push_back(c->textMark);
  // The text is closed with a paragraph mark of its own, so even an empty comment holds one
  // paragraph. `WalkCommentText` counts on that mark when it takes one off the length.
  std::u32string body = NormalizedText(text);
  body.push_back(chars::kParagraph);
  for (Node* n : TextNodes(ct, body, 0, d.paras.intern(pf))) nodes.push_back(n);
  Node* sub = PieceTree::Build(nodes);
  if (Node* next = ct.select(kCommentTexts, k)) ct.insertBefore(next, sub);
  else ct.insert(ct.length(), sub, true);
  return c->id;
}

// Deletes just the mark's one character and leaves the comment's other parts to `deleteRange`, so
// this takes the same path as any deletion that runs over the mark.
void Document::deleteComment(ObjectId id) {
  Comment* c = d_->get<Comment>(id, "comment");
  const int32_t p = PieceTree::Position(c->mark);
  deleteRange(Story::Main, p, p + 1);
}

namespace {

// A comment's text in the comments story, from its text mark to the next
// comment's (or the story's end), the texts in the order of the comments'
// marks, and the next comment's text mark (null after the last) and the
// first piece that holds a character of the text (null when none of the
// pieces walked one by one does).
struct TextWalk {
  // Half open, without the closing paragraph mark: an empty comment has `start` equal to `end`.
  int32_t start = 0, end = 0;
  const Node* nextMark = nullptr;
  const Node* firstHeld = nullptr;
};

// A caller that already knows where the text starts passes it as `knownStart` and saves a position
// lookup. The value is checked by an assert alone, so in a build without asserts a wrong start
// shifts the whole extent.
TextWalk WalkCommentText(const DocImpl& d, const Comment* c, int32_t knownStart = -1) {
  TextWalk w;
  w.start = knownStart >= 0 ? knownStart : PieceTree::Position(c->textMark) + 1;
  assert(w.start == PieceTree::Position(c->textMark) + 1);
  // Most texts are a few pieces, measured one by one; a longer one is
  // measured from where the next comment's mark stands.
  constexpr int kPiecesWalked = 16;
  // Counts the closing paragraph mark too; it is taken off once, after both ways of measuring.
  int32_t length = 0;
  const Node* n = PieceTree::Next(c->textMark);
  for (int walked = 0; n && n->kind != PieceKind::CommentText && walked < kPiecesWalked; ++walked) {
    // Pieces of length 0, such as anchors, hold no character and are passed over.
    if (!w.firstHeld && n->own() > 0) w.firstHeld = n;
    length += n->own();
    n = PieceTree::Next(n);
  }
  // Reached when the walk stopped at its limit with text still ahead. The partial sum is thrown
  // away: with the text starting at 40 and the next mark at 900, the length is 860 and the text
  // ends at 899. After the last comment, the story's length takes the place of the next mark.
  if (n && n->kind != PieceKind::CommentText) {
    const PieceTree& ct = d.tree(Story::Comments);
    n = ct.select(kCommentTexts, PieceTree::RankOf(kCommentTexts, c->textMark) + 1);
    length = (n ? PieceTree::Position(n) : ct.length()) - w.start;
  }
  // The text leaves out the paragraph mark before the next comment's mark.
  w.end = w.start + length - 1;
  w.nextMark = n;
  return w;
}

}  // namespace

std::pair<int32_t, int32_t> model::CommentTextExtent(const DocImpl& d, const Comment* c) {
  const TextWalk w = WalkCommentText(d, c);
  return {w.start, w.end};
}

std::pair<int32_t, int32_t> Document::commentText(ObjectId id) const {
  return CommentTextExtent(*d_, d_->get<Comment>(id, "comment"));
}

// Lets a caller go through the comments without looking up each start. A text is followed by its
// paragraph mark and the next text mark, so the next comment's text starts at `textEnd` + 2: a
// three-letter text at 1 ends at 4, the next mark stands at 5 and its text starts at 6.
CommentStep Document::commentStep(ObjectId id, const TextOptions& options, int32_t textStart) const {
  const DocImpl& d = *d_;
  const TextWalk w = WalkCommentText(d, d.get<Comment>(id, "comment"), textStart);
  CommentStep step;
  step.textStart = w.start;
  step.textEnd = w.end;
  // Id 0 says that this was the last comment.
  step.next = w.nextMark ? static_cast<const Obj*>(w.nextMark->obj)->id : 0;
  // Text pieces read as their characters, unless hidden and hidden text is
  // left out; no field stands open where a comment's text begins.
  const Node* first = w.firstHeld;
  // `step.first` is left as it was made for an empty text, for a piece that is not plain text and
  // for hidden text that is not asked for. A format that does not say whether it is hidden counts
  // as visible.
  if (first && first->kind == PieceKind::Text && w.start < w.end &&
      (options.includeHidden || !d.runs[first->fmt].hidden.value_or(false)))
    step.first = d.tree(Story::Comments).charAt(first, 0);
  return step;
}

CommentInfo Document::comment(ObjectId id) const {
  const DocImpl& d = *d_;
  Comment* c = d.get<Comment>(id, "comment");
  CommentInfo info;
  info.id = id;
  // The number comes from the mark's place in the document each time, so it changes when comments
  // before it come or go.
  info.index = PieceTree::RankOf(kCommentMarks, c->mark) + 1;
  info.author = c->texts.author();
  info.initials = c->texts.initials();
  info.date = c->texts.date();
  info.reference = PieceTree::Position(c->mark);
  // The scope runs up to the mark; without a scope node it is the empty range at the mark.
  info.scopeStart = c->scope ? PieceTree::Position(c->scope) : info.reference;
  info.scopeEnd = info.reference;
  std::tie(info.textStart, info.textEnd) = CommentTextExtent(d, c);
  // Built from the current initials and number: initials "AB" on the third comment give "[AB3]".
  info.markText = "[" + c->texts.initials().str() + std::to_string(info.index) + "]";
  return info;
}

std::string Document::commentInitials(ObjectId id) const { return d_->get<Comment>(id, "comment")->texts.initials(); }

std::string Document::commentAuthor(ObjectId id) const { return d_->get<Comment>(id, "comment")->texts.author(); }

std::string Document::commentDate(ObjectId id) const { return d_->get<Comment>(id, "comment")->texts.date(); }

int32_t Document::commentIndex(ObjectId id) const {
  return PieceTree::RankOf(kCommentMarks, d_->get<Comment>(id, "comment")->mark) + 1;
}

int32_t Document::commentReference(ObjectId id) const {
  return PieceTree::Position(d_->get<Comment>(id, "comment")->mark);
}

void Document::setCommentInitials(ObjectId id, const std::string& initials) {
  d_->get<Comment>(id, "comment")->texts.setInitials(initials);
  d_->touch();
}

void Document::setCommentAuthor(ObjectId id, const std::string& author) {
  d_->get<Comment>(id, "comment")->texts.setAuthor(author);
  d_->touch();
}

// ---- Fields ----

namespace {

struct FieldKind {
  int type;
  const char* keyword;
};

// Read both ways: `FieldTypeOf` goes from spelling to number, `FieldKeyword` from number to
// spelling. NOTEREF stands under 5 and 72, so both numbers give that word, but the word gives 5.
// The order of the rows matters for that.
const FieldKind kFieldKinds[] = {
    {3, "REF"},          {4, "XE"},          {5, "NOTEREF"},     {6, "SET"},           {7, "IF"},
    {8, "INDEX"},        {9, "TC"},          {10, "STYLEREF"},   {11, "RD"},           {12, "SEQ"},
    {13, "TOC"},         {14, "INFO"},       {15, "TITLE"},      {16, "SUBJECT"},      {17, "AUTHOR"},
    {18, "KEYWORDS"},    {19, "COMMENTS"},   {20, "LASTSAVEDBY"}, {21, "CREATEDATE"},  {22, "SAVEDATE"},
    {23, "PRINTDATE"},   {24, "REVNUM"},     {25, "EDITTIME"},   {26, "NUMPAGES"},     {27, "NUMWORDS"},
    {28, "NUMCHARS"},    {29, "FILENAME"},   {30, "TEMPLATE"},   {31, "DATE"},         {32, "TIME"},
    {33, "PAGE"},        {34, "="},          {35, "QUOTE"},      {36, "INCLUDE"},      {37, "PAGEREF"},
    {38, "ASK"},         {39, "FILLIN"},     {40, "DATA"},       {41, "NEXT"},         {42, "NEXTIF"},
    {43, "SKIPIF"},      {44, "MERGEREC"},   {45, "DDE"},        {46, "DDEAUTO"},      {47, "GLOSSARY"},
    {48, "PRINT"},       {49, "EQ"},         {50, "GOTOBUTTON"}, {51, "MACROBUTTON"},  {52, "AUTONUMOUT"},
    {53, "AUTONUMLGL"},  {54, "AUTONUM"},    {55, "IMPORT"},     {56, "LINK"},         {57, "SYMBOL"},
    {58, "EMBED"},       {59, "MERGEFIELD"}, {60, "USERNAME"},   {61, "USERINITIALS"}, {62, "USERADDRESS"},
    {63, "BARCODE"},     {64, "DOCVARIABLE"}, {65, "SECTION"},   {66, "SECTIONPAGES"}, {67, "INCLUDEPICTURE"},
    {68, "INCLUDETEXT"}, {69, "FILESIZE"},   {70, "FORMTEXT"},   {71, "FORMCHECKBOX"}, {72, "NOTEREF"},
    {73, "TOA"},         {74, "TA"},         {75, "MERGESEQ"},   {77, "PRIVATE"},      {78, "DATABASE"},
    {79, "AUTOTEXT"},    {80, "COMPARE"},    {81, "ADDIN"},      {83, "FORMDROPDOWN"}, {84, "ADVANCE"},
    {85, "DOCPROPERTY"}, {87, "CONTROL"},    {88, "HYPERLINK"},  {89, "AUTOTEXTLIST"}, {90, "LISTNUM"},
    {91, "HTMLCONTROL"}, {92, "BIDIOUTLINE"}, {93, "ADDRESSBLOCK"}, {94, "GREETINGLINE"}, {95, "SHAPE"},
};

Field* FieldOf(const DocImpl& d, ObjectId id) { return d.get<Field>(id, "field"); }

}  // namespace

// Takes the first word of a field code, in any case: " page " gives 33. A blank code or an unknown
// word gives -1.
int Document::FieldTypeOf(const std::string& code) {
  size_t i = 0;
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  // The sign alone decides, since the expression may follow without a space: "=A1+2" is 34.
  if (i < code.size() && code[i] == '=') return 34;
  // A switch or a quoted argument may touch the keyword, so a backslash or quote ends it as a
  // space does: "TOC\o" is read as "TOC" and gives 13.
  size_t j = i;
  while (j < code.size() && !std::isspace(static_cast<unsigned char>(code[j])) && code[j] != '\\' && code[j] != '"') ++j;
  // Keywords by their upper-case spelling; the first of a spelling listed twice wins.
  static const std::unordered_map<std::string_view, int> byKeyword = [] {
    std::unordered_map<std::string_view, int> m;
    // `emplace` leaves an existing key alone, which is what makes the first row win. The keys are
    // views into the table's string literals, which live as long as the program.
    for (const auto& k : kFieldKinds) m.emplace(k.keyword, k.type);
    return m;
  }();
  char word[24];
  if (j - i >= sizeof word) return -1;  // longer than every keyword
  for (size_t k = i; k < j; ++k) word[k - i] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[k])));
  const auto it = byKeyword.find(std::string_view(word, j - i));
  return it == byKeyword.end() ? -1 : it->second;
}

// A number that is not in the table, such as 76, gives an empty string.
std::string Document::FieldKeyword(int type) {
  for (const auto& k : kFieldKinds)
    if (k.type == type) return k.keyword;
  return {};
}

int32_t Document::fieldCount(Story story) const {
  const Node* r = d_->tree(story).root();
  return r ? r->cnt[kFieldBegins] : 0;
}

ObjectId Document::fieldAt(Story story, int32_t index) const {
  Node* n = d_->tree(story).select(kFieldBegins, index - 1);
  if (!n) throw WordError(WordError::Kind::OutOfRange, "there is no field " + std::to_string(index));
  return static_cast<Obj*>(n->obj)->id;
}

std::vector<ObjectId> Document::fieldsIn(Story story, int32_t start, int32_t end) const {
  return d_->objectsIn(story, kFieldBegins, start, end);
}

int32_t Document::fieldsBefore(Story story, int32_t pos) const { return d_->countBefore(story, kFieldBegins, pos); }

ObjectId Document::fieldContaining(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  const PieceTree& t = d_->tree(story);
  // The story's end is a valid position but has no character to look at.
  if (pos < t.length()) {
    int32_t off;
    Node* n = CharNode(t, pos, &off);
    // The begin character counts as part of its own field, so it is answered here rather than by
    // the fields around it. The result is 0 when no field holds the position.
    if (n->kind == PieceKind::FieldBegin) return static_cast<Obj*>(n->obj)->id;
  }
  auto chain = EnclosingFields(t, pos);
  return chain.empty() ? 0 : chain.front()->id;
}

ObjectId Document::addField(Story story, int32_t start, int32_t end, const std::string& code, const std::string& result) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  if (start < end) deleteRange(story, start, end);
  // The deletion may have shortened the story, so `start` is brought back inside it; `end` means
  // nothing from here on.
  start = std::min(start, d.tree(story).length());
  PieceTree& t = d.tree(story);
  int32_t off = 0;
  Node* at = t.locate(start, true, &off);
  if (at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "a field cannot be added at an end-of-row mark");
  d.touch();
  const uint32_t fmt = InheritedFormat(d, story, start, at, off);
  Field* f = d.make<Field>();
  f->story = story;
  // Begin mark, code, separator, result and end mark are gathered in reading order and go in as
  // one subtree, so the tree never holds half of this field.
  std::vector<Node*> nodes;
  f->begin = Single(t, PieceKind::FieldBegin, chars::kFieldBegin, fmt, f);
  nodes.push_back(f->begin);
  std::u32string c = NormalizedText(code);
  // The code has to stay within one paragraph, so paragraph marks in it become spaces. That is why
  // its text nodes can be given paragraph format 0.
  std::replace(c.begin(), c.end(), chars::kParagraph, U' ');
  for (Node* n : TextNodes(t, c, fmt, 0)) nodes.push_back(n);
  f->sep = Single(t, PieceKind::FieldSep, chars::kFieldSeparator, fmt, f);
  nodes.push_back(f->sep);
  std::u32string r = NormalizedText(result);
  // A result may hold paragraph marks; they take the format of the paragraph the field lands in,
  // or 0 when none is found.
  uint32_t pfmt = 0;
  if (Node* pe = ParagraphEndAt(t, start)) pfmt = pe->pfmt;
  for (Node* n : TextNodes(t, r, fmt, pfmt)) nodes.push_back(n);
  f->end = Single(t, PieceKind::FieldEnd, chars::kFieldEnd, fmt, f);
  nodes.push_back(f->end);
  // A field put in where comments' ranges begin goes before them, as text does.
  Node* scopes = off == 0 && story == Story::Main ? CommentScopesFrom(at ? PieceTree::Prev(at) : t.last()) : nullptr;
  if (scopes) t.insertBefore(scopes, PieceTree::Build(nodes));
  else t.insertAt(start, off == 0 ? at : nullptr, PieceTree::Build(nodes));
  return f->id;
}

void Document::deleteField(ObjectId id) {
  Field* f = FieldOf(*d_, id);
  // The end mark belongs to the field, hence the + 1.
  deleteRange(f->story, PieceTree::Position(f->begin), PieceTree::Position(f->end) + 1);
}

void Document::unlinkField(ObjectId id) {
  DocImpl& d = *d_;
  Field* f = FieldOf(d, id);
  PieceTree& t = d.tree(f->story);
  d.touch();
  // Without a separator there is no result to keep, so unlinking comes to the same as deleting the
  // field.
  if (!f->sep) {
    deleteField(id);
    return;
  }
  // The code goes as a deletion does (comments, fields, tables and bookmarks
  // in it with it), then the field's own characters.
  const int32_t codeStart = PieceTree::Position(f->begin) + 1, codeEnd = PieceTree::Position(f->sep);
  if (codeStart < codeEnd) deleteRange(f->story, codeStart, codeEnd);
  // With the code gone, taking out these three marks leaves the result as ordinary content. Their
  // nodes point to `f`, so it is destroyed after them.
  for (Node* n : {f->begin, f->sep, f->end}) {
    t.remove(n);
    t.freeNode(n);
  }
  d.destroy(f);
}

namespace {

// The code and result of a field as range text shows them (codes with field
// codes shown, the result without), read in one walk over the field's
// pieces. The fields around it decide, as they do for range text, whether
// anything shows at all: a field in another's result shows no code, one in
// another's code no result.
void FieldTexts(const DocImpl& d, const Field* f, std::string& code, std::string& result) {
  const PieceTree& t = d.tree(f->story);
  bool codeShows = true, resultShows = true;
  // Steps outward through the begin marks of the enclosing fields. Each can hide one part, and one
  // is enough to do it.
  for (const Node* b = t.lastUnmatched(false, f->begin); b; b = t.lastUnmatched(false, b)) {
    // The field's separator, if any, lies before this one's begin or after its end.
    const Field* up = static_cast<const Field*>(b->obj);
    const bool inResult = up->sep && PieceTree::Position(up->sep) < PieceTree::Position(f->begin);
    (inResult ? codeShows : resultShows) = false;
  }
  // Fields nested inside this one, each noting whether its result has begun.
  std::vector<std::pair<const Field*, bool>> open;
  bool inResult = false;  // past this field's separator
  // A character shows when each nested field open around it is in the same part as the walk. With
  // a nested PAGE field whose result is 7, this field's code shows "PAGE" and not "7", while its
  // result shows "7" and not "PAGE".
  auto visible = [&] {
    if (!(inResult ? resultShows : codeShows)) return false;
    for (const auto& [g, past] : open)
      if (past != inResult) return false;
    return true;
  };
  for (const Node* n = PieceTree::Next(f->begin); n && n != f->end; n = PieceTree::Next(n)) {
    std::string& out = inResult ? result : code;
    switch (n->kind) {
      case PieceKind::Text:
        if (visible()) t.appendUtf8(out, n, 0, n->own());
        break;
      case PieceKind::FieldBegin:
        // Tested before the nested field is opened, and for the end mark after it is closed, so
        // both marks depend only on the fields around it and appear as a pair. They are written in
        // codes, not in results.
        if (!inResult && visible()) out += '\x13';
        open.emplace_back(static_cast<const Field*>(n->obj), false);
        break;
      case PieceKind::FieldSep:
        // The walk meets the separators of nested fields too; only this field's own one switches
        // from code to result.
        if (n == f->sep) inResult = true;
        else if (!open.empty()) open.back().second = true;
        break;
      case PieceKind::FieldEnd:
        if (!open.empty()) open.pop_back();
        if (!inResult && visible()) out += '\x15';
        break;
      default:
        // Anchors of length 0 add nothing. The end of a cell or row reads as two characters,
        // though it is one piece.
        if (n->own() > 0 && visible()) {
          if (n->kind == PieceKind::CellMark || n->kind == PieceKind::RowMark) out += "\r\a";
          else AppendUtf8(out, n->ch);
        }
    }
  }
}

}  // namespace

FieldInfo Document::field(ObjectId id) const {
  const DocImpl& d = *d_;
  Field* f = FieldOf(d, id);
  FieldInfo info;
  info.id = id;
  info.story = f->story;
  info.start = PieceTree::Position(f->begin);
  info.end = PieceTree::Position(f->end) + 1;
  info.codeStart = info.start + 1;
  // Without a separator the code runs to the end mark and the result is the empty range there: a
  // field from 10 to 20 has its code at 11 to 19 and its result at 19 to 19. With a separator at
  // 15, the code is 11 to 15 and the result 16 to 19.
  info.codeEnd = f->sep ? PieceTree::Position(f->sep) : info.end - 1;
  info.resultStart = f->sep ? info.codeEnd + 1 : info.end - 1;
  info.resultEnd = info.end - 1;
  FieldTexts(d, f, info.code, info.result);
  // Read from the code as shown, so a field inside another's result, whose code does not show, has
  // type -1.
  info.type = FieldTypeOf(info.code);
  // The lock is looked up in the begin mark's attribute text, in both spellings of a true value.
  info.locked = f->beginAttrs.str().find("fldLock=\"1\"") != std::string::npos ||
                f->beginAttrs.str().find("fldLock=\"true\"") != std::string::npos;
  return info;
}

namespace {

// Replaces what lies between two of the field's marks and leaves the marks alone. Setting a result
// on a field without a separator first gives it one; setting a code does not.
void ReplacePart(Document& doc, DocImpl& d, Field* f, bool codePart, const std::string& value) {
  PieceTree& t = d.tree(f->story);
  if (!codePart && !f->sep) {
    Node* sep = Single(t, PieceKind::FieldSep, chars::kFieldSeparator, f->end->fmt, f);
    t.insertBefore(f->end, sep);
    f->sep = sep;
  }
  const int32_t s = PieceTree::Position(codePart ? f->begin : f->sep) + 1;
  const int32_t e = PieceTree::Position(codePart ? (f->sep ? f->sep : f->end) : f->end);
  uint32_t fmt = f->begin->fmt;
  if (s < e) {
    int32_t off;
    // New text takes the format of the first character it replaces, which has to be read before
    // the deletion; an empty part falls back on the begin mark's format.
    fmt = CharNode(t, s, &off)->fmt;
    doc.deleteRange(f->story, s, e);
  }
  std::u32string v = NormalizedText(value);
  if (codePart) std::replace(v.begin(), v.end(), chars::kParagraph, U' ');
  if (v.empty()) return;
  uint32_t pfmt = 0;
  if (Node* pe = ParagraphEndAt(t, s)) pfmt = pe->pfmt;
  // Placed before the closing mark's node rather than at a position, so the text lands inside the
  // right part even when that part is now empty.
  t.insertBefore(codePart ? (f->sep ? f->sep : f->end) : f->end, PieceTree::Build(TextNodes(t, v, fmt, pfmt)));
}

}  // namespace

void Document::setFieldResult(ObjectId id, const std::string& result) {
  d_->touch();
  ReplacePart(*this, *d_, FieldOf(*d_, id), false, result);
}

void Document::setFieldCode(ObjectId id, const std::string& code) {
  d_->touch();
  ReplacePart(*this, *d_, FieldOf(*d_, id), true, code);
}

// ---- Bookmarks ----

void Document::addBookmark(const std::string& name, Story story, int32_t start, int32_t end) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  // The limit is 40 bytes, not characters. Bytes above 127 pass in the next check, so letters
  // outside ASCII are accepted after the first place, each using up two bytes or more.
  bool ok = !name.empty() && name.size() <= 40 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80));
  if (!ok) throw WordError(WordError::Kind::InvalidOperation, "\"" + name + "\" is not a valid bookmark name");
  // A bookmark of the same name gives way to the new one, also when the names differ only in ASCII
  // case, since the map is keyed by the lower-case form. The spelling given last is the one
  // reported.
  if (bookmarkExists(name)) deleteBookmark(name);
  d.touch();
  PieceTree& t = d.tree(story);
  Bookmark* b = d.make<Bookmark>();
  b->name = name;
  b->story = story;
  b->start = Single(t, PieceKind::BookmarkStart, 0, 0, b);
  b->end = Single(t, PieceKind::BookmarkEnd, 0, 0, b);
  // `end` is used unchanged after the start anchor is in, which relies on anchors taking up no
  // position.
  t.insert(start, b->start, true);
  t.insert(end, b->end, true);
  d.bookmarksByName[AsciiLower(name)] = b;
}

bool Document::bookmarkExists(const std::string& name) const {
  auto it = d_->bookmarksByName.find(AsciiLower(name));
  // An entry that has lost either anchor does not count as existing, and `bookmark()` and
  // `bookmarks()` leave it out in the same way.
  return it != d_->bookmarksByName.end() && it->second->start && it->second->end;
}

BookmarkInfo Document::bookmark(const std::string& name) const {
  auto it = d_->bookmarksByName.find(AsciiLower(name));
  if (it == d_->bookmarksByName.end() || !it->second->start || !it->second->end)
    throw WordError(WordError::Kind::NotFound, "there is no bookmark \"" + name + "\"");
  const Bookmark* b = it->second;
  BookmarkInfo info;
  info.name = b->name;
  info.story = b->story;
  info.start = PieceTree::Position(b->start);
  // Keeps the range from running backwards if the end anchor comes to stand before the start
  // anchor.
  info.end = std::max(info.start, PieceTree::Position(b->end));
  return info;
}

void Document::deleteBookmark(const std::string& name) {
  DocImpl& d = *d_;
  auto it = d.bookmarksByName.find(AsciiLower(name));
  if (it == d.bookmarksByName.end()) throw WordError(WordError::Kind::NotFound, "there is no bookmark \"" + name + "\"");
  Bookmark* b = it->second;
  PieceTree& t = d.tree(b->story);
  for (Node* n : {b->start, b->end}) {
    // A bookmark with one anchor left can still be deleted here, though `bookmarkExists` says no
    // to it.
    if (!n) continue;
    t.remove(n);
    t.freeNode(n);
  }
  d.bookmarksByName.erase(it);
  d.destroy(b);
  d.touch();
}

void Document::handOnBookmarksBefore(int32_t boundary) { d_->handsOnBookmarksBefore = boundary; }

std::vector<BookmarkInfo> Document::bookmarks() const {
  std::vector<BookmarkInfo> out;
  for (const auto& [key, b] : d_->bookmarksByName)
    if (b->start && b->end) out.push_back(bookmark(b->name));
  return out;
}

// ---- Hyperlinks ----

ObjectId Document::addHyperlink(int32_t start, int32_t end, const std::string& address, const std::string& subAddress) {
  DocImpl& d = *d_;
  d.checkRange(Story::Main, start, end);
  PieceTree& t = d.tree(Story::Main);
  // The story's final paragraph mark stays after the link; the link's field
  // keeps its characters in one cell and never holds part of another field.
  end = std::min(end, t.length() - 1);
  start = std::min(start, end);
  // If the range would have to grow to cover whole fields, it cuts through one.
  if (widenToFields(Story::Main, start, end) != std::make_pair(start, end))
    throw WordError(WordError::Kind::InvalidOperation, "a hyperlink cannot hold part of a field");
  if (CellEndOf(t, start) != CellEndOf(t, end))
    throw WordError(WordError::Kind::InvalidOperation, "a hyperlink cannot reach from one table cell into another");
  // Address "a.htm" with sub-address "top" gives the code ` HYPERLINK "a.htm" \l "top" `; an empty
  // part is left out together with its switch.
  std::string code = " HYPERLINK";
  if (!address.empty()) code += " \"" + address + "\"";
  if (!subAddress.empty()) code += " \\l \"" + subAddress + "\"";
  code += " ";
  // With no text to turn into the link, the address itself becomes the visible result, or the
  // sub-address when there is no address.
  if (start == end) {
    const ObjectId id = addField(Story::Main, start, start, code, address.empty() ? subAddress : address);
    FieldInfo f = field(id);
    CharacterFormat link;
    link.style = d.styles.count("Hyperlink") ? "Hyperlink" : "";
    if (!link.style->empty()) applyCharacterFormat(Story::Main, f.resultStart, f.resultEnd, link);
    return id;
  }
  // The anchor's own text becomes the result, formatting and objects kept.
  d.touch();
  const uint32_t fmt = InheritedFormat(d, Story::Main, start);
  Field* f = d.make<Field>();
  f->story = Story::Main;
  f->end = Single(t, PieceKind::FieldEnd, chars::kFieldEnd, fmt, f);
  // The end mark goes in first: putting the begin mark and code in at `start` would move `end`,
  // but not the other way round.
  t.insert(end, f->end, true);
  std::vector<Node*> nodes;
  f->begin = Single(t, PieceKind::FieldBegin, chars::kFieldBegin, fmt, f);
  nodes.push_back(f->begin);
  for (Node* n : TextNodes(t, Utf8ToU32(code), fmt, 0)) nodes.push_back(n);
  f->sep = Single(t, PieceKind::FieldSep, chars::kFieldSeparator, fmt, f);
  nodes.push_back(f->sep);
  t.insert(start, PieceTree::Build(nodes), true);
  if (d.styles.count("Hyperlink")) {
    CharacterFormat link;
    link.style = "Hyperlink";
    // The positions are read again because the code has pushed the text along. Linking 5 to 9 with
    // a code of 19 characters puts the separator at 25 and the result at 26 to 30.
    FieldInfo fi = field(f->id);
    applyCharacterFormat(Story::Main, fi.resultStart, fi.resultEnd, link);
  }
  return f->id;
}

}  // namespace vorm::word
