#include "remote/bridge/open.h"

#include <strings.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/messagebox.h"
#include "platform/win/messagebox.h"
#include "base/messageids.h"
#include "base/settings.h"
#include "base/system/paths.h"
#include "domains/loginprompt.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/objectcache.h"
#include "remote/bridge/session.h"

namespace vorm::remote {
namespace {

constexpr long kIdentifierKind = 1;
constexpr long kConnectorKind = 2;
// The bridge's answers that ask for (other) credentials.
constexpr HRESULT kBridgeWantsCredentials[] = {E_ACCESSDENIED, static_cast<HRESULT>(0x8000000AL)};

bool WantsCredentials(HRESULT hr) {
  for (HRESULT code : kBridgeWantsCredentials)
    if (hr == code) return true;
  return false;
}

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

bool ReadMurrelGetExtraFields() {
  static const bool value = strcasecmp(EnvironmentVariable("MurrelGetExtraFields").getValue().c_str(), "false") == 0;
  return value;
}

// The rules for the locator arguments no constructor argument set.
void FillRemainingArguments(IBridgeArgumentCollection* arguments, const std::string& source,
                            const std::string& userName, const std::string& password) {
  for (long i = 0, count = arguments->GetCount(); i < count; ++i) {
    IBridgeArgumentPtr argument = arguments->GetItem(_variant_t(i));
    const std::string type = Text(argument->GetTypeName());
    const std::string name = Text(argument->GetName());
    const long kind = argument->GetKind();
    if (source == "Word" && type == "Document" && name == "Format")
      argument->PutValue(_variant_t("Clipboard"));
    else if (source == "Murrel" && type == "MurqDatabase" && name == "MinimizeSpace")
      argument->PutValue(_variant_t(ReadMurrelGetExtraFields()));
    else if (kind == kBridgeUserNameKind && !userName.empty())
      argument->PutValue(_variant_t(userName.c_str()));
    else if (kind == kBridgePasswordKind && !password.empty())
      argument->PutValue(_variant_t(password.c_str()));
    else if (argument->GetValue().vt == VT_EMPTY)
      argument->PutValue(argument->GetDefaultValue());
  }
}

bool HasLoginArgument(IBridgeLocator* segment) {
  IBridgeArgumentCollectionPtr arguments = segment->GetArguments();
  for (long i = 0, count = arguments ? arguments->GetCount() : 0; i < count; ++i) {
    long kind = arguments->GetItem(_variant_t(i))->GetKind();
    if (kind == kBridgeUserNameKind || kind == kBridgePasswordKind) return true;
  }
  return false;
}

IBridgeLocatorPtr Template(const BridgeOpenRequest& request, long kind) {
  if (!request.type) _com_issue_error(E_POINTER);
  IBridgeLocatorPtr locator = request.type->GetLocatorTemplate(kind);
  if (!locator) _com_issue_error(E_POINTER);
  return locator;
}

std::string BuildLocatorText(const BridgeOpenRequest& request, long kind, const std::string& userName,
                             const std::string& password) {
  IBridgeLocatorPtr locator = Template(request, kind);
  FillLocatorArguments(locator, request.arguments, request.documentFolder, userName, password);
  return Text(locator->GetText(kind));
}

IBridgeArtifactPtr Cached(const std::string& text) {
  IUnknownPtr entry = BridgeObjectCache::instance().find(text.c_str());
  IBridgeArtifactPtr artifact;
  if (entry) entry.QueryInterface(IBridgeArtifact::iid, &artifact);
  return artifact;
}

// What the user is told of a refusal before being asked again: that the
// user name or password is wrong, with the bridge's words, when it refused
// the log-in; its words alone when it wants one. The bridge's words alone
// may not say that it was the log-in it refused, and the question that
// follows would then come without a reason the user can act on.
std::string RefusalText(const _com_error& error) {
  const std::string words = MaskPasswordsInText(Text(error.Description()));
  return error.Error() == E_ACCESSDENIED ? vorm::domains::LoginRefusalText(VormString(words.c_str())).str() : words;
}

// Asks the session; a refusal that wants credentials gives null and sets
// `refused` and what to tell of it, any other failure is thrown as a status.
IBridgeArtifactPtr Ask(const std::string& text, bool& refused, std::string& refusal) {
  refused = false;
  IDaskinSessionPtr session = GetBridgeSession();
  try {
    if (!session) _com_issue_error(E_POINTER);
    return session->ResolveLocator(_bstr_t(text.c_str()));
  } catch (const _com_error& error) {
    if (!WantsCredentials(error.Error())) throw BridgeErrorStatus(error, kMsgBridgeResolvingLocator);
    refused = true;
    refusal = RefusalText(error);
    return nullptr;
  } catch (const std::exception&) {
    throw UnexpectedBridgeStatus(kMsgBridgeResolvingLocator);
  }
}

// The user is asked for a log-in (the domains' log-in prompt) until the
// bridge lets the user in; a cancel is thrown. `refusal` is what to say,
// before the first question, of a stored log-in the bridge refused (said,
// so that the dialog does not come back without a word of why); empty when
// none was tried.
IBridgeArtifactPtr AskForLogin(const BridgeOpenRequest& request, long kind, const std::string& key,
                               std::string& text, std::string refusal) {
  std::unique_ptr<vorm::domains::LoginPrompt> prompt =
      vorm::domains::NewLoginPrompt(VormString(request.domainAlias.c_str()));
  VormString userName, password;
  for (;;) {
    if (!refusal.empty()) ShowMessage(refusal.c_str(), MB_OK);
    refusal.clear();
    const vorm::domains::LoginAnswer answer = prompt->ask(userName, password);
    if (answer == vorm::domains::LoginAnswer::kCancel) {
      text.clear();
      throw VormStatus(kStatusRemoteReportNotPrepared, kMsgBridgeOpeningObject);
    }
    if (answer != vorm::domains::LoginAnswer::kOk) return nullptr;
    text = BuildLocatorText(request, kind, userName.str(), password.str());
    IDaskinSessionPtr session = GetBridgeSession();
    try {
      if (!session) _com_issue_error(E_POINTER);
      IBridgeArtifactPtr artifact = session->ResolveLocator(_bstr_t(text.c_str()));
      if (artifact) StoreLogin(key, userName.str(), password.str());
      return artifact;
    } catch (const _com_error& error) {
      if (!WantsCredentials(error.Error())) throw BridgeErrorStatus(error, kMsgBridgeResolvingLocator);
      refusal = RefusalText(error);
    } catch (const std::exception&) {
      throw UnexpectedBridgeStatus(kMsgBridgeResolvingLocator);
    }
  }
}

}  // namespace

VormStatus BridgeErrorStatus(const _com_error& error, unsigned what) {
  return VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgDataServiceError), LoadResourceCString(what),
                    VormString(MaskPasswordsInText(Text(error.Description())).c_str()));
}

VormStatus UnexpectedBridgeStatus(unsigned what) {
  return VormStatus(kStatusNotAvailable, LoadResourceCString(kMsgUnexpectedError), LoadResourceCString(what));
}

IBridgeLocatorPtr LoginSegment(IBridgeLocator* locator) {
  IBridgeLocatorPtr current(locator);
  for (IBridgeLocatorPtr next = current->GetNext(); next && HasLoginArgument(next); next = current->GetNext())
    current = next;
  return current;
}

void FillLocatorArguments(IBridgeLocator* locator, const std::vector<BridgeOpenArgument>& arguments,
                          const std::string& documentFolder, const std::string& userName,
                          const std::string& password) {
  IBridgeLocatorSourcePtr source = locator->GetSource();
  const std::string sourceName = source ? Text(source->GetName()) : std::string();
  // The arguments of every segment, in the chain's order: the schema offers
  // the key arguments of the inner segments too (a folder's box), and a
  // value left out of its segment would leave the default there and open
  // another object (remote/README.md, Decisions).
  std::vector<IBridgeArgumentPtr> slots;
  for (IBridgeLocatorPtr segment(locator); segment; segment = segment->GetNext()) {
    IBridgeArgumentCollectionPtr each = segment->GetArguments();
    for (long i = 0, count = each ? each->GetCount() : 0; i < count; ++i) slots.push_back(each->GetItem(_variant_t(i)));
  }
  std::size_t next = 0;
  for (const BridgeOpenArgument& argument : arguments) {
    std::string text = argument.text;
    if (!documentFolder.empty() && argument.fileName)
      text = MakeAbsolutePath(documentFolder.c_str(), text.c_str()).c_str();
    for (std::size_t i = next; i < slots.size(); ++i) {
      const IBridgeArgumentPtr& slot = slots[i];
      if (Text(slot->GetTypeName()) == argument.className && Text(slot->GetName()) == argument.name) {
        slot->PutValue(_variant_t(text.c_str()));
        next = i + 1;
        break;
      }
    }
  }
  // The log-in arguments may sit in an inner segment.
  for (IBridgeLocatorPtr segment(locator); segment; segment = segment->GetNext())
    FillRemainingArguments(segment->GetArguments(), sourceName, userName, password);
}

BridgeOpenResult ResolveBridgeArtifact(int mode, const BridgeOpenRequest& request) {
  const long kind = mode == 2 ? kIdentifierKind : kConnectorKind;
  const bool watched = mode == 1 || mode == 3;
  std::string text;
  try {
    IBridgeLocatorPtr locator = Template(request, kind);
    FillLocatorArguments(locator, request.arguments, request.documentFolder, "", "");
    text = Text(locator->GetText(kind));
    IBridgeArtifactPtr artifact = Cached(text);
    std::string key;
    bool stored = false;
    if (!artifact && request.needsLogin) {
      key = MaskPasswordsInText(Text(LoginSegment(locator)->GetText(kind)));
      std::string userName, password;
      stored = FindLogin(key, userName, password) && (!userName.empty() || !password.empty());
      if (stored) {
        text = BuildLocatorText(request, kind, userName, password);
        artifact = Cached(text);
      }
    }
    if (!artifact) {
      bool refused = false;
      std::string refusal;
      artifact = Ask(text, refused, refusal);
      if (refused && !key.empty()) artifact = AskForLogin(request, kind, key, text, stored ? refusal : "");
      if (artifact && watched) BridgeObjectCache::instance().insert(text.c_str(), artifact, true);
    }
    // The identifier shows every password as the mask, also after a log-in:
    // it is written into the document (LINK) and the log. The real text is
    // kept in memory only, so that this process finds the object again.
    const std::string id = MaskPasswordsInText(text);
    if (!artifact) throw VormStatus(kStatusValueNotBound, LoadResourceCString(kMsgBridgeNoArtifact), VormString(id.c_str()));
    RememberLocatorText(id, text);
    return {artifact, id};
  } catch (const _com_error& error) {
    // The bridge's resolving of the locator says so itself (Ask,
    // AskForLogin); what fails around it (the template, its arguments, its
    // text) fails while opening the object.
    throw BridgeErrorStatus(error, kMsgBridgeOpeningObject);
  } catch (const std::exception&) {
    throw UnexpectedBridgeStatus(kMsgBridgeOpeningObject);
  }
}

IBridgeArtifactPtr FindArtifactById(const std::string& id) {
  const std::string masked = MaskPasswordsInText(id);
  if (IBridgeArtifactPtr artifact = Cached(masked)) return artifact;
  try {
    IDaskinSessionPtr session = GetBridgeSession();
    if (!session) _com_issue_error(E_POINTER);
    // A masked identifier is asked for with the log-in it was made with.
    std::optional<std::string> real = RealLocatorText(masked);
    IBridgeArtifactPtr artifact = session->ResolveLocator(_bstr_t((real ? *real : id).c_str()));
    if (artifact) {
      VormStatus status;
      std::string key = GetArtifactId(artifact, status);
      if (!status.isOk()) throw status;
      BridgeObjectCache::instance().insert(key.c_str(), artifact, false);
    }
    return artifact;
  } catch (const _com_error& error) {
    throw BridgeErrorStatus(error, kMsgBridgeResolvingLocator);
  } catch (const std::exception&) {
    throw UnexpectedBridgeStatus(kMsgBridgeResolvingLocator);
  }
}

std::string GetArtifactId(IBridgeArtifact* artifact, VormStatus& status) {
  try {
    if (artifact == nullptr) _com_issue_error(E_POINTER);
    IBridgeLocatorPtr locator = artifact->GetLocator(kIdentifierKind);
    const std::string real = Text(locator->GetText(kIdentifierKind));
    MaskLocatorPassword(locator);
    const std::string id = Text(locator->GetText(kIdentifierKind));
    RememberLocatorText(id, real);
    return id;
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeReadingId);
    return {};
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeReadingId);
    return {};
  }
}

}  // namespace vorm::remote
