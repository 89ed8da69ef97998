// Sections whose REPEAT reaches across table cells without the table's
// description. A MASTER section repeats table rows only when its MASTER's
// text carries the table's description (TABLEINFO), which Add Command writes
// for a REPEAT over a table row; every other section is written as text.
// Written as text, a REPEAT over a whole row, over some cells of a row or
// from before a table into it would put each block's text into the row's
// end mark or across cells the block does not own: the word processor
// refuses it midway. A template holding such a section is refused before
// anything is written, naming its REPEAT.
#pragma once

class AnnotationCommandList;
class AnnotationCommand;

namespace vorm::generator {

// The REPEAT of the first section of `list` (read with its marks' positions
// and pairs) whose MASTER's text has no table description and whose REPEAT
// region begins or ends in a table but does not lie in one cell; nullptr
// when there is none. The selection moves.
AnnotationCommand* RepeatAcrossCells(const AnnotationCommandList& list);

}  // namespace vorm::generator
