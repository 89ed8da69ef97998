// The test manager's automation objects: thin IDispatch views over the rows
// of a project store (store.h), answering by DISPID as the test manager
// does. One class serves every kind of object: a member table says, per
// kind and DISPID, what a call reads or does; a value stored under
// "#<dispid>" answers any other argument-less read. Collections, value
// lists and the application object are views of their own.
//
// A member fails as the tool fails: DISP_E_EXCEPTION with the code and
// text in EXCEPINFO (the fault table provokes one for any object and
// DISPID), an unknown DISPID DISP_E_MEMBERNOTFOUND.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"
#include "platform/tools/testmanager/store.h"

namespace vorm::testmanager {

// The test manager's class, and its automation interface.
inline constexpr CLSID kApplicationClsid = VORM_GUID("{A2C92DCE-E277-4626-81E9-97A1D95C9250}");
inline constexpr const char* kApplicationProgId = "Gorvane.Application";
inline constexpr IID kAutomationIid = VORM_GUID("{4BF4359E-3C86-46F5-B7B4-8158BF17DE95}");

// The state one opened project shares with every object reached from it:
// its store, its project row and who logged in (never the password).
struct Session {
  std::shared_ptr<Store> store;
  ObjectId project = 0;
  std::string user;
  // The view of each row while someone holds it: one row, one COM identity.
  std::mutex viewsMutex;
  std::map<ObjectId, IDispatch*> views;
};
using SessionRef = std::shared_ptr<Session>;

// A failure of a member: its HRESULT and text.
struct ToolFailure {
  HRESULT hr;
  std::string text;
};

// The object view of a row (null for the row 0, a null object).
IDispatch* MakeObject(const SessionRef& session, ObjectId object);
// A collection of rows, answering the collection interface `iid`.
IDispatch* MakeCollection(const SessionRef& session, std::vector<ObjectId> items, const IID& iid);
// A value list of an owner.
IDispatch* MakeList(const SessionRef& session, ObjectId owner, const std::string& list);

// The application object (created by the class factory): it opens one
// project and then answers for it.
IUnknown* MakeApplication();

}  // namespace vorm::testmanager
