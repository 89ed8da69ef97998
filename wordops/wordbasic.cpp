#include "wordops/wordbasic.h"

#include <string>

#include "wordops/wordhelpers.h"
#include "platform/mfc/oledispatch.h"
#include "platform/word/om/application.h"

using namespace vorm::wordops;

namespace {

// The WordBasic object in a driver that lets it go when the call ends, and
// the dispatch number of `name`. A name WordBasic does not know shows up as
// the failure of the call.
DISPID Prepare(COleDispatchDriver& driver, const char* name) {
  IDispatchPtr wordBasic = CurrentWordApplication()->GetWordBasic();
  if (!wordBasic) _com_issue_error(E_POINTER);
  driver.AttachDispatch(wordBasic.Detach(), TRUE);
  _bstr_t member(name);
  LPOLESTR names[] = {static_cast<OLECHAR*>(member)};
  DISPID id = DISPID_UNKNOWN;
  driver.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

}  // namespace

void WordBasicEditGoto(const VormString& target) {
  static const BYTE kParams[] = VTS_BSTR;
  COleDispatchDriver driver;
  const DISPID id = Prepare(driver, "WW7_EditGoto");
  driver.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, target.c_str());
}

VormString WordBasicStyleName() {
  static const BYTE kParams[] = VTS_NONE;
  COleDispatchDriver driver;
  const DISPID id = Prepare(driver, "StyleName$");
  std::string name;
  driver.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &name, kParams);
  return VormString(name);
}
