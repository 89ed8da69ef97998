// The imaging control's error table for the guard around its members. The
// members answer their own failures (result codes, Error); the guard answers
// only what is thrown inside them, with error information naming the control
// as source. Magick's failures become result codes inside the picture, so no
// row of the control's own is needed.
#pragma once

#include <tuple>
#include <utility>

#include "platform/com/atl/guard.h"
#include "platform/tools/imaging/control.h"

namespace vorm::tools::imaging {

struct ImagingErrors : vorm::atl::ReportedBy<&CLSID_ImagingControl> {
  using Rows = std::tuple<>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The imaging control ran out of memory";
};

// Runs the body of a member on the guard; the control's errors name no
// interface, as its own Error calls do.
template <class F>
HRESULT Guarded(F&& body) {
  return vorm::atl::Guard<ImagingErrors>(GUID_NULL, std::forward<F>(body));
}

}  // namespace vorm::tools::imaging
