// Installs a character-set handler for the length of a test.
#pragma once

#include <memory>

#include "base/charset/characterhandler.h"

class HandlerScope {
 public:
  explicit HandlerScope(std::unique_ptr<CharacterHandler> handler) {
    vorm::base::InstallCharacterHandler(std::move(handler));
  }
  ~HandlerScope() { vorm::base::ResetCharacterHandler(); }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

inline std::unique_ptr<CharacterHandler> ShiftJis() { return std::make_unique<JapaneseCharacterHandler>("JPN"); }
inline std::unique_ptr<CharacterHandler> Utf8() { return std::make_unique<Utf8CharacterHandler>("C"); }
inline std::unique_ptr<CharacterHandler> SingleByte() { return std::make_unique<SingleByteCharacterHandler>("C"); }

// Shift-JIS characters whose second byte is an ASCII character.
constexpr const char* kSjisBackslashTrail = "\x95\x5C";  // trail byte is '\'
constexpr const char* kSjisLowerATrail = "\x82\x61";     // trail byte is 'a'
