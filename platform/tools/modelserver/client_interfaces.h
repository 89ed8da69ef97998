// The interfaces of the model server ("ModelServer.JYLServer",
// libJYLModelServer.so) that the model-server adapter calls: the server and
// its sessions, model documents, references, element and point collections,
// the running tool's application with its model explorer and diagram
// renderer, and one interface per meta-model element kind. The server owns
// the contract, so it is declared here; the adapter includes it.
//
// Every interface derives from IDispatch (slots 0-6) and keeps its
// operations at fixed vtable slots, counted from 0 (QueryInterface). The
// element interfaces form one chain per kind: an interface carries all the
// operations of the one it derives from in its first slots and adds its
// own after them (IUMLConstraint answers IUMLNamedModelElement's slot 76).
// Slots that no caller uses are placeholders answering E_NOTIMPL.
//
// Each element interface is declared from its member list, a macro
// VORM_MS_MEMBERS_<interface>(M, P) with one entry per slot: M(slot, kind,
// operation, fixture key) for an operation, P(slot) for a placeholder. The
// server expands the same lists to implement the operations, so the two
// sides cannot drift apart. The kinds and the operation each one declares:
//   Text        get_<op>(BSTR*)                      a text, never null
//   Bool        get_<op>(VARIANT_BOOL*)              VARIANT_TRUE or VARIANT_FALSE
//   Short       get_<op>(short*)                     a 16-bit number
//   Long        get_<op>(long*)                      a number or an enumeration value
//   Real        get_<op>(double*)
//   Variant     get_<op>(VARIANT*)
//   Element     get_<op>(IDispatch**)                one element, or null
//   Elements    get_<op>(IJYLElementCollection**)    never null unless the model has none
//   Reference   get_<op>(IJYLReference**)            one reference, or null
//   References  get_<op>(IJYLReferenceCollection**)  never null unless the model has none
//   Document    get_<op>(IJYLModelDocument**)
//   Points      get_<op>(IJYLPointCollection**)
//   Scoped      raw_<op>(long scope, IJYLElementCollection**)
//                 scope bits: 1 own members, 2 inherited, 4 realized
//   PointCoordinate get_<op>(long index, long*)      index counted from 1
//
// Failures answer an HRESULT with error information; a reference that
// cannot be resolved answers a failing HRESULT from IJYLReference slot 14.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

namespace ModelServer {

// The server class object, created by ProgID when the tool is not running.
inline constexpr CLSID CLSID_JYLServer = VORM_GUID("{3E6F1C2A-9B47-4D85-A0C3-7D12E58B64F9}");
// Narrow char text, unlike the char16_t names of the running tool further down, so the two forms
// cannot be swapped at a call site. It stands for the class that CLSID_JYLServer identifies; the
// text and the identifier have to change together.
inline constexpr const char* kJYLServerProgId = "ModelServer.JYLServer";

// The running tool's application. While the tool runs it is found in the
// running-object table under the item moniker "!" + its class identifier.
inline constexpr CLSID CLSID_ZeltApplication = VORM_GUID("{37A09F32-8DA6-4CD8-BA46-30DE452EE319}");
// Names the class for creating a new application. A tool that is already running is looked up
// through the two moniker parts below instead.
inline constexpr const char* kZeltApplicationProgId = "Zelt.Application";
// The identifier of CLSID_ZeltApplication written a second time, because a moniker is built from
// text and not from a CLSID. The two copies must stay equal, braces included: if they differ, the
// lookup in the running-object table misses a tool that is running.
inline constexpr const char16_t* kRunningToolItem = u"{37A09F32-8DA6-4CD8-BA46-30DE452EE319}";
// Kept apart from the item text because an OLE item moniker is created from a delimiter and an
// item as two arguments. Joined, they give the display name
// "!{37A09F32-8DA6-4CD8-BA46-30DE452EE319}".
inline constexpr const char16_t* kRunningToolDelimiter = u"!";

// A model "file" is the JSON fixture that describes the model (see the
// server's README.md); opening the same path twice gives the same document.

}  // namespace ModelServer

// Declared ahead because signatures below point to interfaces that are defined later:
// IJYLModelObject hands out an IJYLKind and an IJYLUnit, and IJYLElementSearch hands out an
// IJYLSearchCriteria. The interfaces live in the global namespace, while the constants above and
// SlotKind at the end live in ModelServer.
struct IDispatch;
struct IJYLElementCollection;
struct IJYLReference;
struct IJYLReferenceCollection;
struct IJYLPoint;
struct IJYLPointCollection;
struct IJYLModelDocument;
struct IJYLModelObject;
struct IJYLKind;
struct IJYLUnit;
struct IJYLElementSearch;
struct IJYLSearchCriteria;
struct IJYLSession;
struct IJYLModelServer;
struct IJYLServerClass;
struct IJYLServerHost;
struct IZeltApplication;
struct IModelExplorer;
struct IZeltDiagramRender;
// The one element interface that is needed early: IZeltDiagramRender takes a pointer to it long
// before its member list is reached.
struct IUMLDiagram;

// Holds a slot open so that the operations after it keep their positions; dropping one would move
// each later operation of the interface, and of those derived from it, down by one. The number
// becomes part of the function name, so placeholders within an interface do not collide. A number
// that a base already uses would override the base's function instead of adding a slot, so a
// number may occur once along a chain. The body is not pure, so an implementing class need not
// define it.
#define VORM_MS_PLACEHOLDER(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

// Picks the declaration by pasting the kind onto VORM_MS_DECLARE_, so M(88, Text, Body, Body)
// becomes virtual HRESULT get_Body(BSTR* value) = 0. The slot number and the fixture key are
// dropped here: the vtable position comes from the order of the entries alone. The number must
// therefore be kept in step with that order by hand, with a placeholder for each gap, because
// SlotKindAt goes by the number.
#define VORM_MS_DECLARE(slot, kind, op, key) VORM_MS_DECLARE_##kind(op)
// By COM's rule for out parameters the string written to value belongs to the caller, who frees it
// with SysFreeString or hands it to a wrapper that does.
#define VORM_MS_DECLARE_Text(op) virtual HRESULT get_##op(BSTR* value) = 0;
// VARIANT_BOOL is 16 bits wide and VARIANT_TRUE is -1, so a caller compares with VARIANT_FALSE and
// not with 1. Passing the address of a wider variable would leave its upper bytes unwritten.
#define VORM_MS_DECLARE_Bool(op) virtual HRESULT get_##op(VARIANT_BOOL* value) = 0;
// As wide as Bool but a plain number, which is why it is a kind of its own. BendpointCount of
// IUMLConnectorView is the one operation that uses it.
#define VORM_MS_DECLARE_Short(op) virtual HRESULT get_##op(short* value) = 0;
// Numbers and enumeration values share this form, so the signature does not tell which of the two
// a slot holds. The variable passed must be a real long; the server would write past the end of a
// shorter one.
#define VORM_MS_DECLARE_Long(op) virtual HRESULT get_##op(long* value) = 0;
// Used by two operations: HeightRatio of IUMLListCompartmentView and Value of IUMLRealValue.
#define VORM_MS_DECLARE_Real(op) virtual HRESULT get_##op(double* value) = 0;
// Used by Value of IUMLTaggedValue alone. By the Automation rules the caller initialises the
// VARIANT before the call and clears it with VariantClear afterwards, since it may hold a string
// or an interface pointer.
#define VORM_MS_DECLARE_Variant(op) virtual HRESULT get_##op(VARIANT* value) = 0;
// The element arrives as a bare IDispatch whatever its kind, so the caller uses QueryInterface to
// get the element interface it needs, or IJYLModelObject. A null element is a regular answer, so a
// successful HRESULT alone does not allow using the pointer.
#define VORM_MS_DECLARE_Element(op) virtual HRESULT get_##op(IDispatch** element) = 0;
// The items are the elements themselves and need no resolving. The collection pointer can be null
// where the model has none, so it is tested before get_Count is called on it.
#define VORM_MS_DECLARE_Elements(op) virtual HRESULT get_##op(IJYLElementCollection** elements) = 0;
// One step further from the element than the Element kind: the caller reads the reference's state
// and then calls its get_Element, which can fail. The same operation name can take either form, as
// From does: Element in IUMLDirectedRelationship, Reference in IUMLTransition.
#define VORM_MS_DECLARE_Reference(op) virtual HRESULT get_##op(IJYLReference** reference) = 0;
// The items are IJYLReference objects, each resolved by its own get_Element call, so a walk over
// them has to cope with one item failing while the others resolve.
#define VORM_MS_DECLARE_References(op) virtual HRESULT get_##op(IJYLReferenceCollection** references) = 0;
// Used by slot 10 of IUMLElement, from which the other element interfaces inherit it.
#define VORM_MS_DECLARE_Document(op) virtual HRESULT get_##op(IJYLModelDocument** document) = 0;
// Used by slot 66 of IUMLConnectorView, which also offers the coordinates one at a time through
// the PointCoordinate kind.
#define VORM_MS_DECLARE_Points(op) virtual HRESULT get_##op(IJYLPointCollection** points) = 0;
// The scope bits add up: 1 gives the own members, 1 + 2 = 3 adds the inherited ones and 1 + 2 + 4
// = 7 the realized ones too. The scope comes before the out pointer, so a call made with the
// signature of Elements would pass the address of the collection as the scope; the separate kind
// keeps the two apart.
#define VORM_MS_DECLARE_Scoped(op) virtual HRESULT raw_##op(long scope, IJYLElementCollection** elements) = 0;
// Takes an argument although it is named get_, and answers one coordinate of one point per call.
// The first point has index 1, not 0.
#define VORM_MS_DECLARE_PointCoordinate(op) virtual HRESULT get_##op(long index, long* value) = 0;

// ---------------------------------------------------------------------------
// Collections, references and points

// Items are counted from 1.
struct IJYLElementCollection : IDispatch {
  // A static constant adds neither a vtable slot nor instance data, so it can stand in the middle
  // of an interface without moving anything. Being constexpr, an identifier can also be compared
  // at compile time, as SlotKindAt does with those of the element interfaces.
  static constexpr IID iid = VORM_GUID("{6FE4AD4E-937E-44FB-8276-3AFD50107B50}");
  // IDispatch's seven functions fill slots 0 to 6, so the first function declared after them lands
  // on 7. The numbers written behind the functions record the position; the order of declaration
  // sets it. Items come as IDispatch because a collection can mix kinds.
  virtual HRESULT get_Item(long index, IDispatch** element) = 0;  // 7
  // A loop runs from 1 up to and including this count: with 3 elements it fetches items 1, 2 and
  // 3, and with 0 it fetches nothing.
  virtual HRESULT get_Count(long* count) = 0;                     // 8
};

// Laid out like IJYLElementCollection, but get_Item answers a typed IJYLReference, so the state
// can be read without a QueryInterface. Counting the items says nothing about how many of them
// resolve.
struct IJYLReferenceCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{F77F2CBE-33A0-440D-9265-B30F61773FD1}");
  virtual HRESULT get_Item(long index, IJYLReference** reference) = 0;  // 7
  virtual HRESULT get_Count(long* count) = 0;                           // 8
};

// Gives both coordinates in one call, so x and y belong to the same point, whereas PointX and
// PointY of IUMLConnectorView take a call each.
struct IJYLPoint : IDispatch {
  static constexpr IID iid = VORM_GUID("{627B8BB0-5C0C-40F2-B398-B045FD573303}");
  virtual HRESULT get_Coordinates(long* x, long* y) = 0;  // 7
};

// The third collection of the same shape, with get_Item at 7 and get_Count at 8. Its items are
// points and not model elements, so they have no GUID or parent to ask for.
struct IJYLPointCollection : IDispatch {
  static constexpr IID iid = VORM_GUID("{54FD70C0-176B-4695-8059-B2B5737DBA7B}");
  virtual HRESULT get_Item(long index, IJYLPoint** point) = 0;  // 7
  virtual HRESULT get_Count(long* count) = 0;                   // 8
};

// Reference states.
enum JYLReferenceState : long {
  // get_State writes a plain long, so a caller passes a long variable and compares it with these
  // names; the underlying type long makes the values match in width. The values 3 and 4 have no
  // name here, so code that switches on the state needs a default branch.
  kReferenceEmpty = 0,      // refers to nothing
  // Since the reference object is the element in this state, the element interfaces can be asked
  // of the reference itself.
  kReferenceIsElement = 1,  // the reference object is itself the element
  kReferenceResolvable = 2, // the element is found through the model document
  kReferenceDangling = 5,   // its element is gone
};

// Stands between an element and one it points to, so that a model can be read even when the target
// cannot be reached. A caller looks at the state first: an empty reference has no element to
// fetch. get_Text and get_ModelDocument are separate calls, so they can be read without resolving
// the target.
struct IJYLReference : IDispatch {
  static constexpr IID iid = VORM_GUID("{28002792-1265-4C3C-A216-4DCFEC91EDED}");
  virtual HRESULT get_State(long* state) = 0;  // 7
  // Slots 8, 9, 11 and 13 are held open to keep get_Text at 10, get_ModelDocument at 12 and
  // get_Element at 14.
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  virtual HRESULT get_Text(BSTR* text) = 0;  // 10
  VORM_MS_PLACEHOLDER(11)
  virtual HRESULT get_ModelDocument(IJYLModelDocument** document) = 0;  // 12
  VORM_MS_PLACEHOLDER(13)
  // Fails when the element cannot be found (the model's reference is broken).
  virtual HRESULT get_Element(IDispatch** element) = 0;  // 14
};

// ---------------------------------------------------------------------------
// Model documents, the common element interface, kinds, units and searches

struct IJYLModelDocument : IDispatch {
  // A document leads to its elements in two ways: down from the model that get_RootElement
  // answers, or straight to one element by its GUID text, which IJYLModelObject::get_Guid reads.
  // raw_Load gives back nothing but its HRESULT, so whether the content is present is read through
  // get_IsLoaded.
  static constexpr IID iid = VORM_GUID("{9D668F4B-0C7A-418B-8317-DCEDA1280F50}");
  virtual HRESULT get_Path(BSTR* path) = 0;  // 7: the model file's full path
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  virtual HRESULT get_RootElement(IDispatch** model) = 0;  // 12
  VORM_MS_PLACEHOLDER(13)
  virtual HRESULT get_IsLoaded(VARIANT_BOOL* loaded) = 0;  // 14
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  virtual HRESULT raw_Load() = 0;  // 17
  // Fifteen placeholders, 18 to 32, put raw_FindByGuid at slot 33. With 8-byte function pointers
  // that is byte offset 33 * 8 = 264 in the vtable, the place where a caller that goes by number
  // looks for it.
  VORM_MS_PLACEHOLDER(18)
  VORM_MS_PLACEHOLDER(19)
  VORM_MS_PLACEHOLDER(20)
  VORM_MS_PLACEHOLDER(21)
  VORM_MS_PLACEHOLDER(22)
  VORM_MS_PLACEHOLDER(23)
  VORM_MS_PLACEHOLDER(24)
  VORM_MS_PLACEHOLDER(25)
  VORM_MS_PLACEHOLDER(26)
  VORM_MS_PLACEHOLDER(27)
  VORM_MS_PLACEHOLDER(28)
  VORM_MS_PLACEHOLDER(29)
  VORM_MS_PLACEHOLDER(30)
  VORM_MS_PLACEHOLDER(31)
  VORM_MS_PLACEHOLDER(32)
  // The element with that GUID text; fails when the model has none.
  virtual HRESULT raw_FindByGuid(BSTR guid, IDispatch** element) = 0;  // 33
};

// What every model object answers besides its element interfaces.
struct IJYLModelObject : IDispatch {
  // A branch beside the element interfaces and not their base: both start at IDispatch and then
  // number their own slots. Slot 10 is get_Guid here but get_ModelDocument in IUMLElement, so a
  // pointer to an element interface must not be reused for this one; QueryInterface gives the
  // right pointer.
  static constexpr IID iid = VORM_GUID("{066ED95B-F52E-4E6F-A3BC-25612E666C29}");
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  virtual HRESULT get_Guid(BSTR* guid) = 0;  // 10
  VORM_MS_PLACEHOLDER(11)
  virtual HRESULT get_Kind(IJYLKind** kind) = 0;  // 12
  VORM_MS_PLACEHOLDER(13)
  VORM_MS_PLACEHOLDER(14)
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  VORM_MS_PLACEHOLDER(17)
  VORM_MS_PLACEHOLDER(18)
  VORM_MS_PLACEHOLDER(19)
  virtual HRESULT get_CanUnload(VARIANT_BOOL* canUnload) = 0;  // 20
  VORM_MS_PLACEHOLDER(21)
  VORM_MS_PLACEHOLDER(22)
  virtual HRESULT get_Unit(IJYLUnit** unit) = 0;  // 23
  VORM_MS_PLACEHOLDER(24)
  VORM_MS_PLACEHOLDER(25)
  virtual HRESULT get_Parent(IJYLModelObject** parent) = 0;  // 26: null at the root
  // Slots 26 and 31 lead in opposite directions: get_Parent climbs, and a loop over it ends at the
  // null answered by the root, while get_ContainedElements leads down and answers a collection of
  // IDispatch items.
  VORM_MS_PLACEHOLDER(27)
  VORM_MS_PLACEHOLDER(28)
  VORM_MS_PLACEHOLDER(29)
  VORM_MS_PLACEHOLDER(30)
  virtual HRESULT get_ContainedElements(IJYLElementCollection** elements) = 0;  // 31
};

// The kind is handed out as an object, so its text takes two calls: get_Kind on the model object
// and then get_Name here. Each gives the caller something to release, first an interface pointer
// and then a string.
struct IJYLKind : IDispatch {
  static constexpr IID iid = VORM_GUID("{CBE11EDC-F49E-4516-A34A-F870FADAB3CD}");
  VORM_MS_PLACEHOLDER(7)
  virtual HRESULT get_Name(BSTR* name) = 0;  // 8: "Class", "Diagram", ...
};

// The stored unit an element lives in.
struct IJYLUnit : IDispatch {
  static constexpr IID iid = VORM_GUID("{5D5C84E8-D836-487E-9AB3-94C4FB883472}");
  // Twenty-seven placeholders, 7 to 33, put raw_CloseEx at slot 34. The unit is reached from an
  // element through IJYLModelObject::get_Unit.
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  VORM_MS_PLACEHOLDER(12)
  VORM_MS_PLACEHOLDER(13)
  VORM_MS_PLACEHOLDER(14)
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  VORM_MS_PLACEHOLDER(17)
  VORM_MS_PLACEHOLDER(18)
  VORM_MS_PLACEHOLDER(19)
  VORM_MS_PLACEHOLDER(20)
  VORM_MS_PLACEHOLDER(21)
  VORM_MS_PLACEHOLDER(22)
  VORM_MS_PLACEHOLDER(23)
  VORM_MS_PLACEHOLDER(24)
  VORM_MS_PLACEHOLDER(25)
  VORM_MS_PLACEHOLDER(26)
  VORM_MS_PLACEHOLDER(27)
  VORM_MS_PLACEHOLDER(28)
  VORM_MS_PLACEHOLDER(29)
  VORM_MS_PLACEHOLDER(30)
  VORM_MS_PLACEHOLDER(31)
  VORM_MS_PLACEHOLDER(32)
  VORM_MS_PLACEHOLDER(33)
  virtual HRESULT raw_CloseEx(long how) = 0;  // 34
};

// Answered by model documents, by models and by activity graphs.
struct IJYLElementSearch : IDispatch {
  // Offers a search by name in one call, and a search by criteria in steps: raw_NewCriteria makes
  // the criteria object, the caller restricts it, and raw_Search runs it. The criteria are an
  // input of raw_Search, so they have to be complete by then. No element interface derives from
  // this one, so it is obtained by QueryInterface.
  static constexpr IID iid = VORM_GUID("{90A99D8F-302F-47DC-ABC4-4998ED8D5B9A}");
  // The elements whose fully qualified name is `name` (with the adapter's
  // codes -1 and 105: any kind, exact match).
  virtual HRESULT raw_FindElements(BSTR name, long kind, long match, IJYLElementCollection** found) = 0;  // 7
  // Makes the object that raw_Search later takes. The caller holds it between the two calls and
  // releases it when the search is done.
  virtual HRESULT raw_NewCriteria(long what, long kind, IJYLSearchCriteria** criteria) = 0;            // 8
  // Runs the criteria over the model; `subject` may be null.
  virtual HRESULT raw_Search(IJYLModelObject* subject, IJYLSearchCriteria* criteria,
                             IJYLElementCollection** found) = 0;  // 9
};

// Restriction 324 followed by (58, 0, 0) selects the element residences
// whose resident is the subject.
struct IJYLSearchCriteria : IDispatch {
  static constexpr IID iid = VORM_GUID("{2B7AE846-1694-400C-AEDD-9AF309E0FAFE}");
  // For the residences of one element the calls run raw_NewCriteria, raw_Restrict(324),
  // raw_RestrictFurther(58, 0, 0), and then raw_Search with that element as the subject. Each
  // restricting call answers just an HRESULT and acts on the criteria object itself, so a failed
  // step has to stop the sequence: the search would otherwise run with fewer restrictions.
  virtual HRESULT raw_Restrict(long code) = 0;                             // 7
  virtual HRESULT raw_RestrictFurther(long code, long first, long second) = 0;  // 8
};

// ---------------------------------------------------------------------------
// Server, sessions and the running tool

struct IJYLSession : IDispatch {
  // Comes from IJYLModelServer::raw_OpenSession. Work is bracketed by raw_BeginAction and
  // raw_EndAction, and the brackets cannot be nested.
  static constexpr IID iid = VORM_GUID("{A04B7782-82D0-46F8-B706-38FB4020CA52}");
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  VORM_MS_PLACEHOLDER(12)
  VORM_MS_PLACEHOLDER(13)
  VORM_MS_PLACEHOLDER(14)
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  VORM_MS_PLACEHOLDER(17)
  VORM_MS_PLACEHOLDER(18)
  VORM_MS_PLACEHOLDER(19)
  // Opens a named action; one action is open at a time, and opening a
  // second fails (the model is locked).
  virtual HRESULT raw_BeginAction(long kind, BSTR name, long flags) = 0;  // 20
  // Takes no handle because at most one action is open, so it can mean no other. It has to be
  // reached on error paths as well: as long as the action stays open, the next raw_BeginAction
  // fails.
  virtual HRESULT raw_EndAction() = 0;                                    // 21
};

// The object behind both ways of reaching the server. It opens sessions at slot 12 and model
// documents at slot 33; raw_OpenModel takes no session, so nothing in the signatures ties a
// document to one.
struct IJYLModelServer : IDispatch {
  static constexpr IID iid = VORM_GUID("{7E8F190A-0562-480F-87D2-A8F9B6C44898}");
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  virtual HRESULT raw_OpenSession(BSTR client, BSTR application, BSTR password, long flags,
                                  IJYLSession** session) = 0;  // 12
  // Twenty placeholders, 13 to 32, keep raw_OpenModel at slot 33.
  VORM_MS_PLACEHOLDER(13)
  VORM_MS_PLACEHOLDER(14)
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  VORM_MS_PLACEHOLDER(17)
  VORM_MS_PLACEHOLDER(18)
  VORM_MS_PLACEHOLDER(19)
  VORM_MS_PLACEHOLDER(20)
  VORM_MS_PLACEHOLDER(21)
  VORM_MS_PLACEHOLDER(22)
  VORM_MS_PLACEHOLDER(23)
  VORM_MS_PLACEHOLDER(24)
  VORM_MS_PLACEHOLDER(25)
  VORM_MS_PLACEHOLDER(26)
  VORM_MS_PLACEHOLDER(27)
  VORM_MS_PLACEHOLDER(28)
  VORM_MS_PLACEHOLDER(29)
  VORM_MS_PLACEHOLDER(30)
  VORM_MS_PLACEHOLDER(31)
  VORM_MS_PLACEHOLDER(32)
  virtual HRESULT raw_OpenModel(BSTR path, IJYLModelDocument** document) = 0;  // 33
};

// The class object's interface (CLSID_JYLServer).
struct IJYLServerClass : IDispatch {
  // The way to the server when no tool is running: the class object is created and get_Server
  // answers the server proper. The class object itself opens neither sessions nor models.
  static constexpr IID iid = VORM_GUID("{AA9FFF91-6C19-47E4-87D1-4CDA8EEC0D33}");
  VORM_MS_PLACEHOLDER(7)
  virtual HRESULT get_Server(IJYLModelServer** server) = 0;  // 8
};

// The way to the server inside a running tool, reached through IZeltApplication::get_ServerHost.
// Its slots match those of IJYLServerClass, but the identifiers differ, so a QueryInterface for
// one does not stand for the other.
struct IJYLServerHost : IDispatch {
  static constexpr IID iid = VORM_GUID("{2D0A68F0-B98C-4C3E-A885-E7A9A9CE609E}");
  VORM_MS_PLACEHOLDER(7)
  virtual HRESULT get_Server(IJYLModelServer** server) = 0;  // 8
};

// The running tool, found in the running-object table. Creating the
// application (CLSID_ZeltApplication) starts the tool: it enters itself in
// the table until Quit.
struct IZeltApplication : IDispatch {
  // Gives the server host, the model explorer and the diagram renderer. The interfaces declared
  // here offer no other way to the explorer and the renderer, so a caller that created the server
  // directly through CLSID_JYLServer can read models but has neither of them.
  static constexpr IID iid = VORM_GUID("{19A614CE-99C9-40DF-BD6C-FEDC3A8D5858}");
  virtual HRESULT raw_Quit() = 0;  // 7
  VORM_MS_PLACEHOLDER(8)
  virtual HRESULT get_ServerHost(IJYLServerHost** host) = 0;  // 9
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  VORM_MS_PLACEHOLDER(12)
  virtual HRESULT get_ModelExplorer(IModelExplorer** explorer) = 0;      // 13
  virtual HRESULT get_DiagramRenderer(IZeltDiagramRender** renderer) = 0;  // 14
};

// Explorer flag: the node is hidden in the explorer tree.
inline constexpr long kExplorerNodeHidden = 8;

// Works on IJYLModelObject pointers, so an element held through an IUML interface is first asked
// for that one. get_Flags answers a set of bits and kExplorerNodeHidden is the bit 1 << 3, so it
// is tested with a mask: a value of 10, which is 8 + 2, means hidden, and 2 does not.
struct IModelExplorer : IDispatch {
  static constexpr IID iid = VORM_GUID("{ACCC1FCC-3EE0-422B-98F6-F083B81C4FCA}");
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  // The element's children in the explorer tree (`what` 1: every child).
  virtual HRESULT raw_GetNodes(IJYLModelObject* element, long what, IJYLElementCollection** nodes) = 0;  // 12
  VORM_MS_PLACEHOLDER(13)
  virtual HRESULT get_Flags(IJYLModelObject* element, long* flags) = 0;  // 14
  VORM_MS_PLACEHOLDER(15)
  VORM_MS_PLACEHOLDER(16)
  VORM_MS_PLACEHOLDER(17)
  VORM_MS_PLACEHOLDER(18)
  virtual HRESULT get_Label(IJYLModelObject* element, BSTR* label) = 0;  // 19
};

// Takes the diagram as a typed IUMLDiagram, unlike the explorer, which takes any model object. The
// file and the rectangle come from the same call, so the four numbers describe the picture just
// written; a failing HRESULT means there is no rectangle to use.
struct IZeltDiagramRender : IDispatch {
  static constexpr IID iid = VORM_GUID("{0E3502C7-8BC4-4FBC-84D6-0F223601FF94}");
  VORM_MS_PLACEHOLDER(7)
  VORM_MS_PLACEHOLDER(8)
  VORM_MS_PLACEHOLDER(9)
  VORM_MS_PLACEHOLDER(10)
  VORM_MS_PLACEHOLDER(11)
  // Draws the diagram as an enhanced metafile at `path` and reports the
  // drawn rectangle in diagram coordinates. DV_E_FORMATETC when the diagram
  // cannot be drawn in that form; `what` and `flags` must be 0.
  virtual HRESULT raw_RenderToFileAndCalcRenderingCoordinates(IUMLDiagram* diagram, long what, long flags, BSTR path,
                                                             long* left, long* top, long* right,
                                                             long* bottom) = 0;  // 12
};

// ---------------------------------------------------------------------------
// Element interfaces, one per meta-model kind (see the member lists)

// IUMLElement: slots 7-13.
#define VORM_MS_MEMBERS_IUMLElement(M, P) \
  P(7) \
  M(8, Element, Container, Container) \
  M(9, Element, Model, Model) \
  M(10, Document, ModelDocument, ModelDocument) \
  P(11) \
  P(12) \
  P(13)
// The root of the element chain, so container, model and document can be read at slots 8 to 10
// through each element interface below. Container and Model come as IDispatch because the
// signature does not fix their kind.
struct IUMLElement : IDispatch {
  static constexpr IID iid = VORM_GUID("{CEDF3EE8-AF71-4BA1-9944-82D549C9A03A}");
  // The list is expanded twice in this header: here with macros that declare functions, and in
  // SlotKindIn with macros that write case labels. An entry added to the list reaches both, which
  // is why functions are not declared by hand in these structs.
  VORM_MS_MEMBERS_IUMLElement(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLExpression: slots 14-16.
#define VORM_MS_MEMBERS_IUMLExpression(M, P) \
  M(14, Text, ExpandedValue, ExpandedValue) \
  P(15) \
  M(16, Text, RawExpression, RawExpression)
// A branch of its own beside IUMLExtensibleElement, and both number on from slot 14. Slot 16 is
// RawExpression here and StereotypeName there; both are texts, so a mix-up gives a plausible but
// wrong string and no error.
struct IUMLExpression : IUMLElement {
  static constexpr IID iid = VORM_GUID("{E8F7A3CF-5B81-444C-A53E-C59A164EEEBD}");
  VORM_MS_MEMBERS_IUMLExpression(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTypeExpression: slots 17-17.
#define VORM_MS_MEMBERS_IUMLTypeExpression(M, P) \
  M(17, References, Types, Types)
// Adds the types that the expression names, as references, so each one still has to be resolved.
// The text forms stay readable at slots 14 and 16 when a type cannot be.
struct IUMLTypeExpression : IUMLExpression {
  static constexpr IID iid = VORM_GUID("{F0DDED7B-1550-409D-BB22-281643F690E8}");
  VORM_MS_MEMBERS_IUMLTypeExpression(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLURL: slots 17-17.
#define VORM_MS_MEMBERS_IUMLURL(M, P) \
  M(17, Text, Title, Title)
// Slot 17 is a text here but a reference collection in the sibling IUMLTypeExpression. Reading it
// through the wrong interface would treat a string as an interface pointer.
struct IUMLURL : IUMLExpression {
  static constexpr IID iid = VORM_GUID("{3F55DCB2-3DBB-410C-9AFA-5C4C0CB244D3}");
  VORM_MS_MEMBERS_IUMLURL(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLExtensibleElement: slots 14-41.
#define VORM_MS_MEMBERS_IUMLExtensibleElement(M, P) \
  P(14) \
  P(15) \
  M(16, Text, StereotypeName, StereotypeName) \
  P(17) \
  M(18, Elements, OverrideTaggedValues, OverrideTaggedValues) \
  P(19) \
  M(20, References, TaggedValueSetReferences, TaggedValueSetReferences) \
  P(21) \
  P(22) \
  P(23) \
  P(24) \
  P(25) \
  M(26, Elements, ApplicableStereotypeElements, ApplicableStereotypeElements) \
  P(27) \
  M(28, Elements, AppliedTaggedValueSets, AppliedTaggedValueSets) \
  M(29, Element, ContainingDiagram, ContainingDiagram) \
  P(30) \
  P(31) \
  P(32) \
  P(33) \
  M(34, Element, Stereotype, Stereotype) \
  P(35) \
  P(36) \
  P(37) \
  P(38) \
  P(39) \
  P(40) \
  M(41, Elements, TaggedValues, TaggedValues)
// The stereotype can be read as a text at slot 16 or as an element at slot 34; the element form
// can be null. Tagged values are elements at slots 18 and 41, while slot 20 holds references to
// sets that need resolving. Both the model elements and the views derive from here, so these slots
// serve the two of them.
struct IUMLExtensibleElement : IUMLElement {
  static constexpr IID iid = VORM_GUID("{5EBB3173-A0B0-40CD-A4EF-256ABF210A55}");
  VORM_MS_MEMBERS_IUMLExtensibleElement(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLModelElement: no slots of its own.
#define VORM_MS_MEMBERS_IUMLModelElement(M, P)
// Adds no operation but splits the tree: IUMLNamedModelElement and IUMLTemplateArgument derive
// from it and both go on at slot 42, while IUMLView branches off one level higher.
struct IUMLModelElement : IUMLExtensibleElement {
  static constexpr IID iid = VORM_GUID("{D0024AAC-57F8-4BE3-A1DC-8FEB34896096}");
  // Expands to nothing. The empty list must exist all the same, because the generated code pastes
  // the name of each interface onto VORM_MS_MEMBERS_ and would not compile without it.
  VORM_MS_MEMBERS_IUMLModelElement(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNamedModelElement: slots 42-83.
#define VORM_MS_MEMBERS_IUMLNamedModelElement(M, P) \
  P(42) \
  P(43) \
  P(44) \
  P(45) \
  P(46) \
  P(47) \
  P(48) \
  P(49) \
  P(50) \
  P(51) \
  P(52) \
  P(53) \
  P(54) \
  P(55) \
  P(56) \
  P(57) \
  M(58, Text, AliasName, AliasName) \
  P(59) \
  M(60, Text, Description, Description) \
  P(61) \
  M(62, Bool, IsSpecification, IsSpecification) \
  P(63) \
  M(64, Text, Name, Name) \
  P(65) \
  M(66, Text, PseudoCollections, PseudoCollections) \
  P(67) \
  M(68, Reference, MainDiagram, MainDiagram) \
  P(69) \
  P(70) \
  P(71) \
  M(72, Elements, OwnedConstraints, OwnedConstraints) \
  P(73) \
  M(74, Elements, OwnedDiagrams, OwnedDiagrams) \
  P(75) \
  M(76, Elements, Relationships, Relationships) \
  P(77) \
  M(78, Elements, URLs, URLs) \
  P(79) \
  P(80) \
  M(81, Elements, Dependencies, Dependencies) \
  M(82, Text, FullyQualifiedName, FullyQualifiedName) \
  M(83, Elements, NonUMLRelationships, NonUMLRelationships)
// The base of the named kinds. Its own slots end at 83, which is why the member lists of the
// interfaces derived directly from it start at 84. FullyQualifiedName at slot 82 is the form of
// name that IJYLElementSearch::raw_FindElements looks for, not Name at slot 64. MainDiagram is a
// reference to resolve, while OwnedDiagrams lists elements.
struct IUMLNamedModelElement : IUMLModelElement {
  static constexpr IID iid = VORM_GUID("{4DD09C7E-969D-4FA9-BE18-86E26CE32FCE}");
  VORM_MS_MEMBERS_IUMLNamedModelElement(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAbstractCollaboration: no slots of its own.
#define VORM_MS_MEMBERS_IUMLAbstractCollaboration(M, P)
// Lets a caller ask for a collaboration or a collaboration instance alike. As it adds no slots,
// both of them number on from 84, with different meanings.
struct IUMLAbstractCollaboration : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{E3835336-1931-409B-AC2D-FDC83A88AD58}");
  VORM_MS_MEMBERS_IUMLAbstractCollaboration(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCollaboration: slots 84-94.
#define VORM_MS_MEMBERS_IUMLCollaboration(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Elements, AssociationRoles, AssociationRoles) \
  P(89) \
  M(90, Elements, ClassifierRoles, ClassifierRoles) \
  P(91) \
  M(92, Elements, Interactions, Interactions) \
  P(93) \
  M(94, Elements, TemplateParameters, TemplateParameters)
// Roles and interactions are listed as elements, so they are read without resolving. Four of the
// collections stand at even slots from 88 to 94, each separated from the next by a placeholder.
struct IUMLCollaboration : IUMLAbstractCollaboration {
  static constexpr IID iid = VORM_GUID("{E5615CCB-9241-4EC1-88A9-106E30396671}");
  VORM_MS_MEMBERS_IUMLCollaboration(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCollaborationInstance: slots 84-96.
#define VORM_MS_MEMBERS_IUMLCollaborationInstance(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Reference, Collaboration, Collaboration) \
  P(89) \
  P(90) \
  P(91) \
  M(92, Elements, Instances, Instances) \
  P(93) \
  M(94, Elements, InteractionInstances, InteractionInstances) \
  P(95) \
  M(96, Elements, Links, Links)
// Slot 88 is one reference, to the collaboration, where IUMLCollaboration has a collection at the
// same number; the same holds for what slots 92 and 94 list. The identifier asked for decides how
// the answer is to be read.
struct IUMLCollaborationInstance : IUMLAbstractCollaboration {
  static constexpr IID iid = VORM_GUID("{1527B6E6-0C58-4327-A98D-83DABA7A8822}");
  VORM_MS_MEMBERS_IUMLCollaborationInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAction: slots 84-88.
#define VORM_MS_MEMBERS_IUMLAction(M, P) \
  M(84, Bool, IsAsynchronous, IsAsynchronous) \
  M(85, Text, Recurrence, Recurrence) \
  M(86, Text, ScriptString, ScriptString) \
  M(87, Text, Target, Target) \
  M(88, Elements, ActualArguments, ActualArguments)
// The five operations fill slots 84 to 88 without a gap, so the derived actions go on at 89.
// Target is a text and cannot be followed to an element; the arguments are elements.
struct IUMLAction : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{8D66E575-84B8-4C88-8717-DEBA4AE8D752}");
  VORM_MS_MEMBERS_IUMLAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLActionSequence: slots 89-89.
#define VORM_MS_MEMBERS_IUMLActionSequence(M, P) \
  M(89, Elements, Actions, Actions)
// A sequence is an action as well as a list of actions, so an item of Actions may itself answer
// this interface. A walk that wants the single steps has to ask each item and descend.
struct IUMLActionSequence : IUMLAction {
  static constexpr IID iid = VORM_GUID("{B79617A2-90F8-4A79-8F3A-D7CB9C06E62E}");
  VORM_MS_MEMBERS_IUMLActionSequence(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssignmentAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLAssignmentAction(M, P)
// Has the same functions as IUMLAction; the identifier is the one thing it adds, so a successful
// QueryInterface for it is the whole of the information.
struct IUMLAssignmentAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{81C71E09-1F8A-41BC-89F7-7F0E287F23A1}");
  VORM_MS_MEMBERS_IUMLAssignmentAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCallAction: slots 89-89.
#define VORM_MS_MEMBERS_IUMLCallAction(M, P) \
  M(89, Reference, CalledOperation, CalledOperation)
// The operation is a reference, so a call to something that cannot be found fails in get_Element
// and not necessarily in this call. Slot 89 means something else in each action that adds it.
struct IUMLCallAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{CF133CB8-D3E9-438E-A496-75B14CB7F219}");
  VORM_MS_MEMBERS_IUMLCallAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCreateAction: slots 89-90.
#define VORM_MS_MEMBERS_IUMLCreateAction(M, P) \
  M(89, Reference, Constructor, Constructor) \
  M(90, Reference, Instantiation, Instantiation)
// Constructor and instantiation are independent references. Either can be null or fail to resolve
// while the other is usable, so each is checked separately.
struct IUMLCreateAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{F804F761-2A1C-4CB1-9603-15D3D30BAF3E}");
  VORM_MS_MEMBERS_IUMLCreateAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDestroyAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDestroyAction(M, P)
// Told from the other actions by its identifier alone; everything readable comes from IUMLAction
// at slots 84 to 88.
struct IUMLDestroyAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{FB8870BE-9ECE-4791-A4E6-5451EBA25D66}");
  VORM_MS_MEMBERS_IUMLDestroyAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLForkAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLForkAction(M, P)
// Forks and joins have one vtable layout. Code that has to tell them apart asks for the two
// identifiers, since none of the inherited slots is declared as a type code.
struct IUMLForkAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{B37A4A73-A426-4281-96CD-96769CFBAB2C}");
  VORM_MS_MEMBERS_IUMLForkAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLJoinAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLJoinAction(M, P)
// The counterpart of IUMLForkAction in layout, down to the last slot; neither derives from the
// other.
struct IUMLJoinAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{E39B4124-C465-47D0-8337-CB13B34562E2}");
  VORM_MS_MEMBERS_IUMLJoinAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLReplyAction: slots 89-89.
#define VORM_MS_MEMBERS_IUMLReplyAction(M, P) \
  M(89, Reference, Signal, Signal)
// Declares Signal at slot 89 exactly as IUMLSendAction does, but the two have no common interface
// that holds it. Code that collects signals asks for both identifiers.
struct IUMLReplyAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{FBB4D936-A090-4235-8A2C-A22B20515890}");
  VORM_MS_MEMBERS_IUMLReplyAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLReturnAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLReturnAction(M, P)
// No slot names a value that is returned; ActualArguments and ScriptString of IUMLAction are there
// to be read as for the other actions.
struct IUMLReturnAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{C05463AE-DC0C-467F-9BB7-C8D63223C98E}");
  VORM_MS_MEMBERS_IUMLReturnAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSendAction: slots 89-89.
#define VORM_MS_MEMBERS_IUMLSendAction(M, P) \
  M(89, Reference, Signal, Signal)
// The signal is a reference. IUMLReplyAction has the same slot in the same form, so a reader for
// one can serve the other once the right interface pointer is in hand.
struct IUMLSendAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{3CE0995D-2F4F-44EA-809F-F6B39BA0B6EA}");
  VORM_MS_MEMBERS_IUMLSendAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTerminateAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLTerminateAction(M, P)
// One of the actions without data of its own; it stays a separate type so that QueryInterface can
// recognise it.
struct IUMLTerminateAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{FC658112-D93C-45BD-A128-39700BB75325}");
  VORM_MS_MEMBERS_IUMLTerminateAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLUninterpretedAction: no slots of its own.
#define VORM_MS_MEMBERS_IUMLUninterpretedAction(M, P)
// Derives from IUMLAction like the other kinds, so code that tries the identifiers in turn can end
// with the plain IUMLAction reading for it, with nothing lost but the kind.
struct IUMLUninterpretedAction : IUMLAction {
  static constexpr IID iid = VORM_GUID("{BE33A9F8-AC33-4F59-85C0-0B9482160BDA}");
  VORM_MS_MEMBERS_IUMLUninterpretedAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLArgument: slots 84-84.
#define VORM_MS_MEMBERS_IUMLArgument(M, P) \
  M(84, Element, Value, Value)
// The value is an object and not a text. It can be null, and its kind is found by asking it for
// the interfaces it may answer.
struct IUMLArgument : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{9BAC7191-3A4C-4A83-86B6-105479FB675B}");
  VORM_MS_MEMBERS_IUMLArgument(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssociationEndRole: slots 84-98.
#define VORM_MS_MEMBERS_IUMLAssociationEndRole(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, CollaborationMultiplicity, CollaborationMultiplicity) \
  P(89) \
  M(90, Bool, IsNavigable, IsNavigable) \
  P(91) \
  M(92, References, AvailableQualifiers, AvailableQualifiers) \
  P(93) \
  M(94, Reference, Base, Base) \
  P(95) \
  P(96) \
  P(97) \
  M(98, Reference, ClassifierRole, ClassifierRole)
// Not an IUMLAssociationEnd in spite of the likeness: it derives straight from
// IUMLNamedModelElement, so IsNavigable is slot 90 here and slot 98 there. Base and ClassifierRole
// are references and are resolved one by one.
struct IUMLAssociationEndRole : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{2A3CCFFD-7516-4752-9D36-7549D9C1EF06}");
  VORM_MS_MEMBERS_IUMLAssociationEndRole(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAxItem: slots 84-88.
#define VORM_MS_MEMBERS_IUMLAxItem(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, ProgID, ProgID)
// Four placeholders precede the single operation, so the program identifier is at slot 88 and not
// at 84.
struct IUMLAxItem : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{4CF400B3-32D4-4E82-83FF-F09F75E7FDB8}");
  VORM_MS_MEMBERS_IUMLAxItem(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLClassifierRole: slots 84-94.
#define VORM_MS_MEMBERS_IUMLClassifierRole(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, Multiplicity, Multiplicity) \
  P(89) \
  M(90, References, AvailableFeatures, AvailableFeatures) \
  P(91) \
  M(92, References, AvailableOperations, AvailableOperations) \
  P(93) \
  M(94, Reference, Base, Base)
// Not an IUMLClassifier: Multiplicity is slot 88 here and slot 87 there, both texts. The available
// features and operations are references, so a walk over them has to expect entries that do not
// resolve.
struct IUMLClassifierRole : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{409BF2AD-6CBE-4971-B521-7E7EE599708A}");
  VORM_MS_MEMBERS_IUMLClassifierRole(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCommunication: slots 84-105.
#define VORM_MS_MEMBERS_IUMLCommunication(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, GuardCondition, GuardCondition) \
  P(89) \
  M(90, Element, Action, Action) \
  P(91) \
  P(92) \
  P(93) \
  P(94) \
  M(95, Element, ReceiverEnd, ReceiverEnd) \
  P(96) \
  P(97) \
  P(98) \
  P(99) \
  M(100, Element, SenderEnd, SenderEnd) \
  P(101) \
  P(102) \
  P(103) \
  P(104) \
  M(105, Reference, ActivatorCommunication, ActivatorCommunication)
// Both ends are elements that can be read at once, while the communication that activated this one
// is a reference. Following ActivatorCommunication from one to the next ends where the reference
// is null or empty. IUMLMessage and IUMLStimulus both go on from slot 106.
struct IUMLCommunication : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{9C0990BC-1D0D-4CA8-A83A-CEE5C8EBE332}");
  VORM_MS_MEMBERS_IUMLCommunication(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLMessage: slots 106-111.
#define VORM_MS_MEMBERS_IUMLMessage(M, P) \
  P(106) \
  P(107) \
  P(108) \
  M(109, Text, Delay, Delay) \
  P(110) \
  M(111, Reference, CommunicationConnection, CommunicationConnection)
// Shares slots 7 to 105 with IUMLStimulus and then parts from it: slot 109 is the text Delay here
// and a reference collection there, although slot 111 is a reference in both.
struct IUMLMessage : IUMLCommunication {
  static constexpr IID iid = VORM_GUID("{9CF342C9-CB91-4C52-BB85-7265C8B226E7}");
  VORM_MS_MEMBERS_IUMLMessage(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStimulus: slots 106-115.
#define VORM_MS_MEMBERS_IUMLStimulus(M, P) \
  P(106) \
  P(107) \
  P(108) \
  M(109, References, Arguments, Arguments) \
  P(110) \
  M(111, Reference, CommunicationLink, CommunicationLink) \
  P(112) \
  P(113) \
  P(114) \
  M(115, Reference, Message, Message)
// Points back to its message at slot 115. The arguments are references here, whereas those of
// IUMLAction at slot 88 are elements.
struct IUMLStimulus : IUMLCommunication {
  static constexpr IID iid = VORM_GUID("{35627B2E-482F-4CFD-B8F4-BB86BF3837A3}");
  VORM_MS_MEMBERS_IUMLStimulus(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLConstraint: slots 84-92.
#define VORM_MS_MEMBERS_IUMLConstraint(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, Body, Body) \
  P(89) \
  M(90, Text, BodyLanguage, BodyLanguage) \
  P(91) \
  M(92, Elements, ConstrainedElements, ConstrainedElements)
// Body and BodyLanguage are two separate texts. The constrained elements come as elements, each a
// bare IDispatch, because a constraint can apply to elements of different kinds.
struct IUMLConstraint : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{378793D1-FF27-434D-83FA-8676E8200731}");
  VORM_MS_MEMBERS_IUMLConstraint(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDiagram: slots 84-100.
#define VORM_MS_MEMBERS_IUMLDiagram(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  P(88) \
  P(89) \
  M(90, Long, Type, Type) \
  P(91) \
  M(92, Bool, UseAliasName, UseAliasName) \
  P(93) \
  M(94, Elements, Children, Children) \
  P(95) \
  M(96, Reference, Context, Context) \
  P(97) \
  P(98) \
  P(99) \
  M(100, Elements, LocalStyles, LocalStyles)
// Type is a number; Context is a reference and may lead to an element of another kind. The pointer
// obtained for this interface is the one IZeltDiagramRender takes, so drawing a diagram found as
// IDispatch needs a QueryInterface first.
struct IUMLDiagram : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{C9DAC474-B77B-4835-9BA1-3517C4E5434F}");
  VORM_MS_MEMBERS_IUMLDiagram(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLEnumerationLiteral: slots 84-84.
#define VORM_MS_MEMBERS_IUMLEnumerationLiteral(M, P) \
  M(84, Text, Value, Value)
// The value is a text even where it spells a number, so a caller that needs a number converts it
// and has to allow for a text that is none.
struct IUMLEnumerationLiteral : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{C400693F-BE2E-4D44-8B40-1FBF63A4CB17}");
  VORM_MS_MEMBERS_IUMLEnumerationLiteral(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLEvent: slots 84-84.
#define VORM_MS_MEMBERS_IUMLEvent(M, P) \
  M(84, Elements, Parameters, Parameters)
// Holds the parameters for the four event kinds derived from it, which is why their own slots
// start at 85.
struct IUMLEvent : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{3AE74A20-C3D1-4881-BEA5-5EAE3EA68D68}");
  VORM_MS_MEMBERS_IUMLEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCallEvent: slots 85-85.
#define VORM_MS_MEMBERS_IUMLCallEvent(M, P) \
  M(85, Reference, Operation, Operation)
// Names one operation by reference, whereas IUMLSignalEvent answers a whole collection at the same
// slot.
struct IUMLCallEvent : IUMLEvent {
  static constexpr IID iid = VORM_GUID("{411CD182-918A-4861-A5FF-F1E894BB47FE}");
  VORM_MS_MEMBERS_IUMLCallEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLChangeEvent: slots 85-86.
#define VORM_MS_MEMBERS_IUMLChangeEvent(M, P) \
  M(85, Text, ChangeString, ChangeString) \
  M(86, Element, ChangeExpression, ChangeExpression)
// The change is given as a text at slot 85 and as an element at slot 86. The text can be shown as
// it is; the element can be null and has to be asked for its interface.
struct IUMLChangeEvent : IUMLEvent {
  static constexpr IID iid = VORM_GUID("{7944881D-86D4-4FBF-93E8-68BE24875514}");
  VORM_MS_MEMBERS_IUMLChangeEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSignalEvent: slots 85-85.
#define VORM_MS_MEMBERS_IUMLSignalEvent(M, P) \
  M(85, References, Signals, Signals)
// Signals are plural: the reference collection may hold none, one or several, and each entry is
// resolved separately. IUMLReception, by comparison, holds a single signal reference.
struct IUMLSignalEvent : IUMLEvent {
  static constexpr IID iid = VORM_GUID("{B8A2CDAE-2002-4F0C-B8B2-84911C08B60F}");
  VORM_MS_MEMBERS_IUMLSignalEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTimeEvent: slots 85-86.
#define VORM_MS_MEMBERS_IUMLTimeEvent(M, P) \
  M(85, Text, WhenString, WhenString) \
  M(86, Element, When, When)
// Built like IUMLChangeEvent, with a text at slot 85 and an element at slot 86. The forms match
// slot for slot, so a check of the form alone cannot tell these two events apart; the identifier
// can.
struct IUMLTimeEvent : IUMLEvent {
  static constexpr IID iid = VORM_GUID("{32A4404B-16C7-461F-A4F5-A364F2BD39B0}");
  VORM_MS_MEMBERS_IUMLTimeEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInstance: slots 84-104.
#define VORM_MS_MEMBERS_IUMLInstance(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Bool, IsActive, IsActive) \
  P(89) \
  M(90, Bool, IsMultiInstanced, IsMultiInstanced) \
  P(91) \
  M(92, Text, Multiplicity, Multiplicity) \
  P(93) \
  M(94, Elements, AttributeLinks, AttributeLinks) \
  P(95) \
  M(96, References, CurrentStates, CurrentStates) \
  P(97) \
  M(98, Reference, InstanceOf, InstanceOf) \
  P(99) \
  P(100) \
  P(101) \
  M(102, References, InterfaceSpecifiers, InterfaceSpecifiers) \
  P(103) \
  M(104, Reference, PlayingRole, PlayingRole)
// The base of the instance kinds. What it is an instance of is one reference at slot 98, and the
// states it is in are a reference collection at slot 96, so both depend on targets that may be
// missing. Its slots end at 104, and the derived kinds that add operations go on at 105.
struct IUMLInstance : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{1CF8B9D4-634A-42CD-8836-F53A8AA43943}");
  VORM_MS_MEMBERS_IUMLInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLComponentInstance: slots 105-110.
#define VORM_MS_MEMBERS_IUMLComponentInstance(M, P) \
  P(105) \
  P(106) \
  P(107) \
  M(108, References, Residents, Residents) \
  P(109) \
  M(110, Elements, NodeInstances, NodeInstances)
// Residents are references, while NodeInstances are elements. IUMLNodeInstance has Residents at
// the same slot 108, but the operation belongs to the two kinds separately and not to
// IUMLInstance.
struct IUMLComponentInstance : IUMLInstance {
  static constexpr IID iid = VORM_GUID("{768C8252-1C2C-4F09-B212-E466E5F3701D}");
  VORM_MS_MEMBERS_IUMLComponentInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDataValue: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDataValue(M, P)
// Declares no slot for the value itself; the inherited AttributeLinks and InstanceOf are what can
// be read beyond the name.
struct IUMLDataValue : IUMLInstance {
  static constexpr IID iid = VORM_GUID("{055981D4-01B8-4236-B477-6C720BA3AE9A}");
  VORM_MS_MEMBERS_IUMLDataValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNodeInstance: slots 105-108.
#define VORM_MS_MEMBERS_IUMLNodeInstance(M, P) \
  P(105) \
  P(106) \
  P(107) \
  M(108, References, Residents, Residents)
// Ends at slot 108, so slot 110, which holds NodeInstances in IUMLComponentInstance, does not
// exist here. A call by number with the wrong interface would run past the end of the vtable.
struct IUMLNodeInstance : IUMLInstance {
  static constexpr IID iid = VORM_GUID("{BCBBD2A3-839A-4A99-A126-A0F531413F94}");
  VORM_MS_MEMBERS_IUMLNodeInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLObject: no slots of its own.
#define VORM_MS_MEMBERS_IUMLObject(M, P)
// Has the layout of IUMLInstance unchanged. Code that handles instances in general can keep the
// IUMLInstance pointer and ask for this identifier just to learn the kind.
struct IUMLObject : IUMLInstance {
  static constexpr IID iid = VORM_GUID("{1BABF809-C376-4826-B2F5-3A9AA3E20372}");
  VORM_MS_MEMBERS_IUMLObject(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSubsystemInstance: no slots of its own.
#define VORM_MS_MEMBERS_IUMLSubsystemInstance(M, P)
// As with IUMLObject, the kind is known from the identifier, and the data are read through the
// slots of IUMLInstance.
struct IUMLSubsystemInstance : IUMLInstance {
  static constexpr IID iid = VORM_GUID("{F422CCCC-CC50-4C63-8ED0-2449FE3C2AAD}");
  VORM_MS_MEMBERS_IUMLSubsystemInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInteractionEvent: no slots of its own.
#define VORM_MS_MEMBERS_IUMLInteractionEvent(M, P)
// Joins two families of events: those that touch several lifelines and those that belong to one.
// The difference starts at slot 84, so neither family's slots may be used through this interface.
struct IUMLInteractionEvent : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{25E29E32-710F-403E-B0BF-B907BCC219EC}");
  VORM_MS_MEMBERS_IUMLInteractionEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLGlobalAction: slots 84-85.
#define VORM_MS_MEMBERS_IUMLGlobalAction(M, P) \
  M(84, Text, GuardCondition, GuardCondition) \
  M(85, References, Lifelines, Lifelines)
// Its lifelines are a reference collection, where IUMLSingleLifelineEvent holds one reference. It
// also uses slots 84 and 85, which are placeholders in that sibling.
struct IUMLGlobalAction : IUMLInteractionEvent {
  static constexpr IID iid = VORM_GUID("{4FD5449B-C20E-4762-A0AE-F14746B6397A}");
  VORM_MS_MEMBERS_IUMLGlobalAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSingleLifelineEvent: slots 84-88.
#define VORM_MS_MEMBERS_IUMLSingleLifelineEvent(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Reference, Lifeline, Lifeline)
// The base of the events that sit on a single lifeline, read at slot 88. The lifeline is a
// reference and leads back to IUMLLifeline, which in turn lists its events as references, so a
// walk in both directions needs a guard against going round.
struct IUMLSingleLifelineEvent : IUMLInteractionEvent {
  static constexpr IID iid = VORM_GUID("{D2F67B79-3F68-404D-B699-09DE9A22BB0F}");
  VORM_MS_MEMBERS_IUMLSingleLifelineEvent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCoregion: slots 89-92.
#define VORM_MS_MEMBERS_IUMLCoregion(M, P) \
  P(89) \
  P(90) \
  P(91) \
  M(92, References, Events, Events)
// Groups events by reference. The collection of elements is the one of IUMLInteractionSpec at slot
// 88, so an event met here can be met there again, and code that counts events should use one of
// the two.
struct IUMLCoregion : IUMLSingleLifelineEvent {
  static constexpr IID iid = VORM_GUID("{4796D935-44BD-446F-86B8-45B407EF4FC0}");
  VORM_MS_MEMBERS_IUMLCoregion(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLLocalAction: slots 89-90.
#define VORM_MS_MEMBERS_IUMLLocalAction(M, P) \
  M(89, Text, Action, Action) \
  M(90, Reference, Activator, Activator)
// The action is a text at slot 89, unlike Action of IUMLCommunication and IUMLTransition, which is
// an element. It cannot be asked for IUMLAction.
struct IUMLLocalAction : IUMLSingleLifelineEvent {
  static constexpr IID iid = VORM_GUID("{0568ADEC-6406-4840-B93C-B020DCC4117A}");
  VORM_MS_MEMBERS_IUMLLocalAction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLLocalState: slots 89-89.
#define VORM_MS_MEMBERS_IUMLLocalState(M, P) \
  M(89, Reference, State, State)
// Slot 89 is a reference here and a text in IUMLLocalAction, so the kind of event has to be
// settled before the slot is read.
struct IUMLLocalState : IUMLSingleLifelineEvent {
  static constexpr IID iid = VORM_GUID("{58E015F1-1F27-4747-9D94-725166615A82}");
  VORM_MS_MEMBERS_IUMLLocalState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLMessageEnd: no slots of its own.
#define VORM_MS_MEMBERS_IUMLMessageEnd(M, P)
// Nothing follows the lifeline at slot 88: slot 89, in use by the three sibling kinds from 89 on
// as an operation or placeholder, does not exist here.
struct IUMLMessageEnd : IUMLSingleLifelineEvent {
  static constexpr IID iid = VORM_GUID("{E6C4B2D2-1837-42A1-8B40-3BBA0FF67997}");
  VORM_MS_MEMBERS_IUMLMessageEnd(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInteractionSpec: slots 84-90.
#define VORM_MS_MEMBERS_IUMLInteractionSpec(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Elements, Events, Events) \
  P(89) \
  M(90, Elements, Lifelines, Lifelines)
// Holds the events and lifelines that IUMLInteraction and IUMLInteractionInstance have in common,
// as elements. The order in which the collections list them is not fixed by the signatures.
struct IUMLInteractionSpec : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{FDA9D794-56F2-4F3A-9568-0672DB55E8D5}");
  VORM_MS_MEMBERS_IUMLInteractionSpec(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInteraction: slots 91-92.
#define VORM_MS_MEMBERS_IUMLInteraction(M, P) \
  P(91) \
  M(92, Elements, Messages, Messages)
// Adds the messages as elements at slot 92. In the sibling IUMLInteractionInstance the same slot
// is a reference to an interaction.
struct IUMLInteraction : IUMLInteractionSpec {
  static constexpr IID iid = VORM_GUID("{AEB77133-DD0C-49A8-BD99-0960B140BBE1}");
  VORM_MS_MEMBERS_IUMLInteraction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInteractionInstance: slots 91-96.
#define VORM_MS_MEMBERS_IUMLInteractionInstance(M, P) \
  P(91) \
  M(92, Reference, Interaction, Interaction) \
  P(93) \
  P(94) \
  P(95) \
  M(96, Elements, Stimuli, Stimuli)
// Leads to its interaction by reference at slot 92 and lists its stimuli as elements at slot 96,
// so the stimuli stay readable when the interaction cannot be found.
struct IUMLInteractionInstance : IUMLInteractionSpec {
  static constexpr IID iid = VORM_GUID("{E9D1AC04-C76D-458C-BED5-6C52FD1E9DBF}");
  VORM_MS_MEMBERS_IUMLInteractionInstance(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLLifeline: slots 84-94.
#define VORM_MS_MEMBERS_IUMLLifeline(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Reference, ClassifierRole, ClassifierRole) \
  P(89) \
  P(90) \
  P(91) \
  M(92, References, Events, Events) \
  P(93) \
  M(94, Reference, Instance, Instance)
// Has a reference to a classifier role and one to an instance. Each can be null, so a caller tries
// the one it expects and is ready to fall back on the other.
struct IUMLLifeline : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{40EB280A-57BF-4EBF-BB6C-16D4C19A5F41}");
  VORM_MS_MEMBERS_IUMLLifeline(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLLink: slots 84-94.
#define VORM_MS_MEMBERS_IUMLLink(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Reference, AssociationRole, AssociationRole) \
  P(89) \
  P(90) \
  P(91) \
  M(92, Elements, LinkEnds, LinkEnds) \
  P(93) \
  M(94, Reference, Type, Type)
// The ends are elements, while the association role and the type are references; a link can
// therefore be followed to its ends even where its type does not resolve.
struct IUMLLink : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{7C982046-B5B8-4F53-9A54-C82C038EB571}");
  VORM_MS_MEMBERS_IUMLLink(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLClassifier: slots 84-99.
#define VORM_MS_MEMBERS_IUMLClassifier(M, P) \
  M(84, Bool, IsAbstract, IsAbstract) \
  M(85, Bool, IsLeaf, IsLeaf) \
  M(86, Bool, IsRoot, IsRoot) \
  M(87, Text, Multiplicity, Multiplicity) \
  M(88, Long, Persistence, Persistence) \
  M(89, Long, Visibility, Visibility) \
  M(90, Elements, Attributes, Attributes) \
  M(91, Scoped, ScopedAttributes, ScopedAttributes) \
  M(92, Scoped, ScopedOperations, ScopedOperations) \
  M(93, Elements, Operations, Operations) \
  M(94, Elements, SignalReceptions, SignalReceptions) \
  M(95, Elements, StateMachines, StateMachines) \
  M(96, Elements, Associations, Associations) \
  M(97, Elements, Generalizations, Generalizations) \
  M(98, Elements, Collaborations, Collaborations) \
  M(99, Elements, ElementResidenceRelationships, ElementResidenceRelationships)
// Uses all sixteen slots from 84 to 99, so the derived classifiers go on at 100. Attributes can be
// read in two ways: slot 90 takes no argument, and slot 91 takes scope bits, where 3 asks for own
// and inherited attributes together. For operations the order is the reverse, with the scoped form
// at 92 and the plain one at 93. Swapping the two forms would pass the arguments wrongly.
struct IUMLClassifier : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{F0EC7C92-D818-4296-80FB-CBF95DF6661F}");
  VORM_MS_MEMBERS_IUMLClassifier(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLActor: no slots of its own.
#define VORM_MS_MEMBERS_IUMLActor(M, P)
// Adds an identifier and nothing more, so attributes, operations and associations are read as for
// any classifier.
struct IUMLActor : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{70EECC9E-E5DB-42F0-B72E-A242BA13F39B}");
  VORM_MS_MEMBERS_IUMLActor(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLArtifact: slots 100-100.
#define VORM_MS_MEMBERS_IUMLArtifact(M, P) \
  M(100, Text, ExternalReference, ExternalReference)
// The external reference is a text and not an IJYLReference in spite of the word; there is no
// state to test and no element to fetch.
struct IUMLArtifact : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{788BAFB9-CAEE-4857-B88F-67FA04E02558}");
  VORM_MS_MEMBERS_IUMLArtifact(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLClass: slots 100-104.
#define VORM_MS_MEMBERS_IUMLClass(M, P) \
  M(100, Bool, InheritStateMachines, InheritStateMachines) \
  M(101, Bool, IsActive, IsActive) \
  M(102, Elements, OwnedInheritableDiagrams, OwnedInheritableDiagrams) \
  M(103, Elements, TemplateParameters, TemplateParameters) \
  M(104, Elements, Realizations, Realizations)
// The inheritable diagrams at slot 102 come in addition to OwnedDiagrams at slot 74, which is
// inherited, so code that wants the diagrams of a class has two collections to read. Realizations
// is slot 104 here, 101 in IUMLComponent and 105 in IUMLSubsystem; it is not part of
// IUMLClassifier.
struct IUMLClass : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{D4B759D4-950F-4E2B-AB52-3EEFA4742A14}");
  VORM_MS_MEMBERS_IUMLClass(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLComponent: slots 100-101.
#define VORM_MS_MEMBERS_IUMLComponent(M, P) \
  M(100, Elements, Nodes, Nodes) \
  M(101, Elements, Realizations, Realizations)
// Nodes at slot 100 is a collection of elements. The elements residing in the component are
// reached from the classifier side, through the residence relationships at slot 99.
struct IUMLComponent : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{9EAE43C7-573B-449E-BBBE-8125ABE416D2}");
  VORM_MS_MEMBERS_IUMLComponent(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDataType: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDataType(M, P)
// Adds no slots, so IUMLEnumeration, which derives from it, still begins at slot 100 like the
// direct children of IUMLClassifier.
struct IUMLDataType : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{9745FEC8-823C-45EC-A470-67F9DA7F8DD9}");
  VORM_MS_MEMBERS_IUMLDataType(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLEnumeration: slots 100-100.
#define VORM_MS_MEMBERS_IUMLEnumeration(M, P) \
  M(100, Elements, Literals, Literals)
// The literals are elements that answer IUMLEnumerationLiteral for their values; the collection
// gives the elements and not the texts. An enumeration also answers as a data type, so the more
// specific identifier has to be asked for first.
struct IUMLEnumeration : IUMLDataType {
  static constexpr IID iid = VORM_GUID("{EECE2CC3-4A59-4F63-B960-9A474AA63EA3}");
  VORM_MS_MEMBERS_IUMLEnumeration(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInterface: no slots of its own.
#define VORM_MS_MEMBERS_IUMLInterface(M, P)
// Told from a class by its identifier. The slots from 100 on that IUMLClass has do not exist here.
struct IUMLInterface : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{0ECC5B08-461B-46FC-91CF-500DC7F4CB74}");
  VORM_MS_MEMBERS_IUMLInterface(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNode: slots 100-100.
#define VORM_MS_MEMBERS_IUMLNode(M, P) \
  M(100, References, Residents, Residents)
// Residents is a reference collection, where slot 100 of most sibling classifiers that define it
// is something else: elements in IUMLComponent, a flag in IUMLClass, a text in IUMLArtifact.
struct IUMLNode : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{35B9FAD1-ECDF-4364-B831-4849746ECCA4}");
  VORM_MS_MEMBERS_IUMLNode(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSignal: no slots of its own.
#define VORM_MS_MEMBERS_IUMLSignal(M, P)
// The target of the signal references held by send and reply actions, signal events and
// receptions. Its own data are those of IUMLClassifier.
struct IUMLSignal : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{E1C80B6D-A0EE-4A14-8437-7CBA38A02EA1}");
  VORM_MS_MEMBERS_IUMLSignal(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSubsystem: slots 100-105.
#define VORM_MS_MEMBERS_IUMLSubsystem(M, P) \
  M(100, Elements, Packages, Packages) \
  M(101, Elements, AxItems, AxItems) \
  M(102, Elements, Instances, Instances) \
  M(103, Elements, OwnedNotes, OwnedNotes) \
  M(104, Elements, OwnedTexts, OwnedTexts) \
  M(105, Elements, Realizations, Realizations)
// Holds content as a package does but is a classifier, so it does not answer the slots of
// IUMLPackage. The same names stand elsewhere: Packages is 100 here and 85 there, AxItems 101 and
// 87, Instances 102 and 88, OwnedNotes 103 and 89. Code that walks down through packages has to
// treat subsystems as a case of their own.
struct IUMLSubsystem : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{576E5673-D593-4A7A-837E-AAD087C0EDB1}");
  VORM_MS_MEMBERS_IUMLSubsystem(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLUseCase: slots 100-101.
#define VORM_MS_MEMBERS_IUMLUseCase(M, P) \
  M(100, Elements, ExtendRelationships, ExtendRelationships) \
  M(101, Elements, IncludeRelationships, IncludeRelationships)
// The two collections hold relationships and not use cases. The use case at the far end is reached
// through the ends that IUMLExtend and IUMLInclude inherit from IUMLDirectedRelationship.
struct IUMLUseCase : IUMLClassifier {
  static constexpr IID iid = VORM_GUID("{BD9C8D06-AE4F-4D59-81D4-F0AFC4203E95}");
  VORM_MS_MEMBERS_IUMLUseCase(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLPackage: slots 84-94.
#define VORM_MS_MEMBERS_IUMLPackage(M, P) \
  M(84, Bool, IsTopLevel, IsTopLevel) \
  M(85, Elements, Packages, Packages) \
  M(86, Elements, Classifiers, Classifiers) \
  M(87, Elements, AxItems, AxItems) \
  M(88, Elements, Instances, Instances) \
  M(89, Elements, OwnedNotes, OwnedNotes) \
  M(90, Elements, OwnedTexts, OwnedTexts) \
  M(91, Elements, StateMachines, StateMachines) \
  M(92, Elements, Generalizations, Generalizations) \
  M(93, Elements, Realizations, Realizations) \
  M(94, Elements, Collaborations, Collaborations)
// The container for the walk through a model: nested packages at slot 85 and classifiers at 86 are
// separate collections, so a full walk reads both and recurses into the first. Subsystems do not
// derive from this interface. Relationships such as generalizations and realizations are listed
// apart from the elements they join.
struct IUMLPackage : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{F5B0B0E2-467B-49CD-861C-59F44267BA3F}");
  VORM_MS_MEMBERS_IUMLPackage(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLModel: slots 95-132.
#define VORM_MS_MEMBERS_IUMLModel(M, P) \
  P(95) \
  P(96) \
  P(97) \
  P(98) \
  P(99) \
  P(100) \
  P(101) \
  P(102) \
  P(103) \
  P(104) \
  P(105) \
  P(106) \
  P(107) \
  P(108) \
  P(109) \
  P(110) \
  P(111) \
  P(112) \
  P(113) \
  M(114, Text, AppliedProfiles, AppliedProfiles) \
  P(115) \
  M(116, Long, AssociationPolicy, AssociationPolicy) \
  P(117) \
  M(118, Long, Kind, Kind) \
  P(119) \
  M(120, Element, Workspace, Workspace) \
  P(121) \
  P(122) \
  P(123) \
  P(124) \
  M(125, Elements, OwnedProfiles, OwnedProfiles) \
  P(126) \
  P(127) \
  P(128) \
  P(129) \
  P(130) \
  P(131) \
  M(132, Element, DefaultProfile, DefaultProfile)
// A model is a package, so its content is read through the inherited slots 84 to 94. Workspace and
// DefaultProfile are elements and can be null, while AppliedProfiles is a text and not a
// collection. Kind at slot 118 is a number, unlike the kind object of IJYLModelObject.
struct IUMLModel : IUMLPackage {
  static constexpr IID iid = VORM_GUID("{8F77C092-E657-4999-AB99-CB6525AF3E79}");
  VORM_MS_MEMBERS_IUMLModel(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNote: slots 84-85.
#define VORM_MS_MEMBERS_IUMLNote(M, P) \
  M(84, Reference, LinkedDiagram, LinkedDiagram) \
  M(85, Elements, NoteAttachments, NoteAttachments)
// The link to a diagram is a reference, so a diagram that has gone leaves the note itself
// readable. The attachments are relationship elements; the element the note is attached to is
// Subject of each attachment.
struct IUMLNote : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{571FA39B-8ECA-4F51-AF2A-8DF2C33C1CB0}");
  VORM_MS_MEMBERS_IUMLNote(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLOperation: slots 84-94.
#define VORM_MS_MEMBERS_IUMLOperation(M, P) \
  M(84, Long, Concurrency, Concurrency) \
  M(85, Bool, IsAbstract, IsAbstract) \
  M(86, Bool, IsLeaf, IsLeaf) \
  M(87, Bool, IsQuery, IsQuery) \
  M(88, Bool, IsRoot, IsRoot) \
  M(89, Long, OwnerScope, OwnerScope) \
  M(90, Long, Visibility, Visibility) \
  M(91, Element, Body, Body) \
  M(92, Elements, Parameters, Parameters) \
  M(93, Elements, StateMachines, StateMachines) \
  M(94, Elements, Collaborations, Collaborations)
// Visibility is slot 90 here and slot 89 in IUMLClassifier, where slot 90 is the attribute
// collection. Slots 84 to 94 have no placeholders. Body is an element and may be null, which
// differs from Body of IUMLConstraint, a text.
struct IUMLOperation : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{02CFB828-34CA-44D9-86FA-73FFF72A3ADA}");
  VORM_MS_MEMBERS_IUMLOperation(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLPartition: slots 84-86.
#define VORM_MS_MEMBERS_IUMLPartition(M, P) \
  M(84, Reference, Instance, Instance) \
  M(85, Reference, Type, Type) \
  M(86, References, Contents, Contents)
// Contents lists references, so the partition names what lies in it without being the source of
// the elements. Instance and Type are single references that may each be empty.
struct IUMLPartition : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{32F6AA0B-3A18-4804-A2BA-8DF3B581ABF8}");
  VORM_MS_MEMBERS_IUMLPartition(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLReception: slots 84-87.
#define VORM_MS_MEMBERS_IUMLReception(M, P) \
  M(84, Bool, IsPolymorphic, IsPolymorphic) \
  M(85, Text, Specification, Specification) \
  M(86, Element, Type, Type) \
  M(87, Reference, SignalType, SignalType)
// Type at slot 86 is an element while SignalType at slot 87 is a reference, so two neighbouring
// slots are handled differently: the first is null or ready for use, the second has to be
// resolved.
struct IUMLReception : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{6EE9DCBB-6705-4F2F-9DDA-A45FB377077D}");
  VORM_MS_MEMBERS_IUMLReception(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLRelationship: slots 84-84.
#define VORM_MS_MEMBERS_IUMLRelationship(M, P) \
  M(84, Elements, EndElements, EndElements)
// Gives the ends of a relationship without knowing its kind. The derived kinds add named ends, and
// they use slot 85 and up for them in different ways.
struct IUMLRelationship : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{EC77B7D0-0309-43D7-A401-2B973F1E1456}");
  VORM_MS_MEMBERS_IUMLRelationship(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssociation: slots 85-132.
#define VORM_MS_MEMBERS_IUMLAssociation(M, P) \
  M(85, Long, End1Aggregation, End1Aggregation) \
  M(86, Long, End1Changeability, End1Changeability) \
  M(87, Text, End1InitialValueExpression, End1InitialValueExpression) \
  M(88, Bool, End1IsNavigable, End1IsNavigable) \
  M(89, Text, End1Multiplicity, End1Multiplicity) \
  M(90, Text, End1Name, End1Name) \
  M(91, Long, End1Ordering, End1Ordering) \
  M(92, Long, End1OwnerScope, End1OwnerScope) \
  M(93, Text, End1Stereotype, End1Stereotype) \
  M(94, Text, End1SupplierName, End1SupplierName) \
  M(95, Long, End1TargetScope, End1TargetScope) \
  M(96, Text, End1TypeExpression, End1TypeExpression) \
  M(97, Long, End1Visibility, End1Visibility) \
  M(98, Long, End2Aggregation, End2Aggregation) \
  M(99, Long, End2Changeability, End2Changeability) \
  M(100, Text, End2InitialValueExpression, End2InitialValueExpression) \
  M(101, Bool, End2IsNavigable, End2IsNavigable) \
  M(102, Text, End2Multiplicity, End2Multiplicity) \
  M(103, Text, End2Name, End2Name) \
  M(104, Long, End2Ordering, End2Ordering) \
  M(105, Long, End2OwnerScope, End2OwnerScope) \
  M(106, Text, End2Stereotype, End2Stereotype) \
  M(107, Text, End2SupplierName, End2SupplierName) \
  M(108, Long, End2TargetScope, End2TargetScope) \
  M(109, Text, End2TypeExpression, End2TypeExpression) \
  M(110, Long, End2Visibility, End2Visibility) \
  M(111, Bool, IsDerived, IsDerived) \
  M(112, Long, Kind, Kind) \
  M(113, Long, NameDirection, NameDirection) \
  M(114, Long, Persistence, Persistence) \
  M(115, Long, PrimaryEndAggregation, PrimaryEndAggregation) \
  M(116, Long, PrimaryEndChangeability, PrimaryEndChangeability) \
  M(117, Text, PrimaryEndInitialValueExpression, PrimaryEndInitialValueExpression) \
  M(118, Bool, PrimaryEndIsNavigable, PrimaryEndIsNavigable) \
  M(119, Text, PrimaryEndMultiplicity, PrimaryEndMultiplicity) \
  M(120, Text, PrimaryEndName, PrimaryEndName) \
  M(121, Long, PrimaryEndOwnerScope, PrimaryEndOwnerScope) \
  M(122, Text, PrimaryEndStereotype, PrimaryEndStereotype) \
  M(123, Text, PrimaryEndSupplierName, PrimaryEndSupplierName) \
  M(124, Text, PrimaryEndTypeExpression, PrimaryEndTypeExpression) \
  M(125, Long, PrimaryEndVisibility, PrimaryEndVisibility) \
  M(126, Bool, IsBinary, IsBinary) \
  M(127, Bool, IsDirected, IsDirected) \
  M(128, Element, PrimaryAssociationEnd, PrimaryAssociationEnd) \
  M(129, Element, SecondaryAssociationEnd, SecondaryAssociationEnd) \
  P(130) \
  P(131) \
  M(132, Elements, Ends, Ends)
// Lays out the data of both ends flat. The thirteen values of end 1 fill slots 85 to 97 and those
// of end 2 follow in the same order, so an End2 slot is the End1 slot plus 13: End1Name is 90 and
// End2Name 103. The PrimaryEnd block has no such fixed distance, since it lacks Ordering and
// TargetScope: PrimaryEndName is 90 + 30 = 120, but PrimaryEndOwnerScope is 92 + 29 = 121.
struct IUMLAssociation : IUMLRelationship {
  static constexpr IID iid = VORM_GUID("{4EBD22E7-8457-4C48-85F8-68254B404792}");
  // The ends are also reachable as elements: the primary one at slot 128, the secondary one at
  // 129, and all of them in Ends at 132. The flat slots name two ends, so IsBinary at 126 matters
  // to code that relies on them.
  VORM_MS_MEMBERS_IUMLAssociation(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssociationRole: slots 85-101.
#define VORM_MS_MEMBERS_IUMLAssociationRole(M, P) \
  P(85) \
  P(86) \
  P(87) \
  P(88) \
  P(89) \
  P(90) \
  P(91) \
  P(92) \
  P(93) \
  P(94) \
  M(95, Text, Multiplicity, Multiplicity) \
  P(96) \
  M(97, Reference, Base, Base) \
  P(98) \
  P(99) \
  P(100) \
  M(101, Elements, Ends, Ends)
// Not an IUMLAssociation: it branches off at IUMLRelationship, so its ends are at slot 101 and not
// 132, and slots 85 to 94, which describe an end there, are placeholders here.
struct IUMLAssociationRole : IUMLRelationship {
  static constexpr IID iid = VORM_GUID("{A2D09415-0591-4EA7-B685-004307BA966D}");
  VORM_MS_MEMBERS_IUMLAssociationRole(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSimpleRelationship: slots 85-86.
#define VORM_MS_MEMBERS_IUMLSimpleRelationship(M, P) \
  M(85, Element, OwningEnd, OwningEnd) \
  M(86, Reference, NonOwningEnd, NonOwningEnd)
// The two ends differ in form: OwningEnd is an element, NonOwningEnd a reference. Code that treats
// them alike has to resolve the second before comparing or walking on.
struct IUMLSimpleRelationship : IUMLRelationship {
  static constexpr IID iid = VORM_GUID("{A1D91BFA-3DEE-4A04-A379-63DED4482F65}");
  VORM_MS_MEMBERS_IUMLSimpleRelationship(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssociatedClass: slots 87-88.
#define VORM_MS_MEMBERS_IUMLAssociatedClass(M, P) \
  M(87, Element, association, association) \
  M(88, Element, Class, Class)
// The operation name is pasted as it stands, so the lower-case entry yields get_association. Its
// spelling counts for the callers and for whatever else expands the list, and it must not be
// brought into line with the others on one side alone.
struct IUMLAssociatedClass : IUMLSimpleRelationship {
  static constexpr IID iid = VORM_GUID("{6B045DBC-187B-4450-A058-A12555BD0DE2}");
  VORM_MS_MEMBERS_IUMLAssociatedClass(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLConstrain: slots 87-88.
#define VORM_MS_MEMBERS_IUMLConstrain(M, P) \
  M(87, Element, ConstrainedElement, ConstrainedElement) \
  M(88, Element, Constraint, Constraint)
// Slot 87 is the constrained element and slot 88 the constraint. IUMLConstraint offers the same
// link from the other side, as its collection of constrained elements.
struct IUMLConstrain : IUMLSimpleRelationship {
  static constexpr IID iid = VORM_GUID("{526D4E84-75D5-414C-BEAC-6B1F8ADB4C57}");
  VORM_MS_MEMBERS_IUMLConstrain(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDirectedRelationship: slots 87-88.
#define VORM_MS_MEMBERS_IUMLDirectedRelationship(M, P) \
  M(87, Element, From, From) \
  M(88, Element, To, To)
// From and To are elements here, although one of the two ends in the base is a reference. A
// transition also has From and To, but as references at slots 89 and 90, and it does not answer
// this interface.
struct IUMLDirectedRelationship : IUMLSimpleRelationship {
  static constexpr IID iid = VORM_GUID("{F37F59F9-D95A-48BC-AEC2-91D56A647E47}");
  VORM_MS_MEMBERS_IUMLDirectedRelationship(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLConsumerSupplierRelationship: slots 89-90.
#define VORM_MS_MEMBERS_IUMLConsumerSupplierRelationship(M, P) \
  M(89, Element, Consumer, Consumer) \
  M(90, Element, Supplier, Supplier)
// With the inherited slots a relationship of this kind offers three pairs of names for its ends:
// OwningEnd and NonOwningEnd, From and To, Consumer and Supplier. They are separate operations,
// and NonOwningEnd differs in form, so code does best to keep to one pair throughout.
struct IUMLConsumerSupplierRelationship : IUMLDirectedRelationship {
  static constexpr IID iid = VORM_GUID("{C7EB65CB-98E8-41E7-8C5E-01F6FAED5381}");
  VORM_MS_MEMBERS_IUMLConsumerSupplierRelationship(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDependency: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDependency(M, P)
// The common base of abstractions, bindings, permissions and usages. It adds no slots, so those
// that add operations start at 91.
struct IUMLDependency : IUMLConsumerSupplierRelationship {
  static constexpr IID iid = VORM_GUID("{F9EE516D-A1C6-47F0-998C-9437A8395621}");
  VORM_MS_MEMBERS_IUMLDependency(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAbstraction: slots 91-91.
#define VORM_MS_MEMBERS_IUMLAbstraction(M, P) \
  M(91, Element, Mapping, Mapping)
// Slot 91 is a single element here and a collection in IUMLBinding. The mapping can be null.
struct IUMLAbstraction : IUMLDependency {
  static constexpr IID iid = VORM_GUID("{E28CF7B2-0E8E-4280-86F5-37FA26D61DEE}");
  VORM_MS_MEMBERS_IUMLAbstraction(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLBinding: slots 91-91.
#define VORM_MS_MEMBERS_IUMLBinding(M, P) \
  M(91, Elements, Arguments, Arguments)
// The arguments are elements. Since they sit at the slot where IUMLAbstraction has its mapping, a
// dependency of unknown kind has to be asked for its identifier before slot 91 is read.
struct IUMLBinding : IUMLDependency {
  static constexpr IID iid = VORM_GUID("{EA7F35B9-AC74-4F74-A179-2CF9B5239584}");
  VORM_MS_MEMBERS_IUMLBinding(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLPermission: no slots of its own.
#define VORM_MS_MEMBERS_IUMLPermission(M, P)
// Groups the permission kinds, so that code interested in any of them asks for one identifier. The
// specific identifiers are still needed to tell an access from an import.
struct IUMLPermission : IUMLDependency {
  static constexpr IID iid = VORM_GUID("{8EFF80CA-D1AA-4041-9587-07E9D005BE60}");
  VORM_MS_MEMBERS_IUMLPermission(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAccess: no slots of its own.
#define VORM_MS_MEMBERS_IUMLAccess(M, P)
// Read as a dependency: consumer and supplier at slots 89 and 90 are all that describes it beyond
// the inherited names.
struct IUMLAccess : IUMLPermission {
  static constexpr IID iid = VORM_GUID("{98F0A145-0C82-44A6-B702-90932FC62DA0}");
  VORM_MS_MEMBERS_IUMLAccess(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLElementExport: no slots of its own.
#define VORM_MS_MEMBERS_IUMLElementExport(M, P)
// Differs from IUMLElementImport not in the identifier alone: it has no alias and no visibility,
// and its vtable ends at slot 90.
struct IUMLElementExport : IUMLPermission {
  static constexpr IID iid = VORM_GUID("{EDF5C60B-E4F5-46EE-A951-6A2D8CF41C47}");
  VORM_MS_MEMBERS_IUMLElementExport(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLElementImport: slots 91-111.
#define VORM_MS_MEMBERS_IUMLElementImport(M, P) \
  P(91) \
  P(92) \
  P(93) \
  P(94) \
  P(95) \
  P(96) \
  P(97) \
  P(98) \
  P(99) \
  P(100) \
  P(101) \
  P(102) \
  P(103) \
  P(104) \
  P(105) \
  P(106) \
  P(107) \
  P(108) \
  M(109, Text, Alias, Alias) \
  P(110) \
  M(111, Long, Visibility, Visibility)
// Eighteen placeholders, 91 to 108, precede the alias at slot 109. IUMLElementResidence is padded
// in the same way but has Visibility at 109, a number where this interface has a text; here
// Visibility comes two slots later, at 111.
struct IUMLElementImport : IUMLPermission {
  static constexpr IID iid = VORM_GUID("{89D15A1F-26A6-4855-97A5-C83B31CFF099}");
  VORM_MS_MEMBERS_IUMLElementImport(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLFriendPermission: no slots of its own.
#define VORM_MS_MEMBERS_IUMLFriendPermission(M, P)
// A permission, and not to be confused with IUMLFriendUsage, which derives from IUMLUsage; the two
// are on different branches below IUMLDependency.
struct IUMLFriendPermission : IUMLPermission {
  static constexpr IID iid = VORM_GUID("{2AAF3921-BECC-4A68-B6D0-445535AB2E66}");
  VORM_MS_MEMBERS_IUMLFriendPermission(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLImport: no slots of its own.
#define VORM_MS_MEMBERS_IUMLImport(M, P)
// Has neither the alias nor the visibility of IUMLElementImport, and does not derive from it, so a
// reader for both needs two cases.
struct IUMLImport : IUMLPermission {
  static constexpr IID iid = VORM_GUID("{0195A247-85E6-454F-85B5-84A152C95A9A}");
  VORM_MS_MEMBERS_IUMLImport(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLUsage: no slots of its own.
#define VORM_MS_MEMBERS_IUMLUsage(M, P)
// The base of the usage kinds below, none of which adds a slot. Asking for this identifier catches
// all five; the kind in detail needs one more QueryInterface per candidate.
struct IUMLUsage : IUMLDependency {
  static constexpr IID iid = VORM_GUID("{5AE4A17E-6682-49BB-BF12-026230F63ADA}");
  VORM_MS_MEMBERS_IUMLUsage(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCall: no slots of its own.
#define VORM_MS_MEMBERS_IUMLCall(M, P)
// A relationship between elements. It is unrelated to IUMLCallAction, which is an action and has
// other slots from 84 on.
struct IUMLCall : IUMLUsage {
  static constexpr IID iid = VORM_GUID("{B590711E-2D43-4BB1-B55D-BE71D6E5A260}");
  VORM_MS_MEMBERS_IUMLCall(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCreate: no slots of its own.
#define VORM_MS_MEMBERS_IUMLCreate(M, P)
// A usage relationship, separate from IUMLCreateAction; the constructor reference of that action
// has no counterpart here.
struct IUMLCreate : IUMLUsage {
  static constexpr IID iid = VORM_GUID("{07F12A74-46C7-420D-A528-2E85DE7F04CA}");
  VORM_MS_MEMBERS_IUMLCreate(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLFriendUsage: no slots of its own.
#define VORM_MS_MEMBERS_IUMLFriendUsage(M, P)
// Has the slots of IUMLUsage, so the ends are the inherited consumer and supplier.
struct IUMLFriendUsage : IUMLUsage {
  static constexpr IID iid = VORM_GUID("{4D049B2D-6713-434E-8073-790BE1213EA1}");
  VORM_MS_MEMBERS_IUMLFriendUsage(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInstantiate: no slots of its own.
#define VORM_MS_MEMBERS_IUMLInstantiate(M, P)
// Distinguished from IUMLCreate by the identifier and by nothing in the layout.
struct IUMLInstantiate : IUMLUsage {
  static constexpr IID iid = VORM_GUID("{DBD3D3D2-1295-4420-9EAE-06568CDD7591}");
  VORM_MS_MEMBERS_IUMLInstantiate(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSend: no slots of its own.
#define VORM_MS_MEMBERS_IUMLSend(M, P)
// A relationship; the signal that is sent can be read from IUMLSendAction but has no slot here.
struct IUMLSend : IUMLUsage {
  static constexpr IID iid = VORM_GUID("{DFB17F0F-AC63-4DEA-B157-3A8775300266}");
  VORM_MS_MEMBERS_IUMLSend(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLElementResidence: slots 91-109.
#define VORM_MS_MEMBERS_IUMLElementResidence(M, P) \
  P(91) \
  P(92) \
  P(93) \
  P(94) \
  P(95) \
  P(96) \
  P(97) \
  P(98) \
  P(99) \
  P(100) \
  P(101) \
  P(102) \
  P(103) \
  P(104) \
  P(105) \
  P(106) \
  P(107) \
  P(108) \
  M(109, Long, Visibility, Visibility)
// The relationship that the criteria search with 324 and (58, 0, 0) finds, and the one listed at
// slot 99 of IUMLClassifier. Visibility lies at slot 109 behind eighteen placeholders, not next to
// the inherited ends.
struct IUMLElementResidence : IUMLConsumerSupplierRelationship {
  static constexpr IID iid = VORM_GUID("{FF92CE27-8B42-4A07-A3E0-CCF3E7ECA8F1}");
  VORM_MS_MEMBERS_IUMLElementResidence(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDeploy: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDeploy(M, P)
// A residence as well, so it also answers a query for IUMLElementResidence. Code that treats
// deployments specially has to test for them before the general case.
struct IUMLDeploy : IUMLElementResidence {
  static constexpr IID iid = VORM_GUID("{06FED3E0-9543-406F-8462-C86C8FECC6B5}");
  VORM_MS_MEMBERS_IUMLDeploy(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSupport: no slots of its own.
#define VORM_MS_MEMBERS_IUMLSupport(M, P)
// Like IUMLDeploy a special residence without data of its own, with Visibility inherited at slot
// 109.
struct IUMLSupport : IUMLElementResidence {
  static constexpr IID iid = VORM_GUID("{074B3F93-1445-4543-AA38-8EF2E6E90F32}");
  VORM_MS_MEMBERS_IUMLSupport(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLGeneralization: slots 91-92.
#define VORM_MS_MEMBERS_IUMLGeneralization(M, P) \
  M(91, Text, Discriminator, Discriminator) \
  M(92, Long, Visibility, Visibility)
// Visibility comes at slot 92, right after the discriminator text. It has no common declaration
// with the visibility of other relationships, so each kind is read at its own slot.
struct IUMLGeneralization : IUMLConsumerSupplierRelationship {
  static constexpr IID iid = VORM_GUID("{38DE9786-087E-40B5-AA90-95C85C660D7A}");
  VORM_MS_MEMBERS_IUMLGeneralization(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLRealization: no slots of its own.
#define VORM_MS_MEMBERS_IUMLRealization(M, P)
// Has no visibility or discriminator; its vtable ends at slot 90, two slots short of
// IUMLGeneralization.
struct IUMLRealization : IUMLConsumerSupplierRelationship {
  static constexpr IID iid = VORM_GUID("{9AC205E9-924C-41A7-B201-226096CD70F3}");
  VORM_MS_MEMBERS_IUMLRealization(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTypeUsage: slots 91-94.
#define VORM_MS_MEMBERS_IUMLTypeUsage(M, P) \
  M(91, Text, DefaultValueExpression, DefaultValueExpression) \
  M(92, Text, TypeExpression, TypeExpression) \
  M(93, Element, DefaultValue, DefaultValue) \
  M(94, Element, Type, Type)
// Type and default value each come in two forms: a text at slots 91 and 92, and an element at 93
// and 94. The element can be null, so the expression text is the form left to show when there is
// nothing to point to. As this is a relationship, parameters and attributes carry Consumer,
// Supplier, From and To as well.
struct IUMLTypeUsage : IUMLConsumerSupplierRelationship {
  static constexpr IID iid = VORM_GUID("{52D17E0A-5DEA-4013-A537-DBB28A88A3BF}");
  VORM_MS_MEMBERS_IUMLTypeUsage(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLParameter: slots 95-95.
#define VORM_MS_MEMBERS_IUMLParameter(M, P) \
  M(95, Long, Kind, Kind)
// Slot 95 is Kind here and Changeability in IUMLStructuralFeature, and both are Long. A check of
// the form passes for either, so the interface itself has to be the right one.
struct IUMLParameter : IUMLTypeUsage {
  static constexpr IID iid = VORM_GUID("{AF7668A6-F2D0-43B2-B60E-846AE8C83B9C}");
  VORM_MS_MEMBERS_IUMLParameter(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStructuralFeature: slots 95-106.
#define VORM_MS_MEMBERS_IUMLStructuralFeature(M, P) \
  M(95, Long, Changeability, Changeability) \
  M(96, Bool, IsByValueIfComposite, IsByValueIfComposite) \
  M(97, Bool, IsDerived, IsDerived) \
  M(98, Bool, IsNavigable, IsNavigable) \
  M(99, Text, Multiplicity, Multiplicity) \
  M(100, Long, Ordering, Ordering) \
  M(101, Long, OwnerScope, OwnerScope) \
  M(102, Long, TargetScope, TargetScope) \
  M(103, Long, Visibility, Visibility) \
  M(104, Text, CanonicalMultiplicity, CanonicalMultiplicity) \
  M(105, References, InterfaceSpecifiers, InterfaceSpecifiers) \
  M(106, Elements, Qualifiers, Qualifiers)
// Carries what attributes and association ends have in common. Multiplicity exists twice, at slot
// 99 and in canonical form at slot 104, both as texts, so a comparison of two features should use
// the same one of them on both sides. Qualifiers are elements, interface specifiers references.
struct IUMLStructuralFeature : IUMLTypeUsage {
  static constexpr IID iid = VORM_GUID("{8C90638C-7340-4830-B1F7-F44A35275EEA}");
  VORM_MS_MEMBERS_IUMLStructuralFeature(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAssociationEnd: slots 107-109.
#define VORM_MS_MEMBERS_IUMLAssociationEnd(M, P) \
  M(107, Long, Aggregation, Aggregation) \
  M(108, Element, Association, Association) \
  M(109, Element, OtherAssociationEnd, OtherAssociationEnd)
// Leads back to its association at slot 108 and across to the other end at 109, both as elements.
// The values of the end itself are in the inherited slots 91 to 106; the owning IUMLAssociation
// shows similar ones in its flat End1 and End2 slots.
struct IUMLAssociationEnd : IUMLStructuralFeature {
  static constexpr IID iid = VORM_GUID("{919E1BBD-D1EF-47D7-B3C7-0719E004509A}");
  VORM_MS_MEMBERS_IUMLAssociationEnd(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAttribute: slots 107-108.
#define VORM_MS_MEMBERS_IUMLAttribute(M, P) \
  M(107, Long, Aggregation, Aggregation) \
  M(108, Long, Persistence, Persistence)
// Slot 107 is Aggregation as in IUMLAssociationEnd, but slot 108 is a number here and an element
// there. Sharing code between the two is therefore possible up to 107 and no further.
struct IUMLAttribute : IUMLStructuralFeature {
  static constexpr IID iid = VORM_GUID("{101DDAE0-678A-4794-A712-E75E0E180B6E}");
  VORM_MS_MEMBERS_IUMLAttribute(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLExtend: slots 89-89.
#define VORM_MS_MEMBERS_IUMLExtend(M, P) \
  M(89, Element, Condition, Condition)
// The condition is an element and not a text, and it can be null for an extension without one.
// Slot 89 holds Consumer in the sibling branch that starts with IUMLConsumerSupplierRelationship.
struct IUMLExtend : IUMLDirectedRelationship {
  static constexpr IID iid = VORM_GUID("{785CE751-6DF2-45D5-BD13-246462E7C456}");
  VORM_MS_MEMBERS_IUMLExtend(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLFlow: slots 89-89.
#define VORM_MS_MEMBERS_IUMLFlow(M, P) \
  M(89, Bool, IsConsumerSource, IsConsumerSource)
// Directed, but outside the consumer and supplier branch: slot 89 is a flag and there is no slot
// 90, so the ends are read as From and To.
struct IUMLFlow : IUMLDirectedRelationship {
  static constexpr IID iid = VORM_GUID("{F90F737D-E97E-4EB0-BE05-1125C0D6AC92}");
  VORM_MS_MEMBERS_IUMLFlow(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLGeneralRelationship: no slots of its own.
#define VORM_MS_MEMBERS_IUMLGeneralRelationship(M, P)
// Offers no more than the ends. It is a sibling of the consumer and supplier branch and not its
// base.
struct IUMLGeneralRelationship : IUMLDirectedRelationship {
  static constexpr IID iid = VORM_GUID("{C670CA1B-28C5-45B3-B4CA-D66CEA88EC66}");
  VORM_MS_MEMBERS_IUMLGeneralRelationship(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInclude: no slots of its own.
#define VORM_MS_MEMBERS_IUMLInclude(M, P)
// Without a condition, unlike IUMLExtend. The two use cases involved are its From and To.
struct IUMLInclude : IUMLDirectedRelationship {
  static constexpr IID iid = VORM_GUID("{D3021A73-1F11-4755-9584-1423DFA74459}");
  VORM_MS_MEMBERS_IUMLInclude(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNoteAttachment: slots 87-88.
#define VORM_MS_MEMBERS_IUMLNoteAttachment(M, P) \
  M(87, Element, Note, Note) \
  M(88, Element, Subject, Subject)
// Joins a note with its subject, both as elements at slots 87 and 88. The kind of the subject is
// left open, so it is asked for the interface that is wanted.
struct IUMLNoteAttachment : IUMLSimpleRelationship {
  static constexpr IID iid = VORM_GUID("{81E11432-24F3-4251-91C5-422E03FBB664}");
  VORM_MS_MEMBERS_IUMLNoteAttachment(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTransition: slots 85-91.
#define VORM_MS_MEMBERS_IUMLTransition(M, P) \
  M(85, Text, ActionString, ActionString) \
  M(86, Text, GuardCondition, GuardCondition) \
  M(87, Text, GuardLanguage, GuardLanguage) \
  M(88, Element, Action, Action) \
  M(89, Reference, From, From) \
  M(90, Reference, To, To) \
  M(91, Elements, Triggers, Triggers)
// Derives from IUMLRelationship directly, so slots 85 to 90 are not those of
// IUMLDirectedRelationship: From and To are references at 89 and 90. The action comes as a text at
// 85 and as an element at 88, the guard as two texts, condition and language.
struct IUMLTransition : IUMLRelationship {
  static constexpr IID iid = VORM_GUID("{8E22D412-E565-4351-AE11-FC73047A9CD5}");
  VORM_MS_MEMBERS_IUMLTransition(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSimpleValue: slots 84-88.
#define VORM_MS_MEMBERS_IUMLSimpleValue(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Text, ValueAsString, ValueAsString)
// ValueAsString gives each simple value as a text without knowing its type, which spares a caller
// that just displays it the four queries for the typed interfaces below.
struct IUMLSimpleValue : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{10C82460-F32A-4373-928E-3B85A82031D9}");
  VORM_MS_MEMBERS_IUMLSimpleValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLBooleanValue: slots 89-90.
#define VORM_MS_MEMBERS_IUMLBooleanValue(M, P) \
  P(89) \
  M(90, Bool, Value, Value)
// Slot 90 has a different form in each of the four typed values: a 16-bit flag here, a long, a
// double or a string in the others. The interface must be settled first, as the server writes as
// many bytes as its own form needs.
struct IUMLBooleanValue : IUMLSimpleValue {
  static constexpr IID iid = VORM_GUID("{DB2E6943-EC97-4269-BFA5-1D59CA2809BC}");
  VORM_MS_MEMBERS_IUMLBooleanValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLIntegerValue: slots 89-90.
#define VORM_MS_MEMBERS_IUMLIntegerValue(M, P) \
  P(89) \
  M(90, Long, Value, Value)
// The number is written as a long, so the variable passed has to be a long and not a short or a
// double.
struct IUMLIntegerValue : IUMLSimpleValue {
  static constexpr IID iid = VORM_GUID("{D7BAA0D4-5913-4CCE-9ED7-C47E92391364}");
  VORM_MS_MEMBERS_IUMLIntegerValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLRealValue: slots 89-90.
#define VORM_MS_MEMBERS_IUMLRealValue(M, P) \
  P(89) \
  M(90, Real, Value, Value)
// A double, read into a variable of that type; a long passed by mistake would receive the bit
// pattern of the double or part of it.
struct IUMLRealValue : IUMLSimpleValue {
  static constexpr IID iid = VORM_GUID("{4CAF5380-E392-468C-9C49-9FA58274D4EB}");
  VORM_MS_MEMBERS_IUMLRealValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStringValue: slots 89-90.
#define VORM_MS_MEMBERS_IUMLStringValue(M, P) \
  P(89) \
  M(90, Text, Value, Value)
// The text at slot 90 belongs to this kind alone, while slot 88 answers a text for all simple
// values; the two are separate operations.
struct IUMLStringValue : IUMLSimpleValue {
  static constexpr IID iid = VORM_GUID("{74FD3B30-D1C4-48DA-A1D2-93EE9422FE0F}");
  VORM_MS_MEMBERS_IUMLStringValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStateMachine: slots 84-84.
#define VORM_MS_MEMBERS_IUMLStateMachine(M, P) \
  M(84, Element, Top, Top)
// Top is one element from which the states are reached, so a walk through a state machine starts
// there and goes down through the subvertices of composite states.
struct IUMLStateMachine : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{C12D1326-A778-46B9-9D3B-3EE8153A425C}");
  VORM_MS_MEMBERS_IUMLStateMachine(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLActivityGraph: slots 85-86.
#define VORM_MS_MEMBERS_IUMLActivityGraph(M, P) \
  P(85) \
  M(86, Elements, Partitions, Partitions)
// Is a state machine too, so Top at slot 84 is where its states start; the partitions at slot 86
// come in addition and refer to what they contain.
struct IUMLActivityGraph : IUMLStateMachine {
  static constexpr IID iid = VORM_GUID("{79730456-E63B-4095-BE63-B465DDEC8178}");
  VORM_MS_MEMBERS_IUMLActivityGraph(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStateVertex: slots 84-86.
#define VORM_MS_MEMBERS_IUMLStateVertex(M, P) \
  M(84, Elements, AdjacentTransitions, AdjacentTransitions) \
  M(85, Elements, IncomingTransitions, IncomingTransitions) \
  M(86, Elements, OutgoingTransitions, OutgoingTransitions)
// The three transition collections overlap by their names and are separate calls. Code that wants
// each transition once reads the outgoing ones of every vertex, since a transition between two
// vertices is met at both of them otherwise.
struct IUMLStateVertex : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{E1690FC9-2D01-4AB6-B5B1-8F399D4D0BF2}");
  VORM_MS_MEMBERS_IUMLStateVertex(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDecision: no slots of its own.
#define VORM_MS_MEMBERS_IUMLDecision(M, P)
// Its branches are the outgoing transitions of the base, and the guards are read from those
// transitions; the decision has no slot for either.
struct IUMLDecision : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{51FFEEB9-C79E-404A-9D00-5C1DAC115F12}");
  VORM_MS_MEMBERS_IUMLDecision(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLInitialState: no slots of its own.
#define VORM_MS_MEMBERS_IUMLInitialState(M, P)
// A separate kind beside IUMLPseudoState, which has a kind number at slot 87. Code that looks for
// the start of a machine asks for this identifier.
struct IUMLInitialState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{B15D1925-131C-4B18-BB36-3C60D324FECC}");
  VORM_MS_MEMBERS_IUMLInitialState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLProxyState: slots 87-87.
#define VORM_MS_MEMBERS_IUMLProxyState(M, P) \
  M(87, Reference, State, State)
struct IUMLProxyState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{FEFC6580-BC16-4328-8F53-39A8E245E4BF}");
  VORM_MS_MEMBERS_IUMLProxyState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLPseudoState: slots 87-87.
#define VORM_MS_MEMBERS_IUMLPseudoState(M, P) \
  M(87, Long, Kind, Kind)
// The kind is a number at slot 87, the same position and form as in IUMLSynchronization. The two
// kinds are not declared as one enumeration, so a value is read together with the interface it
// came from.
struct IUMLPseudoState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{1C8D4210-03E1-40BA-A112-DB2ADD802A7E}");
  VORM_MS_MEMBERS_IUMLPseudoState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLState: slots 87-91.
#define VORM_MS_MEMBERS_IUMLState(M, P) \
  M(87, Elements, DeferrableEvents, DeferrableEvents) \
  M(88, Elements, EntryActions, EntryActions) \
  M(89, Elements, ExitActions, ExitActions) \
  M(90, Elements, DoActivities, DoActivities) \
  M(91, Elements, Internals, Internals)
// Entry, exit and do activities are three separate collections of elements, and Internals is a
// fourth. IUMLCompositeState, IUMLObjectFlowState and IUMLSubmachineState go on at slot 92, each
// in its own way.
struct IUMLState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{93AE2F33-DC5A-4D6A-995D-3D08DE5532A9}");
  VORM_MS_MEMBERS_IUMLState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLCompositeState: slots 92-94.
#define VORM_MS_MEMBERS_IUMLCompositeState(M, P) \
  M(92, Bool, IsConcurrent, IsConcurrent) \
  M(93, Elements, NestedTransitions, NestedTransitions) \
  M(94, Elements, Subvertices, Subvertices)
// Contains further vertices, so a walk recurses through Subvertices at slot 94. The submachine
// state also has Subvertices, but at slot 93, where this interface lists the nested transitions;
// both are element collections, so a mix-up does not show in the form.
struct IUMLCompositeState : IUMLState {
  static constexpr IID iid = VORM_GUID("{30FCE29B-2864-4708-BCA2-07E1803422FE}");
  VORM_MS_MEMBERS_IUMLCompositeState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLActivity: slots 95-99.
#define VORM_MS_MEMBERS_IUMLActivity(M, P) \
  M(95, Text, DynamicMultiplicity, DynamicMultiplicity) \
  M(96, Bool, IsDynamic, IsDynamic) \
  M(97, Element, DynamicArguments, DynamicArguments) \
  M(98, Reference, OwningActivityGraph, OwningActivityGraph) \
  M(99, Elements, StateVariables, StateVariables)
// A composite state as well, so its content is found by the same walk. OwningActivityGraph is a
// reference upwards and must not be followed in a walk that goes down. The dynamic arguments are
// one element and not a collection.
struct IUMLActivity : IUMLCompositeState {
  static constexpr IID iid = VORM_GUID("{A848A42B-8358-456A-9F0A-93407EF2D2B5}");
  VORM_MS_MEMBERS_IUMLActivity(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLFinalState: no slots of its own.
#define VORM_MS_MEMBERS_IUMLFinalState(M, P)
// Has the entry, exit and other collections of IUMLState although it adds none, and has no
// subvertices.
struct IUMLFinalState : IUMLState {
  static constexpr IID iid = VORM_GUID("{47C8C47D-3A41-4A92-933C-01DB09060083}");
  VORM_MS_MEMBERS_IUMLFinalState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLObjectFlowState: slots 92-95.
#define VORM_MS_MEMBERS_IUMLObjectFlowState(M, P) \
  M(92, Bool, IsSynch, IsSynch) \
  M(93, Reference, Class, Class) \
  M(94, Reference, InState, InState) \
  M(95, References, Parameters, Parameters)
// Slot 92 is a flag here and in IUMLCompositeState but a reference in IUMLSubmachineState. Class
// and InState are separate references; the state may be missing where the class is known.
struct IUMLObjectFlowState : IUMLState {
  static constexpr IID iid = VORM_GUID("{F12F4A09-93B1-4419-BF55-E8778C2B3240}");
  VORM_MS_MEMBERS_IUMLObjectFlowState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSubmachineState: slots 92-93.
#define VORM_MS_MEMBERS_IUMLSubmachineState(M, P) \
  M(92, Reference, Submachine, Submachine) \
  M(93, Elements, Subvertices, Subvertices)
// Refers to its machine at slot 92 and lists subvertices of its own at slot 93, so the vertices
// can be read without resolving the submachine.
struct IUMLSubmachineState : IUMLState {
  static constexpr IID iid = VORM_GUID("{E2E73EF7-0B80-49C1-BF53-D4BBC11AFCA7}");
  VORM_MS_MEMBERS_IUMLSubmachineState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSubactivityState: slots 94-96.
#define VORM_MS_MEMBERS_IUMLSubactivityState(M, P) \
  M(94, Text, DynamicMultiplicity, DynamicMultiplicity) \
  M(95, Bool, IsDynamic, IsDynamic) \
  M(96, Element, DynamicArguments, DynamicArguments)
// Repeats the three dynamic properties of IUMLActivity one slot lower, at 94 to 96 and not 95 to
// 97, because it follows a base that ends at 93 and not 94. A reader made for one must not be used
// for the other.
struct IUMLSubactivityState : IUMLSubmachineState {
  static constexpr IID iid = VORM_GUID("{EE7D28DA-16FD-42E4-A8C6-C471C945AB17}");
  VORM_MS_MEMBERS_IUMLSubactivityState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStubState: slots 87-87.
#define VORM_MS_MEMBERS_IUMLStubState(M, P) \
  M(87, Reference, ReferencedState, ReferencedState)
// The referenced state is a reference, so the stub remains readable when the state it stands for
// is gone.
struct IUMLStubState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{F8AA34C0-D96F-42DA-99A8-90C06F43BCDB}");
  VORM_MS_MEMBERS_IUMLStubState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSynchState: slots 87-87.
#define VORM_MS_MEMBERS_IUMLSynchState(M, P) \
  M(87, Text, Bound, Bound)
// Bound is a text and need not spell a number; a caller that calculates with it has to convert and
// check it.
struct IUMLSynchState : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{69B16162-3E2C-4495-8ADF-72B64FC603F7}");
  VORM_MS_MEMBERS_IUMLSynchState(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSynchronization: slots 87-87.
#define VORM_MS_MEMBERS_IUMLSynchronization(M, P) \
  M(87, Long, Kind, Kind)
// Shares position and form of Kind with IUMLPseudoState but derives separately, so a
// QueryInterface for one does not find the other.
struct IUMLSynchronization : IUMLStateVertex {
  static constexpr IID iid = VORM_GUID("{5DD8AFB7-3EDF-48DB-B80C-DB8D1CAE3C1A}");
  VORM_MS_MEMBERS_IUMLSynchronization(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStructuralFeatureLink: slots 84-88.
#define VORM_MS_MEMBERS_IUMLStructuralFeatureLink(M, P) \
  P(84) \
  P(85) \
  P(86) \
  P(87) \
  M(88, Reference, SupplierInstance, SupplierInstance)
// The base of attribute links and link ends. SupplierInstance at slot 88 is a reference, and four
// placeholders precede it.
struct IUMLStructuralFeatureLink : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{69A5DE7A-9CC0-4533-B01F-0B5AACE22F56}");
  VORM_MS_MEMBERS_IUMLStructuralFeatureLink(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAttributeLink: slots 89-97.
#define VORM_MS_MEMBERS_IUMLAttributeLink(M, P) \
  P(89) \
  P(90) \
  P(91) \
  M(92, Element, Value, Value) \
  P(93) \
  P(94) \
  P(95) \
  P(96) \
  M(97, Reference, Type, Type)
// The value is an element, to be asked for one of the value interfaces, and can be null. Type is
// slot 97 here and 96 in IUMLLinkEnd, where the vtable ends.
struct IUMLAttributeLink : IUMLStructuralFeatureLink {
  static constexpr IID iid = VORM_GUID("{AAA3BCAB-37B5-496F-BC5C-1CA7A1799137}");
  VORM_MS_MEMBERS_IUMLAttributeLink(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLLinkEnd: slots 89-96.
#define VORM_MS_MEMBERS_IUMLLinkEnd(M, P) \
  P(89) \
  P(90) \
  P(91) \
  M(92, Reference, AssociationEndRole, AssociationEndRole) \
  P(93) \
  P(94) \
  P(95) \
  M(96, Reference, Type, Type)
// Slot 92 is a reference to the end role where IUMLAttributeLink has the value element. Both
// arrive as pointers, so the wrong interface would call functions of another vtable.
struct IUMLLinkEnd : IUMLStructuralFeatureLink {
  static constexpr IID iid = VORM_GUID("{F58D7B22-AC71-4901-A78C-12DA3427AFA7}");
  VORM_MS_MEMBERS_IUMLLinkEnd(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTemplateParameter: slots 84-86.
#define VORM_MS_MEMBERS_IUMLTemplateParameter(M, P) \
  M(84, Text, Multiplicity, Multiplicity) \
  M(85, Element, DefaultValue, DefaultValue) \
  M(86, Element, Value, Value)
// Value and DefaultValue are elements that can each be null, so a caller decides for itself
// whether to fall back from the first to the second.
struct IUMLTemplateParameter : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{40AA5000-4CDC-449C-B5B9-E8F5A071A2D5}");
  VORM_MS_MEMBERS_IUMLTemplateParameter(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLText: slots 84-84.
#define VORM_MS_MEMBERS_IUMLText(M, P) \
  M(84, Text, Label, Label)
// Label at slot 84 is a text besides the inherited Name, AliasName and Description, so code that
// shows the text element has to pick the right one of them.
struct IUMLText : IUMLNamedModelElement {
  static constexpr IID iid = VORM_GUID("{01E089D7-C7E6-48E8-8A41-8C70670CA12F}");
  VORM_MS_MEMBERS_IUMLText(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTemplateArgument: slots 42-45.
#define VORM_MS_MEMBERS_IUMLTemplateArgument(M, P) \
  M(42, Text, PseudoCollections, PseudoCollections) \
  M(43, Reference, TemplateParameter, TemplateParameter) \
  M(44, Elements, OwnedElements, OwnedElements) \
  M(45, References, Values, Values)
// Derives from IUMLModelElement and not from the named one, so it has no Name: slots 42 to 45 are
// its own, and slot 43 is its parameter where IUMLNamedModelElement has a placeholder. Values are
// references, the owned elements are not.
struct IUMLTemplateArgument : IUMLModelElement {
  static constexpr IID iid = VORM_GUID("{65866C99-1067-4794-85CF-F2218AF08E63}");
  VORM_MS_MEMBERS_IUMLTemplateArgument(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLView: slots 42-62.
#define VORM_MS_MEMBERS_IUMLView(M, P) \
  P(42) \
  P(43) \
  P(44) \
  P(45) \
  P(46) \
  P(47) \
  P(48) \
  P(49) \
  P(50) \
  P(51) \
  P(52) \
  P(53) \
  P(54) \
  P(55) \
  P(56) \
  P(57) \
  M(58, Text, FactoryHint, FactoryHint) \
  P(59) \
  M(60, Bool, IsVisible, IsVisible) \
  P(61) \
  M(62, Reference, ModelReference, ModelReference)
// The drawn side of a model: a view points to what it shows through ModelReference at slot 62, a
// reference that may not resolve. A view has a stereotype and tagged values from
// IUMLExtensibleElement but no name, and slots from 42 on differ from those of the named elements.
struct IUMLView : IUMLExtensibleElement {
  static constexpr IID iid = VORM_GUID("{A148F2B1-296A-4F28-952A-2D0A6CD20334}");
  VORM_MS_MEMBERS_IUMLView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLConnectorView: slots 63-87.
#define VORM_MS_MEMBERS_IUMLConnectorView(M, P) \
  P(63) \
  P(64) \
  P(65) \
  M(66, Points, Points, Points) \
  P(67) \
  P(68) \
  P(69) \
  M(70, PointCoordinate, PointX, PointX) \
  P(71) \
  M(72, PointCoordinate, PointY, PointY) \
  P(73) \
  P(74) \
  P(75) \
  P(76) \
  P(77) \
  M(78, Short, BendpointCount, BendpointCount) \
  M(79, Elements, BoundByEndViews, BoundByEndViews) \
  P(80) \
  M(81, Reference, FromView, FromView) \
  P(82) \
  P(83) \
  P(84) \
  M(85, Elements, Labels, Labels) \
  P(86) \
  M(87, Reference, ToView, ToView)
// Offers the points of the line as a collection at slot 66 and one coordinate at a time at slots
// 70 and 72, where the index starts at 1. BendpointCount is a short and must be read into one. The
// two ends are references to views, not to the elements shown.
struct IUMLConnectorView : IUMLView {
  static constexpr IID iid = VORM_GUID("{C1F16201-527E-46EB-A830-26A07A0AC906}");
  VORM_MS_MEMBERS_IUMLConnectorView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLContainerView: slots 63-78.
#define VORM_MS_MEMBERS_IUMLContainerView(M, P) \
  P(63) \
  P(64) \
  P(65) \
  M(66, Long, BottomMargin, BottomMargin) \
  P(67) \
  M(68, Long, LayoutType, LayoutType) \
  P(69) \
  M(70, Long, LeftMargin, LeftMargin) \
  P(71) \
  M(72, Bool, MarginsAreAbsolute, MarginsAreAbsolute) \
  P(73) \
  M(74, Long, RightMargin, RightMargin) \
  P(75) \
  M(76, Long, TopMargin, TopMargin) \
  P(77) \
  M(78, Elements, Children, Children)
// Nests views through Children at slot 78, so a diagram's shapes are reached by recursion.
// Connector views and list elements are not containers and have no such slot. The four margins are
// numbers that belong with the flag at slot 72.
struct IUMLContainerView : IUMLView {
  static constexpr IID iid = VORM_GUID("{9B9598AB-0063-4241-A09A-35B721C0AF86}");
  VORM_MS_MEMBERS_IUMLContainerView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLOnLineView: slots 79-84.
#define VORM_MS_MEMBERS_IUMLOnLineView(M, P) \
  P(79) \
  M(80, Long, FromEnd, FromEnd) \
  P(81) \
  M(82, Long, FromLine, FromLine) \
  P(83) \
  M(84, Bool, IsPercentage, IsPercentage)
// Placed in relation to a line, so it has no position slots. Slot 82 is FromLine here and ExtentX
// in IUMLPositionalGeneralView, both Long, so a wrong interface gives a believable number and no
// failure.
struct IUMLOnLineView : IUMLContainerView {
  static constexpr IID iid = VORM_GUID("{DFAA8E6D-16AF-4D69-BB07-906CA3BF2720}");
  VORM_MS_MEMBERS_IUMLOnLineView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLPositionalGeneralView: slots 79-96.
#define VORM_MS_MEMBERS_IUMLPositionalGeneralView(M, P) \
  P(79) \
  P(80) \
  P(81) \
  M(82, Long, ExtentX, ExtentX) \
  P(83) \
  M(84, Long, ExtentY, ExtentY) \
  P(85) \
  M(86, Bool, HideAllCompartmentItems, HideAllCompartmentItems) \
  P(87) \
  P(88) \
  P(89) \
  M(90, Long, PositionX, PositionX) \
  P(91) \
  M(92, Long, PositionY, PositionY) \
  P(93) \
  M(94, References, Binds, Binds) \
  P(95) \
  M(96, References, CompartmentDisplayLists, CompartmentDisplayLists)
// Gives position and size as four separate numbers, at slots 90 and 92 and at 82 and 84. They are
// in the vtable of this interface and its children alone: IUMLSubShapeView has its extents at 84
// and 86, so slot 84 is ExtentY here and ExtentX there.
struct IUMLPositionalGeneralView : IUMLContainerView {
  static constexpr IID iid = VORM_GUID("{EE5D7633-0F9F-4A67-BEB1-93D9154AB71F}");
  VORM_MS_MEMBERS_IUMLPositionalGeneralView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLAxView: no slots of its own.
#define VORM_MS_MEMBERS_IUMLAxView(M, P)
// Adds no slots; position, size and children are read as for any other positional view.
struct IUMLAxView : IUMLPositionalGeneralView {
  static constexpr IID iid = VORM_GUID("{252EE894-916A-4278-866A-45DC5A8C02EF}");
  VORM_MS_MEMBERS_IUMLAxView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLBoundView: slots 97-104.
#define VORM_MS_MEMBERS_IUMLBoundView(M, P) \
  P(97) \
  P(98) \
  P(99) \
  M(100, Long, FromEdge, FromEdge) \
  P(101) \
  M(102, Bool, IsPercentage, IsPercentage) \
  P(103) \
  M(104, Reference, IsBoundBy, IsBoundBy)
// Tied to another view, which slot 104 names by reference. Slot 104 is a number in
// IUMLDiagramView, and slot 102 is a flag here and a text there.
struct IUMLBoundView : IUMLPositionalGeneralView {
  static constexpr IID iid = VORM_GUID("{6DACD152-6D60-4C56-8237-7169FB765142}");
  VORM_MS_MEMBERS_IUMLBoundView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLDiagramView: slots 97-116.
#define VORM_MS_MEMBERS_IUMLDiagramView(M, P) \
  P(97) \
  P(98) \
  P(99) \
  P(100) \
  P(101) \
  M(102, Text, Name, Name) \
  P(103) \
  M(104, Long, Orientation, Orientation) \
  P(105) \
  M(106, Long, PaperSize, PaperSize) \
  P(107) \
  M(108, Bool, ShowPageBreaks, ShowPageBreaks) \
  P(109) \
  M(110, Long, ViewportX, ViewportX) \
  P(111) \
  M(112, Long, ViewportY, ViewportY) \
  P(113) \
  M(114, Long, WindowState, WindowState) \
  P(115) \
  M(116, Long, Zoom, Zoom)
// Name at slot 102 is declared here, because views do not inherit one. The viewport, the zoom and
// the page settings are all Long and follow each other at every second slot, so a slip by two
// slots gives another setting without an error.
struct IUMLDiagramView : IUMLPositionalGeneralView {
  static constexpr IID iid = VORM_GUID("{93CCFCE2-0C7B-455E-8AA0-7563C6820B48}");
  VORM_MS_MEMBERS_IUMLDiagramView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLGroupView: no slots of its own.
#define VORM_MS_MEMBERS_IUMLGroupView(M, P)
// A group is a positional view whose members are found in the inherited Children; nothing here
// says whether a child is itself a group, so a walk asks each one.
struct IUMLGroupView : IUMLPositionalGeneralView {
  static constexpr IID iid = VORM_GUID("{61C4992B-F6BA-4AA7-9A48-DBDD08B2AD59}");
  VORM_MS_MEMBERS_IUMLGroupView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSwimmingPoolView: no slots of its own.
#define VORM_MS_MEMBERS_IUMLSwimmingPoolView(M, P)
// Has the layout of IUMLGroupView; the identifier decides which of the two a view is.
struct IUMLSwimmingPoolView : IUMLPositionalGeneralView {
  static constexpr IID iid = VORM_GUID("{E787F4EC-07DE-46A3-89C8-AD36886AEBF6}");
  VORM_MS_MEMBERS_IUMLSwimmingPoolView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLSubShapeView: slots 79-94.
#define VORM_MS_MEMBERS_IUMLSubShapeView(M, P) \
  P(79) \
  M(80, Long, ColumnNo, ColumnNo) \
  P(81) \
  P(82) \
  P(83) \
  M(84, Long, ExtentX, ExtentX) \
  P(85) \
  M(86, Long, ExtentY, ExtentY) \
  P(87) \
  M(88, Long, Gravity, Gravity) \
  P(89) \
  M(90, Bool, HorizontalFill, HorizontalFill) \
  P(91) \
  M(92, Long, RowNo, RowNo) \
  P(93) \
  M(94, Bool, VerticalFill, VerticalFill)
// Placed by row and column inside its parent and not by coordinates, so it has extents but no
// PositionX or PositionY. Slots 90 and 92 are HorizontalFill and RowNo here, where
// IUMLPositionalGeneralView has its position; slot 92 is Long in both.
struct IUMLSubShapeView : IUMLContainerView {
  static constexpr IID iid = VORM_GUID("{588E8992-1E77-40F3-B482-61E3BC984C8F}");
  VORM_MS_MEMBERS_IUMLSubShapeView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLListCompartmentView: slots 95-98.
#define VORM_MS_MEMBERS_IUMLListCompartmentView(M, P) \
  P(95) \
  M(96, Real, HeightRatio, HeightRatio) \
  P(97) \
  M(98, Long, OverrideHeight, OverrideHeight)
// HeightRatio is a double at slot 96, followed by the number OverrideHeight at 98. The inherited
// ExtentY is a third value for the height, so a caller has to know which one it is after.
struct IUMLListCompartmentView : IUMLSubShapeView {
  static constexpr IID iid = VORM_GUID("{983AFFEE-DEED-42B2-B029-C8D9FA6F5749}");
  VORM_MS_MEMBERS_IUMLListCompartmentView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLNameCompartmentView: no slots of its own.
#define VORM_MS_MEMBERS_IUMLNameCompartmentView(M, P)
// Ends at slot 94; the height settings of IUMLListCompartmentView do not exist here, although both
// are compartments.
struct IUMLNameCompartmentView : IUMLSubShapeView {
  static constexpr IID iid = VORM_GUID("{81814AF0-AA56-429E-B82E-98CE37EFE4ED}");
  VORM_MS_MEMBERS_IUMLNameCompartmentView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLListElementView: no slots of its own.
#define VORM_MS_MEMBERS_IUMLListElementView(M, P)
// A plain view outside the container branch: no children, margins or extents. What it shows is
// found through the inherited ModelReference.
struct IUMLListElementView : IUMLView {
  static constexpr IID iid = VORM_GUID("{C3E3CDDF-9925-4B7F-B2D9-3514AFE6ACC0}");
  VORM_MS_MEMBERS_IUMLListElementView(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLProfile: slots 14-21.
#define VORM_MS_MEMBERS_IUMLProfile(M, P) \
  M(14, Text, Description, Description) \
  M(15, Bool, IsUniversal, IsUniversal) \
  M(16, Text, Name, Name) \
  M(17, Text, ResourceFileName, ResourceFileName) \
  M(18, Bool, IsDefault, IsDefault) \
  M(19, Elements, TaggedValueSets, TaggedValueSets) \
  M(20, Elements, DefaultStyleTaggedValues, DefaultStyleTaggedValues) \
  M(21, References, DefaultStyles, DefaultStyles)
// Derives from IUMLElement directly, so Name is slot 16 and Description slot 14, not 64 and 60 as
// in the named elements. The default style is given as tagged value elements at slot 20 and as
// references to styles at 21.
struct IUMLProfile : IUMLElement {
  static constexpr IID iid = VORM_GUID("{5A3CD088-FB03-4138-891D-8244DCE4FEFC}");
  VORM_MS_MEMBERS_IUMLProfile(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTagDefinition: slots 14-25.
#define VORM_MS_MEMBERS_IUMLTagDefinition(M, P) \
  M(14, Text, DisplayName, DisplayName) \
  M(15, Bool, IsRefinable, IsRefinable) \
  M(16, Text, Name, Name) \
  M(17, Long, ResourceID, ResourceID) \
  M(18, Text, TagKind, TagKind) \
  M(19, Bool, UIHideValue, UIHideValue) \
  M(20, Text, UINameOverride, UINameOverride) \
  M(21, Text, UIPropertyPageProgId, UIPropertyPageProgId) \
  M(22, Bool, UIReadOnly, UIReadOnly) \
  M(23, Text, UITypeOverride, UITypeOverride) \
  M(24, Element, DefaultValue, DefaultValue) \
  M(25, Elements, TaggedValueLiterals, TaggedValueLiterals)
// Describes a tag, whereas IUMLTaggedValue holds a value for one. The permitted values are the
// literals at slot 25, and the default is an element that can be null. TagKind is a text and not
// an enumeration number.
struct IUMLTagDefinition : IUMLElement {
  static constexpr IID iid = VORM_GUID("{617BA2C8-2BCF-4BB9-B545-1CC5C54EF605}");
  VORM_MS_MEMBERS_IUMLTagDefinition(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTaggedValue: slots 14-20. The value as the model holds it (slot 19)
// and as the tool shows it (slot 20).
#define VORM_MS_MEMBERS_IUMLTaggedValue(M, P) \
  M(14, Text, Name, Name) \
  M(15, Bool, IsADefault, IsADefault) \
  M(16, Reference, TagDefinition, TagDefinition) \
  M(17, Element, Definition, Definition) \
  M(18, Text, DisplayName, DisplayName) \
  M(19, Variant, Value, Value) \
  M(20, Text, ValueText, ValueText)
// The definition can be reached as a reference at slot 16 or as an element at 17. The VARIANT at
// slot 19 may hold one of several types, so its type field is checked before the value is used;
// where a text is enough, slot 20 avoids that.
struct IUMLTaggedValue : IUMLElement {
  static constexpr IID iid = VORM_GUID("{DFEDEE47-A3DC-4381-8455-C4B88CC79502}");
  VORM_MS_MEMBERS_IUMLTaggedValue(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTaggedValueLiteral: slots 14-16.
#define VORM_MS_MEMBERS_IUMLTaggedValueLiteral(M, P) \
  M(14, Text, DisplayName, DisplayName) \
  M(15, Text, Name, Name) \
  M(16, Long, Number, Number)
// Couples a name with a number, and DisplayName is a separate text. Name is at slot 15 here but at
// 14 in IUMLTaggedValue and 16 in IUMLTagDefinition, texts in each case.
struct IUMLTaggedValueLiteral : IUMLElement {
  static constexpr IID iid = VORM_GUID("{47DE7A66-FDB0-4E3F-BE84-DFAB4B55CE78}");
  VORM_MS_MEMBERS_IUMLTaggedValueLiteral(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLTaggedValueSet: slots 14-25.
#define VORM_MS_MEMBERS_IUMLTaggedValueSet(M, P) \
  M(14, Text, Description, Description) \
  M(15, Long, DescriptionResourceID, DescriptionResourceID) \
  M(16, Text, DisplayName, DisplayName) \
  M(17, Text, ElementKind, ElementKind) \
  M(18, Bool, IsAppliedAutomatically, IsAppliedAutomatically) \
  M(19, Text, Name, Name) \
  M(20, Long, NameResourceID, NameResourceID) \
  M(21, Text, UICategoryName, UICategoryName) \
  M(22, Bool, UIHideValues, UIHideValues) \
  M(23, References, BaseTaggedValueSetReferences, BaseTaggedValueSetReferences) \
  M(24, Elements, TagDefinitions, TagDefinitions) \
  M(25, Elements, TaggedValues, TaggedValues)
// Holds both the definitions at slot 24 and the values at 25. The sets it builds on are references
// at slot 23, so collecting all definitions means resolving those sets too and following them in
// turn, with a guard against meeting a set twice.
struct IUMLTaggedValueSet : IUMLElement {
  static constexpr IID iid = VORM_GUID("{372E548B-EA5C-4DEE-968C-9075DC2D5C58}");
  VORM_MS_MEMBERS_IUMLTaggedValueSet(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStereotype: no slots of its own.
#define VORM_MS_MEMBERS_IUMLStereotype(M, P)
// A stereotype is a tagged value set without additions, so its name is slot 19 and the kind of
// element it applies to is the text at slot 17.
struct IUMLStereotype : IUMLTaggedValueSet {
  static constexpr IID iid = VORM_GUID("{D59CDC1C-913C-42A7-92B2-9AE82F81EC69}");
  VORM_MS_MEMBERS_IUMLStereotype(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLStyle: slots 26-29.
#define VORM_MS_MEMBERS_IUMLStyle(M, P) \
  M(26, Text, Signature, Signature) \
  M(27, Text, SignaturePattern, SignaturePattern) \
  M(28, Text, Type, Type) \
  M(29, Element, OriginalProfile, OriginalProfile)
// Also a tagged value set, with its own slots from 26 on. Type is a text here, unlike the numbers
// and references of that name in other interfaces; the original profile is an element that can be
// null.
struct IUMLStyle : IUMLTaggedValueSet {
  static constexpr IID iid = VORM_GUID("{23931527-2F4B-4BF7-B6A7-1600B5581CD3}");
  VORM_MS_MEMBERS_IUMLStyle(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// IUMLWorkspace: slots 14-14.
#define VORM_MS_MEMBERS_IUMLWorkspace(M, P) \
  M(14, Elements, DiagramViews, DiagramViews)
// Reached from IUMLModel at slot 120, where it can be null. It gives the diagram views as
// elements, each of which leads to what it shows through ModelReference.
struct IUMLWorkspace : IUMLElement {
  static constexpr IID iid = VORM_GUID("{0264613F-0F59-468B-BC55-ED6DF3B5E646}");
  VORM_MS_MEMBERS_IUMLWorkspace(VORM_MS_DECLARE, VORM_MS_PLACEHOLDER)
};

// Every element interface with the one it derives from, bases first.
#define VORM_MS_ELEMENT_INTERFACES(X) \
  X(IUMLElement, IDispatch) \
  X(IUMLExpression, IUMLElement) \
  X(IUMLTypeExpression, IUMLExpression) \
  X(IUMLURL, IUMLExpression) \
  X(IUMLExtensibleElement, IUMLElement) \
  X(IUMLModelElement, IUMLExtensibleElement) \
  X(IUMLNamedModelElement, IUMLModelElement) \
  X(IUMLAbstractCollaboration, IUMLNamedModelElement) \
  X(IUMLCollaboration, IUMLAbstractCollaboration) \
  X(IUMLCollaborationInstance, IUMLAbstractCollaboration) \
  X(IUMLAction, IUMLNamedModelElement) \
  X(IUMLActionSequence, IUMLAction) \
  X(IUMLAssignmentAction, IUMLAction) \
  X(IUMLCallAction, IUMLAction) \
  X(IUMLCreateAction, IUMLAction) \
  X(IUMLDestroyAction, IUMLAction) \
  X(IUMLForkAction, IUMLAction) \
  X(IUMLJoinAction, IUMLAction) \
  X(IUMLReplyAction, IUMLAction) \
  X(IUMLReturnAction, IUMLAction) \
  X(IUMLSendAction, IUMLAction) \
  X(IUMLTerminateAction, IUMLAction) \
  X(IUMLUninterpretedAction, IUMLAction) \
  X(IUMLArgument, IUMLNamedModelElement) \
  X(IUMLAssociationEndRole, IUMLNamedModelElement) \
  X(IUMLAxItem, IUMLNamedModelElement) \
  X(IUMLClassifierRole, IUMLNamedModelElement) \
  X(IUMLCommunication, IUMLNamedModelElement) \
  X(IUMLMessage, IUMLCommunication) \
  X(IUMLStimulus, IUMLCommunication) \
  X(IUMLConstraint, IUMLNamedModelElement) \
  X(IUMLDiagram, IUMLNamedModelElement) \
  X(IUMLEnumerationLiteral, IUMLNamedModelElement) \
  X(IUMLEvent, IUMLNamedModelElement) \
  X(IUMLCallEvent, IUMLEvent) \
  X(IUMLChangeEvent, IUMLEvent) \
  X(IUMLSignalEvent, IUMLEvent) \
  X(IUMLTimeEvent, IUMLEvent) \
  X(IUMLInstance, IUMLNamedModelElement) \
  X(IUMLComponentInstance, IUMLInstance) \
  X(IUMLDataValue, IUMLInstance) \
  X(IUMLNodeInstance, IUMLInstance) \
  X(IUMLObject, IUMLInstance) \
  X(IUMLSubsystemInstance, IUMLInstance) \
  X(IUMLInteractionEvent, IUMLNamedModelElement) \
  X(IUMLGlobalAction, IUMLInteractionEvent) \
  X(IUMLSingleLifelineEvent, IUMLInteractionEvent) \
  X(IUMLCoregion, IUMLSingleLifelineEvent) \
  X(IUMLLocalAction, IUMLSingleLifelineEvent) \
  X(IUMLLocalState, IUMLSingleLifelineEvent) \
  X(IUMLMessageEnd, IUMLSingleLifelineEvent) \
  X(IUMLInteractionSpec, IUMLNamedModelElement) \
  X(IUMLInteraction, IUMLInteractionSpec) \
  X(IUMLInteractionInstance, IUMLInteractionSpec) \
  X(IUMLLifeline, IUMLNamedModelElement) \
  X(IUMLLink, IUMLNamedModelElement) \
  X(IUMLClassifier, IUMLNamedModelElement) \
  X(IUMLActor, IUMLClassifier) \
  X(IUMLArtifact, IUMLClassifier) \
  X(IUMLClass, IUMLClassifier) \
  X(IUMLComponent, IUMLClassifier) \
  X(IUMLDataType, IUMLClassifier) \
  X(IUMLEnumeration, IUMLDataType) \
  X(IUMLInterface, IUMLClassifier) \
  X(IUMLNode, IUMLClassifier) \
  X(IUMLSignal, IUMLClassifier) \
  X(IUMLSubsystem, IUMLClassifier) \
  X(IUMLUseCase, IUMLClassifier) \
  X(IUMLPackage, IUMLNamedModelElement) \
  X(IUMLModel, IUMLPackage) \
  X(IUMLNote, IUMLNamedModelElement) \
  X(IUMLOperation, IUMLNamedModelElement) \
  X(IUMLPartition, IUMLNamedModelElement) \
  X(IUMLReception, IUMLNamedModelElement) \
  X(IUMLRelationship, IUMLNamedModelElement) \
  X(IUMLAssociation, IUMLRelationship) \
  X(IUMLAssociationRole, IUMLRelationship) \
  X(IUMLSimpleRelationship, IUMLRelationship) \
  X(IUMLAssociatedClass, IUMLSimpleRelationship) \
  X(IUMLConstrain, IUMLSimpleRelationship) \
  X(IUMLDirectedRelationship, IUMLSimpleRelationship) \
  X(IUMLConsumerSupplierRelationship, IUMLDirectedRelationship) \
  X(IUMLDependency, IUMLConsumerSupplierRelationship) \
  X(IUMLAbstraction, IUMLDependency) \
  X(IUMLBinding, IUMLDependency) \
  X(IUMLPermission, IUMLDependency) \
  X(IUMLAccess, IUMLPermission) \
  X(IUMLElementExport, IUMLPermission) \
  X(IUMLElementImport, IUMLPermission) \
  X(IUMLFriendPermission, IUMLPermission) \
  X(IUMLImport, IUMLPermission) \
  X(IUMLUsage, IUMLDependency) \
  X(IUMLCall, IUMLUsage) \
  X(IUMLCreate, IUMLUsage) \
  X(IUMLFriendUsage, IUMLUsage) \
  X(IUMLInstantiate, IUMLUsage) \
  X(IUMLSend, IUMLUsage) \
  X(IUMLElementResidence, IUMLConsumerSupplierRelationship) \
  X(IUMLDeploy, IUMLElementResidence) \
  X(IUMLSupport, IUMLElementResidence) \
  X(IUMLGeneralization, IUMLConsumerSupplierRelationship) \
  X(IUMLRealization, IUMLConsumerSupplierRelationship) \
  X(IUMLTypeUsage, IUMLConsumerSupplierRelationship) \
  X(IUMLParameter, IUMLTypeUsage) \
  X(IUMLStructuralFeature, IUMLTypeUsage) \
  X(IUMLAssociationEnd, IUMLStructuralFeature) \
  X(IUMLAttribute, IUMLStructuralFeature) \
  X(IUMLExtend, IUMLDirectedRelationship) \
  X(IUMLFlow, IUMLDirectedRelationship) \
  X(IUMLGeneralRelationship, IUMLDirectedRelationship) \
  X(IUMLInclude, IUMLDirectedRelationship) \
  X(IUMLNoteAttachment, IUMLSimpleRelationship) \
  X(IUMLTransition, IUMLRelationship) \
  X(IUMLSimpleValue, IUMLNamedModelElement) \
  X(IUMLBooleanValue, IUMLSimpleValue) \
  X(IUMLIntegerValue, IUMLSimpleValue) \
  X(IUMLRealValue, IUMLSimpleValue) \
  X(IUMLStringValue, IUMLSimpleValue) \
  X(IUMLStateMachine, IUMLNamedModelElement) \
  X(IUMLActivityGraph, IUMLStateMachine) \
  X(IUMLStateVertex, IUMLNamedModelElement) \
  X(IUMLDecision, IUMLStateVertex) \
  X(IUMLInitialState, IUMLStateVertex) \
  X(IUMLProxyState, IUMLStateVertex) \
  X(IUMLPseudoState, IUMLStateVertex) \
  X(IUMLState, IUMLStateVertex) \
  X(IUMLCompositeState, IUMLState) \
  X(IUMLActivity, IUMLCompositeState) \
  X(IUMLFinalState, IUMLState) \
  X(IUMLObjectFlowState, IUMLState) \
  X(IUMLSubmachineState, IUMLState) \
  X(IUMLSubactivityState, IUMLSubmachineState) \
  X(IUMLStubState, IUMLStateVertex) \
  X(IUMLSynchState, IUMLStateVertex) \
  X(IUMLSynchronization, IUMLStateVertex) \
  X(IUMLStructuralFeatureLink, IUMLNamedModelElement) \
  X(IUMLAttributeLink, IUMLStructuralFeatureLink) \
  X(IUMLLinkEnd, IUMLStructuralFeatureLink) \
  X(IUMLTemplateParameter, IUMLNamedModelElement) \
  X(IUMLText, IUMLNamedModelElement) \
  X(IUMLTemplateArgument, IUMLModelElement) \
  X(IUMLView, IUMLExtensibleElement) \
  X(IUMLConnectorView, IUMLView) \
  X(IUMLContainerView, IUMLView) \
  X(IUMLOnLineView, IUMLContainerView) \
  X(IUMLPositionalGeneralView, IUMLContainerView) \
  X(IUMLAxView, IUMLPositionalGeneralView) \
  X(IUMLBoundView, IUMLPositionalGeneralView) \
  X(IUMLDiagramView, IUMLPositionalGeneralView) \
  X(IUMLGroupView, IUMLPositionalGeneralView) \
  X(IUMLSwimmingPoolView, IUMLPositionalGeneralView) \
  X(IUMLSubShapeView, IUMLContainerView) \
  X(IUMLListCompartmentView, IUMLSubShapeView) \
  X(IUMLNameCompartmentView, IUMLSubShapeView) \
  X(IUMLListElementView, IUMLView) \
  X(IUMLProfile, IUMLElement) \
  X(IUMLTagDefinition, IUMLElement) \
  X(IUMLTaggedValue, IUMLElement) \
  X(IUMLTaggedValueLiteral, IUMLElement) \
  X(IUMLTaggedValueSet, IUMLElement) \
  X(IUMLStereotype, IUMLTaggedValueSet) \
  X(IUMLStyle, IUMLTaggedValueSet) \
  X(IUMLWorkspace, IUMLElement)

// These typedefs come after the definitions because uuidof needs the complete interface. By the
// convention of comdef.h each one declares a pointer type with Ptr added to the name, such as
// IJYLElementCollectionPtr, which counts references by itself.
_COM_SMARTPTR_TYPEDEF(IJYLElementCollection, uuidof<IJYLElementCollection>());
_COM_SMARTPTR_TYPEDEF(IJYLReferenceCollection, uuidof<IJYLReferenceCollection>());
_COM_SMARTPTR_TYPEDEF(IJYLReference, uuidof<IJYLReference>());
_COM_SMARTPTR_TYPEDEF(IJYLPoint, uuidof<IJYLPoint>());
_COM_SMARTPTR_TYPEDEF(IJYLPointCollection, uuidof<IJYLPointCollection>());
_COM_SMARTPTR_TYPEDEF(IJYLModelDocument, uuidof<IJYLModelDocument>());
_COM_SMARTPTR_TYPEDEF(IJYLModelObject, uuidof<IJYLModelObject>());
_COM_SMARTPTR_TYPEDEF(IJYLKind, uuidof<IJYLKind>());
_COM_SMARTPTR_TYPEDEF(IJYLUnit, uuidof<IJYLUnit>());
_COM_SMARTPTR_TYPEDEF(IJYLElementSearch, uuidof<IJYLElementSearch>());
_COM_SMARTPTR_TYPEDEF(IJYLSearchCriteria, uuidof<IJYLSearchCriteria>());
_COM_SMARTPTR_TYPEDEF(IJYLSession, uuidof<IJYLSession>());
_COM_SMARTPTR_TYPEDEF(IJYLModelServer, uuidof<IJYLModelServer>());
_COM_SMARTPTR_TYPEDEF(IJYLServerClass, uuidof<IJYLServerClass>());
_COM_SMARTPTR_TYPEDEF(IJYLServerHost, uuidof<IJYLServerHost>());
_COM_SMARTPTR_TYPEDEF(IZeltApplication, uuidof<IZeltApplication>());
_COM_SMARTPTR_TYPEDEF(IModelExplorer, uuidof<IModelExplorer>());
// The last of the typedefs written by hand. The interfaces up to here are not in
// VORM_MS_ELEMENT_INTERFACES, so a new interface of the server or the tool needs its own line,
// whereas an element interface gets its pointer type from the list below.
_COM_SMARTPTR_TYPEDEF(IZeltDiagramRender, uuidof<IZeltDiagramRender>());
// Ignores the base that each list entry carries. The semicolon is part of the macro because the
// list puts nothing between its entries.
#define VORM_MS_SMARTPTR(I, B) _COM_SMARTPTR_TYPEDEF(I, uuidof<I>());
VORM_MS_ELEMENT_INTERFACES(VORM_MS_SMARTPTR)
#undef VORM_MS_SMARTPTR

// The form of every slot of the element interfaces, worked out from the
// member lists when a caller is compiled: a caller that reads a slot by its
// number (the model-server adapter) checks that it reads the form and
// width the server writes there, so the two cannot disagree.
namespace ModelServer {

// Each enumerator is the letter k before a kind from the member lists, since VORM_MS_KIND_CASE
// builds the name by pasting. A new kind therefore needs an enumerator here and a VORM_MS_DECLARE_
// macro above, both spelled like the kind.
enum class SlotKind {
  kNone, kText, kBool, kShort, kLong, kReal, kVariant, kElement, kElements,
  kReference, kReferences, kDocument, kPoints, kScoped, kPointCoordinate
};

// Ends the chain of overloads: a slot that no list on the way down to IDispatch names arrives
// here. That covers slots 0 to 6, placeholders, and numbers beyond the end of the interface. It
// must come first, because the overload for IUMLElement calls it.
constexpr SlotKind SlotKindIn(const IDispatch*, int) { return SlotKind::kNone; }

// Turns a list entry into a case label, so two operations with the same number in one list fail to
// compile. M(88, Text, Body, Body) becomes case 88 returning SlotKind::kText.
#define VORM_MS_KIND_CASE(slot, kind, op, key) \
  case slot:                                   \
    return SlotKind::k##kind;
// Placeholders leave no case behind, so their slots take the default branch and pass down the
// bases to kNone.
#define VORM_MS_KIND_SKIP(slot)
// Writes one overload per interface that knows its own slots and hands the rest to its base. Slot
// 76 of IUMLConstraint shows the path: its list has cases for 88, 90 and 92, so the default calls
// the overload for IUMLNamedModelElement, whose case 76 answers kElements. The null pointers are
// there to select an overload by type and are not read. An interface with an empty list has a
// switch with nothing but the default.
#define VORM_MS_KIND_LEVEL(I, B)                                          \
  constexpr SlotKind SlotKindIn(const I*, int slot) {                     \
    switch (slot) {                                                       \
      VORM_MS_MEMBERS_##I(VORM_MS_KIND_CASE, VORM_MS_KIND_SKIP)           \
      default:                                                            \
        return SlotKindIn(static_cast<const B*>(nullptr), slot);          \
    }                                                                     \
  }
// Depends on the list naming bases first. If a derived interface came before its base, the call in
// its default branch would find just the overload of a more distant base, and the slots of the
// skipped one would answer kNone without any compile error.
VORM_MS_ELEMENT_INTERFACES(VORM_MS_KIND_LEVEL)
#undef VORM_MS_KIND_LEVEL
#undef VORM_MS_KIND_SKIP
#undef VORM_MS_KIND_CASE

// The form of a slot of the element interface of `iid` (its own or one it
// inherits); kNone for a placeholder or an interface that is not one of them.
constexpr SlotKind SlotKindAt(const IID& iid, int slot) {
// Starts the search at the overload of the interface whose identifier matches. The identifier is
// needed because a number alone is ambiguous: slot 109 is kText for IUMLMessage and kReferences
// for IUMLStimulus, and kNone for IUMLCommunication, which ends at 105.
#define VORM_MS_KIND_BY_IID(I, B) \
  if (iid == I::iid) return SlotKindIn(static_cast<const I*>(nullptr), slot);
  // Expands to one comparison per element interface, in list order, and the first match returns,
  // so identifiers have to be unique. An interface left out of the list answers kNone for each of
  // its slots, as do those that are not element interfaces, such as IJYLModelObject. With constant
  // arguments the whole chain can be evaluated during compilation, for example in a static_assert.
  VORM_MS_ELEMENT_INTERFACES(VORM_MS_KIND_BY_IID)
#undef VORM_MS_KIND_BY_IID
  return SlotKind::kNone;
}

}  // namespace ModelServer
