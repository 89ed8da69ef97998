// A command of the template in the words its writer sees it in ("DISPLAY
// part.Name", "LIMIT steel to FileRecord along part where ..."), for the
// messages that say which command failed: never its stored form.
#pragma once

#include "base/vormstring.h"
#include "generator/core/annotationcommand.h"

namespace vorm::generator {

// The command as the template shows it; its stored text only for a kind
// that has no words of its own (a LINK, a MASTER).
VormString CommandWords(const AnnotationCommand& entry);

// The command as its writer knows it: an end mark by its keyword and the
// command it ends ("ENDREP REPEAT part ..."), a LINK by the record it
// names ("LINK FileRecord K-3").
VormString CommandAsShown(const AnnotationCommand& entry);

// The command as its writer knows it and the place of its mark, as
// WithCommandWordsAndPlace says it (`DISPLAY part.Name, before "..."`); the
// command alone when the place cannot be read.
VormString CommandAndPlace(const AnnotationCommand& entry);

// The record a LINK's stored text names, as its class and key
// ("FileRecord K-3"); the text as it is when it reads otherwise.
VormString RecordOfLink(const VormString& locator);

// `message` (a sentence of its own) with the command it is about: the
// sentence's full stop gives way to the command in parentheses, so that a
// reason can follow after a colon.
VormString WithCommandWords(const VormString& message, const AnnotationCommand& entry);

// The same for the shipped message `message`.
VormString WithCommand(unsigned message, const AnnotationCommand& entry);

// The same with the place of the command's mark as well: the words after
// it in its paragraph (`before "..."`), else those before it (`after
// "..."`), read from the document that holds the template's comments. No
// place when that document or its text cannot be read.
VormString WithCommandWordsAndPlace(const VormString& message, const AnnotationCommand& entry);

}  // namespace vorm::generator
