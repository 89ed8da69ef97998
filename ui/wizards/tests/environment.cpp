// Every test of the wizards sees the shipped message texts; the word
// processor's objects, which run in the test program, count in its module.
#include "platform/com/atl/module.h"
#include "ui/dialogs/tests/shipped_messages.h"

namespace {

vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});

[[maybe_unused]] ::testing::Environment* const g_messages = ::testing::AddGlobalTestEnvironment(new ShippedMessages);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)
