// Enumeration values of the model server as the core sees them: the value,
// " - " and the value's name from the adapter's string table, for example
// "2 - COMPOSITE". A value missing from its enumeration reads "Unknown"
// (string 278); a name missing from the resources leaves only "3 - ".
#pragma once

#include <span>

#include "platform/com/comdef.h"

namespace zeltpask {

struct EnumName {
  long value;
  unsigned long stringId;
};

// The text of `value` in `names`.
_bstr_t EnumValueText(std::span<const EnumName> names, long value);

// One conversion per enumeration: a VT_BSTR value holding the text.
using EnumConversion = _variant_t (*)(long value);
_variant_t VariantFromAssociationKind(long value);
_variant_t VariantFromNavigabilityKind(long value);
_variant_t VariantFromModelKind(long value);
_variant_t VariantFromAggregationKind(long value);
_variant_t VariantFromScopeKind(long value);
_variant_t VariantFromVisibilityKind(long value);
_variant_t VariantFromDirectionKind(long value);
_variant_t VariantFromPersistenceKind(long value);
_variant_t VariantFromDiagramKind(long value);
_variant_t VariantFromOrientationKind(long value);
_variant_t VariantFromOpenStateKind(long value);
_variant_t VariantFromConcurrencyKind(long value);
_variant_t VariantFromParameterDirectionKind(long value);
_variant_t VariantFromPseudostateKind(long value);
_variant_t VariantFromChangeabilityKind(long value);
_variant_t VariantFromOrderingKind(long value);
_variant_t VariantFromCompassKind(long value);
_variant_t VariantFromSynchronizationKind(long value);

// Diagram kinds the type map refines by.
inline constexpr long kDiagramKindStatechart = 4;
inline constexpr long kDiagramKindActivity = 5;

}  // namespace zeltpask
