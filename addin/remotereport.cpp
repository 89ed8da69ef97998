#include "addin/remotereport.h"

#include <algorithm>
#include <optional>
#include <string>

#include "addin/commandwrapper.h"
#include "base/lindelerate.h"
#include "addin/generatorservices.h"
#include "addin/remoteservices.h"
#include "addin/webpagerun.h"
#include "ui/wizards/templatechooser.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocstate.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "document/checks.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"
#include "platform/word/om/application.h"

using namespace vorm::wordops;

namespace vorm::addin {

const char kLocatorKey[] = "SOFTWARE\\Halvern Software\\VormWord";

namespace {

constexpr const char* kLocatorValue = "LOCATOR";
constexpr const char* kUserNameTag = ",UserName";
constexpr const char* kPasswordTag = ",Password";
// Everything of a locator from its first secret on, as a trace shows it: an
// unquoted password runs to the end of the locator.
constexpr const char* kTraceMask = "********";
constexpr const char* kSecretWord = "password";

void Trace(const char* label, const VormString& text) {
  VormString line(label);
  line.append(text);
  ShowMessage(line.c_str(), MB_OK);
}

VormString ReadLocator(ILindelerate* lindel, const _bstr_t& root, const _bstr_t& key, const _bstr_t& value) {
  BSTR text = nullptr;
  if (FAILED(lindel->GetRegString(root, key, value, &text))) return VormString();
  return Text(_bstr_t(text, false));
}

// The locator is for this one report: what the launcher left for the user
// is not kept once read (a password may be in it).
void ForgetUserLocator() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLocatorKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, kLocatorValue);
  RegCloseKey(key);
}

// Where `tag` stands in the text from `from` on, outside the quoted values
// of its items (a value beginning with a quote after its "=", in which a
// backslash keeps the next character); npos when it does not.
size_t FindUnquoted(const std::string& text, const std::string& tag, size_t from) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (quoted) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '\'') quoted = false;
    } else if (text[i] == '\'' && i > 0 && text[i - 1] == '=') {
      quoted = true;
    } else if (i >= from && text.compare(i, tag.size(), tag) == 0) {
      return i;
    }
  }
  return std::string::npos;
}

// A value as the launcher writes it: quoted ('...' with \' and \\ inside)
// or as it is.
std::string Unquoted(const std::string& value) {
  if (value.empty() || value[0] != '\'') return value;
  std::string text;
  for (size_t i = 1; i < value.size() && value[i] != '\''; ++i)
    text.push_back(value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i]);
  return text;
}

struct HandedOverLogin {
  std::string user, password;
};

std::optional<HandedOverLogin>& PendingHandOver() {
  static std::optional<HandedOverLogin> login;
  return login;
}

// The handed-over login, taken: it serves one report whatever becomes of it.
std::optional<HandedOverLogin> TakeHandedOverLogin() {
  std::optional<HandedOverLogin> login;
  login.swap(PendingHandOver());
  return login;
}

// The login at the end of a locator without one of its own.
void AddLogin(VormString& locator, const std::optional<HandedOverLogin>& login) {
  if (!login || locator.isEmpty() || FindUnquoted(locator.str(), kUserNameTag, 0) != std::string::npos) return;
  locator = VormString(locator.str() + kUserNameTag + "=" + login->user + kPasswordTag + "=" + login->password);
}

// The last remote report's outcome, until the launcher takes it.
struct RemoteReportOutcome {
  int made = -1;  // -1 none since the last take, 0 not made, 1 made
  std::string reason;
};

RemoteReportOutcome& LastOutcome() {
  static RemoteReportOutcome outcome;
  return outcome;
}

// Where the report being made went, once it is saved.
VormString& MadeReportPlace() {
  static VormString place;
  return place;
}

// "" when the report was made, else why not.
void RecordOutcome(const VormString& failure) {
  LastOutcome().made = failure.isEmpty() ? 1 : 0;
  LastOutcome().reason = failure.isEmpty() ? MadeReportPlace().str() : failure.str();
  MadeReportPlace() = VormString();
}

bool CreateLindel(ILindeleratePtr& lindel) {
  if (SUCCEEDED(lindel.CreateInstance(kLindelerateProgId))) return true;
  ShowResourceMessage(kMsgNoWebPageGenerator, MB_OK | MB_ICONERROR);
  return false;
}

// The registered domain of that name (letter case aside); false when none is.
bool FindRegisteredDomain(const VormString& name, VormDomainHandle& found) {
  auto& domains = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < domains.Length(); ++i) {
    if (!SameName(domains[i].getName(), name)) continue;
    found = domains[i];
    return true;
  }
  return false;
}

// "" when the web-page generator filled the page whole and put it in place,
// else why not (an earlier page is then kept as it was, and what was
// written beside it, as the generator told).
VormString MakeWebPage(const VormString& domainName, const VormString& locator, const VormString& templatePath) {
  // Refused before anything is written, as Generate Web Page refuses it. The
  // chosen template comes from the domain's templates folder, where a user
  // may have generated one within itself (Generate Batch) or put a command
  // in a text box: neither gives a page.
  if (const std::optional<VormString> refused = WebPageRefusal()) return *refused;
  VormString folder = EnvironmentVariable("GeneratedRptDir").getValue();
  if (folder.isEmpty()) folder = GetWordDocumentFolder();
  VormString name = folder;
  name.append('/');
  name.append(GetActiveDocumentShortName());

  const WorkingWebPage page(name);
  RestyleAndHideCommentMarks();
  page.saveActiveDocument();
  UpdateDateFields();
  SaveActiveDocument();
  CloseActiveDocument(0);
  if (!TemplateDocumentHasText(GetAttachedTemplateName())) OpenWordDocument(templatePath, true);

  ILindeleratePtr lindel;
  if (!CreateLindel(lindel)) return LoadResourceString(kMsgNoWebPageGenerator);
  LONG ready = 0;
  lindel->Init(&ready);
  if (!ready) return LoadResourceString(kMsgWebPageGeneratorNotStarted);
  LONG filling = kPageFilled;
  lindel->GenerateFromObjectIds(_bstr_t(page.working().c_str()), _bstr_t(domainName.c_str()),
                                _bstr_t(locator.c_str()), &filling);
  const VormString reason = PageFillingReason(filling);
  if (reason.isEmpty()) MadeReportPlace() = page.page();
  return reason;
}

}  // namespace

bool TakeLoginData(VormString& locator, VormString& user, VormString& password) {
  const std::string& text = locator.str();
  const size_t userAt = FindUnquoted(text, kUserNameTag, 0);
  if (userAt == std::string::npos) return false;
  const size_t passwordAt = FindUnquoted(text, kPasswordTag, userAt);
  if (passwordAt == std::string::npos) return false;
  const size_t userEquals = text.find('=', userAt);
  user = userEquals < passwordAt ? VormString(Unquoted(text.substr(userEquals + 1, passwordAt - userEquals - 1)))
                                 : VormString();
  const size_t passwordEquals = text.find('=', passwordAt);
  password = passwordEquals == std::string::npos ? VormString() : VormString(Unquoted(text.substr(passwordEquals + 1)));
  locator = VormString(text.substr(0, userAt));
  return true;
}

int TakeRemoteReportOutcome(char* reason, int size) {
  const RemoteReportOutcome outcome = LastOutcome();
  LastOutcome() = RemoteReportOutcome();
  if (reason && size > 0) {
    const size_t kept = std::min(outcome.reason.size(), static_cast<size_t>(size - 1));
    outcome.reason.copy(reason, kept);
    reason[kept] = '\0';
  }
  return outcome.made;
}

void HandOverRemoteReportLogin(const char* user, const char* password) {
  PendingHandOver() = HandedOverLogin{user ? user : "", password ? password : ""};
}

namespace {

// Where the secret of an item that names one (vorm::domains::IsSecretName)
// begins: behind its "=", or behind the word in a name without "=".
std::optional<size_t> SecretValueAt(const std::string& text, size_t begin, size_t end) {
  const std::string item = text.substr(begin, end - begin);
  const size_t equals = item.find('=');
  const std::string name = item.substr(0, equals);
  if (!vorm::domains::IsSecretName(name)) return std::nullopt;
  if (equals != std::string::npos) return begin + equals + 1;
  const std::string lower = ToLower(VormString(name)).str();
  return begin + lower.find(kSecretWord) + std::char_traits<char>::length(kSecretWord);
}

}  // namespace

VormString MaskedLocator(const VormString& locator) {
  const std::string& text = locator.str();
  bool quoted = false;
  size_t item = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ',';
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '\'') quoted = false;
      continue;
    }
    if (c == '\'' && i > 0 && text[i - 1] == '=') {
      quoted = true;
      continue;
    }
    if (c != ',' && c != '|' && c != ':') continue;
    // What ends at ":" is a domain or a class, not an argument.
    if (c != ':')
      if (std::optional<size_t> secret = SecretValueAt(text, item, i))
        return VormString(text.substr(0, *secret) + kTraceMask);
    item = i + 1;
  }
  return locator;
}

VormString RemoteReportKeyword(const VormDomainHandle& domain, VormString rest) {
  VormString keyword;
  while (rest.indexOf(':') >= 0) {
    VormString className;
    SplitFirst(rest, className, ':');
    VormStatus status;
    keyword.append(VormClass(domain, className, status).getAlias());
    // A quoted value may hold a "|" of its own.
    const size_t bar = FindUnquoted(rest.str(), "|", 0);
    if (bar == std::string::npos)
      rest.clear();
    else
      rest.removeLeading(static_cast<int>(bar + 1));
    if (rest.indexOf(':') >= 0) keyword.append(':');
  }
  return keyword;
}

void StartRemoteReport() {
  const std::optional<HandedOverLogin> login = TakeHandedOverLogin();
  ILindeleratePtr lindel;
  if (!CreateLindel(lindel)) return;
  VormString locator;
  try {
    const _bstr_t key(kLocatorKey), value(kLocatorValue);
    locator = ReadLocator(lindel, _bstr_t("HKCU"), key, value);
    if (!locator.isEmpty())
      ForgetUserLocator();
    else
      locator = ReadLocator(lindel, _bstr_t("HKLM"), key, value);
  } catch (const _com_error&) {
    return;  // a text that cannot become a COM string
  }
  lindel = nullptr;
  AddLogin(locator, login);
  RemoteReportWizard(locator.c_str());
  CloseBlankDocuments();
}

void RemoteReportWizard(const char* locatorText) {
  CommandScope scope("RemoteReportWizard");
  const VormString locator(locatorText);
  const bool tracing = EnvironmentVariable("DebugArea").getValue() == "VORMWORD";
  VormString rest = locator;
  VormString domainName;
  SplitFirst(rest, domainName, ':');
  if (tracing) Trace("LocatorStr: ", MaskedLocator(locator));

  VormDomainHandle domain;
  if (!FindRegisteredDomain(domainName, domain)) {
    // Said, not silently dropped: the user (or the tool that asked) asked
    // for this report, and a silent end looks like a report still coming.
    ShowWarning(kMsgNoDomainNamed, domainName);
    RecordOutcome(FormatResourceString(kMsgNoDomainNamed, domainName));
    return;
  }
  // The keyword comes from the items alone: nothing of the login reaches it.
  // A user name or password holding ":" would otherwise be looked up as a
  // class, and its text shown in the dialog's keyword.
  VormString items = rest, user, password;
  TakeLoginData(items, user, password);
  const VormString keyword = RemoteReportKeyword(domain, items);
  if (tracing) Trace("KeyWord: ", keyword);

  RecordOutcome(RunForReason("RemoteReportWizard", [&] {
    CurrentWordApplication()->Activate();
    // The chooser looks the domain up by its registered name, whatever
    // letter case the locator gave.
    ReportTemplateChooser chooser(domain.getName(), keyword);
    const int endCode = chooser.run();
    const VormString templatePath = chooser.chosenPath();
    if (templatePath.isEmpty()) return LoadResourceString(kMsgNoReportTemplateChosen);
    return RunRemoteReport(domainName, locator, endCode, templatePath);
  }));
}

VormString RunRemoteReport(const VormString& domainName, const VormString& locator, int endCode,
                           const VormString& templatePath) {
  OpenDocumentByName(templatePath, false);
  ResetDocumentMap();

  VormString bound = locator, user, password;
  if (TakeLoginData(bound, user, password)) {
    SetRemoteLoginDomain(domainName.c_str());
    SetRemoteLoginUser(user.c_str());
    SetRemoteLoginPassword(password.c_str());
  }
  if (endCode == 1) return MakeWebPage(domainName, locator, templatePath);
  // A report that was made is the user's to read, errors marked or not.
  VormStatus status;
  const GenerationOutcome outcome = GenerateActiveDocument(vorm::generator::kModeRemoteReport, bound, status);
  if (!outcome.made) return outcome.why;
  MadeReportPlace() = GetActiveDocumentFullName();  // the report, saved where it goes
  return VormString();
}

}  // namespace vorm::addin
