// Serialized OLE property sets, the form in which compound files keep their
// summary information: a store of sections, each a list of typed property
// values with a table of property names (property 0).
//
// Values are kept as the bytes that follow their type word on the stream.
// Reading checks every count, size and offset against the stream and
// refuses types it does not know, so a damaged stream is refused, never
// read past its end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/guid.h"

// Property types (variant type codes) that a value may have.
namespace vorm::base::prop {
constexpr std::uint32_t Empty = 0, Int16 = 2, Int32 = 3, Float = 4, Double = 5, Currency = 6, Date = 7,
                        String = 8, Boolean = 11, Variant = 12, Int64 = 20, Text = 30, WideText = 31,
                        FileTime = 64, Blob = 65, ClassId = 72, Vector = 0x1000;
}  // namespace vorm::base::prop

// Bytes with a read and write position.
class PropertyStream {
 public:
  PropertyStream() = default;
  explicit PropertyStream(std::string bytes) : bytes_(std::move(bytes)) {}

  const std::string& bytes() const { return bytes_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::uint32_t position() const { return position_; }
  // False beyond the end.
  bool seek(std::uint32_t position);
  // False, and nothing read, when fewer bytes remain.
  bool read(void* data, std::uint32_t count);
  bool readU16(std::uint16_t& value);
  bool readU32(std::uint32_t& value);
  bool readGuid(GUID& value);
  // Writes over or past the end of the bytes.
  void write(const void* data, std::uint32_t count);
  void writeU16(std::uint16_t value);
  void writeU32(std::uint32_t value);
  void writeGuid(const GUID& value);
  // Zero bytes up to the next multiple of four from `start`.
  void pad(std::uint32_t start);

 private:
  std::string bytes_;
  std::uint32_t position_ = 0;
};

class PropertyValue {
 public:
  PropertyValue(std::uint32_t id, std::uint32_t type, std::string bytes)
      : id_(id), type_(type), bytes_(std::move(bytes)) {}

  std::uint32_t id() const { return id_; }
  std::uint32_t type() const { return type_; }
  const std::string& bytes() const { return bytes_; }
  void setBytes(std::string bytes) { bytes_ = std::move(bytes); }

  // The byte count of a value of `type` at the start of `data`, or false
  // when the type is not known or the value does not fit `size` bytes.
  static bool ValueSize(std::uint32_t type, const unsigned char* data, std::uint32_t size, std::uint32_t& valueSize);

 private:
  std::uint32_t id_;
  std::uint32_t type_;
  std::string bytes_;
};

class PropertySection {
 public:
  explicit PropertySection(const GUID& formatId) : formatId_(formatId) {}

  const GUID& formatId() const { return formatId_; }
  // Files an older writer wrote under another identifier are re-keyed on reading.
  void setFormatId(const GUID& formatId) { formatId_ = formatId; }
  // Replaces the property of that id, or appends a new one. False when the
  // bytes are not a value of the type.
  bool setProperty(std::uint32_t id, const std::string& bytes, std::uint32_t type);
  // New bytes of the same type for an existing property (not of type 0).
  bool changeProperty(std::uint32_t id, const std::string& bytes);
  const PropertyValue* findProperty(std::uint32_t id) const;
  bool getProperty(std::uint32_t id, const std::string*& bytes, std::uint32_t& size) const;
  bool removeProperty(std::uint32_t id);
  const std::vector<PropertyValue>& properties() const { return properties_; }

  // Names of properties (written as property 0), at most 254 bytes each.
  void setPropertyName(std::uint32_t id, const std::string& name);
  std::string getPropertyName(std::uint32_t id) const;
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }

  bool writeTo(PropertyStream& stream);
  // Reads the section that starts at `offset`.
  bool readFrom(PropertyStream& stream, std::uint32_t offset);

 private:
  bool readNames(const unsigned char* data, std::uint32_t size);
  void writeNames(PropertyStream& stream) const;

  GUID formatId_;
  std::vector<PropertyValue> properties_;
  std::map<std::uint32_t, std::string> names_;
  std::string name_;
};

class PropertySetStore {
 public:
  PropertySetStore();
  PropertySetStore(const PropertySetStore&) = delete;
  PropertySetStore& operator=(const PropertySetStore&) = delete;
  virtual ~PropertySetStore();

  // The section of that format, added when missing.
  PropertySection* addSection(const GUID& formatId);
  PropertySection* findSection(const GUID& formatId);
  void removeAllSections();
  int sectionCount() const { return static_cast<int>(sections_.size()); }

  bool setProperty(const GUID& formatId, std::uint32_t id, const std::string& bytes, std::uint32_t type);
  bool changeProperty(const GUID& formatId, std::uint32_t id, const std::string& bytes);
  bool getProperty(const GUID& formatId, std::uint32_t id, const std::string*& bytes, std::uint32_t& size);
  bool removeProperty(const GUID& formatId, std::uint32_t id);

  const GUID& classId() const { return classId_; }
  void setClassId(const GUID& classId) { classId_ = classId; }

  bool writeTo(PropertyStream& stream);
  // Replaces the sections by those of the stream, read from its start;
  // false (and the store emptied) when it is not a whole property set.
  bool readFrom(PropertyStream& stream);

 private:
  std::uint16_t byteOrder_ = 0xFFFE;
  std::uint16_t format_ = 0;
  std::uint32_t osVersion_;
  GUID classId_ = GUID_NULL;
  std::vector<std::unique_ptr<PropertySection>> sections_;
};
