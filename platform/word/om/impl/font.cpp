// Font and Shading: the character format of a stretch of a story, of the
// selection (whose insertion point formats what is typed next) or of a style.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/font.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"

namespace vorm::word::om {

namespace {

// What a font reads and writes: a stretch of a story (from the selection,
// its insertion point formats what is typed next) or a style.
class FontTarget {
 public:
  FontTarget(CDocument* doc, Story story, int32_t start, int32_t end, CSelection* selection)
      : span_(doc, story, start, end), selection_(selection) {}
  // For a style the span serves only to reach the document; a styleId_ that is not empty decides
  // the way in the methods below.
  FontTarget(CDocument* doc, std::string styleId) : span_(doc, Story::Main), styleId_(std::move(styleId)) {}

  // Fields left empty here are what the getters report as wdUndefined.
  CharacterFormat read() {
    Document& m = span_.doc().model();
    if (!styleId_.empty()) return m.styleCharacterFormat(styleId_);
    CharacterFormat c = m.characterFormat(span_.story(), span_.start(), span_.end());
    if (CSelection* sel = pendingSelection()) {
      const CharacterFormat& p = sel->pending();
      // These tests ask whether a field is set, not whether it is true: a pending "not bold" also
      // overrides bold text, while fields not pending keep the document's value.
      if (p.hidden) c.hidden = p.hidden;
      if (p.bold) c.bold = p.bold;
      if (p.italic) c.italic = p.italic;
      if (p.name) c.name = p.name;
      if (p.size) c.size = p.size;
      if (p.color) c.color = p.color;
      if (p.underline) c.underline = p.underline;
      if (p.shading) c.shading = p.shading;
    }
    return c;
  }

  // One flag of read(); the hidden flag without the rest of the format.
  std::optional<bool> flag(std::optional<bool> CharacterFormat::*member) {
    if (member != &CharacterFormat::hidden || !styleId_.empty()) return read().*member;
    Document& m = span_.doc().model();
    std::optional<bool> hidden = m.characterHidden(span_.story(), span_.start(), span_.end());
    // The pending format is laid over here as in read(), so that both ways give the same answer
    // for hidden.
    if (CSelection* sel = pendingSelection())
      if (sel->pending().hidden) hidden = sel->pending().hidden;
    return hidden;
  }

  // Only the fields set in `c` are meant to change, so a caller fills in one and leaves the others
  // empty.
  void apply(const CharacterFormat& c) {
    CDocument& d = span_.doc();
    Document& m = d.model();
    if (!styleId_.empty()) {
      m.setStyleCharacterFormat(styleId_, c, KnownName(), KnownType());
      return;
    }
    // pendingSelection() would not do here, as it gives nothing until a format is pending, and
    // this may be the first. An empty stretch where the selection does not stand changes nothing.
    if (span_.start() == span_.end()) {
      // An insertion point of the selection formats what is typed there next.
      if (selection_ && selection_->spanStory() == span_.story() && selection_->spanStart() == span_.start() &&
          selection_->spanEnd() == span_.end()) {
        selection_->notePending();
        CharacterFormat& p = selection_->pending();
        // Field by field, so settings add up: bold and then italic at the same point leaves both
        // pending.
        if (c.hidden) p.hidden = c.hidden;
        if (c.bold) p.bold = c.bold;
        if (c.italic) p.italic = c.italic;
        if (c.name) p.name = c.name;
        if (c.size) p.size = c.size;
        if (c.color) p.color = c.color;
        if (c.underline) p.underline = c.underline;
        if (c.shading) p.shading = c.shading;
      }
      return;
    }
    m.applyCharacterFormat(span_.story(), span_.start(), span_.end(), c);
  }

  void reset() {
    Document& m = span_.doc().model();
    if (!styleId_.empty()) Fail(kErrNotAvailable, "This method or property is not available for a style's font.");
    // This needs an empty stretch and the next line one with text, so a call does one or the
    // other, never both.
    if (CSelection* sel = pendingSelection()) sel->pending() = CharacterFormat{};
    if (span_.start() < span_.end()) m.resetCharacterFormat(span_.story(), span_.start(), span_.end());
  }

 private:
  // The selection, if it has a pending format and still stands exactly at this empty stretch, else
  // null. A font taken before the selection moved thus does not pick up what is pending at the new
  // place.
  CSelection* pendingSelection() {
    CSelection* sel = selection_.get();
    if (!sel || !sel->hasPending() || span_.start() != span_.end()) return nullptr;
    if (sel->spanStory() != span_.story() || sel->spanStart() != span_.start() || sel->spanEnd() != span_.end())
      return nullptr;
    return sel;
  }
  // Looks through the built-in styles, numbered downwards from -1 to -110, for the one with this
  // id. An id not among them serves as its own name.
  std::string KnownName() {
    for (LONG n = -1; n >= -110; --n) {
      std::string id, name, type;
      if (BuiltInStyle(n, id, name, type) && id == styleId_) return name;
    }
    return styleId_;
  }
  // The same search for the type; an id that is not built in counts as a character style.
  std::string KnownType() {
    for (LONG n = -1; n >= -110; --n) {
      std::string id, name, type;
      if (BuiltInStyle(n, id, name, type) && id == styleId_) return type;
    }
    return "character";
  }

  Span span_;
  // Null for a font of a range or a style. Held by reference count, since the font is checked
  // against the selection long after it was made.
  Ref<CSelection> selection_;
  // Empty for a stretch of a story.
  std::string styleId_;
};

// On is -1, as in Automation's booleans, not 1; no single value gives wdUndefined.
LONG Flag(const std::optional<bool>& v) { return v ? (*v ? -1 : 0) : Word::wdUndefined; }

// The value a flag is set to; only a toggle reads what it is now.
template <class Current>
std::optional<bool> FlagValue(LONG v, Current&& current) {
  // Any other value than 0 means on, so 1 and -1 do the same.
  if (v != Word::wdToggle) return v != 0;
  const std::optional<bool> now = current();
  // A toggle turns on what has no single value: on becomes off, off becomes on, and unset becomes
  // on.
  return now ? !*now : true;
}

// The background colour of the font's target. It shares the target with the font that made it, so
// it goes on working after that font is released.
class CShading : public Object<CShading, Word::Shading> {
 public:
  explicit CShading(std::shared_ptr<FontTarget> target) : target_(std::move(target)) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_BackgroundPatternColor(LONG* v) override {
    return Safely([&] {
      const CharacterFormat c = target_->read();
      Out(v) = c.shading ? *c.shading : Word::wdUndefined;
    });
  }
  HRESULT put_BackgroundPatternColor(LONG v) override {
    return Safely([&] {
      // Only the shading is set, so the target keeps the other parts of its format.
      CharacterFormat c;
      c.shading = v;
      target_->apply(c);
    });
  }

 private:
  std::shared_ptr<FontTarget> target_;
};

const atl::DispMember* CShading::DispatchTable() {
  using namespace atl;
  static const DispMember table[] = {
      DispGet<CShading, &Word::Shading::get_BackgroundPatternColor>("BackgroundPatternColor", 1),
      DispPut<CShading, &Word::Shading::put_BackgroundPatternColor>("BackgroundPatternColor", 1),
      {}};
  return table;
}

// Keeps no format of its own: values are read from the target when asked for, and a setter passes
// on a format with a single field filled in.
class CFont : public Object<CFont, Word::Font> {
 public:
  explicit CFont(std::shared_ptr<FontTarget> target) : target_(std::move(target)) {}
  static const atl::DispMember* DispatchTable();

  HRESULT get_Size(FLOAT* v) override {
    return Safely([&] {
      const CharacterFormat c = target_->read();
      Out(v) = c.size ? *c.size : static_cast<FLOAT>(Word::wdUndefined);
    });
  }
  HRESULT put_Size(FLOAT v) override {
    return Safely([&] {
      // Written as a negated range so that NaN, for which both comparisons are false, is refused
      // too.
      if (!(v >= 1 && v <= 1638)) Fail(E_INVALIDARG, "Value out of range: a font size is 1 to 1638 points");
      CharacterFormat c;
      // Rounds to half points: 10.3 doubles to 20.6, rounds to 21 and is set as 10.5.
      c.size = std::round(v * 2) / 2;
      target_->apply(c);
    });
  }
// The getters ask flag() rather than read(), which gives Hidden its shorter way. The setters pass
// the question as a lambda, so the document is not read when a plain value is set.
#define VORM_FONT_FLAG(Name, member)                          \
  HRESULT get_##Name(LONG* v) override {                      \
    return Safely([&] { Out(v) = Flag(target_->flag(&CharacterFormat::member)); }); \
  }                                                           \
  HRESULT put_##Name(LONG v) override {                       \
    return Safely([&] {                                          \
      CharacterFormat c;                                      \
      c.member = FlagValue(v, [&] { return target_->flag(&CharacterFormat::member); }); \
      target_->apply(c);                                      \
    });                                                       \
  }
  VORM_FONT_FLAG(Hidden, hidden)
  VORM_FONT_FLAG(Bold, bold)
  VORM_FONT_FLAG(Italic, italic)
#undef VORM_FONT_FLAG
  HRESULT get_Underline(LONG* v) override {
    return Safely([&] {
      const CharacterFormat c = target_->read();
      Out(v) = c.underline ? *c.underline : Word::wdUndefined;
    });
  }
  HRESULT put_Underline(LONG v) override {
    return Safely([&] {
      if (v < 0 || v > 27) Fail(E_INVALIDARG, "Value out of range: underline " + std::to_string(v));
      CharacterFormat c;
      c.underline = v;
      target_->apply(c);
    });
  }
  HRESULT get_Color(LONG* v) override {
    return Safely([&] {
      const CharacterFormat c = target_->read();
      Out(v) = c.color ? *c.color : Word::wdUndefined;
    });
  }
  HRESULT put_Color(LONG v) override {
    return Safely([&] {
      // wdColorAutomatic is negative and so must be let through by name; other colours are three
      // bytes, 0 to 0xFFFFFF.
      if (v != Word::wdColorAutomatic && (v < 0 || v > 0xFFFFFF))
        Fail(E_INVALIDARG, "Value out of range: colour " + std::to_string(v));
      CharacterFormat c;
      c.color = v;
      target_->apply(c);
    });
  }
  HRESULT get_Name(BSTR* v) override {
    // No single name gives an empty string, which CopyFont takes as nothing to copy.
    return Safely([&] { Out(v) = NewBstr(target_->read().name.value_or("")); });
  }
  HRESULT put_Name(BSTR v) override {
    return Safely([&] {
      const std::string name = Utf8(v);
      if (name.empty()) Fail(E_INVALIDARG, "A font name cannot be empty");
      CharacterFormat c;
      c.name = name;
      target_->apply(c);
    });
  }
  HRESULT get_Shading(Word::Shading** v) override {
    // A new object at each call, but on the same target, so its changes show in this font.
    return Safely([&] { Give(v, New<CShading>(target_)); });
  }
  HRESULT raw_Reset() override {
    return Safely([&] { target_->reset(); });
  }

 private:
  std::shared_ptr<FontTarget> target_;
};

const atl::DispMember* CFont::DispatchTable() {
  using namespace atl;
  using F = Word::Font;
  // A getter and its setter share one id; late-bound callers reach the members through these names
  // and ids.
  static const DispMember table[] = {
      DispGet<CFont, &F::get_Size>("Size", 1),         DispPut<CFont, &F::put_Size>("Size", 1),
      DispGet<CFont, &F::get_Hidden>("Hidden", 2),     DispPut<CFont, &F::put_Hidden>("Hidden", 2),
      DispGet<CFont, &F::get_Bold>("Bold", 3),         DispPut<CFont, &F::put_Bold>("Bold", 3),
      DispGet<CFont, &F::get_Italic>("Italic", 4),     DispPut<CFont, &F::put_Italic>("Italic", 4),
      DispGet<CFont, &F::get_Underline>("Underline", 5), DispPut<CFont, &F::put_Underline>("Underline", 5),
      DispGet<CFont, &F::get_Color>("Color", 6),       DispPut<CFont, &F::put_Color>("Color", 6),
      DispGet<CFont, &F::get_Name>("Name", 7),         DispPut<CFont, &F::put_Name>("Name", 7),
      DispGet<CFont, &F::get_Shading>("Shading", 8),   DispMethod<CFont, &F::raw_Reset>("Reset", 9),
      {}};
  return table;
}

}  // namespace

Word::Font* NewFont(TextSpan& span) {
  // The cast rests on isSelection() alone, so only a CSelection may answer true.
  CSelection* selection = span.isSelection() ? static_cast<CSelection*>(&span) : nullptr;
  // The positions are passed as numbers: moving `span` afterwards does not move the font.
  return New<CFont>(
      std::make_shared<FontTarget>(&span.spanDoc(), span.spanStory(), span.spanStart(), span.spanEnd(), selection));
}

// Copies property by property and leaves out what `from` cannot give as one value, so `to` keeps
// its own there.
void CopyFont(Word::Font* from, Word::Font* to) {
  FLOAT size = 0;
  LONG n = 0;
  BSTR name = nullptr;
  // wdUndefined, 9999999, fits a float exactly, so the comparison holds.
  if (SUCCEEDED(from->get_Size(&size)) && size != static_cast<FLOAT>(Word::wdUndefined)) to->PutSize(size);
  // The `true` makes _bstr_t copy the string; `name` stays ours and is freed below, which also
  // does no harm when it is null.
  if (SUCCEEDED(from->get_Name(&name)) && SysStringLen(name) > 0) to->PutName(_bstr_t(name, true));
  SysFreeString(name);
  // The test matters for flags above all: wdUndefined is not 0, so passing it on would turn bold
  // on.
  if (SUCCEEDED(from->get_Bold(&n)) && n != Word::wdUndefined) to->PutBold(n);
  if (SUCCEEDED(from->get_Italic(&n)) && n != Word::wdUndefined) to->PutItalic(n);
  if (SUCCEEDED(from->get_Underline(&n)) && n != Word::wdUndefined) to->PutUnderline(n);
  if (SUCCEEDED(from->get_Color(&n)) && n != Word::wdUndefined) to->PutColor(n);
  if (SUCCEEDED(from->get_Hidden(&n)) && n != Word::wdUndefined) to->PutHidden(n);
  Word::Shading* shading = nullptr;
  if (SUCCEEDED(from->get_Shading(&shading)) && shading) {
    const HRESULT hr = shading->get_BackgroundPatternColor(&n);
    // Released as soon as the colour is read, whether or not that worked; hr keeps the outcome for
    // the test after it.
    shading->Release();
    if (SUCCEEDED(hr) && n != Word::wdUndefined) to->GetShading()->PutBackgroundPatternColor(n);
  }
}

// The id must not be empty, or the target would take itself for an empty stretch of the main
// story.
Word::Font* NewStyleFont(CDocument* doc, const std::string& styleId) {
  return New<CFont>(std::make_shared<FontTarget>(doc, styleId));
}

}  // namespace vorm::word::om
