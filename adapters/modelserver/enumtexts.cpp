// Enumeration texts (enumtexts.h). The text is built in a growable string,
// so no name is cut, whatever a satellite resource puts in its place.
#include "adapters/modelserver/enumtexts.h"

#include <string>

#include "adapters/framework/resources.h"
#include "adapters/modelserver/messages.h"

namespace zeltpask {
namespace {

// Each table pairs the numbers the server gives for one enumeration with string resource ids. Rows
// are matched on the value, not on their position, so their order carries no meaning unless a
// value is repeated, when the first row wins. The array length travels in the span, so a table
// needs no end row.
const EnumName kAssociation[] = {{0, 281}, {1, 282}, {2, 283}};
const EnumName kNavigability[] = {{0, 200}, {1, 201}};
const EnumName kModel[] = {{0, 202}, {1, 203}, {2, 204}, {3, 205}, {4, 206}, {5, 207}, {6, 208}, {7, 209}, {8, 210}};
const EnumName kAggregation[] = {{0, 214}, {1, 215}, {2, 216}};
const EnumName kScope[] = {{0, 217}, {1, 218}};
// The string ids are not consecutive here: value 1 takes 223, not 222. An id therefore can't be
// worked out as first id plus value; kDiagram skips ids in the same way.
const EnumName kVisibility[] = {{0, 221}, {1, 223}, {2, 224}, {3, 225}};
const EnumName kDirection[] = {{0, 226}, {1, 227}, {2, 228}};
const EnumName kPersistence[] = {{0, 229}, {1, 230}};
const EnumName kDiagram[] = {{0, 231}, {1, 232}, {2, 234}, {3, 235}, {4, 237}, {5, 238}, {6, 239}, {7, 240}};
const EnumName kOrientation[] = {{0, 241}, {1, 242}};
const EnumName kOpenState[] = {{0, 243}, {1, 244}, {2, 245}};
const EnumName kConcurrency[] = {{0, 246}, {1, 247}, {2, 248}};
const EnumName kParameterDirection[] = {{0, 249}, {1, 250}, {2, 251}, {3, 252}};
const EnumName kPseudostate[] = {{0, 255}, {1, 256}, {2, 257}, {3, 258}};
const EnumName kChangeability[] = {{0, 259}, {1, 260}, {2, 261}};
const EnumName kOrdering[] = {{0, 262}, {1, 263}, {2, 264}};
const EnumName kCompass[] = {{0, 265}, {1, 266}, {2, 267}, {3, 268}, {4, 269},
                             {5, 270}, {6, 271}, {7, 272}, {8, 273}, {9, 274}};
const EnumName kSynchronization[] = {{0, 275}, {1, 276}, {2, 277}};

// Gives the text as a string variant, so a reader of the property gets the number only as the
// leading part of that text.
_variant_t AsVariant(std::span<const EnumName> names, long value) { return _variant_t(EnumValueText(names, value)); }

}  // namespace

// Searches the table in order and joins number and name. With kVisibility, value 2 finds id 224
// and gives "2 - " followed by string 224.
_bstr_t EnumValueText(std::span<const EnumName> names, long value) {
  // Stays in force when no row matches, so a value outside the table, negative ones included,
  // still yields a text instead of an error.
  unsigned long id = kStrUnknownValue;
  for (const EnumName& name : names) {
    if (name.value == value) {
      id = name.stringId;
      break;
    }
  }
  // The number is written even for an unknown value, which keeps two unlisted values
  // distinguishable: 7 and 9 share the same name but start differently.
  const std::string text = std::to_string(value) + " - " + FRWLoadString(id);
  // The _bstr_t holds its own copy, so the result outlives the local string.
  return _bstr_t(text.c_str());
}

// This and the functions below bind one table each and take the form that ReadEnum calls through
// its Convert argument: the long read from the slot goes in, and the variant to deliver comes out.
_variant_t VariantFromAssociationKind(long value) { return AsVariant(kAssociation, value); }
_variant_t VariantFromNavigabilityKind(long value) { return AsVariant(kNavigability, value); }
_variant_t VariantFromModelKind(long value) { return AsVariant(kModel, value); }
_variant_t VariantFromAggregationKind(long value) { return AsVariant(kAggregation, value); }
_variant_t VariantFromScopeKind(long value) { return AsVariant(kScope, value); }
_variant_t VariantFromVisibilityKind(long value) { return AsVariant(kVisibility, value); }
_variant_t VariantFromDirectionKind(long value) { return AsVariant(kDirection, value); }
_variant_t VariantFromPersistenceKind(long value) { return AsVariant(kPersistence, value); }
_variant_t VariantFromDiagramKind(long value) { return AsVariant(kDiagram, value); }
_variant_t VariantFromOrientationKind(long value) { return AsVariant(kOrientation, value); }
_variant_t VariantFromOpenStateKind(long value) { return AsVariant(kOpenState, value); }
_variant_t VariantFromConcurrencyKind(long value) { return AsVariant(kConcurrency, value); }
_variant_t VariantFromParameterDirectionKind(long value) { return AsVariant(kParameterDirection, value); }
_variant_t VariantFromPseudostateKind(long value) { return AsVariant(kPseudostate, value); }
_variant_t VariantFromChangeabilityKind(long value) { return AsVariant(kChangeability, value); }
_variant_t VariantFromOrderingKind(long value) { return AsVariant(kOrdering, value); }
_variant_t VariantFromCompassKind(long value) { return AsVariant(kCompass, value); }
_variant_t VariantFromSynchronizationKind(long value) { return AsVariant(kSynchronization, value); }

}  // namespace zeltpask
