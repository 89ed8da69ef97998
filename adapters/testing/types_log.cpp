// Builds and what their test runs left: "Build", "LogFolder", "Log",
// "LogEvent" and "TestCaseResult".
#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/typehelpers.h"
#include "adapters/testing/values.h"

#include <vector>

namespace wrenmark {
namespace {

// ---- Build

const TypeEntry kBuildMembers[] = {
    WRENMARK_COMMON_NAMED,
    Named(u"Status", VT_BSTR, 0, false, u"State"),
    Property(u"ProjectName", VT_BSTR, 0, &CItem::ProjectName),
    Relationship(u"LogFolders", u"LogFolder", 1, true, &Collection<CLogFolder, 13, DISPATCH_METHOD, iid::Item>),
    Relationship(u"Iteration", u"Iteration", 3, false, &Single<CIteration, 16, DISPATCH_METHOD, Context::kSelf>),
    EndOfMembers(),
};
// Both keys are optional, as every locator key is: one registration walk
// registers all keys alike, and these locators have the shape of those of
// test plans, iterations and scripts. A key left out is looked up as the
// empty text and finds nothing (515), as a key that names nothing does.
const LocatorEntry kBuildLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CBuild, From::kAutomation, 62, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CBuild, From::kAutomation, 92, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- LogFolder

// The first folder of a collection whose name is exactly the wanted one.
IUnknownPtr FindByName(IUnknown* collection, const _bstr_t& wanted) {
  // A null collection counts as one without a match, so a caller can pass in the answer of
  // QueryTool unchecked, as LocateNameInLogFolder does.
  if (!collection) return IUnknownPtr();
  // The count is read once and positions run from 1 to the count inclusive: with a count of 3 the
  // items 1, 2 and 3 are compared, with 0 none.
  const long count = ToolNumber(collection, 1, DISPATCH_PROPERTYGET);
  for (long position = 1; position <= count; ++position) {
    if (IUnknownPtr found = ItemNamed(collection, position, iid::Item, 5, wanted)) return found;
  }
  return IUnknownPtr();
}

// Searches the folder's direct subfolders, the collection of method 16 that the SubFolders
// relationship also gives, and goes no deeper. A context that is no log folder and a name without
// a match both answer false.
bool LocateNameInLogFolder(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* folder = AsItem(context, u"LogFolder");
  if (!folder) return false;
  const _bstr_t name = ArgumentText(arguments, u"Name");
  IUnknownPtr found = FindByName(QueryTool(ToolObject(folder->Tool(), 16, DISPATCH_METHOD), iid::Collection), name);
  if (!found) return false;
  return MakeOne<CLogFolder>(found, folder, &result, nullptr);
}

const TypeEntry kLogFolderMembers[] = {
    Named(u"Name", VT_BSTR, 4, true),
    Property(u"ProjectName", VT_BSTR, 0, &CItem::ProjectName),
    Relationship(u"Logs", u"Log", 1, true, &Collection<CLog, 13, DISPATCH_METHOD, iid::Log>),
    Relationship(u"SubFolders", u"LogFolder", 1, true, &Collection<CLogFolder, 16, DISPATCH_METHOD, iid::Item>),
    EndOfMembers(),
};
// The two locators differ in where they start: the first looks a folder up by name in a build, the
// second among the subfolders of another log folder.
const LocatorEntry kLogFolderLocators[] = {
    Locator(1, u"NameInBuild", u"Build", 15, &LocateInItem<CLogFolder, CBuild, 12, kArgName>),
    Key(2, u"Name"),
    Locator(2, u"NameInLogFolder", u"LogFolder", 3, &LocateNameInLogFolder),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- Log

// Makes an event of the log; the events of one log keep it as their container.
bool MakeEvent(IUnknown* event, FRWInternalObject* log, FRWArtifactAdapterCollection* result) {
  // A null reference with a collection is how relationships call MakeOne; the locators pass a
  // reference and a null collection instead.
  return MakeOne<CLogEvent>(event, log, nullptr, result);
}

// The walks have no limit of length or depth: each ends at the first event
// it meets again, so a cycle in the tool's data ends it, and a log of any
// size or depth is given whole.
bool AllLogEvents(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& log = static_cast<CItem&>(element);
  SeenObjects seen;
  try {
    // Starts at the object of property 15, as the FirstEvent relationship does, and steps on with
    // method 22, the one behind Next. There is no descent into children here, unlike in LogEvents.
    IUnknownPtr event = ToolObject(log.Tool(), 15, DISPATCH_PROPERTYGET);
    while (event && seen.First(event)) {
      // The answer is not looked at, so an event that could not be made does not keep the walk
      // from the events after it.
      MakeEvent(event, &log, result);
      event = ToolObject(event, 22, DISPATCH_METHOD);
    }
  } catch (long code) {
    // A code of zero or above ends the list with what was gathered: if the step after the third
    // event throws 1, those three stay and the answer is true. Negative codes, and errors of type
    // _com_error, go on to the caller.
    if (code < 0) throw;
  }
  return true;
}

// The event the tool gives for `id` on `event`; none when the tool fails
// with a code of the event's own (that branch of the tree ends there).
IUnknownPtr RelatedEvent(IUnknown* event, DISPID id) {
  // Each step has its own handler, so a failed step looks like a missing child or sibling and
  // AddDescendants can go on with the events still on its list.
  try {
    return ToolObject(event, id, DISPATCH_METHOD);
  } catch (long code) {
    if (code < 0) throw;
  }
  return IUnknownPtr();
}

// An event's descendants, depth first in pre-order; false when one could not
// be made. The events whose next sibling is still to come are kept on a list
// of their own rather than on the call stack, so a chain of any depth is
// walked whole.
bool AddDescendants(IUnknown* event, FRWInternalObject* log, FRWArtifactAdapterCollection* result,
                    SeenObjects& seen) {
  // Example: the event has children B and C, and B has a child D. B and D are made and put on the
  // list; D has no child, so D's sibling is asked for (none), then B's, which is C. The order
  // given is B, D, C.
  std::vector<IUnknownPtr> open;
  // The event handed in is not made here, as LogEvents has already done so; the walk begins with
  // its first child.
  IUnknownPtr next = RelatedEvent(event, 17);
  for (;;) {
    // An event met before is treated like a missing one: it is neither made nor descended into,
    // and the walk returns to the last event on the list. The set is shared with LogEvents, so
    // this also holds between the trees of different root events.
    if (next && seen.First(next)) {
      if (!MakeEvent(next, log, result)) return false;
      open.push_back(next);
      next = RelatedEvent(next, 17);
      continue;
    }
    if (open.empty()) return true;
    // The sibling is asked for before the pop, because the list holds the reference that keeps
    // this event alive during the call.
    next = RelatedEvent(open.back(), 18);
    open.pop_back();
  }
}

// Gives the log's events as a tree walk: it goes from the first root event (property 16) to its
// siblings (method 18) and lets AddDescendants add what lies below each root before the next root
// is taken.
bool LogEvents(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& log = static_cast<CItem&>(element);
  SeenObjects seen;
  try {
    IUnknownPtr event = ToolObject(log.Tool(), 16, DISPATCH_PROPERTYGET);
    while (event && seen.First(event)) {
      // Descendants are added only below a root that could be made. When AddDescendants stops
      // early its answer is dropped, and the walk goes on with the next root.
      if (MakeEvent(event, &log, result)) AddDescendants(event, &log, result, seen);
      event = ToolObject(event, 18, DISPATCH_METHOD);
    }
  } catch (long code) {
    if (code < 0) throw;
  }
  return true;
}

// Id picks the starting event: 15 for FirstEvent and 16 for FirstRootEvent, the same properties
// from which AllLogEvents and LogEvents begin. No code is caught here, so a failing read reaches
// the caller.
template <DISPID Id>
bool FirstEvent(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& log = static_cast<CItem&>(element);
  return MakeEvent(ToolObject(log.Tool(), Id, DISPATCH_PROPERTYGET), &log, result);
}

bool LocateLogByName(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* folder = AsItem(context, u"LogFolder");
  if (!folder) return false;
  // The guard is declared before the first tool call and lives until the function returns, so it
  // covers the lookup and the making of the log.
  ToolErrorSwitchGuard reportEveryFailure;
  const _bstr_t name = ArgumentText(arguments, u"Name");
  // The tool does the matching by name itself here, where FindByName compares item by item.
  IUnknownPtr log = ToolObject(folder->Tool(), 12, DISPATCH_METHOD, {_variant_t(name)});
  if (!log) return false;
  return MakeOne<CLog>(log, folder, &result, nullptr);
}

#define WRENMARK_LOG_PATH(name) Named(name, VT_BSTR, 1)

// TestCaseResults reads property 12, the same collection LocateResultByUID searches, so the
// relationship and the locator must change together.
const TypeEntry kLogMembers[] = {
    WRENMARK_COMMON_NAMED,
    WRENMARK_LOG_PATH(u"UAWPath"),
    WRENMARK_LOG_PATH(u"MasterLogFilePath"),
    WRENMARK_LOG_PATH(u"PerformanceDataPath"),
    WRENMARK_LOG_PATH(u"VPPath"),
    WRENMARK_LOG_PATH(u"AgentLogFilesPath"),
    Named(u"Suite"),
    Property(u"ProjectName", VT_BSTR, 0, &CItem::ProjectName),
    Relationship(u"FirstEvent", u"LogEvent", 1, false, &FirstEvent<15>),
    Relationship(u"FirstRootEvent", u"LogEvent", 1, false, &FirstEvent<16>),
    Relationship(u"AllLogEvents", u"LogEvent", 1, true, &AllLogEvents),
    Relationship(u"LogEvents", u"LogEvent", 1, true, &LogEvents),
    Relationship(u"TestCaseResults", u"TestCaseResult", 1, true,
                 &Collection<CTestCaseResult, 12, DISPATCH_PROPERTYGET, iid::TestCaseResult>),
    EndOfMembers(),
};
const LocatorEntry kLogLocators[] = {
    Locator(1, u"Name", u"LogFolder", 15, &LocateLogByName),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- LogEvent

// The value of one named value of the event ("" when it has none).
HRESULT NamedValue(CItem& event, const std::u16string& wanted, VARIANT* value) {
  IUnknownPtr list = ToolObject(event.Tool(), 1, DISPATCH_METHOD, {I4(0)});
  // A missing list counts as one with no entries, so the event still answers with the empty text
  // instead of failing.
  const long count = list ? ToolNumber(list, 4, DISPATCH_PROPERTYGET) : 0;
  for (long position = 1; position <= count; ++position) {
    ListEntryValue entry = ReadListEntry(list, position);
    const std::u16string entryName = WideText(entry.name);
    // The comparison is exact and the first entry of that name wins. Detach hands the value over
    // to the caller's VARIANT, which is overwritten without being cleared, so it must own nothing
    // when it comes in.
    if (entryName == wanted) {
      *value = entry.value.Detach();
      return S_OK;
    }
  }
  _variant_t empty(_bstr_t(""));
  *value = empty.Detach();
  return S_OK;
}

template <const char16_t* Name>
HRESULT NamedValueOf(CElement& element, VARIANT* value) {
  return NamedValue(static_cast<CItem&>(element), Name, value);
}

// The event's type decides which named value is read: "Verification Point" in any mix of cases
// reads _PLK93, the entry ResultDetails also gives, and any other type, an empty one included,
// reads _PLK14.
HRESULT AdditionalInfo(CElement& element, VARIANT* value) {
  auto& event = static_cast<CItem&>(element);
  const _bstr_t type = ToolText(event.Tool(), 10, DISPATCH_PROPERTYGET);
  std::u16string folded(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(type)), type.length());
  // Folds the letters A to Z alone, whatever the locale: 'V' becomes 'v', while spaces, digits and
  // accented letters stay as they are.
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return NamedValue(event, folded == u"verification point" ? u"_PLK93" : u"_PLK14", value);
}

// A string literal cannot be a template argument, so the names NamedValueOf is instantiated with
// are arrays with a name of their own.
inline constexpr char16_t kPlk91[] = u"_PLK91";
inline constexpr char16_t kPlk92[] = u"_PLK92";
inline constexpr char16_t kPlk93[] = u"_PLK93";
inline constexpr char16_t kPlk94[] = u"_PLK94";

// The new event gets this event's container, not the event itself, as its own. That keeps the log
// within reach of each event however many relationships were followed, which DefectIDs depends on.
template <DISPID Id>
bool RelatedEvent(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& event = static_cast<CItem&>(element);
  return MakeEvent(ToolObject(event.Tool(), Id, DISPATCH_METHOD), event.Container(), result);
}

bool Children(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& event = static_cast<CItem&>(element);
  SeenObjects seen;
  IUnknownPtr child = ToolObject(event.Tool(), 17, DISPATCH_METHOD);
  while (child && seen.First(child)) {
    // A child that cannot be made fails the whole relationship, where LogEvents would go on with
    // the next event.
    if (!MakeEvent(child, event.Container(), result)) throw FRWException(kMsgNoChildren);
    child = ToolObject(child, 18, DISPATCH_METHOD);
  }
  return true;
}

bool Siblings(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& event = static_cast<CItem&>(element);
  IUnknownPtr parent = ToolObject(event.Tool(), 21, DISPATCH_METHOD);
  // Siblings are found through the parent, so an event without one ends in an error here rather
  // than in an empty list.
  if (!parent) _com_issue_error(E_POINTER);
  const _bstr_t own = ToolText(event.Tool(), 13, DISPATCH_PROPERTYGET);
  SeenObjects seen;
  IUnknownPtr child = ToolObject(parent, 17, DISPATCH_METHOD);
  while (child && seen.First(child)) {
    // The event is told from its siblings by the text of property 13, its UID. For children a, b
    // and c with b asking, a and c are made; b is passed over, and the step below still moves on
    // from it.
    if (ToolText(child, 13, DISPATCH_PROPERTYGET) != own && !MakeEvent(child, event.Container(), result))
      throw FRWException(kMsgNoSiblings);
    child = ToolObject(child, 18, DISPATCH_METHOD);
  }
  return true;
}

bool DefectIDs(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& event = static_cast<CItem&>(element);
  // The tool keeps this list on the log, not on the event: the container must be a log, and the
  // event is passed to it as the argument.
  CItem* log = AsItem(event.Container(), u"Log");
  if (!log) _com_issue_error(E_POINTER);
  IUnknownPtr list = ToolObject(log->Tool(), 27, DISPATCH_METHOD, {_variant_t(event.Tool())});
  return ReadVariants(event, QueryTool(list, iid::List), u"DefectIDs", result);
}

bool LocateEventByUID(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* log = AsItem(context, u"Log");
  if (!log) return false;
  const _bstr_t id = ArgumentText(arguments, u"UID");
  IUnknownPtr event;
  try {
    event = ToolObject(log->Tool(), 36, DISPATCH_METHOD, {_variant_t(id)});
  } catch (long code) {
    // Code 0 alone means that the log has no such event, which then answers false. Other codes are
    // passed on, positive ones too, unlike in the walks above.
    if (code != 0) throw;
  }
  if (!event) return false;
  return MakeOne<CLogEvent>(event, log, &result, nullptr);
}

const TypeEntry kLogEventMembers[] = {
    Property(u"StartDateTime", VT_DATE, 0, &ToolValue<14>),
    Property(u"EndDateTime", VT_DATE, 0, &ToolValue<15>),
    Property(u"EventCategoryText", VT_BSTR, 0, &ToolTextValue<12>),
    Property(u"EventTypeText", VT_BSTR, 0, &ToolTextValue<10>),
    Property(u"FailureDescription", VT_BSTR, 0, &ToolTextValue<3>),
    Property(u"FailureReasonText", VT_BSTR, 0, &ToolTextValue<5>),
    Property(u"ResultText", VT_BSTR, 0, &ToolTextValue<8>),
    Property(u"HasChildren", VT_BOOL, 0, &ToolValue<16>),
    Property(u"UID", VT_BSTR, 4, &ToolTextValue<13>),
    Property(u"AdditionalInfo", VT_BSTR, 0, &AdditionalInfo),
    Property(u"ExpectedResult", VT_BSTR, 0, &NamedValueOf<kPlk91>),
    Property(u"ExpectedResultFile", VT_BSTR, 0, &NamedValueOf<kPlk92>),
    Property(u"ResultDetails", VT_BSTR, 0, &NamedValueOf<kPlk93>),
    Property(u"ResultDetailsFile", VT_BSTR, 0, &NamedValueOf<kPlk94>),
    Relationship(u"Next", u"LogEvent", 3, false, &RelatedEvent<22>),
    Relationship(u"Parent", u"LogEvent", 3, false, &RelatedEvent<21>),
    Relationship(u"FirstChild", u"LogEvent", 1, false, &RelatedEvent<17>),
    Relationship(u"LastChild", u"LogEvent", 1, false, &RelatedEvent<19>),
    Relationship(u"NextSibling", u"LogEvent", 3, false, &RelatedEvent<18>),
    Relationship(u"PreviousSibling", u"LogEvent", 3, false, &RelatedEvent<20>),
    Relationship(u"Siblings", u"LogEvent", 3, true, &Siblings),
    Relationship(u"Children", u"LogEvent", 3, true, &Children),
    Relationship(u"DefectIDs", u"Variant", 3, true, &DefectIDs),
    EndOfMembers(),
};
const LocatorEntry kLogEventLocators[] = {
    Locator(1, u"UID", u"Log", 5, &LocateEventByUID),
    Key(2, u"UID"),
    EndOfLocators(),
};

// ---- TestCaseResult

template <DISPID CodeId>
HRESULT ResultName(CElement& element, VARIANT* value) {
  auto& result = static_cast<CItem&>(element);
  IUnknownPtr names = ToolObject(Holder(result, From::kAutomation), 35, DISPATCH_PROPERTYGET);
  if (!names) _com_issue_error(E_POINTER);
  // The code is cut to 16 bits with its sign before use, and the names are counted from 1, hence
  // the added 1: code 0 asks for name 1, code 2 for name 3.
  const long code = static_cast<short>(ToolNumber(result.Tool(), CodeId, DISPATCH_PROPERTYGET));
  _variant_t name(ToolText(names, 11, DISPATCH_METHOD, {I4(code + 1)}));
  *value = name.Detach();
  return S_OK;
}

// LookupId belongs to T: 41 finds a test case and 70 a configured one, the same methods their UID
// locators use.
template <class T, DISPID LookupId>
bool ResultTestCase(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  ToolErrorSwitchGuard reportEveryFailure;
  IUnknownPtr found;
  try {
    const _bstr_t id = ToolText(item.Tool(), 4, DISPATCH_PROPERTYGET);
    found = ToolObject(Holder(item, From::kAutomation), LookupId, DISPATCH_METHOD, {_variant_t(id)});
  } catch (const _com_error&) {
    // A _com_error from reading the id or from the lookup leaves the relationship empty and still
    // counts as success. A plain long code is not caught here and reaches the caller.
    return true;
  }
  // The test case is made with the result's project as its context, since it belongs to the
  // project and not to this log.
  return MakeOne<T>(found, item.Project(), nullptr, result);
}

bool ResultEvent(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  _bstr_t id;
  // Only the reading of the id is inside the handlers: a result whose id cannot be read has no
  // event. A failure of the lookup further down is reported.
  try {
    id = ToolText(item.Tool(), 9, DISPATCH_PROPERTYGET);
  } catch (const _com_error&) {
    return true;
  } catch (long) {
    return true;
  }
  if (id.length() == 0) return true;
  IUnknownPtr event = QueryTool(ToolObject(Holder(item, From::kAutomation), 33, DISPATCH_METHOD, {_variant_t(id)}),
                                iid::LogEvent);
  // The event takes over the result's container, which for a result found by LocateResultByUID is
  // the log, so it is placed like the events a log gives.
  return MakeEvent(event, item.Container(), result);
}

bool LocateResultByUID(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* log = AsItem(context, u"Log");
  if (!log) return false;
  const _bstr_t id = ArgumentText(arguments, u"UID");
  IUnknownPtr results = QueryTool(ToolObject(log->Tool(), 12, DISPATCH_PROPERTYGET), iid::Collection);
  if (!results) _com_issue_error(E_POINTER);
  const long count = ToolNumber(results, 1, DISPATCH_PROPERTYGET);
  for (long position = 1; position <= count; ++position) {
    IUnknownPtr item = QueryTool(ToolObject(results, 2, DISPATCH_PROPERTYGET, {I4(position)}), iid::TestCaseResult);
    // An item of another kind ends the search with an error; it is not stepped over, even if the
    // wanted result would follow it.
    if (!item) _com_issue_error(E_POINTER);
    if (ToolText(item, 11, DISPATCH_PROPERTYGET) == id) return MakeOne<CTestCaseResult>(item, log, &result, nullptr);
  }
  // An id the log does not hold is not found (515), as with every other
  // locator, rather than success with no artifact: a caller resolving a
  // locator must be able to tell a missing result from a found one.
  return false;
}

const TypeEntry kResultMembers[] = {
    Property(u"Name", VT_BSTR, 4, &ToolTextValue<10>),
    Property(u"IsPromoted", VT_BOOL, 0, &ToolValue<1>),
    Property(u"Notes", VT_BSTR, 0, &ToolTextValue<8>),
    Property(u"UID", VT_BSTR, 0, &ToolTextValue<11>),
    Property(u"ActualResult", VT_BSTR, 0, &ResultName<2>),
    Property(u"InterpretedResult", VT_BSTR, 0, &ResultName<3>),
    Property(u"TestCaseName", VT_BSTR, 0, &ToolTextValue<12>),
    Relationship(u"TestCase", u"TestCase", 3, false, &ResultTestCase<CTestCase, 41>),
    Relationship(u"ConfiguredTestCase", u"ConfiguredTestCase", 3, false, &ResultTestCase<CConfiguredTestCase, 70>),
    Relationship(u"LogEvent", u"LogEvent", 3, false, &ResultEvent),
    EndOfMembers(),
};
const LocatorEntry kResultLocators[] = {
    Locator(1, u"UID", u"Log", 5, &LocateResultByUID),
    Key(2, u"UID"),
    EndOfLocators(),
};

}  // namespace

CLog::~CLog() { CloseToolLog(); }

// The destructor runs this, so a tool failure must not leave it: both forms in which tool calls
// report one are caught and traced. Being noexcept, it would end the process on any other
// exception.
void CLog::CloseToolLog() noexcept {
  if (!ToolInterface()) return;
  try {
    ToolInvoke(ToolInterface(), 19, DISPATCH_METHOD);
  } catch (const _com_error& error) {
    const _bstr_t description = error.Description();
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the log could not be closed (%1!x!: %2)",
                                    static_cast<long>(error.Error()), description));
  } catch (long code) {
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the log could not be closed (%1!x!)", code));
  }
}

HRESULT CLog::SetNativeObject(IUnknown* object) {
  // COM promises equal pointers for one object only when both are asked for IUnknown, so both
  // sides are queried before they are compared.
  IUnknownPtr current = QueryTool(ToolInterface(), IUnknown::iid);
  IUnknownPtr given = QueryTool(object, IUnknown::iid);
  // Setting the object already held changes nothing, which keeps an open log from being closed and
  // opened again. Two nulls are equal as well and end here.
  if (current == given) return S_OK;
  // The old log has to be closed before the base class takes the new object, because CloseToolLog
  // works on the interface held at that moment.
  CloseToolLog();
  IUnknownPtr log = QueryTool(object, iid::Log);
  if (!log) _com_issue_error(E_POINTER);
  const _bstr_t path = ValueText(ToolInvoke(log, 7, DISPATCH_PROPERTYGET, {_variant_t(u"MasterLogFilePath")}));
  // The log is opened by its own master file path before the base class stores it; if opening
  // throws, CItem::SetNativeObject is not reached.
  ToolInvoke(log, 18, DISPATCH_METHOD, {_variant_t(path), I4(0)});
  return CItem::SetNativeObject(object);
}

// LogFolder is bound to iid::Item while the others have an interface of their own; the SubFolders
// collection and FindByName ask for folders by iid::Item too.
WRENMARK_DESCRIPTOR(BuildTag, u"Build", kBuildMembers, kBuildLocators, iid::Build)
WRENMARK_DESCRIPTOR(LogFolderTag, u"LogFolder", kLogFolderMembers, kLogFolderLocators, iid::Item)
WRENMARK_DESCRIPTOR(LogTag, u"Log", kLogMembers, kLogLocators, iid::Log)
WRENMARK_DESCRIPTOR(LogEventTag, u"LogEvent", kLogEventMembers, kLogEventLocators, iid::LogEvent)
WRENMARK_DESCRIPTOR(TestCaseResultTag, u"TestCaseResult", kResultMembers, kResultLocators, iid::TestCaseResult)

}  // namespace wrenmark
