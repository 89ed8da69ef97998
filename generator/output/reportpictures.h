// The pictures a report links to, kept beside it.
//
// Without SaveGraphics a report links to its pictures instead of holding
// them. The files the domains write are theirs and may be temporary (the
// data services write into the user-data folder's temp folder), so a
// report never links to them: each picture is copied into the folder named
// after the report, `<report file name>.pictures` beside it (sampleRpt.docx
// keeps sampleRpt.docx.pictures), and the report links to the copy by a
// name relative to its own folder. The report and that folder can thus be
// moved or copied elsewhere together. A copy is named after its content
// (picture-<16 hex digits>.<format>): the same picture is kept once, and a
// run that fails halfway never overwrites a picture the earlier report
// shows. When a report is made again, the copies that neither the new
// report nor the document it was made from links to go (the folder too
// when nothing is left in it); a user's own files in the folder stay.
// With SaveGraphics the pictures are stored in the report and no folder is
// needed.
#pragma once

#include <vector>

#include "base/status.h"
#include "base/vormstring.h"

// The folder of the linked pictures of the document at `documentPath`.
VormString ReportPictureFolder(const VormString& documentPath);

// What keeping one picture made: the picture folder, the copy (neither
// when the same picture was kept there before), by full path; empty when
// nothing was made.
struct MadePictures {
  VormString folder;
  VormString copy;
};

// Copies the picture file `picture` into the picture folder of the
// document at `documentPath` (made when missing) and gives in `link` the
// copy's name relative to the document's folder, and in `made` what it
// made. A file that cannot be read, or a folder or copy that cannot be
// written, is a failed status saying which.
VormStatus KeepPictureBesideReport(const VormString& documentPath, const VormString& picture, VormString& link,
                                   MadePictures* made = nullptr);

// Removes the half-written copies (".COPYNAME.PID.part") that runs which
// ended before they finished writing them (killed runs) left in the
// picture folder of the document at `documentPath`: those whose process no
// longer runs and whose lock no process holds. Other files stay.
void RemoveHalfWrittenPicturesOfEndedRuns(const VormString& documentPath);

// Removes what a run whose report is not kept made (the copies of `made`,
// then their folders that the run made, when that leaves them empty). A
// copy the run did not make, another run's or the user's, stays, as does a
// folder the run did not make. Failures to remove are passed over.
void RemoveMadePictures(const std::vector<MadePictures>& made);

// Removes the picture copies of the document's picture folder that none of
// `linked` (full paths) names, and the folder when that leaves it empty.
// Files of other names are the user's and stay. Failures to remove are
// passed over: a stale copy is no loss.
void RemoveStalePictures(const VormString& documentPath, const std::vector<VormString>& linked);

// Removes the picture files a run's domains wrote into `tempFolder` (the
// user-data folder's temp folder, where the data services and the bridge
// draw pictures) once the report no longer needs them, and the folder of
// each when that leaves it empty. A file outside `tempFolder`, a link, or a
// folder that is not empty stays. Failures to remove are passed over.
void RemoveDomainPictures(const VormString& tempFolder, const std::vector<VormString>& files);

// Removes the picture files that runs of processes which have ended (runs
// that were killed) left in the picture folders of the temp folder
// (`<temp folder>/<domain>/<document>.images`, named after their process
// with kDrawnPicturePrefix), and each such folder when that leaves it
// empty. Files of running processes, and other files, stay.
void RemoveDomainPicturesOfEndedRuns(const VormString& tempFolder);
