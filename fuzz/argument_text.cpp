// Harness for the adapters' argument texts: the input is read as an
// argument text; what reads is written, and the written text must read
// again and be written the same way. Then the input is stored as a value,
// which must come back unchanged from the written text: values are any text.
#include <cstdint>
#include <string>

#include "adapters/framework/stringparam.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/win/codepage.h"

namespace {

// Reads a text; the failure code of a text that does not read, else 0.
int Read(const std::u16string& text, std::u16string& written) {
  try {
    CStringParam param(text.c_str());
    written = static_cast<const OLECHAR*>(param.ToText());
    return 0;
  } catch (const CStringParamError& error) {
    return error.code;
  }
}

std::string Narrow(const std::u16string& text) { return vorm::win::FromUtf16(text); }

void CheckRoundTrip(const std::u16string& input) {
  std::u16string written;
  if (int code = Read(input, written)) {
    if (code != CStringParamError::kIncomplete && code != CStringParamError::kUnexpected) {
      vorm::fuzz::Fail("a reading failure code other than 2 or 3: " + std::to_string(code));
    }
    return;
  }
  std::u16string again;
  if (Read(written, again) != 0) vorm::fuzz::Fail("a written text does not read back: " + Narrow(written));
  if (again != written) vorm::fuzz::Fail("a text read back is written differently: " + Narrow(written));
}

void CheckValue(const std::u16string& value) {
  CStringParam built(nullptr);
  built.AddSegment(u"File", true);
  built.AddArgument(u"Path", value.c_str());
  const _bstr_t written = built.ToText();
  std::u16string back;
  try {
    CStringParam read(written);
    read.SelectSegment(u"File");
    back = static_cast<const OLECHAR*>(read.GetArgument(u"Path"));
  } catch (const CStringParamError& error) {
    vorm::fuzz::Fail("a text with a written value does not read back (" + std::to_string(error.code) +
                     "): " + Narrow(static_cast<const OLECHAR*>(written)));
  }
  if (back != value) vorm::fuzz::Fail("a value does not read back as written: " + Narrow(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  // Argument texts reach the adapters as BSTRs and are read up to their
  // first zero.
  const std::u16string text = vorm::win::ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  const std::u16string input(text.c_str());
  CheckRoundTrip(input);
  CheckValue(input);
  return 0;
}
