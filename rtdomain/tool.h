// Calls into the real-time modelling tool: every tool object is reached
// through IDispatch by dispatch identifier, as a property get or a method,
// with the identifiers and call kinds of the tool's kinds tables. A failed
// call, and a call on a missing object, throws ToolError (the code and the
// tool's description); a null text from the tool reads as an empty text.
#pragma once

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"

namespace vorm::rt {

// How a member is called.
enum class ToolCall { Get, Method };

// One member of a tool object kind: its dispatch identifier and call kind,
// taken from the tool's kinds tables (a method, else a property get).
struct ToolMember {
  DISPID id = 0;
  ToolCall call = ToolCall::Get;

  constexpr ToolMember() = default;
  constexpr ToolMember(DISPID memberId, ToolCall how) : id(memberId), call(how) {}
  constexpr ToolMember(const rtkinds::Member& member)  // NOLINT: the tables' members stand for themselves
      : id(member.id),
        call(rtkinds::Allows(member.access, rtkinds::Access::Method) ? ToolCall::Method : ToolCall::Get) {}
};

// A tool call that failed, or one made on a missing object (E_POINTER).
class ToolError {
 public:
  ToolError(HRESULT code, std::string description) : code_(code), description_(std::move(description)) {}
  HRESULT Code() const { return code_; }
  // The tool's own text for the failure; empty when it gave none.
  const std::string& Description() const { return description_; }

 private:
  HRESULT code_;
  std::string description_;
};

// A counted reference to a tool object (null allowed) with the calls the
// element classes make on it.
class ToolObject {
 public:
  ToolObject() = default;
  // Takes a new reference on `object`; with `addRef` false, takes over the
  // caller's reference.
  explicit ToolObject(IDispatch* object, bool addRef = true);
  ToolObject(const ToolObject& other);
  ToolObject(ToolObject&& other) noexcept;
  ToolObject& operator=(const ToolObject& other);
  ToolObject& operator=(ToolObject&& other) noexcept;
  ~ToolObject();

  IDispatch* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset();

  // The member's value; throws ToolError on failure or when this is null.
  _variant_t Invoke(ToolMember member, std::vector<_variant_t> arguments = {}) const;
  std::string Text(ToolMember member, std::vector<_variant_t> arguments = {}) const;
  bool Boolean(ToolMember member, std::vector<_variant_t> arguments = {}) const;
  short Short(ToolMember member, std::vector<_variant_t> arguments = {}) const;
  // The object the member answers (null when it answers none).
  ToolObject Object(ToolMember member, std::vector<_variant_t> arguments = {}) const;
  // Sets a property.
  void Put(DISPID id, const _variant_t& value) const;

  // The object's identity (its IUnknown), for telling two references apart.
  IUnknown* Identity() const;

 private:
  IDispatch* object_ = nullptr;
};

// A narrow text of a tool's text value; null reads as empty.
std::string ToolText(const _variant_t& value);

// The modelling tool's application object, process-wide: bound when the
// model connects to the tool, released when it disconnects; null between.
ToolObject& ToolApplication();

}  // namespace vorm::rt
