// The one guard of the handlers the word processor calls on the add-in (its
// buttons and its application events): nothing is thrown back at the word
// processor. What a handler throws is logged with the handler's name, shown
// to the user and answered as the handler's HRESULT, with the error
// information naming the add-in; the kit's guard (platform/com/atl/guard.h)
// answers it, a thrown value of no exception class included.
//
//   HRESULT VormWordAddIn::OnButtonClick(...) {
//     return GuardHandler("OnButtonClick", [&] { ...; return S_OK; });
//   }
#pragma once

#include <string>
#include <tuple>
#include <utility>

#include "base/status.h"
#include "platform/com/atl/guard.h"

namespace vorm::addin {

vorm::atl::ErrorAnswer AnswerHandlerStatus(const VormStatus& status);

// What the add-in's steps throw: COM errors and statuses.
struct HandlerErrors {
  using Rows = std::tuple<vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>,
                          vorm::atl::Catch<VormStatus, &AnswerHandlerStatus>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The add-in ran out of memory";
};

// Logs and shows the failure of `handler`; the HRESULT the handler answers.
HRESULT ReportHandlerFailure(const char* handler, const vorm::atl::ErrorAnswer& answer);

template <class Body>
HRESULT GuardHandler(const char* handler, Body&& body) {
  return vorm::atl::GuardWith<HandlerErrors>(
      std::forward<Body>(body),
      [handler](const vorm::atl::ErrorAnswer& answer) { return ReportHandlerFailure(handler, answer); });
}

}  // namespace vorm::addin
