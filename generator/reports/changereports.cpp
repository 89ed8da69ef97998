// Line forms of the change, upgrade and link-conversion reports.
#include "generator/reports/changereports.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/connector.h"
#include "document/elementhandle.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "domains/value.h"
#include "generator/reports/hypertextcommand.h"

namespace {

// The braces make a string of exactly three characters, with the sign between two mark bytes.
VormString Marker(char sign) { return VormString(std::string{kReportMarkByte, sign, kReportMarkByte}); }

// Pieces joined without separators.
VormString Join(std::initializer_list<VormString> pieces) {
  // Literals in the list convert to VormString, so callers can mix them with values. Spaces must
  // be given as pieces of their own or inside a literal.
  VormString text;
  for (const VormString& piece : pieces) text.append(piece);
  return text;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for callers.
const VormString& PlusMarker() {
  static const VormString marker = Marker('+');
  return marker;
}

const VormString& MinusMarker() {
  static const VormString marker = Marker('-');
  return marker;
}

VormString DescribeElement(VormAbstractVormElement& element) {
  VormStatus ignored;
  if (element.isDocument()) return element.getDocumentName(ignored);
  VormString text = element.paraNumber(ignored);
  if (!text.isEmpty()) text.append(" ");
  text.append(element.heading(ignored));
  return text;
}

// No blank is added between the message and the marker; any space there has to come from the
// message text itself.
void VormChangeReport::writeSourceEntered(const VormString& objectText) {
  writeLine(Join({LoadResourceString(kMsgSourceEntered), PlusMarker(), " ( ", objectText, " )"}), 1);
}

void VormChangeReport::writeSourceLeft(const VormString& text) {
  writeLine(Join({LoadResourceString(kMsgSourceLeft), MinusMarker(), " ( ", text, " )"}), 1);
}

// Both lines start with the same message, so the marker alone tells the old text from the new one.
void VormChangeReport::writeValueChange(const void*, const VormString& oldText, const VormString& newText) {
  const VormString value = LoadResourceString(kMsgValueChanged);
  writeLine(Join({value, " ", MinusMarker(), " ", oldText}), 1);
  writeLine(Join({value, " ", PlusMarker(), " ", newText}), 1);
  newParagraph(1);
}

void VormUpgradeReport::writeLinkedLine(const VormString& text, int kind, const VormString& target) {
  // A line without a target would link nowhere: it is left out.
  if (!target.isEmpty()) writeLineWithCommand(text, VormHypertextCommand(kind, target));
}

// The two lines link to different places: the old text to the element in the document, the new
// text to the source object. Failures of writeImage are not reported; the returned status is that
// of the closing paragraph.
VormStatus VormUpgradeReport::changed(VormFieldElement& element, const VormString& newText, const VormObject& object) {
  VormStatus ignored;
  writeLinkedLine(Join({"changed", MinusMarker(), element.valueText()}), VormHypertextCommand::GotoDocumentElement,
                  element.writeImage(ignored));
  writeLinkedLine(Join({PlusMarker(), newText}), VormHypertextCommand::GotoSourceObject, object.writeImage(ignored));
  return newParagraph(1);
}

VormStatus VormUpgradeReport::added(const VormObject& object) {
  VormStatus ignored;
  const VormString text = object.getDisplayText(ignored);
  // Kept apart from the ignored status because it is returned: it tells whether the display text
  // could be read as an element reference.
  VormStatus status;
  VormElement element(status, text, 0, 0, 0, 0, 0, 0);
  // When the reference does not read, the display text itself is listed, so the line is still
  // written while an error status goes back to the caller.
  const VormString description =
      status.isOk() && element.element() != nullptr ? DescribeElement(*element.element()) : text;
  writeLinkedLine(Join({"added", PlusMarker(), description}), VormHypertextCommand::GotoSourceObject, text);
  newParagraph(1);
  return status;
}

// Description and link target are both read from the element here, so it must still be readable
// when this is called.
VormStatus VormUpgradeReport::deleted(VormAbstractVormElement& element) {
  VormStatus ignored;
  writeLinkedLine(Join({"deleted", MinusMarker(), DescribeElement(element)}), VormHypertextCommand::GotoDocumentElement,
                  element.writeImage(ignored));
  newParagraph(1);
  return OkStatus();
}

// The status is set on failure and left alone on success, so the caller should pass one that is
// not already an error.
void VormLinkConversionReport::writeConnectorChange(Connector& connector, VormStatus& status) {
  KQ_TUnboundedCollection<Assignment>& assignments = connector.getAssignments();
  if (assignments.Length() == 0) {
    status = VormStatus(kStatusCommandFailed, kMsgNoArgumentsToDisplay);
    return;
  }
  // The head ends with a comma and a blank, so the loop adds a separator from the second
  // assignment on: "Name=Open, File=a.doc, Mode=<NONE> )".
  VormString line = Join({"changed", PlusMarker(), " Connector ( Name=", connector.getName(), ", "});
  for (std::uint32_t i = 0; i < assignments.Length(); ++i) {
    const Assignment& assignment = *assignments.ItemAt(i);
    if (i > 0) line.append(", ");
    line.append(assignment.getAttribute().getName());
    line.append("=");
    const GeneralPrimary value = assignment.getValue();
    // Just a constant has a value to print; an assignment of any other kind is listed as <NONE>.
    line.append(value.isConstant() ? value.getValue().toString() : VormString("<NONE>"));
  }
  line.append(" )");
  writeLine(line, 1);
  newParagraph(1);
}

void VormLinkConversionReport::writeLinkChange(const VormString& imageText, VormStatus& status) {
  VormDomainHandle domain;
  VormClass cls;
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  VormString objectId;
  // Splits the image into its parts and reports through the caller's status. The object id is
  // filled by the call but does not appear in the line.
  ParseObjectImage(imageText, domain, cls, arguments, objectId, status);
  if (status.isError()) return;
  if (arguments.Length() == 0) {
    status = VormStatus(kStatusCommandFailed, kMsgNoArgumentsToDisplay);
    return;
  }
  VormString line =
      Join({"changed", PlusMarker(), " Link ( Domain=", domain.getName(), ", Class=", cls.getName(), ", "});
  for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
    if (i > 0) line.append(", ");
    // Appends the argument's text straight to the line, unlike the connector form, which puts name
    // and value together itself.
    arguments.ItemAt(i)->writeImage(line, false);
  }
  line.append(" )");
  writeLine(line, 1);
  newParagraph(1);
}

void VormLinkConversionReport::writeSkipped(const VormString& fileName, const VormString& kind) {
  writeLine(Join({"skipped", MinusMarker(), " ", kind, " filename ", fileName}), 1);
  newParagraph(1);
}
