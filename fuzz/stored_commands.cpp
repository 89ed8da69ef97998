// Harness for the stored forms of the commands (OPEN, DISPLAY, REPEAT with
// its chain, LIMIT with OMIT and OTHERWISE): the input is a stored form,
// read by its tag against the test domains (Shop, Folvan, and a domain with
// a password argument). A form that reads and is written must read again,
// and be written again byte for byte (but for the sign of a zero, see
// SettledSpelling): a template saved by us always opens, unchanged.
// The readable texts made from a stored form without look-ups, and the
// short form of LIMIT, are read too.
#include <cstdint>
#include <string>

#include "commands/connector.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "domains/tests/testdomains.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// Reads a stored form by its tag and writes it back; false when the tag
// names no command.
bool ReadAndWrite(const VormString& text, VormStatus& read, VormStatus& written, VormString& image) {
  switch (text.isEmpty() ? '\0' : text.c_str()[0]) {
    case 'C':
    case 'N': {
      Connector command(read, text);
      if (read.isOk()) image = command.writeImage(written);
      return true;
    }
    case 'F':
    case 'X': {
      Field command(read, text);
      if (read.isOk()) image = command.writeImage(written);
      return true;
    }
    case 'R':
    case 'Q': {
      Replicator command(read, text);
      if (read.isOk()) image = command.writeChainImage(written);
      return true;
    }
    case 'S': {
      Stipulator command(read, text);
      if (read.isOk()) image = command.writeImage(written);
      return true;
    }
    default:
      return false;
  }
}

// The domains the forms name, made once: reading a form changes none of them.
void Setup() {
  static const bool done = [] {
    vorm::fuzz::Setup();
    vorm::testing::LoadTestMessages();
    vorm::fuzz::KeepInView(0, vorm::testing::MakeShopDomain());
    VormStatus status;
    vorm::fuzz::KeepInView(1, new vorm::testing::FolvanDomain(status));
    auto* login = new vorm::testing::FlaggedDomain(status, "Login", 1, 0, 0);
    vorm::fuzz::KeepInView(2, login);
    login->getClasses();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    arguments.Append(VormAttribute("User", 2, VormClass::undefinedClass()));
    arguments.Append(VormAttribute("Password", 2, VormClass::undefinedClass()));
    login->addClass("Account", arguments, KQ_TUnboundedCollection<VormClass>(), nullptr);
    return true;
  }();
  (void)done;
}

// The one spelling that may change when a written form is written again: a
// negative number that rounds to zero is written "-0.000", which reads as
// zero, which is written "0.000". The same number either way.
std::string SettledSpelling(const VormString& image) {
  std::string text = image.str();
  for (size_t at = text.find("N-0.000"); at != std::string::npos; at = text.find("N-0.000", at))
    text.erase(at + 1, 1);
  return text;
}

void CheckRoundTrip(const VormString& text) {
  VormStatus read, written;
  VormString image;
  if (!ReadAndWrite(text, read, written, image) || !read.isOk()) return;
  if (!written.isOk()) {
    if (written.getCode() == 0) vorm::fuzz::Fail("a failed write without a status code: " + text.str());
    return;
  }
  VormStatus reread, rewritten;
  VormString again;
  ReadAndWrite(image, reread, rewritten, again);
  if (!reread.isOk())
    vorm::fuzz::Fail("a written form does not read back: \"" + image.str() + "\" (" + reread.getText().str() +
                     ") from \"" + text.str() + "\"");
  if (!rewritten.isOk() || SettledSpelling(again) != SettledSpelling(image))
    vorm::fuzz::Fail("a form read back is written differently: \"" + image.str() + "\" -> \"" + again.str() + "\"");
}

void ReadOtherForms(const VormString& text) {
  VormStatus status;
  FieldImageText(status, text);
  ParseReplicatorText(status, text);
  ParseStipulatorText(status, text);
  Stipulator shortForm = Stipulator::fromShortForm(status, text);
  if (status.isOk()) shortForm.writeImage(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  // Stored forms are texts of comments: they end at a zero byte.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const VormString text(bytes.c_str());
  CheckRoundTrip(text);
  ReadOtherForms(text);
  return 0;
}
