/*
 * Exposes a document's built-in and custom properties as automation objects. One pair of classes
 * serves both kinds, told apart by a flag passed from the collection to each property it hands
 * out. A property object keeps only its name and looks the value up in the model on every call.
 * The model keeps values as text, so TextOf converts on the way in and ValueOf on the way out,
 * guided by the property's type. Dates are UTC text in the model and local time for the caller.
 */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/docprops.h"
#include "platform/word/om/impl/make.h"

namespace vorm::word::om {

namespace {

// The built-in properties in the word processor's order (Item(1) is the title).
const char* const kBuiltIn[] = {"Title",
                                "Subject",
                                "Author",
                                "Keywords",
                                "Comments",
                                "Template",
                                "Last Author",
                                "Revision Number",
                                "Application Name",
                                "Last Print Date",
                                "Creation Date",
                                "Last Save Time",
                                "Total Editing Time",
                                "Number of Pages",
                                "Number of Words",
                                "Number of Characters",
                                "Security",
                                "Category",
                                "Format",
                                "Manager",
                                "Company",
                                "Number of Bytes",
                                "Number of Lines",
                                "Number of Paragraphs",
                                "Number of Slides",
                                "Number of Notes",
                                "Number of Hidden Slides",
                                "Number of Multimedia Clips",
                                "Hyperlink Base",
                                "Number of Characters (with spaces)"};

// Compares names without regard to case. The sizes must be equal first, since std::equal takes the
// length from a alone.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Derives a built-in property's type from its name. The comparison is exact, so the name must be
// spelt as in kBuiltIn; "number of pages" would come out as a string.
Office::MsoDocProperties BuiltInType(const std::string& name) {
  if (name == "Last Print Date" || name == "Creation Date" || name == "Last Save Time") return Office::msoPropertyTypeDate;
  // The rfind call tests for a beginning: "Number of Pages" matches at 0. "Revision Number" does
  // not begin that way and is named separately.
  if (name.rfind("Number of", 0) == 0 || name == "Revision Number" || name == "Total Editing Time" || name == "Security")
    return Office::msoPropertyTypeNumber;
  return Office::msoPropertyTypeString;
}

// ISO 8601 (UTC) <-> the local DATE of a VARIANT.
DATE DateOf(const std::string& iso) {
  std::tm u{};
  // The first three fields are required. A date without a time is accepted and means midnight UTC,
  // as the other fields start at 0.
  if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &u.tm_year, &u.tm_mon, &u.tm_mday, &u.tm_hour, &u.tm_min,
                  &u.tm_sec) < 3)
    Fail(DISP_E_TYPEMISMATCH, "\"" + iso + "\" is not a date");
  // A tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
  u.tm_year -= 1900;
  u.tm_mon -= 1;
  // timegm reads the fields as UTC and localtime_r turns the moment into local time. In a zone two
  // hours ahead of UTC, 2024-03-05T10:00:00Z becomes 12:00 on the same day.
  const std::time_t t = timegm(&u);
  std::tm l{};
  localtime_r(&t, &l);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(l.tm_year + 1900);
  st.wMonth = static_cast<WORD>(l.tm_mon + 1);
  st.wDay = static_cast<WORD>(l.tm_mday);
  st.wHour = static_cast<WORD>(l.tm_hour);
  st.wMinute = static_cast<WORD>(l.tm_min);
  st.wSecond = static_cast<WORD>(l.tm_sec);
  DATE d = 0;
  SystemTimeToVariantTime(&st, &d);
  return d;
}

// The reverse of DateOf: takes a local DATE and writes UTC. In a zone two hours ahead, 12:00 on 5
// March 2024 gives "2024-03-05T10:00:00Z".
std::string IsoOf(DATE d) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(d, &st)) Fail(E_INVALIDARG, "Value out of range: not a date");
  std::tm l{};
  l.tm_year = st.wYear - 1900;
  l.tm_mon = st.wMonth - 1;
  l.tm_mday = st.wDay;
  l.tm_hour = st.wHour;
  l.tm_min = st.wMinute;
  l.tm_sec = st.wSecond;
  // With -1, mktime works out itself whether summer time applies on that day. A 0 would shift
  // summer dates by an hour in zones that have it.
  l.tm_isdst = -1;
  const std::time_t t = std::mktime(&l);
  std::tm u{};
  gmtime_r(&t, &u);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &u);
  return buf;
}

// Converts to the given variant type or fails with a type mismatch. The caller owns the result and
// must clear it when it holds a string, as TextOf does; the number, boolean and date results own
// nothing.
VARIANT Converted(const VARIANT& v, VARTYPE vt) {
  VARIANT out;
  VariantInit(&out);
  if (FAILED(VariantChangeType(&out, &v, 0, vt))) Fail(DISP_E_TYPEMISMATCH, "The value has the wrong type for the property");
  return out;
}

// A value as the model keeps it: text of the given type.
std::string TextOf(const VARIANT& value, Office::MsoDocProperties type) {
  VARIANT v;
  VariantInit(&v);
  // Follows a by-reference variant to its value, as when a script passes a variable, and makes a
  // copy that is cleared at the end.
  VariantCopyInd(&v, &value);
  std::string text;
  switch (type) {
    // Fractions are rounded by the conversion, so 2.7 is stored as "3".
    case Office::msoPropertyTypeNumber: text = std::to_string(Converted(v, VT_I4).lVal); break;
    case Office::msoPropertyTypeFloat: {
      char buf[64];
      // Fifteen significant digits keep the text short: 0.1 is stored as "0.1", where seventeen
      // would give 0.10000000000000001.
      std::snprintf(buf, sizeof buf, "%.15g", Converted(v, VT_R8).dblVal);
      text = buf;
      break;
    }
    case Office::msoPropertyTypeBoolean: text = Converted(v, VT_BOOL).boolVal ? "true" : "false"; break;
    case Office::msoPropertyTypeDate: text = IsoOf(Converted(v, VT_DATE).date); break;
    default: {
      VARIANT s = Converted(v, VT_BSTR);
      text = Utf8(s.bstrVal);
      VariantClear(&s);
    }
  }
  VariantClear(&v);
  return text;
}

// Turns the model's text back into a typed value. Numbers are read leniently: text that does not
// begin with a number gives 0 instead of an error. Dates are strict and fail in DateOf. For
// booleans only "true" and "1" count as true, in exactly that spelling.
_variant_t ValueOf(const std::string& text, Office::MsoDocProperties type) {
  switch (type) {
    case Office::msoPropertyTypeNumber: return _variant_t(static_cast<int>(std::atol(text.c_str())));
    case Office::msoPropertyTypeFloat: return _variant_t(std::atof(text.c_str()));
    case Office::msoPropertyTypeBoolean: return _variant_t(text == "true" || text == "1");
    case Office::msoPropertyTypeDate: return _variant_t(DateOf(text), VT_DATE);
    default: {
      _variant_t v;
      v.vt = VT_BSTR;
      // The variant now owns the string. Callers use Detach to pass that ownership to the output
      // argument.
      v.bstrVal = NewBstr(text);
      return v;
    }
  }
}

// The cast relies on both enumerations using the same numbers. raw_Add relies on this in the other
// direction.
Office::MsoDocProperties CustomType(PropertyType t) { return static_cast<Office::MsoDocProperties>(static_cast<int>(t)); }

// One property, known by its name. Several objects may stand for the same property, and all of
// them see its current value.
class CDocumentProperty : public Object<CDocumentProperty, Office::DocumentProperty> {
 public:
  CDocumentProperty(CDocument* doc, bool custom, std::string name) : doc_(doc), custom_(custom), name_(std::move(name)) {}
  static const atl::DispMember* DispatchTable();

  Document& model() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model();
  }
  // Returns a copy, so changes take effect only through setCustomProperty. If the property has
  // been deleted in the meantime, perhaps through another object, this fails as for any deleted
  // object.
  CustomProperty custom() {
    auto p = model().customProperty(name_);
    if (!p) FailDeleted();
    return *p;
  }

  HRESULT raw_Delete() override {
    return Safely([&] {
      if (!custom_) Fail(E_FAIL, "A built-in document property cannot be deleted.");
      // Called only to fail when the property is already gone. After a successful delete this
      // object stays alive, but its other members fail here too.
      custom();
      model().deleteCustomProperty(name_);
    });
  }
  HRESULT get_Name(LONG, BSTR* v) override {
    // For a custom property this gives the name as the model holds it, which may not be the text
    // the caller looked it up by.
    return Safely([&] { Out(v) = NewBstr(custom_ ? custom().name : name_); });
  }
  HRESULT get_Value(LONG, VARIANT* v) override {
    return Safely([&] {
      VARIANT& out = Out(v);
      if (custom_) {
        const CustomProperty p = custom();
        out = ValueOf(p.value, CustomType(p.type)).Detach();
        return;
      }
      std::optional<std::string> text;
      try {
        // A failure in the model is passed on as the property having no value.
        text = model().builtInProperty(name_);
      } catch (const WordError&) {
        Fail(E_FAIL, "The property \"" + name_ + "\" has no value in this document.");
      }
      const auto type = BuiltInType(name_);
      // An empty value becomes the neutral value of its type: 0 for a number, an empty string for
      // text. A date has no such value, so it fails.
      if (!text || text->empty()) {
        if (type == Office::msoPropertyTypeDate) Fail(E_FAIL, "The property \"" + name_ + "\" has no value in this document.");
        out = ValueOf(type == Office::msoPropertyTypeNumber ? "0" : "", type).Detach();
        return;
      }
      out = ValueOf(*text, type).Detach();
    });
  }
  HRESULT put_Value(LONG, VARIANT value) override {
    return Safely([&] {
      if (custom_) {
        CustomProperty p = custom();
        // The property keeps its type and the new value is converted to it. Assigning the string
        // "12" to a number property stores "12"; assigning "abc" fails and leaves the old value.
        p.value = TextOf(value, CustomType(p.type));
        model().setCustomProperty(p);
        return;
      }
      try {
        model().setBuiltInProperty(name_, TextOf(value, BuiltInType(name_)));
      } catch (const WordError&) {
        Fail(E_FAIL, "The property \"" + name_ + "\" cannot be set in this document.");
      }
    });
  }
  HRESULT get_Type(LONG, LONG* v) override {
    return Safely([&] { Out(v) = custom_ ? static_cast<LONG>(custom().type) : BuiltInType(name_); });
  }
  // Late binding has no locale argument: these members pass 0.
  HRESULT LateName(BSTR* v) { return get_Name(0, v); }
  HRESULT LateValue(VARIANT* v) { return get_Value(0, v); }
  HRESULT LatePutValue(VARIANT v) { return put_Value(0, v); }
  HRESULT LateType(LONG* v) { return get_Type(0, v); }

 private:
  Ref<CDocument> doc_;
  bool custom_;
  std::string name_;
};

const atl::DispMember* CDocumentProperty::DispatchTable() {
  using namespace atl;
  using L = CDocumentProperty;
  // Value has dispatch id 0, the default member, so a script can read or assign the property
  // object itself.
  static const DispMember table[] = {DispMethod<L, &L::raw_Delete>("Delete", 1), DispGet<L, &L::LateName>("Name", 2),
                                     DispGet<L, &L::LateValue>("Value", 0),       DispPut<L, &L::LatePutValue>("Value", 0),
                                     DispGet<L, &L::LateType>("Type", 3),         {}};
  return table;
}

// The collection of either the built-in or the custom properties. The built-in set is the fixed
// list above; the custom set is whatever the model holds at the time of the call.
class CDocumentProperties : public Object<CDocumentProperties, Office::DocumentProperties> {
 public:
  CDocumentProperties(CDocument* doc, bool custom) : doc_(doc), custom_(custom) {}
  static const atl::DispMember* DispatchTable();

  Document& model() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model();
  }
  HRESULT get_Item(VARIANT index, LONG, Office::DocumentProperty** v) override {
    return Safely([&] {
      Document& m = model();
      VARIANT value;
      VariantInit(&value);
      VariantCopyInd(&value, &index);
      std::string name;
      // A string is looked up as a name; anything else is read as a number from 1. So "3" asks for
      // a property called 3, not for the third one.
      if (value.vt == VT_BSTR) {
        name = Utf8(value.bstrVal);
        // Freed before the checks below, which may leave the function by failing.
        VariantClear(&value);
        if (custom_) {
          if (!m.customProperty(name)) Fail(E_INVALIDARG, "Invalid procedure call or argument: no property \"" + name + "\"");
        } else {
          bool known = false;
          // The caller's spelling is replaced by the listed one, so "title" becomes "Title".
          // BuiltInType needs this, because it compares exactly.
          for (const char* b : kBuiltIn)
            if (SameName(b, name)) name = b, known = true;
          if (!known) Fail(E_INVALIDARG, "Invalid procedure call or argument: no property \"" + name + "\"");
        }
      } else {
        VariantClear(&value);
        const LONG i = LongArg(&index, 0, "Index");
        if (custom_) {
          const auto all = m.customProperties();
          if (i < 1 || static_cast<size_t>(i) > all.size()) Fail(E_INVALIDARG, "Invalid procedure call or argument");
          // The number is turned into a name at once, so the returned object keeps its property
          // when others are added or removed.
          name = all[static_cast<size_t>(i - 1)].name;
        } else {
          if (i < 1 || static_cast<size_t>(i) > std::size(kBuiltIn)) Fail(E_INVALIDARG, "Invalid procedure call or argument");
          name = kBuiltIn[i - 1];
        }
      }
      Give(v, New<CDocumentProperty>(doc_.get(), custom_, name));
    });
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] {
      // The built-in count is always the length of the list, whether or not the document has
      // values for all of them.
      Out(v) = custom_ ? static_cast<LONG>(model().customProperties().size()) : static_cast<LONG>(std::size(kBuiltIn));
    });
  }
  // Adds a custom property. Every check, and the conversion of the value, comes before
  // setCustomProperty, so a refused call leaves the document unchanged.
  HRESULT raw_Add(BSTR Name, VARIANT_BOOL LinkToContent, VARIANT Type, VARIANT Value, VARIANT, LONG,
                  Office::DocumentProperty** v) override {
    return Safely([&] {
      Document& m = model();
      if (!custom_) Fail(E_FAIL, "Built-in document properties cannot be added.");
      if (LinkToContent) Fail(kErrNotAvailable, "This method or property is not available: properties linked to content.");
      const std::string name = Utf8(Name);
      if (name.empty()) Fail(E_INVALIDARG, "Invalid procedure call or argument: a property needs a name");
      if (m.customProperty(name)) Fail(E_FAIL, "A custom property named \"" + name + "\" already exists.");
      if (IsMissing(&Value)) Fail(E_INVALIDARG, "Invalid procedure call or argument: a property needs a value");
      LONG type = LongArg(&Type, 0, "Type");
      // No type was given, so it follows from the value: a double 2.5 makes a float property
      // stored as "2.5", a VT_I4 a number. Variant types not listed here become strings. A type
      // the caller does give takes precedence, and the value is converted to it.
      if (type == 0) {
        VARIANT value;
        VariantInit(&value);
        VariantCopyInd(&value, &Value);
        type = value.vt == VT_BOOL ? Office::msoPropertyTypeBoolean
               : value.vt == VT_DATE ? Office::msoPropertyTypeDate
               : (value.vt == VT_R4 || value.vt == VT_R8) ? Office::msoPropertyTypeFloat
               : (value.vt == VT_I2 || value.vt == VT_I4 || value.vt == VT_UI1) ? Office::msoPropertyTypeNumber
                                                                                  : Office::msoPropertyTypeString;
        VariantClear(&value);
      }
      // Guards the two casts below, which would accept any number.
      if (type < 1 || type > 5) Fail(E_INVALIDARG, "Invalid procedure call or argument: property type " + std::to_string(type));
      CustomProperty p;
      p.name = name;
      p.type = static_cast<PropertyType>(type);
      p.value = TextOf(Value, static_cast<Office::MsoDocProperties>(type));
      m.setCustomProperty(p);
      Give(v, New<CDocumentProperty>(doc_.get(), true, name));
    });
  }
  // Late-bound calls carry no locale, so these two pass 0 to the full members.
  HRESULT LateItem(VARIANT index, Office::DocumentProperty** v) { return get_Item(index, 0, v); }
  HRESULT LateAdd(BSTR name, VARIANT_BOOL link, VARIANT type, VARIANT value, VARIANT source,
                  Office::DocumentProperty** v) {
    return raw_Add(name, link, type, value, source, 0, v);
  }

 private:
  Ref<CDocument> doc_;
  bool custom_;
};

const atl::DispMember* CDocumentProperties::DispatchTable() {
  using namespace atl;
  using L = CDocumentProperties;
  static const DispMember table[] = {
      DispGet<L, &L::LateItem>("Item", 0, "Index"), DispGet<L, &Office::DocumentProperties::get_Count>("Count", 1),
      DispMethodResult<L, &L::LateAdd>("Add", 2, "Name,LinkToContent,Type,Value,LinkSource", 3), {}};
  return table;
}

}  // namespace

// The flag picks the set: true for the custom properties, false for the built-in ones.
Office::DocumentProperties* NewDocumentProperties(CDocument* doc, bool custom) {
  return New<CDocumentProperties>(doc, custom);
}

}  // namespace vorm::word::om
