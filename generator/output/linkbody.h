// One block: what the report receives for one LINK region, the region's
// inner commands expanded against its object, the rest of the block's
// template text and, with ParaMarkerAfterRepeat, the paragraph end that
// follows the block in the template. A block is new (written from the REPEAT
// region of a MASTER section) or an existing LINK region written again where
// it stands.
//
// ExpandLinkBody decides what is copied and where the report's cursor and
// insertion range go; the command list stays with the generator, which
// hands its walk in through BlockWalk (the region's binding is made before
// the call). Failures: a region without end is marked through the walk and
// answers false; the word processor's failures are raised as _com_error.
#pragma once

#include "base/vormstring.h"

class VormReportDocument;

// What one block needs of the generator's walk over its command list.
class BlockWalk {
 public:
  struct Inner {
    // The walk met the LINK's end (false: the list ended first).
    bool ended = true;
    // A cancel stopped the walk.
    bool cancelled = false;
    // The block holds a MASTER section, and its REPEAT's recursion level.
    bool nestedSection = false;
    int nestedLevel = 0;
  };

  virtual ~BlockWalk() = default;
  // Takes the LINK start entry and expands the inner commands up to its end.
  virtual Inner expandInnerCommands() = 0;
  // The expansion pass's copy position in the template.
  virtual int copyPosition() const = 0;
  virtual void setCopyPosition(int position) = 0;
  // Copies the template from the copy position to `to` into the report and
  // moves the copy position there.
  virtual void transferTemplate(int to) = 0;
  // For an existing region outside tables: passes the regions the
  // evaluation added (not in the document) from the entry after the region
  // and gives the position of the LINK or REPEAT start reached (-1 when the
  // list ends first); the current entry is put back. False when such a
  // region has no end.
  virtual bool nextDocumentRegionStart(int& position) = 0;
  // Pops the bindings the region's commands pushed.
  virtual void popRegionBindings() = 0;
  // Marks the LINK region without end (status 23, its message, at the LINK).
  virtual void markRegionWithoutEnd() = 0;
  // Steps past the LINK end entry; for an existing region the first
  // pending-paragraph flag is cleared as well.
  virtual void stepPastRegionEnd(bool existingRegion) = 0;
};

struct LinkBodyOptions {
  // Template start and length of the block: for an existing region its
  // position and extent, for a new block the REPEAT region's text.
  int start = 0;
  int length = 0;
  // An existing LINK region of the document.
  bool existingRegion = false;
  // The block belongs to a MASTER (given), whose text holds TABLEINFO for a
  // table section, and whose table flag is set.
  bool hasMaster = false;
  bool tableSection = false;
  bool tableMaster = false;
  // The generator's settings of the run.
  bool reportMode = true;
  bool optimizeReport = false;
  bool paraMarkerAfterRepeat = false;
};

// Writes one block; true on success.
bool ExpandLinkBody(BlockWalk& walk, VormReportDocument& report, const LinkBodyOptions& options);

// The block is a table section: it has a MASTER whose text holds TABLEINFO.
bool IsTableSection(bool hasMaster, const VormString& masterText);
