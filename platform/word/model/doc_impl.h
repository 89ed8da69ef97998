// Inside of the document model: the objects pieces point to and the state a
// Document holds. Shared by the model's reader, writer and edit code only.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/model/document.h"
#include "platform/word/model/formats.h"
#include "platform/word/model/piece_tree.h"
#include "platform/word/model/utf8.h"

namespace vorm::word::model {

struct Obj {
  virtual ~Obj() = default;
  ObjectId id = 0;
};

// The holders of a block of values that objects share (a text, a row's
// properties) counted in the block's `holders`: the block goes with its last.
template <class Block>
Block* AcquireShared(Block* b) {
  if (b) b->holders.fetch_add(1, std::memory_order_relaxed);
  return b;
}
template <class Block>
void ReleaseShared(Block* b) {
  if (b && b->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
}

// Text kept as read or as given, shared by the copies that repeat it: a row
// added like another takes its properties without copying them, and the
// comments of a report share their author and date. Equal values made one
// after another share one copy too (the last few values are remembered), so
// that the objects of a document read or built in a loop do not each hold
// their own.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string s) : p_(Share(std::move(s))) {}
  SharedText(const char* s) : SharedText(std::string(s)) {}
  SharedText(const SharedText& other) : p_(Acquire(other.p_)) {}
  SharedText(SharedText&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  SharedText& operator=(SharedText other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~SharedText() { Release(p_); }
  operator const std::string&() const { return p_ ? p_->text : Empty(); }
  operator std::string_view() const { return str(); }
  const std::string& str() const { return *this; }
  bool empty() const { return !p_; }

 private:
  // The text with its count of holders: a pointer a holder, half of a
  // shared_ptr, as the objects holding these are many.
  struct Block {
    explicit Block(std::string s) : text(std::move(s)) {}
    std::atomic<uint32_t> holders{1};
    const std::string text;
  };
  static Block* Acquire(Block* b) { return AcquireShared(b); }
  static void Release(Block* b) { ReleaseShared(b); }
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  static Block* Share(std::string s) {
    if (s.empty()) return nullptr;
    thread_local struct Recent {
      SharedText texts[4];
      size_t next = 0;
    } recent;
    for (const SharedText& r : recent.texts)
      if (r.p_ && r.p_->text == s) return Acquire(r.p_);
    SharedText made;
    made.p_ = new Block(std::move(s));
    recent.texts[recent.next++ % std::size(recent.texts)] = made;
    return std::exchange(made.p_, nullptr);
  }
  Block* p_ = nullptr;
};

// Texts kept together behind one pointer, shared by the holders that repeat
// them: a holder that has none holds nothing, equal texts made one after
// another share one copy (the last few are remembered), and changing one
// makes the holder a copy of its own. Named by the classes below.
template <size_t N>
class SharedTexts {
 public:
  using Texts = std::array<SharedText, N>;
  SharedTexts() = default;
  explicit SharedTexts(Texts texts) : p_(Share(std::move(texts))) {}
  SharedTexts(const SharedTexts& other) : p_(Acquire(other.p_)) {}
  SharedTexts(SharedTexts&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  SharedTexts& operator=(SharedTexts other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~SharedTexts() { Release(p_); }
  // Holders whose shared copy this is (null when they hold nothing) hold
  // the same texts: what is made of them may be made once for all.
  const void* shared() const { return p_; }

 protected:
  const SharedText& at(size_t i) const { return p_ ? p_->texts[i] : None(); }
  void set(size_t i, SharedText text) {
    Texts all = p_ ? p_->texts : Texts{};
    all[i] = std::move(text);
    *this = SharedTexts(std::move(all));
  }

 private:
  struct Block {
    std::atomic<uint32_t> holders{1};
    Texts texts;
    bool holds(const Texts& other) const {
      for (size_t i = 0; i < N; ++i)
        if (texts[i].str() != other[i].str()) return false;
      return true;
    }
  };
  static Block* Acquire(Block* b) { return AcquireShared(b); }
  static void Release(Block* b) { ReleaseShared(b); }
  static const SharedText& None() {
    static const SharedText none;
    return none;
  }
  static Block* Share(Texts texts) {
    if (std::all_of(texts.begin(), texts.end(), [](const SharedText& t) { return t.empty(); })) return nullptr;
    thread_local struct Recent {
      SharedTexts kept[4];
      size_t next = 0;
    } recent;
    for (const SharedTexts& r : recent.kept)
      if (r.p_ && r.p_->holds(texts)) return Acquire(r.p_);
    SharedTexts made;
    made.p_ = new Block;
    made.p_->texts = std::move(texts);
    recent.kept[recent.next++ % std::size(recent.kept)] = made;
    return std::exchange(made.p_, nullptr);
  }
  Block* p_ = nullptr;
};

// What a table row keeps as read, as XML text: its w:trPr, its w:tblPrEx
// and the attributes of its w:tr. One pointer a row, whatever it holds:
// rows that repeat another's properties share them (a row added like
// another, pasted rows, equal rows read one after another).
class RowProperties : public SharedTexts<3> {
 public:
  RowProperties() = default;
  RowProperties(SharedText trPr, SharedText tblPrEx, SharedText attrs)
      : SharedTexts({std::move(trPr), std::move(tblPrEx), std::move(attrs)}) {}
  const SharedText& trPr() const { return at(0); }
  const SharedText& tblPrEx() const { return at(1); }
  const SharedText& attrs() const { return at(2); }
  void setTrPr(SharedText xml) { set(0, std::move(xml)); }
  void setTblPrEx(SharedText xml) { set(1, std::move(xml)); }
};

// A comment's author, initials and date, and the other attributes of its
// w:comment as XML text. One pointer a comment: the comments of a report,
// made alike, share one copy.
class CommentTexts : public SharedTexts<4> {
 public:
  CommentTexts() = default;
  CommentTexts(SharedText author, SharedText initials, SharedText date, SharedText attrs)
      : SharedTexts({std::move(author), std::move(initials), std::move(date), std::move(attrs)}) {}
  const SharedText& author() const { return at(0); }
  const SharedText& initials() const { return at(1); }
  const SharedText& date() const { return at(2); }
  const SharedText& attrs() const { return at(3); }
  void setAuthor(SharedText text) { set(0, std::move(text)); }
  void setInitials(SharedText text) { set(1, std::move(text)); }
};

// A comment: its texts and its three pieces, named by their numbers. An
// object with an id, as the object model names comments by id. 40 bytes.
struct Comment : Obj {
  CommentTexts texts;
  Link mark;      // main story
  Link textMark;  // comments story
  Link scope;     // zero-width scope start in the main story, may be null
};
static_assert(sizeof(Comment) == 40);

struct Field : Obj {
  Story story = Story::Main;
  Node* begin = nullptr;
  Node* sep = nullptr;  // null when the field has no result part
  Node* end = nullptr;
  SharedText beginAttrs;  // attributes of the begin fldChar besides its type (fldLock, dirty)
  std::string beginInner;  // children of the begin fldChar (form field data)
};

struct Picture : Obj {
  Story story = Story::Main;
  Node* node = nullptr;
  std::string mediaPart;   // embedded bytes, "" when only linked
  std::string linkTarget;  // external file, "" when not linked
  int64_t cx = 0, cy = 0;  // EMU
  int32_t cropL = 0, cropT = 0, cropR = 0, cropB = 0;  // thousandths of a percent
  bool border = false;
  double naturalW = 0, naturalH = 0;  // points
  std::string name, descr;
  // The drawing as read, written back (its id made unique) while the
  // picture is as it was read (`keptState`, see State()) and stays in the
  // part it was read from, whose relationships its markup names: what the
  // model does not hold of a drawing goes through saving that way.
  SharedText keptXml;
  SharedText keptPart;
  std::string keptState;
  std::string State() const {
    return std::to_string(cx) + "," + std::to_string(cy) + "," + std::to_string(cropL) + "," + std::to_string(cropT) +
           "," + std::to_string(cropR) + "," + std::to_string(cropB) + "," + (border ? "b" : "") + "," + mediaPart +
           "\n" + linkTarget + "\n" + name + "\n" + descr;
  }
};

// The edges of markup kept around content as read (a content control,
// custom markup, a smart tag, a direction run): the start holds the start
// tag with the wrapper's properties, the end its end tags. `WrapLevel` is
// what the wrapper held when read; the writer puts each edge where the
// content around it allows, and keeps the two balanced whatever edits did
// between them.
enum class WrapEdge : uint8_t { None, Start, End };
enum class WrapLevel : uint8_t { Inline, Block, Row, Cell };

// A comment whose reference stands in markup the model keeps as read (a
// text box, a header, a note): its w:comment element as read, and the id
// that markup refers to it by.
struct KeptComment {
  SharedText id;
  SharedText xml;
  // Where a part's comment stands, as the word processor numbers its
  // stories (2 footnotes, 3 endnotes, 7 a header, 9 a footer); 0 for a
  // comment of kept markup in a story of the model.
  int storyType = 0;
};

// Content kept as read: a one-position object or zero-width markup.
struct Opaque : Obj {
  Node* node = nullptr;
  std::string xml;
  // The comments `xml` refers to (a text box's), null when none: they go
  // where the markup goes, copied with it (the copies share them) and
  // deleted with it, and saving gives each copy ids of its own.
  std::shared_ptr<const std::vector<KeptComment>> comments;
  bool inRun = true;  // written inside a w:r (else between runs)
  WrapEdge edge = WrapEdge::None;
  WrapLevel level = WrapLevel::Inline;
  // The wrapper both edges belong to (the start's id when it was read); the
  // copies of a wrapper share it, and the writer pairs an end with the
  // innermost open start of it.
  ObjectId wrap = 0;
};

struct Bookmark : Obj {
  std::string name;
  Story story = Story::Main;
  Node* start = nullptr;
  Node* end = nullptr;
  std::string attrs;  // colFirst/colLast and the like
};

class Row;

// A table cell. Cells live inside their row (see Row): no id, no allocation
// of their own, and a cell finds its row from its place in it; the object
// model names a cell by its table, row and column. 16 bytes.
class Cell {
 public:
  explicit Cell(uint32_t index) : index_(index) {}
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  inline Row* row() const;
  size_t index() const { return index_; }  // in the row, from 0

  Link mark;        // the cell mark
 private:
  uint32_t index_;
 public:
  SharedText tcPr;  // XML, "" none
};
static_assert(sizeof(Cell) == 16);

// A table row and its cells in one allocation (32 bytes and 16 a cell), the cells right behind the
// row, so that a row costs one allocation whatever its cells; a report has
// a row or more for every record. A row's cells never change in number
// (a row like another is a new row), so they never move: pieces point at
// them. A row belongs to its table (Table::rows); the object model names
// it by its table and place.
class Row {
 public:
  struct Free {
    void operator()(Row* r) const;
  };
  using Ptr = std::unique_ptr<Row, Free>;
  // A row of `count` cells that know it, with nothing else set.
  static Ptr Make(size_t count);
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  std::span<Cell> cells() { return {reinterpret_cast<Cell*>(this + 1), count_}; }
  std::span<const Cell> cells() const { return {reinterpret_cast<const Cell*>(this + 1), count_}; }

  struct Table* table = nullptr;
  Node* mark = nullptr;
  RowProperties props;
  uint32_t index = 0;  // place in the table's rows, see Table::indexOf

 private:
  explicit Row(uint32_t count) : count_(count) {}
  ~Row() = default;
  uint32_t count_;
};
using RowPtr = Row::Ptr;

Row* Cell::row() const { return const_cast<Row*>(reinterpret_cast<const Row*>(this - index_) - 1); }

struct Table : Obj {
  Story story = Story::Main;
  Node* start = nullptr;
  Node* end = nullptr;
  std::vector<RowPtr> rows;
  size_t indexedUpTo = 0;  // rows[0..indexedUpTo) know their index
  int32_t columns = -1;  // widest row, -1 until counted; rows removed or pasted reset it
  KeptProps tblPr;         // properties other than borders and layout
  std::optional<BorderSpec> borders[6];  // top, left, bottom, right, insideH, insideV
  std::string bordersOther;              // other children of tblBorders
  bool hasBorders = false;
  std::optional<std::string> layout;     // tblLayout type
  std::string tblGrid;                   // XML
  std::string attrs;

  size_t indexOf(const Row* r);
};

struct StoryData {
  PieceTree tree;
};

struct PropertyPart {
  std::string part;  // "" when the package has none
  xml::DocPtr doc;   // parsed on first use
  bool changed = false;
};

struct DocImpl {
  docx::Package pkg;
  std::string fileName;
  std::string mainPart, commentsPart, settingsPart, stylesPart;
  StoryData stories[2];
  FormatTable<RunFormat> runs;
  FormatTable<ParaFormat> paras;
  // Objects by id; ids are never reused, so a slot stays empty once its object goes.
  // A deque: a report adds objects by the hundred thousand, and a vector
  // would copy them all (into fresh memory twice the size) as it grows.
  std::deque<std::unique_ptr<Obj>> objects;
  ObjectId nextId = 1;
  uint64_t serial;  // tells fragments which document they came from
  std::map<std::string, std::shared_ptr<const std::string>> mediaCache;  // media bytes handed to fragments

  DocImpl();
  uint64_t changes = 0;
  // The lowest position of each story a change reached since the watch
  // began (Document::watchChanges); INT32_MAX where none did. What lies
  // before it reads as it did then.
  std::array<int32_t, 2> changedFrom{INT32_MAX, INT32_MAX};
  // Formats KeptInheritedFormat found in the main story by their
  // positions, each kept while no change reaches its position; a few only
  // (a report's record asks at one place of its template for each value).
  struct Inherited {
    int32_t pos;
    uint32_t fmt;
  };
  static constexpr size_t kInheritedKept = 16;
  std::vector<Inherited> inherited;

  // The paragraph properties of the cell format written last
  // (Document::setCellFormat) and the formats they read as: a table's block
  // rows are given one format row after row, read once.
  struct ReadParagraph {
    std::string xml;
    uint32_t pfmt = 0, fmt = 0;
  };
  ReadParagraph lastCellParagraph;

  // Main document part framing, kept as read.
  std::string docStartTag, beforeBody, finalSectPr, bodyAttrs;
  std::string commentsStartTag;
  bool commentsChanged = false;
  bool documentChanged = false;

  // Styles: id -> name, and their run properties for reading effective values.
  std::map<std::string, std::string> styleNames;
  struct StyleRun {
    std::string basedOn;
    RunFormat run;
    std::string type;
  };
  std::map<std::string, StyleRun> styles;
  std::string defaultParaStyle;
  RunFormat docDefaults;

  // Run format id -> the same with the comment reference style (0: not asked yet).
  std::vector<uint32_t> commentStyled;

  // Bookmarks by lower-case name.
  std::map<std::string, Bookmark*> bookmarksByName;
  // Where the part of the main story that hands its bookmarks on ends; -1
  // when none does (Document::handOnBookmarksBefore).
  int32_t handsOnBookmarksBefore = -1;

  // WordBasic's texts of cells, by cell; not saved. Few cells have one, so
  // they are kept here rather than on every cell.
  // A row's cells take theirs along when the row goes (ForgetCellNotes).
  std::unordered_map<const Cell*, std::string> cellNotes;

  // The kept objects that hold comments (Opaque::comments), by id; an
  // object deleted since stays listed. And the comments whose references
  // stand in parts kept whole (headers, footers, foot- and endnotes):
  // written back with the ids those parts use.
  std::vector<ObjectId> commentHolders;
  std::vector<KeptComment> partComments;

  // Pictures copied in from other documents: (source package, part) -> our part.
  std::map<std::pair<const void*, std::string>, std::string> importedMedia;

  PropertyPart core, app, custom, settings;

  // --- helpers shared by the model's files ---
  PieceTree& tree(Story s) { return stories[static_cast<int>(s)].tree; }
  const PieceTree& tree(Story s) const { return stories[static_cast<int>(s)].tree; }
  template <class T>
  T* make() {
    auto o = std::make_unique<T>();
    o->id = nextId++;
    T* raw = o.get();
    if (objects.size() <= raw->id) objects.resize(static_cast<size_t>(raw->id) + 1);
    objects[raw->id] = std::move(o);
    return raw;
  }
  void destroy(Obj* o) { objects[o->id].reset(); }
  template <class T>
  T* find(ObjectId id) const {
    return id < objects.size() ? dynamic_cast<T*>(objects[id].get()) : nullptr;
  }
  template <class T>
  T* get(ObjectId id, const char* what) const {
    T* o = find<T>(id);
    if (!o) throw WordError(WordError::Kind::NotFound, std::string("the ") + what + " no longer exists");
    return o;
  }
  // A change of anything: no story reads as it did.
  void touch() {
    ++changes;
    changedFrom = {0, 0};
    inherited.clear();
  }
  // A change of `story` that leaves its pieces before `from` as they were.
  // Edits reach a little before where they begin (joining text with the
  // piece before, repairing the anchors there): the watch takes the
  // position before `from`.
  void touch(Story story, int32_t from) {
    ++changes;
    int32_t& lowest = changedFrom[static_cast<size_t>(story)];
    lowest = std::min(lowest, std::max(0, from - 1));
    if (story == Story::Main && !inherited.empty()) forgetInheritedFrom(std::max(0, from - 1));
  }
  // Forgets the kept formats at `pos` and after.
  void forgetInheritedFrom(int32_t pos) {
    std::erase_if(inherited, [pos](const Inherited& i) { return i.pos >= pos; });
  }
  void checkPos(Story s, int32_t pos) const;
  void checkRange(Story s, int32_t start, int32_t end) const;
  // The objects of the pieces `slot` counts (fields by their begin marks,
  // pictures) from `start` to `end` of a story, and how many stand before
  // `pos`; positions are checked.
  std::vector<ObjectId> objectsIn(Story s, CountSlot slot, int32_t start, int32_t end) const;
  int32_t countBefore(Story s, CountSlot slot, int32_t pos) const;
};

// The story a piece belongs to.
Story StoryOfNode(const DocImpl& d, const Node* n);

// Loading and saving (reader.cpp, writer.cpp).
void LoadDocument(DocImpl& d, const std::string& path);
void LoadBlank(DocImpl& d);
void LoadFromPackage(DocImpl& d);
void SaveDocument(DocImpl& d, const std::string& path);

// Properties (properties.cpp).
void LoadStyles(DocImpl& d);
void FlushProperties(DocImpl& d);


}  // namespace vorm::word::model
