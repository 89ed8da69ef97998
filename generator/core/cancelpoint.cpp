// Where a run stood when its progress window's Cancel was seen: the command
// the walk was at and the record whose block it was writing, in the words
// of the template's writer (the command as the template shows it and the
// words beside its mark, the record by its class and key). The log gets
// it at once, and the cancelled report's last line names it.
#include <iostream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/core/commandwords.h"
#include "generator/core/generator.h"

namespace vorm::generator {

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
  const VormString command = CommandAndPlace(*entry);
  if (openBlocks_.empty()) return FormatResourceString(kMsgCancelledAtCommand, command);
  return FormatResourceString(kMsgCancelledAtCommandInBlock, command, RecordOfLink(openBlocks_.back()->textString()));
}

void VormDocumentGenerator::noteCancel() {
  cancelled_ = true;
  cancelPoint_ = runPoint();
  std::cerr << "--- Generating was cancelled at " << cancelPoint_.str() << std::endl;
}

}  // namespace vorm::generator
