// The application object: its documents (the active one first to be asked),
// settings and options. Internal to the object model.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/impl/document.h"
#include "platform/word/om/impl/filestamp.h"
#include "platform/word/om/options.h"
#include "platform/word/om/impl/object.h"

namespace vorm::word::om {

class CDocument;
class COptions;

class CApplication : public Object<CApplication, Word::_Application> {
 public:
  CApplication();
  ~CApplication();
  static const atl::DispMember* DispatchTable();
  // The application behind `itf`, null when it is not one of ours. Live
  // applications are kept in a list, so this costs a comparison or two
  // where a dynamic_cast would cost a walk of the class hierarchy: the
  // WordBasic commands ask it on every call.
  static CApplication* Of(Word::_Application* itf);

  VORM_BEGIN_INTERFACE_TABLE(CApplication)
  VORM_INTERFACE(Word::_Application)
  VORM_INTERFACE2(IDispatch, Word::_Application)
  VORM_INTERFACE(ISupportErrorInfo)
  {nullptr, nullptr, &CApplication::QueryExtension},  // then the host's extension
  VORM_END_INTERFACE_TABLE()

  // Documents in the order they were opened.
  const std::vector<Ref<CDocument>>& documents() const { return documents_; }
  // The active document; "no document is open" when there is none.
  CDocument& active();
  CDocument* activeOrNull() const { return active_; }
  // Makes `doc` the active document; the host hears of the window change.
  void activate(CDocument* doc);
  // Tells the host of a document just opened (or added, `created`): its
  // window's activation, then DocumentOpen or NewDocument.
  void announce(CDocument* doc, bool created);
  // DocumentBeforeClose; false when a sink cancelled the close.
  bool beforeClose(CDocument* doc);
  // Opens, adds and forgets documents.
  //
  // A document closed while its model is still the document package it was
  // last read from or saved as keeps its model until the next document is
  // opened or added: opening that file again, while it still holds the bytes
  // it held then (size and CRC-32), takes that model back instead of reading
  // the file, which would give the same document. A generated report is
  // saved, closed and opened again so that it shows as saved; a template
  // saved as a web page, its page closed, is opened again (the page save's
  // time of last save is put back to the file's first). This spares reading
  // them a second time. Any other open,
  // or a file changed in the meantime, frees the kept model and reads the file.
  CDocument* open(const std::string& file, bool readOnly);
  CDocument* add(const std::string& templateFile);
  void closed(CDocument* doc);
  // `by` saved to `path`, which now holds `stamp`: the other documents open
  // on that file take it as the file they read.
  void fileWritten(CDocument* by, const std::string& path, const std::optional<FileStamp>& stamp);

  const std::string& userName() const { return userName_; }
  const std::string& caption() const { return caption_; }
  const std::string& userInitials() const { return userInitials_; }
  COptions& options();
  void setExtension(ApplicationExtension* e) { extension_ = e; }

  // Late binding reaches the extension's members too.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) override;
  HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

  // _Application.
  HRESULT get_ActiveDocument(Word::_Document** value) override;
  HRESULT get_Documents(Word::Documents** value) override;
  HRESULT get_Selection(Word::Selection** value) override;
  HRESULT get_ActiveWindow(Word::Window** value) override;
  HRESULT get_Windows(Word::Windows** value) override;
  HRESULT get_ScreenUpdating(VARIANT_BOOL* value) override;
  HRESULT put_ScreenUpdating(VARIANT_BOOL value) override;
  HRESULT raw_ScreenRefresh() override;
  HRESULT get_Caption(BSTR* value) override;
  HRESULT put_Caption(BSTR value) override;
  HRESULT get_Visible(VARIANT_BOOL* value) override;
  HRESULT put_Visible(VARIANT_BOOL value) override;
  HRESULT get_PrintPreview(VARIANT_BOOL* value) override;
  HRESULT put_PrintPreview(VARIANT_BOOL value) override;
  HRESULT get_Name(BSTR* value) override;
  HRESULT get_Version(BSTR* value) override;
  HRESULT get_UserName(BSTR* value) override;
  HRESULT put_UserName(BSTR value) override;
  HRESULT get_UserInitials(BSTR* value) override;
  HRESULT put_UserInitials(BSTR value) override;
  HRESULT get_StatusBar(BSTR* value) override;
  HRESULT put_StatusBar(BSTR value) override;
  HRESULT get_DefaultSaveFormat(BSTR* value) override;
  HRESULT put_DefaultSaveFormat(BSTR value) override;
  HRESULT get_Options(Word::Options** value) override;
  HRESULT get_System(Word::System** value) override;
  HRESULT get_FontNames(Word::FontNames** value) override;
  HRESULT raw_Activate() override;
  HRESULT raw_PointsToCentimeters(FLOAT points, FLOAT* result) override;
  HRESULT raw_PointsToMillimeters(FLOAT points, FLOAT* result) override;
  HRESULT raw_PointsToInches(FLOAT points, FLOAT* result) override;
  HRESULT raw_PointsToPicas(FLOAT points, FLOAT* result) override;
  // The host's members (application_host.cpp).
  HRESULT get_AddIns(Word::AddIns** value) override;
  HRESULT get_CommandBars(Office::CommandBars** value) override;
  HRESULT get_CustomizationContext(IDispatch** value) override;
  HRESULT put_CustomizationContext(IDispatch* value) override;
  HRESULT get_WordBasic(IDispatch** value) override;
  HRESULT raw_Run(BSTR MacroName, VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6, VARIANT* a7, VARIANT* a8, VARIANT* a9, VARIANT* a10, VARIANT* a11, VARIANT* a12, VARIANT* a13, VARIANT* a14, VARIANT* a15, VARIANT* a16, VARIANT* a17, VARIANT* a18, VARIANT* a19, VARIANT* a20, VARIANT* a21, VARIANT* a22, VARIANT* a23, VARIANT* a24, VARIANT* a25, VARIANT* a26, VARIANT* a27, VARIANT* a28, VARIANT* a29, VARIANT* a30,
                  VARIANT* result) override;
  HRESULT raw_Quit(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) override;

 private:
  void windowEvents(CDocument* doc);
  CDocument* shownActive_ = nullptr;  // the document whose window the host last heard activated

  static HRESULT QueryExtension(void* object, REFIID riid, void** out);

  // The kept model when it is the document of `path` and the file still
  // holds the bytes it was saved as (their stamp in `stamp`); else null,
  // and the kept model is freed.
  std::unique_ptr<Document> takeClosedModel(const std::string& path, std::optional<FileStamp>& stamp);

  std::vector<Ref<CDocument>> documents_;
  // The model of the document closed last, while reopening may take it.
  std::optional<KeptModel> closedModel_;
  CDocument* active_ = nullptr;
  int untitled_ = 0;
  std::string caption_ = "Microsoft Word";
  std::string userName_, userInitials_, statusBar_, defaultSaveFormat_;
  bool screenUpdating_ = true, visible_ = false, printPreview_ = false;
  Ref<COptions> options_;
  ApplicationExtension* extension_ = nullptr;
};

// The options object, its values kept for reading back.
class COptions : public Object<COptions, Word::Options> {
 public:
  static const atl::DispMember* DispatchTable();
  LONG saveInterval = 10, measurementUnit = 0, defaultBorderLineStyle = 1, positionedNumber = 0;
  bool savePropertiesPrompt = false, pagination = true, backgroundSave = true, smartCutPaste = true,
       positionedFlag = true;

  HRESULT get_SaveInterval(LONG* v) override;
  HRESULT put_SaveInterval(LONG v) override;
  HRESULT get_SavePropertiesPrompt(VARIANT_BOOL* v) override;
  HRESULT put_SavePropertiesPrompt(VARIANT_BOOL v) override;
  HRESULT get_Pagination(VARIANT_BOOL* v) override;
  HRESULT put_Pagination(VARIANT_BOOL v) override;
  HRESULT get_BackgroundSave(VARIANT_BOOL* v) override;
  HRESULT put_BackgroundSave(VARIANT_BOOL v) override;
  HRESULT get_SmartCutPaste(VARIANT_BOOL* v) override;
  HRESULT put_SmartCutPaste(VARIANT_BOOL v) override;
  HRESULT get_MeasurementUnit(LONG* v) override;
  HRESULT put_MeasurementUnit(LONG v) override;
  HRESULT get_DefaultBorderLineStyle(LONG* v) override;
  HRESULT put_DefaultBorderLineStyle(LONG v) override;
  HRESULT get_PositionedFlag(VARIANT_BOOL* v) override;
  HRESULT put_PositionedFlag(VARIANT_BOOL v) override;
  HRESULT get_PositionedNumber(LONG* v) override;
  HRESULT put_PositionedNumber(LONG v) override;
};

}  // namespace vorm::word::om
