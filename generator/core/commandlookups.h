// Lookups over the command list shared by the binding walk, the LIMIT
// regions and the condition prompts: a region entry's partner, whether a
// REPEAT belongs to the MASTER before it, and the MASTER of a source name
// or of an OMIT or OTHERWISE.
//
// Failure: "not found" is a false result; the MASTER lookups set
// kStatusSourceNotFound with the name as text, or a REPEAT parse status.
#pragma once

#include "base/status.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"  // MasterAsRepeatText, which the lookups use
#include "generator/core/annotationcommandlist.h"

namespace vorm::generator {

// From the current entry to the next (previous) entry equal to it, which is
// left current; false with the entry current again when there is none.
bool SeekPartnerForward(AnnotationCommandList& list);
bool SeekPartnerBackward(AnnotationCommandList& list);
// The current REPEAT start belongs to a MASTER before it with nothing but
// whole LINK regions between, whose text body begins with the REPEAT's
// body; true leaves that MASTER current.
bool IsRepeatOfMaster(AnnotationCommandList& list);
// The MASTER whose REPEAT is named `name`: the first MASTER inside the
// current region, or the start of the closed MASTER region whose end is the
// first MASTER before the current entry (a MASTER start met first, around
// the entry, is not found). The current entry is kept.
bool FindMasterInside(AnnotationCommandList& list, AnnotationCommand*& out, VormStatus& status, const VormString& name);
bool FindMasterBefore(AnnotationCommandList& list, AnnotationCommand*& out, VormStatus& status, const VormString& name);
// The MASTER by which an OMIT (inside its region) or an OTHERWISE (before
// it) decides, from the LIMIT's start entry: the one whose REPEAT the
// LIMIT's source names. A LIMIT named after the REPEAT itself, as older
// documents may hold it, finds it by that name when its source names none.
// Failure as above, naming the source.
bool FindMasterOfLimit(AnnotationCommandList& list, const Stipulator& limit, AnnotationCommand*& out,
                       VormStatus& status);

}  // namespace vorm::generator
