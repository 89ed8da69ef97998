// Every test of the About and options dialogs sees the shipped message texts.
#include "ui/dialogs/tests/shipped_messages.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_messages = ::testing::AddGlobalTestEnvironment(new ShippedMessages);

}  // namespace
