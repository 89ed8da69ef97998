// Identifiers and slots of the model server's interfaces that the adapter
// calls outside the type classes' own levels (classtree.h holds those).
// Slots count vtable entries from 0 (QueryInterface).
#pragma once

#include "platform/com/guid.h"

namespace zeltpask {

// The running tool and the server.
inline constexpr IID IID_ToolApplication = VORM_GUID("{19A614CE-99C9-40DF-BD6C-FEDC3A8D5858}");
inline constexpr IID IID_ServerHost = VORM_GUID("{2D0A68F0-B98C-4C3E-A885-E7A9A9CE609E}");
inline constexpr IID IID_ServerClass = VORM_GUID("{AA9FFF91-6C19-47E4-87D1-4CDA8EEC0D33}");
inline constexpr IID IID_ModelServer = VORM_GUID("{7E8F190A-0562-480F-87D2-A8F9B6C44898}");
inline constexpr IID IID_Session = VORM_GUID("{A04B7782-82D0-46F8-B706-38FB4020CA52}");
inline constexpr IID IID_ModelExplorer = VORM_GUID("{ACCC1FCC-3EE0-422B-98F6-F083B81C4FCA}");
inline constexpr IID IID_DiagramRender = VORM_GUID("{0E3502C7-8BC4-4FBC-84D6-0F223601FF94}");
// The item under which the running tool enters itself in the running-object table.
inline constexpr const char16_t* kToolItem = u"{37A09F32-8DA6-4CD8-BA46-30DE452EE319}";
inline constexpr const char* kServerProgId = "ModelServer.JYLServer";
inline constexpr const char* kToolProgId = "Zelt.Application";

namespace slot {
// A slot number means something only together with its interface: 8 is used below for both the
// server host and the server class. The compiler cannot check the pairing, and a wrong number
// calls another method with the wrong arguments. In an interface derived from IDispatch, slots 0
// to 6 are taken, so its own methods start at 7.
inline constexpr int kApplicationQuit = 7;
inline constexpr int kApplicationServerHost = 9;
inline constexpr int kApplicationModelExplorer = 13;
inline constexpr int kApplicationDiagramRenderer = 14;
inline constexpr int kServerHostServer = 8;
inline constexpr int kServerClassServer = 8;
inline constexpr int kServerOpenSession = 12;
inline constexpr int kServerOpenModel = 33;
inline constexpr int kSessionBeginAction = 20;
inline constexpr int kSessionEndAction = 21;
}  // namespace slot

// Models, references, kinds and collections.
inline constexpr IID IID_ModelDocument = VORM_GUID("{9D668F4B-0C7A-418B-8317-DCEDA1280F50}");
inline constexpr IID IID_ModelObject = VORM_GUID("{066ED95B-F52E-4E6F-A3BC-25612E666C29}");
inline constexpr IID IID_Kind = VORM_GUID("{CBE11EDC-F49E-4516-A34A-F870FADAB3CD}");
inline constexpr IID IID_Reference = VORM_GUID("{28002792-1265-4C3C-A216-4DCFEC91EDED}");
inline constexpr IID IID_ElementCollection = VORM_GUID("{6FE4AD4E-937E-44FB-8276-3AFD50107B50}");
inline constexpr IID IID_Unit = VORM_GUID("{5D5C84E8-D836-487E-9AB3-94C4FB883472}");
inline constexpr IID IID_ModelLookup = VORM_GUID("{90A99D8F-302F-47DC-ABC4-4998ED8D5B9A}");
inline constexpr IID IID_SearchCriteria = VORM_GUID("{2B7AE846-1694-400C-AEDD-9AF309E0FAFE}");
inline constexpr IID IID_Point = VORM_GUID("{627B8BB0-5C0C-40F2-B398-B045FD573303}");
// Point collections have their own interface but are read through the same kCollectionCount and
// kCollectionItem slots as element collections.
inline constexpr IID IID_PointCollection = VORM_GUID("{54FD70C0-176B-4695-8059-B2B5737DBA7B}");

namespace slot {
inline constexpr int kDocumentPath = 7;
inline constexpr int kDocumentRoot = 12;
// Answers a VARIANT_BOOL, whose true is -1, so callers compare it with 0 and not with 1.
inline constexpr int kDocumentIsLoaded = 14;
// Called while resolving a reference when the document is not loaded, and before kReferenceElement
// is asked for the element.
inline constexpr int kDocumentLoad = 17;
inline constexpr int kDocumentFindByGuid = 33;
inline constexpr int kObjectKind = 12;
inline constexpr int kObjectGuid = 10;
inline constexpr int kObjectCanUnload = 20;
inline constexpr int kObjectUnit = 23;
inline constexpr int kObjectParent = 26;
inline constexpr int kObjectContained = 31;
inline constexpr int kKindName = 8;
// State 1 lets the reference itself be queried for the element; 0 and 5 resolve to null; otherwise
// the path goes through kReferenceDocument.
inline constexpr int kReferenceState = 7;
// Hands out a BSTR that the caller must free; ReferenceText attaches it to a _bstr_t without
// copying.
inline constexpr int kReferenceText = 10;
inline constexpr int kReferenceDocument = 12;
inline constexpr int kReferenceElement = 14;
// Indexes run from 1 to the count inclusive, so a collection of 3 is read at 1, 2 and 3.
inline constexpr int kCollectionItem = 7;
inline constexpr int kCollectionCount = 8;
inline constexpr int kUnitCloseEx = 34;
inline constexpr int kExplorerGetNodes = 12;
inline constexpr int kExplorerFlags = 14;
inline constexpr int kExplorerLabel = 19;
inline constexpr int kLookupFind = 7;
inline constexpr int kLookupNewCriteria = 8;
// Takes the subject and the criteria, which must already carry their restrictions when the search
// runs.
inline constexpr int kLookupSearch = 9;
inline constexpr int kCriteriaRestrict = 7;
inline constexpr int kCriteriaRestrictFurther = 8;
// Fills x and y through two pointers to long in a single call.
inline constexpr int kPointCoordinates = 7;
// IUMLElement
inline constexpr int kElementContainer = 8;
// Gives the model that the residence search runs in, with the classifier as its subject.
inline constexpr int kElementModel = 9;
inline constexpr int kElementDocument = 10;
}  // namespace slot

}  // namespace zeltpask
