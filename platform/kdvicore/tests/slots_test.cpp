// The data-services core's client interfaces keep each operation the
// add-in uses at the vtable slot of the core's contract, under the
// contract's interface identifier: an outside core is reached by slot, so
// an operation moved by an edit, or a missing placeholder, would have the
// add-in call the wrong one unnoticed. The table is the contract's, slot by
// slot; the interfaces are checked against it, not the other way round.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kdvicore/client_interfaces.h"
#include "platform/testsupport/vtable_slots.h"

namespace {

using vorm::testing::SlotCase;
#define SLOT_CASE VORM_SLOT_CASE

// In COM, IUnknown takes slots 0 to 2 and IDispatch 3 to 6, counted from 0, so 7 is the first slot
// a dual interface has for its own operations and the lowest number in this table.
TEST(CoreSlots, EveryOperationTheAddInUsesSitsAtItsSlot) {
  // Numbers that are skipped, such as 15 between get_State and get_Id of IArtifact, are slots that
  // still have to be occupied in the declaration, or every operation after them would move up by
  // one. A slot can't be told from an operation's name: get_Name is at 7 in IDomain, 14 in
  // IProperty and 18 in IArtifactType. The collections listed here do agree with each other, with
  // get_Count at 8 and get_Item at 9. An operation that the add-in starts to use needs a row of
  // its own, since nothing here notices one that is absent.
  const std::vector<SlotCase> cases = {
      SLOT_CASE(ICoreSession, get_Domains, 7),
      SLOT_CASE(ICoreSession, raw_ResolveLocator, 9),
      SLOT_CASE(IDomainCollection, get_Count, 8),
      SLOT_CASE(IDomainCollection, get_Item, 9),
      SLOT_CASE(IDomain, get_Name, 7),
      SLOT_CASE(IDomain, get_Description, 8),
      SLOT_CASE(IDomain, get_ArtifactTypes, 9),
      SLOT_CASE(IArtifactTypeCollection, get_Count, 8),
      SLOT_CASE(IArtifactTypeCollection, get_Item, 9),
      SLOT_CASE(IArtifactType, raw_GetLocatorTemplate, 8),
      SLOT_CASE(IArtifactType, get_Properties, 10),
      SLOT_CASE(IArtifactType, get_Relationships, 11),
      SLOT_CASE(IArtifactType, get_BaseType, 14),
      SLOT_CASE(IArtifactType, get_PictureFormats, 17),
      SLOT_CASE(IArtifactType, get_Name, 18),
      SLOT_CASE(IArtifact, get_Domain, 7),
      SLOT_CASE(IArtifact, get_Container, 8),
      SLOT_CASE(IArtifact, get_Type, 9),
      SLOT_CASE(IArtifact, get_ArtifactTypes, 10),
      SLOT_CASE(IArtifact, raw_GetLocator, 11),
      SLOT_CASE(IArtifact, raw_GetLocatorText, 12),
      SLOT_CASE(IArtifact, get_ChangeState, 13),
      SLOT_CASE(IArtifact, get_State, 14),
      SLOT_CASE(IArtifact, get_Id, 16),
      SLOT_CASE(IArtifact, raw_GetPropertyValue, 20),
      SLOT_CASE(IArtifact, raw_GetRelatedArtifacts, 21),
      SLOT_CASE(IArtifact, raw_RenderPicture, 25),
      SLOT_CASE(IArtifactChange, get_IsChanged, 7),
      SLOT_CASE(IArtifactChange, raw_Acknowledge, 8),
      SLOT_CASE(IArtifactChange, get_ChangeKind, 9),
      SLOT_CASE(IArtifactLocator, get_Source, 7),
      SLOT_CASE(IArtifactLocator, get_Next, 10),
      SLOT_CASE(IArtifactLocator, raw_GetText, 12),
      SLOT_CASE(IArtifactLocator, get_Arguments, 15),
      SLOT_CASE(IArgumentCollection, get_Count, 8),
      SLOT_CASE(IArgumentCollection, get_Item, 9),
      SLOT_CASE(IArgument, get_Name, 7),
      SLOT_CASE(IArgument, get_TypeName, 8),
      SLOT_CASE(IArgument, get_IsKey, 9),
      SLOT_CASE(IArgument, get_Value, 10),
      SLOT_CASE(IArgument, put_Value, 11),
      SLOT_CASE(IArgument, get_DefaultValue, 12),
      SLOT_CASE(IArgument, get_Kind, 14),
      SLOT_CASE(IPropertyCollection, get_Count, 8),
      SLOT_CASE(IPropertyCollection, get_Item, 9),
      SLOT_CASE(IProperty, get_Name, 14),
      SLOT_CASE(IRelationshipCollection, get_Count, 8),
      SLOT_CASE(IRelationshipCollection, get_Item, 9),
      SLOT_CASE(IRelationship, get_Multiplicity, 8),
      SLOT_CASE(IRelationship, get_TargetType, 10),
      SLOT_CASE(IRelationship, raw_CreateFilter, 13),
      SLOT_CASE(IRelationship, raw_CreateSortOrder, 14),
      SLOT_CASE(IRelationship, get_Name, 16),
      SLOT_CASE(IPictureFormatCollection, get_Count, 8),
      SLOT_CASE(IPictureFormatCollection, get_Item, 9),
      SLOT_CASE(IPictureFormat, get_Name, 9),
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch. One operation put in the wrong
  // place shifts those behind it, and the full list of failures shows where the shift begins.
  for (const SlotCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.where;
}

// Writes an identifier in the usual braced form, in capitals because the expected texts are
// compared character by character. The first two bytes of Data4 make the fourth group and the
// other six the fifth. The widths keep leading zeros: without %08X the identifier of
// IPictureFormat would begin with 4FECCBB instead of 04FECCBB. The result has 38 characters and a
// terminator, so 64 is ample.
std::string Text(const IID& iid) {
  char text[64];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", iid.Data1, iid.Data2,
                iid.Data3, iid.Data4[0], iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5],
                iid.Data4[6], iid.Data4[7]);
  return text;
}

// An interface is asked for by its identifier before any slot is called, so correct slots are of
// no use under a wrong one. The last six interfaces of this table, from IArtifactFilter on, have
// no row in the slot table, and their identifiers are all that is checked of them here.
TEST(CoreSlots, EveryInterfaceHasTheContractsIdentifier) {
  const struct {
    const char* name;
    IID iid;
    const char* expected;
  } cases[] = {
      {"ICoreSession", ICoreSession::iid, "{77E76B1D-E526-4702-B13A-9F5AAF45402D}"},
      {"IDomainCollection", IDomainCollection::iid, "{CBAA4CCB-1FC4-481D-9A7A-FCEA6985197C}"},
      {"IDomain", IDomain::iid, "{44E2FEA9-76E7-4276-9345-02D6A1AB6F6E}"},
      {"IArtifactTypeCollection", IArtifactTypeCollection::iid, "{9C4EA5DC-C891-4717-9074-635A2F506C94}"},
      {"IArtifactType", IArtifactType::iid, "{8042BDAC-AE27-43BB-8EE7-766E003496CB}"},
      {"IArtifact", IArtifact::iid, "{24A9DAB3-CE90-4EB3-9E74-163450757609}"},
      {"IArtifactChange", IArtifactChange::iid, "{4FB72787-9D87-48D1-9280-B1ACF2C9BEDF}"},
      {"IArtifactLocator", IArtifactLocator::iid, "{E0AD0892-E1D3-4364-9C64-395B43D82CAC}"},
      {"IArgumentCollection", IArgumentCollection::iid, "{8E497EFC-CADC-4587-BC37-D9F6772083B6}"},
      {"IArgument", IArgument::iid, "{4531F4E8-3AB9-4B2D-B9F4-8D73032AFBE7}"},
      {"IPropertyCollection", IPropertyCollection::iid, "{48BDE54E-DE5F-4074-9D0A-BBA4263A4293}"},
      {"IProperty", IProperty::iid, "{A250A266-1D0F-4975-A60A-02B2F383D260}"},
      {"IRelationshipCollection", IRelationshipCollection::iid, "{31AF97F8-EA95-40D1-AEB5-E1051D24679E}"},
      {"IRelationship", IRelationship::iid, "{4DC664E8-180C-49C7-997E-BC08E5EC2B49}"},
      {"IPictureFormatCollection", IPictureFormatCollection::iid, "{394B0916-F72B-4C16-A17A-E9A96E09AED4}"},
      {"IPictureFormat", IPictureFormat::iid, "{04FECCBB-8EBD-4590-9208-2734D8899DC5}"},
      {"IArtifactFilter", IArtifactFilter::iid, "{5211CDFD-694E-4BD5-800F-C44058491A86}"},
      {"IArtifactSortOrder", IArtifactSortOrder::iid, "{05A2D57D-BCA8-45A1-A577-11C7B1D88C15}"},
      {"IArtifactCollection", IArtifactCollection::iid, "{DC105846-6902-4B6D-9409-8ADD90020595}"},
      {"IArtifactIterator", IArtifactIterator::iid, "{807AE9F4-B2E9-4AF5-9CAC-9F39D9BA2662}"},
      {"ILocatorSource", ILocatorSource::iid, "{F65B6E8A-578E-4D61-AEC3-002414D4BAC7}"},
      {"IArtifactState", IArtifactState::iid, "{AACE3764-74AF-4FDF-8C01-793FC218B885}"},
  };
  // Comparing texts instead of the raw structures makes a failure print both identifiers in
  // readable form.
  for (const auto& c : cases) EXPECT_EQ(Text(c.iid), c.expected) << c.name;
}

}  // namespace
