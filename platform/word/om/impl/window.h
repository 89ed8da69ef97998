// A document's window with its selection, panes and view. The comments pane
// moves the selection into the comments story; closing it puts back the
// selection the main text had. Internal to the object model.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/word/om/impl/document.h"
#include "platform/word/om/windows.h"

namespace vorm::word::om {

class CSelection;

class CWindow : public Object<CWindow, Word::Window> {
 public:
  explicit CWindow(CDocument* doc);
  ~CWindow();
  static const atl::DispMember* DispatchTable();

  // The document closed.
  void disconnect();
  CDocument& doc();
  CSelection& selection();

  // View settings.
  bool showFieldCodes = false, showAll = false, showHiddenText = false, documentMap = false;
  LONG viewType = Word::wdPrintView, zoom = 100, positionedSetting = 0;
  bool commentsPane() const { return commentsPane_; }
  void openCommentsPane();
  void closeCommentsPane();

  HRESULT get_Caption(BSTR* v) override;
  HRESULT put_Caption(BSTR v) override;
  HRESULT get_Active(VARIANT_BOOL* v) override;
  HRESULT raw_Activate() override;
  HRESULT raw_Close(VARIANT* SaveChanges, VARIANT* RouteDocument) override;
  HRESULT get_Next(Word::Window** v) override;
  HRESULT get_Previous(Word::Window** v) override;
  HRESULT get_DocumentMap(VARIANT_BOOL* v) override;
  HRESULT put_DocumentMap(VARIANT_BOOL v) override;
  HRESULT get_View(Word::View** v) override;
  HRESULT get_ActivePane(Word::Pane** v) override;
  HRESULT get_Selection(Word::Selection** v) override;
  HRESULT get_Document(Word::_Document** v) override;
  HRESULT get_Index(LONG* v) override;

 private:
  // This window's neighbour in the application's list (+1 next, -1 previous), or null.
  CWindow* neighbour(int step);

  CDocument* doc_;
  Ref<CSelection> selection_;
  std::optional<std::string> caption_;
  bool commentsPane_ = false;
  std::unique_ptr<Anchor> mainSelection_;  // kept while the comments pane is open
};

// The windows of the application, in the order of their documents.
Word::Windows* NewWindows(CApplication* app, CDocument* only = nullptr);

}  // namespace vorm::word::om
