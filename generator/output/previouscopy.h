// The previous copy of a document generated within itself: the document as
// it was before the run, kept beside it (samplePrev.docx beside
// sample.docx), and what a run that ended early left of it.
//
// A run saves the copy under a working name first
// (".samplePrev.docx.PID.before", PID the run's process), which serves as
// the template while the run writes. The copy takes its own name as soon
// as the run has saved the document (a run that fails or is cancelled
// before drops it, and the earlier previous copy stays): from then on it
// is the only copy of the document as it was, so nothing of the run's end
// (closing, opening the saved document again) may come first.
//
// A run that is killed, or dies of its own failure, leaves its working copy
// behind. The next run in the folder looks at each one whose process is
// gone (KeepCopiesOfEndedRuns): when the document was not written after
// the copy was made, the copy holds what the document holds and goes;
// otherwise it is the only copy of the document as it was and is kept,
// never removed. The working name is no save file's (it does not end in
// ".tmp"), so that the cleaners of the save files of killed writers never
// take it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "base/vormstring.h"

// The working name of the previous copy `copyPath` for this process.
VormString PreviousCopyWorkingPath(const VormString& copyPath);

// Why the previous copy at `copyPath` is not to be replaced, as a saved
// document is not: another program holds it locked ("it is in use by
// process PID (NAME); it was not replaced", EBUSY in `error`), or it is
// read-only ("it is read-only; it was not replaced", EACCES) or this
// process may not write it; "" (and 0) when nothing refuses, and when no
// copy is there.
std::string PreviousCopyRefusal(const std::string& copyPath, int* error = nullptr);

// Puts the working copy in place as the previous copy `copyPath`,
// replacing an earlier one; `keptAs` receives where it went. Answers 0, or
// the errno value of the failure to take that name: the copy then goes
// beside it as the first free "NAME (N).EXT" (`keptAs`), or stays where it
// is when even that fails (`keptAs` empty). An earlier copy that
// PreviousCopyRefusal refuses is not replaced (EBUSY or EACCES); `why`,
// when given, receives the reason of a failure in words.
int PutPreviousCopyInPlace(const VormString& workingPath, const VormString& copyPath, std::string& keptAs,
                           std::string* why = nullptr);

// A working copy that a run which ended early left, and where it went.
struct LeftCopy {
  std::string left;  // its path
  pid_t process = 0;
  std::string document;  // the document it is a copy of (its folder's file of that name)
  std::string copy;      // the previous copy it was to become
  // Where it is now: the previous copy's own name, or a name beside it
  // (samplePrev (2).docx); empty when it was removed, the document holding
  // the same, or when it could not be renamed (`error`, the errno value;
  // it stays where it is).
  std::string keptAs;
  int error = 0;
};

// Keeps the working copies in `folder` of runs that have ended: each goes
// where LeftCopy says. A copy takes the previous copy's own name when no
// newer previous copy stands there, none that PreviousCopyRefusal refuses,
// and `takenByThisRun` (the previous copy the calling run will write, if
// any) is not that name; otherwise, or when it cannot take that name, the
// first free "NAME (N).EXT" beside it.
// Answers what it found, removed copies included.
std::vector<LeftCopy> KeepCopiesOfEndedRuns(const std::string& folder, const std::string& takenByThisRun);

// The same for this run's own working copy at `workingPath`, when the run
// ends on an error before it finished or abandoned its report.
LeftCopy SettleWorkingCopy(const std::string& workingPath);
