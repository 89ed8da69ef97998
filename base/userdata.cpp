#include "base/userdata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <iostream>
#include <memory>
#include <vector>

#include "base/logstream.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "platform/win/files.h"
#include "platform/win/messagebox.h"

int LogFileDescriptor = -1;

namespace {

vorm::base::RegisteredDomainsLoader registeredDomainsLoader = nullptr;
vorm::base::DomainExtensionsLoader domainExtensionsLoader = nullptr;

constexpr unsigned ErrorBox = MB_TASKMODAL | MB_ICONERROR;

VormString Setting(unsigned nameId) { return EnvironmentVariable(LoadResourceString(nameId)).getValue(); }

VormString Joined(const VormString& folder, const VormString& name) {
  VormString path = folder;
  path.append('/');
  path.append(name);
  return path;
}

bool IsFile(const VormString& path) {
  struct stat info;
  return !path.isEmpty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The add-in's log buffer and where the standard streams pointed before it.
struct AddInLogState {
  std::unique_ptr<vorm::base::LogStreamBuffer> buffer;
  vorm::base::StandardStreamBuffers before;
};

// Never destroyed: the streams are flushed into the log at the process's end.
AddInLogState& AddInLog() {
  static AddInLogState* const state = new AddInLogState;
  return *state;
}

bool MakeFolder(const VormString& path) { return !path.isEmpty() && CreateDirectoryA(path.c_str(), nullptr); }

bool CannotMake(const VormString& path) {
  ShowFormattedMessage(kMsgFolderNotCreated, path.c_str(), ErrorBox);
  return false;
}

// Makes `folder` with every missing folder above it, shallowest first.
bool MakeFolderPath(const VormString& folder) {
  VormString path = folder;
  std::vector<VormString> missing;
  while (!vorm::win::IsFolder(path.str()) && !MakeFolder(path)) {
    missing.insert(missing.begin(), path);
    VormString head;
    const bool rooted = path.c_str()[0] == '/';
    if (!SplitLast(path, head, '/')) {
      path.clear();
      break;
    }
    path = head.isEmpty() && rooted ? VormString("/") : head;
  }
  if (!vorm::win::IsFolder(path.str())) return CannotMake(path);
  for (const VormString& step : missing)
    if (!MakeFolder(step)) return CannotMake(path);
  return true;
}

}  // namespace

bool PrepareUserDataFolders(VormStatus&, std::initializer_list<const char*> folders) {
  VormString home = Setting(kResHomeVariable);
  VormString userData = Setting(kResUserDataVariable);
  if (home.isEmpty() || userData.isEmpty()) {
    ShowResourceMessage(kMsgFoldersNotSet, ErrorBox);
    return false;
  }
  if (home == userData) return true;
  userData = StripTrailingSeparator(WithPathSeparators(userData));
  if (!MakeFolderPath(userData)) return false;
  for (const char* name : folders) {
    VormString folder = Joined(userData, name);
    if (!vorm::win::IsFolder(folder.str()) && !MakeFolder(folder)) return CannotMake(folder);
  }
  VormString fileName = LoadResourceString(kResSettingsFileName);
  VormString settings = Joined(WithPathSeparators(home), fileName);
  if (fileName.isEmpty() || !IsFile(settings)) {
    ShowFormattedMessage(kMsgSettingsFileMissing, settings.c_str(), ErrorBox);
    return false;
  }
  VormString copy = Joined(userData, fileName);
  CopyFileA(settings.c_str(), copy.c_str(), TRUE);  // a copy already there is the user's own
  // Writable, and readable by the user alone: logins may be saved in it.
  SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::chmod(copy.c_str(), 0600);
  return true;
}

VormString LogFilePath(const VormString& fileName) {
  VormString userData = Setting(kResUserDataVariable);
  if (userData.isEmpty() || fileName.isEmpty()) return VormString();
  return Joined(Joined(StripTrailingSeparator(WithPathSeparators(userData)), "logs"), fileName);
}

int OpenLogFile(const VormString& fileName) {
  const VormString path = LogFilePath(fileName);
  if (path.isEmpty()) return -1;
  // Each run starts a new log, emptied: an old, longer log would otherwise
  // keep its tail after this run's lines, and its reader would take the
  // lines of an earlier run for this one's. Made with 0644, not 0666, so
  // that under no umask can others write into it: a log others may write
  // into can be made to say anything about a run.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void RedirectOutputToLog(VormStatus&) {
  const VormString fileName = LoadResourceString(kResLogFileName);
  const int fd = OpenLogFile(fileName);
  if (fd < 0) return;
  CloseLogFile();  // a start-up run again starts a new log
  LogFileDescriptor = fd;
  AddInLog().buffer = std::make_unique<vorm::base::LogStreamBuffer>(fd, false, LogFilePath(fileName).str());
  AddInLog().before = vorm::base::PointStandardStreamsAt(AddInLog().buffer.get());
}

void CloseLogFile() {
  AddInLogState& log = AddInLog();
  if (log.buffer) {
    vorm::base::RestoreStandardStreams(log.before);
    log.buffer.reset();
  }
  if (LogFileDescriptor >= 0) ::close(LogFileDescriptor);
  LogFileDescriptor = -1;
}

void WriteStatusLogLine(const VormStatus& status) {
  std::cerr << status.getCodeMessage() << ": " << status.getText() << std::endl;
}

void LoadStartupDomains(VormStatus& status) {
  KQ_TUnboundedCollection<VormStatus> statuses;
  if (registeredDomainsLoader != nullptr) registeredDomainsLoader(statuses);
  for (std::uint32_t i = 0; i < statuses.Length(); ++i) {
    const VormStatus& loaded = statuses[i];
    if (loaded.isOk()) continue;
    WriteStatusLogLine(loaded);
    ShowFormattedMessage(kMsgDomainNotLoaded, loaded.getText().c_str(), ErrorBox);
  }
  status = OkStatus();
  if (domainExtensionsLoader != nullptr) domainExtensionsLoader(status, VormString());
  if (status.isOk()) return;
  WriteStatusLogLine(status);
  ShowFormattedMessage(kMsgExtensionsNotLoaded, status.getText().c_str(), ErrorBox);
}

namespace vorm::base {

void SetRegisteredDomainsLoader(RegisteredDomainsLoader loader) { registeredDomainsLoader = loader; }
void SetDomainExtensionsLoader(DomainExtensionsLoader loader) { domainExtensionsLoader = loader; }

}  // namespace vorm::base
