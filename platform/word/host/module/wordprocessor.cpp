// libVormWordProcessor.so: the word processor as one library. It serves
// Word.Application in process (a program creating it by automation loads
// this library), exports wdCommandDispatch for the add-ins loaded into the
// process, and holds the wordhost program's main.
#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/word/basic/dispatch.h"
#include "platform/word/host/host.h"
#include "platform/word/host/program.h"
#include "platform/word/om/application.h"

namespace {

// Creating the class gives the application of the process: started (with
// its add-ins) on first use, the running one after that.
class WordApplicationClass : public vorm::atl::CoClass<WordApplicationClass, &vorm::word::om::CLSID_WordApplication> {
 public:
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Word::_Application* app = nullptr;
    HRESULT hr = vorm::word::host::StartApplication(&app);
    if (FAILED(hr)) return hr;
    hr = app->QueryInterface(riid, object);
    app->Release();
    return hr;
  }
};

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<WordApplicationClass>(
        vorm::word::om::CLSID_WordApplication,
        {"Word.Application.12", "Word.Application", "Vorm Word Processor Application", "Apartment"}),
};

vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
VORM_DEFINE_SERVER_EXPORTS(g_module)

extern "C" [[gnu::visibility("default")]] int VormWordHostMain(int argc, char** argv) {
  return vorm::word::host::RunProgram(argc, argv);
}
