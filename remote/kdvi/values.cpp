// Shared data-services operations (values.h).
#include "remote/kdvi/values.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/messageids.h"
#include "domains/object.h"
#include "platform/com/comdef.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"

namespace vorm::kdvi {

namespace {

// Days between the COM date origin (1899-12-30) and the Unix epoch.
constexpr double kComDateEpochOffset = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

VormString DateSortText(double date) {
  std::time_t seconds = static_cast<std::time_t>(std::llround((date - kComDateEpochOffset) * kSecondsPerDay));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S %A", &parts);
  return VormString(buffer);
}

VormString Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return VormString(buffer);
}

}  // namespace

namespace {

// A decimal number as a VT_DECIMAL value lays it over the VARIANT: the
// scale and sign bytes in the first reserved word, the high 32 bits of the
// 96-bit magnitude in the other two, the low 64 bits in the value.
struct DecimalParts {
  unsigned scale = 0;
  bool negative = false;
  unsigned __int128 magnitude = 0;
};

DecimalParts DecimalOf(const VARIANT& v) {
  DecimalParts d;
  d.scale = v.wReserved1 & 0xFFu;
  d.negative = (v.wReserved1 >> 8) & 0x80u;
  const std::uint64_t high = static_cast<std::uint64_t>(v.wReserved2) | (static_cast<std::uint64_t>(v.wReserved3) << 16);
  d.magnitude = (static_cast<unsigned __int128>(high) << 64) | static_cast<std::uint64_t>(v.llVal);
  return d;
}

// The digits of a decimal number, the point `scale` places from the right.
std::string DecimalText(DecimalParts d) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(d.magnitude % 10)));
    d.magnitude /= 10;
  } while (d.magnitude != 0);
  if (d.scale > 0) {
    if (digits.size() <= d.scale) digits.insert(0, d.scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - d.scale, ".");
  }
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return d.negative && !zero ? "-" + digits : digits;
}

// The decimal text of a whole number of any width (a byte aside); none for
// any other type.
std::optional<std::string> WholeNumberText(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return std::to_string(static_cast<int>(v.cVal));
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: case VT_INT: return std::to_string(v.lVal);
    case VT_I8: return std::to_string(v.llVal);
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_UI4: case VT_UINT: return std::to_string(v.ulVal);
    case VT_UI8: return std::to_string(v.ullVal);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<double> VariantNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_I2: return v.iVal;
    case VT_I4: case VT_INT: return v.lVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_UI1: return v.bVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: case VT_UINT: return v.ulVal;
    case VT_UI8: return static_cast<double>(v.ullVal);
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_CY: return static_cast<double>(v.cyVal.int64) / 10000.0;
    case VT_DECIMAL: return std::strtod(DecimalText(DecimalOf(v)).c_str(), nullptr);
    case VT_BOOL: return v.boolVal != 0 ? 1.0 : 0.0;
    default: return std::nullopt;
  }
}

// Every number type a tool or adapter may hand over gives its text, so that
// no value is lost for its width: whole numbers in decimal, reals as "%f",
// currency and decimals with their own places. A byte stays the character
// whose code it is, as the core's values have always been read.
CoreValueText VariantToText(const _variant_t& value) {
  CoreValueText out;
  const VARIANT& v = value;
  if (const std::optional<std::string> whole = WholeNumberText(v)) {
    out.text = VormString(*whole);
    return out;
  }
  switch (v.vt) {
    case VT_R4:
      out.text = Printf("%f", static_cast<double>(v.fltVal));
      break;
    case VT_R8:
      out.text = Printf("%f", v.dblVal);
      break;
    case VT_CY: {
      DecimalParts d;
      d.negative = v.cyVal.int64 < 0;
      d.magnitude = d.negative ? 0 - static_cast<std::uint64_t>(v.cyVal.int64) : static_cast<std::uint64_t>(v.cyVal.int64);
      d.scale = 4;
      out.text = VormString(DecimalText(d));
      break;
    }
    case VT_DECIMAL:
      out.text = VormString(DecimalText(DecimalOf(v)));
      break;
    case VT_BOOL:
      out.text = v.boolVal != 0 ? "True" : "False";
      break;
    case VT_BSTR:
      out.text = VormString(vorm::com::BstrToNarrow(v.bstrVal));
      break;
    case VT_UI1:
      out.text = VormString(std::string(1, static_cast<char>(v.bVal)));
      break;
    case VT_DATE: {
      _variant_t converted;
      if (SUCCEEDED(VariantChangeType(&converted.GetVARIANT(), &v, 0, VT_BSTR)))
        out.text = VormString(vorm::com::BstrToNarrow(converted.GetVARIANT().bstrVal));
      out.isDate = true;
      out.dateSortText = DateSortText(v.date);
      break;
    }
    default:
      break;
  }
  return out;
}

VormStatus CoreErrorStatus(unsigned what, const _com_error& error) {
  VormStatus status(kStatusNotAvailable, kMsgDataServicesComError);
  status.appendText(what);
  status.appendText(Description(error));
  return status;
}

VormStatus UnexpectedErrorStatus(unsigned what) {
  VormStatus status(kStatusNotAvailable, kMsgDataServicesUnexpected);
  status.appendText(what);
  return status;
}

namespace {

// For each shape of identity locator text met: whether its locators have a
// password argument (then the identifier is worked out on the locator).
class PasswordShapes {
 public:
  // Whether the text has the shape last found without a password argument:
  // the records of a report share one, which is so checked without writing
  // the text's shape.
  bool lastWithoutPassword(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !withoutPassword_.empty() && HasShape(text, withoutPassword_);
  }
  std::optional<bool> find(const std::string& shape) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = shapes_.find(shape);
    if (it == shapes_.end()) return std::nullopt;
    if (!it->second) withoutPassword_ = shape;
    return it->second;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    shapes_.clear();
    withoutPassword_.clear();
  }
  void remember(const std::string& shape, bool password) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A few shapes a domain; a bound all the same for a tool with many.
    if (shapes_.size() >= kCapacity) shapes_.clear();
    shapes_[shape] = password;
    if (!password) withoutPassword_ = shape;
  }

 private:
  static constexpr std::size_t kCapacity = 256;
  std::mutex mutex_;
  std::unordered_map<std::string, bool> shapes_;
  std::string withoutPassword_;
};

PasswordShapes& Shapes() {
  static PasswordShapes shapes;
  return shapes;
}

// The artifact's domain name and identifier, for a message about it: what
// cannot be read stays empty.
void ReadArtifactNames(IArtifact* artifact, VormString& domain, VormString& id) {
  if (artifact == nullptr) return;
  try {
    domain = Text(artifact->GetDomain()->GetName());
    id = MaskPasswordText(Text(artifact->GetId()));
  } catch (const _com_error&) {
    // The message then names what could be read.
  } catch (const std::exception&) {
    // As above.
  }
}

// `password` tells whether the locator had a password argument to mask.
VormString WorkOutObjectID(VormStatus& status, IArtifact* artifact, bool& password) {
  password = true;
  const char* const kFailure =
      "Unable to evaluate GENERATE command for artifact '%s' in function GetObjectID\nDomain : %s\n";
  VormString domain;
  VormString id;
  try {
    if (artifact == nullptr) _com_issue_error(E_POINTER);
    IArtifactLocatorPtr locator = artifact->GetLocator(LocatorIdentity);
    if (!locator) _com_issue_error(E_POINTER);
    password = MaskLocatorPassword(locator);
    // Masked again as text: a password the core wrote back in clear under
    // another argument kind must not pass either.
    return MaskPasswordText(Text(locator->GetText(LocatorIdentity)));
  } catch (const _com_error& error) {
    ReadArtifactNames(artifact, domain, id);
    Log(Format(kFailure, id, domain) + Format("Exception message : %s\n", MaskPasswordText(Description(error))));
  } catch (const std::exception&) {
    ReadArtifactNames(artifact, domain, id);
    Log(Format(kFailure, id, domain));
  }
  status = VormStatus(kStatusNotAvailable, kMsgIdentifierNotRead, domain, id);
  return VormString();
}

}  // namespace

VormString GetObjectID(VormStatus& status, IArtifact* artifact) {
  bool password = true;
  return WorkOutObjectID(status, artifact, password);
}

void ForgetIdentifierShapes() { Shapes().clear(); }

namespace {

// The artifact's identity locator text: from the core's own UTF-8 call
// where the artifact answers it (the same text without a BSTR between),
// else from GetLocatorText. Throws what GetLocatorText throws.
VormString IdentityLocatorText(IArtifact* artifact) {
  IArtifactTextPtr own(artifact);
  if (!own) return Text(artifact->GetLocatorText(LocatorIdentity));
  std::string text;
  vorm::remote::CheckResult(own->LocatorTextUtf8(LocatorIdentity, &text), artifact, IArtifact::iid);
  return VormString(vorm::com::NarrowAsThroughBstr(std::move(text)));
}

}  // namespace

VormString CurrentObjectID(VormStatus& status, IArtifact* artifact) {
  if (artifact == nullptr) return GetObjectID(status, artifact);
  VormString text;
  try {
    text = IdentityLocatorText(artifact);
  } catch (const _com_error&) {
    return GetObjectID(status, artifact);  // which says what failed
  } catch (const std::exception&) {
    return GetObjectID(status, artifact);
  }
  if (Shapes().lastWithoutPassword(text.str())) return text;
  const std::string shape = LocatorShape(text).str();
  const std::optional<bool> password = Shapes().find(shape);
  if (password && !*password) return text;
  bool masked = true;
  VormString id = WorkOutObjectID(status, artifact, masked);
  // A shape naming a password argument (of any kind) always goes the
  // locator's road, so MaskPasswordText has nothing to do on the text's.
  if (status.isOk()) Shapes().remember(shape, masked || vorm::domains::MentionsPasswordName(shape));
  return id;
}

void GetTypeClass(VormStatus& status, IArtifactType* type, const VormDomainHandle& domain, VormClass& cls) {
  for (IArtifactTypePtr current(type); current; current = current->GetBaseType()) {
    status = OkStatus();
    VormClass found(domain, Text(current->GetName()), status);
    if (status.isOk()) {
      cls = found;
      return;
    }
  }
}

void GetArtifactClass(VormStatus& status, IArtifact* artifact, const VormDomainHandle& domain, VormClass& cls) {
  GetTypeClass(status, artifact->GetType(), domain, cls);
}

void DisplayArtifact(VormStatus& status, IArtifact* artifact) {
  if (artifact == nullptr) return;
  try {
    IArtifactStatePtr state = artifact->GetState();
    if (state && state->CanShowDetails() != 0) {
      HRESULT hr = state->ShowDetails();
      if (hr != S_OK) {
        status = VormStatus(kStatusNotAvailable, kMsgWhileShowingArtifact);
        status.appendText(kMsgArtifactNotShown);
      }
    }
  } catch (const _com_error& error) {
    status = CoreErrorStatus(kMsgWhileShowingArtifact, error);
  } catch (const std::exception&) {
    status = UnexpectedErrorStatus(kMsgWhileShowingArtifact);
  }
}

}  // namespace vorm::kdvi
