/*
 * Checks worker threads, message boxes and the file and folder dialogs without a person at the
 * screen. Each dialog test installs a scripted driver holding the answers, runs the dialog
 * modally, then compares the result and asks the driver whether the script failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include "platform/mfc/filedialog.h"
#include "platform/mfc/winapp.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"

namespace {

// The script must be installed before the dialog opens; the driver is returned as well so that a
// test can read its transcript and failures afterwards.
std::shared_ptr<vorm::win::ScriptedDriver> Script(const std::string& text) {
  auto driver = vorm::win::ScriptedDriver::FromText(text);
  vorm::win::SetDialogDriver(driver);
  return driver;
}

struct ThreadRun {
  std::promise<DWORD> ran;
  std::atomic<bool> started{false};
};

UINT Work(LPVOID param) {
  auto* run = static_cast<ThreadRun*>(param);
  // started is atomic because the test reads it from its own thread while this one may be running.
  run->started = true;
  run->ran.set_value(GetCurrentThreadId());
  return 0;
}

}  // namespace

TEST(ThreadTest, AfxBeginThreadRunsTheProcedureOnItsOwnThread) {
  ThreadRun run;
  auto ran = run.ran.get_future();
  CWinThread* thread = AfxBeginThread(Work, &run, THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_ABOVE_NORMAL);
  // The id has to be read while the thread is still held, since after ResumeThread the object may
  // already be gone.
  DWORD id = thread->m_nThreadID;
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_FALSE(run.started);  // held until resumed
  EXPECT_EQ(thread->ResumeThread(), 1u);
  EXPECT_EQ(ran.get(), id);   // the thread deletes its CWinThread as it ends
}

TEST(AppTest, AfxMessageBoxGoesThroughTheDriverUnderTheApplicationsName) {
  CWinApp app("Vorm Word");
  EXPECT_EQ(AfxGetApp(), &app);
  auto driver = Script("messagebox no text \"Save the template?\"\n");
  EXPECT_EQ(AfxMessageBox("Save the template?", MB_YESNO | MB_ICONQUESTION), IDNO);
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].title, "Vorm Word");
  EXPECT_FALSE(driver->Failed());
}

TEST(FileDialogTest, TheChosenPathComesBackInItsParts) {
  std::string folder = vorm::testing::NewFolder("templates");
  // One line answers each dialog: the first path lacks an extension, so the default "doc" turns
  // report into report.doc, and the second line cancels.
  auto driver = Script("file " + folder + "/report\nfile cancel\n");
  CFileDialog save(FALSE, "doc", nullptr, OFN_HIDEREADONLY, "Documents (*.doc)|*.doc|All Files (*.*)|*.*||");
  save.m_ofn.lpstrInitialDir = folder.c_str();
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), folder + "/report.doc");
  EXPECT_EQ(save.GetFileName(), "report.doc");
  EXPECT_EQ(save.GetFileExt(), "doc");
  EXPECT_EQ(save.GetFileTitle(), "report");
  EXPECT_EQ(save.GetFolderPath(), folder);
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_FALSE(driver->Failed());
}

TEST(FileDialogTest, TheFolderPickerStartsInTheGivenFolder) {
  std::string folder = vorm::testing::NewFolder("picked");
  auto driver = Script("folder " + folder + "\nfolder cancel\n");
  CFolderPickerDialog picker("/srv/start");
  picker.m_title = "Template folder";
  ASSERT_EQ(picker.DoModal(), IDOK);
  EXPECT_EQ(picker.GetPathName(), folder);
  EXPECT_EQ(driver->Transcript().at(0).title, "Template folder");
  CFolderPickerDialog again;
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_FALSE(driver->Failed());
}
