// The project's computers and people: "Computer", "User" and "Group".
#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/typehelpers.h"

namespace wrenmark {
namespace {

// ---- Computer

bool LocateComputer(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto* project = dynamic_cast<CProject*>(context);
  if (!project) throw FRWException(kMsgCannotDetermineParent);
  IUnknownPtr computer;
  try {
    const _bstr_t id = ArgumentText(arguments, u"UID");
    computer = ToolObject(Holder(*project, From::kAutomation), 23, DISPATCH_METHOD, {_variant_t(id)});
  } catch (long code) {
    if (code < 0) throw;
  }
  if (!computer) throw FRWException(kMsgCannotLocateComputer);
  return MakeOne<CComputer>(computer, project, &result, nullptr);
}

const TypeEntry kComputerMembers[] = {
    Named(u"Name", VT_BSTR, 4, true),
    Named(u"UID"),
    Named(u"Description", VT_BSTR, 5, true),
    Named(u"IPAddress", VT_BSTR, 0, false, u"NetworkAddress"),
    EndOfMembers(),
};
const LocatorEntry kComputerLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateComputer),
    Key(2, u"UID"),
    EndOfLocators(),
};

// ---- Group and User: found by searching the user administration, each
// item compared with the wanted text; an item that fails the comparison
// is never taken for the one wanted, and a tool error during the search
// is the locator's failure carrying the tool's text.

template <class T, DISPID ListId, const IID& ItemInterface, DISPID KeyId, const char16_t* Argument,
          unsigned long NotFound>
bool LocateBySearch(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto* project = dynamic_cast<CProject*>(context);
  if (!project) throw FRWException(kMsgCannotDetermineParent);
  IUnknownPtr automation = project->GetAutomationObject();
  if (!automation) _com_issue_error(E_POINTER);
  const _bstr_t wanted = ArgumentText(arguments, Argument);
  IUnknownPtr administration = ToolObject(automation, 69, DISPATCH_PROPERTYGET);
  if (!administration) return false;
  IUnknownPtr found;
  try {
    IUnknownPtr items = QueryTool(ToolObject(administration, ListId, DISPATCH_PROPERTYGET), iid::Collection);
    for (long position = 1; items && position <= ToolNumber(items, 1, DISPATCH_PROPERTYGET); ++position) {
      IUnknownPtr item = QueryTool(ToolObject(items, 2, DISPATCH_PROPERTYGET, {I4(position)}), ItemInterface);
      if (!item) _com_issue_error(E_POINTER);
      if (ToolText(item, KeyId, DISPATCH_PROPERTYGET) == wanted) {
        found = item;
        break;
      }
    }
  } catch (const _com_error& error) {
    // An item that is not of the kind or a failing read: the locator's
    // failure, with the tool's text.
    throw FRWException::WithCode(FRWException::FromComError(error), NotFound);
  } catch (long code) {
    if (code < 0) throw;
    // The search broke off: the item taken last was never compared with
    // the text asked for, and handing it over would answer another group
    // or user than the one named. Nothing was found.
    found = nullptr;
  }
  if (!found) throw FRWException(NotFound);
  return MakeOne<T>(found, project, &result, nullptr);
}

const TypeEntry kGroupMembers[] = {
    Named(u"Name", VT_BSTR, 4, true),
    Named(u"Description", VT_BSTR, 5),
    Named(u"IsDefault", VT_BOOL, 0, false, u"DefaultGroup"),
    Relationship(u"Users", u"User", 3, true,
                 &Collection<CUser, 8, DISPATCH_PROPERTYGET, iid::User, Context::kProject>),
    EndOfMembers(),
};
const LocatorEntry kGroupLocators[] = {
    Locator(1, u"Name", u"Project", 15,
            &LocateBySearch<CGroup, 1, iid::Group, 4, kArgName, kMsgCannotLocateGroup>),
    Key(2, u"Name"),
    EndOfLocators(),
};

inline constexpr char16_t kArgUserID[] = u"UserID";

const TypeEntry kUserMembers[] = {
    Property(u"Name", VT_BSTR, 4, &ToolTextValue<4>),
    Property(u"UserID", VT_BSTR, 0, &ToolTextValue<5>),
    Named(u"First", VT_BSTR, 0, false, u"FirstName"),
    Named(u"Last", VT_BSTR, 0, false, u"LastName"),
    Named(u"Title"),
    Named(u"Company"),
    Named(u"Department"),
    Named(u"Email"),
    Named(u"Phone"),
    Relationship(u"Groups", u"Group", 3, true,
                 &Collection<CGroup, 10, DISPATCH_PROPERTYGET, iid::Group, Context::kProject>),
    EndOfMembers(),
};
const LocatorEntry kUserLocators[] = {
    Locator(1, u"UserID", u"Project", 15,
            &LocateBySearch<CUser, 2, iid::User, 5, kArgUserID, kMsgCannotLocateUser>),
    Key(2, u"UserID"),
    EndOfLocators(),
};

}  // namespace

WRENMARK_DESCRIPTOR(ComputerTag, u"Computer", kComputerMembers, kComputerLocators, iid::Computer)
WRENMARK_DESCRIPTOR(GroupTag, u"Group", kGroupMembers, kGroupLocators, iid::Group, 6)
WRENMARK_DESCRIPTOR(UserTag, u"User", kUserMembers, kUserLocators, iid::User, 6)

}  // namespace wrenmark
