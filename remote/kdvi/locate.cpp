// Locating artifacts and log-in (locate.h).
#include "remote/kdvi/locate.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/logstream.h"
#include "base/messagebox.h"
#include "platform/secrets/secrets.h"
#include "platform/win/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "domains/attribute.h"
#include "domains/domainhandle.h"
#include "domains/loginprompt.h"
#include "domains/object.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

using vorm::domains::LoginAnswer;
using vorm::domains::LoginPrompt;
using vorm::domains::LoginRefusalText;
using vorm::domains::NewLoginPrompt;

constexpr const char* kWordSource = "Word";
constexpr const char* kTrackerDomain = "Murrel";
constexpr const char* kTrackerDatabaseType = "MurqDatabase";
constexpr const char* kRequirementsDomain = "Sarv";
constexpr const char* kFileSystemDomain = "Folvan";
constexpr const char* kFileNameArgument = "Filename";

struct Login {
  VormString user;
  VormString password;
};

// A log-in kept for later requests: its password is wiped when it is
// forgotten, replaced, or the add-in unloads (ResetLogins).
struct KeptLogin {
  VormString user;
  vorm::secrets::SecretString password;
};

std::map<std::string, KeptLogin>& LoginMemory() {
  static std::map<std::string, KeptLogin> memory;
  return memory;
}

struct PendingLogin {
  VormString domain;
  VormString user;
  vorm::secrets::SecretString password;
};

PendingLogin& Pending() {
  static PendingLogin pending;
  return pending;
}

bool EqualsIgnoringCase(const VormString& a, const char* b) { return ToUpper(a) == ToUpper(VormString(b)); }

// The tracker's "extra fields" answer, read once per process.
bool MinimizeSpace() {
  static const bool minimize = EqualsIgnoringCase(EnvironmentVariable("MurrelGetExtraFields").getValue(), "false");
  return minimize;
}

bool& FormattedTextAsHtml() {
  static bool asHtml = false;
  return asHtml;
}

bool IsLoginRefusal(HRESULT hr) { return hr == E_ACCESSDENIED || hr == E_PENDING; }

VormStatus NotFound(const VormString& requestText) {
  VormStatus status(kStatusValueNotBound, kMsgArtifactNotFound);
  status.appendText(MaskPasswordText(requestText));
  return status;
}

ICoreSessionPtr SessionOrThrow(const VormClass& cls) {
  ICoreSessionPtr session = GetKDVISession();
  if (!session) {
    Log(Format("Unable to evaluate OPEN command for domain %s in function locateArtifact\nClass name : %s\n"
               "Exception message : %s\n",
               cls.getDomain().getName(), cls.getName(), LoadResourceCString(kMsgDataServicesNotCreated)));
    throw OpenFailure(cls, LoadResourceCString(kMsgDataServicesNotCreated));
  }
  return session;
}

// The artifact cached under the masked text, if any.
IArtifactPtr FindCached(const VormString& requestText) {
  return KDVIObjectCache::instance().find(MaskPasswordText(requestText));
}

// What the user is told of a refusal before being asked again: that the
// user name or password was not accepted, when the log-in was refused; the
// core's description when one is wanted. The tool's own words of a refused
// log-in come wrapped by the adapter as a COM error ("Cannot locate Project -
// Internal COM error. 0x80040302: ..."), which tells a user nothing to act
// on: they go to the log.
VormString RefusalText(const _com_error& error) {
  if (error.Error() != E_ACCESSDENIED) return MaskPasswordText(Description(error));
  Log("--- The log-in was not accepted: " + MaskPasswordText(Text(error.Description())).str() + "\n");
  return LoginRefusalText(VormString());
}

// Resolves through the core; a log-in refusal comes back as `refused`
// with what to tell the user of it, other core failures are thrown.
IArtifactPtr Resolve(ICoreSession* session, const VormString& requestText, bool& refused, VormString& refusal) {
  refused = false;
  IArtifact* artifact = nullptr;
  HRESULT hr = session->raw_ResolveLocator(_bstr_t(requestText.c_str()), &artifact);
  if (IsLoginRefusal(hr)) {
    if (artifact != nullptr) artifact->Release();
    refused = true;
    try {
      vorm::remote::CheckResult(hr, session, ICoreSession::iid);
    } catch (const _com_error& error) {
      refusal = RefusalText(error);
    }
    return IArtifactPtr();
  }
  vorm::remote::CheckResult(hr, session, ICoreSession::iid);
  return IArtifactPtr(artifact, false);
}

// `label` null: the core broke other than by a COM error, with nothing
// more to say than where.
void LogLocateFailure(const VormClass& cls, const char* label, const VormString& detail) {
  const std::string where = Format("Unable to evaluate OPEN command for domain %s in function locateArtifact\n"
                                   "Class name : %s\n",
                                   cls.getDomain().getName(), cls.getName());
  if (label == nullptr) return Log(where);
  Log(where + Format("%s : %s\n", VormString(label), VormString(vorm::base::QuotedText(MaskPasswordText(detail).str()))));
}

// The value of the argument named "path" (any case), else of the last one:
// the settings-file section of a silent log-in.
VormString SilentLoginSection(const KQ_TCollection<VormAttributeValue>& arguments) {
  for (std::uint32_t i = 0; i < arguments.Length(); ++i)
    if (EqualsIgnoringCase(arguments.ItemAt(i)->attribute().getName(), "path")) return arguments.ItemAt(i)->toString();
  if (arguments.Length() == 0) return VormString();
  return arguments.ItemAt(arguments.Length() - 1)->toString();
}

bool SilentLoginApplies(const VormClass& cls) {
  return EqualsIgnoringCase(cls.getDomain().getName(), kRequirementsDomain) &&
         EqualsIgnoringCase(EnvironmentVariable("SarvSilentLogin").getValue(), "TRUE");
}

struct LoginOutcome {
  IArtifactPtr artifact;
  VormString requestText;
  Login login;
};

// Asks for a log-in; when the one tried before was refused, says so first
// (once), so that no question comes again without a word of why. OK goes
// on, Cancel cancels; a prompt that could not be shown ends the attempts
// without an object.
LoginAnswer AskAfter(LoginPrompt& prompt, VormString& refusal, Login& login) {
  if (!refusal.isEmpty()) ShowMessage(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
  refusal.clear();
  return prompt.ask(login.user, login.password);
}

VormStatus LoginCancelled() { return VormStatus(kStatusRemoteReportNotPrepared, kMsgLoginCancelled); }

// The log-in attempts: the dialog (or the settings file for a silent
// log-in) gives credentials until the core accepts them, the user
// cancels, or the dialog cannot be shown (the attempts then end without an
// object, which the OPEN reports as not found). A refused silent log-in falls back to the dialog once; when that
// is refused too the attempts end, so stored credentials the core keeps
// refusing never loop. `refusal` is what to say of a log-in refused before
// the attempts (one handed over or remembered), empty when none was tried;
// `triedUser` the user name of that log-in, which the question offers again
// (the user mistyped the password more often than the name).
LoginOutcome LogIn(ICoreSession* session, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                   long kind, const VormString& folder, VormString refusal, const VormString& triedUser) {
  LoginOutcome outcome;
  outcome.login.user = triedUser;
  std::unique_ptr<LoginPrompt> prompt = NewLoginPrompt(cls.getDomain().getAlias());
  bool silentRefused = false;
  for (;;) {
    LoginAnswer answer = LoginAnswer::kOk;
    bool silent = false;
    Login& login = outcome.login;
    if (!silentRefused && SilentLoginApplies(cls)) {
      VormString section = SilentLoginSection(arguments);
      login.user = ReadIniSetting(section, "UserName");
      login.password = ReadIniSetting(section, "Password");
      silent = !login.user.isEmpty();
      if (!silent) answer = AskAfter(*prompt, refusal, login);
    } else {
      answer = AskAfter(*prompt, refusal, login);
    }
    if (answer == LoginAnswer::kCancel) {
      outcome.requestText = VormString();
      throw LoginCancelled();
    }
    if (answer != LoginAnswer::kOk) return outcome;
    outcome.requestText = BuildLocatorText(cls, arguments, kind, folder, login.user, login.password);
    bool refused = false;
    try {
      outcome.artifact = Resolve(session, outcome.requestText, refused, refusal);
    } catch (const _com_error& error) {
      LogLocateFailure(cls, "Exception message", Description(error));
      throw OpenFailure(cls, MaskPasswordText(Description(error)));
    } catch (const std::exception&) {
      // As a log-in that found nothing: the core said no more.
      outcome.artifact = nullptr;
      refused = false;
    }
    if (outcome.artifact) return outcome;
    if (!refused) {
      LogLocateFailure(cls, "Error message", LoadResourceCString(kMsgArtifactNotFound));
      throw OpenFailure(cls, MaskPasswordText(outcome.requestText));
    }
    if (silentRefused) {
      ShowMessage(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
      LogLocateFailure(cls, "Error message", LoadResourceCString(kMsgSilentLoginRefused));
      throw NotFound(outcome.requestText);
    }
    if (silent) silentRefused = true;
  }
}

}  // namespace

void SetFormattedTextAsHtml(bool asHtml) { FormattedTextAsHtml() = asHtml; }

void SetPendingLoginDomain(const char* domain) { Pending().domain = VormString(domain); }
void SetPendingLoginUser(const char* user) { Pending().user = VormString(user); }
void SetPendingLoginPassword(const char* password) {
  Pending().password = vorm::secrets::SecretString(password ? password : "");
}

void PeekPendingLogin(VormString& domain, VormString& user, VormString& password) {
  domain = Pending().domain;
  user = Pending().user;
  password = VormString(Pending().password.text());
}

void RememberLogin(const VormString& key, const VormString& user, const VormString& password) {
  LoginMemory()[key.str()] = KeptLogin{user, vorm::secrets::SecretString(password.str())};
}

bool RecallLogin(const VormString& key, VormString& user, VormString& password) {
  auto it = LoginMemory().find(key.str());
  if (it == LoginMemory().end()) return false;
  user = it->second.user;
  password = VormString(it->second.password.text());
  return true;
}

void ForgetLogin(const VormString& key) { LoginMemory().erase(key.str()); }

void ResetLogins() {
  LoginMemory().clear();
  Pending() = PendingLogin();
  ForgetUnmaskedTexts();
}

namespace {

// The locator argument an OPEN argument goes to: the first from `start`
// whose type and name match the attribute's class and name.
long FindArgument(IArgumentCollection* arguments, long start, const VormAttribute& attribute) {
  VormString typeName = attribute.getClass().getName();
  for (long i = start; i < arguments->GetCount(); ++i) {
    IArgumentPtr argument = arguments->GetItem(_variant_t(i));
    if (Text(argument->GetTypeName()) == typeName && Text(argument->GetName()) == attribute.getName()) return i;
  }
  return -1;
}

// File-system objects of the add-in's own domain code (folder listings,
// file relations) are made from one argument "Filename", while the
// file-system adapter locates them by the key of each type's segment
// (Path, DirectoryPath or FilePath). Decided here, once: a "Filename"
// argument of a Folvan class that names no locator argument goes to the
// first key argument of its class's segment.
long FindFileNameKey(IArgumentCollection* arguments, long start, const VormAttribute& attribute) {
  if (!(attribute.getClass().getDomain().getName() == kFileSystemDomain) ||
      !EqualsIgnoringCase(attribute.getName(), kFileNameArgument))
    return -1;
  VormString typeName = attribute.getClass().getName();
  for (long i = start; i < arguments->GetCount(); ++i) {
    IArgumentPtr argument = arguments->GetItem(_variant_t(i));
    if (Text(argument->GetTypeName()) == typeName && argument->GetIsKey() != 0) return i;
  }
  return -1;
}

long FindTarget(IArgumentCollection* arguments, long start, const VormAttribute& attribute) {
  long found = FindArgument(arguments, start, attribute);
  return found >= 0 ? found : FindFileNameKey(arguments, start, attribute);
}

bool IsEmptyValue(const _variant_t& value) { return static_cast<const VARIANT&>(value).vt == VT_EMPTY; }

}  // namespace

void FillLocatorArguments(IArtifactLocator* locator, const KQ_TCollection<VormAttributeValue>& values,
                          const VormString& baseFolder, const VormString& user, const VormString& password) {
  ILocatorSourcePtr source = locator->GetSource();
  VormString sourceName = source ? Text(source->GetName()) : VormString();
  IArgumentCollectionPtr arguments = locator->GetArguments();
  if (!arguments) return;
  std::set<long> filled;
  long start = 0;
  for (std::uint32_t i = 0; i < values.Length(); ++i) {
    const VormAttributeValue& item = *values.ItemAt(i);
    VormString text = item.toString();
    if (!baseFolder.isEmpty() && item.attribute().isFileNameKind()) text = MakeAbsolutePath(baseFolder, text);
    long found = FindTarget(arguments, start, item.attribute());
    if (found < 0) {
      // An argument given before one that precedes it in the locator: put
      // in its place all the same, and say so, rather than drop it. Dropped,
      // the template's value would leave the argument at its default and
      // the OPEN would find another object than the one the template names,
      // without a word.
      long earlier = FindTarget(arguments, 0, item.attribute());
      if (earlier < 0 || filled.count(earlier) != 0) {
        Log(Format("OPEN argument %s of class %s names no argument of the locator of %s; it is not used\n",
                   item.attribute().getName(), item.attribute().getClass().getName(), sourceName));
        continue;
      }
      Log(Format("OPEN argument %s of class %s is given out of the locator's order; it is put in its place\n",
                 item.attribute().getName(), item.attribute().getClass().getName()));
      arguments->GetItem(_variant_t(earlier))->PutValue(_variant_t(text.c_str()));
      filled.insert(earlier);
      continue;
    }
    arguments->GetItem(_variant_t(found))->PutValue(_variant_t(text.c_str()));
    filled.insert(found);
    start = found + 1;
  }
  for (long i = 0; i < arguments->GetCount(); ++i) {
    IArgumentPtr argument = arguments->GetItem(_variant_t(i));
    VormString typeName = Text(argument->GetTypeName());
    VormString name = Text(argument->GetName());
    long kind = argument->GetKind();
    if (sourceName == kWordSource && typeName == "Document" && name == "Format") {
      argument->PutValue(_variant_t(FormattedTextAsHtml() ? "HTML" : "Clipboard"));
    } else if (sourceName == kTrackerDomain && typeName == kTrackerDatabaseType && name == "MinimizeSpace") {
      argument->PutValue(_variant_t(MinimizeSpace()));
    } else if (kind == ArgumentUserName && !user.isEmpty()) {
      argument->PutValue(_variant_t(user.c_str()));
    } else if (kind == ArgumentPassword && !password.isEmpty()) {
      argument->PutValue(_variant_t(password.c_str()));
    } else if (IsEmptyValue(argument->GetValue())) {
      argument->PutValue(argument->GetDefaultValue());
    }
  }
}

VormString BuildLocatorText(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, long kind,
                            const VormString& baseFolder, const VormString& user, const VormString& password) {
  IArtifactTypePtr type(cls.getKdviType(), false);
  if (!type) _com_issue_error(E_POINTER);
  IArtifactLocatorPtr locator = type->GetLocatorTemplate(kind);
  if (!locator) _com_issue_error(E_POINTER);
  FillLocatorArguments(locator, arguments, baseFolder, user, password);
  return Text(locator->GetText(kind));
}

VormString GetLoginKey(IArtifactLocator* locatorTemplate, long kind) {
  IArtifactLocatorPtr segment(locatorTemplate);
  for (IArtifactLocatorPtr next = segment->GetNext(); next; next = next->GetNext()) {
    IArgumentCollectionPtr arguments = next->GetArguments();
    bool hasLogin = false;
    for (long i = 0; arguments && i < arguments->GetCount() && !hasLogin; ++i) {
      long argumentKind = arguments->GetItem(_variant_t(i))->GetKind();
      hasLogin = argumentKind == ArgumentUserName || argumentKind == ArgumentPassword;
    }
    if (!hasLogin) break;
    segment = next;
  }
  return MaskPasswordText(Text(segment->GetText(kind)));
}

LocatedArtifact locateArtifact(int mode, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments) {
  const long kind = mode == VormObject::ConstructorMode ? LocatorIdentity : LocatorConnect;
  const VormString folder = GetCurrentDocumentFolder();
  LocatedArtifact located;
  VormString requestText;
  VormString loginKey;
  Login login;
  bool fromMemory = false;
  try {
    IArtifactTypePtr type(cls.getKdviType(), false);
    if (!type) _com_issue_error(E_POINTER);
    IArtifactLocatorPtr locatorTemplate = type->GetLocatorTemplate(kind);
    if (!locatorTemplate) _com_issue_error(E_POINTER);
    FillLocatorArguments(locatorTemplate, arguments, folder, VormString(), VormString());
    requestText = Text(locatorTemplate->GetText(kind));
    located.artifact = FindCached(requestText);

    if (!located.artifact && cls.needsLogin()) {
      loginKey = GetLoginKey(locatorTemplate, kind);
      PendingLogin& pending = Pending();
      if (!pending.domain.isEmpty() && cls.getDomain().getName() == pending.domain) {
        // Used once: the whole log-in is forgotten here, its password wiped.
        login = Login{pending.user, VormString(pending.password.text())};
        pending = PendingLogin();
      } else {
        fromMemory = RecallLogin(loginKey, login.user, login.password);
      }
      if (!login.user.isEmpty() || !login.password.isEmpty()) {
        requestText = BuildLocatorText(cls, arguments, kind, folder, login.user, login.password);
        located.artifact = FindCached(requestText);
      }
    }

    if (!located.artifact) {
      ICoreSessionPtr session = SessionOrThrow(cls);
      bool refused = false;
      VormString refusal;
      located.artifact = Resolve(session, requestText, refused, refusal);
      if (refused && !loginKey.isEmpty()) {
        // Credentials the core refused are not kept for the next request,
        // which would otherwise be refused with them again, and a handed-over
        // log-in is remembered only once accepted (below), for the same
        // reason.
        if (fromMemory) ForgetLogin(loginKey);
        const bool tried = !login.user.isEmpty() || !login.password.isEmpty();
        LoginOutcome outcome =
            LogIn(session, cls, arguments, kind, folder, tried ? refusal : VormString(), login.user);
        located.artifact = outcome.artifact;
        if (located.artifact) {
          requestText = outcome.requestText;
          login = outcome.login;
        }
      }
      if (located.artifact && !loginKey.isEmpty() && (!login.user.isEmpty() || !login.password.isEmpty()))
        RememberLogin(loginKey, login.user, login.password);
    }
  } catch (const _com_error& error) {
    LogLocateFailure(cls, "Exception message", Description(error));
    throw OpenFailure(cls, MaskPasswordText(Description(error)));
  } catch (const std::exception&) {
    LogLocateFailure(cls, nullptr, VormString());
    throw OpenFailure(cls, VormString());
  }
  if (!located.artifact) throw NotFound(requestText);

  located.requestText = MaskPasswordText(requestText);
  RememberUnmaskedText(located.requestText, requestText);
  if (mode != VormObject::ConstructorMode)
    KDVIObjectCache::instance().add(located.requestText, located.artifact, true);
  VormStatus status;
  VormString id = GetObjectID(status, located.artifact);
  KDVIObjectCache::instance().add(id, located.artifact, false);
  if (!status.isOk()) throw status;
  // Objects reached from this one carry its log-in part in their
  // identifiers: the log-in serves them too.
  if (!login.user.isEmpty() || !login.password.isEmpty()) {
    VormString part = LoginPartOfText(id);
    if (!part.isEmpty()) RememberLogin(part, login.user, login.password);
  }
  try {
    RememberUnmaskedText(id, Text(located.artifact->GetLocatorText(LocatorIdentity)));
  } catch (const _com_error&) {
    // Without it a masked identifier is found through the cache only.
  } catch (const std::exception&) {
    // As above.
  }
  return located;
}

LocatedArtifact LoadArtifact(int mode, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                             VormStatus& status) {
  try {
    return locateArtifact(mode, cls, arguments);
  } catch (const VormStatus& thrown) {
    status = thrown;
  } catch (const _com_error& error) {
    Log(Format("Unable to evaluate OPEN command for domain %s in function LoadArtifact\nClass name : %s\n"
               "Exception message : %s\n",
               cls.getDomain().getName(), cls.getName(), MaskPasswordText(Description(error))));
    status = OpenFailure(cls, VormString());
  } catch (const std::exception&) {
    Log(Format("Unable to evaluate OPEN command for domain %s in function LoadArtifact\nClass name : %s\n",
               cls.getDomain().getName(), cls.getName()));
    status = OpenFailure(cls, VormString());
  }
  return LocatedArtifact();
}

namespace {

VormStatus IdFailure(const VormString& description) {
  Log(Format("Unable to evaluate OPEN command in function LocateArtifactByID\nException message : %s\n",
             MaskPasswordText(description)));
  VormStatus status(kStatusNotAvailable, kMsgOpenNotEvaluated);
  status.appendText(MaskPasswordText(description));
  return status;
}

// The alias of the domain a locator text names, for the log-in dialog.
VormString DomainAliasOfText(const VormString& text) {
  const std::string& s = text.str();
  VormString name(s.substr(0, s.find('|')));
  VormStatus lookup;
  VormDomainHandle domain(name, lookup);
  return lookup.isOk() ? domain.getAlias() : name;
}

// An identifier keeps its password masked, so one made in another process
// (a stored write image) or reached through a relation is refused by the
// core. It is asked again with the log-in this process remembers for the
// identifier's log-in part, else with one typed into the log-in dialog,
// which is then remembered. The password goes only into the text asked.
IArtifactPtr LogInForId(ICoreSession* session, const VormString& idText, VormString refusal) {
  const VormString key = LoginPartOfText(idText);
  if (key.isEmpty()) throw IdFailure(refusal);
  Login login;
  bool refused = false;
  VormString said;  // of the remembered log-in, when it is refused
  if (RecallLogin(key, login.user, login.password)) {
    VormString text = FillLoginText(idText, login.user, login.password);
    IArtifactPtr artifact = Resolve(session, text, refused, said);
    if (artifact) RememberUnmaskedText(idText, text);
    if (!refused) return artifact;
    ForgetLogin(key);
  }
  std::unique_ptr<LoginPrompt> prompt = NewLoginPrompt(DomainAliasOfText(idText));
  for (;;) {
    const LoginAnswer answer = AskAfter(*prompt, said, login);
    if (answer == LoginAnswer::kCancel) throw LoginCancelled();
    if (answer != LoginAnswer::kOk) return IArtifactPtr();
    VormString text = FillLoginText(idText, login.user, login.password);
    IArtifactPtr artifact = Resolve(session, text, refused, refusal);
    if (!refused) {
      if (artifact) {
        RememberLogin(key, login.user, login.password);
        RememberUnmaskedText(idText, text);
      }
      return artifact;
    }
    said = refusal;
  }
}

}  // namespace

VormStatus OpenFailure(const VormClass& cls, const VormString& detail) {
  VormStatus status(kStatusNotAvailable, kMsgOpenNotEvaluated);
  status.appendText(VormString(" for domain " + cls.getDomain().getName().str()));
  // The cause first, then, on the same line (the one a caller's last line
  // shows), where more is said.
  if (!detail.isEmpty()) {
    status.appendText(": ");
    status.appendText(VormString(vorm::base::QuotedText(detail.str())));
  }
  const std::string said = status.getText().str();
  status.appendText(VormString(std::string(!said.empty() && said.back() == '.' ? " " : ". ") +
                               vorm::base::SeeTheLogText()));
  return status;
}

IArtifactPtr LocateArtifactByID(const VormString& idText) {
  if (IArtifactPtr cached = KDVIObjectCache::instance().find(idText)) return cached;
  try {
    ICoreSessionPtr session = GetKDVISession();
    if (!session) {
      VormStatus status(kStatusNotAvailable, kMsgOpenNotEvaluated);
      status.appendText(kMsgDataServicesNotCreated);
      throw status;
    }
    VormString real = UnmaskedText(idText);
    bool refused = false;
    VormString refusal;
    IArtifactPtr artifact = Resolve(session, real.isEmpty() ? idText : real, refused, refusal);
    if (refused) artifact = LogInForId(session, idText, refusal);
    if (!artifact) return artifact;
    VormStatus status;
    VormString id = GetObjectID(status, artifact);
    if (!status.isOk()) throw status;
    KDVIObjectCache::instance().add(id, artifact, false);
    return artifact;
  } catch (const _com_error& error) {
    throw IdFailure(Description(error));
  } catch (const std::exception&) {
    Log("Unable to evaluate OPEN command in function LocateArtifactByID\n");
    throw VormStatus(kStatusNotAvailable, kMsgOpenNotEvaluated);
  }
}

}  // namespace vorm::kdvi
