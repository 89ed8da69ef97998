// Writing the stories back into the document and comments parts. Output is
// written by hand, and compressed as it goes in blocks of a megabyte, on
// threads beside the writer, and the compressed bytes go to the file as they
// come: a report of a hundred thousand rows must save in a fraction of a
// second without holding its hundred megabytes of markup.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/word/docx/deflate.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"
#include "platform/word/model/kept_ids.h"

namespace vorm::word::model {

// Markup is appended with its length known when compiled, not measured
// with strlen tag by tag.
using namespace std::string_view_literals;

namespace x = vorm::word::xml;

namespace {

// The bytes of narrow text that go into markup as they are: printable ASCII
// other than the markup's own characters. Looked up a byte at a time, as
// the text of a large report runs to megabytes.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[static_cast<size_t>(b)] = b != '<' && b != '>' && b != '&';
  return plain;
}();

constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char* kCommentsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";

constexpr unsigned Bit(WrapLevel l) { return 1u << static_cast<int>(l); }
constexpr unsigned kAllWrapLevels = ~0u;

// The end tags that close a kept wrapper's start markup: those of its
// elements left open, innermost first (a control's content, then the control).
std::string EndTagsOf(std::string_view start) {
  std::vector<std::string_view> open;
  for (size_t i = start.find('<'); i != std::string_view::npos; i = start.find('<', i + 1)) {
    const size_t close = start.find('>', i);
    if (close == std::string_view::npos) break;
    const bool endTag = start[i + 1] == '/';
    const size_t from = endTag ? i + 2 : i + 1;
    const size_t nameEnd = std::min(start.find_first_of(" \t\r\n/>", from), close);
    const std::string_view name = start.substr(from, nameEnd - from);
    if (name.empty() || name[0] == '?' || name[0] == '!') continue;
    if (endTag) {
      if (!open.empty()) open.pop_back();
    } else if (start[close - 1] != '/') {
      open.push_back(name);
    }
    i = close;
  }
  std::string end;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    end += "</";
    end += *it;
    end += '>';
  }
  return end;
}

// Relationships of one part, extended as pictures need them.
class RelsBuilder {
 public:
  RelsBuilder(docx::Package& pkg, std::string part) : pkg_(pkg), part_(std::move(part)) {
    rels_ = pkg_.relationships(part_);
    for (const auto& r : rels_) used_.insert(r.id);
  }
  std::string idFor(const std::string& type, const std::string& target, bool external) {
    for (const auto& r : rels_)
      if (r.type == type && r.target == target && r.external == external) return r.id;
    std::string id;
    for (int i = 1;; ++i) {
      id = "rIdV" + std::to_string(i);
      if (!used_.count(id)) break;
    }
    used_.insert(id);
    rels_.push_back({id, type, target, external});
    changed_ = true;
    return id;
  }
  void flush() {
    if (changed_) pkg_.setRelationships(part_, rels_);
  }

 private:
  docx::Package& pkg_;
  std::string part_;
  std::vector<docx::Relationship> rels_;
  std::set<std::string> used_;
  bool changed_ = false;
};

// Comments are numbered as they are met, a report's a comment or two for
// every record. A report meets its comments in the order they were made, so
// their object ids rise as they are met: the ids are kept in that order, a
// comment's number its place among them (4 bytes a comment), room for
// every comment of the document taken at once rather than doubled as they
// come. An id met out of that order turns them into a table by object id
// (4 bytes an object).
class CommentNumbers {
 public:
  explicit CommentNumbers(const DocImpl& d) : d_(d) {
    if (const Node* root = d.tree(Story::Main).root()) met_.reserve(static_cast<size_t>(root->cnt[kCommentMarks]));
  }

  int of(ObjectId id) {
    if (!tabled_) {
      if (id <= UINT32_MAX && (met_.empty() || id > met_.back())) {
        met_.push_back(static_cast<uint32_t>(id));
        return static_cast<int>(met_.size() - 1);
      }
      const auto it = std::lower_bound(met_.begin(), met_.end(), id);
      if (it != met_.end() && *it == id) return static_cast<int>(it - met_.begin());
      toTable();
    }
    if (id >= table_.size()) table_.resize(std::max<size_t>(id + 1, d_.objects.size()), -1);
    int& n = table_[id];
    if (n < 0) n = numbered_++;
    return n;
  }

 private:
  void toTable() {
    tabled_ = true;
    table_.assign(std::max<size_t>(met_.empty() ? 0 : met_.back() + 1, d_.objects.size()), -1);
    for (size_t i = 0; i < met_.size(); ++i) table_[met_[i]] = static_cast<int>(i);
    numbered_ = static_cast<int>(met_.size());
    met_ = {};
  }

  const DocImpl& d_;
  bool tabled_ = false;
  std::vector<uint32_t> met_;  // object ids in the order met, rising
  std::vector<int> table_;     // by object id, -1 when not met
  int numbered_ = 0;
};

// The largest id the parts kept whole refer to their comments by; -1 when none.
// (Ids are written as read, whatever their size; the numbers past them are
// counted in 64 bits, and an id our numbers never reach, 2^62 or more, is
// passed over.)
int64_t LargestPartCommentId(const DocImpl& d) {
  int64_t largest = -1;
  for (const KeptComment& k : d.partComments) {
    const std::string& id = k.id;
    int64_t n = -1;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), n);
    const bool whole = error == std::errc() && end == id.data() + id.size();
    if (whole && n < (int64_t{1} << 62)) largest = std::max(largest, n);
  }
  return largest;
}

int CommentMarks(const DocImpl& d) {
  const Node* root = d.tree(Story::Main).root();
  return root ? root->cnt[kCommentMarks] : 0;
}

// The shapes of the older drawing form (VML), which name themselves by id
// and spid, and what refers to a shape by its id: an embedded object
// (o:OLEObject ShapeID) and a control (w:control w:shapeid). The array
// behind each list lives as long as the list: to the program's end.
const std::initializer_list<std::string_view> kVmlShapes = {"shape", "rect",  "roundrect", "oval",  "line",
                                                            "polyline", "arc", "curve",     "image", "group"};
const std::initializer_list<std::string_view> kVmlShapeIds = {"id", "spid"};
const std::initializer_list<std::string_view> kShapeReferences = {"OLEObject", "control"};
const std::initializer_list<std::string_view> kShapeReferenceIds = {"ShapeID", "shapeid"};
// A connector's rule (o:r in o:rules) has an id of its own, and names the
// connector and the shapes it joins ("#" and their ids: o:r and o:proxy
// idref).
const std::initializer_list<std::string_view> kRuleElements = {"r", "proxy"};
const std::initializer_list<std::string_view> kRuleReferences = {"idref"};
const std::initializer_list<std::string_view> kRules = {"r"};
const std::initializer_list<std::string_view> kRuleIds = {"id"};

// Where the digits an id ends with begin (its size when it ends with none).
size_t TrailingDigitsAt(std::string_view id) {
  size_t digits = id.size();
  while (digits > 0 && id[digits - 1] >= '0' && id[digits - 1] <= '9') --digits;
  return digits;
}

// The number an id ends with, -1 when it ends with none or with one of 2^62
// or more.
int64_t TrailingNumber(std::string_view id) {
  const size_t digits = TrailingDigitsAt(id);
  int64_t n = -1;
  const auto [end, error] = std::from_chars(id.data() + digits, id.data() + id.size(), n);
  return error == std::errc() && end == id.data() + id.size() && n < (int64_t{1} << 62) ? n : -1;
}

// What the parts kept whole (headers, footers, notes) hold of the ids that
// are the whole document's: the largest drawing and bookmark ids (-1 for
// none), their bookmark names (lower case, as the word processor compares
// them) and the ids of their VML shapes.
struct KeptPartIds {
  int64_t drawing = -1;
  int64_t bookmark = -1;
  std::set<std::string, std::less<>> bookmarkNames;
  std::set<std::string, std::less<>> shapeIds;
};
KeptPartIds LargestKeptPartIds(const DocImpl& d) {
  KeptPartIds kept;
  for (const KeptStoryPart& part : KeptStoryParts(d.pkg, d.mainPart)) {
    if (!d.pkg.has(part.path)) continue;
    const std::string& xml = d.pkg.data(part.path);
    kept.drawing = std::max(kept.drawing, LargestElementId(xml, {"docPr"}));
    kept.bookmark = std::max(kept.bookmark, LargestElementId(xml, {"bookmarkStart", "bookmarkEnd"}));
    ForEachElementNamed(xml, {"bookmarkStart"}, [&](std::string_view, std::string_view tag) {
      if (const auto name = AttributeIn(tag, "name")) kept.bookmarkNames.insert(win::AsciiLower(std::string(*name)));
    });
    ForEachElementNamed(xml, kVmlShapes, [&](std::string_view, std::string_view tag) {
      for (const std::string_view attribute : kVmlShapeIds)
        if (const auto id = AttributeIn(tag, attribute)) kept.shapeIds.emplace(*id);
    });
  }
  return kept;
}

// The bookmark names the text's bookmarks hold (lower case), and those of
// the parts kept whole.
std::set<std::string, std::less<>> HeldBookmarkNames(const DocImpl& d, std::set<std::string, std::less<>> names) {
  for (const auto& [key, b] : d.bookmarksByName)
    if (b->start && b->end) names.insert(key);
  return names;
}

// The notes parts of the document that are there: the footnotes' ([0])
// and the endnotes' ([1]) paths, empty for none.
std::array<std::string, 2> NotesParts(const DocImpl& d) {
  std::array<std::string, 2> parts;
  for (const KeptStoryPart& part : KeptStoryParts(d.pkg, d.mainPart))
    if ((part.storyType == 2 || part.storyType == 3) && d.pkg.has(part.path)) parts[part.storyType - 2] = part.path;
  return parts;
}

// The local names of the notes of a notes part, and of their references.
constexpr std::string_view kNoteNames[2] = {"footnote", "endnote"};

// Shapes named anew are numbered from past this, as the word processor
// numbers its shapes (spid "_x0000_s1025" first).
constexpr int64_t kFirstShapeNumberBefore = 1024;

// The largest number the ids end with, at least `least`.
int64_t LargestTrailingNumber(const std::set<std::string, std::less<>>& ids, int64_t least) {
  for (const std::string& id : ids) least = std::max(least, TrailingNumber(id));
  return least;
}

// Drawings written anew are numbered from past this, as they always were.
constexpr int64_t kFirstDrawingIdBefore = 4000;

// What both parts share while saving: comment, bookmark and drawing ids,
// and the properties markup of each format, made once per format.
struct SaveState {
  explicit SaveState(const DocImpl& d) : SaveState(d, LargestKeptPartIds(d)) {}
  SaveState(const DocImpl& d, KeptPartIds kept)
      : d(d),
        comments(d),
        firstCommentId(LargestPartCommentId(d) + 1),
        nextKeptId(firstCommentId + CommentMarks(d)),
        nextBookmarkId(kept.bookmark + 1),
        docPrId(std::max(kFirstDrawingIdBefore, kept.drawing)),
        bookmarkNames(HeldBookmarkNames(d, std::move(kept.bookmarkNames))),
        lastShapeNumber(LargestTrailingNumber(kept.shapeIds, kFirstShapeNumberBefore)),
        shapeIds(std::move(kept.shapeIds)),
        notesParts(NotesParts(d)) {
    for (size_t kind = 0; kind < 2; ++kind)
      if (!notesParts[kind].empty())
        notes[kind].next = std::max<int64_t>(1, LargestElementId(d.pkg.data(notesParts[kind]), {kNoteNames[kind]}) + 1);
  }
  const DocImpl& d;
  CommentNumbers comments;
  // The comments of the stories are numbered from past the ids the parts
  // kept whole use; the copies of kept objects' comments past theirs.
  int64_t firstCommentId;
  int64_t nextKeptId;
  // The kept objects' comments, as the comments part is to hold them.
  std::string keptComments;
  // Bookmarks and drawings are numbered past those of the parts kept whole:
  // the word processor wants each id once in the whole document.
  std::map<const Bookmark*, int64_t> bookmarkIds;
  int64_t nextBookmarkId;
  int64_t docPrId;
  // The bookmark names given out (lower case), and the ids of the VML
  // shapes written, with the largest number such an id ends with.
  std::set<std::string, std::less<>> bookmarkNames;
  int64_t lastShapeNumber;
  std::set<std::string, std::less<>> shapeIds;
  // The foot- and endnotes the text refers to ([0] footnotes, [1]
  // endnotes): the ids written, the next id to give a copy, and the copies
  // (the id given, the id of the note copied).
  struct NoteIds {
    std::set<std::string, std::less<>> written;
    int64_t next = 1;
    std::vector<std::pair<std::string, std::string>> copies;
  };
  // The ids of the connector rules written, and the largest number one ends with.
  std::set<std::string, std::less<>> ruleIds;
  int64_t lastRuleNumber = 0;
  std::array<std::string, 2> notesParts;
  NoteIds notes[2];
  std::vector<std::string> runXml;  // by run format id: "<w:r>" and the w:rPr
  std::vector<bool> runDone;
  std::unordered_map<uint64_t, std::string> paraXml;  // by paragraph and mark run format ids
  std::unordered_map<uint64_t, std::string> paraStartXml;  // the same: "<w:p ...>" and the w:pPr

  int64_t commentId(const Comment* c) { return firstCommentId + comments.of(c->id); }
  // A kept object's markup, its comments given ids of their own (a text
  // box copied into every block has a comment of its own in each).
  std::string withOwnComments(const Opaque& o) {
    std::map<std::string, std::string, std::less<>> ids;
    for (const KeptComment& k : *o.comments) {
      const std::string id = std::to_string(nextKeptId++);
      ids[k.id.str()] = id;
      keptComments += WithOwnId(k.xml.str(), id);
    }
    return WithCommentIds(o.xml, [&](std::string_view old) {
      const auto it = ids.find(old);
      return it == ids.end() ? std::string(old) : it->second;
    });
  }
  // A kept object's markup as this copy of it is written: its comments,
  // drawings, bookmarks and shapes under ids of their own. `own` receives
  // the markup when it differs from the object's.
  const std::string& ownMarkup(const Opaque& o, std::string& own) {
    const std::string* xml = &o.xml;
    if (o.comments) {
      own = withOwnComments(o);
      xml = &own;
    }
    if (xml->find("docPr") != std::string::npos || xml->find("bookmark") != std::string::npos ||
        xml->find("spid") != std::string::npos || xml->find(" id=") != std::string::npos) {
      own = withOwnIds(*xml);
      xml = &own;
    }
    if (xml->find("noteReference") != std::string::npos) {
      own = withOwnNotes(*xml);
      xml = &own;
    }
    return *xml;
  }
  // A note's reference copied into every block refers to the note as read:
  // the first reference written keeps the note's id, every other one is
  // given a copy of the note under an id of its own (written into the notes
  // part after the text), as a copy of text takes its own copy of a note.
  std::string withOwnNotes(std::string_view xml) {
    return WithElementIds(xml, {"footnoteReference", "endnoteReference"}, [&](std::string_view local, std::string_view id) {
      NoteIds& kind = notes[local == "endnoteReference" ? 1 : 0];
      if (kind.written.emplace(id).second) return std::string(id);
      std::string fresh;
      do fresh = std::to_string(kind.next++);
      while (kind.written.count(fresh));
      kind.written.insert(fresh);
      kind.copies.emplace_back(fresh, std::string(id));
      return fresh;
    });
  }
  // A text box copied into every block keeps the drawing id and the ids of
  // its bookmarks as read: each copy is given new ones (a bookmark keeps one
  // id for its start and end, and for both shapes of a box), since the word
  // processor takes a document with a drawing id twice for a damaged one,
  // and a bookmark id twice for two bookmarks ending where one does.
  std::string withOwnIds(std::string_view xml) {
    std::map<std::string, int64_t, std::less<>> bookmarks;
    const std::string named = withOwnBookmarkNames(xml);
    const std::string numbered = WithElementIds(named, {"docPr", "bookmarkStart", "bookmarkEnd"},
                                                [&](std::string_view local, std::string_view id) {
      if (local == "docPr") return std::to_string(++docPrId);
      auto [it, fresh] = bookmarks.try_emplace(std::string(id), 0);
      if (fresh) it->second = nextBookmarkId++;
      return std::to_string(it->second);
    });
    return withOwnShapeIds(numbered);
  }
  // A bookmark's name is the document's once: the word processor keeps one
  // bookmark of a name. The text's bookmarks and those of the parts kept
  // whole hold their names first, then the copies of kept markup in the
  // order they are written; a copy whose bookmark's name is held is written
  // without that bookmark (its start and end, in both shapes of a box), as
  // a paste of text leaves out its copy of a bookmark whose name is held.
  std::string withOwnBookmarkNames(std::string_view xml) {
    if (xml.find("bookmark") == std::string_view::npos) return std::string(xml);
    std::set<std::string, std::less<>> held;  // ids of this copy's bookmarks whose names are held
    std::vector<std::string> taken;           // the names this copy takes
    ForEachElementNamed(xml, {"bookmarkStart"}, [&](std::string_view, std::string_view tag) {
      const auto id = AttributeIn(tag, "id");
      const auto name = AttributeIn(tag, "name");
      if (!id || !name) return;
      std::string key = win::AsciiLower(std::string(*name));
      if (bookmarkNames.count(key)) held.emplace(*id);
      else taken.push_back(std::move(key));
    });
    bookmarkNames.insert(taken.begin(), taken.end());
    if (held.empty()) return std::string(xml);
    return WithoutElements(xml, {"bookmarkStart", "bookmarkEnd"}, [&](std::string_view, std::string_view tag) {
      const auto id = AttributeIn(tag, "id");
      return id && held.count(*id) != 0;
    });
  }
  // A VML shape (a text box's older shape) names itself by id and spid, each
  // once in a document. The first copy written keeps the ids as read; a
  // copy whose id is written already gets a new one, the number it ends
  // with replaced by one past every shape's, and what in the copy refers to
  // it (an embedded object, a control) follows.
  std::string withOwnShapeIds(std::string xml) {
    std::map<std::string, std::string, std::less<>> ids;  // this copy's ids as read, as written
    bool renamed = false;
    std::string out = WithAttributeValues(xml, kVmlShapes, kVmlShapeIds,
                                          [&](std::string_view, std::string_view, std::string_view id) {
      auto it = ids.find(id);
      if (it == ids.end()) {
        std::string own = shapeIds.count(id) ? freshShapeId(id) : std::string(id);
        lastShapeNumber = std::max(lastShapeNumber, TrailingNumber(own));
        shapeIds.insert(own);
        renamed = renamed || own != id;
        it = ids.emplace(std::string(id), std::move(own)).first;
      }
      return it->second;
    });
    const bool rules = out.find("rules") != std::string::npos;
    if (rules) out = withOwnRuleIds(out);
    if (!renamed) return out;
    out = WithAttributeValues(out, kShapeReferences, kShapeReferenceIds,
                              [&](std::string_view, std::string_view, std::string_view id) {
      const auto it = ids.find(id);
      return it == ids.end() ? std::string(id) : it->second;
    });
    if (!rules) return out;
    return WithAttributeValues(out, kRuleElements, kRuleReferences,
                               [&](std::string_view, std::string_view, std::string_view ref) {
      const auto it = ref.size() > 1 && ref[0] == '#' ? ids.find(ref.substr(1)) : ids.end();
      return it == ids.end() ? std::string(ref) : "#" + it->second;
    });
  }
  // A connector's rule has its id once in a document, as a shape has: the
  // first copy written keeps it, a later copy's rule gets the number past
  // every rule's written.
  std::string withOwnRuleIds(const std::string& xml) {
    return WithAttributeValues(xml, kRules, kRuleIds, [&](std::string_view, std::string_view, std::string_view id) {
      std::string own(id);
      if (ruleIds.count(own)) {
        const std::string_view stem = id.substr(0, TrailingDigitsAt(id));
        do own = std::string(stem) + std::to_string(++lastRuleNumber);
        while (ruleIds.count(own));
      }
      lastRuleNumber = std::max(lastRuleNumber, TrailingNumber(own));
      ruleIds.insert(own);
      return own;
    });
  }
  // A shape id no shape written has: the id's number replaced (or one added).
  std::string freshShapeId(std::string_view id) {
    const std::string_view stem = id.substr(0, TrailingDigitsAt(id));
    std::string fresh;
    do fresh = std::string(stem) + std::to_string(++lastShapeNumber);
    while (shapeIds.count(fresh));
    return fresh;
  }
  // A run's start tag and the w:rPr of its format, without its revision
  // wrapper: one piece of markup, made once a format.
  const std::string& runStart(uint32_t fmt) {
    if (fmt >= runDone.size()) {
      runDone.resize(fmt + 1);
      runXml.resize(fmt + 1);
    }
    if (!runDone[fmt]) {
      std::string& xml = runXml[fmt];
      xml = "<w:r>";
      if (fmt) {
        RunFormat plain = d.runs[fmt];
        plain.revision.clear();
        plain.revisionAttrs.clear();
        xml += WriteRunFormat(plain);
      }
      runDone[fmt] = true;
    }
    return runXml[fmt];
  }
  const std::string& paraProps(uint32_t pfmt, uint32_t markFmt) {
    auto [it, added] = paraXml.try_emplace(static_cast<uint64_t>(pfmt) << 32 | markFmt);
    if (added) it->second = WriteParaFormat(d.paras[pfmt], d.runs[markFmt]);
    return it->second;
  }
  // A paragraph's start tag with the attributes `attrs` of its format
  // (which hold no paragraph id) and its w:pPr: one piece of markup, made
  // once for each pair of formats.
  const std::string& paraStart(uint32_t pfmt, uint32_t markFmt, const std::string& attrs) {
    auto [it, added] = paraStartXml.try_emplace(static_cast<uint64_t>(pfmt) << 32 | markFmt);
    if (added) it->second = "<w:p" + attrs + ">" + paraProps(pfmt, markFmt);
    return it->second;
  }
};

// The markup of a part on its way into the package, written straight into
// the compressing stream's block, which is handed over whenever it is full.
// With a `file` the compressed bytes go to the file as they come.
class PartSink {
  docx::DeflateStream z_;  // first: `out` is its block
  bool streams_;

 public:
  explicit PartSink(docx::DeflateSink* file) : z_(docx::kDeflateLevel, docx::DeflateThreads(), file), streams_(file) {}
  std::string& out = z_.block();
  void flushIfLarge() { z_.flushIfFull(); }
  bool streams() const { return streams_; }
  docx::DeflatedPart finish() { return z_.finish(); }
};

class StoryWriter {
 public:
  StoryWriter(DocImpl& d, SaveState& state, RelsBuilder& rels, std::string part, PartSink& sink)
      : d_(d), state_(state), rels_(rels), part_(std::move(part)), sink_(sink), out_(sink.out) {}

  void write(Story story);
  void finish();

 private:
  struct Frame {
    Table* table;
    size_t row = 0, cell = 0;
    bool rowOpen = false, cellOpen = false;
  };

  void openContainer(bool cell = true);
  // Kept wrappers (Opaque edges): each start opens where the content
  // around it allows (inside the paragraph once it holds content, else
  // around blocks, cells or rows), and closes at its end, or where its
  // container ends first; an end whose start is not open is left out.
  struct OpenWrap {
    ObjectId wrap;
    WrapLevel level;  // as written
    size_t depth;     // frames_ when opened
    std::string end;
    bool pending = false;  // its end was met where it could not close yet
  };
  void wrapEdge(const Opaque* o);
  void openWrap(const Opaque* o);
  void endWrap(const Opaque* o);
  bool canClose(const OpenWrap& w) const;
  void closeTopWrap();
  // Closes the open wrappers of this depth whose levels lie in `levels` (a mask of WrapLevel bits).
  void closeWraps(unsigned levels);
  void closePendingWraps();
  size_t openInlineWraps() const;
  // Content with a position opens the row and cell it stands in; anchors
  // (bookmarks, comment scopes, markup kept between runs) wait in the
  // paragraph to come, or stand between cells and rows when none comes.
  void inlineStart() { openContainer(); }
  void closeRun();
  void closeRevision();
  void openRun(uint32_t fmt);
  void runElement(uint32_t fmt, std::string_view inner);
  void text(const Node* n);
  void flushParagraph(const Node* mark);
  void flushLooseMarkup();
  // Writes the start of a long paragraph and what it holds so far, so that
  // its markup does not gather whole: `n` is the piece being written.
  void streamParagraph(const Node* n);
  void writeParagraphStart(const Node* mark);
  void picture(const Picture* p, uint32_t fmt);
  void field(const Node* n);
  // The attributes of a w:comment after its id, and the start tag's end.
  const std::string& commentAttributes(const CommentTexts& texts);

  DocImpl& d_;
  SaveState& state_;
  RelsBuilder& rels_;
  std::string part_;
  const PieceTree* tree_ = nullptr;  // the story being written
  PartSink& sink_;
  std::string& out_;
  std::string para_;           // content of the open paragraph
  bool paraHasContent_ = false;  // runs or other inline content (not only zero-width markup)
  bool paraStarted_ = false;     // the open paragraph's start is written, para_ holds what follows
  int64_t runFmt_ = -1;        // format of the open w:r, -1 none
  std::string revision_;       // open revision wrapper ("ins"/"del" + attrs), "" none
  std::vector<Frame> frames_;
  std::vector<OpenWrap> wraps_;
  std::vector<std::pair<const Field*, bool>> fields_;  // open fields, true once past the separator
  std::set<std::string> paraIds_;
  bool commentOpen_ = false;
  std::optional<const void*> commentTexts_;  // the shared texts commentAttributes_ was made of
  std::string commentAttributes_;
};

void StoryWriter::closeRun() {
  if (runFmt_ >= 0) para_ += "</w:r>"sv;
  runFmt_ = -1;
}

void StoryWriter::closeRevision() {
  closeRun();
  if (!revision_.empty()) para_ += revision_.compare(0, 3, "ins") == 0 ? "</w:ins>" : "</w:del>";
  revision_.clear();
}

void StoryWriter::openRun(uint32_t fmt) {
  if (runFmt_ == static_cast<int64_t>(fmt)) return;
  closeRun();
  const RunFormat& f = d_.runs[fmt];
  // The open wrapper is the revision and its attributes, one after the other.
  const bool sameRevision = revision_.size() == f.revision.size() + f.revisionAttrs.size() &&
                            revision_.compare(0, f.revision.size(), f.revision) == 0 &&
                            revision_.compare(f.revision.size(), std::string::npos, f.revisionAttrs) == 0;
  if (!sameRevision) {
    closeRevision();
    if (!f.revision.empty()) {
      para_ += "<w:"sv;
      para_ += f.revision;
      para_ += f.revisionAttrs;
      para_ += '>';
      revision_ = f.revision + f.revisionAttrs;
    }
  }
  para_ += state_.runStart(fmt);
  runFmt_ = fmt;
  paraHasContent_ = true;
}

void StoryWriter::runElement(uint32_t fmt, std::string_view inner) {
  openRun(fmt);
  para_ += inner;
  closeRun();
}

void StoryWriter::openContainer(bool cell) {
  if (frames_.empty()) return;
  Frame& f = frames_.back();
  // Content needs a cell of the table's rows: more content than cells is a
  // damaged model, reported as the layer's error rather than written wrong.
  if (f.row >= f.table->rows.size() || (f.rowOpen && f.cell >= f.table->rows[f.row]->cells().size()))
    throw WordError(WordError::Kind::InvalidOperation,
                    "cannot save: a table holds more content than its rows and cells (row " + std::to_string(f.row + 1) +
                        ", cell " + std::to_string(f.cell + 1) + ")");
  if (!f.rowOpen) {
    const Row* row = f.table->rows[f.row].get();
    out_ += "<w:tr"sv;
    out_ += row->props.attrs();
    out_ += '>';
    out_ += row->props.tblPrEx();
    // The row mark's hidden format is the row's hidden property.
    const bool hidden = row->mark && d_.runs[row->mark->fmt].hidden.value_or(false);
    if (hidden == RowPropertiesHide(row->props.trPr())) out_ += row->props.trPr();
    else out_ += RowPropertiesHiding(row->props.trPr(), hidden).str();
    f.rowOpen = true;
    f.cell = 0;
  }
  if (!f.cellOpen && cell) {
    const Row* row = f.table->rows[f.row].get();
    if (f.cell >= row->cells().size())
      throw WordError(WordError::Kind::InvalidOperation, "cannot save: row " + std::to_string(f.row + 1) +
                                                             " of a table holds more content than cells");
    out_ += "<w:tc>"sv;
    out_ += row->cells()[f.cell].tcPr;
    f.cellOpen = true;
  }
}

void StoryWriter::text(const Node* n) {
  const bool inCode = !fields_.empty() && !fields_.back().second;
  const bool deleted = d_.runs[n->fmt].revision == "del";
  // The text element's start and end tags, each appended whole.
  const std::string_view startTag =
      inCode ? (deleted ? "<w:delInstrText xml:space=\"preserve\">"sv : "<w:instrText xml:space=\"preserve\">"sv)
             : (deleted ? "<w:delText xml:space=\"preserve\">"sv : "<w:t xml:space=\"preserve\">"sv);
  const std::string_view endTag =
      inCode ? (deleted ? "</w:delInstrText>"sv : "</w:instrText>"sv) : (deleted ? "</w:delText>"sv : "</w:t>"sv);
  openRun(n->fmt);
  bool tOpen = false;
  auto openT = [&] {
    if (tOpen) return;
    para_ += startTag;
    tOpen = true;
  };
  auto closeT = [&] {
    if (!tOpen) return;
    para_ += endTag;
    tOpen = false;
  };
  const TextRef str = tree_->text(n);
  const char* narrow = str.narrow();
  for (int32_t i = 0; i < str.size();) {
    if (narrow) {
      // Plain characters go over in one stretch.
      int32_t j = i;
      while (j < str.size() && kPlainByte[static_cast<unsigned char>(narrow[j])]) ++j;
      if (j > i) {
        openT();
        para_.append(narrow + i, static_cast<size_t>(j - i));
        i = j;
        continue;
      }
    }
    const char32_t c = str[i++];
    const char* element = nullptr;
    switch (c) {
      case chars::kTab: element = "<w:tab/>"; break;
      case chars::kLineBreak: element = "<w:br/>"; break;
      case chars::kPageBreak: element = "<w:br w:type=\"page\"/>"; break;
      case chars::kColumnBreak: element = "<w:br w:type=\"column\"/>"; break;
      case 30: element = "<w:noBreakHyphen/>"; break;
      case 31: element = "<w:softHyphen/>"; break;
      default: break;
    }
    if (element) {
      closeT();
      para_ += element;
      continue;
    }
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) continue;  // not representable in XML
    openT();
    switch (c) {
      case '<': para_ += "&lt;"sv; break;
      case '>': para_ += "&gt;"sv; break;
      case '&': para_ += "&amp;"sv; break;
      default: AppendUtf8(para_, c);
    }
  }
  closeT();
}

void StoryWriter::writeParagraphStart(const Node* mark) {
  const uint32_t pfmt = mark ? mark->pfmt : 0;
  const uint32_t markFmt = mark ? mark->fmt : 0;
  const std::string& attrs = d_.paras[pfmt].attrs;
  // A paragraph id may be written once per part; copies lose theirs.
  constexpr std::string_view key = "w14:paraId=\""sv;
  const auto at = attrs.empty() ? std::string::npos : attrs.find(key);
  if (at != std::string::npos) {
    auto endQuote = attrs.find('"', at + key.size());
    const std::string id = attrs.substr(at + key.size(), endQuote - at - key.size());
    std::string kept = attrs;
    if (!paraIds_.insert(id).second) kept.erase(at == 0 ? 0 : at - 1, endQuote + 1 - (at == 0 ? 0 : at - 1));
    out_ += "<w:p"sv;
    out_ += kept;
    out_ += '>';
    out_ += state_.paraProps(pfmt, markFmt);
  } else {
    out_ += state_.paraStart(pfmt, markFmt, attrs);
  }
}

void StoryWriter::flushParagraph(const Node* mark) {
  if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Inline));
  closeRevision();
  if (!paraStarted_) writeParagraphStart(mark);
  out_ += para_;
  out_ += "</w:p>"sv;
  para_.clear();
  paraHasContent_ = false;
  paraStarted_ = false;
  if (!wraps_.empty()) closePendingWraps();
}

size_t StoryWriter::openInlineWraps() const {
  size_t n = 0;
  for (auto it = wraps_.rbegin(); it != wraps_.rend() && it->level == WrapLevel::Inline; ++it) ++n;
  return n;
}

void StoryWriter::wrapEdge(const Opaque* o) {
  if (o->edge == WrapEdge::Start) openWrap(o);
  else endWrap(o);
}

void StoryWriter::openWrap(const Opaque* o) {
  WrapLevel level = o->level;
  Frame* f = frames_.empty() ? nullptr : &frames_.back();
  auto cellFits = [&] {
    return f->row < f->table->rows.size() && (!f->rowOpen || f->cell < f->table->rows[f->row]->cells().size());
  };
  if (paraHasContent_ || openInlineWraps() > 0 || level == WrapLevel::Inline) {
    level = WrapLevel::Inline;
  } else if (f && !f->rowOpen) {
    // Between rows: a wrapper of cells opens in the row to come, one of
    // blocks in its first cell; with no row to come, it holds rows.
    if (!cellFits()) level = WrapLevel::Row;
    else if (level != WrapLevel::Row) openContainer(level == WrapLevel::Block);
  } else if (f && !f->cellOpen) {
    if (!cellFits()) level = WrapLevel::Cell;
    else if (level == WrapLevel::Block) openContainer();
    else level = WrapLevel::Cell;
  } else {
    level = WrapLevel::Block;
  }
  if (level == WrapLevel::Inline) {
    closeRevision();
    para_ += o->xml;
  } else {
    flushLooseMarkup();
    out_ += o->xml;
  }
  // Closed by its end edge's markup once that is met; by the start's own
  // elements where its container ends first.
  wraps_.push_back(OpenWrap{o->wrap, level, frames_.size(), EndTagsOf(o->xml)});
}

bool StoryWriter::canClose(const OpenWrap& w) const {
  if (w.depth != frames_.size()) return false;
  const Frame* f = frames_.empty() ? nullptr : &frames_.back();
  switch (w.level) {
    case WrapLevel::Inline: return true;
    case WrapLevel::Block: return !paraHasContent_ && openInlineWraps() == 0;
    case WrapLevel::Cell: return !f || !f->cellOpen;
    case WrapLevel::Row: return !f || !f->rowOpen;
  }
  return false;
}

void StoryWriter::closeTopWrap() {
  OpenWrap& w = wraps_.back();
  if (w.level == WrapLevel::Inline) {
    closeRevision();
    para_ += w.end;
  } else {
    out_ += w.end;
  }
  wraps_.pop_back();
}

void StoryWriter::endWrap(const Opaque* o) {
  auto it = std::find_if(wraps_.rbegin(), wraps_.rend(), [&](const OpenWrap& w) { return w.wrap == o->wrap; });
  if (it == wraps_.rend()) return;
  it->end = o->xml;
  if (!canClose(*it)) {
    it->pending = true;
    return;
  }
  const size_t index = static_cast<size_t>(wraps_.rend() - it) - 1;
  while (wraps_.size() > index) closeTopWrap();
}

void StoryWriter::closeWraps(unsigned levels) {
  while (!wraps_.empty() && wraps_.back().depth == frames_.size() && (levels & Bit(wraps_.back().level)))
    closeTopWrap();
}

void StoryWriter::closePendingWraps() {
  // The outermost pending wrapper of this depth that may close now closes
  // with everything opened inside it.
  for (size_t i = 0; i < wraps_.size(); ++i) {
    if (!wraps_[i].pending || !canClose(wraps_[i])) continue;
    while (wraps_.size() > i) closeTopWrap();
    return;
  }
}

// The piece whose format ends the paragraph open at `n`: its paragraph or
// cell mark, or null when a row's end, a table, a comment or the story's
// end closes it first (see write()).
const Node* ParagraphEnd(const Node* n, bool inTable) {
  for (; n; n = PieceTree::Next(n)) {
    switch (n->kind) {
      case PieceKind::ParaMark:
      case PieceKind::CellMark: return n;
      case PieceKind::RowMark:
        if (inTable) return nullptr;
        break;
      case PieceKind::TableStart:
      case PieceKind::TableEnd:
      case PieceKind::CommentText: return nullptr;
      default: break;
    }
  }
  return nullptr;
}

void StoryWriter::streamParagraph(const Node* n) {
  // A paragraph's start tag takes its format from the mark that ends it,
  // so the markup waits in para_ until then; a long paragraph (a section
  // repeated inside one, its records' texts and comment marks) has its end
  // looked up instead, and its markup goes on as it comes.
  constexpr size_t kLongParagraph = size_t{64} << 10;
  if (para_.size() < kLongParagraph || !paraHasContent_) return;
  if (!paraStarted_) {
    writeParagraphStart(ParagraphEnd(n, !frames_.empty()));
    paraStarted_ = true;
  }
  out_ += para_;
  para_.clear();
}

const std::string& StoryWriter::commentAttributes(const CommentTexts& texts) {
  // A report's comments share their texts, a few copies for thousands of
  // comments: their markup is made again only when the copy changes.
  if (commentTexts_ == texts.shared()) return commentAttributes_;
  std::string& out = commentAttributes_;
  out = "\" w:author=\"";
  x::AppendEscapedAttr(out, texts.author());
  out += '"';
  if (!texts.date().empty()) {
    out += " w:date=\""sv;
    x::AppendEscapedAttr(out, texts.date());
    out += '"';
  }
  out += " w:initials=\""sv;
  x::AppendEscapedAttr(out, texts.initials());
  out += '"';
  out += texts.attrs();
  out += '>';
  commentTexts_ = texts.shared();
  return out;
}

void StoryWriter::flushLooseMarkup() {
  // Markup waiting for a paragraph that is followed by a table or a cell end:
  // written where it stands, which the format allows for range markup.
  closeRevision();
  if (paraHasContent_) {
    flushParagraph(nullptr);
    return;
  }
  if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Inline));
  out_ += para_;
  para_.clear();
}

namespace {

// A drawing's markup with the id of its wp:docPr set to `id`.
std::string WithDrawingId(const std::string& xml, int64_t id) {
  const size_t docPr = xml.find(":docPr ");
  if (docPr == std::string::npos) return xml;
  const size_t tagEnd = xml.find('>', docPr);
  const size_t at = xml.find(" id=\"", docPr);
  if (at == std::string::npos || at > tagEnd) return xml;
  const size_t value = at + 5, valueEnd = xml.find('"', value);
  return xml.substr(0, value) + std::to_string(id) + xml.substr(valueEnd);
}

}  // namespace

void StoryWriter::picture(const Picture* p, uint32_t fmt) {
  if (!p->keptXml.empty() && p->keptPart.str() == part_ && p->State() == p->keptState) {
    runElement(fmt, WithDrawingId(p->keptXml, ++state_.docPrId));
    return;
  }
  std::string blip = "<a:blip xmlns:r=\"" + std::string(x::kR) + "\"";
  if (!p->mediaPart.empty()) {
    std::string target = docx::Package::RelativeTarget(part_, p->mediaPart);
    blip += " r:embed=\"" + rels_.idFor(docx::reltype::kImage, target, false) + "\"";
  }
  if (!p->linkTarget.empty()) blip += " r:link=\"" + rels_.idFor(docx::reltype::kImage, p->linkTarget, true) + "\"";
  blip += "/>"sv;
  const int64_t id = ++state_.docPrId;
  const std::string cx = std::to_string(p->cx), cy = std::to_string(p->cy);
  const std::string name = p->name.empty() ? "Picture " + std::to_string(id) : p->name;
  std::string s = "<w:drawing><wp:inline xmlns:wp=\"" + std::string(x::kWp) +
                  "\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx + "\" cy=\"" + cy +
                  "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"" + std::to_string(id) +
                  "\" name=\"" + x::EscapeAttr(name) + "\"";
  if (!p->descr.empty()) s += " descr=\"" + x::EscapeAttr(p->descr) + "\"";
  s += "/><wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" + std::string(x::kA) +
       "\" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" + std::string(x::kA) +
       "\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic xmlns:pic=\"" +
       std::string(x::kPic) + "\"><pic:nvPicPr><pic:cNvPr id=\"" + std::to_string(id) + "\" name=\"" +
       x::EscapeAttr(name) + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>" + blip;
  if (p->cropL || p->cropT || p->cropR || p->cropB)
    s += "<a:srcRect l=\"" + std::to_string(p->cropL) + "\" t=\"" + std::to_string(p->cropT) + "\" r=\"" +
         std::to_string(p->cropR) + "\" b=\"" + std::to_string(p->cropB) + "\"/>";
  s += "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx +
       "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  if (p->border) s += "<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>"sv;
  s += "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>"sv;
  runElement(fmt, s);
}

void StoryWriter::field(const Node* n) {
  const Field* f = static_cast<const Field*>(n->obj);
  if (n->kind == PieceKind::FieldBegin) {
    openRun(n->fmt);
    para_ += "<w:fldChar w:fldCharType=\"begin\""sv;
    para_ += f->beginAttrs;
    if (f->beginInner.empty()) {
      para_ += "/>"sv;
    } else {
      para_ += '>';
      para_ += f->beginInner;
      para_ += "</w:fldChar>"sv;
    }
    closeRun();
    fields_.emplace_back(f, false);
  } else if (n->kind == PieceKind::FieldSep) {
    runElement(n->fmt, "<w:fldChar w:fldCharType=\"separate\"/>");
    if (!fields_.empty()) fields_.back().second = true;
  } else {
    runElement(n->fmt, "<w:fldChar w:fldCharType=\"end\"/>");
    if (!fields_.empty()) fields_.pop_back();
  }
}

void StoryWriter::write(Story story) {
  const PieceTree& tree = d_.tree(story);
  tree_ = &tree;
  for (Node* n = tree.first(); n; n = PieceTree::Next(n)) {
    streamParagraph(n);
    sink_.flushIfLarge();
    switch (n->kind) {
      case PieceKind::Text:
        inlineStart();
        text(n);
        break;
      case PieceKind::ParaMark:
        inlineStart();
        flushParagraph(n);
        break;
      case PieceKind::CellMark: {
        inlineStart();
        flushParagraph(n);
        if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Inline) | Bit(WrapLevel::Block));
        out_ += "</w:tc>"sv;
        Frame& f = frames_.back();
        f.cellOpen = false;
        ++f.cell;
        if (!wraps_.empty()) closePendingWraps();
        break;
      }
      case PieceKind::RowMark: {
        if (frames_.empty()) break;
        flushLooseMarkup();
        Frame& f = frames_.back();
        if (!f.rowOpen) openContainer();
        if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Inline) | Bit(WrapLevel::Block));
        if (f.cellOpen) out_ += "</w:tc>"sv;
        if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Cell));
        out_ += "</w:tr>"sv;
        f.rowOpen = f.cellOpen = false;
        ++f.row;
        if (!wraps_.empty()) closePendingWraps();
        break;
      }
      case PieceKind::TableStart: {
        openContainer();
        flushLooseMarkup();
        Table* t = static_cast<Table*>(n->obj);
        out_ += "<w:tbl" + t->attrs + ">" + TablePropertiesXml(*t);
        out_ += t->tblGrid.empty() ? "<w:tblGrid/>" : t->tblGrid;
        frames_.push_back(Frame{t});
        break;
      }
      case PieceKind::TableEnd:
        flushLooseMarkup();
        if (!frames_.empty()) {
          Frame& f = frames_.back();
          if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Inline) | Bit(WrapLevel::Block));
          if (f.cellOpen) out_ += "</w:tc>"sv;
          if (!wraps_.empty()) closeWraps(Bit(WrapLevel::Cell));
          if (f.rowOpen) out_ += "</w:tr>"sv;
          if (!wraps_.empty()) closeWraps(kAllWrapLevels);
          frames_.pop_back();
        }
        out_ += "</w:tbl>"sv;
        if (!wraps_.empty()) closePendingWraps();
        break;
      case PieceKind::CommentMark: {
        inlineStart();
        const Comment* c = static_cast<const Comment*>(n->obj);
        char id[24];
        const auto idLen = std::to_chars(id, id + sizeof id, state_.commentId(c)).ptr - id;
        closeRevision();
        if (c->scope) {
          para_ += "<w:commentRangeEnd w:id=\""sv;
          para_.append(id, static_cast<size_t>(idLen));
          para_ += "\"/>"sv;
        }
        openRun(n->fmt);
        para_ += "<w:commentReference w:id=\""sv;
        para_.append(id, static_cast<size_t>(idLen));
        para_ += "\"/>"sv;
        closeRun();
        break;
      }
      case PieceKind::CommentText: {
        const Comment* c = static_cast<const Comment*>(n->obj);
        flushLooseMarkup();
        while (!wraps_.empty()) closeTopWrap();
        if (commentOpen_) out_ += "</w:comment>"sv;
        out_ += "<w:comment w:id=\""sv;
        out_ += std::to_string(state_.commentId(c));
        out_ += commentAttributes(c->texts);
        commentOpen_ = true;
        runElement(n->fmt, "<w:annotationRef/>");
        break;
      }
      case PieceKind::CommentScope: {
        closeRevision();
        para_ += "<w:commentRangeStart w:id=\"" +
                 std::to_string(state_.commentId(static_cast<const Comment*>(n->obj))) + "\"/>";
        break;
      }
      case PieceKind::FieldBegin:
      case PieceKind::FieldSep:
      case PieceKind::FieldEnd:
        inlineStart();
        field(n);
        break;
      case PieceKind::Picture:
        inlineStart();
        picture(static_cast<const Picture*>(n->obj), n->fmt);
        break;
      case PieceKind::Object: {
        inlineStart();
        const Opaque* o = static_cast<const Opaque*>(n->obj);
        std::string own;
        const std::string& xml = state_.ownMarkup(*o, own);
        if (o->inRun) {
          runElement(n->fmt, xml);
        } else {
          closeRevision();
          para_ += xml;
          paraHasContent_ = true;
        }
        break;
      }
      case PieceKind::Raw: {
        const Opaque* o = static_cast<const Opaque*>(n->obj);
        if (o->edge != WrapEdge::None) {
          wrapEdge(o);
          break;
        }
        closeRevision();
        std::string own;
        para_ += state_.ownMarkup(*o, own);
        break;
      }
      case PieceKind::BookmarkStart: {
        closeRevision();
        const Bookmark* b = static_cast<const Bookmark*>(n->obj);
        const int64_t id = state_.nextBookmarkId++;
        state_.bookmarkIds[b] = id;
        para_ += "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + x::EscapeAttr(b->name) + "\"" +
                 b->attrs + "/>";
        break;
      }
      case PieceKind::BookmarkEnd: {
        closeRevision();
        auto it = state_.bookmarkIds.find(static_cast<const Bookmark*>(n->obj));
        if (it != state_.bookmarkIds.end()) para_ += "<w:bookmarkEnd w:id=\"" + std::to_string(it->second) + "\"/>";
        break;
      }
    }
  }
}

void StoryWriter::finish() {
  flushLooseMarkup();
  while (!wraps_.empty()) closeTopWrap();
  if (commentOpen_) out_ += "</w:comment>"sv;
  commentOpen_ = false;
}

}  // namespace

// Namespaces our output and markup copied from other documents may use;
// a root that lacks one gets its declaration.
std::string WithNamespaces(const std::string& startTag) {
  std::string s = startTag;
  for (const x::Binding& ns : x::RootNamespaces()) {
    if (s.find(std::string(" xmlns:") + ns.prefix + "=") == std::string::npos)
      s += std::string(" xmlns:") + ns.prefix + "=\"" + ns.href + "\"";
  }
  return s;
}


namespace {

const std::string kRelsType = docx::ContentTypeForExtension("rels");

// Whether a kept object of the stories still holds comments (a text box
// pasted from another document brings its own).
bool HoldsKeptComments(const DocImpl& d) {
  for (const ObjectId id : d.commentHolders)
    if (const Opaque* o = d.find<Opaque>(id); o && o->node) return true;
  return !d.partComments.empty();
}

int32_t PicturesIn(const DocImpl& d, Story story) {
  const Node* root = d.tree(story).root();
  return root ? root->cnt[kPictures] : 0;
}

// How a save goes: whether the comments part is new, and the parts written
// after the package's file is started (none when the package must stand
// whole before it is written).
struct SavePlan {
  bool newComments = false;
  // The main part's relationships are settled after it is written: its
  // pictures add to them. Without pictures they are settled before.
  bool mainRelsAfter = true;
  std::vector<std::string> later;
};

// The parts that can be written after the file is started: every part the
// save sets must be in the package already, and setting it must change no
// content type (the file begins with the content types).
std::vector<std::string> PartsWrittenLater(const DocImpl& d, const SavePlan& plan) {
  const docx::Package& pkg = d.pkg;
  const std::string mainRels = docx::Package::RelsPartOf(d.mainPart);
  if (!pkg.has(mainRels)) {
    if (PicturesIn(d, Story::Main) > 0 || plan.newComments) return {};
  } else if (pkg.contentType(mainRels) != kRelsType) {
    return {};
  }
  for (const PropertyPart* pp : {&d.core, &d.app, &d.custom, &d.settings})
    if (pp->changed && pp->doc && !pkg.has(pp->part)) return {};
  std::vector<std::string> later = {d.mainPart};
  if (plan.mainRelsAfter && pkg.has(mainRels)) later.push_back(mainRels);
  if (d.commentsPart.empty()) return later;
  later.push_back(d.commentsPart);
  if (PicturesIn(d, Story::Comments) > 0) {
    const std::string commentsRels = docx::Package::RelsPartOf(d.commentsPart);
    if (!pkg.has(commentsRels) || pkg.contentType(commentsRels) != kRelsType) return {};
    later.push_back(commentsRels);
  }
  return later;
}

// The main part's relationships: those its pictures need (`rels`, as the
// part was written) and the comments part's.
void SettleMainRelationships(DocImpl& d, RelsBuilder& rels, bool newComments) {
  if (newComments)
    rels.idFor(docx::reltype::kComments, docx::Package::RelativeTarget(d.mainPart, d.commentsPart), false);
  rels.flush();
}

// Puts a part written into the package, or ends its stream into the file.
void HandOver(DocImpl& d, docx::PackageWriter* file, const std::string& part, PartSink& sink, const std::string& type) {
  docx::DeflatedPart made = sink.finish();
  if (sink.streams()) {
    d.pkg.forget(part);
    file->streamed(part, made);
    return;
  }
  d.pkg.setDeflated(part, std::move(made), type);
  if (file) file->settle(part);
}

// The notes parts as the text just written refers to them: a note of its
// own for each copy of a reference, none for a note no reference is left to.
void WriteNotes(DocImpl& d, docx::PackageWriter* file, const SaveState& state) {
  for (size_t kind = 0; kind < 2; ++kind) {
    const std::string& part = state.notesParts[kind];
    if (part.empty()) continue;
    const SaveState::NoteIds& notes = state.notes[kind];
    std::string xml = NotesWithCopies(d.pkg.data(part), kNoteNames[kind], notes.written, notes.copies);
    if (xml != d.pkg.data(part)) d.pkg.set(part, std::move(xml));
    if (file) file->settle(part);
  }
}

void WriteStories(DocImpl& d, docx::PackageWriter* file, const SavePlan& plan) {
  SaveState state(d);
  {
    RelsBuilder rels(d.pkg, d.mainPart);
    PartSink sink(file ? file->stream(d.mainPart) : nullptr);
    sink.out += kDecl;
    sink.out += WithNamespaces(d.docStartTag);
    sink.out += '>';
    sink.out += d.beforeBody;
    sink.out += "<w:body"sv;
    sink.out += d.bodyAttrs;
    sink.out += '>';
    StoryWriter w(d, state, rels, d.mainPart, sink);
    w.write(Story::Main);
    w.finish();
    sink.out += d.finalSectPr;
    sink.out += "</w:body></w:document>"sv;
    HandOver(d, file, d.mainPart, sink, "");
    if (plan.mainRelsAfter) {
      SettleMainRelationships(d, rels, plan.newComments);
      const std::string mainRels = docx::Package::RelsPartOf(d.mainPart);
      if (file && d.pkg.has(mainRels)) file->settle(mainRels);
    }
  }
  if (!d.commentsPart.empty()) {
    RelsBuilder rels(d.pkg, d.commentsPart);
    PartSink sink(file ? file->stream(d.commentsPart) : nullptr);
    sink.out += kDecl;
    sink.out += WithNamespaces(d.commentsStartTag.empty() ? "<w:comments" : d.commentsStartTag);
    sink.out += '>';
    StoryWriter w(d, state, rels, d.commentsPart, sink);
    w.write(Story::Comments);
    w.finish();
    sink.out += state.keptComments;
    for (const KeptComment& k : d.partComments) sink.out += k.xml.str();
    sink.out += "</w:comments>"sv;
    HandOver(d, file, d.commentsPart, sink, kCommentsType);
    rels.flush();
    const std::string commentsRels = docx::Package::RelsPartOf(d.commentsPart);
    if (file && PicturesIn(d, Story::Comments) > 0) file->settle(commentsRels);
  }
  WriteNotes(d, file, state);
}

}  // namespace

// The package's file is written while the stories are: a story part goes to
// the file as it is compressed when every part before it is settled. The
// properties are, flushed first, and so are the main part's relationships
// when it holds no pictures; the parts a report adds come at the end of the
// package. Otherwise the stories are compressed into the package and the
// file is written once it stands whole.
void SaveDocument(DocImpl& d, const std::string& path) {
  SavePlan plan;
  plan.newComments = (d.tree(Story::Comments).length() > 0 || HoldsKeptComments(d)) && d.commentsPart.empty();
  if (plan.newComments) {
    d.commentsPart = d.pkg.uniqueName("word", "comments", ".xml");
    if (d.commentsPart == "word/comments1.xml" && !d.pkg.has("word/comments.xml")) d.commentsPart = "word/comments.xml";
  }
  plan.mainRelsAfter = PicturesIn(d, Story::Main) > 0;
  plan.later = PartsWrittenLater(d, plan);
  // The notes parts follow the text, whose references they answer.
  if (!plan.later.empty())
    for (const std::string& part : NotesParts(d))
      if (!part.empty() && std::find(plan.later.begin(), plan.later.end(), part) == plan.later.end())
        plan.later.push_back(part);
  if (plan.later.empty()) {
    plan.mainRelsAfter = true;
    WriteStories(d, nullptr, plan);
    FlushProperties(d);
    d.pkg.Write(path, docx::Package::ReadBack::Checked);
    return;
  }
  FlushProperties(d);
  // Listed with its content type before the file starts with the types.
  if (!d.commentsPart.empty()) d.pkg.set(d.commentsPart, std::string(), kCommentsType);
  if (!plan.mainRelsAfter) {
    RelsBuilder rels(d.pkg, d.mainPart);
    SettleMainRelationships(d, rels, plan.newComments);
  }
  docx::PackageWriter file(d.pkg, path, plan.later, docx::Package::ReadBack::Checked);
  WriteStories(d, &file, plan);
  file.commit();
}

}  // namespace vorm::word::model
