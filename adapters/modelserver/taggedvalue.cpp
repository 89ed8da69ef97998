// The two texts of a tagged value that depend on its tag definition and
// kind: "DisplayName" (the definition's, else the value's own) and
// "ValueAsString" (empty for reference kinds, "<number> - <text>" for an
// enumeration, else the tool's text of the value). Server failures and a
// value that does not convert to a number raise COM errors.
#include <string>

#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"
#include "adapters/modelserver/typemap.h"

namespace zeltpask {
namespace {

constexpr int kTaggedValueDefinition = 17;
constexpr int kTaggedValueDisplayName = 18;
constexpr int kTaggedValueValue = 19;
constexpr int kTaggedValueText = 20;
constexpr int kTagDefinitionDisplayName = 14;
constexpr int kTagDefinitionKind = 18;

constexpr const char16_t* kReferenceKindPrefix = u"Reference";
constexpr const char16_t* kEnumKind = u"EnumTaggedValue";

}  // namespace

IUnknownPtr CTaggedValue::TagDefinitionOf(IUnknown* taggedValue) {
  return QueryOptional(InvokeForObject(taggedValue, IID_TaggedValue, kTaggedValueDefinition), IID_TagDefinition);
}

HRESULT CTaggedValue::GetDisplayName(VARIANT* value) {
  IUnknown* own = Level<CTaggedValue>();
  const IUnknownPtr definition = TagDefinitionOf(own);
  if (definition) {
    const _bstr_t shown = InvokeForText(definition, IID_TagDefinition, kTagDefinitionDisplayName);
    if (shown.length() != 0) return DeliverValue(value, _variant_t(shown));
  }
  return DeliverValue(value, _variant_t(NonNullText(InvokeForText(own, IID_TaggedValue, kTaggedValueDisplayName))));
}

HRESULT CTaggedValue::GetValueAsString(VARIANT* value) {
  IUnknown* own = Level<CTaggedValue>();
  // "ReferenceTaggedValue" and "ReferencesTaggedValue" show no text.
  if (TextOf(ElementKindName(own)).rfind(kReferenceKindPrefix, 0) == 0) return DeliverValue(value, _variant_t(u""));
  const IUnknownPtr definition = TagDefinitionOf(own);
  if (!definition) _com_issue_error(E_POINTER);
  const std::u16string text = TextOf(InvokeForText(own, IID_TaggedValue, kTaggedValueText));
  if (TextOf(InvokeForText(definition, IID_TagDefinition, kTagDefinitionKind)) != kEnumKind)
    return DeliverValue(value, _variant_t(_bstr_t(text.c_str())));
  _variant_t number;
  Invoke(own, IID_TaggedValue, kTaggedValueValue, &number.GetVARIANT());
  if (number.vt != VT_I4) number.ChangeType(VT_I4);
  const std::string prefix = std::to_string(number.lVal) + " - ";
  const std::u16string shown = std::u16string(prefix.begin(), prefix.end()) + text;
  return DeliverValue(value, _variant_t(_bstr_t(shown.c_str())));
}

}  // namespace zeltpask
