// The remote-report locator the launcher hands to the add-in:
//
//   Murrel:<record>:Path=<path>,UserName=<user>,Password=<password>
//
// "Murrel" is the change-request tracker's domain; the path is the record
// path up to its first ":" without trailing blanks, with "<prefix>::" in
// front when a path prefix is given. A value that holds a ",", "|" or a
// quote is written quoted, 'value' with \' and \\ inside, so that no field
// can add or replace an item of the locator. The password is written last
// and as it is (everything after "Password=" is the password), quoted only
// when it begins with a quote. A record identifier that holds a separator
// (":", ",", "|", "=") is refused: it stands where the locator names its
// class, which is never quoted, and would end it early, so that the add-in
// read another record, or items of the caller's making.
//
// A locator of another domain may also be given whole; the login is then
// put at its end the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorm::launcher {

struct ReportFields {
  std::string record;      // the record identifier
  std::string recordPath;  // the record path, cut at its first ":"
  std::string user;
  std::string password;
  std::string pathPrefix;  // optional
};

// The fields of a Windows-style command-line text: the texts between the
// first five pairs of double quotes; missing fields are empty.
ReportFields FieldsFromQuotedText(const std::string& text);
// The fields of an argument list, in order; missing fields are empty.
ReportFields FieldsFromArguments(const std::vector<std::string>& arguments);

// A locator and the login that goes at its end.
struct ReportLocator {
  std::string objects;  // "<domain>:<class>:<items>", further objects after "|"
  bool login = false;
  std::string user;  // as the locator holds it (quoted when needed)
  std::string password;  // the same
  // The whole text: the objects, then ",UserName=<user>,Password=<password>".
  std::string text() const;
};

// The tracker's locator, or nothing when the record identifier cannot be
// written into one.
std::optional<ReportLocator> TrackerLocator(const ReportFields& fields);
// Its whole text.
std::optional<std::string> BuildLocatorString(const ReportFields& fields);

// A locator of any domain given whole, "<domain>:<class>:<items>" with
// further objects "|<class>:<items>", each item "name=value": true when it
// reads so. A value holding a quote must be quoted as above; a quoted value
// may hold ",", "|", ":" and "=" of its own. It may not carry a login of its
// own (an item named UserName or Password, in any case): the login is added
// by GivenLocator.
bool IsReportLocator(const std::string& locator);
// A locator given whole with its login (the user quoted like the fields
// above); no login when no user is given.
ReportLocator GivenLocator(const std::string& locator, const std::string& user, const std::string& password);

}  // namespace vorm::launcher
