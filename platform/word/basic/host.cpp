/*
 * Stores and hands back the process-wide command host.
 */
#include <atomic>

#include "platform/word/basic/dispatch.h"

namespace vorm::word::basic {

namespace {
// Atomic for the pointer alone; it doesn't extend the host's lifetime.
std::atomic<CommandHost*> g_host{nullptr};
}

void SetCommandHost(CommandHost* host) { g_host = host; }
CommandHost* CurrentCommandHost() { return g_host; }

}  // namespace vorm::word::basic
