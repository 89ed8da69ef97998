// The one guard around the body of a COM method of our servers. Inside a
// server a failure is thrown; the guard turns it into the method's HRESULT
// and the thread's error information, so that nothing is thrown across a
// COM call.
//
// Each server names its failures in an error table, a class with:
//
//   using Rows = std::tuple<Catch<SomeError, &AnswerSomeError>, ...>;
//                                     // tried in order, the first one that
//                                     // takes the exception answers it
//   static constexpr HRESULT kFailure = E_FAIL;   // the server's generic failure
//   static constexpr const char* kOutOfMemory = "The server ran out of memory";
//   static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid);
//                                     // leaves the error information and
//                                     // gives the method's HRESULT
//
// What no row takes gets the same last-resort answer on every server: out
// of memory E_OUTOFMEMORY with kOutOfMemory, any other std::exception
// kFailure with its text, and what is no exception class at all
// E_UNEXPECTED with kUnexpectedFailure: nothing passes a COM call.
//
//   HRESULT CThing::get_Name(BSTR* name) {
//     return vorm::atl::Guard<ThingErrors>(IThing::iid, [&] { ...; return S_OK; });
//   }
#pragma once

#include <cxxabi.h>

#include <cstddef>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/error.h"
#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"

namespace vorm::atl {

// The description of a failure that was thrown as no exception class.
inline constexpr const char* kUnexpectedFailure = "An unexpected failure happened in this object.";

// What a failure answers: its HRESULT and the description left as the
// thread's error information. `describe` false gives the HRESULT alone and
// leaves the error information as the failure left it (a callee's, passed
// on unchanged).
struct ErrorAnswer {
  HRESULT hr = E_FAIL;
  std::string text;
  bool describe = true;
};

// A row of an error table: exceptions of type E are answered by `answer`.
template <class E, ErrorAnswer (*answer)(const E&)>
struct Catch {
  using Exception = E;
  static ErrorAnswer Of(const E& error) { return answer(error); }
};

// A row answering E with a fixed HRESULT and the exception's what().
template <class E, HRESULT hr>
ErrorAnswer AnswerWhat(const E& error) {
  return {hr, error.what()};
}

// A row answer for _com_error, which a call to another COM object raises:
// its HRESULT, with the description it carries, or the system's text for
// the HRESULT when it carries none.
ErrorAnswer AnswerComError(const _com_error& error);

// Report for a table whose error information names the class `clsid` as
// its source (its ProgID when registered).
template <const CLSID* clsid>
struct ReportedBy {
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) { return ReportError(*clsid, text, iid, hr); }
};

namespace guard_detail {

// Runs the body inside one try per row: row 0 innermost, so the rows are
// tried in their order. A row that takes the exception fills `caught`.
template <class Rows, std::size_t N, class F>
HRESULT CatchRows(F& body, std::optional<ErrorAnswer>& caught) {
  if constexpr (N == 0) {
    return body();
  } else {
    using Row = std::tuple_element_t<N - 1, Rows>;
    try {
      return CatchRows<Rows, N - 1>(body, caught);
    } catch (const typename Row::Exception& error) {
      caught = Row::Of(error);
      return S_OK;
    }
  }
}

// Hands the answer to `fail`. The description is a courtesy: when leaving
// it fails (out of memory), the HRESULT goes back alone.
template <class Fail>
HRESULT Answer(Fail& fail, const ErrorAnswer& answer) noexcept {
  try {
    return fail(answer);
  } catch (const std::exception&) {
    return answer.hr;
  }
}

template <class Fail>
HRESULT Answer(Fail& fail, HRESULT hr, const char* text) noexcept {
  try {
    return fail(ErrorAnswer{hr, text});
  } catch (const std::exception&) {
    return hr;
  }
}

}  // namespace guard_detail

// Runs `body` (returning the method's HRESULT); a failure it throws goes,
// answered by Table, to `fail` (HRESULT(const ErrorAnswer&)), whose result
// the method returns. For methods that answer a failure in more than the
// error information (an EXCEPINFO); `fail` minds `describe` itself.
template <class Table, class F, class Fail>
HRESULT GuardWith(F&& body, Fail&& fail) {
  using Rows = typename Table::Rows;
  std::optional<ErrorAnswer> caught;
  try {
    const HRESULT hr = guard_detail::CatchRows<Rows, std::tuple_size_v<Rows>>(body, caught);
    if (!caught) return hr;
  } catch (const std::bad_alloc&) {
    return guard_detail::Answer(fail, E_OUTOFMEMORY, Table::kOutOfMemory);
  } catch (const std::exception& error) {
    return guard_detail::Answer(fail, Table::kFailure, error.what());
  } catch (abi::__forced_unwind&) {
    throw;  // a thread being cancelled is no failure of the method
  } catch (...) {
    // The boundary's last resort: what was thrown is of no known type.
    return guard_detail::Answer(fail, E_UNEXPECTED, kUnexpectedFailure);
  }
  return guard_detail::Answer(fail, *caught);
}

// Runs `body`; a failure becomes its HRESULT with the error information
// Table::Report leaves for interface `iid`.
template <class Table, class F>
HRESULT Guard(REFIID iid, F&& body) {
  return GuardWith<Table>(std::forward<F>(body), [&iid](const ErrorAnswer& answer) {
    return answer.describe ? Table::Report(answer.hr, answer.text, iid) : answer.hr;
  });
}

}  // namespace vorm::atl
