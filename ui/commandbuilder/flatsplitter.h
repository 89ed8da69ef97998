// The splitter of the command-builder window: a static splitter whose pane
// borders are drawn flat and whose bars are drawn as etched edges. Sizing,
// tracking and the layout are the standard splitter's. Drawing never fails.
#pragma once

#include "platform/mfc/splitter.h"

namespace vorm::commandbuilder {

class FlatSplitterWnd : public CSplitterWnd {
 public:
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;
  void DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight) override;
};

}  // namespace vorm::commandbuilder
