// WordBasic commands by number, over the object model: what
// wdCommandDispatch runs, and what it needs from the host program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/word/basic/operand.h"

namespace Word {
struct _Application;
}

namespace vorm::word::basic {

// What the commands need from the host: the application they act on, the
// main window, commands that add-in libraries register and macros by name.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Not AddRef'ed; null when no application runs.
  virtual Word::_Application* Application() = 0;
  virtual int32_t MainWindow() = 0;
  // A command named after an export of the library whose wdAutoOpen was
  // given `documentId`; false with a reason when it cannot be registered.
  virtual bool RegisterCommand(int16_t documentId, const std::string& name, std::string& reason) = 0;
  // Runs a macro (Application.Run); false with a reason when it cannot.
  virtual bool RunMacro(const std::string& name, std::string& reason) = 0;
};

// The host the commands of this process act through (null: none, every
// command fails with kCommandFailed). The host keeps it alive while set.
void SetCommandHost(CommandHost* host);
CommandHost* CurrentCommandHost();

// Runs one command; never throws, never writes past a text buffer's capacity.
int16_t DispatchCommand(uint16_t command, int16_t dialogOptions, int16_t argumentCount, WordOperand* arguments,
                        WordOperand* result);

// Why the last command of this thread failed ("" after a success), for
// logs and the host's messages.
std::string LastCommandFailure();

// Forgets what the commands keep between calls (the cell separator; row
// and cell values live in the documents); the host calls it when its
// application goes.
void ResetCommandState();

}  // namespace vorm::word::basic
