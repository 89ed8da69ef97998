// Help topics. The help is a set of files in the installation's help folder,
// found through an index file (a profile file) that maps topic keys to file
// names; a topic number is a message whose text is the topic's key.
#pragma once

#include <map>
#include <string>

// Opens the file of the topic through the shell's "Open", without waiting
// (with no browser here, one line on standard error says where it is).
// Failures are shown: a key without an entry (kMsgNoHelpForTopic), an entry
// that names no file in the help folder (kMsgHelpFileNotFound), an opener
// that cannot be started.
void ShowHelpTopic(unsigned topic);

// Help-topic names to topic numbers, filled at start-up. Looking up a name
// that is not there adds it with topic 0.
std::map<std::string, int>& HelpTopicMap();

// Maps the topic's key (the text of its message) to the topic in
// HelpTopicMap.
void AddHelpTopic(unsigned topic);

// Opens the topic that `name` stands for in HelpTopicMap; a name that is
// not there is looked up in the index as a key itself, and when the index
// has no such key either, message 58001 names the name.
void ShowNamedHelpTopic(const std::string& name);

namespace vorm::base {

// Forgets the help folder worked out on the first call. For tests.
void ResetHelpTopics();

}  // namespace vorm::base
