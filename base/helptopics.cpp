#include "base/helptopics.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/system/commandrunner.h"
#include "base/system/paths.h"
#include "platform/win/profile.h"

namespace fs = std::filesystem;

namespace {

// Worked out on the first call and kept: later changes of the home folder
// have no effect in the same process.
struct HelpPlaces {
  bool resolved = false;
  VormString folder;  // ends with '/'
  VormString indexFile;
  VormString section;
};

HelpPlaces& Places() {
  static HelpPlaces places;
  if (!places.resolved) {
    places.folder = WithPathSeparators(EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue());
    places.folder.append('/');
    places.folder.append(LoadResourceString(kResHelpFolder));
    places.folder.append('/');
    places.indexFile = places.folder;
    places.indexFile.append(LoadResourceString(kResHelpIndexFileName));
    places.section = LoadResourceString(kResHelpIndexSection);
    places.resolved = true;
  }
  return places;
}

// True when `file` lies inside `folder` once "..", "." and links are
// resolved: an index entry may not lead out of the help folder. The help
// hands its page to the desktop's opener, which runs whatever a file's type
// says (a script, a program); an index entry edited to climb out of the
// folder would have it open any file of the machine in the user's name.
bool IsInside(const VormString& folder, const VormString& file) {
  std::error_code error;
  fs::path base = fs::weakly_canonical(fs::path(folder.str()), error);
  if (error) return false;
  fs::path target = fs::weakly_canonical(fs::path(file.str()), error);
  if (error) return false;
  auto b = base.begin(), t = target.begin();
  for (; b != base.end() && !b->empty(); ++b, ++t)
    if (t == target.end() || *b != *t) return false;
  return t != target.end();
}

// Opens the page the index gives the key.
void ShowHelpKey(const VormString& key) {
  const HelpPlaces& places = Places();
  char value[4096];
  GetPrivateProfileStringA(places.section.c_str(), key.c_str(), "", value, sizeof value, places.indexFile.c_str());
  if (value[0] == '\0') {
    VormStatus(kStatusNotAvailable, kMsgNoHelpForTopic, key).show();
    return;
  }
  VormString file = places.folder;
  file.append(WithPathSeparators(VormString(value)));
  if (!IsInside(places.folder, file) || ::access(file.c_str(), F_OK) != 0) {
    VormStatus(kStatusNotAvailable, kMsgHelpFileNotFound, file).show();
    return;
  }
  // The opener gets the path as one argument: no shell reads it, so a page
  // name with shell characters ($, `, ;) cannot start a command, and no
  // quotes are needed around a path with blanks.
  VormStatus status;
  if (!vorm::base::OpenWithShell(file.str(), status)) status.show();
}

}  // namespace

void ShowHelpTopic(unsigned topic) { ShowHelpKey(LoadResourceString(topic)); }

std::map<std::string, int>& HelpTopicMap() {
  static std::map<std::string, int> map;
  return map;
}

void AddHelpTopic(unsigned topic) { HelpTopicMap()[LoadResourceString(topic).str()] = static_cast<int>(topic); }

void ShowNamedHelpTopic(const std::string& name) {
  // Looked up as the map looks up any name: an unknown one joins it as 0,
  // and is then looked up in the index by itself, so that every key of the
  // index opens its page by name. The map holds only the topics of the
  // resource library; the help's own pages (Technical Support, which the
  // macro template's Technical Support macro asks for by name) have keys
  // that are no such topic. Topic 0 has no key, and a message naming an
  // empty key would not say what was asked for: a name found nowhere is
  // named in message 58001.
  const int topic = HelpTopicMap()[name];
  if (topic == 0) {
    ShowHelpKey(VormString(name));
    return;
  }
  ShowHelpTopic(static_cast<unsigned>(topic));
}

namespace vorm::base {

void ResetHelpTopics() { Places().resolved = false; }

}  // namespace vorm::base
