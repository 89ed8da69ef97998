// Small helpers of the Word operations: the selection and the active
// document, texts between BSTRs and our byte strings, the variants Word's
// optional arguments take, the guarded count reads, and putting things back
// after a failure. Used by the Word operations, the document layer and the
// add-in shell.
#pragma once

#include <utility>

#include "wordops/wordapplication.h"
#include "base/vormstring.h"

namespace vorm::wordops {

// The word processor's selection and its active document, raising
// E_POINTER when the add-in is not connected.
Word::SelectionPtr Selection();
Word::_DocumentPtr ActiveDocument();

// A text from Word in the process code page; a null text is "".
VormString Text(const _bstr_t& text);
// A value of any type as text (VT_BSTR unchanged, anything else through
// VariantChangeType); raises the conversion's failure.
VormString VariantText(const _variant_t& value);
// Names compared as the C runtime does, ignoring letter case.
bool SameName(const char* a, const char* b);

// Word's boolean: -1 true, 0 false.
inline VARIANT_BOOL WordBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Optional arguments: a 32-bit integer, a 16-bit integer, a boolean, and the
// omitted argument.
inline _variant_t Long(LONG value) { return _variant_t(static_cast<int>(value)); }
inline _variant_t Short(short value) { return _variant_t(value); }
inline _variant_t Boolean(bool value) { return _variant_t(WordBool(value), VT_BOOL); }
inline _variant_t Omitted() { return vtMissing; }

// The one read of a collection's Count before stepping through it: an error
// counts as 0.
template <class Read>
LONG CountOrZero(Read&& read) {
  try {
    return std::forward<Read>(read)();
  } catch (const _com_error&) {
    return 0;
  }
}

// Runs `step`, dropping a COM failure of it: a clean-up after a failure must
// not hide the failure itself. Any other failure goes on.
template <class Step>
void IgnoringComError(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const _com_error&) {
  }
}

// Runs `work`; when it fails, runs `undo` (its COM failure dropped) and lets
// the failure go on unchanged.
template <class Work, class Undo>
void UndoOnFailure(Work&& work, Undo&& undo) {
  try {
    std::forward<Work>(work)();
  } catch (...) {  // not swallowed: whatever failed is undone and raised again as it was
    IgnoringComError(std::forward<Undo>(undo));
    throw;
  }
}

// Raises `hr` with a description, as a failing member of Word would.
[[noreturn]] void RaiseWordError(HRESULT hr, const char* description);

}  // namespace vorm::wordops
