/*
 * Exposes a document's styles, and the name and saved state of templates, as automation objects. A
 * style given by number, name or Style object goes through StyleIdOf, which settles on an id: the
 * document's own style first, then the kBuiltIns table. CStyle keeps that id with a reference to
 * its document and looks up the rest at call time, falling back to the same table. Looking up a
 * built-in style therefore adds nothing to the document; StyleIdToApply does the adding.
 */
#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/font.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/styles.h"
#include "platform/word/om/template.h"

namespace vorm::word::om {

namespace {

struct BuiltIn {
  LONG number;
  const char* id;
  const char* name;  // as the styles part names it
  const char* type;
  const char* shown = nullptr;  // as the word processor shows it, when that differs
};

// The finders return the first match from the top, so numbers, ids and names must stay unique. A
// `shown` that differs from `name` by case alone still matters, because get_NameLocal returns it.
const BuiltIn kBuiltIns[] = {
    {-1, "Normal", "Normal", "paragraph"},
    {-2, "Heading1", "heading 1", "paragraph", "Heading 1"},
    {-3, "Heading2", "heading 2", "paragraph", "Heading 2"},
    {-4, "Heading3", "heading 3", "paragraph", "Heading 3"},
    {-5, "Heading4", "heading 4", "paragraph", "Heading 4"},
    {-6, "Heading5", "heading 5", "paragraph", "Heading 5"},
    {-7, "Heading6", "heading 6", "paragraph", "Heading 6"},
    {-8, "Heading7", "heading 7", "paragraph", "Heading 7"},
    {-9, "Heading8", "heading 8", "paragraph", "Heading 8"},
    {-10, "Heading9", "heading 9", "paragraph", "Heading 9"},
    {-20, "TOC1", "toc 1", "paragraph", "TOC 1"},
    {-21, "TOC2", "toc 2", "paragraph", "TOC 2"},
    {-22, "TOC3", "toc 3", "paragraph", "TOC 3"},
    {-23, "TOC4", "toc 4", "paragraph", "TOC 4"},
    {-24, "TOC5", "toc 5", "paragraph", "TOC 5"},
    {-25, "TOC6", "toc 6", "paragraph", "TOC 6"},
    {-26, "TOC7", "toc 7", "paragraph", "TOC 7"},
    {-27, "TOC8", "toc 8", "paragraph", "TOC 8"},
    {-28, "TOC9", "toc 9", "paragraph", "TOC 9"},
    {-31, "CommentText", "annotation text", "paragraph", "Comment Text"},
    {-32, "Header", "header", "paragraph", "Header"},
    {-33, "Footer", "footer", "paragraph", "Footer"},
    {-40, "CommentReference", "annotation reference", "character", "Comment Reference"},
    {-66, "DefaultParagraphFont", "Default Paragraph Font", "character"},
    {-86, "Hyperlink", "Hyperlink", "character"},
};

const BuiltIn* FindBuiltIn(LONG number) {
  for (const BuiltIn& b : kBuiltIns)
    if (b.number == number) return &b;
  return nullptr;
}

// Ignores case. The sizes are compared first because this form of std::equal reads as many
// characters from `other` as `a` holds. The casts keep bytes above 127 from reaching tolower as
// negative values, which is undefined.
bool SameName(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The built-in style of a name as the styles part or the word processor writes it.
const BuiltIn* FindBuiltInName(const std::string& name) {
  for (const BuiltIn& b : kBuiltIns)
    if (SameName(name, b.name) || (b.shown && SameName(name, b.shown))) return &b;
  return nullptr;
}

const BuiltIn* FindBuiltInId(const std::string& id) {
  for (const BuiltIn& b : kBuiltIns)
    if (id == b.id) return &b;
  return nullptr;
}

// The id of a built-in style in this document: the document's own style of
// that name, else the usual id.
std::string ResolveBuiltIn(const Document& m, const BuiltIn& b) {
  // An empty styleType means the document has no such style. If it stores "heading 1" under the id
  // "H1", that id is returned; without a style of that name the result is "Heading1".
  const std::string byName = m.styleIdOf(b.name);
  if (!m.styleType(byName).empty()) return byName;
  return b.id;
}

// Holds an id rather than the style's data, so a getter reads the document as it is now, and the
// object may stand for a built-in style the document does not contain.
class CStyle : public Object<CStyle, Word::Style> {
 public:
  CStyle(CDocument* doc, std::string id) : doc_(doc), id_(std::move(id)) {}
  static const atl::DispMember* DispatchTable();

  CDocument& doc() {
    // The reference keeps the CDocument object alive after the document closes, so openness has to
    // be tested on each access.
    if (!doc_->isOpen()) FailDeleted();
    return *doc_;
  }
  HRESULT get_NameLocal(BSTR* v) override {
    return Safely([&] {
      const Document& m = doc().model();
      std::string name = m.styleName(id_);
      // For a style absent from the document the table supplies the name: "Heading2" gives
      // "heading 2", which the next step turns into "Heading 2".
      if (m.styleType(id_).empty())
        if (const BuiltIn* b = FindBuiltInId(id_)) name = b->name;
      // Built-in styles show their usual names.
      if (const BuiltIn* b = FindBuiltInName(name); b && b->shown) name = b->shown;
      Out(v) = NewBstr(name);
    });
  }
  HRESULT get_Type(LONG* v) override {
    return Safely([&] {
      std::string type = doc().model().styleType(id_);
      if (type.empty())
        if (const BuiltIn* b = FindBuiltInId(id_)) type = b->type;
      // 1 is paragraph, 2 character, 3 table and 4 list. Anything but the three tested words ends
      // as 2, so "character" needs no test.
      Out(v) = type == "paragraph" ? 1 : type == "table" ? 3 : type == "numbering" ? 4 : 2;
    });
  }
  HRESULT get_Font(Word::Font** v) override {
    return Safely([&] { Give(v, NewStyleFont(&doc(), id_)); });
  }
  HRESULT put_Font(Word::Font* v) override {
    return Safely([&] {
      if (!v) Fail(E_POINTER, "Font needs a Font object");
      // `false` makes the smart pointer take over the reference NewStyleFont returned without
      // adding another. The style does not keep `v` itself.
      Word::FontPtr mine(NewStyleFont(&doc(), id_), false);
      CopyFont(v, mine);
    });
  }

 private:
  Ref<CDocument> doc_;
  std::string id_;
};

const atl::DispMember* CStyle::DispatchTable() {
  using namespace atl;
  using S = Word::Style;
  // Get and put of a property share one number, and 0 marks the default member. The table is
  // returned without a length, so the empty entry must stay last.
  static const DispMember table[] = {
      DispGet<CStyle, &S::get_NameLocal>("NameLocal", 0), DispGet<CStyle, &S::get_Type>("Type", 1),
      DispGet<CStyle, &S::get_Font>("Font", 2),           DispPut<CStyle, &S::put_Font>("Font", 2),
      {}};
  return table;
}

class CStyles : public Object<CStyles, Word::Styles> {
 public:
  explicit CStyles(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable();
  HRESULT raw_Item(VARIANT* index, Word::Style** style) override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      Give(style, NewStyle(doc_.get(), StyleIdOf(*doc_, index)));
    });
  }

 private:
  Ref<CDocument> doc_;
};

const atl::DispMember* CStyles::DispatchTable() {
  using namespace atl;
  static const DispMember table[] = {DispMethodResult<CStyles, &Word::Styles::raw_Item>("Item", 0, "Index"), {}};
  return table;
}

// Templates unsaved by their full names. A Template object is made afresh on
// each request, so the state lives beside them, for the process.
std::mutex g_templatesMutex;
// Read and written under g_templatesMutex. A name not in the set counts as saved, so a template
// nobody has marked reports true.
std::set<std::string> g_unsavedTemplates;

class CTemplate : public Object<CTemplate, Word::Template> {
 public:
  explicit CTemplate(std::string fullName) : fullName_(std::move(fullName)) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Name(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(FileNameOf(fullName_)); });
  }
  HRESULT get_FullName(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(fullName_); });
  }
  HRESULT get_Path(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(FolderOf(fullName_)); });
  }
  HRESULT get_Saved(VARIANT_BOOL* v) override {
    return Safely([&] {
      std::lock_guard lock(g_templatesMutex);
      Out(v) = g_unsavedTemplates.count(fullName_) ? VARIANT_FALSE : VARIANT_TRUE;
    });
  }
  HRESULT put_Saved(VARIANT_BOOL v) override {
    return Safely([&] {
      std::lock_guard lock(g_templatesMutex);
      if (v)
        g_unsavedTemplates.erase(fullName_);
      else
        g_unsavedTemplates.insert(fullName_);
    });
  }

 private:
  std::string fullName_;
};

const atl::DispMember* CTemplate::DispatchTable() {
  using namespace atl;
  using T = Word::Template;
  static const DispMember table[] = {DispGet<CTemplate, &T::get_Name>("Name", 0),
                                     DispGet<CTemplate, &T::get_FullName>("FullName", 1),
                                     DispGet<CTemplate, &T::get_Path>("Path", 2),
                                     DispGet<CTemplate, &T::get_Saved>("Saved", 3),
                                     DispPut<CTemplate, &T::put_Saved>("Saved", 3),
                                     {}};
  return table;
}

}  // namespace

// Leaves the three outputs untouched for an unknown number. -2 gives "Heading1", "heading 1" and
// "paragraph": the styles part's spelling, not the shown one.
bool BuiltInStyle(LONG number, std::string& id, std::string& name, std::string& type) {
  const BuiltIn* b = FindBuiltIn(number);
  if (!b) return false;
  id = b->id;
  name = b->name;
  type = b->type;
  return true;
}

std::string StyleIdOf(CDocument& doc, const VARIANT* style) {
  const Document& m = doc.model();
  if (IUnknown* object = ObjectArg(style)) {
    Word::StylePtr s(object);
    if (!s) Fail(E_INVALIDARG, "A style is given by name, number or Style object");
    // The object is reduced to its shown name and looked up again as text, so a Style from another
    // document resolves to this document's style of that name. The temporary variant lives until
    // the inner call returns.
    return StyleIdOf(doc, &_variant_t(s->GetNameLocal()).GetVARIANT());
  }
  VARIANT value;
  VariantInit(&value);
  VariantCopyInd(&value, style ? style : Missing());
  const bool text = value.vt == VT_BSTR;
  // Copied out before VariantClear frees the string.
  std::string name = text ? Utf8(value.bstrVal) : std::string();
  VariantClear(&value);
  if (!text) {
    const LONG number = LongArg(style, 0, "Style");
    const BuiltIn* b = FindBuiltIn(number);
    if (!b) Fail(kErrNoSuchMember, "The requested member of the collection does not exist: style " + std::to_string(number));
    return ResolveBuiltIn(m, *b);
  }
  // The order decides: the document's own name wins, then a built-in name in either spelling, then
  // a built-in id. "Heading1", if the document has no style so named, reaches the last step and
  // resolves as "heading 1" does.
  const std::string id = m.styleIdOf(name);
  if (!m.styleType(id).empty()) return id;
  if (const BuiltIn* b = FindBuiltInName(name)) return ResolveBuiltIn(m, *b);
  if (const BuiltIn* b = FindBuiltInId(name)) return ResolveBuiltIn(m, *b);
  Fail(kErrNoSuchMember, "The requested member of the collection does not exist: style \"" + name + "\"");
}

std::string StyleIdToApply(CDocument& doc, const VARIANT* style) {
  const std::string id = StyleIdOf(doc, style);
  Document& m = doc.model();
  // The type is empty when StyleIdOf fell back to a built-in's usual id. The document is then
  // given that id with the built-in's name, type and an empty format, before the caller uses it.
  if (m.styleType(id).empty())
    if (const BuiltIn* b = FindBuiltInId(id)) m.setStyleCharacterFormat(id, CharacterFormat(), b->name, b->type);
  return id;
}

Word::Styles* NewStyles(CDocument* doc) { return New<CStyles>(doc); }
Word::Style* NewStyle(CDocument* doc, const std::string& styleId) { return New<CStyle>(doc, styleId); }
Word::Template* NewTemplate(const std::string& fullName) { return New<CTemplate>(fullName); }

}  // namespace vorm::word::om
