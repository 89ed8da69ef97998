// CBase: see CBase.h.
#include "rtdomain/CBase.h"

#include "rtdomain/CSString.h"
#include "rtdomain/classunit.h"
#include "rtdomain/messages.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {


// The cast is unchecked, so this accessor may only be paired with a table that belongs to CBase or
// a class derived from it.
const ToolObject& BaseLevel(const CDomainObject& element) { return static_cast<const CBase&>(element).BaseObject(); }

constexpr AttributeRow kBaseRows[] = {
    {"IdentifyClass", rtkinds::object::IdentifyClass, AnswerForm::Text},
};

// One text of the collection as a text element line; false when the answer stops.
bool EmitString(CBase& owner, const std::string& text, int index, QueryResult& result) {
  std::unique_ptr<CDomainObject> object = CreateObjectByClassName(kStringElementClass, result);
  // The cast yields null both when no element was created and when the created one is not a
  // CSString, so one test covers both. The unique_ptr keeps ownership and element only borrows it.
  auto* element = dynamic_cast<CSString*>(object.get());
  if (element == nullptr) return false;
  // The text has to be attached before the next line moves the object away.
  element->AttachValue(nullptr, text, result, index, &owner);
  return AnswerAttachedElement(std::move(object), owner, result);
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CBase, CreateEmptyInstance, nullptr, MakeAttributeTable(&BaseLevel, kBaseRows))

bool CBase::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  // Attaching the same tool pointer again keeps the wrapper already held.
  if (base_.get() != tool) base_ = ToolObject(tool);
  try {
    return CDomainObject::Attach(model, tool, result, index, parent);
  } catch (const ToolError& error) {
    // The key's identifier is read from the tool.
    ReportToolError(*this, error, result);
    return false;
  }
}

void CBase::Display(QueryResult& result) { ShowInTool(result); }

const ToolObject& CBase::ToolModel() const {
  // The method returns a reference, so the null object must outlive the call; one static instance
  // serves every caller.
  static const ToolObject none;
  return none;
}

void CBase::ShowInTool(QueryResult& result) {
  result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotShowInTool));
}

void CBase::WriteEnumLiteral(const ToolObject& literal, QueryResult& result) {
  if (!literal) return;
  try {
    std::string name = literal.Text(rtkinds::enumvalue::Name);
    // Only a leading prefix is cut: "qvPublic" becomes "Public", while "Public" stays whole. A
    // name shorter than two characters simply compares unequal.
    if (name.compare(0, 2, kEnumLiteralPrefix) == 0) name.erase(0, 2);
    result.Write(kQuerySucceeded, name);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CBase::EmitStringCollection(const ToolObject& strings, QueryResult& result) {
  if (!strings) return;
  try {
    const short count = strings.Short(rtkinds::texts::Count);
    // The tool's collection counts from 1, and that position is also the element's index. A count
    // of zero writes nothing, and the first text that fails ends the loop, leaving the lines
    // before it written.
    for (short i = 1; i <= count; ++i) {
      if (!EmitString(*this, strings.Text(rtkinds::texts::GetAt, {_variant_t(i)}), i, result)) return;
    }
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
