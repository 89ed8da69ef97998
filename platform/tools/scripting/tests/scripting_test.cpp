// The script runtime's file-system object as its clients meet it: created by
// ProgID after registration, reached through its interfaces and by name,
// over a small folder tree that the test builds.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_text.h"
#include "platform/tools/scripting/errors.h"
#include "platform/tools/scripting/scripting_interfaces.h"
#include "platform/win/modules.h"

namespace {

namespace fs = std::filesystem;
using namespace Scripting;
using vorm::testing::Catch;
using vorm::testing::TextOf;

constexpr DWORD kInProcess = 1;  // CLSCTX_INPROC_SERVER, as the adapter asks

// A name that is no UTF-8: it must still travel through BSTRs and back.
const std::string kBadName = std::string("bad") + char(0xFF) + ".txt";
// The name mixes characters of two and three UTF-8 bytes with a space, so a byte count taken for a
// character count would show up.
const std::string kUnicodeName = "Grüße ☃.txt";
// The clef lies outside the Basic Multilingual Plane: four bytes in UTF-8 and a surrogate pair in
// UTF-16. The CR LF and the plain LF must both come back unchanged from ReadAll.
const std::string kUnicodeText = "Straße — naïve ☃ 𝄞\r\nzweite Zeile\n";

constexpr const char* kServerFile = "libVormScripting.so";

std::string ServerPath() { return vorm::testing::BuildLibraryFolder() + "/" + kServerFile; }

// Returns void because a gtest ASSERT macro leaves its function with a plain return.
void RegisterServer() { ASSERT_TRUE(vorm::testing::RegisterBuildServer(kServerFile)); }

// Copies by the stored length and not up to the first NUL, so embedded U+0000 characters and lone
// surrogates survive the comparison.
std::u16string U16(const _bstr_t& text) {
  // A _bstr_t without a string converts to a null pointer, which is treated as an empty text.
  const OLECHAR* p = text;
  return p ? std::u16string(p, text.length()) : std::u16string();
}

// A path's UTF-16 form as the object gives it: bytes that are no UTF-8 as
// U+DC00 + byte.
_bstr_t PathBstr(const std::string& utf8Part, const std::string& rawTail = {}) {
  // The first part goes through the normal conversion and must be valid UTF-8; bytes that are not
  // belong in rawTail.
  std::u16string text = U16(_bstr_t(utf8Part.c_str()));
  // The loop variable is unsigned so that 0xFF counts as 255 and not as a negative value. The tail
  // "\xFF.txt" becomes U+DCFF followed by ".txt". Each byte from 0x80 up is mapped by itself, so a
  // valid multi-byte sequence must not be passed here.
  for (unsigned char c : rawTail) text += c < 0x80 ? char16_t(c) : char16_t(0xDC00 + c);
  // With false the _bstr_t takes over the new BSTR instead of copying it, and frees it later.
  return _bstr_t(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), false);
}

// Builds a BSTR from UTF-16 units as they are, with an explicit length, so that a test can pass a
// NUL or an unpaired surrogate that no conversion from a narrow string would produce.
_bstr_t Raw(const std::u16string& text) {
  return _bstr_t(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), false);
}

// The effective capabilities that let root read anything are dropped for
// the calling thread while this lives, so permission checks hold for root.
class WithoutAccessOverride {
 public:
  // Saves the thread's capability sets and then clears two effective bits. If either system call
  // fails, dropped_ stays false and the rights are left as they were, so a caller has to probe
  // whether the drop took effect.
  WithoutAccessOverride() {
    // Version 3 describes 64 capabilities in two 32-bit blocks, hence the arrays of two. The
    // header's pid stays 0, which means the calling thread.
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Both capabilities have numbers below 32, so their bits are in the first block. The permitted
    // set is not touched; that is what lets the destructor raise the effective bits again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutAccessOverride() {
    // Restores the saved sets just when the constructor changed them; otherwise saved_ might still
    // be all zero, and setting it would take rights away.
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  // A copy would restore the capabilities a second time, at the end of its own life.
  WithoutAccessOverride(const WithoutAccessOverride&) = delete;
  WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// Each test has a fresh tree:
//   tree/ README  .profile  archive.tar.gz  a..b  Zebra.txt  a.txt
//         Grüße ☃.txt  bad<FF>.txt  empty.txt  link-to-a.txt -> a.txt
//         broken -> nowhere  pipe (a FIFO)
//         docs/ nested/ deep.txt     Äpfel/     .hidden/     link-to-docs -> docs
class ScriptingTest : public ::testing::Test {
 protected:
  // The order matters: the server must be registered before the ProgID can be looked up, and the
  // tree is complete before the object is created.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    RegisterServer();
    tree_ = vorm::testing::NewFolder("tree");
    for (const char* name : {"README", ".profile", "archive.tar.gz", "a..b", "Zebra.txt", "a.txt"})
      Write(name, std::string("content of ") + name);
    Write(kUnicodeName, kUnicodeText);
    Write(kBadName, "x");
    Write("empty.txt", "");
    // No earlier step makes docs/nested, so this relies on WriteFile creating missing parent
    // folders.
    Write("docs/nested/deep.txt", "deep");
    fs::create_directories(tree_ + "/Äpfel");
    fs::create_directories(tree_ + "/.hidden");
    // The link targets are relative and therefore resolve from the folder that holds the link,
    // wherever the tree was created.
    fs::create_symlink("a.txt", tree_ + "/link-to-a.txt");
    fs::create_symlink("nowhere", tree_ + "/broken");
    fs::create_directory_symlink("docs", tree_ + "/link-to-docs");
    ASSERT_EQ(mkfifo((tree_ + "/pipe").c_str(), 0644), 0);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Scripting.FileSystemObject", &clsid), S_OK);
    // The object is asked for directly as IFileSystem. The raw pointer owns one reference, which
    // TearDown gives back.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, kInProcess, IFileSystem::iid, reinterpret_cast<void**>(&fso_)), S_OK);
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so the pointer may still be null.
    // The smart pointers local to a test body are gone by now; this is the fixture's own
    // reference, and it must go before the server is asked whether it can unload.
    if (fso_) fso_->Release();
    // Every object handed out has been released: none may outlive the test.
    HMODULE server = LoadLibraryA(ServerPath().c_str());
    ASSERT_NE(server, nullptr);
    auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllCanUnloadNow"));
    // A server without the exported function counts as a failure too, since E_FAIL is not S_OK. A
    // reference leaked by a test shows up here and not in the test's own checks.
    EXPECT_EQ(canUnload ? canUnload() : E_FAIL, S_OK) << "objects of the server outlived the test";
    FreeLibrary(server);
    vorm::com::ResetRuntimeForTests();
  }

  void Write(const std::string& name, const std::string& content) {
    vorm::testing::WriteFile(tree_ + "/" + name, content);
  }

  // The names of a collection's items, in enumeration order.
  template <class Item, class Collection>
  std::vector<std::u16string> Names(Collection* collection) {
    // Constructing the pointer from the returned IUnknown queries it for IEnumVARIANT.
    IEnumVARIANTPtr items(collection->Get_NewEnum());
    std::vector<std::u16string> names;
    _variant_t item;
    ULONG fetched = 0;
    // GetAddress clears the variant before handing out its address, so the item of the previous
    // round is released before the next one is written.
    while (items->Next(1, item.GetAddress(), &fetched) == S_OK) {
      EXPECT_EQ(item.vt, VT_DISPATCH);
      // The conversion queries the item for the requested interface, so a file listed among
      // folders, or the reverse, leaves the pointer empty and fails the check below.
      _com_ptr_t<Item> object(item);
      EXPECT_TRUE(object);
      // The interfaces have no member for the bare name, so it is cut from the path. This also
      // sends each listed path back through the object, including the one that is no UTF-8.
      names.push_back(U16(fso_->GetFileName(object->GetPath())));
    }
    return names;
  }

  std::string tree_;
  IFileSystem* fso_ = nullptr;
};

TEST_F(ScriptingTest, RegistrationNamesTheServerOfTheProgId) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Scripting.FileSystemObject", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_FileSystemObject);
  // The object answers its interface and late binding, and reports errors.
  IDispatchPtr dispatch(fso_);
  EXPECT_TRUE(dispatch);
  ISupportErrorInfoPtr support(fso_);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IFileSystem::iid), S_OK);
}

// Each path is asked both ways, so a wrong answer of either kind is caught. The empty path and the
// path that runs through a regular file must answer false without raising an error.
TEST_F(ScriptingTest, ExistenceOfFilesAndFolders) {
  struct Case {
    std::string path;
    bool file;
    bool folder;
  } cases[] = {
      {tree_ + "/a.txt", true, false},
      {tree_ + "/docs", false, true},
      {tree_ + "/docs/", false, true},
      {tree_ + "/docs/nested/../nested/deep.txt", true, false},
      {tree_ + "/" + kUnicodeName, true, false},
      {tree_ + "/link-to-a.txt", true, false},   // links are followed
      {tree_ + "/link-to-docs", false, true},
      {tree_ + "/broken", false, false},         // a broken link is nothing
      {tree_ + "/pipe", false, false},           // nor is a pipe
      {tree_ + "/missing", false, false},
      {tree_ + "/a.txt/below", false, false},
      {"/", false, true},
      {"", false, false},
      {tree_ + "\\docs\\nested\\deep.txt", true, false},  // `\` separates when no such name exists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // VARIANT_TRUE is -1, so the expected bool is translated rather than compared directly.
    EXPECT_EQ(fso_->FileExists(c.path.c_str()), c.file ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(fso_->FolderExists(c.path.c_str()), c.folder ? VARIANT_TRUE : VARIANT_FALSE);
  }
}

// These paths need not exist, as the parts come from the text. In "a..b" the last dot is the
// second one, giving "a." and "b"; in ".profile" it is the first character, giving an empty base
// name. A dot in a folder's name, as in "/data/a.b/c", does not count, and ".." is kept whole as a
// base name.
TEST_F(ScriptingTest, NamePartsFollowTheLastDot) {
  struct Case {
    std::string path, fileName, baseName, extension;
  } cases[] = {
      {"/data/report.final.txt", "report.final.txt", "report.final", "txt"},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
      {"/data/README", "README", "README", ""},
      {"/home/u/.profile", ".profile", "", "profile"},
      {"/data/a..b", "a..b", "a.", "b"},
      {"/data/name.", "name.", "name", ""},
      {"/data/a.b/c", "c", "c", ""},
      {"/data/folder.d/", "folder.d", "folder", "d"},
      {"/data/..", "..", "..", ""},
      {"/", "", "", ""},
      {"", "", "", ""},
      {"/data/Grüße ☃.txt", "Grüße ☃.txt", "Grüße ☃", "txt"},
      {"dir\\sub\\file.txt", "file.txt", "file", "txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TextOf(fso_->GetFileName(c.path.c_str())), c.fileName);
    EXPECT_EQ(TextOf(fso_->GetBaseName(c.path.c_str())), c.baseName);
    EXPECT_EQ(TextOf(fso_->GetExtensionName(c.path.c_str())), c.extension);
  }
}

TEST_F(ScriptingTest, BackslashIsAPlainCharacterOfAnExistingName) {
  // The file has to exist before the calls below. Without it the backslash would separate, and the
  // name would be "name.txt", as with "dir\\sub\\file.txt" in the test of the name parts.
  Write("odd\\name.txt", "x");
  const std::string path = tree_ + "/odd\\name.txt";
  EXPECT_EQ(fso_->FileExists(path.c_str()), VARIANT_TRUE);
  EXPECT_EQ(TextOf(fso_->GetFileName(path.c_str())), "odd\\name.txt");
  EXPECT_EQ(TextOf(fso_->GetFile(path.c_str())->GetPath()), path);
}

TEST_F(ScriptingTest, FoldersAndFilesReportAbsolutePathsParentsAndTheDrive) {
  // "nested/.." cancels out and the extra separators at the end are dropped, which leaves the path
  // of docs.
  IFolderPtr docs = fso_->GetFolder((tree_ + "/docs/nested/..//").c_str());
  EXPECT_EQ(TextOf(docs->GetPath()), tree_ + "/docs");
  EXPECT_EQ(docs->GetIsRootFolder(), VARIANT_FALSE);
  EXPECT_EQ(TextOf(docs->GetParentFolder()->GetPath()), tree_);
  EXPECT_EQ(TextOf(docs->GetDrive()->GetDriveLetter()), "");

  IFilePtr deep = fso_->GetFile((tree_ + "/docs/nested/deep.txt").c_str());
  EXPECT_EQ(TextOf(deep->GetPath()), tree_ + "/docs/nested/deep.txt");
  EXPECT_EQ(TextOf(deep->GetParentFolder()->GetPath()), tree_ + "/docs/nested");
  EXPECT_EQ(TextOf(deep->GetDrive()->GetDriveLetter()), "");

  IFolderPtr root = fso_->GetFolder("/");
  EXPECT_EQ(TextOf(root->GetPath()), "/");
  EXPECT_EQ(root->GetIsRootFolder(), VARIANT_TRUE);
  // The root's parent is a null pointer with a success code, so the wrapper returns an empty smart
  // pointer and raises nothing.
  EXPECT_FALSE(root->GetParentFolder());
  // "/tmp/..//tmp" comes down to "/tmp", a folder directly below the root, so its parent must be
  // exactly "/" and not an empty text.
  IFolderPtr top = fso_->GetFolder("/tmp/..//tmp");
  EXPECT_EQ(TextOf(top->GetParentFolder()->GetPath()), "/");
}

TEST_F(ScriptingTest, RelativePathsStartAtTheCurrentFolder) {
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the checks. Reading
  // the paths after that also shows that the objects fixed their absolute paths when they were
  // created.
  fs::current_path(tree_ + "/docs");
  IFilePtr file = fso_->GetFile("nested/deep.txt");
  IFolderPtr up = fso_->GetFolder("..");
  IFolderPtr here = fso_->GetFolder(".");
  const bool exists = fso_->FileExists("../a.txt") == VARIANT_TRUE;
  fs::current_path(before);
  EXPECT_EQ(TextOf(file->GetPath()), tree_ + "/docs/nested/deep.txt");
  EXPECT_EQ(TextOf(up->GetPath()), tree_);
  EXPECT_EQ(TextOf(here->GetPath()), tree_ + "/docs");
  EXPECT_TRUE(exists);
}

TEST_F(ScriptingTest, ListingsAreSortedBytewiseAndHoldOnlyFilesAndFolders) {
  const auto names = [](std::initializer_list<const char*> texts) {
    std::vector<std::u16string> out;
    for (const char* text : texts) out.push_back(U16(_bstr_t(text)));
    return out;
  };
  IFolderPtr tree = fso_->GetFolder(tree_.c_str());
  // The order is that of the first UTF-8 bytes: "." is 0x2E, "d" 0x64, "l" 0x6C, and "Ä" starts
  // with 0xC3. A sort by language rules would put "Äpfel" elsewhere.
  EXPECT_EQ(Names<IFolder>(tree->GetSubFolders().GetInterfacePtr()),
            names({".hidden", "docs", "link-to-docs", "Äpfel"}));
  // Capitals come before small letters, so "Zebra.txt" precedes "a..b". That name precedes "a.txt"
  // because the third byte is 0x2E against 0x74. The pipe and the broken link must be missing.
  std::vector<std::u16string> files = names({".profile", "Grüße ☃.txt", "README", "Zebra.txt", "a..b", "a.txt",
                                             "archive.tar.gz", "empty.txt", "link-to-a.txt"});
  // The name that is no UTF-8 cannot go through the lambda's narrow conversion, so it is built
  // apart. Position 7 lies between "archive.tar.gz" at 6 and "empty.txt".
  files.insert(files.begin() + 7, U16(PathBstr("bad", "\xFF.txt")));
  EXPECT_EQ(Names<IFile>(tree->GetFiles().GetInterfacePtr()), files);
  // An empty folder lists nothing; each item leads on.
  EXPECT_TRUE(Names<IFile>(fso_->GetFolder((tree_ + "/Äpfel").c_str())->GetFiles().GetInterfacePtr()).empty());
  IFolderPtr docs = fso_->GetFolder((tree_ + "/docs").c_str());
  EXPECT_EQ(Names<IFolder>(docs->GetSubFolders().GetInterfacePtr()), names({"nested"}));
}

TEST_F(ScriptingTest, TheEnumeratorFetchesSkipsResetsAndClones) {
  IFolderPtr tree = fso_->GetFolder(tree_.c_str());
  // The tree has four subfolders, in the order .hidden, docs, link-to-docs, Äpfel; the counts
  // below rest on that.
  IEnumVARIANTPtr items(tree->GetSubFolders()->Get_NewEnum());
  ASSERT_TRUE(items);
  VARIANT got[3] = {};
  ULONG fetched = 0;
  ASSERT_EQ(items->Next(3, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 3u);
  // Plain VARIANTs do not release what they hold. Without this the folder objects would stay alive
  // and fail the unload check in TearDown.
  for (VARIANT& v : got) VariantClear(&v);
  IEnumVARIANT* clone = nullptr;
  // The clone is taken after three items, so it must deliver the fourth even though the original
  // moves on to the end first.
  ASSERT_EQ(items->Clone(&clone), S_OK);
  IEnumVARIANTPtr copy(clone, false);
  ASSERT_EQ(items->Next(3, got, &fetched), S_FALSE);  // one left of four
  EXPECT_EQ(fetched, 1u);
  // The last fetch filled one element; the other two are still empty from the clearing above.
  VariantClear(&got[0]);
  EXPECT_EQ(items->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // The clone stays where the original was.
  _variant_t last;
  // The fetched count may be null when a single item is asked for.
  ASSERT_EQ(copy->Next(1, last.GetAddress(), nullptr), S_OK);
  EXPECT_EQ(TextOf(IFolderPtr(last)->GetPath()), tree_ + "/Äpfel");
  EXPECT_EQ(items->Reset(), S_OK);
  // After the reset, skipping three of four leaves one, so a skip of two falls short and answers
  // S_FALSE.
  EXPECT_EQ(items->Skip(3), S_OK);
  EXPECT_EQ(items->Skip(2), S_FALSE);
}

TEST_F(ScriptingTest, NamesThatAreNoUtf8TravelThereAndBack) {
  IFolderPtr tree = fso_->GetFolder(tree_.c_str());
  const _bstr_t expected = PathBstr(tree_ + "/bad", "\xFF.txt");
  IEnumVARIANTPtr items(tree->GetFiles()->Get_NewEnum());
  _variant_t item;
  bool found = false;
  while (items->Next(1, item.GetAddress(), nullptr) == S_OK) {
    const _bstr_t path = IFilePtr(item)->GetPath();
    // The comparison is made in UTF-16, where the odd byte is visible as U+DCFF.
    if (U16(path) != U16(expected)) continue;
    found = true;
    // The path is handed back exactly as the listing gave it, which is the round trip that the
    // mapping exists for.
    EXPECT_EQ(fso_->FileExists(path), VARIANT_TRUE);
    EXPECT_EQ(U16(fso_->GetFile(path)->GetPath()), U16(expected));
    EXPECT_EQ(U16(fso_->GetBaseName(path)), U16(PathBstr("bad", "\xFF")));
  }
  // Without this check the test would pass if the listing left the name out.
  EXPECT_TRUE(found);
  // A NUL or a lone surrogate of no byte cannot be a Linux name.
  for (const std::u16string& bad : {std::u16string(u"/tmp/a") + char16_t(0) + u"b", std::u16string(u"/tmp/\xD800x"),
                                    std::u16string(u"/tmp/\xDC41")}) {
    // U+D800 is outside the range used for bytes. U+DC41 would stand for 0x41, a plain "A", which
    // is valid UTF-8 and so never travels as a surrogate. GetFileName refuses them as well, though
    // it does not need the entry to exist.
    EXPECT_EQ(Catch([&] { fso_->FileExists(Raw(bad)); }).hr, CTL_E_BADFILENAMEORNUMBER);
    EXPECT_EQ(Catch([&] { fso_->GetFile(Raw(bad)); }).hr, CTL_E_BADFILENAMEORNUMBER);
    EXPECT_EQ(Catch([&] { fso_->GetFileName(Raw(bad)); }).hr, CTL_E_BADFILENAMEORNUMBER);
  }
}

TEST_F(ScriptingTest, TextStreamsReadTheRestOfTheFileAsUtf8) {
  IFilePtr file = fso_->GetFile((tree_ + "/" + kUnicodeName).c_str());
  ITextStreamPtr stream = file->OpenAsTextStream(ForReading, TristateFalse);
  EXPECT_EQ(U16(stream->ReadAll()), U16(_bstr_t(kUnicodeText.c_str())));
  EXPECT_EQ(U16(stream->ReadAll()), u"");  // at the end: nothing more

  EXPECT_EQ(U16(fso_->GetFile((tree_ + "/empty.txt").c_str())->OpenAsTextStream()->ReadAll()), u"");

  // Bytes that are no UTF-8 read as the old Western code page; NUL stays.
  Write("mixed.txt", std::string("caf\xE9 \x80 ok \xC3\xA9 \xC3") + '\0' + "z");
  // 0xE9 before a space is no complete sequence and reads as é; 0x80 reads as the euro sign. 0xC3
  // 0xA9 is valid UTF-8 and gives one é, while the last 0xC3 is followed by a NUL instead of a
  // continuation byte and reads as Ã.
  EXPECT_EQ(U16(fso_->GetFile((tree_ + "/mixed.txt").c_str())->OpenAsTextStream()->ReadAll()),
            std::u16string(u"caf\u00E9 \u20AC ok \u00E9 \u00C3") + char16_t(0) + u"z");

  // An open stream still reads a file removed since.
  ITextStreamPtr open = fso_->GetFile((tree_ + "/README").c_str())->OpenAsTextStream();
  // The file goes after the stream is opened but before the first ReadAll, so the stream cannot
  // depend on finding the path again.
  fs::remove(tree_ + "/README");
  EXPECT_EQ(TextOf(open->ReadAll()), "content of README");
}

// Mode 3 and format 7 are not values of the enumerations and count as invalid arguments, unlike
// the known values that are merely not available. The first case expects S_OK, which stands for no
// error raised.
TEST_F(ScriptingTest, OnlyReadingInTheSingleByteFormatIsOffered) {
  IFilePtr file = fso_->GetFile((tree_ + "/a.txt").c_str());
  struct Case {
    LONG mode, format;
    HRESULT hr;
  } cases[] = {
      {ForReading, TristateUseDefault, S_OK},
      {ForWriting, TristateFalse, E_NOTIMPL},
      {ForAppending, TristateFalse, E_NOTIMPL},
      {ForReading, TristateTrue, E_NOTIMPL},
      {3, TristateFalse, CTL_E_ILLEGALFUNCTIONCALL},
      {ForReading, 7, CTL_E_ILLEGALFUNCTIONCALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "," << c.format);
    EXPECT_EQ(Catch([&] { file->OpenAsTextStream(c.mode, c.format); }).hr, c.hr);
  }
}

TEST_F(ScriptingTest, MissingEntriesGiveTheRuntimesCodesWithErrorInformation) {
  struct Case {
    std::string path;
    bool asFile;
    HRESULT hr;
  } cases[] = {
      {tree_ + "/missing.txt", true, CTL_E_FILENOTFOUND},
      {tree_ + "/missing", false, CTL_E_PATHNOTFOUND},
      {tree_ + "/docs", true, CTL_E_FILENOTFOUND},      // a folder is no file
      {tree_ + "/a.txt", false, CTL_E_PATHNOTFOUND},    // and a file no folder
      {tree_ + "/pipe", true, CTL_E_FILENOTFOUND},
      {tree_ + "/broken", true, CTL_E_FILENOTFOUND},
      {tree_ + "/a.txt/x", false, CTL_E_PATHNOTFOUND},
      {"", true, CTL_E_FILENOTFOUND},
      {std::string(5000, 'x'), true, CTL_E_BADFILENAMEORNUMBER},
  };
  for (const Case& c : cases) {
    // The trace is cut to 100 characters because one of the paths has 5000.
    SCOPED_TRACE(c.path.substr(0, 100));
    try {
      if (c.asFile)
        fso_->GetFile(c.path.c_str());
      else
        fso_->GetFolder(c.path.c_str());
      ADD_FAILURE() << "no error";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), c.hr);
      // ErrorInfo hands out a reference of its own, which the smart pointer takes over.
      IErrorInfoPtr info(e.ErrorInfo(), false);
      ASSERT_TRUE(info);
      GUID guid{};
      info->GetGUID(&guid);
      // The wrapper raises with the interface's identifier, and the error object must name the
      // same one.
      EXPECT_EQ(guid, IFileSystem::iid);
      EXPECT_EQ(TextOf(e.Source()), "Scripting.FileSystemObject");
      // The overlong path is not required to appear in its description. For the empty path the
      // search succeeds at position 0 whatever the text is.
      if (c.hr != CTL_E_BADFILENAMEORNUMBER) {
        EXPECT_NE(TextOf(e.Description()).find(c.path), std::string::npos);
      }
    }
  }
  EXPECT_EQ(Catch([&] { fso_->GetFile((tree_ + "/none").c_str()); }).description,
            "File not found: " + tree_ + "/none");
}

TEST_F(ScriptingTest, EntriesThatVanishGiveCleanErrors) {
  IFilePtr file = fso_->GetFile((tree_ + "/a.txt").c_str());
  IFolderPtr folder = fso_->GetFolder((tree_ + "/docs/nested").c_str());
  // The collection is fetched while the folder still exists. It reads the folder when enumerated,
  // so its failure comes from Get_NewEnum further down, whereas GetSubFolders on the vanished
  // folder fails at once.
  IFileCollectionPtr files = folder->GetFiles();
  fs::remove(tree_ + "/a.txt");
  fs::remove_all(tree_ + "/docs/nested");

  // What the objects hold stays; what needs the entry fails.
  EXPECT_EQ(TextOf(file->GetPath()), tree_ + "/a.txt");
  EXPECT_EQ(Catch([&] { file->GetParentFolder(); }).hr, CTL_E_FILENOTFOUND);
  EXPECT_EQ(Catch([&] { file->OpenAsTextStream(); }).hr, CTL_E_FILENOTFOUND);
  EXPECT_EQ(TextOf(folder->GetPath()), tree_ + "/docs/nested");
  EXPECT_EQ(folder->GetIsRootFolder(), VARIANT_FALSE);
  EXPECT_EQ(Catch([&] { folder->GetParentFolder(); }).hr, CTL_E_PATHNOTFOUND);
  EXPECT_EQ(Catch([&] { folder->GetSubFolders(); }).hr, CTL_E_PATHNOTFOUND);
  EXPECT_EQ(Catch([&] { files->Get_NewEnum(); }).hr, CTL_E_PATHNOTFOUND);

  // A file replaced by a pipe is no file any more, and opening it does not wait.
  IFilePtr zebra = fso_->GetFile((tree_ + "/Zebra.txt").c_str());
  fs::remove(tree_ + "/Zebra.txt");
  // Opening a pipe for reading normally blocks until a writer appears, so a stream that opened it
  // that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((tree_ + "/Zebra.txt").c_str(), 0644), 0);
  EXPECT_EQ(Catch([&] { zebra->OpenAsTextStream(); }).hr, CTL_E_FILENOTFOUND);
}

TEST_F(ScriptingTest, UnreadableEntriesGivePermissionDenied) {
  const std::string secret = tree_ + "/a.txt";
  const std::string closed = tree_ + "/docs";
  IFilePtr file = fso_->GetFile(secret.c_str());
  IFolderPtr folder = fso_->GetFolder(closed.c_str());
  chmod(secret.c_str(), 0);
  chmod(closed.c_str(), 0);
  // Declared outside the block so that the results can be checked after the rights are restored.
  vorm::testing::Raised read, list;
  {
    WithoutAccessOverride asUser;
    // (access() would ask with the real user's rights, which root's are.)
    const int probe = open(secret.c_str(), O_RDONLY);
    // If the file still opens, modes do not bind this process and the test would prove nothing.
    // The folder's mode is put back first so that the tree can be removed; the guard's destructor
    // restores the capabilities on the way out.
    if (probe >= 0) {
      close(probe);
      chmod(closed.c_str(), 0755);
      GTEST_SKIP() << "this process reads files whatever their mode";
    }
    read = Catch([&] { file->OpenAsTextStream(); });
    // Either call may raise: the check is on the code, not on whether the folder is refused when
    // the collection is made or when it is enumerated.
    list = Catch([&] { folder->GetSubFolders()->Get_NewEnum(); });
  }
  chmod(closed.c_str(), 0755);
  EXPECT_EQ(read.hr, CTL_E_PERMISSIONDENIED);
  EXPECT_EQ(read.description, "Permission denied: " + secret);
  EXPECT_EQ(list.hr, CTL_E_PERMISSIONDENIED);
}

// Late binding by name reaches the same members.
_variant_t Call(IDispatch* object, const char16_t* name, WORD kind, std::vector<_variant_t> args = {}) {
  // GetIDsOfNames takes pointers to non-const text, hence the cast.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  const HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) _com_issue_error(hr);
  // DISPPARAMS holds the arguments last to first: for OpenAsTextStream with {1, 0} the format 0
  // comes first and the mode 1 second. The elements are shallow copies; args still owns their
  // contents, so they must not be cleared, and args has to outlive the call.
  std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  _variant_t result;
  EXCEPINFO info{};
  const HRESULT call = object->Invoke(id, GUID_NULL, 0, kind, &params, &result, &info, nullptr);
  // The caller owns the strings of the EXCEPINFO. They are freed before the throw below, and
  // SysFreeString accepts null for those not filled in.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  // DISP_E_EXCEPTION just says that the member failed; the member's own code is in scode, and
  // raising that lets callers compare with the same codes as through the interfaces.
  if (FAILED(call)) _com_issue_error(call == DISP_E_EXCEPTION ? info.scode : call);
  return result;
}

TEST_F(ScriptingTest, MembersAnswerLateBindingByName) {
  IDispatchPtr fso(fso_);
  const std::string path = tree_ + "/" + kUnicodeName;
  // The name is written in lower case on purpose: names are matched without regard to case.
  EXPECT_EQ(Call(fso, u"fileexists", DISPATCH_METHOD, {_variant_t(path.c_str())}).boolVal, VARIANT_TRUE);
  EXPECT_EQ(TextOf(_bstr_t(Call(fso, u"GetExtensionName", DISPATCH_METHOD, {_variant_t("a.b.c")}))), "c");
  IDispatchPtr file(Call(fso, u"GetFile", DISPATCH_METHOD, {_variant_t(path.c_str())}));
  ASSERT_TRUE(file);
  EXPECT_EQ(TextOf(_bstr_t(Call(file, u"Path", DISPATCH_PROPERTYGET))), path);
  // 1 is ForReading and 0 is TristateFalse; late binding passes both explicitly, without the
  // defaults of the wrapper.
  IDispatchPtr stream(Call(file, u"OpenAsTextStream", DISPATCH_METHOD, {_variant_t(1), _variant_t(0)}));
  EXPECT_EQ(TextOf(_bstr_t(Call(stream, u"ReadAll", DISPATCH_METHOD))), kUnicodeText);
  IDispatchPtr parent(Call(file, u"ParentFolder", DISPATCH_PROPERTYGET));
  EXPECT_EQ(Call(parent, u"IsRootFolder", DISPATCH_PROPERTYGET).boolVal, VARIANT_FALSE);
  IDispatchPtr drive(Call(parent, u"Drive", DISPATCH_PROPERTYGET));
  EXPECT_EQ(TextOf(_bstr_t(Call(drive, u"DriveLetter", DISPATCH_PROPERTYGET))), "");
  IDispatchPtr folders(Call(parent, u"SubFolders", DISPATCH_PROPERTYGET));
  IEnumVARIANTPtr items(Call(folders, u"_NewEnum", DISPATCH_PROPERTYGET));
  EXPECT_TRUE(items);
  EXPECT_EQ(Catch([&] { Call(fso, u"GetFolder", DISPATCH_METHOD, {_variant_t((tree_ + "/none").c_str())}); }).hr,
            CTL_E_PATHNOTFOUND);
}

// What is thrown inside a method of the object (the standard library's
// failures) comes back through the object's guard as an HRESULT with error
// information naming the object, instead of crossing the COM call.
TEST_F(ScriptingTest, ThrownFailuresComeBackAsErrorsOfTheObject) {
  // The bad_alloc case expects a fixed description, while the other two expect the exception's own
  // text.
  struct Case {
    const char* name;
    std::function<void()> body;
    HRESULT hr;
    std::string description;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "The file-system object ran out of memory"},
      {"a string too long", [] { throw std::length_error("basic_string::_M_create"); }, E_FAIL,
       "basic_string::_M_create"},
      {"an index out of range", [] { throw std::out_of_range("index 7"); }, E_FAIL, "index 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guard is called directly with a throwing body, since these failures are hard to provoke
    // through a real method. The identifier passed in must come back in the error information.
    const HRESULT hr = vorm::scripting::Guarded(ITextStream::iid, [&]() -> HRESULT {
      c.body();
      return S_OK;
    });
    EXPECT_EQ(hr, c.hr);
    IErrorInfo* raw = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it, so each round sees the
    // error of its own case and not one left from before.
    ASSERT_EQ(GetErrorInfo(0, &raw), S_OK);
    IErrorInfoPtr info(raw, false);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_EQ(guid, ITextStream::iid);
    BSTR source = nullptr;
    BSTR description = nullptr;
    info->GetSource(&source);
    info->GetDescription(&description);
    // The getters return strings that the caller must free; the _bstr_t takes them over.
    EXPECT_EQ(TextOf(_bstr_t(source, false)), "Scripting.FileSystemObject");
    EXPECT_EQ(TextOf(_bstr_t(description, false)), c.description);
  }
  // What a method answers itself goes back as it is.
  EXPECT_EQ(vorm::scripting::Guarded(IFileSystem::iid, [] { return CTL_E_PATHNOTFOUND; }), CTL_E_PATHNOTFOUND);
}

}  // namespace
