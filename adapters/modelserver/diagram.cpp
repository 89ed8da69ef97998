// Diagrams (type "Diagram"): their members and their pictures. The running
// tool's renderer draws a diagram as an enhanced metafile; the framework's
// picture export turns it into the format asked for: "EMF" passes the
// drawing on as it is, "WMF" (and "ASIS", its other name) is written as a
// placeable Windows metafile, and "JPG", "PNG" and "BMP" through the imaging
// control. A diagram the renderer cannot draw gives a blank picture.
// "WMF" is drawn into a temporary file and converted, never drawn into its
// target: the word processor reads a picture by its content, so a file
// asked for as a Windows metafile must be one, not an enhanced metafile
// under that name.
//
// The renderer is called outside the data-access bracket (suspended around
// it). Every temporary drawing is removed on every way out, so that no
// failed picture leaves one in the user's temporary folder; an empty
// drawing is written to the log as an error, as the report then shows a
// blank picture; and the export is reset after every picture, made or
// failed, so that the next one never starts from a failed one's.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "adapters/framework/frwexception.h"
#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/serverids.h"
#include "platform/win/files.h"

namespace zeltpask {
namespace {

constexpr int kRenderSlot = 12;
constexpr HRESULT kCannotDrawThatWay = static_cast<HRESULT>(0x80040064);  // DV_E_FORMATETC
constexpr const char* kTempPrefix = "QYX";

bool FileHasContent(const _bstr_t& path) {
  struct stat info {};
  return stat(static_cast<const char*>(path), &info) == 0 && info.st_size > 0;
}

void RemoveFile(const _bstr_t& path) {
  if (path.length()) std::remove(static_cast<const char*>(path));
}

_bstr_t CreateTempFile() {
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, kTempPrefix, 0, name) == 0)
    throw FRWException(kMsgDiagramFailed);
  return _bstr_t(name);
}

// The target's folder and base name with the extension "emf".
_bstr_t BesideAsEmf(const _bstr_t& target) {
  std::string path = static_cast<const char*>(target);
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return _bstr_t((path + ".emf").c_str());
}

// Removes a temporary drawing when the scope ends, however it ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(_bstr_t path) : path_(std::move(path)) {}
  ~TemporaryFile() { RemoveFile(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const _bstr_t& Path() const { return path_; }
  void Forget() { path_ = _bstr_t(); }

 private:
  _bstr_t path_;
};

// Resets the export when the scope ends.
class ExportReset {
 public:
  explicit ExportReset(FRWGraphicsExport& graphics) : graphics_(graphics) {}
  ~ExportReset() { graphics_.DeleteCurrentFile(); }
  ExportReset(const ExportReset&) = delete;
  ExportReset& operator=(const ExportReset&) = delete;

 private:
  FRWGraphicsExport& graphics_;
};

}  // namespace

HRESULT CDiagram::SetNativeObject(IUnknown* object) {
  left_ = top_ = right_ = bottom_ = 0;
  return TypeLevel<CNamedModelElement, IID_Diagram>::SetNativeObject(object);
}

HRESULT CDiagram::GetOriginX(VARIANT* value) { return DeliverValue(value, _variant_t(static_cast<int>(left_), VT_I4)); }
HRESULT CDiagram::GetOriginY(VARIANT* value) { return DeliverValue(value, _variant_t(static_cast<int>(top_), VT_I4)); }
HRESULT CDiagram::GetExtentX(VARIANT* value) {
  return DeliverValue(value, _variant_t(static_cast<int>(right_ - left_), VT_I4));
}
HRESULT CDiagram::GetExtentY(VARIANT* value) {
  return DeliverValue(value, _variant_t(static_cast<int>(bottom_ - top_), VT_I4));
}

bool CDiagram::RenderToFile(const _bstr_t& path) {
  CZeltPaskAdapterInstance& instance = Instance();
  const IUnknownPtr renderer = instance.GetDiagramRenderer();
  if (!renderer) throw FRWException(kMsgToolNotRunning);
  IUnknown* diagram = Level<CDiagram>();
  instance.SuspendDataAccess();
  HRESULT hr = S_OK;
  try {
    hr = CallSlot(renderer.GetInterfacePtr(), kRenderSlot, diagram, 0L, 0L, vorm::com::Raw(path), &left_, &top_,
                  &right_, &bottom_);
  } catch (const _com_error&) {
    instance.ResumeDataAccess();
    throw;
  }
  instance.ResumeDataAccess();
  if (hr == kCannotDrawThatWay) {
    // A refusal of the format is no failure of the call: the line says what
    // happened (a blank picture follows), not that the call threw.
    if (instance.IsTracing()) instance.TraceError(u"The diagram renderer cannot draw this diagram as a metafile.");
    return false;
  }
  if (FAILED(hr)) {
    if (instance.IsTracing())
      instance.TraceError(u"IZeltDiagramRender::RenderToFileAndCalcRenderingCoordinates threw a _com_error.");
    try {
      _com_issue_errorex(hr, renderer, IID_DiagramRender);
    } catch (const _com_error& error) {
      throw FRWException::WithCode(FRWException::FromComError(error), kMsgDiagramFailed);
    }
  }
  if (FileHasContent(path)) return true;
  if (instance.IsTracing()) instance.TraceError(u"The diagram renderer wrote an empty picture; a blank one is used.");
  RemoveFile(path);
  return false;
}

_bstr_t CDiagram::GetDiagram(const char* format, _bstr_t file, const _bstr_t& parameters) {
  CZeltPaskAdapterInstance& instance = Instance();
  if (instance.IsTracing()) {
    instance.Trace(u"CDiagram::GetDiagram - Parameters: ");
    instance.Trace(parameters);
  }
  FRWGraphicsExport& graphics = instance.GraphicsExport();
  if (!graphics.IsInitialized()) graphics.InitControl(true);
  if (!file.length()) {
    CStringParam request(parameters);
    file = graphics.GetTargetFileName(request);
  }
  const _bstr_t target = FRWGraphicsExport::FullPath(file);
  const std::string asked = format;
  // The drawing passes on unchanged only as an enhanced metafile; every
  // other format is converted from a temporary drawing.
  const bool direct = asked == FRWGraphicsExport::kTypeEmf;
  if (!direct && asked != FRWGraphicsExport::kTypeWmf && asked != FRWGraphicsExport::kTypeJpg &&
      asked != FRWGraphicsExport::kTypePng && asked != FRWGraphicsExport::kTypeBmp) {
    throw FRWException(kFRWMsgCannotSaveGraphic, file + "@@" + parameters);
  }
  TemporaryFile temporary(direct ? _bstr_t() : CreateTempFile());
  const _bstr_t drawing = direct ? target : temporary.Path();
  const bool drawn = RenderToFile(drawing);
  const char* code = direct ? FRWGraphicsExport::kTypeAsIs : format;
  ExportReset reset(graphics);
  try {
    if (drawn) {
      graphics.LoadPicture(drawing, false);
    } else {
      // The blank takes the format asked for: an enhanced metafile for
      // "EMF", a real Windows metafile for "WMF", as a drawn one would be
      // (a blank enhanced metafile in a ".wmf" file would be mislabelled).
      graphics.CreateBlankPicture();
      if (direct) code = FRWGraphicsExport::kTypeEmf;
    }
    return graphics.ExportAs(code, target, parameters);
  } catch (const _com_error&) {
    // The imaging control failed: the drawing is kept beside the target.
    if (instance.IsTracing())
      instance.TraceError(u"The imaging control raised an exception; the diagram is saved as EMF beside the target.");
    if (drawn && std::rename(static_cast<const char*>(drawing), static_cast<const char*>(BesideAsEmf(target))) == 0)
      temporary.Forget();
    throw;
  } catch (const FRWException&) {
    throw FRWException(kMsgDiagramFailed);
  }
}

// Diagram's table: the six picture formats, the rectangle of the last
// picture, then what the server holds.

ZP_MEMBERS(Diagram,
           R::Graphic(u"Diagram", u"WMF", &CDiagram::RenderWMF),
           R::Graphic(u"Diagram", u"EMF", &CDiagram::RenderEMF),
           R::Graphic(u"Diagram", u"JPG", &CDiagram::RenderJPG),
           R::Graphic(u"Diagram", u"BMP", &CDiagram::RenderBMP),
           R::Graphic(u"Diagram", u"PNG", &CDiagram::RenderPNG),
           R::Graphic(u"Diagram", u"ASIS", &CDiagram::RenderASIS),
           R::Property(u"ExtentX", VT_I4, &CDiagram::GetExtentX),
           R::Property(u"ExtentY", VT_I4, &CDiagram::GetExtentY),
           R::Property(u"OriginX", VT_I4, &CDiagram::GetOriginX),
           R::Property(u"OriginY", VT_I4, &CDiagram::GetOriginY),
           R::Property(u"Type", VT_BSTR, &CElement::ReadEnum<CDiagram, 90, &VariantFromDiagramKind>),
           R::Property(u"UseAliasName", VT_BOOL, &CElement::ReadBool<CDiagram, 92>),
           R::Relationship(u"Context", u"NamedModelElement", kModeReferences, false,
                           &CElement::ReadReference<CDiagram, 96>),
           R::Relationship(u"LocalStyles", u"Style", kModeElements, true, &CElement::ReadElements<CDiagram, 100>),
           R::Relationship(u"Children", u"View", kModeElements, true, &CElement::ReadElements<CDiagram, 94>),
           R::Relationship(u"PositionalGeneralViews", u"PositionalGeneralView", kModeElements, true,
                           &CElement::ReadFiltered<CDiagram, 94, IID_PositionalGeneralView>),
           R::Relationship(u"ConnectorViews", u"ConnectorView", kModeElements, true,
                           &CElement::ReadFiltered<CDiagram, 94, IID_ConnectorView>),
           R::Relationship(u"ContainedModelElements", u"Element", kModeElements, true,
                           &CElement::ReadViewed<CDiagram, 94, IID_UMLElement>))
ZP_NO_LOCATORS(Diagram)
ZP_REGISTER(Diagram)

// State and activity diagrams: what their views show, by kind. An activity
// is a state vertex too, but is listed only among the activities.

ZP_MEMBERS(StateDiagram,
           R::Relationship(u"NestedStates", u"StateVertex", kModeElements, true,
                           &CElement::ReadViewed<CDiagram, 94, IID_StateVertex, &IID_Activity>),
           R::Relationship(u"NestedTransitions", u"Transition", kModeElements, true,
                           &CElement::ReadViewed<CDiagram, 94, IID_Transition>))
ZP_NO_LOCATORS(StateDiagram)
ZP_REGISTER(StateDiagram)

ZP_MEMBERS(ActivityDiagram,
           R::Relationship(u"NestedActivities", u"Activity", kModeElements, true,
                           &CElement::ReadViewed<CDiagram, 94, IID_Activity>),
           R::Relationship(u"NestedSwimlaneViews", u"SwimlaneView", kModeElements, true,
                           &CElement::ReadViewed<CDiagram, 94, IID_Partition>))
ZP_NO_LOCATORS(ActivityDiagram)
ZP_REGISTER(ActivityDiagram)

// The swimlane's child views: what they show, as for activity diagrams.
ZP_MEMBERS(SwimlaneView,
           R::Relationship(u"NestedActivities", u"Activity", kModeElements, true,
                           &CElement::ReadViewed<CContainerView, 78, IID_Activity>),
           R::Relationship(u"NestedStates", u"StateVertex", kModeElements, true,
                           &CElement::ReadViewed<CContainerView, 78, IID_StateVertex, &IID_Activity>))
ZP_NO_LOCATORS(SwimlaneView)
ZP_REGISTER(SwimlaneView)

}  // namespace zeltpask
