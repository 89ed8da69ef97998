// The model server's interfaces keep every operation at the vtable slot its
// callers use: a member moved by an edit of the member lists, or a missing
// placeholder, would have the adapter call the wrong operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/vtable_slots.h"
#include "platform/tools/modelserver/client_interfaces.h"

namespace {

using vorm::testing::SlotCase;
#define SLOT_CASE VORM_SLOT_CASE

// Operation names by kind, as the declaring macros form them.
#define OP_NAME(kind, op) OP_NAME_##kind(op)
// Each kind maps to the prefix its operation is declared with: OP_NAME(Text, Body) pastes to
// OP_NAME_Text(Body) and then to get_Body. A kind used in a member list needs a line here, or the
// pasted name stays undefined and the test does not compile.
#define OP_NAME_Text(op) get_##op
#define OP_NAME_Bool(op) get_##op
#define OP_NAME_Short(op) get_##op
#define OP_NAME_Long(op) get_##op
#define OP_NAME_Real(op) get_##op
#define OP_NAME_Variant(op) get_##op
#define OP_NAME_Element(op) get_##op
#define OP_NAME_Elements(op) get_##op
#define OP_NAME_Reference(op) get_##op
#define OP_NAME_References(op) get_##op
#define OP_NAME_Document(op) get_##op
#define OP_NAME_Points(op) get_##op
// The only kind in this table whose operations carry the raw_ prefix; all the others are read
// through get_.
#define OP_NAME_Scoped(op) raw_##op
#define OP_NAME_PointCoordinate(op) get_##op

// Walks the member lists with macros that turn each entry into a case, pairing the slot written in
// the list with the slot the compiled interface really has. An interface added to
// VORM_MS_ELEMENT_INTERFACES is therefore covered without an edit here.
std::vector<SlotCase> ElementInterfaceSlots() {
  std::vector<SlotCase> cases;
#define MEMBER_CASE(slot, kind, op, key) cases.push_back(SLOT_CASE(Interface, OP_NAME(kind, op), slot));
// Placeholders are checked as well, under the name made from their number: slot 9 becomes Slot9_.
// One left out would shift every member behind it.
#define PLACEHOLDER_CASE(slot) cases.push_back(SLOT_CASE(Interface, Slot##slot##_, slot));
// The braces give each interface a scope of its own, so the alias Interface can be declared anew
// each time. The alias would go unused for an interface whose list is empty, hence maybe_unused.
#define INTERFACE_CASES(I, B)                                       \
  {                                                                 \
    using Interface [[maybe_unused]] = I;                           \
    VORM_MS_MEMBERS_##I(MEMBER_CASE, PLACEHOLDER_CASE)              \
  }
  VORM_MS_ELEMENT_INTERFACES(INTERFACE_CASES)
#undef INTERFACE_CASES
#undef PLACEHOLDER_CASE
#undef MEMBER_CASE
  return cases;
}

TEST(ModelServerSlots, EveryElementInterfaceMemberSitsAtItsSlot) {
  const auto cases = ElementInterfaceSlots();
  // Without this, lists that expanded to nothing would leave the loop without a case and the test
  // would pass having checked nothing.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.where;
}

// The slots the adapter's calls name, element interfaces included.
TEST(ModelServerSlots, CalledOperationsSitAtTheirSlots) {
  // These numbers are written out by hand, so they also catch a slot that is wrong in the member
  // lists themselves, which the test above takes as its expectation. Slots count from 0; the
  // lowest here is 7, where the first member falls after the three of IUnknown and the four of
  // IDispatch. A number should change only together with the callers that use it.
  const std::vector<SlotCase> cases = {
      SLOT_CASE(IJYLElementCollection, get_Item, 7),
      SLOT_CASE(IJYLElementCollection, get_Count, 8),
      SLOT_CASE(IJYLReferenceCollection, get_Count, 8),
      SLOT_CASE(IJYLPointCollection, get_Item, 7),
      SLOT_CASE(IJYLPoint, get_Coordinates, 7),
      SLOT_CASE(IJYLReference, get_State, 7),
      SLOT_CASE(IJYLReference, get_Text, 10),
      SLOT_CASE(IJYLReference, get_ModelDocument, 12),
      SLOT_CASE(IJYLReference, get_Element, 14),
      SLOT_CASE(IJYLModelDocument, get_Path, 7),
      SLOT_CASE(IJYLModelDocument, get_RootElement, 12),
      SLOT_CASE(IJYLModelDocument, get_IsLoaded, 14),
      SLOT_CASE(IJYLModelDocument, raw_Load, 17),
      SLOT_CASE(IJYLModelDocument, raw_FindByGuid, 33),
      SLOT_CASE(IJYLModelObject, get_Guid, 10),
      SLOT_CASE(IJYLModelObject, get_Kind, 12),
      SLOT_CASE(IJYLModelObject, get_CanUnload, 20),
      SLOT_CASE(IJYLModelObject, get_Unit, 23),
      SLOT_CASE(IJYLModelObject, get_Parent, 26),
      SLOT_CASE(IJYLModelObject, get_ContainedElements, 31),
      SLOT_CASE(IJYLKind, get_Name, 8),
      SLOT_CASE(IJYLUnit, raw_CloseEx, 34),
      SLOT_CASE(IJYLElementSearch, raw_FindElements, 7),
      SLOT_CASE(IJYLSession, raw_BeginAction, 20),
      SLOT_CASE(IJYLSession, raw_EndAction, 21),
      SLOT_CASE(IJYLModelServer, raw_OpenSession, 12),
      SLOT_CASE(IJYLModelServer, raw_OpenModel, 33),
      SLOT_CASE(IJYLServerClass, get_Server, 8),
      SLOT_CASE(IJYLServerHost, get_Server, 8),
      SLOT_CASE(IZeltApplication, get_ServerHost, 9),
      SLOT_CASE(IZeltApplication, get_ModelExplorer, 13),
      SLOT_CASE(IZeltApplication, get_DiagramRenderer, 14),
      SLOT_CASE(IModelExplorer, raw_GetNodes, 12),
      SLOT_CASE(IModelExplorer, get_Flags, 14),
      SLOT_CASE(IModelExplorer, get_Label, 19),
      SLOT_CASE(IZeltDiagramRender, raw_RenderToFileAndCalcRenderingCoordinates, 12),
      SLOT_CASE(IUMLElement, get_Container, 8),
      SLOT_CASE(IUMLElement, get_ModelDocument, 10),
      SLOT_CASE(IUMLExtensibleElement, get_StereotypeName, 16),
      SLOT_CASE(IUMLExtensibleElement, get_TaggedValues, 41),
      SLOT_CASE(IUMLConstraint, get_Relationships, 76),
      SLOT_CASE(IUMLConstraint, get_Body, 88),
      SLOT_CASE(IUMLNamedModelElement, get_FullyQualifiedName, 82),
      SLOT_CASE(IUMLModel, get_OwnedProfiles, 125),
      SLOT_CASE(IUMLModel, get_DefaultProfile, 132),
      SLOT_CASE(IUMLElementImport, get_Visibility, 111),
      SLOT_CASE(IUMLElementResidence, get_Visibility, 109),
      SLOT_CASE(IUMLExpression, get_RawExpression, 16),
      SLOT_CASE(IUMLDiagram, get_Type, 90),
      SLOT_CASE(IUMLDiagram, get_Children, 94),
      SLOT_CASE(IUMLView, get_ModelReference, 62),
      SLOT_CASE(IUMLConnectorView, get_Points, 66),
      SLOT_CASE(IUMLConnectorView, get_PointY, 72),
      SLOT_CASE(IUMLDiagramView, get_Zoom, 116),
  };
  // EXPECT lets the loop run on after a mismatch, so one run reports each operation that moved,
  // with its name from where.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.where;
}

}  // namespace
