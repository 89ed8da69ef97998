/*
 * Reads, writes and applies the sort keys that put a set of objects in order. A Key follows its
 * path from an object to one attribute value; KeyList collects these values once per object in a
 * SortRecord, so that sorting compares stored values and does not walk the paths again. Both sort
 * and uniquePreferring rest on KeyList::compare, which picks the numeric or the general order for
 * each key. The records point into the caller's set, so that set must stay unchanged until the
 * result has been built.
 */
#include "commands/sortkey.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/path.h"
#include "domains/domainhandle.h"
#include "domains/textorder.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so that compare can negate it for a reverse key
// without overflow.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// NaN goes after every number and ties with another NaN. With plain "<" it would tie with both 1
// and 2 although 1 < 2, and the order would no longer be consistent.
int NumberOrder(double a, double b) {
  bool nanA = std::isnan(a);
  bool nanB = std::isnan(b);
  if (nanA || nanB) return Order(nanA, nanB);
  return Order(a, b);
}

// Digits and dots with at least one digit, after an optional sign.
bool IsNumberText(const std::string& text) {
  std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // Without this flag, texts such as "." or "-" would pass as numbers; "1..2" does pass, as empty
  // parts are allowed.
  bool digit = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digit = true;
    else if (text[i] != '.')
      return false;
  }
  return digit;
}

// An empty part counts as 0, so "1..2" compares like "1.0.2". strtoll clamps a part beyond the
// range of long long to the limit, so two such parts of the same sign tie.
long long PartValue(const std::string& part) {
  if (part.empty()) return 0;
  errno = 0;
  return std::strtoll(part.c_str(), nullptr, 10);
}

// Part by part as integers; a text whose parts all match a longer one's
// comes first.
int DottedOrder(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    // An index equal to the size still stands for an empty last part; only one past it means the
    // text has run out. So "1" comes before "1.": after the equal first parts both indexes are 2,
    // past the size 1 of the first text but not past the size 2 of the second. If both run out
    // together the result is 0, as for "1.02" and "1.2".
    bool endA = i > a.size();
    bool endB = j > b.size();
    if (endA || endB) return Order(!endA, !endB);
    std::size_t dotA = a.find('.', i);
    std::size_t dotB = b.find('.', j);
    if (dotA == std::string::npos) dotA = a.size();
    if (dotB == std::string::npos) dotB = b.size();
    int c = Order(PartValue(a.substr(i, dotA - i)), PartValue(b.substr(j, dotB - j)));
    if (c != 0) return c;
    i = dotA + 1;
    j = dotB + 1;
  }
}

int GraphicOrder(const VormGraphic& a, const VormGraphic& b) {
  if (int c = Order(a.getFilename().str(), b.getFilename().str())) return c;
  if (int c = Order(a.getFormat(), b.getFormat())) return c;
  if (int c = Order(a.getFlags(), b.getFlags())) return c;
  GraphicSize sa = a.getSize();
  GraphicSize sb = b.getSize();
  if (int c = NumberOrder(sa.getWidth(), sb.getWidth())) return c;
  if (int c = NumberOrder(sa.getHeight(), sb.getHeight())) return c;
  return Order(sa.getUnit(), sb.getUnit());
}

// Any other key: values of different types order by type, booleans false
// first, numbers exactly. The comparisons of values leave different types and
// two booleans each "less" than the other, and equal numbers within 0.0001 of
// each other, which no sort can follow consistently.
int ValueOrder(const VormValue& a, const VormValue& b, bool fold) {
  if (a.getType() != b.getType()) return Order(a.getType(), b.getType());
  switch (a.getType()) {
    case VormValue::Boolean:
      return Order(a.getBoolean(), b.getBoolean());
    case VormValue::Number:
      return NumberOrder(a.getNumber(), b.getNumber());
    case VormValue::String:
    case VormValue::Filename:
      return Sign(vorm::domains::CompareTextLocale(a.toString(), b.toString(), fold));
    case VormValue::Graphic:
      return GraphicOrder(a.getGraphic(), b.getGraphic());
    default:
      return 0;
  }
}

// A numeric key: texts that are numbers come before other texts, numbers
// compare part by part at their dots, other texts by text order; values of
// other types order by type. Comparing a number with a text by text order
// and two numbers by value would not be transitive (9 < 10 < 2x < 9), and a
// sort needs one consistent order.
int NumericOrder(const VormValue& a, const VormValue& b) {
  if (a.getType() != b.getType()) return Order(a.getType(), b.getType());
  if (a.getType() != VormValue::String) return 0;  // numeric keys order texts only
  const VormString textA = a.toString();
  const VormString textB = b.toString();
  const std::string& x = textA.str();
  const std::string& y = textB.str();
  bool numberX = IsNumberText(x);
  bool numberY = IsNumberText(y);
  // This split comes before any content comparison: "9" and "10" both precede "2x", and only texts
  // of the same kind are compared further.
  if (numberX != numberY) return numberX ? -1 : 1;
  if (numberX) return DottedOrder(x, y);
  return Sign(vorm::domains::CompareTextLocale(textA, textB, false));
}

// A stable merge sort: it keeps equal records in their order and, unlike
// the library's sorts, never leaves its range whatever the comparison says.
void MergeSort(std::vector<SortRecord>& records, const KeyList& keys) {
  std::vector<SortRecord> buffer(records.size());
  // Each pass merges neighbouring sorted runs of this width. Five records take the widths 1, 2 and
  // 4, the last pass merging records 0 to 3 with record 4; with fewer than two records no pass
  // runs.
  for (std::size_t width = 1; width < records.size(); width *= 2) {
    for (std::size_t low = 0; low < records.size(); low += 2 * width) {
      // Both limits are cut to the record count, so a last run without a partner has mid equal to
      // high and is simply copied.
      std::size_t mid = std::min(low + width, records.size());
      std::size_t high = std::min(low + 2 * width, records.size());
      std::size_t i = low;
      std::size_t j = mid;
      // The right record is taken only when it is strictly smaller; on a tie the left one goes
      // first, which is what makes the sort stable.
      std::size_t k = low;
      while (i < mid && j < high) buffer[k++] = keys.compare(records[j], records[i]) < 0 ? records[j++] : records[i++];
      while (i < mid) buffer[k++] = records[i++];
      while (j < high) buffer[k++] = records[j++];
    }
    records.swap(buffer);
  }
}

}  // namespace

// --- Key ---

Key::Key(const VormAttribute& attribute, const RelationPath& path, bool foldCase, bool numeric, bool reverse)
    : attribute_(attribute), path_(path), fold_(foldCase), numeric_(numeric), reverse_(reverse) {}

Key::~Key() = default;

// Takes the fields from the front of the text in the order writeImage puts them. The attribute is
// set last, so after a failure getAttribute returns the undefined attribute, while flags and path
// may already be filled; check the status before using the key.
Key::Key(VormStatus& status, VormString& text) {
  VormString flags;
  if (!SplitFirst(text, flags, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Key");
    return;
  }
  // Flags apply from left to right, so "NA" ends up not numeric and "AN" numeric. An empty field
  // leaves all three off.
  for (char flag : flags.str()) {
    switch (flag) {
      case 'A':
        numeric_ = false;
        break;
      case 'F':
        fold_ = true;
        break;
      case 'N':
        numeric_ = true;
        break;
      case 'R':
        reverse_ = true;
        break;
      default:
        status = VormStatus(kStatusUnreadableForm, "Key");
        return;
    }
  }
  VormString domainName;
  if (!SplitFirst(text, domainName, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Key");
    return;
  }
  VormDomainHandle domain = RegisteredDomain(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  if (!SplitFirst(text, className, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Key");
    return;
  }
  VormClass current(domain, className, status);
  if (!status.isOk()) return;
  VormString pathText;
  if (!SplitFirst(text, pathText, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Key");
    return;
  }
  PathRules rules{true, false, "Key", "Key"};
  if (!ReadPathSteps(pathText, current, path_, rules, status)) return;
  // The attribute is the last field and writeImage puts no ":" after it, so the result of the
  // split is not checked.
  VormString name;
  SplitFirst(text, name, ':');
  VormAttribute attribute = current.findAttribute(name, status);
  if (!status.isOk()) {
    status = VormStatus(kStatusUnknownAttribute, "Key: ", name);
    return;
  }
  attribute_ = attribute;
  status = OkStatus();
}

// On failure the text returned is incomplete and only the status tells so.
VormString Key::writeImage(VormStatus& status) const {
  std::string image;
  if (fold_) image += "F";
  if (numeric_) image += "N";
  if (reverse_) image += "R";
  // The image names the class where the path starts, since reading follows the path from there.
  // Only with an empty path is this the attribute's own class.
  VormClass start = path_.IsEmpty() ? getAttribute().getClass() : path_.Head().getFromClass();
  VormString domain = start.getDomain().getName();
  VormString cls = start.getName();
  VormString attribute = getAttribute().getName();
  // Keys are joined by "," and their fields by ":".
  if (!NameReadsBack(domain, ":,") || !NameReadsBack(cls, ":,") || !NameReadsBack(attribute, ":,")) {
    status = VormStatus(kStatusUnwritableValue, "Key");
    return VormString(image);
  }
  VormString written(image + ":" + domain.str() + ":" + cls.str() + ":");
  if (!WritePathSteps(path_, false, written, status, "Key", ",")) return written;
  written.append(":");
  written.append(attribute);
  status = OkStatus();
  return written;
}

VormValue Key::evaluate(const VormObject& object, VormStatus& status) const {
  VormObject current = object;
  std::uint32_t length = path_.Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& step = path_.ItemAt(i);
    // A step to a superclass changes the class through which the object is seen, not the object,
    // so there is nothing to fetch.
    if (step.getKind() == VormRelation::SuperclassIsA) continue;
    if (step.getKind() != VormRelation::Unary) {
      status = VormStatus(kStatusEvaluationFailed, "Key");
      return VormValue();
    }
    current = current.getUnaryRelatedObject(step, status);
    if (!status.isOk()) return VormValue();
    if (current.isUndefined()) {
      status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
      return VormValue();
    }
  }
  status = OkStatus();
  VormValue value = current.getAttributeValue(getAttribute(), status);
  if (fold_ && value.getType() == VormValue::String) value.setString(ToUpper(value.toString()));
  return value;
}

// --- KeyList ---

KeyList::KeyList(VormStatus& status, VormString& text) : keys_(KeyPath()) {
  // Removes "U:" or ":", leaving just the keys joined by ",". keys_ is set even if no key follows,
  // so hasKeys is true for a list read from text, unlike for a default one.
  if (!text.isEmpty() && text.c_str()[0] == 'U') {
    unique_ = true;
    text.removeLeading(2);
  } else {
    text.removeLeading(1);
  }
  status = OkStatus();
  while (!text.isEmpty()) {
    VormString keyText;
    SplitFirst(text, keyText, ',');
    Key key(status, keyText);
    // Keys read before the failing one stay in the list, and the status is that of the failing
    // key.
    if (!status.isOk()) return;
    keys_->Append(key);
  }
  status = OkStatus();
}

void KeyList::clear() {
  keys_.reset();
  unique_ = false;
}

VormString KeyList::writeImage(VormStatus& status) const {
  VormString image(unique_ ? "U:" : ":");
  status = OkStatus();
  if (!keys_) return image;
  std::uint32_t length = keys_->Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    if (i > 0) image.append(",");
    image.append(keys_->ItemAt(i).writeImage(status));
    if (!status.isOk()) return image;
  }
  return image;
}

// Key failures are not reported to the caller; they show only as missing values, which compare
// handles.
void KeyList::computeSortValues(SortRecord& record) const {
  record.values.clear();
  if (!keys_ || record.object == nullptr) return;
  std::uint32_t length = keys_->Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    VormStatus status;
    VormValue value = keys_->ItemAt(i).evaluate(*record.object, status);
    // The value is stored before the status is checked: if the second of three keys fails, the
    // record holds two values and lacks the third.
    record.values.push_back(value.getSortValue());
    if (!status.isOk()) break;
  }
}

int KeyList::compare(const SortRecord& a, const SortRecord& b) const {
  if (!keys_) return 0;
  std::uint32_t length = keys_->Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const Key& key = keys_->ItemAt(i);
    int r = key.isReverse() ? -1 : 1;
    bool hasA = i < a.values.size();
    bool hasB = i < b.values.size();
    // A record without a value for this key comes first, or last if the key is reversed. If both
    // lack it, the later keys decide.
    if (!hasA || !hasB) {
      if (hasA == hasB) continue;
      return hasA ? r : -r;
    }
    int c = key.isNumeric() ? NumericOrder(a.values[i], b.values[i])
                            : ValueOrder(a.values[i], b.values[i], key.foldsCase());
    // The first key that differs decides. For 3 and 5 under a reverse key, c is -1 and r is -1, so
    // the result is 1 and 5 comes first.
    if (c != 0) return c * r;
  }
  return 0;
}

void KeyList::sort(VormObjectSet& objects, VormStatus& status) const {
  if (!keys_) {
    status = OkStatus();
    return;
  }
  std::vector<SortRecord> records(objects.Length());
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    records[i].object = objects.ItemAt(i);
    computeSortValues(records[i]);
  }
  MergeSort(records, *this);
  // The result is built apart from the input because the records still point into objects, which
  // is replaced only at the end.
  VormObjectSet sorted;
  const SortRecord* last = nullptr;
  for (const SortRecord& record : records) {
    // Equal records are neighbours after the sort, so comparing with the last one kept is enough.
    // As the sort is stable, the one kept is the earliest in the original set.
    if (unique_ && last != nullptr && compare(*last, record) == 0) continue;
    sorted.Append(*record.object);
    last = &record;
  }
  objects.assign(sorted);
}

VormObjectSet KeyList::uniquePreferring(const VormObjectSet& objects, const VormObjectSet& preferred,
                                        VormStatus& status) const {
  // Without keys there is nothing to tell objects apart: the set stays as it
  // is, as sort leaves it, rather than losing every object of the REPEAT.
  if (!keys_ || !unique_) {
    status = OkStatus();
    return objects;
  }
  std::vector<SortRecord> records(objects.Length());
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    records[i].object = objects.ItemAt(i);
    computeSortValues(records[i]);
  }
  // Each preferred object can be used up by one run only, so the pool shrinks with every match.
  std::vector<const VormObject*> pool;
  for (std::uint32_t i = 0; i < preferred.Length(); ++i) pool.push_back(preferred.ItemAt(i));
  VormObjectSet result;
  for (std::size_t start = 0; start < records.size();) {
    // Finds the end of the run of records equal to the first one; this relies on the set being in
    // key order already, as equal objects further apart would form separate runs.
    std::size_t end = start + 1;
    while (end < records.size() && compare(records[start], records[end]) == 0) ++end;
    // The first object of the run stands unless the pool holds one of the run. With A1 and A2
    // equal, B1 different and A2 preferred, the result is A2, B1.
    const VormObject* chosen = records[start].object;
    bool found = false;
    for (std::size_t k = start; k < end && !found; ++k) {
      for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (**it == *records[k].object) {
          chosen = records[k].object;
          pool.erase(it);
          found = true;
          break;
        }
      }
    }
    result.Append(*chosen);
    start = end;
  }
  return result;
}
