/*
 * Provides the document's floating shape count, its character count and its tables of contents as
 * automation objects. Each object holds a reference to the document, but the document may be
 * closed while the object lives, so every member that reads the model checks isOpen first. Nothing
 * is stored between calls: counts and lists are read afresh from the model. A table of contents is
 * a field of the main text, found by its field type and afterwards addressed by its id.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"

namespace vorm::word::om {

namespace {

class CShapes : public Object<CShapes, Word::Shapes> {
 public:
  // The reference keeps the document object alive, not open, which is why get_Count still has to
  // check.
  explicit CShapes(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    static const DispMember table[] = {DispGet<CShapes, &Word::Shapes::get_Count>("Count", 1), {}};
    return table;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      Out(v) = doc_->model().floatingShapeCount();
    });
  }

 private:
  Ref<CDocument> doc_;
};

class CCharacters : public Object<CCharacters, Word::Characters> {
 public:
  explicit CCharacters(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    static const DispMember table[] = {DispGet<CCharacters, &Word::Characters::get_Count>("Count", 1), {}};
    return table;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      // The length of the main story alone; text in other stories, such as comments, is not
      // counted.
      Out(v) = doc_->model().length(Story::Main);
    });
  }

 private:
  Ref<CDocument> doc_;
};

// One table of contents, held by its field's id and not by its number in the collection. The
// object therefore does not depend on how many tables come before it.
class CTableOfContents : public Object<CTableOfContents, Word::TableOfContents> {
 public:
  CTableOfContents(CDocument* doc, ObjectId field) : doc_(doc), field_(field) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using T = Word::TableOfContents;
    static const DispMember table[] = {DispMethod<CTableOfContents, &T::raw_Update>("Update", 1),
                                       DispGet<CTableOfContents, &T::get_Range>("Range", 2),
                                       {}};
    return table;
  }
  HRESULT raw_Update() override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      UpdateTableOfContents(*doc_, field_);
    });
  }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      if (!doc_->isOpen()) FailDeleted();
      const FieldInfo f = doc_->model().field(field_);
      // Covers the field's result, the visible table, and not the field code. The bounds are read
      // at the time of the call, so ask for a new range after an update.
      Give(v, NewRange(doc_.get(), f.story, f.resultStart, f.resultEnd, 0));
    });
  }

 private:
  Ref<CDocument> doc_;
  ObjectId field_;
};

class CTablesOfContents : public Object<CTablesOfContents, Word::TablesOfContents> {
 public:
  explicit CTablesOfContents(CDocument* doc) : doc_(doc) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using T = Word::TablesOfContents;
    static const DispMember table[] = {DispGet<CTablesOfContents, &T::get_Count>("Count", 1),
                                       DispMethodResult<CTablesOfContents, &T::raw_Item>("Item", 0, "Index"),
                                       {}};
    return table;
  }
  // Collects the ids of the main text's TOC fields, in field order. It reports a closed document
  // by failing, so call it inside Safely as both members below do.
  std::vector<ObjectId> list() {
    if (!doc_->isOpen()) FailDeleted();
    const Document& m = doc_->model();
    std::vector<ObjectId> out;
    // The model numbers fields from 1. With the fields PAGE, TOC, TOC the list holds the ids of
    // fields 2 and 3, so Item(1) is the second field.
    for (int32_t i = 1; i <= m.fieldCount(Story::Main); ++i) {
      const ObjectId id = m.fieldAt(Story::Main, i);
      if (Document::FieldTypeOf(m.field(id).code) == Word::wdFieldTOC) out.push_back(id);
    }
    return out;
  }
  HRESULT get_Count(LONG* v) override {
    // Every call walks all the fields of the main text, so a loop should read the count once.
    return Safely([&] { Out(v) = static_cast<LONG>(list().size()); });
  }
  HRESULT raw_Item(LONG index, Word::TableOfContents** v) override {
    return Safely([&] {
      const auto all = list();
      // The lower bound needs its own test: 0 would pass the comparison with the size and then
      // index the vector at -1.
      if (index < 1 || static_cast<size_t>(index) > all.size())
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, New<CTableOfContents>(doc_.get(), all[static_cast<size_t>(index - 1)]));
    });
  }

 private:
  Ref<CDocument> doc_;
};

}  // namespace

Word::Shapes* NewShapes(CDocument* doc) { return New<CShapes>(doc); }
Word::Characters* NewCharacters(CDocument* doc) { return New<CCharacters>(doc); }
Word::TablesOfContents* NewTablesOfContents(CDocument* doc) { return New<CTablesOfContents>(doc); }

}  // namespace vorm::word::om
