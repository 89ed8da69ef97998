/*
 * Bridges Word's COM types and the add-in's own: pointers to the current selection and document,
 * BSTRs and variants turned into byte strings, and failures raised with a description. VariantText
 * ends in Text, so both treat null texts and the code page alike.
 */
#include "wordops/wordhelpers.h"

#include "platform/com/errorinfo.h"
#include "platform/win/crt.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/selection.h"

namespace vorm::wordops {

Word::SelectionPtr Selection() { return CurrentWordSelection(); }

Word::_DocumentPtr ActiveDocument() { return CurrentWordApplication()->GetActiveDocument(); }

VormString Text(const _bstr_t& text) {
  const char* p = text.length() ? static_cast<const char*>(text) : nullptr;
  return VormString(p);
}

VormString VariantText(const _variant_t& value) {
  // The true makes _bstr_t copy the string; the variant still owns its BSTR and frees it itself.
  if (value.vt == VT_BSTR) return Text(_bstr_t(value.bstrVal, true));
  _variant_t text;
  const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
  if (FAILED(hr)) _com_issue_error(hr);
  return Text(_bstr_t(text.bstrVal, true));
}

bool SameName(const char* a, const char* b) { return _stricmp(a ? a : "", b ? b : "") == 0; }

void RaiseWordError(HRESULT hr, const char* description) {
  ICreateErrorInfoPtr create;
  if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
    create->SetDescription(_bstr_t(description));
    IErrorInfoPtr info(create);
    // Detach gives the reference away: _com_error takes it over and releases it.
    if (info) throw _com_error(hr, info.Detach());
  }
  _com_issue_error(hr);
}

}  // namespace vorm::wordops
