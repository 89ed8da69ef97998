// A member of the tool's kinds tables as the calls of tool.h take it: its
// dispatch identifier, called as a method or read as a property.
#pragma once

#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

constexpr ToolMember ToolMemberOf(const vorm::rtkinds::Member& member) {
  return {member.id, vorm::rtkinds::Allows(member.access, vorm::rtkinds::Access::Method) ? ToolCall::Method
                                                                                         : ToolCall::Get};
}

}  // namespace vorm::rt
