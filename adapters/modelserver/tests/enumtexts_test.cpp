// Enumeration values read as "value - NAME" from the adapter's string table.
#include <gtest/gtest.h>

#include <string>

#include "adapters/framework/resources.h"
#include "adapters/modelserver/enumtexts.h"
#include "adapters/modelserver/messages.h"

namespace zeltpask {
namespace {

// Checks the texts made from enumeration values against the adapter's own string table. The
// fixture's constructor registers a resource holder filled from OwnStrings, so the table is in
// place before a test body converts anything. The destructor clears the registration first,
// because holder_ is destroyed only after the destructor body and the registered pointer would
// otherwise outlive it.
class EnumTexts : public ::testing::Test {
 protected:
  EnumTexts() : holder_("", OwnStrings()) { FRWSetResourceHolder(&holder_); }
  ~EnumTexts() override { FRWSetResourceHolder(nullptr); }

  static std::string Text(const _variant_t& value) {
    // A wrong variant type is recorded as a failure without ending the test, so the conversion
    // below still runs.
    EXPECT_EQ(value.vt, VT_BSTR);
    return static_cast<const char*>(_bstr_t(value));
  }

  FRWResourceHolder holder_;
};

TEST_F(EnumTexts, ValuesReadWithTheirNamesAndUnknownValuesSayUnknown) {
  const struct {
    EnumConversion convert;
    long value;
    const char* text;
  } cases[] = {
      {&VariantFromVisibilityKind, 3, "3 - PACKAGE"},     {&VariantFromVisibilityKind, 4, "4 - Unknown"},
      {&VariantFromVisibilityKind, -1, "-1 - Unknown"},   {&VariantFromVisibilityKind, 2, "2 - PRIVATE"},
      {&VariantFromDiagramKind, 4, "4 - STATECHART"},     {&VariantFromDiagramKind, 2, "2 - USE_CASE"},
      {&VariantFromAggregationKind, 2, "2 - COMPOSITE"},  {&VariantFromAggregationKind, 7, "7 - Unknown"},
      {&VariantFromAssociationKind, 0, "0 - SIMPLE"},     {&VariantFromModelKind, 8, "8 - OTHER"},
      {&VariantFromNavigabilityKind, 1, "1 - UNIDIRECTIONAL_IN_PACKAGE"},
      {&VariantFromCompassKind, 9, "9 - CENTER"},         {&VariantFromSynchronizationKind, 2, "2 - FORK"},
      {&VariantFromPseudostateKind, 3, "3 - CHOICE"},     {&VariantFromParameterDirectionKind, 3, "3 - RETURN"},
      {&VariantFromDirectionKind, 0, "0 - NONE"},         {&VariantFromPersistenceKind, 1, "1 - TRANSIENT"},
      {&VariantFromOrientationKind, 1, "1 - LANDSCAPE"},  {&VariantFromOpenStateKind, 2, "2 - CLOSED"},
      {&VariantFromConcurrencyKind, 1, "1 - GUARDED"},    {&VariantFromChangeabilityKind, 1, "1 - ADDONLY"},
      {&VariantFromOrderingKind, 2, "2 - SORTED"},        {&VariantFromScopeKind, 1, "1 - CLASSIFIER"},
  };
  // The same number reads differently per conversion: 4 is "4 - Unknown" as a visibility but "4 -
  // STATECHART" as a diagram kind.
  for (const auto& c : cases) EXPECT_EQ(Text(c.convert(c.value)), c.text);
}

TEST_F(EnumTexts, ANameMissingFromTheResourcesLeavesTheNumber) {
  // Value 3 is listed, so this is not the "Unknown" case: only string 9999 is missing, which
  // leaves the number and separator.
  const EnumName names[] = {{3, 9999}};
  EXPECT_EQ(std::string(static_cast<const char*>(EnumValueText(names, 3))), "3 - ");
}

}  // namespace
}  // namespace zeltpask
