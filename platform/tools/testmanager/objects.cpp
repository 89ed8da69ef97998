// The test manager's objects over a project store (objects.h).
#include "platform/tools/testmanager/objects.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/com/atl/guard.h"
#include "platform/com/atl/serverobject.h"
#include "platform/com/oleauto.h"
#include "platform/win/codepage.h"

namespace vorm::testmanager {
namespace {

// Serves a project store to COM callers as late-bound IDispatch objects. Invoke on a view takes
// the store's lock, puts the arguments in order and passes them to the view's Call, which answers
// from the store and wraps rows, collections and lists in further views. Rows are dispatched by
// kind and member number through one table, with stored values as the fallback. The application
// object must be opened first; it creates the session that the views made from it share. Failures
// are thrown from inside Call and become HRESULTs or a filled EXCEPINFO at Invoke's guard.
constexpr IID kItemIid = VORM_GUID("{F6880F18-552C-4D99-8789-077E8C0DBC65}");
constexpr IID kCollectionIid = VORM_GUID("{9FDC7833-0DB7-4BB2-B653-15643992F4E0}");
constexpr IID kTestInputCollectionIid = VORM_GUID("{01595BDD-0B71-466D-A48C-DDB007894605}");
constexpr IID kVerificationPointCollectionIid = VORM_GUID("{E2507310-AE48-469D-BBAE-25BEEA615F01}");
constexpr IID kListIid = VORM_GUID("{BEEB27EE-B8EF-496A-BF23-C075B1A3ACD6}");
// Answered only by the views of rows, so that an object handed back is known as one.
constexpr IID kRowIid = VORM_GUID("{6E0B7A52-3F1C-4D8E-9A41-2B7C5D9E0F13}");

// The interface each kind answers beside IDispatch and the generic item.
struct KindInterface {
  const char* kind;
  IID iid;
};
// ObjectView::Answers searches this by the row's kind. A kind without an entry, such as LogFolder
// or UserAdministration, answers the generic item interface but has none of its own.
constexpr KindInterface kKindInterfaces[] = {
    {"TestPlan", VORM_GUID("{8676542B-1ED1-49E4-A8C9-E797F6466BEB}")},
    {"TestCaseFolder", VORM_GUID("{A185065A-F140-44FA-A108-752E45F5F460}")},
    {"TestCase", VORM_GUID("{8BA79924-9004-4D6C-9AD5-0118804140A1}")},
    {"ConfiguredTestCase", VORM_GUID("{7157C688-AD97-4E69-B5BD-83D1460B3411}")},
    {"Iteration", VORM_GUID("{3A3B0637-3BD5-4DC7-9CE5-F417F0402642}")},
    {"Build", VORM_GUID("{B563A9C5-FEF0-4031-AE5D-7E2F0EBB5E84}")},
    {"Log", VORM_GUID("{6B4C7EEC-3D8D-4E4E-BBD8-FE8FCAE9FC2C}")},
    {"LogEvent", VORM_GUID("{C4D891C5-0CE5-427F-9995-502F9F4F0F1E}")},
    {"TestCaseResult", VORM_GUID("{B925C3FC-78BA-48C0-B5D3-58530C42E730}")},
    {"Script", VORM_GUID("{7BDC98BB-2D98-4FD4-8E86-FFA785D38AE4}")},
    {"VerificationPoint", VORM_GUID("{F5E82973-7E69-4803-A5DE-DF8262508E98}")},
    {"Suite", VORM_GUID("{8A9EB2CC-8A43-4AE1-818A-6F0983563484}")},
    {"Session", VORM_GUID("{71AF58E5-BDF5-4D33-9FF0-E18D00AC66A8}")},
    {"Computer", VORM_GUID("{9031E1A6-C463-4BAB-8751-9A86B64991D0}")},
    {"User", VORM_GUID("{5E2E5666-CA7F-4874-B697-374FA4DCFE86}")},
    {"Group", VORM_GUID("{E51B4A4D-C729-4700-924D-3D37801D1F43}")},
    {"Repository", VORM_GUID("{477982A2-AB1B-4ABF-88DC-D2AED0BD0E40}")},
    {"ToolLink", VORM_GUID("{4A012B24-688F-46CC-9B9D-B3C0F9B446EB}")},
    {"LinkedElement", VORM_GUID("{0607BC61-65C2-4281-AFAF-41F21712B5E3}")},
    {"Project", kAutomationIid},
};

// What a member does.
enum class Op {
  kNamed,        // the named property given as first argument (get and put)
  kColumn,       // the row's "uid" or "name"
  kRelated,      // a collection of the relation `arg`
  kFirst,        // the first target of the relation `arg`, or none
  kFindKind,     // the object of kind `arg` whose column `arg2` is the argument
  kFindRelated,  // among the relation `arg`, the one whose column `arg2` is the argument
  kNamedList,    // the value list named by the argument
  kList,         // the value list `arg`
  kStepCount,
  kStepTexts,    // position, then the step's texts by reference (`arg`: how many)
  kNothing,      // accepted, no effect
  kLogon,        // a tool link's log-on: user name, password
  kNewScript,
  kDeleteScript,  // by the script's uid
  kProjectPath,
  kProjectName,
  kChildren,     // a linked element's children, by its node id
  kFilePath,     // a stored path, taken from the project's folder when relative
  kImplementation,  // the implementation of a kind: its text, its type name by reference
  kResultName,   // a result code's name, by the code plus 1
  kObjectList,   // the value list `arg` of the object given as argument
  kParentOf,     // the linked element whose children hold the one of a node id
};

// One row of the dispatch table: for an object of this kind, member `id` performs `op`. What `arg`
// and `arg2` mean depends on the op: a relation, a kind, a column, a list name, or for kStepTexts
// a decimal count that Run parses.
struct Member {
  const char* kind;
  DISPID id;
  Op op;
  const char* arg = nullptr;
  const char* arg2 = nullptr;
};

// Members that are more than a stored value. The automation object is the
// project's row, kind "Project".
const Member kMembers[] = {
    {"Project", 2, Op::kNothing},
    {"Project", 15, Op::kFindKind, "Iteration", "uid"},
    {"Project", 33, Op::kFindKind, "LogEvent", "uid"},
    {"Project", 36, Op::kFindKind, "ToolLink", "uid"},
    {"Project", 94, Op::kFindKind, "Iteration", "name"},
    {"Project", 6, Op::kFindKind, "TestPlan", "uid"},
    {"Project", 8, Op::kRelated, "TestPlans"},
    {"Project", 9, Op::kFirst, "Repository"},
    {"Project", 17, Op::kRelated, "Iterations"},
    {"Project", 23, Op::kFindKind, "Computer", "uid"},
    {"Project", 25, Op::kRelated, "Computers"},
    {"Project", 35, Op::kFirst, "ResultNames"},
    {"Project", 38, Op::kRelated, "ToolLinks"},
    {"Project", 41, Op::kFindKind, "TestCase", "uid"},
    {"Project", 62, Op::kFindKind, "Build", "uid"},
    {"Project", 64, Op::kRelated, "Builds"},
    {"Project", 69, Op::kFirst, "UserAdministration"},
    {"Project", 70, Op::kFindKind, "ConfiguredTestCase", "uid"},
    {"Project", 82, Op::kFindKind, "Suite", "uid"},
    {"Project", 84, Op::kRelated, "Suites"},
    {"Project", 86, Op::kProjectPath},
    {"Project", 87, Op::kProjectName},
    {"Project", 88, Op::kFindKind, "TestPlan", "name"},
    {"Project", 92, Op::kFindKind, "Build", "name"},
    {"Project", 98, Op::kFindKind, "Suite", "name"},
    {"Repository", 2, Op::kFindKind, "Session", "uid"},
    {"Repository", 4, Op::kRelated, "Sessions"},
    {"Repository", 14, Op::kNewScript},
    {"Repository", 15, Op::kFindKind, "Script", "uid"},
    {"Repository", 16, Op::kDeleteScript},
    {"Repository", 17, Op::kRelated, "Scripts"},
    {"Repository", 20, Op::kFindKind, "Script", "name"},
    {"Repository", 22, Op::kFindKind, "Session", "name"},
    {"UserAdministration", 1, Op::kRelated, "Groups"},
    {"UserAdministration", 2, Op::kRelated, "Users"},
    {"Group", 4, Op::kColumn, "name"},
    {"Group", 6, Op::kNamed},
    {"Group", 8, Op::kRelated, "Users"},
    {"User", 4, Op::kColumn, "name"},
    {"User", 5, Op::kColumn, "uid"},
    {"User", 6, Op::kNamed},
    {"User", 10, Op::kRelated, "Groups"},
    {"TestPlan", 13, Op::kRelated, "Folders"},
    {"TestPlan", 16, Op::kRelated, "Iterations"},
    {"TestCaseFolder", 12, Op::kFindRelated, "TestCases", "name"},
    {"TestCaseFolder", 13, Op::kRelated, "TestCases"},
    {"TestCaseFolder", 16, Op::kRelated, "Folders"},
    {"TestCaseFolder", 21, Op::kRelated, "Iterations"},
    {"TestCase", 8, Op::kNamedList},
    {"TestCase", 9, Op::kImplementation},
    {"TestCase", 12, Op::kFindRelated, "ConfiguredTestCases", "name"},
    {"TestCase", 13, Op::kRelated, "ConfiguredTestCases"},
    {"TestCase", 16, Op::kRelated, "Iterations"},
    {"TestCase", 23, Op::kStepTexts, "3"},
    {"TestCase", 27, Op::kStepCount},
    {"TestCase", 30, Op::kRelated, "TestInputs"},
    {"TestCase", 41, Op::kList, "States"},
    {"ConfiguredTestCase", 8, Op::kNamedList},
    {"ConfiguredTestCase", 9, Op::kImplementation},
    {"ConfiguredTestCase", 12, Op::kRelated, "Iterations"},
    {"ConfiguredTestCase", 20, Op::kRelated, "TestInputs"},
    {"ConfiguredTestCase", 22, Op::kStepCount},
    {"ConfiguredTestCase", 23, Op::kStepTexts, "3"},
    {"Build", 12, Op::kFindRelated, "LogFolders", "name"},
    {"Build", 13, Op::kRelated, "LogFolders"},
    {"Build", 16, Op::kFirst, "Iteration"},
    {"LogFolder", 5, Op::kColumn, "name"},
    {"LogFolder", 12, Op::kFindRelated, "Logs", "name"},
    {"LogFolder", 13, Op::kRelated, "Logs"},
    {"LogFolder", 16, Op::kRelated, "Folders"},
    {"Log", 12, Op::kRelated, "Results"},
    {"Log", 15, Op::kFirst, "FirstEvent"},
    {"Log", 16, Op::kFirst, "FirstRootEvent"},
    {"Log", 18, Op::kNothing},
    {"Log", 19, Op::kNothing},
    {"Log", 27, Op::kObjectList, "Defects"},
    {"Log", 36, Op::kFindRelated, "Events", "uid"},
    {"LogEvent", 1, Op::kList, "NamedValues"},
    {"LogEvent", 17, Op::kFirst, "FirstChild"},
    {"LogEvent", 18, Op::kFirst, "NextSibling"},
    {"LogEvent", 19, Op::kFirst, "LastChild"},
    {"LogEvent", 20, Op::kFirst, "PreviousSibling"},
    {"LogEvent", 21, Op::kFirst, "Parent"},
    {"LogEvent", 22, Op::kFirst, "Next"},
    {"ResultNames", 11, Op::kResultName},
    {"Script", 6, Op::kColumn, "uid"},
    {"Script", 8, Op::kNamedList},
    {"Script", 11, Op::kRelated, "VerificationPoints"},
    {"Script", 12, Op::kStepTexts, "5"},
    {"Script", 16, Op::kStepCount},
    {"Script", 18, Op::kFirst, "Session"},
    {"Script", 19, Op::kFilePath, "#19"},
    {"Script", 20, Op::kFilePath, "#20"},
    {"Suite", 16, Op::kList, "Scripts"},
    {"Session", 11, Op::kRelated, "Scripts"},
    {"ToolLink", 11, Op::kFirst, "Tool"},
    {"ToolLink", 14, Op::kLogon},
    {"ToolLink", 20, Op::kChildren},
    {"ToolLink", 30, Op::kParentOf},
    {"ToolLink", 34, Op::kFirst, "LinkedProject"},
    {"ToolLink", 35, Op::kFindKind, "LinkedElement", "uid"},
    {"LinkedTool", 5, Op::kColumn, "name"},
    {"LinkedElement", 1, Op::kColumn, "name"},
    {"LinkedElement", 5, Op::kColumn, "uid"},
};

// The collection interface a relation's collection answers.
const IID& CollectionIid(const std::string& relation) {
  // These relation names must be spelled as in the store and in kMembers; a name not listed here
  // falls through to the general collection interface, with no error to show a misspelling.
  if (relation == "TestInputs" || relation == "Items" || relation == "Children") return kTestInputCollectionIid;
  if (relation == "VerificationPoints") return kVerificationPointCollectionIid;
  return kCollectionIid;
}

// Throws to the guard in Invoke, so it belongs in code that runs beneath Invoke. Being noreturn,
// it can also end a function that must return a VARIANT, as in Call and Run.
[[noreturn]] void Fail(HRESULT hr, std::string text) { throw ToolFailure{hr, std::move(text)}; }

// An interface-specific failure of the test manager.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80040301);
// Shared by three cases: a project log-on refused, a linked tool's log-on refused, and a member
// called while no project is open.
constexpr HRESULT kRefused = static_cast<HRESULT>(0x80040302);
// A password kept in an old form: not a refused log-in (asking again cannot
// help) but the system's "the password must be changed", so that callers
// end with the reason instead of asking for another log-in.
constexpr HRESULT kPasswordMustBeSetAgain = static_cast<HRESULT>(0x80070773);

std::u16string ToWide(const std::string& text) { return vorm::win::ToUtf16(text); }
// Takes the length from the BSTR itself, so a text with an embedded zero character is kept whole.
// A null BSTR is a valid empty string in COM and becomes "".
std::string ToNarrow(BSTR text) {
  return text ? vorm::win::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)))
              : std::string();
}
// The result is a fresh allocation that the receiver must free with SysFreeString, or with
// VariantClear once it sits in a VARIANT.
BSTR ToBstr(const std::string& text) {
  const std::u16string wide = ToWide(text);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
}

VARIANT TextVariant(const std::string& text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = ToBstr(text);
  return v;
}

// Turns a stored type name and text back into a VARIANT that the caller owns. A type name not
// handled here, "EMPTY" among them, leaves the result VT_EMPTY. VariantToStored writes the same
// names, so a type added to one needs adding to the other.
VARIANT StoredToVariant(const StoredValue& value) {
  VARIANT v{};
  const std::string text = value.text.value_or("");
  if (value.vt == "BSTR") {
    // Keeps a missing text apart from an empty one: missing gives a null BSTR, "" gives an
    // allocated string of length zero.
    if (!value.text) {
      v.vt = VT_BSTR;
      v.bstrVal = nullptr;
      return v;
    }
    return TextVariant(text);
  }
  // strtol and strtod give 0 for text without a leading number, so a missing or malformed number
  // reads as zero and does not fail. For BOOL just "0", "" and "false" are false; "False" would be
  // true.
  if (value.vt == "I4") v.vt = VT_I4, v.lVal = std::strtol(text.c_str(), nullptr, 10);
  else if (value.vt == "I2") v.vt = VT_I2, v.iVal = static_cast<SHORT>(std::strtol(text.c_str(), nullptr, 10));
  else if (value.vt == "BOOL") v.vt = VT_BOOL, v.boolVal = (text == "0" || text.empty() || text == "false") ? VARIANT_FALSE : VARIANT_TRUE;
  else if (value.vt == "DATE") v.vt = VT_DATE, v.date = std::strtod(text.c_str(), nullptr);
  else if (value.vt == "R8") v.vt = VT_R8, v.dblVal = std::strtod(text.c_str(), nullptr);
  else if (value.vt == "NULL") v.vt = VT_NULL;
  return v;
}

StoredValue VariantToStored(const VARIANT& given) {
  const VARIANT* value = &given;
  // Script callers often pass variables as a reference to a VARIANT. One level is followed here,
  // so that the switch sees the value's own type.
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) value = value->pvarVal;
  switch (value->vt) {
    case VT_EMPTY: return {"EMPTY", std::nullopt};
    case VT_NULL: return {"NULL", std::nullopt};
    case VT_I4: return {"I4", std::to_string(value->lVal)};
    case VT_I2: return {"I2", std::to_string(value->iVal)};
    case VT_BOOL: return {"BOOL", value->boolVal ? "1" : "0"};
    case VT_DATE: return {"DATE", std::to_string(value->date)};
    case VT_R8: return {"R8", std::to_string(value->dblVal)};
    default: break;
  }
  // Types without a case of their own are kept as text: an unsigned 7 is stored as BSTR "7" and
  // later comes back as a string. What cannot become text is refused.
  VARIANT text{};
  if (FAILED(VariantChangeType(&text, value, 0, VT_BSTR))) Fail(DISP_E_TYPEMISMATCH, "The value cannot be stored");
  StoredValue stored{"BSTR", ToNarrow(text.bstrVal)};
  VariantClear(&text);
  return stored;
}

// The arguments of a call in the member's order (rgvarg holds them last first).
std::vector<VARIANT*> Arguments(DISPPARAMS* params) {
  std::vector<VARIANT*> args;
  if (!params) return args;
  // Counts down with i - 1 as the index because UINT cannot go below zero. With cArgs 3 the order
  // is rgvarg[2], rgvarg[1], rgvarg[0]. The new value of a property put arrives in rgvarg[0] and
  // so ends up last. The pointers lead into the caller's array and last no longer than the call.
  for (UINT i = params->cArgs; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
  return args;
}

std::string TextArgument(const std::vector<VARIANT*>& args, size_t i) {
  if (i >= args.size()) Fail(DISP_E_BADPARAMCOUNT, "An argument is missing");
  VARIANT* arg = args[i];
  // Strings, direct or by reference, are read in place; other types go through a conversion whose
  // temporary string has to be cleared afterwards.
  if (arg->vt == (VT_BYREF | VT_BSTR)) return ToNarrow(*arg->pbstrVal);
  if (arg->vt == VT_BSTR) return ToNarrow(arg->bstrVal);
  VARIANT text{};
  if (FAILED(VariantChangeType(&text, arg, 0, VT_BSTR))) Fail(DISP_E_TYPEMISMATCH, "An argument is not a text");
  std::string narrow = ToNarrow(text.bstrVal);
  VariantClear(&text);
  return narrow;
}

// Accepts whatever VariantChangeType can turn into a long, so the text "2" works as position 2.
// The converted VT_I4 owns nothing, hence no VariantClear.
long NumberArgument(const std::vector<VARIANT*>& args, size_t i) {
  if (i >= args.size()) Fail(DISP_E_BADPARAMCOUNT, "An argument is missing");
  VARIANT number{};
  if (FAILED(VariantChangeType(&number, args[i], 0, VT_I4))) Fail(DISP_E_TYPEMISMATCH, "An argument is not a number");
  return number.lVal;
}

// Writes a text into a by-reference argument; the callee owns the old text
// and puts a text of any length in its place.
void WriteTextReference(const std::vector<VARIANT*>& args, size_t i, const std::string& text) {
  // Output arguments are optional: one that was left out, or not passed by reference, is skipped
  // without an error, and the call still returns its main answer.
  if (i >= args.size()) return;
  VARIANT* arg = args[i];
  if (arg->vt == (VT_BYREF | VT_BSTR) && arg->pbstrVal) {
    SysFreeString(*arg->pbstrVal);
    *arg->pbstrVal = ToBstr(text);
  } else if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
    // The caller's VARIANT may own a string or an object, which would leak if it were simply
    // overwritten.
    VariantClear(arg->pvarVal);
    *arg->pvarVal = TextVariant(text);
  }
}

// Writes into long and short references; an argument of another type is left as it was.
void WriteNumberReference(const std::vector<VARIANT*>& args, size_t i, long number) {
  if (i >= args.size()) return;
  VARIANT* arg = args[i];
  if (arg->vt == (VT_BYREF | VT_I4) && arg->plVal) *arg->plVal = number;
  else if (arg->vt == (VT_BYREF | VT_I2) && arg->piVal) *arg->piVal = static_cast<SHORT>(number);
}

// Takes over the reference the caller holds, without an AddRef, which fits the Make functions that
// return an object already counted. A null object is allowed and reaches script callers as
// Nothing.
VARIANT ObjectVariant(IDispatch* object) {
  VARIANT v{};
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

// A collection's count (1) and its item at a position from 1 (2).
VARIANT CollectionCall(const SessionRef& session, const std::vector<ObjectId>& items, DISPID id,
                       const std::vector<VARIANT*>& args) {
  VARIANT v{};
  // Serves both CollectionView and rows of kind LinkedProject, which behave as a collection of
  // their "Items".
  if (id == 1) {
    v.vt = VT_I4;
    v.lVal = static_cast<long>(items.size());
    return v;
  }
  if (id != 2) Fail(DISP_E_MEMBERNOTFOUND, "");
  const long index = NumberArgument(args, 0);
  // Must come before the fault lookup, which already reads items[index - 1]. With 3 items, 1 to 3
  // pass and map to indexes 0 to 2; 0 and 4 fail.
  if (index < 1 || index > static_cast<long>(items.size())) Fail(DISP_E_BADINDEX, "The position is out of range");
  // A fault of the item's row at member 0: the collection cannot give it.
  if (std::optional<Fault> fault = session->store->FaultOf(items[index - 1], 0))
    Fail(fault->hresult, fault->description.value_or(""));
  return ObjectVariant(MakeObject(session, items[index - 1]));
}

// A member that is not there, or is called with the wrong number of
// arguments, fails without a description; any other failure is described.
vorm::atl::ErrorAnswer AnswerToolFailure(const ToolFailure& failure) {
  // Texts given to Fail with these two codes, such as "An argument is missing", therefore do not
  // reach the caller, and many calls pass "" with them.
  const bool described = failure.hr != DISP_E_MEMBERNOTFOUND && failure.hr != DISP_E_BADPARAMCOUNT;
  return {failure.hr, failure.text, described};
}

// The tool's failures, for the guard around Invoke.
struct ToolErrors {
  using Rows = std::tuple<vorm::atl::Catch<ToolFailure, &AnswerToolFailure>,
                          vorm::atl::Catch<StoreError, &vorm::atl::AnswerWhat<StoreError, E_FAIL>>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The test manager ran out of memory";
};

// What all views share: the server's object base (a reference count that
// keeps the server loaded while the view lives), and the dispatch call with
// its failure reporting. IUnknown and IDispatch are answered for every view,
// the row interface for a view of a row, and each view's own interfaces.
class View : public vorm::atl::ServerObject<IDispatch> {
 public:
  explicit View(SessionRef session) : session_(std::move(session)) {}

  // No type information is offered and GetIDsOfNames knows no names, so callers have to use the
  // numeric member ids that the Call methods test for.
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT*) override {
    // Runs the call under the store's lock and turns exceptions into COM results. A described
    // failure fills the EXCEPINFO, if one was passed, and returns DISP_E_EXCEPTION; the others
    // return their bare HRESULT.
    return vorm::atl::GuardWith<ToolErrors>(
        [&] {
          VARIANT answer{};
          {
            // The mutex is picked once, from the session held on entry. Call and the helpers
            // beneath it rely on this lock and do not take it again, since std::mutex is not
            // recursive.
            std::lock_guard<std::mutex> hold(StoreLock());
            answer = Call(id, flags, Arguments(params));
          }
          // The answer is handed over by plain copy, so its string or object now belongs to the
          // caller. Without a result pointer it has to be cleared here or it would leak. Both
          // happen after the lock is released, because clearing may destroy a view.
          if (result)
            *result = answer;
          else
            VariantClear(&answer);
          return S_OK;
        },
        [&](const vorm::atl::ErrorAnswer& failure) {
          if (!failure.describe) return failure.hr;
          if (exception) {
            *exception = EXCEPINFO{};
            exception->bstrSource = ToBstr(kApplicationProgId);
            exception->bstrDescription = ToBstr(failure.text);
            exception->scode = failure.hr;
          }
          return DISP_E_EXCEPTION;
        });
  }

 public:
  // Public because kObjectList reads the row through a View pointer, and C++ does not let
  // ObjectView reach the protected RowId that way.
  ObjectId RowOf() const { return RowId(); }

 protected:
  HRESULT QueryOther(REFIID iid, void** out) override {
    // The row interface depends on RowId alone: collections, lists and an application that is not
    // open return 0 and refuse it. Other ids are left to the view's own Answers.
    if (iid == kRowIid ? RowId() == 0 : !Answers(iid)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    // QueryInterface must hand out a counted pointer. The pointer is always the IDispatch one,
    // which kObjectList depends on when it casts back to View.
    AddRef();
    return S_OK;
  }
  virtual bool Answers(REFIID iid) = 0;
  virtual ObjectId RowId() const { return 0; }
  virtual VARIANT Call(DISPID id, WORD flags, const std::vector<VARIANT*>& args) = 0;
  // The way to the store for code that may run without a session: it fails with kRefused where a
  // plain dereference would crash.
  Store& store() {
    if (!session_ || !session_->store) Fail(kRefused, "No project is open");
    return *session_->store;
  }
  std::mutex& StoreLock() {
    // One mutex shared by all views without a session, so that Invoke has something to lock before
    // a project is open.
    static std::mutex none;
    return session_ && session_->store ? session_->store->mutex() : none;
  }
  // Shared ownership: a view keeps the session and its store alive for as long as it lives, even
  // after the application object has let go of them.
  SessionRef session_;
};

class CollectionView : public View {
 public:
  CollectionView(SessionRef session, std::vector<ObjectId> items, const IID& iid)
      : View(std::move(session)), items_(std::move(items)), iid_(iid) {}

 protected:
  bool Answers(REFIID iid) override { return iid == iid_; }
  VARIANT Call(DISPID id, WORD, const std::vector<VARIANT*>& args) override {
    return CollectionCall(session_, items_, id, args);
  }

 private:
  // The row ids as they were when the collection was made. Rows related later do not appear in it,
  // and the views of its items are made on request.
  std::vector<ObjectId> items_;
  IID iid_;
};

class ListView : public View {
 public:
  ListView(SessionRef session, std::vector<ListEntry> entries) : View(std::move(session)), entries_(std::move(entries)) {}

 protected:
  bool Answers(REFIID iid) override { return iid == kListIid; }
  VARIANT Call(DISPID id, WORD, const std::vector<VARIANT*>& args) override {
    VARIANT v{};
    // Member 4 is the count, 6 an entry's value by position from 1, and 7 the same value that also
    // writes the entry's name and number into the second and third arguments.
    if (id == 4) {
      v.vt = VT_I2;
      v.iVal = static_cast<SHORT>(entries_.size());
      return v;
    }
    if (id != 6 && id != 7) Fail(DISP_E_MEMBERNOTFOUND, "");
    const long position = NumberArgument(args, 0);
    if (position < 1 || position > static_cast<long>(entries_.size())) Fail(DISP_E_BADINDEX, "The position is out of range");
    const ListEntry& entry = entries_[position - 1];
    if (id == 7) {
      WriteTextReference(args, 1, entry.name);
      WriteNumberReference(args, 2, entry.number);
    }
    return StoredToVariant(entry.value);
  }

 private:
  // A copy taken when the list was made, so later changes in the store do not show in it.
  std::vector<ListEntry> entries_;
};

// The view of one row.
class ObjectView : public View {
 public:
  ObjectView(SessionRef session, ObjectId object) : View(std::move(session)), object_(object) {}

  // A listed view leaves its session's list at its end, unless a newer
  // view of the row has taken its place.
  ~ObjectView() override {
    // Views that Of did not list, such as the application object, stop here; that one may have no
    // session to lock.
    if (!listed_) return;
    // The lock is a local of the destructor body, so it is released before the base class drops
    // session_, which may be the last owner of this mutex.
    std::lock_guard<std::mutex> hold(session_->viewsMutex);
    auto found = session_->views.find(object_);
    if (found != session_->views.end() && found->second == this) session_->views.erase(found);
  }

  // The view of a row, the one held when there is one. A view whose last
  // reference has just gone is left to its end and a new one takes its place.
  static IDispatch* Of(const SessionRef& session, ObjectId object) {
    std::lock_guard<std::mutex> hold(session->viewsMutex);
    auto found = session->views.find(object);
    // Looking up and counting happen under one lock, so a view found here cannot be destroyed in
    // between. Sharing the live view gives a row the same COM identity however it is reached.
    if (found != session->views.end() && static_cast<ObjectView*>(found->second)->TryAddRef()) return found->second;
    IDispatchPtr view = vorm::atl::Make<IDispatch, ObjectView>(session, object);
    static_cast<ObjectView*>(view.GetInterfacePtr())->listed_ = true;
    // The map holds the pointer without a reference. A counted one would form a cycle, as the view
    // already owns the session, and neither would ever be freed.
    session->views[object] = view.GetInterfacePtr();
    return view.Detach();
  }

 protected:
  ObjectId RowId() const override { return object_; }
  bool Answers(REFIID iid) override {
    if (iid == kItemIid) return true;
    const std::optional<std::string> kind = store().Kind(object_);
    for (const KindInterface& entry : kKindInterfaces)
      if (kind && *kind == entry.kind && iid == entry.iid) return true;
    // A linked project is itself a collection to its callers, matching the early branch in Call.
    if (kind && *kind == "LinkedProject") return iid == kTestInputCollectionIid;
    return false;
  }

  VARIANT Call(DISPID id, WORD flags, const std::vector<VARIANT*>& args) override {
    Store& data = store();
    // Faults recorded in the store for this row and member come first, so they override table
    // entries and stored values alike.
    if (std::optional<Fault> fault = data.FaultOf(object_, id))
      Fail(fault->hresult, fault->description.value_or(""));
    const std::string kind = data.Kind(object_).value_or("");
    if (kind == "LinkedProject") return CollectionCall(session_, data.Related(object_, "Items"), id, args);
    // Member 7 is the named property on rows of all kinds but LinkedProject, answered just above.
    // Users and groups have it at 6 as well; elsewhere 6 has its own meaning, such as finding a
    // test plan on a Project.
    if (id == 7 || (id == 6 && (kind == "User" || kind == "Group"))) return NamedProperty(flags, args);
    for (const Member& member : kMembers)
      if (kind == member.kind && id == member.id) return Run(member, args);
    // Members without a table entry are plain values stored under "#" and their number: member 4
    // reads the property "#4". A new simple member thus needs data in the store and no code.
    if (std::optional<StoredValue> value = data.Property(object_, "#" + std::to_string(id))) return StoredToVariant(*value);
    Fail(DISP_E_MEMBERNOTFOUND, "");
  }

  ObjectId object_;
  bool listed_ = false;

 private:
  VARIANT NamedProperty(WORD flags, const std::vector<VARIANT*>& args) {
    const std::string name = TextArgument(args, 0);
    // For a put the arguments are the name, then the new value, since Arguments moves the value to
    // the end. The answer to a put is VT_EMPTY.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (args.size() < 2) Fail(DISP_E_BADPARAMCOUNT, "");
      store().SetProperty(object_, name, VariantToStored(*args[1]));
      return VARIANT{};
    }
    if (std::optional<StoredValue> value = store().Property(object_, name)) return StoredToVariant(*value);
    // "Name" and "UID" fall back to the row's columns. A stored property of the same name was
    // tried above and wins.
    if (name == "Name" || name == "UID") {
      if (std::optional<std::string> text = store().Column(object_, name == "Name" ? "name" : "uid"))
        return TextVariant(*text);
    }
    Fail(kNotFound, "The object has no property \"" + name + "\"");
  }

  VARIANT Run(const Member& member, const std::vector<VARIANT*>& args);
};

VARIANT ObjectView::Run(const Member& member, const std::vector<VARIANT*>& args) {
  Store& data = store();
  VARIANT v{};
  switch (member.op) {
    case Op::kNamed:
      return NamedProperty(DISPATCH_PROPERTYGET, args);
    case Op::kColumn:
      return TextVariant(data.Column(object_, member.arg).value_or(""));
    case Op::kRelated:
      // An unusual relation name in the table reaches CollectionIid too, so the interface the
      // collection answers follows from the same string as its contents.
      return ObjectVariant(MakeCollection(session_, data.Related(object_, member.arg), CollectionIid(member.arg)));
    case Op::kFirst: {
      const std::vector<ObjectId> targets = data.Related(object_, member.arg);
      return ObjectVariant(targets.empty() ? nullptr : MakeObject(session_, targets.front()));
    }
    case Op::kFindKind:
      // No match gives id 0, which MakeObject turns into a null object: the caller gets Nothing
      // and no error.
      return ObjectVariant(MakeObject(session_, data.Find(member.arg, member.arg2, TextArgument(args, 0))));
    case Op::kFindRelated: {
      const std::string wanted = TextArgument(args, 0);
      // Scans in the store's order and returns the first match. Id 0 is skipped as no row, and a
      // row without the column compares as "".
      for (ObjectId target : data.Related(object_, member.arg))
        if (target != 0 && data.Column(target, member.arg2).value_or("") == wanted)
          return ObjectVariant(MakeObject(session_, target));
      return ObjectVariant(nullptr);
    }
    case Op::kNamedList:
      return ObjectVariant(MakeList(session_, object_, TextArgument(args, 0)));
    case Op::kList:
      return ObjectVariant(MakeList(session_, object_, member.arg));
    case Op::kStepCount:
      v.vt = VT_I4;
      v.lVal = data.StepCount(object_);
      return v;
    case Op::kStepTexts: {
      const std::optional<StepTexts> step = data.Step(object_, NumberArgument(args, 0));
      if (!step) Fail(DISP_E_BADINDEX, "There is no step at that position");
      // The order is the order of the reference arguments after the position. A count of "3" fills
      // arguments 1 to 3 with type, description and note; "5" adds the expected text and file. The
      // count must not exceed this array's length.
      const std::string texts[] = {step->type, step->description, step->note, step->expected, step->expectedFile};
      const int count = std::atoi(member.arg);
      for (int i = 0; i < count; ++i) WriteTextReference(args, static_cast<size_t>(i) + 1, texts[i]);
      return v;
    }
    case Op::kNothing:
      return v;
    case Op::kLogon:
      // Checked against this project's own users. Anything but kAccepted counts as refused here,
      // including a password that must be set again.
      if (data.CheckLogin(TextArgument(args, 0), TextArgument(args, 1)) != LoginCheck::kAccepted)
        Fail(kRefused, "The linked tool refused the log-on");
      return v;
    case Op::kNewScript: {
      const ObjectId script = data.NewObject("Script", "NEW-" + std::to_string(data.Related(object_, "Scripts").size() + 1), "New Script");
      // Member 17 of the repository lists this relation, so the new script appears in collections
      // made from now on.
      data.AddRelated(object_, "Scripts", script);
      return ObjectVariant(MakeObject(session_, script));
    }
    case Op::kDeleteScript: {
      const ObjectId script = data.Find("Script", "uid", TextArgument(args, 0));
      // Unlike the find members, which answer Nothing, an unknown uid is an error here.
      if (script == 0) Fail(kNotFound, "There is no such script");
      data.RemoveRelated(object_, "Scripts", script);
      return v;
    }
    case Op::kProjectPath:
      return TextVariant(data.path());
    case Op::kProjectName:
      return TextVariant(data.Column(object_, "name").value_or(""));
    case Op::kChildren: {
      const ObjectId element = data.Find("LinkedElement", "uid", TextArgument(args, 0));
      // An unknown node id gives an empty collection, so callers can loop over the result without
      // a null check.
      return ObjectVariant(MakeCollection(session_, element ? data.Related(element, "Children") : std::vector<ObjectId>{},
                                          kTestInputCollectionIid));
    }
    case Op::kFilePath: {
      // "#19" and "#20" follow the "#" and number naming of stored members, so this is that
      // member's stored value before it is completed.
      std::string path = data.Property(object_, member.arg).value_or(StoredValue{}).text.value_or("");
      if (!path.empty() && path[0] != '/') {
        // Keeps the slash: with the store at "/p/a.db", rfind gives 2, substr(0, 3) is "/p/", and
        // "x/y" becomes "/p/x/y". A store path without a slash leaves the stored path relative.
        const size_t slash = data.path().rfind('/');
        if (slash != std::string::npos) path = data.path().substr(0, slash + 1) + path;
      }
      return TextVariant(path);
    }
    case Op::kImplementation: {
      const std::string kind = TextArgument(args, 0);
      // Two properties describe one implementation: for the argument "K" the text is under "K" and
      // the type name under "K.Type". If either is missing it reads as "".
      const std::optional<StoredValue> text = data.Property(object_, kind);
      const std::optional<StoredValue> type = data.Property(object_, kind + ".Type");
      WriteTextReference(args, 1, type ? type->text.value_or("") : std::string());
      return TextVariant(text ? text->text.value_or("") : std::string());
    }
    case Op::kObjectList: {
      // Both VARIANT types can be read through punkVal, because IDispatch derives from IUnknown
      // and the two pointers share the union.
      if (args.empty() || (args[0]->vt != VT_DISPATCH && args[0]->vt != VT_UNKNOWN) || !args[0]->punkVal)
        Fail(E_INVALIDARG, "No object was given");
      IDispatch* row = nullptr;
      if (FAILED(args[0]->punkVal->QueryInterface(kRowIid, reinterpret_cast<void**>(&row))) || !row)
        Fail(E_INVALIDARG, "The object is not one of this project's");
      // The downcast is valid because kRowIid is answered by View alone, with its IDispatch
      // pointer. Another class answering that id would break this line.
      const ObjectId owner = static_cast<View*>(row)->RowOf();
      // Just the id is needed from here on, and the caller's argument still holds the object.
      row->Release();
      return ObjectVariant(MakeList(session_, owner, member.arg));
    }
    case Op::kParentOf: {
      const ObjectId element = data.Find("LinkedElement", "uid", TextArgument(args, 0));
      return ObjectVariant(MakeObject(session_, element ? data.Owner(element, "Children") : 0));
    }
    case Op::kResultName: {
      // Result names are stored one property per number: the argument 3 reads "#11:3".
      const std::optional<StoredValue> name = data.Property(object_, "#11:" + std::to_string(NumberArgument(args, 0)));
      if (!name) Fail(kNotFound, "There is no result of that code");
      return StoredToVariant(*name);
    }
  }
  // Every op above returns or throws; this catches an op added to the enum without a case here.
  Fail(DISP_E_MEMBERNOTFOUND, "");
}

// The automation object: closed until Open, then the project's row.
class ApplicationView : public ObjectView {
 public:
  ApplicationView() : ObjectView(nullptr, 0) {}

 protected:
  // Asks no store, so the automation interface is available before Open, when there is no session
  // yet.
  bool Answers(REFIID iid) override { return iid == kAutomationIid; }
  VARIANT Call(DISPID id, WORD flags, const std::vector<VARIANT*>& args) override {
    // Open has to be tested before the session check, as it is the one member that works on a
    // closed application.
    if (id == 1) return Open(args);
    if (!session_) Fail(kRefused, "No project is open");
    if (id == 2) {
      // Repeated here because this branch does not go through ObjectView::Call, where the other
      // members have their faults looked up.
      if (std::optional<Fault> fault = store().FaultOf(object_, id)) Fail(fault->hresult, fault->description.value_or(""));
      session_.reset();
      object_ = 0;
      return VARIANT{};
    }
    return ObjectView::Call(id, flags, args);
  }

 private:
  VARIANT Open(const std::vector<VARIANT*>& args) {
    // Exactly five arguments are required. The path, user name and password are the second, third
    // and fourth; the first and fifth are not read.
    if (args.size() != 5) Fail(DISP_E_BADPARAMCOUNT, "");
    const std::string path = TextArgument(args, 1);
    struct stat info {};
    // A missing path or a folder is reported as kNotFound before Store::Open is tried.
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      Fail(kNotFound, "The project " + path + " cannot be found");
    auto session = std::make_shared<Session>();
    session->store = Store::Open(path);
    // Invoke chose its mutex before this session existed, so the new store's own one is taken
    // here. As `session` is declared first, a failure below unlocks the mutex before the store can
    // be destroyed.
    std::lock_guard<std::mutex> hold(session->store->mutex());
    // The project's row is not known yet, so faults of opening are looked up under row 0, member
    // 1.
    if (std::optional<Fault> fault = session->store->FaultOf(0, 1)) Fail(fault->hresult, fault->description.value_or(""));
    const std::string user = TextArgument(args, 2);
    switch (session->store->CheckLogin(user, TextArgument(args, 3))) {
      case LoginCheck::kAccepted:
        break;
      case LoginCheck::kRefused:
        Fail(kRefused, "The test manager refused the log-on of " + user + " to the project");
      case LoginCheck::kSetAgain:
        Fail(kPasswordMustBeSetAgain, "The password of " + user + " is kept in an old form that is no longer taken: "
                                      "set it again with gorvaneproject password " + path + " " + user);
    }
    session->project = session->store->FirstOfKind("Project");
    if (session->project == 0) Fail(kNotFound, "The file holds no project");
    session->user = user;
    // Assigned last: a failure in any check above leaves the application object with the session
    // and row it had before.
    session_ = session;
    object_ = session->project;
    return VARIANT{};
  }
};

}  // namespace

// Id 0 stands for no row throughout, so callers can pass a failed lookup straight in.
IDispatch* MakeObject(const SessionRef& session, ObjectId object) {
  return object == 0 ? nullptr : ObjectView::Of(session, object);
}

// Make returns a smart pointer; Detach gives its reference to the caller, which ObjectVariant then
// passes on.
IDispatch* MakeCollection(const SessionRef& session, std::vector<ObjectId> items, const IID& iid) {
  return vorm::atl::Make<IDispatch, CollectionView>(session, std::move(items), iid).Detach();
}

// Reads the store at once, so it needs an open session and has to run under the store's lock, as
// it does beneath Invoke.
IDispatch* MakeList(const SessionRef& session, ObjectId owner, const std::string& list) {
  return vorm::atl::Make<IDispatch, ListView>(session, session->store->List(owner, list)).Detach();
}

// Returned with one reference, which the class factory's creator releases after its
// QueryInterface; if that query fails, the release destroys the object.
IUnknown* MakeApplication() { return vorm::atl::Make<IDispatch, ApplicationView>().Detach(); }

}  // namespace vorm::testmanager
