// The add-in call interface's entry point, exported by the binary that
// holds the word processor (its shared library, or a test program).
#include "platform/word/basic/dispatch.h"

extern "C" [[gnu::visibility("default")]] int16_t wdCommandDispatch(int16_t command, int16_t dialogOptions,
                                                                    int16_t argumentCount,
                                                                    vorm::word::basic::WordOperand* arguments,
                                                                    vorm::word::basic::WordOperand* result) {
  return vorm::word::basic::DispatchCommand(static_cast<uint16_t>(command), dialogOptions, argumentCount, arguments,
                                            result);
}
