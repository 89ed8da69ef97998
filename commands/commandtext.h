// The one-line readable text of a stored template command, under which the
// command-builder window lists it. The command is built again from its
// stored text against the loaded schema and its parts read; nothing is
// changed. A command that cannot be built (its domain not loaded, its class
// unknown, its text malformed) is still rendered, from the text alone where
// that is possible. The part renderers only read the status they are given
// and stop adding text once it is no longer success; they never set it.
#pragma once

#include "base/vormstring.h"
#include "commands/path.h"

class GeneralPredicate;
class Predicate;
class Primary;
class KeyList;
class VormStatus;

// The four stored kinds: OPEN (tags C, N), DISPLAY (F, X), REPEAT (R, Q) and
// LIMIT (S, OMIT and OTHERWISE included).
VormString RenderOpenText(const VormString& storedText);
VormString RenderDisplayText(const VormString& storedText);
VormString RenderRepeatText(const VormString& storedText);
VormString RenderLimitText(const VormString& storedText);

// ".step" for every relation of the path, by alias; empty for no steps.
VormString RenderPathText(RelationPath path);
VormString RenderExpressionText(const VormStatus& status, const Predicate& predicate);
VormString RenderValueText(const VormStatus& status, const Primary& primary);
// Shows only the first key: the line has room for one.
VormString RenderSortKeysText(const VormStatus& status, const KeyList& keys);
