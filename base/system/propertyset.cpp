/*
 * Holds property sets in memory and converts them to and from a little-endian byte stream. A store
 * finds a section by its format identifier and passes property calls on to it; the section checks
 * new bytes against their type before keeping them. Writing reserves zeroed tables first, appends
 * the contents and then seeks back to fill in offsets and sizes. Reading walks the same tables and
 * measures each value with the size functions that setProperty also uses. Offsets in the store's
 * table count from the start of the set, those in a section's table from the start of that
 * section.
 */
#include "base/system/propertyset.h"

#include <algorithm>
#include <cstring>

#include "platform/win/environment.h"

namespace {

using namespace vorm::base;

// Assembles the number bytewise, so the pointer needs no alignment. Each byte is widened before
// its shift, as a high byte shifted by 24 would not fit a signed int.
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Rounds up to a multiple of four: 9 gives 12, and 12 stays 12.
std::uint32_t Padded(std::uint32_t size) { return (size + 3u) & ~3u; }

// A value of `count` bytes after a 32-bit count of `unit`-byte units.
bool CountedSize(const unsigned char* data, std::uint32_t size, std::uint32_t unit, bool padded,
                 std::uint32_t& valueSize) {
  if (size < 4) return false;
  std::uint32_t count = U32(data);
  // Dividing the space left, rather than multiplying the count, keeps a huge count from
  // overflowing. With 12 bytes and 2-byte units, at most (12 - 4) / 2 = 4 units fit.
  if (count > (size - 4) / unit) return false;
  valueSize = 4 + count * unit;
  if (padded) {
    // The padding must be present too: five 1-byte units take 4 + 5 = 9 bytes, and as a vector
    // element need 12.
    if (Padded(valueSize) > size) return false;
    valueSize = Padded(valueSize);
  }
  return true;
}

// The size of one element; elements of a vector whose size varies are
// padded to a multiple of four, as are variants.
bool ElementSize(std::uint32_t type, const unsigned char* data, std::uint32_t size, bool inVector,
                 std::uint32_t& elementSize) {
  std::uint32_t fixed = 0;
  switch (type) {
    case prop::Empty:
      fixed = 0;
      break;
    case prop::Int16:
    case prop::Boolean:
      fixed = 2;
      break;
    case prop::Int32:
    case prop::Float:
      fixed = 4;
      break;
    case prop::Double:
    case prop::Currency:
    case prop::Date:
    case prop::Int64:
    case prop::FileTime:
      fixed = 8;
      break;
    case prop::ClassId:
      fixed = 16;
      break;
    case prop::String:
    case prop::Text:
    case prop::Blob:
    case 66: case 67: case 68: case 69: case 70: case 71:  // streams, storages, objects, clipboard data
    case 73: case 74: case 75:
      return CountedSize(data, size, 1, inVector, elementSize);
    case prop::WideText:
      return CountedSize(data, size, 2, inVector, elementSize);
    case prop::Variant: {
      // A variant is a type word and a value of that type; it only occurs
      // in vectors, and holds no vector or variant itself.
      if (!inVector || size < 4) return false;
      std::uint32_t inner = U32(data);
      std::uint32_t innerSize = 0;
      // Refusing these inner types limits the recursion below to one level.
      if ((inner & prop::Vector) != 0 || inner == prop::Variant) return false;
      if (!ElementSize(inner, data + 4, size - 4, true, innerSize)) return false;
      // The inner call pads only counted values, so fixed ones are rounded here: an Int16 takes 4
      // + 2 = 6 bytes, padded to 8. Rounding can pass the end of the data, hence the check that
      // follows.
      elementSize = Padded(4 + innerSize);
      return elementSize <= size;
    }
    default:
      return false;
  }
  if (fixed > size) return false;
  elementSize = fixed;
  return true;
}

}  // namespace

// --- PropertyStream --------------------------------------------------------

bool PropertyStream::seek(std::uint32_t position) {
  // The end itself is a valid position, where writing appends. Keeping position_ at or below the
  // size is what stops the subtraction in read from wrapping.
  if (position > bytes_.size()) return false;
  position_ = position;
  return true;
}

bool PropertyStream::read(void* data, std::uint32_t count) {
  if (count > bytes_.size() - position_) return false;
  std::memcpy(data, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

bool PropertyStream::readU16(std::uint16_t& value) {
  unsigned char b[2];
  if (!read(b, 2)) return false;
  value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool PropertyStream::readU32(std::uint32_t& value) {
  unsigned char b[4];
  if (!read(b, 4)) return false;
  value = U32(b);
  return true;
}

// Data1 to Data3 are little-endian numbers and Data4 is plain bytes. On a short stream the call
// fails with the position moved on and Data1 possibly already replaced.
bool PropertyStream::readGuid(GUID& value) {
  std::uint16_t d2 = 0, d3 = 0;
  if (!readU32(value.Data1) || !readU16(d2) || !readU16(d3) || !read(value.Data4, 8)) return false;
  value.Data2 = d2;
  value.Data3 = d3;
  return true;
}

void PropertyStream::write(const void* data, std::uint32_t count) {
  // The bytes grow only when the write runs past their end. A write in the middle leaves what
  // follows intact, which the writers of sections and stores need when they go back to fill in
  // their tables.
  if (bytes_.size() < static_cast<size_t>(position_) + count) bytes_.resize(static_cast<size_t>(position_) + count);
  if (count > 0) std::memcpy(bytes_.data() + position_, data, count);
  position_ += count;
}

void PropertyStream::writeU16(std::uint16_t value) {
  unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  write(b, 2);
}

void PropertyStream::writeU32(std::uint32_t value) {
  unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  write(b, 4);
}

void PropertyStream::writeGuid(const GUID& value) {
  writeU32(value.Data1);
  writeU16(value.Data2);
  writeU16(value.Data3);
  write(value.Data4, 8);
}

void PropertyStream::pad(std::uint32_t start) {
  static const char zeros[4] = {};
  // Alignment is relative to start, not to the stream: 10 bytes after start, two zeros are
  // written; at 12, none.
  write(zeros, Padded(position_ - start) - (position_ - start));
}

// --- PropertyValue ----------------------------------------------------------

bool PropertyValue::ValueSize(std::uint32_t type, const unsigned char* data, std::uint32_t size,
                              std::uint32_t& valueSize) {
  // A variant alone is refused here; it is accepted only as a vector's element.
  if ((type & prop::Vector) == 0) return type != prop::Variant && ElementSize(type, data, size, false, valueSize);
  std::uint32_t element = type & ~prop::Vector;
  if (element == prop::Empty || size < 4) return false;
  std::uint32_t count = U32(data);
  if (count > size - 4) return false;  // every element takes a byte at least
  std::uint32_t position = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t elementSize = 0;
    if (!ElementSize(element, data + position, size - position, true, elementSize)) return false;
    // ElementSize never reports more than the bytes it was given, so position stays within size
    // and the subtraction above cannot wrap.
    position += elementSize;
  }
  valueSize = position;
  return true;
}

// --- PropertySection --------------------------------------------------------

bool PropertySection::setProperty(std::uint32_t id, const std::string& bytes, std::uint32_t type) {
  std::uint32_t size = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The value must fill the bytes exactly: an Int32 with five bytes is refused, and so is one with
  // three. Property 0 skips the check because its content is not taken from these bytes; writeTo
  // produces it from the names.
  if (id != 0 && (!PropertyValue::ValueSize(type, data, static_cast<std::uint32_t>(bytes.size()), size) ||
                  size != bytes.size()))
    return false;
  for (PropertyValue& value : properties_) {
    if (value.id() == id) {
      value = PropertyValue(id, type, bytes);
      return true;
    }
  }
  properties_.emplace_back(id, type, bytes);
  return true;
}

bool PropertySection::changeProperty(std::uint32_t id, const std::string& bytes) {
  const PropertyValue* value = findProperty(id);
  // Type 0 marks an entry without a value, such as the one kept for property 0, so there is no
  // type to check new bytes against.
  if (value == nullptr || value->type() == prop::Empty) return false;
  return setProperty(id, bytes, value->type());
}

// The pointer leads into the vector, so adding or removing properties can invalidate it.
const PropertyValue* PropertySection::findProperty(std::uint32_t id) const {
  for (const PropertyValue& value : properties_)
    if (value.id() == id) return &value;
  return nullptr;
}

bool PropertySection::getProperty(std::uint32_t id, const std::string*& bytes, std::uint32_t& size) const {
  const PropertyValue* value = findProperty(id);
  if (value == nullptr) return false;
  // Hands out the section's own string, not a copy; it must not be used after the property is
  // replaced or removed.
  bytes = &value->bytes();
  size = static_cast<std::uint32_t>(value->bytes().size());
  return true;
}

bool PropertySection::removeProperty(std::uint32_t id) {
  auto found = std::find_if(properties_.begin(), properties_.end(), [id](const PropertyValue& v) { return v.id() == id; });
  if (found == properties_.end()) return false;
  properties_.erase(found);
  return true;
}

void PropertySection::setPropertyName(std::uint32_t id, const std::string& name) {
  // Id 0 stands for the section itself, so its name is kept apart from the map of property names.
  if (id == 0)
    name_ = name;
  else
    names_[id] = name;
}

std::string PropertySection::getPropertyName(std::uint32_t id) const {
  if (id == 0) return name_;
  auto found = names_.find(id);
  return found != names_.end() ? found->second : std::string();
}

void PropertySection::writeNames(PropertyStream& stream) const {
  auto writeName = [&](std::uint32_t id, const std::string& name) {
    // At most 255 bytes with the zero byte; a longer name is cut.
    std::string text = name.substr(0, std::min<size_t>(std::strlen(name.c_str()), 254));
    stream.writeU32(id);
    stream.writeU32(static_cast<std::uint32_t>(text.size() + 1));
    stream.write(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
  };
  // One more than the map holds, for the section's own name, which is written first under id 0
  // even when empty.
  stream.writeU32(static_cast<std::uint32_t>(names_.size() + 1));
  writeName(0, name_);
  for (const auto& [id, name] : names_) writeName(id, name);
}

bool PropertySection::readNames(const unsigned char* data, std::uint32_t size) {
  if (size < 4) return false;
  std::uint32_t count = U32(data);
  // Each entry takes at least 8 bytes, an id and a length, so a count beyond this cannot be
  // genuine. The loop still checks every entry, since the names take space as well.
  if (count > (size - 4) / 8) return false;
  std::uint32_t position = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - position < 8) return false;
    std::uint32_t id = U32(data + position);
    std::uint32_t length = U32(data + position + 4);
    position += 8;
    if (length > size - position) return false;
    std::string name(reinterpret_cast<const char*>(data + position), length);
    // The stored length includes the closing zero byte; the name is cut at its first zero.
    name.resize(std::strlen(name.c_str()));
    setPropertyName(id, name);
    position += length;
  }
  return true;
}

bool PropertySection::writeTo(PropertyStream& stream) {
  // A section is always written with a property 0 to carry the names. It is added to the list
  // itself, so this must come before the count is taken.
  if (findProperty(0) == nullptr) properties_.emplace_back(0, prop::Empty, std::string());
  const std::uint32_t start = stream.position();
  const auto count = static_cast<std::uint32_t>(properties_.size());
  // Size and count, then an id and an offset per property, are reserved as zeros. seek refuses
  // positions beyond the end, so these bytes must exist before they can be filled in.
  stream.writeU32(0);
  stream.writeU32(0);
  const std::uint32_t table = stream.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    stream.writeU32(0);
    stream.writeU32(0);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const PropertyValue& value = properties_[i];
    const std::uint32_t at = stream.position();
    stream.seek(table + 8 * i);
    stream.writeU32(value.id());
    stream.writeU32(at - start);
    stream.seek(at);
    if (value.id() == 0) {
      writeNames(stream);
    } else {
      stream.writeU32(value.type());
      stream.write(value.bytes().data(), static_cast<std::uint32_t>(value.bytes().size()));
    }
    stream.pad(start);
  }
  // The size includes the last padding. With one Int32 property and no names, the header and table
  // take 8 + 16 = 24 bytes, the value 8 and the names 13, padded to 16, so the size is 48.
  const std::uint32_t end = stream.position();
  stream.seek(start);
  stream.writeU32(end - start);
  stream.writeU32(count);
  stream.seek(end);
  return true;
}

bool PropertySection::readFrom(PropertyStream& stream, std::uint32_t offset) {
  // The old content goes first, so a failed read leaves the section with only what was read up to
  // that point.
  properties_.clear();
  names_.clear();
  name_.clear();
  std::uint32_t size = 0, count = 0;
  if (!stream.seek(offset) || !stream.readU32(size) || !stream.readU32(count)) return false;
  // The order matters: a size below 8 is refused before 8 is subtracted from it, and seek has
  // already shown that offset is not beyond the end.
  if (size < 8 || size > stream.size() - offset || count > (size - 8) / 8) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(stream.bytes().data()) + offset;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = U32(data + 8 + 8 * i);
    std::uint32_t at = U32(data + 12 + 8 * i);
    // The offset must lie past the size and count and leave room for a 4-byte word, so the
    // subtractions below cannot wrap.
    if (at < 8 || at > size - 4) return false;
    if (id == 0) {
      if (!readNames(data + at, size - at)) return false;
      // Keeps an entry for property 0, so that writeTo does not add another.
      properties_.emplace_back(0, prop::Empty, std::string());
      continue;
    }
    std::uint32_t type = U32(data + at);
    std::uint32_t valueSize = 0;
    if (!PropertyValue::ValueSize(type, data + at + 4, size - at - 4, valueSize)) return false;
    // Only the measured bytes are kept, without the padding after them. When an id occurs twice,
    // the later value replaces the earlier one.
    if (!setProperty(id, std::string(reinterpret_cast<const char*>(data + at + 4), valueSize), type)) return false;
  }
  return true;
}

// --- PropertySetStore -------------------------------------------------------

PropertySetStore::PropertySetStore() : osVersion_((GetVersion() & 0xFFFFu) | (2u << 16)) {}

PropertySetStore::~PropertySetStore() = default;

PropertySection* PropertySetStore::addSection(const GUID& formatId) {
  // An existing section is returned with its properties intact. Sections are held by pointer, so
  // the result stays valid as others are added, until the sections are cleared or read anew.
  if (PropertySection* section = findSection(formatId)) return section;
  sections_.push_back(std::make_unique<PropertySection>(formatId));
  return sections_.back().get();
}

PropertySection* PropertySetStore::findSection(const GUID& formatId) {
  for (auto& section : sections_)
    if (section->formatId() == formatId) return section.get();
  return nullptr;
}

void PropertySetStore::removeAllSections() { sections_.clear(); }

bool PropertySetStore::setProperty(const GUID& formatId, std::uint32_t id, const std::string& bytes,
                                   std::uint32_t type) {
  PropertySection* section = findSection(formatId);
  // A missing section makes the call fail; it is not created here, so addSection must come first.
  return section != nullptr && section->setProperty(id, bytes, type);
}

bool PropertySetStore::changeProperty(const GUID& formatId, std::uint32_t id, const std::string& bytes) {
  PropertySection* section = findSection(formatId);
  return section != nullptr && section->changeProperty(id, bytes);
}

bool PropertySetStore::getProperty(const GUID& formatId, std::uint32_t id, const std::string*& bytes,
                                   std::uint32_t& size) {
  PropertySection* section = findSection(formatId);
  return section != nullptr && section->getProperty(id, bytes, size);
}

bool PropertySetStore::removeProperty(const GUID& formatId, std::uint32_t id) {
  PropertySection* section = findSection(formatId);
  return section != nullptr && section->removeProperty(id);
}

bool PropertySetStore::writeTo(PropertyStream& stream) {
  const std::uint32_t start = stream.position();
  const auto count = static_cast<std::uint32_t>(sections_.size());
  stream.writeU16(byteOrder_);
  stream.writeU16(format_);
  stream.writeU32(osVersion_);
  stream.writeGuid(classId_);
  stream.writeU32(count);
  const std::uint32_t table = stream.position();
  // Each entry takes 20 bytes, a 16-byte identifier and a 4-byte offset. After the 28-byte header,
  // a single section therefore starts at 48.
  stream.write(std::string(20 * count, '\0').data(), 20 * count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t at = stream.position();
    if (!sections_[i]->writeTo(stream)) return false;
    const std::uint32_t end = stream.position();
    stream.seek(table + 20 * i);
    stream.writeGuid(sections_[i]->formatId());
    stream.writeU32(at - start);
    stream.seek(end);
  }
  return true;
}

bool PropertySetStore::readFrom(PropertyStream& stream) {
  // Sections are dropped before anything is checked, so each failure below leaves the store
  // without any.
  sections_.clear();
  std::uint16_t byteOrder = 0, format = 0;
  std::uint32_t osVersion = 0, count = 0;
  GUID classId{};
  stream.seek(0);
  if (!stream.readU16(byteOrder) || !stream.readU16(format) || !stream.readU32(osVersion) ||
      !stream.readGuid(classId) || !stream.readU32(count))
    return false;
  // Tested before the table is allocated, so a false count cannot ask for more entries than the
  // stream could hold.
  if (count > (stream.size() - stream.position()) / 20) return false;
  std::vector<std::pair<GUID, std::uint32_t>> entries(count);
  // The whole table is read first, because reading a section moves the stream's position.
  for (auto& [formatId, offset] : entries)
    if (!stream.readGuid(formatId) || !stream.readU32(offset)) return false;
  std::vector<std::unique_ptr<PropertySection>> sections;
  for (const auto& [formatId, offset] : entries) {
    auto section = std::make_unique<PropertySection>(formatId);
    if (!section->readFrom(stream, offset)) return false;
    sections.push_back(std::move(section));
  }
  // Members are set only after every section has been read; a failed read leaves the former header
  // values in place.
  byteOrder_ = byteOrder;
  format_ = format;
  osVersion_ = osVersion;
  classId_ = classId;
  sections_ = std::move(sections);
  return true;
}
