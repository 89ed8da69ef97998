// The library's messages and folders: the numbered texts of its two message
// files (the domain libraries' common domain.rsc and the library's own
// ZeltRT.rsc, "number<TAB>text" lines in the resource folder), and the
// home, resource and user-data folders read from the installation's
// settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorm::rt {

// Message numbers (texts in home/domains/domain.rsc and ZeltRT.rsc).
enum DomainMessage : unsigned {
  kMsgKeyPartUnreadable = 6000,
  kMsgKeyWithoutClass = 6001,
  kMsgCannotShowInTool = 6002,
  kMsgUnknownAttribute = 6004,
  kMsgNoConstruct = 6006,
  kMsgNoConnect = 6007,
  kMsgNotSupported = 6008,
  kMsgCannotMakeElement = 6011,
  kMsgNoElementForKey = 6013,
  kMsgElementWithoutKey = 6015,
  kMsgClassWithoutName = 6016,
  kMsgBadRequest = 6017,
  kMsgNoPictureFolder = 6019,
  kMsgUnexpectedFailure = 6020,
  kMsgReplyTooLong = 6021,
  kMsgNoToolObject = 6100,
  kMsgNoModel = 6101,
  kMsgCannotWrapToolObject = 6103,
  kMsgCollectionMemberInvalid = 6104,
  kMsgToolCallFailed = 6106,
  kMsgNoConstruct2 = 6107,
};

// The module names: the common one first, then the library's own.
inline constexpr const char kCommonMessageModule[] = "domain.rsc";
inline constexpr const char kOwnMessageModule[] = "ZeltRT.rsc";

// Loads both message files from the resource folder; false (and the
// library cannot serve) when either is missing or no folder is configured.
// A file is never looked for by bare name, in the current folder.
bool LoadResourceModules(const std::string& ownModule = kOwnMessageModule);
bool ResourceModulesLoaded();
// The message files of the resource folder that cannot be read, each tried
// whether or not the other one loads (for saying what is missing).
std::vector<std::string> UnreadableResourceModules(const std::string& ownModule = kOwnMessageModule);
void FreeResourceModules();

// The text of a message from the library's own file, else from the common
// file, else empty.
std::string LoadMessageText(unsigned id);
// The text with every %1, %2, %3 replaced by the insert given for it; a
// missing insert leaves its marker.
std::string FormatDomainMessage(unsigned id, const std::optional<std::string>& insert1 = std::nullopt,
                                const std::optional<std::string>& insert2 = std::nullopt,
                                const std::optional<std::string>& insert3 = std::nullopt);

// Where a folder setting was found.
enum class SettingSource { None, Registry, Profile };

// The installation's folders, read on each call: the add-in's registry key
// (else the profile vorm.ini of the registry folder), then the fallbacks:
// the resource folder is the home's "Domains" folder, the user-data folder
// is the home folder. `source`, when given, says where the value came from.
std::string GetHomeDir(SettingSource* source = nullptr);
std::string GetResourceDir(SettingSource* source = nullptr);
std::string GetUserDataDir(SettingSource* source = nullptr);

}  // namespace vorm::rt
