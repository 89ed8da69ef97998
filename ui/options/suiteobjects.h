// The client side of the maker's suite library: `HalvernSuite::SuiteObjects`,
// the base a product derives from to use the suite's About box and extended
// help, and `HalvernSuite::DisplayError` for COM errors. The library is the
// COM server "HalvernSuite.SuiteObjects" (platform/tools/suite); the object
// is created on first use and told the product's name, version and six
// texts then. Every operation raises a _com_error when the server cannot be
// created or refuses the call.
#pragma once

#include "platform/com/comdef.h"
#include "platform/tools/suite/suite_interfaces.h"

namespace HalvernSuite {

class SuiteObjects {
 public:
  SuiteObjects(const _bstr_t& productName, float version);
  SuiteObjects(const SuiteObjects&) = delete;
  SuiteObjects& operator=(const SuiteObjects&) = delete;
  virtual ~SuiteObjects();

  void AboutSuite();
  bool IsExtendedHelpAvailable();
  void InvokeExtendedHelp();

 protected:
  // The product's texts, in the suite's order.
  virtual _bstr_t pathText() const = 0;
  virtual _bstr_t productText() const = 0;
  virtual _bstr_t toolText() const = 0;
  virtual _bstr_t itemText() const = 0;
  virtual _bstr_t operationText() const = 0;
  virtual _bstr_t requestText() const = 0;

 private:
  ISuiteObjects* server();

  _bstr_t productName_;
  float version_;
  ISuiteObjectsPtr server_;
};

// Shows the error through the suite; when the suite cannot show it, in the
// add-in's own warning box. Never raises.
void DisplayError(const _com_error& error);

}  // namespace HalvernSuite
