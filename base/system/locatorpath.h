// Locator paths: the address of an object of an outside tool, a path of named
// segments with key/value pairs, as in
//
//   Item(Id='7' Path='a\\b')|Repo(Name='main')
//
// Segments are kept in order of their names, pairs in order of their keys
// (byte order), and written back so. In a value a backslash is written as two
// and a quote as \'. Failures are thrown as an int: 1 a missing or duplicate
// segment or key, 2 a text that cannot be cut into tokens or ends inside a
// segment, 3 a token where it is not allowed.
#pragma once

#include <map>
#include <string>

class _bstr_t;

class LocatorPath {
 public:
  // A null text counts as the empty text.
  explicit LocatorPath(const char* text);
  // A COM string, converted to the process code page.
  explicit LocatorPath(const _bstr_t& text);
  // A copy has no current segment: that belongs to the parse of the original.
  LocatorPath(const LocatorPath& other) : segments_(other.segments_), text_(other.text_) {}
  LocatorPath& operator=(const LocatorPath& other) {
    segments_ = other.segments_;
    text_ = other.text_;
    current_ = nullptr;
    return *this;
  }
  virtual ~LocatorPath();

  // The text of the locator; the empty text without segments. The text stays
  // owned by the locator until the next call.
  const std::string& toText();
  // The same text as a COM string.
  void toText(_bstr_t& text);

  // Adds an empty segment, made current (the one parsed pairs go to) when
  // asked. A name that exists throws 1.
  void addSegment(const char* name, bool makeCurrent);
  // Adds a pair to an existing segment; a missing segment or an existing key
  // throws 1.
  void setValue(const char* segment, const char* key, const char* value);
  void setValue(const char* segment, const char* key, const _bstr_t& value);
  // Replaces the value of an existing pair; throws 1 when there is none.
  void replaceValue(const char* segment, const char* key, const char* value);
  void replaceValue(const char* segment, const char* key, const _bstr_t& value);
  // The value of a pair; throws 1 when there is none.
  void getValue(const char* segment, const char* key, std::string& value) const;
  void getValue(const char* segment, const char* key, _bstr_t& value) const;
  bool hasKey(const char* segment, const char* key) const;

 private:
  using Pairs = std::map<std::string, std::string>;
  void parse(const std::string& text);
  const Pairs& segment(const char* name) const;
  Pairs& segment(const char* name);

  std::map<std::string, Pairs> segments_;
  Pairs* current_ = nullptr;
  std::string text_;
};
