// The three reports of what a run changed in a document. Each is a message
// report (messagereport.h) with its own line forms:
// - VormChangeReport: with tracing on, the generator lists per source object
//   the DISPLAY values whose text in the document differs from the new one;
// - VormUpgradeReport: the document process lists changed values, added
//   objects and deleted elements;
// - VormLinkConversionReport: the link converter lists the OPEN commands and
//   LINKs whose file names it converted, and the file names it skipped.
// The plus and minus markers (8, '+', 8 and 8, '-', 8) show as "+" and "-".
// Writes never fail the caller; the statuses below say what was written.
#pragma once

#include "generator/reports/messagereport.h"

class Connector;
class VormFieldElement;
class VormObject;

const VormString& PlusMarker();
const VormString& MinusMarker();

class VormChangeReport : public VormMessageReport {
 public:
  using VormMessageReport::VormMessageReport;

  // A new source object (its image, or "<DUMMY>"); no empty paragraph after it.
  void writeSourceEntered(const VormString& objectText);
  // The source object left; no empty paragraph after it.
  void writeSourceLeft(const VormString& text);
  // The old and the new text of a DISPLAY value, then an empty paragraph.
  // `entry` (the command list entry) is not used.
  void writeValueChange(const void* entry, const VormString& oldText, const VormString& newText);
};

class VormUpgradeReport : public VormMessageReport {
 public:
  using VormMessageReport::VormMessageReport;

  // "changed" with the DISPLAY's old text (linked to the element) and the
  // new one (linked to the object); a line whose link target is empty is
  // left out. The empty paragraph's status.
  virtual VormStatus changed(VormFieldElement& element, const VormString& newText, const VormObject& object);
  // "added" and the element the object's display text refers to (or that
  // text when it is no element reference), linked to the object. The
  // status of reading the reference (kStatusWordProcessorError with
  // kMsgNotAReference for a text without "@").
  virtual VormStatus added(const VormObject& object);
  // "deleted" and the element's description, linked to it. Success.
  virtual VormStatus deleted(VormAbstractVormElement& element);

 private:
  void writeLinkedLine(const VormString& text, int kind, const VormString& target);
};

class VormLinkConversionReport : public VormMessageReport {
 public:
  using VormMessageReport::VormMessageReport;

  // "changed + Connector ( Name=<name>, <attribute>=<value or <NONE>>, ... )".
  // A connector without assignments: kStatusCommandFailed
  // (kMsgNoArgumentsToDisplay), nothing written.
  void writeConnectorChange(Connector& connector, VormStatus& status);
  // "changed + Link ( Domain=<domain>, Class=<class>, <name>=<value>, ... )".
  // An image that does not read leaves the reading's status; one without
  // arguments gives kStatusCommandFailed (kMsgNoArgumentsToDisplay); neither
  // is written.
  void writeLinkChange(const VormString& imageText, VormStatus& status);
  // "skipped - <kind> filename <file>".
  void writeSkipped(const VormString& fileName, const VormString& kind);
};

// The description of an element in the reports: its paragraph number and a
// blank (when it has one), then its heading.
VormString DescribeElement(VormAbstractVormElement& element);
