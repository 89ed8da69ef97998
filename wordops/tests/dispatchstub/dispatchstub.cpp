// A stand-in for the word processor's command dispatcher: it exports
// `wdCommandDispatch` and hands every call to the handler a test installs.
// Loading this library is what makes the entry point appear in the process.
#include "wordops/commandblock.h"

namespace {
WordCommandDispatchFunction g_handler = nullptr;
}

extern "C" __attribute__((visibility("default"))) void WdCommandStubSetHandler(WordCommandDispatchFunction handler) {
  g_handler = handler;
}

extern "C" __attribute__((visibility("default"))) short wdCommandDispatch(short command, short dialogOptions,
                                                                          short argumentCount, WordOperand* arguments,
                                                                          WordOperand* result) {
  return g_handler ? g_handler(command, dialogOptions, argumentCount, arguments, result) : 0;
}
