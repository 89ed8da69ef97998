// The add-in's one suite-library object ("vorm_word", version 3.5), made on
// first use and kept for the process; the About dialog's suite button and
// the extended-help command use it. Its operations raise _com_error (see
// suiteobjects.h); callers show such an error with HalvernSuite::DisplayError.
#pragma once

#include "ui/options/suiteobjects.h"

class VormSuiteObject : public HalvernSuite::SuiteObjects {
 public:
  VormSuiteObject();

 protected:
  _bstr_t pathText() const override;
  _bstr_t productText() const override;
  _bstr_t toolText() const override;
  _bstr_t itemText() const override;
  _bstr_t operationText() const override;
  _bstr_t requestText() const override;
};

// The process-wide object, made on the first call; never null. When it
// cannot be made (no memory) std::bad_alloc is raised and the next call
// tries again: its callers call through the pointer at once, so a null
// answer would crash them, where the raised failure reaches their own
// message (the About dialog's and the extended help's).
VormSuiteObject* GetSuiteObject();
// Deletes it; the next GetSuiteObject makes a new one. The add-in never
// calls it; tests do.
void ReleaseSuiteObject();
