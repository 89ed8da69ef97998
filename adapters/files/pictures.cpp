// A File as a picture: whether it is one, and the picture written in one of
// the five formats through the framework's picture exporter, which names
// the written file, its size and its type in its result text. The exporter
// is made for one request and discarded.
#include "adapters/files/directoryobject.h"
#include "adapters/files/messages.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/graphicsexport.h"
#include "adapters/framework/messages.h"

namespace folvan {
namespace {

using Export = _bstr_t (FRWGraphicsExport::*)(const _bstr_t& target, const _bstr_t& arguments);

// A file the imaging control reads no picture from gets a message that
// names it, instead of the exporter's bare "Generic error occurred", which
// names nothing and leaves the user guessing which file failed.
_bstr_t Render(const _bstr_t& path, Export write, const _bstr_t& target, const _bstr_t& arguments) {
  FRWGraphicsExport exporter;
  try {
    exporter.Open(path);
  } catch (const FRWException& error) {
    if (error.GetCode() != kFRWMsgGenericError) throw;
    throw FRWException(kMsgNoPicture, path);
  }
  return (exporter.*write)(target, arguments);
}

}  // namespace

// A file the exporter cannot load is no picture, whether the imaging
// control refuses it with a COM error or answers that it holds no picture
// (the exporter's message 514): the question has an answer either way, and
// a failure would end the template's section over the folder.
HRESULT CFile::GetIsGraphic(VARIANT* value) {
  if (!value) return E_POINTER;
  if (!file_) return E_POINTER;
  bool graphic = true;
  try {
    FRWGraphicsExport exporter;
    exporter.Open(Path());
  } catch (const _com_error&) {
    graphic = false;
  } catch (const FRWException& error) {
    if (error.GetCode() != kFRWMsgGenericError) throw;
    graphic = false;
  }
  value->vt = VT_BOOL;
  value->boolVal = graphic ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

_bstr_t CFile::RenderWMF(const _bstr_t& target, const _bstr_t& arguments) {
  return Render(Path(), &FRWGraphicsExport::ExportWMF, target, arguments);
}
_bstr_t CFile::RenderJPG(const _bstr_t& target, const _bstr_t& arguments) {
  return Render(Path(), &FRWGraphicsExport::ExportJPG, target, arguments);
}
_bstr_t CFile::RenderPNG(const _bstr_t& target, const _bstr_t& arguments) {
  return Render(Path(), &FRWGraphicsExport::ExportPNG, target, arguments);
}
_bstr_t CFile::RenderBMP(const _bstr_t& target, const _bstr_t& arguments) {
  return Render(Path(), &FRWGraphicsExport::ExportBMP, target, arguments);
}
_bstr_t CFile::RenderAsIs(const _bstr_t& target, const _bstr_t& arguments) {
  return Render(Path(), &FRWGraphicsExport::ExportAsIs, target, arguments);
}

}  // namespace folvan
