/*
 * Exposes the borders of a table, a run of text or a picture through one pair of automation
 * objects. A collection and the border items it hands out share one BorderOwner, which knows whose
 * borders they are and sends each read or write to the document model. Nothing is cached, so a
 * change made through one object shows in the others. Tables keep a line for each side, while text
 * and pictures have a single box, so there the side number is ignored.
 */
#include <algorithm>
#include <array>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/borders.h"
#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/make.h"

namespace vorm::word::om {

namespace {

// The word processor's colour indexes as RRGGBB.
const char* const kColorIndex[] = {"auto",   "000000", "0000FF", "00FFFF", "00FF00", "FF00FF",
                                   "FF0000", "FFFF00", "FFFFFF", "000080", "008080", "008000",
                                   "800080", "800000", "808000", "808080", "C0C0C0"};

// Compares without regard to case, so "ff0000" matches "FF0000". The sizes are compared first
// because this form of std::equal reads as many characters of b as a has.
bool SameColor(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Whose borders: a table's sides, the box around text, or a picture's frame.
struct BorderOwner {
  enum class Kind { Table, Text, Picture } kind;
  // For tables and pictures the span only leads to the document, and the id names the object.
  Span span;  // the text, or the document
  ObjectId id = 0;

  Document& model() { return span.doc().model(); }
  // The style used when borders are switched on without naming one. It is at least 1, because a
  // style of 0 would switch them off: an option of 0 gives 1, and so does a missing application.
  LONG defaultStyle() {
    CApplication* app = span.doc().application();
    return app ? std::max<LONG>(1, app->options().defaultBorderLineStyle) : 1;
  }
  // Line style of a side (tables) or of the box.
  LONG style(int side) {
    switch (kind) {
      case Kind::Table: return model().tableBorder(id, side).lineStyle;
      case Kind::Text: {
        const auto c = model().characterFormat(span.story(), span.start(), span.end());
        // The format has no single line style to give here, so the answer is wdUndefined rather
        // than 0, which would mean no border.
        return c.borderLineStyle ? *c.borderLineStyle : Word::wdUndefined;
      }
      // A picture's frame is only there or not, so a style set as 7 reads back as 1.
      case Kind::Picture: return model().picture(id).border ? 1 : 0;
    }
    return 0;
  }
  void setStyle(int side, LONG value) {
    switch (kind) {
      case Kind::Table: {
        // The line is read, changed and written back whole, so that the side keeps its colour and
        // any width it already has.
        BorderLine line = model().tableBorder(id, side);
        line.lineStyle = value;
        // A visible line needs a width. A side without one gets 4, the same width get_LineWidth
        // reports for text and pictures. Removing the line with style 0 leaves the width as it is.
        if (value && !line.lineWidth) line.lineWidth = 4;
        model().setTableBorder(id, side, line);
        break;
      }
      case Kind::Text: {
        CharacterFormat c;
        c.borderLineStyle = value;
        model().applyCharacterFormat(span.story(), span.start(), span.end(), c);
        break;
      }
      case Kind::Picture: model().setPictureBorder(id, value != 0); break;
    }
  }
  // The sides that count as the outside: four for a table, one entry for the single box of text or
  // a picture. A table's inner lines, -5 and -6, are left out, and put_Enable adds them itself.
  std::vector<int> sides() {
    if (kind == Kind::Table) return {-1, -2, -3, -4};
    return {-1};
  }
};

// Accepts 0 (no line) to 24. setStyle does not check its value, so a setter taking a style from a
// caller has to call this first.
void CheckStyle(LONG v) {
  if (v < 0 || v > 24) Fail(E_INVALIDARG, "Value out of range: line style " + std::to_string(v));
}

// One side of an owner's borders. It shares the owner with the collection, so it stays usable
// after the collection is released.
class CBorder : public Object<CBorder, Word::Border> {
 public:
  CBorder(std::shared_ptr<BorderOwner> owner, int side) : owner_(std::move(owner)), side_(side) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_LineStyle(LONG* v) override {
    return Safely([&] { Out(v) = owner_->style(side_); });
  }
  HRESULT put_LineStyle(LONG v) override {
    return Safely([&] {
      CheckStyle(v);
      owner_->setStyle(side_, v);
    });
  }
  HRESULT get_LineWidth(LONG* v) override {
    return Safely([&] {
      Out(v) = owner_->kind == BorderOwner::Kind::Table ? owner_->model().tableBorder(owner_->id, side_).lineWidth : 4;
    });
  }
  HRESULT put_LineWidth(LONG v) override {
    return Safely([&] {
      static const std::array<LONG, 9> widths{2, 4, 6, 8, 12, 18, 24, 36, 48};
      // Only the listed widths pass, so 5 is refused even though it lies between two of them. This
      // comes before the look at the owner, so a bad width gives the same error for every kind.
      if (std::find(widths.begin(), widths.end(), v) == widths.end())
        Fail(E_INVALIDARG, "Value out of range: line width " + std::to_string(v));
      if (owner_->kind != BorderOwner::Kind::Table) {
        // Setting the width the box already reports succeeds and changes nothing. Any other listed
        // width is refused.
        if (v != 4) Fail(kErrNotAvailable, "This method or property is not available: the box has one line width.");
        return;
      }
      BorderLine line = owner_->model().tableBorder(owner_->id, side_);
      line.lineWidth = v;
      owner_->model().setTableBorder(owner_->id, side_, line);
    });
  }

 private:
  std::shared_ptr<BorderOwner> owner_;
  int side_;
};

const atl::DispMember* CBorder::DispatchTable() {
  using namespace atl;
  using B = Word::Border;
  // The getter and setter of a property share one name and one dispatch id. The empty entry ends
  // the table.
  static const DispMember table[] = {DispGet<CBorder, &B::get_LineStyle>("LineStyle", 1),
                                     DispPut<CBorder, &B::put_LineStyle>("LineStyle", 1),
                                     DispGet<CBorder, &B::get_LineWidth>("LineWidth", 2),
                                     DispPut<CBorder, &B::put_LineWidth>("LineWidth", 2),
                                     {}};
  return table;
}

// The collection of borders. Its Outside members work on the owner's sides() and so never touch a
// table's inner lines.
class CBorders : public Object<CBorders, Word::Borders> {
 public:
  explicit CBorders(std::shared_ptr<BorderOwner> owner) : owner_(std::move(owner)) {}
  static const atl::DispMember* DispatchTable();

  HRESULT raw_Item(LONG index, Word::Border** v) override {
    return Safely([&] {
      // The result is not used. Reaching the model first lets a failure to get at the document
      // come before a complaint about the index.
      owner_->model();
      // Indexes are negative: -1 to -6 for a table, -1 to -4 otherwise. For text or a picture all
      // four valid indexes give the same box, side -1, and -5 is refused.
      const int lowest = owner_->kind == BorderOwner::Kind::Table ? -6 : -4;
      if (index > -1 || index < lowest) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, New<CBorder>(owner_, owner_->kind == BorderOwner::Kind::Table ? static_cast<int>(index) : -1));
    });
  }
  HRESULT get_Enable(LONG* v) override {
    return Safely([&] {
      bool any = false, all = true;
      for (int side : owner_->sides()) {
        const LONG s = owner_->style(side);
        if (s == Word::wdUndefined) all = false;
        else if (s) any = true;
        else all = false;
      }
      // Gives -1 when every outside side has a line, 0 when none has, and wdUndefined for a
      // mixture. Table sides with styles 1, 1, 0, 1 leave any true and all false, which gives
      // wdUndefined.
      Out(v) = all ? -1 : any ? Word::wdUndefined : 0;
    });
  }
  HRESULT put_Enable(LONG v) override {
    return Safely([&] {
      const LONG style = v ? owner_->defaultStyle() : 0;
      for (int side : owner_->sides()) owner_->setStyle(side, style);
      // Switching a table's borders on or off includes the inner lines, which sides() does not
      // list.
      if (owner_->kind == BorderOwner::Kind::Table)
        for (int side : {-5, -6}) owner_->setStyle(side, style);
    });
  }
  HRESULT get_OutsideLineStyle(LONG* v) override {
    return Safely([&] {
      LONG result = -100;
      for (int side : owner_->sides()) {
        const LONG s = owner_->style(side);
        result = result == -100 || result == s ? s : Word::wdUndefined;
      }
      Out(v) = result;
    });
  }
  HRESULT put_OutsideLineStyle(LONG v) override {
    return Safely([&] {
      CheckStyle(v);
      for (int side : owner_->sides()) owner_->setStyle(side, v);
    });
  }
  HRESULT get_OutsideColorIndex(LONG* v) override {
    return Safely([&] {
      if (owner_->kind != BorderOwner::Kind::Table) {
        owner_->model();
        Out(v) = 0;
        return;
      }
      LONG result = -100;
      for (int side : owner_->sides()) {
        const std::string color = owner_->model().tableBorder(owner_->id, side).color;
        // A colour that is not in the table stays wdUndefined. The table's entries all differ, so
        // at most one index matches.
        LONG index = Word::wdUndefined;
        for (LONG i = 0; i < static_cast<LONG>(std::size(kColorIndex)); ++i)
          if (SameColor(color, kColorIndex[i])) index = i;
        // Merges the sides as get_OutsideLineStyle does, with the same -100 start value.
        result = result == -100 || result == index ? index : Word::wdUndefined;
      }
      Out(v) = result;
    });
  }
  HRESULT put_OutsideColorIndex(LONG v) override {
    return Safely([&] {
      if (v < 0 || v >= static_cast<LONG>(std::size(kColorIndex)))
        Fail(E_INVALIDARG, "Value out of range: colour index " + std::to_string(v));
      if (owner_->kind != BorderOwner::Kind::Table)
        Fail(kErrNotAvailable, "This method or property is not available: only table borders take a colour here.");
      for (int side : owner_->sides()) {
        BorderLine line = owner_->model().tableBorder(owner_->id, side);
        // The model keeps the colour as text, so index 6 is stored as "FF0000". The side's style
        // and width are written back unchanged.
        line.color = kColorIndex[v];
        owner_->model().setTableBorder(owner_->id, side, line);
      }
    });
  }

 private:
  std::shared_ptr<BorderOwner> owner_;
};

const atl::DispMember* CBorders::DispatchTable() {
  using namespace atl;
  using B = Word::Borders;
  static const DispMember table[] = {
      DispMethodResult<CBorders, &B::raw_Item>("Item", 0, "Index"),
      DispGet<CBorders, &B::get_Enable>("Enable", 1),
      DispPut<CBorders, &B::put_Enable>("Enable", 1),
      DispGet<CBorders, &B::get_OutsideLineStyle>("OutsideLineStyle", 2),
      DispPut<CBorders, &B::put_OutsideLineStyle>("OutsideLineStyle", 2),
      DispGet<CBorders, &B::get_OutsideColorIndex>("OutsideColorIndex", 3),
      DispPut<CBorders, &B::put_OutsideColorIndex>("OutsideColorIndex", 3),
      {}};
  return table;
}

}  // namespace

// The id is 0 because text is found by its span alone.
Word::Borders* NewTextBorders(Span span) {
  return New<CBorders>(std::make_shared<BorderOwner>(BorderOwner{BorderOwner::Kind::Text, std::move(span), 0}));
}

Word::Borders* NewTableBorders(CDocument* doc, ObjectId table) {
  return New<CBorders>(std::make_shared<BorderOwner>(BorderOwner{BorderOwner::Kind::Table, Span(doc, Story::Main), table}));
}

Word::Borders* NewPictureBorders(CDocument* doc, ObjectId picture) {
  return New<CBorders>(std::make_shared<BorderOwner>(BorderOwner{BorderOwner::Kind::Picture, Span(doc, Story::Main), picture}));
}

}  // namespace vorm::word::om
