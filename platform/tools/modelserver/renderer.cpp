#include "platform/tools/modelserver/renderer.h"
namespace vorm::modelserver {
DrawnRectangle RenderDiagram(const ModelFixture&, const ElementEntry&, const std::string&) {
  throw RenderError(static_cast<HRESULT>(0x80040064), "not built yet");
}
}  // namespace vorm::modelserver
