// Harness for the remote report's fields and locators as the launcher
// (vormreport) takes them: the input is read as the one quoted text of the
// five tracker fields, as an argument list (arguments separated by zero
// bytes) and as a locator given whole (--locator, with the login of the
// fields). A record identifier holding a separator must be refused; every
// locator made must read back, as the add-in and the web-page generator
// read it, with the objects, the record path, the user and the password
// that went in: no field may add, replace or hide an item.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/remotereport.h"
#include "base/vormstring.h"
#include "fuzz/support/fuzz_support.h"
#include "generator/core/locatoritems.h"
#include "launcher/locator.h"
#include "webgen/shell/requests.h"

namespace {

using vorm::launcher::ReportFields;
using vorm::launcher::ReportLocator;

constexpr size_t kFieldCount = 5;

// The record path as the locator must carry it: cut at its first ":",
// without trailing blanks, behind the prefix and "::" when one is given.
std::string ExpectedPath(const ReportFields& fields) {
  std::string path = fields.recordPath.substr(0, fields.recordPath.find(':'));
  const size_t last = path.find_last_not_of(" \t");
  path.erase(last == std::string::npos ? 0 : last + 1);
  return fields.pathPrefix.empty() ? path : fields.pathPrefix + "::" + path;
}

// The login as the add-in and the web-page generator take it off the text:
// the objects must be left as they were written.
void CheckLogin(const ReportLocator& locator, const std::string& user, const std::string& password) {
  const std::string text = locator.text();
  std::string objects = text, readUser, readPassword;
  if (!vorm::webgen::TakeLogin(objects, readUser, readPassword))
    vorm::fuzz::Fail("the web-page generator finds no login in " + text);
  if (objects != locator.objects || readUser != user || readPassword != password)
    vorm::fuzz::Fail("the web-page generator reads another login or other objects from " + text);
  VormString rest(text.c_str()), addInUser, addInPassword;
  if (!vorm::addin::TakeLoginData(rest, addInUser, addInPassword))
    vorm::fuzz::Fail("the add-in finds no login in " + text);
  if (rest.str() != locator.objects || addInUser.str() != user || addInPassword.str() != password)
    vorm::fuzz::Fail("the add-in reads another login or other objects from " + text);
}

void CheckTrackerLocator(const ReportFields& fields) {
  if (fields.record.empty()) return;  // refused before any locator is made
  const std::optional<ReportLocator> locator = vorm::launcher::TrackerLocator(fields);
  const bool separator = fields.record.find_first_of(":,|=") != std::string::npos;
  if (locator.has_value() == separator)
    vorm::fuzz::Fail("the record identifier \"" + fields.record + "\" is " + (separator ? "taken" : "refused"));
  if (!locator) return;
  const std::string head = "Murrel:" + fields.record + ":";
  if (locator->objects.rfind(head, 0) != 0) vorm::fuzz::Fail("the tracker's locator begins otherwise: " + locator->objects);
  // The items of the object, as the generator binds them to the template.
  std::vector<vorm::generator::LocatorItem> items;
  if (!vorm::generator::ReadLocatorItems(locator->objects.substr(head.size()), items) || items.size() != 1 ||
      items[0].name != "Path" || items[0].value != ExpectedPath(fields))
    vorm::fuzz::Fail("the tracker's locator does not read back with its path: " + locator->objects);
  CheckLogin(*locator, fields.user, fields.password);
}

void CheckGivenLocator(const std::string& text, const std::string& user, const std::string& password) {
  if (!vorm::launcher::IsReportLocator(text)) return;
  const ReportLocator locator = vorm::launcher::GivenLocator(text, user, password);
  if (locator.objects != text) vorm::fuzz::Fail("a locator given whole is changed: " + text);
  if (!user.empty()) CheckLogin(locator, user, password);
}

// The arguments of a command line: the texts between zero bytes.
std::vector<std::string> Arguments(const std::string& input) {
  std::vector<std::string> arguments;
  for (size_t from = 0; from <= input.size();) {
    const size_t end = std::min(input.find('\0', from), input.size());
    arguments.push_back(input.substr(from, end - from));
    from = end + 1;
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorm::fuzz::Setup();
  const std::string input(reinterpret_cast<const char*>(data), size);
  // One argument holds the quoted text; no argument holds a zero byte.
  const std::vector<std::string> arguments = Arguments(input);
  if (arguments.size() == 1) CheckTrackerLocator(vorm::launcher::FieldsFromQuotedText(input));
  if (arguments.size() <= kFieldCount) CheckTrackerLocator(vorm::launcher::FieldsFromArguments(arguments));
  // The first argument as a locator given whole, the next two as its login.
  CheckGivenLocator(arguments[0], arguments.size() > 1 ? arguments[1] : "", arguments.size() > 2 ? arguments[2] : "");
  return 0;
}
