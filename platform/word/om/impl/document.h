// The document object: the model of one open document, its names and
// state, its window, and the edits the object model makes, which move every
// range that lives in it (Anchor). Internal to the object model.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/word/model/document.h"
#include "platform/word/om/document.h"
#include "platform/word/om/impl/filestamp.h"
#include "platform/word/om/impl/keptreads.h"
#include "platform/word/om/impl/object.h"

namespace vorm::word::om {

class CApplication;
class CDocument;
class CWindow;

// A stretch [start, end) of one story that follows the edits: text inserted
// before it moves it, text inserted at its start stays out of it (a
// collapsed anchor moves along), deleted text it held shrinks it.
class Anchor {
 public:
  Anchor(CDocument* doc, Story story, int32_t start, int32_t end);
  ~Anchor();
  Anchor(const Anchor&) = delete;
  Anchor& operator=(const Anchor&) = delete;

  Story story;
  int32_t start, end;

 private:
  friend class CDocument;
  CDocument* doc_;
  Anchor* prev_ = nullptr;
  Anchor* next_ = nullptr;
};

// What collections and formatting objects work on: a whole story, or a
// tracked stretch of one.
class Span {
 public:
  Span(CDocument* doc, Story story);
  Span(CDocument* doc, Story story, int32_t start, int32_t end);
  ~Span();
  Span(Span&&) noexcept;
  // The document; "Object has been deleted" once it was closed.
  CDocument& doc() const;
  CDocument* document() const { return doc_.get(); }
  Story story() const { return story_; }
  int32_t start() const;
  int32_t end() const;
  bool whole() const { return !anchor_; }

 private:
  Ref<CDocument> doc_;
  Story story_;
  std::unique_ptr<Anchor> anchor_;
};

// A model given up on closing, with the document package file it is the
// document of: the file's path and the stamp it had when it matched.
struct KeptModel {
  std::string path;
  FileStamp stamp;
  std::unique_ptr<Document> model;
};

class CDocument : public Object<CDocument, Word::_Document> {
 public:
  CDocument(CApplication* app, std::unique_ptr<Document> model, std::string fullName, std::string name, bool readOnly,
            bool webPage = false);
  ~CDocument();
  static const atl::DispMember* DispatchTable();

  // State.
  bool isOpen() const { return model_ != nullptr; }
  Document& model();              // "Object has been deleted" once closed
  CApplication& app();            // likewise once the application is gone
  CApplication* application() const { return app_; }
  CWindow& window();
  const std::string& fullName() const { return fullName_; }
  const std::string& name() const { return name_; }
  bool saved();
  // Closes the document: the model goes, objects that refer to it answer
  // "Object has been deleted". Called by the application.
  void shutDown();
  // The stamp of the file this document was opened from or last saved to,
  // as it read or wrote it; nothing for a document never saved, or saved as
  // a web page. A save over a file whose stamp differs asks first.
  void setFileStamp(std::optional<FileStamp> stamp) { fileStamp_ = stamp; }
  const std::optional<FileStamp>& fileStamp() const { return fileStamp_; }
  // The model was read from the document package at fullName(), which held
  // `stamp` then (nothing: it could not be stamped).
  void readFromPackage(std::optional<FileStamp> stamp);
  // On closing: the model with the package file it was last read from or
  // saved as, when nothing changed it since but saves as a web page, whose
  // time of last save is put back to the file's first; else nothing, and
  // the document keeps its model for shutDown to free.
  std::optional<KeptModel> releaseUnchangedModel();
  void forgetApplication() { app_ = nullptr; }
  // Holds the document's file with a shared advisory lock (flock), as
  // desktop word processors hold the files they have open: another program
  // that honours locks does not replace it under us. Taken again after each
  // save, since a save puts a new file in the old one's place; released on
  // closing. A file another program holds exclusively is opened unlocked.
  void holdFile();
  void releaseFile();
  // Saves to `path` (the document then has that name), as a web page when
  // `webPage`, else as a package of that kind; later saves keep that format.
  void saveTo(const std::string& path, bool webPage, docx::MainKind kind);

  // How range text reads in this document's view: field codes or results,
  // hidden text or not.
  TextOptions viewTextOptions();
  // What was read of the document and still reads the same.
  KeptReads& keptReads();

  // Anchors.
  void attach(Anchor* a);
  void detach(Anchor* a);
  // Positions of `story` after [at, oldEnd) became [at, newEnd).
  void shift(Story story, int32_t at, int32_t oldEnd, int32_t newEnd);

  // Edits. Each moves the anchors of the document as the edit moved the text.
  // Inserts at `pos` (before the main story's final paragraph mark); `pos`
  // becomes where the text went. Returns the number of positions inserted.
  int32_t insertText(Story story, int32_t& pos, const std::string& text, const CharacterFormat* format = nullptr);
  int32_t insertText(Story story, int32_t& pos, std::u32string_view text, const CharacterFormat* format = nullptr);
  // Deletes [start, end), stretched over whole fields; returns the start of what went.
  int32_t deleteText(Story story, int32_t start, int32_t end);
  // Replaces [start, end) with text; returns the new text's extent.
  std::pair<int32_t, int32_t> replaceText(Story story, int32_t start, int32_t end, const std::string& text,
                                          const CharacterFormat* format = nullptr);
  // Text typed over [start, end): it takes the format of the first text
  // character it replaces (with `format` applied), or where [start, end)
  // holds none, the format text inserted at `start` takes. Returns the new
  // text's extent.
  std::pair<int32_t, int32_t> typeOver(Story story, int32_t start, int32_t end, const std::string& text,
                                       const CharacterFormat* format = nullptr);
  // The same with text of one piece put in its place in one step where the model can.
  std::pair<int32_t, int32_t> replaceText(Story story, int32_t start, int32_t end, std::u32string_view text,
                                          const CharacterFormat* format = nullptr);
  // Text put in place of [start, end) as inserting it at `at` and deleting
  // [start, at) and the end - at positions behind it would leave it, where
  // the model does that in one step (Document::replaceAroundInPiece) and no
  // revisions are tracked; the positions inserted, or nothing when nothing
  // changed.
  std::optional<int32_t> replaceAroundInPiece(Story story, int32_t start, int32_t at, int32_t end,
                                              std::u32string_view text);
  // Pastes a fragment at `pos`; returns its extent.
  std::pair<int32_t, int32_t> paste(Story story, int32_t pos, const FragmentPtr& fragment);
  // Pastes a copy of [start, end) of the main text at `pos` behind it with
  // `text` in place of the last `placeholder` positions (a value's
  // placeholder: a comment's mark and a character), as pasting the whole
  // copy, inserting the text behind it and deleting the placeholder leave
  // the document and its anchors; where the text ends, or nothing (nothing
  // changed) where that cannot be done so (ITemplateCopyWriter). A
  // placeholder of 0 with no text pastes the whole copy.
  std::optional<int32_t> pasteWithValue(int32_t start, int32_t end, int32_t placeholder, int32_t pos,
                                        std::u32string_view text);
  // Adds an empty row below the row of the main text that holds `position`
  // as Rows.Add before the row below it (after the last row: like it) adds
  // it, shows its text and returns the start of its first cell
  // (IReportRowWriter).
  int32_t appendShownRow(int32_t position);
  ObjectId addComment(int32_t start, int32_t end, const std::string& text);
  void deleteComment(ObjectId id);
  ObjectId addField(Story story, int32_t start, int32_t end, const std::string& code, const std::string& result);
  void setFieldResult(ObjectId field, const std::string& result);
  void setFieldCode(ObjectId field, const std::string& code);
  void setFieldPicture(ObjectId field, const std::string& file, bool saveWithDocument);
  void deleteField(ObjectId field);
  // Keeps the field's result as text.
  void unlinkField(ObjectId field);
  ObjectId addPicture(Story story, int32_t pos, const std::string& file, bool link, bool save);
  void embedPicture(ObjectId picture);
  // Adds a row (Document::addRow) and moves the ranges after it; gives
  // the position of the new row's first character.
  int32_t addRow(ObjectId table, int32_t beforeRow, int32_t likeRow, const CharacterFormat* changes = nullptr);
  void deleteRow(ObjectId table, int32_t row);
  // Adds a table of empty cells at `pos` (Document::addTable) and moves the
  // ranges after it.
  ObjectId addTable(Story story, int32_t pos, int32_t rows, int32_t columns);
  ObjectId addHyperlink(int32_t start, int32_t end, const std::string& address, const std::string& subAddress);

  // _Document.
  HRESULT get_FullName(BSTR* value) override;
  HRESULT get_Name(BSTR* value) override;
  HRESULT get_Path(BSTR* value) override;
  HRESULT get_ReadOnly(VARIANT_BOOL* value) override;
  HRESULT get_Saved(VARIANT_BOOL* value) override;
  HRESULT put_Saved(VARIANT_BOOL value) override;
  HRESULT get_TrackRevisions(VARIANT_BOOL* value) override;
  HRESULT put_TrackRevisions(VARIANT_BOOL value) override;
  HRESULT get_AttachedTemplate(VARIANT* value) override;
  HRESULT put_AttachedTemplate(VARIANT* value) override;
  HRESULT raw_Save() override;
  HRESULT raw_SaveAs(VARIANT* FileName, VARIANT* FileFormat, VARIANT* LockComments, VARIANT* Password,
                     VARIANT* AddToRecentFiles, VARIANT* WritePassword, VARIANT* ReadOnlyRecommended,
                     VARIANT* EmbedTrueTypeFonts, VARIANT* SaveNativePictureFormat, VARIANT* SaveFormsData,
                     VARIANT* SaveAsAOCELetter, VARIANT* Encoding, VARIANT* InsertLineBreaks,
                     VARIANT* AllowSubstitutions, VARIANT* LineEnding, VARIANT* AddBiDiMarks) override;
  HRESULT raw_Close(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) override;
  HRESULT raw_Range(VARIANT* Start, VARIANT* End, Word::Range** range) override;
  HRESULT get_Content(Word::Range** range) override;
  HRESULT raw_Select() override;
  HRESULT raw_Activate() override;
  HRESULT get_Comments(Word::Comments** value) override;
  HRESULT get_Fields(Word::Fields** value) override;
  HRESULT get_Bookmarks(Word::Bookmarks** value) override;
  HRESULT get_Hyperlinks(Word::Hyperlinks** value) override;
  HRESULT get_InlineShapes(Word::InlineShapes** value) override;
  HRESULT get_Shapes(Word::Shapes** value) override;
  HRESULT get_Tables(Word::Tables** value) override;
  HRESULT get_TablesOfContents(Word::TablesOfContents** value) override;
  HRESULT get_KeptComments(Word::KeptComments** value) override;
  HRESULT get_Characters(Word::Characters** value) override;
  HRESULT get_Styles(Word::Styles** value) override;
  HRESULT get_Windows(Word::Windows** value) override;
  HRESULT get_ActiveWindow(Word::Window** value) override;
  HRESULT get_CustomDocumentProperties(IDispatch** value) override;
  HRESULT get_BuiltInDocumentProperties(IDispatch** value) override;

 private:
  // The comments story's text blocks of the comments marked in [start, end) of the main story.
  std::vector<std::pair<int32_t, int32_t>> commentBlocks(int32_t start, int32_t end);
  // Whether an anchor stands in `story`: moving none is no work.
  bool anchored(Story story) const;
  void noteNewComments(int32_t start, int32_t end);
  void markTracked(Story story, int32_t start, int32_t end);
  // Where text asked for at `pos` goes: the main story's final mark stays last.
  int32_t insertionPoint(Story story, int32_t pos);
  // Moves the anchors past `n` positions inserted at `pos` and tracks them.
  void noteInserted(Story story, int32_t pos, int32_t n);
  // The model is the document of the package file at `path`, which holds
  // `stamp` (nothing: unknown, and it matches no file).
  void matchPackage(const std::string& path, const std::optional<FileStamp>& stamp);
  // A save as a web page to `path` of the model whose change count was
  // `countBefore`: its one change, the time of last save, is noted as the
  // page save's own.
  void notePageSave(const std::string& path, uint64_t countBefore);
  // Asks the user whether to save the changes before closing: true for Yes,
  // false for No; Cancel fails the Close.
  bool askToSave();
  // The file to save to instead of `path` when it changed on disk since this
  // document read or wrote it: `path` itself when it did not change, or when
  // the user says to replace it; a new name beside it by default; Cancel
  // fails the save.
  std::string askWhereToSave(const std::string& path);

  CApplication* app_;
  std::unique_ptr<Document> model_;
  std::string fullName_, name_;
  bool readOnly_;
  bool tracking_ = false;     // revision tracking, as the settings say
  bool forcedDirty_ = false;  // Saved was set to false
  bool webPage_ = false;      // saved as (or opened from) a web page
  uint64_t savedAt_ = 0;
  std::optional<FileStamp> fileStamp_;
  // The package file the model was last read from or saved as, while the
  // model is still its document: the file's path and stamp then, the change
  // count the model has while nothing but web-page saves changed it since,
  // and what those saves change in the model that the file does not hold.
  struct PackageMatch {
    std::string path;
    FileStamp stamp;
    uint64_t changeCount = 0;
    std::optional<std::string> lastSaveTime;
    docx::MainKind kind;
  };
  std::optional<PackageMatch> package_;
  int heldFile_ = -1;  // the descriptor that carries the lock on the file
  std::unique_ptr<KeptReads> keptReads_;
  Ref<CWindow> window_;
  Anchor* anchors_ = nullptr;
};

// Names of a path: the folder and the file name.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// A path as given by a caller: "\" is accepted as a separator; made absolute.
std::string CallerPath(const std::string& path);
// A picture file as a caller names it for a link of `document`: "\" is
// accepted as a separator; a relative name stays relative to the
// document's folder once the document has a file, and is made absolute
// (against the current folder) before.
std::string PictureLinkName(const Document& document, const std::string& name);

}  // namespace vorm::word::om
