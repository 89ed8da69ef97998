// The parts of type-unit registration that do not depend on the type class
// (typeunit.h): locator tables and the record of failed registrations.
#include "adapters/modelserver/typeunit.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "adapters/framework/type.h"
#include "adapters/modelserver/messages.h"

namespace zeltpask {
namespace {

// Held only while g_failures is read or changed. ReportFailedRegistration copies the entry out and
// raises it after the lock is released.
std::mutex g_failureMutex;
// Keyed by type name and shared by the whole module. Each entry is a copy of the exception, so it
// outlives the catch block that recorded it.
std::map<std::u16string, FRWException> g_failures;

}  // namespace

LocatorEntry LocatorEntry::Absolute(const OLECHAR* name, long value, FRWAbsoluteLocator locate) {
  LocatorEntry e;
  e.kind = LocatorKind::Locator;
  e.form = kAbsoluteLocator;
  e.value = value;
  e.name = name;
  e.absolute = locate;
  return e;
}

LocatorEntry LocatorEntry::Relative(const OLECHAR* name, long value, const OLECHAR* context,
                                    FRWRelativeLocator locate) {
  // Built on Absolute with a null function so that kind, name and value are set in one place. The
  // form must be overwritten afterwards, or RegisterLocators would register the null absolute
  // function.
  LocatorEntry e = Absolute(name, value, nullptr);
  e.form = kRelativeLocator;
  e.context = context;
  e.relative = locate;
  return e;
}

LocatorEntry LocatorEntry::Key(const OLECHAR* propertyName) {
  LocatorEntry e;
  // The key carries no locator number of its own. Its position in the table ties it to a locator,
  // so moving the row moves the key.
  e.kind = LocatorKind::Key;
  e.argumentName = propertyName;
  return e;
}

std::vector<LocatorEntry> NumberLocators(std::vector<LocatorEntry> entries) {
  long locator = 0;
  // Arguments are counted up before use, so the first one gets 2. A table of locator, key,
  // locator, key is numbered locator 1 with key 2, then locator 2 with key 2 again, because each
  // locator resets the count.
  long argument = 1;
  for (LocatorEntry& e : entries) {
    if (e.kind == LocatorKind::Locator) {
      e.id = ++locator;
      argument = 1;
    } else if (e.kind == LocatorKind::Argument || e.kind == LocatorKind::Key) {
      e.argumentId = ++argument;
    }
  }
  // The end entry is added here, so callers must not put one in their list. A second one would
  // leave an end before the last place, which RegisterLocators refuses.
  entries.push_back(LocatorEntry::End());
  return entries;
}

const std::vector<LocatorEntry>& NoLocators() {
  // Numbering an empty list still yields the end entry. A type without locators needs it, since
  // RegisterLocators fails on a table with no entries at all.
  static const std::vector<LocatorEntry> none = NumberLocators({});
  return none;
}

void RegisterLocators(FRWTypeRegistration& registration, const TypeDescriptor& type,
                      std::span<const LocatorEntry> locators) {
  const auto fail = [&type] { throw FRWException(kFRWMsgGenericError, type.name); };
  if (locators.empty()) fail();
  // The number of the last locator seen, under which the arguments and keys that follow are
  // registered. It stays 0 until a locator row has come.
  long current = 0;
  const _variant_t noDefault;
  for (size_t i = 0; i < locators.size(); ++i) {
    const LocatorEntry& e = locators[i];
    // Starts as refused, so a locator row whose form is neither absolute nor relative, or a row of
    // unknown kind, ends in the failure below and is not skipped.
    bool accepted = false;
    switch (e.kind) {
      case LocatorKind::End:
        if (i + 1 != locators.size()) fail();
        return;
      case LocatorKind::Locator:
        if (e.form == kAbsoluteLocator)
          accepted = registration.RegisterAbsoluteLocator(e.id, e.absolute, e.value);
        else if (e.form == kRelativeLocator)
          accepted = registration.RegisterRelativeLocator(e.id, e.context, e.relative, e.value);
        current = e.id;
        break;
      case LocatorKind::Argument:
        accepted = registration.RegisterLocatorArgument(current, e.argumentId, e.argumentName, e.argumentType, 0,
                                                        -1, noDefault, e.optional ? 1 : 0);
        break;
      case LocatorKind::Key:
        accepted = registration.RegisterLocatorKey(current, e.argumentId, e.argumentName, noDefault, 1);
        break;
    }
    if (!accepted) fail();
  }
  fail();  // no end entry
}

void NoteRegistrationFailure(const OLECHAR* typeName, const FRWException& failure) {
  std::lock_guard lock(g_failureMutex);
  // A repeated failure of the same type replaces the earlier one, so the latest is reported.
  g_failures.insert_or_assign(std::u16string(typeName), failure);
}

void NoteRegistrationSuccess(const OLECHAR* typeName) {
  std::lock_guard lock(g_failureMutex);
  g_failures.erase(std::u16string(typeName));
}

// A type whose registration failed (or whose base's did) answers every
// request for its members with that failure, not from the members that were
// declared before it: the others would read as missing, with no word why.
void ReportFailedRegistration(FRWInternalObjectType* type) {
  // Walks from the type towards its root, so the failure nearest to the type is the one raised. A
  // null type, or a chain with no recorded failure, returns quietly.
  for (; type != nullptr; type = type->GetBaseType()) {
    const _bstr_t name = type->GetName();
    std::optional<FRWException> failure;
    {
      // The lock covers one lookup and the copy. It is released before the throw and before the
      // next call to GetBaseType.
      std::lock_guard lock(g_failureMutex);
      const auto it = g_failures.find(std::u16string(static_cast<const OLECHAR*>(name)));
      if (it != g_failures.end()) failure = it->second;
    }
    // The name in the message is that of the type that failed, which may be a base of the type the
    // caller asked about.
    if (failure) throw FRWException::WithCode(*failure, kMsgRegistrationFailed, static_cast<const OLECHAR*>(name));
  }
}

}  // namespace zeltpask
