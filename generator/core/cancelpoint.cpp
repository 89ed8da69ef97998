// Where a run stood when its progress window's Cancel was seen: the command
// the walk was at and the record whose block it was writing, in the words
// of the template's writer (the command as the template shows it, the
// record by its class and key). The log gets
// it at once, and the cancelled report's last line names it.
#include <iostream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/core/commandwords.h"
#include "generator/core/generator.h"

namespace vorm::generator {

namespace {

// The keyword of a command entry, by its letter.
const char* CommandKeyword(const AnnotationCommand& entry) {
  if (entry.isOpen()) return "OPEN";
  if (entry.isMaster()) return entry.isEnd ? "ENDMAST" : "MASTER";
  if (entry.isRepeat()) return entry.isEnd ? "ENDREP" : "REPEAT";
  if (entry.isDisplay()) return entry.isEnd ? "ENDDISP" : "DISPLAY";
  if (entry.isLimit()) return entry.isEnd ? "ENDLIM" : "LIMIT";
  if (entry.isLink()) return entry.isEnd ? "ENDLINK" : "LINK";
  return "";
}

// The record a LINK names, as its class and key: the last object of its
// locator ("...|FileRecord(UniqueKey='K-3')" or "Shop:Thing:Code=T1"), its
// class and its first item's value; the text as it is when it reads as
// neither.
std::string RecordOfLink(const std::string& locator) {
  const size_t bar = locator.rfind('|');
  std::string cls, items;
  if (bar != std::string::npos) {
    const std::string object = locator.substr(bar + 1);
    const size_t open = object.find('(');
    if (open == std::string::npos || object.back() != ')') return locator;
    cls = object.substr(0, open);
    items = object.substr(open + 1, object.size() - open - 2);
  } else {
    const size_t first = locator.find(':'), second = locator.find(':', first + 1);
    if (second == std::string::npos) return locator;
    cls = locator.substr(first + 1, second - first - 1);
    items = locator.substr(second + 1);
  }
  const size_t equals = items.find('=');
  if (cls.empty() || equals == std::string::npos) return locator;
  std::string key = items.substr(equals + 1);
  if (!key.empty() && key[0] == '\'') {
    const size_t close = key.find('\'', 1);
    key = key.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    key = key.substr(0, key.find(','));
  }
  return cls + " " + key;
}

// The command as its writer knows it: an end mark by its keyword and the
// command it ends, a LINK by the record it names.
std::string CommandAt(const AnnotationCommand& entry) {
  const std::string keyword = CommandKeyword(entry);
  // A LINK names its record.
  if (entry.isLink()) return keyword + " " + RecordOfLink(entry.textString().str());
  if (entry.isEnd || entry.isMaster()) {
    const std::string words = CommandWords(entry).str();
    return entry.isEnd || words.rfind(keyword, 0) != 0 ? keyword + " " + words : words;
  }
  return CommandWords(entry).str();
}

}  // namespace

VormDocumentGenerator::OpenBlock::OpenBlock(VormDocumentGenerator& generator, const AnnotationCommand* link)
    : blocks_(generator.openBlocks_) {
  blocks_.push_back(link);
}

VormDocumentGenerator::OpenBlock::~OpenBlock() { blocks_.pop_back(); }

VormString VormDocumentGenerator::runPoint() {
  // Past the last command the list is done with (and may be let go).
  if (commandsWritten_) return LoadResourceString(kMsgCancelledAfterCommands);
  AnnotationCommand* entry = commandList_ && commandList_->hasCurrent() ? &commandList_->current() : nullptr;
  if (entry == nullptr || entry->isEmpty()) return LoadResourceString(kMsgCancelledBeforeCommands);
  std::string command = CommandAt(*entry);
  if (entry->position >= 0) command += " (" + std::to_string(entry->position) + ")";
  if (openBlocks_.empty()) return FormatResourceString(kMsgCancelledAtCommand, VormString(command.c_str()));
  return FormatResourceString(kMsgCancelledAtCommandInBlock, VormString(command.c_str()),
                              VormString(RecordOfLink(openBlocks_.back()->textString().str())));
}

void VormDocumentGenerator::noteCancel() {
  cancelled_ = true;
  cancelPoint_ = runPoint();
  std::cerr << "--- Generating was cancelled at " << cancelPoint_.str() << std::endl;
}

}  // namespace vorm::generator
