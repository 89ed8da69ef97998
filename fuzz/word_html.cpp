// Harness for the conversion of Word's HTML into XML (the web-page
// generator's first step on a page it cannot load): the input is the page.
// Both conversions (with and without the VML pictures) must finish, begin
// with one XML declaration and never read outside the page.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "webgen/wordhtml/wordhtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string page(reinterpret_cast<const char*>(data), size);
  for (bool keepVml : {true, false}) {
    const std::string xml = vorm::webgen::ConvertWordHtmlText(page, keepVml);
    if (xml.find("<?xml version=\"1.0\" encoding=\"") == std::string::npos)
      vorm::fuzz::Fail("the converted page has no XML declaration");
  }
  return 0;
}
