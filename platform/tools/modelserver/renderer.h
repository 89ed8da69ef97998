// The diagram renderer's drawing: a diagram of the model fixture drawn from
// its views' positions with cairo, written as an enhanced metafile that
// holds the drawing as one bitmap.
//
// Fails with a RenderError: DV_E_FORMATETC when the diagram has no view to
// draw, DISP_E_OVERFLOW when a view lies beyond the 32-bit coordinates of
// the reported rectangle, E_FAIL when the file cannot be written.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/com/comdef.h"
#include "platform/tools/modelserver/fixture.h"

namespace vorm::modelserver {

class RenderError : public std::runtime_error {
 public:
  RenderError(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// The rectangle that holds every view, in diagram coordinates.
struct DrawnRectangle {
  long left = 0, top = 0, right = 0, bottom = 0;
};

DrawnRectangle RenderDiagram(const ModelFixture& model, const ElementEntry& diagram, const std::string& path);

}  // namespace vorm::modelserver
