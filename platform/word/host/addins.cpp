// Add-ins: COM add-ins connected at start from the registry, and the
// AddIns collection of global templates and add-in libraries.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/com/runtime.h"
#include "platform/win/codepage.h"
#include "platform/win/registry.h"
#include "platform/word/host/host.h"
#include "platform/word/host/hostimpl.h"
#include "platform/word/host/startup.h"

namespace vorm::word::host {

using om::Fail;
using om::Out;

namespace {

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool IsSharedLibrary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  return in.gcount() == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
}

class CAddIn : public om::Object<CAddIn, Word::AddIn> {
 public:
  CAddIn(WordHost* host, std::shared_ptr<AddInEntry> entry) : host_(host), entry_(std::move(entry)) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using A = Word::AddIn;
    static const DispMember table[] = {DispGet<CAddIn, &A::get_Name>("Name", 0),
                                       DispGet<CAddIn, &A::get_Path>("Path", 1),
                                       DispGet<CAddIn, &A::get_FullName>("FullName", 2),
                                       DispGet<CAddIn, &A::get_Installed>("Installed", 3),
                                       DispPut<CAddIn, &A::put_Installed>("Installed", 3),
                                       DispGet<CAddIn, &A::get_Compiled>("Compiled", 4),
                                       DispMethod<CAddIn, &A::raw_Delete>("Delete", 5),
                                       {}};
    return table;
  }
  HRESULT get_Name(BSTR* v) override {
    return Safely([&] { Out(v) = om::NewBstr(FileNameOf(entry_->fullName)); });
  }
  HRESULT get_Path(BSTR* v) override {
    return Safely([&] { Out(v) = om::NewBstr(std::filesystem::path(entry_->fullName).parent_path().string()); });
  }
  HRESULT get_FullName(BSTR* v) override {
    return Safely([&] { Out(v) = om::NewBstr(entry_->fullName); });
  }
  HRESULT get_Installed(VARIANT_BOOL* v) override {
    return Safely([&] { Out(v) = om::Bool(entry_->installed); });
  }
  HRESULT put_Installed(VARIANT_BOOL v) override {
    return Safely([&] {
      if (v && !entry_->installed) live().install(*entry_);
      if (!v && entry_->installed) live().uninstall(*entry_);
    });
  }
  HRESULT get_Compiled(VARIANT_BOOL* v) override {
    return Safely([&] { Out(v) = om::Bool(entry_->library); });
  }
  HRESULT raw_Delete() override {
    return Safely([&] { live().removeAddIn(*entry_); });
  }

 private:
  WordHost& live() {
    if (RunningWordHost() != host_) Fail(om::kErrObjectDeleted, "Object has been deleted.");
    return *host_;
  }
  WordHost* host_;
  std::shared_ptr<AddInEntry> entry_;
};

class CAddIns : public om::Object<CAddIns, Word::AddIns> {
 public:
  explicit CAddIns(WordHost* host) : host_(host) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using A = Word::AddIns;
    static const DispMember table[] = {DispGet<CAddIns, &A::get_Count>("Count", 1),
                                       DispMethodResult<CAddIns, &A::raw_Item>("Item", 0, "Index"),
                                       DispMethodResult<CAddIns, &A::raw_Add>("Add", 2, "FileName,Install", 1),
                                       {}};
    return table;
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(live().addIns().size()); });
  }
  HRESULT raw_Item(VARIANT* index, Word::AddIn** v) override {
    return Safely([&] {
      auto& list = live().addIns();
      if (index && (index->vt == VT_BSTR || index->vt == (VT_BYREF | VT_BSTR))) {
        const std::string name = om::TextArg(index, "", "Index");
        for (auto& e : list)
          if (SameName(FileNameOf(e->fullName), name) || SameName(e->fullName, name)) {
            om::Give(v, static_cast<Word::AddIn*>(Make<CAddIn>(host_, e)));
            return;
          }
        Fail(om::kErrNoSuchMember, "The requested member of the collection does not exist: " + name);
      }
      const LONG i = om::LongArg(index, 0, "Index");
      if (i < 1 || i > static_cast<LONG>(list.size()))
        Fail(om::kErrNoSuchMember, "The requested member of the collection does not exist: " + std::to_string(i));
      om::Give(v, static_cast<Word::AddIn*>(Make<CAddIn>(host_, list[i - 1])));
    });
  }
  HRESULT raw_Add(BSTR FileName, VARIANT* Install, Word::AddIn** v) override {
    return Safely([&] {
      auto entry = live().addAddIn(om::Utf8(FileName), om::BoolArg(Install, true, "Install"));
      om::Give(v, static_cast<Word::AddIn*>(Make<CAddIn>(host_, entry)));
    });
  }

 private:
  WordHost& live() {
    if (RunningWordHost() != host_) Fail(om::kErrObjectDeleted, "Object has been deleted.");
    return *host_;
  }
  WordHost* host_;
};

bool ReadDword(HKEY root, const std::string& key, const char* name, DWORD& value) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = sizeof value;
  const LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD;
}

std::vector<std::string> SubKeys(HKEY root, const std::string& key) {
  std::vector<std::string> out;
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(name, size);
  }
  RegCloseKey(k);
  return out;
}

std::string Describe(HRESULT hr) {
  std::string text;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR d = nullptr;
    if (SUCCEEDED(info->GetDescription(&d)) && d) text = om::Utf8(d);
    SysFreeString(d);
    info->Release();
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return text.empty() ? std::string("error ") + code : text + " (" + code + ")";
}

}  // namespace

HRESULT WordHost::GetAddIns(Word::AddIns** v) {
  if (!v) return E_POINTER;
  *v = Make<CAddIns>(this);
  return S_OK;
}

// Every add-in registered with load behaviour 3 is created and connected,
// then all hear OnAddInsUpdate, the application fires Startup, and all
// hear OnStartupComplete. One that fails is left out and reported.
void WordHost::loadComAddIns() {
  std::vector<std::string> seen;
  SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const std::string& progId : SubKeys(root, kAddInsKey)) {
      bool dup = false;
      for (const auto& s : seen) dup = dup || SameName(s, progId);
      if (dup) continue;
      seen.push_back(progId);
      DWORD behaviour = 0;
      if (!ReadDword(root, std::string(kAddInsKey) + "\\" + progId, "LoadBehavior", behaviour) || (behaviour & 3) != 3)
        continue;
      const std::u16string wide = vorm::win::ToUtf16(progId, CP_UTF8);
      CLSID clsid{};
      AddInDesignerObjects::IDTExtensibility2* object = nullptr;
      HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide.c_str()), &clsid);
      if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              AddInDesignerObjects::IDTExtensibility2::iid, reinterpret_cast<void**>(&object));
      if (SUCCEEDED(hr)) {
        hr = object->OnConnection(app_, AddInDesignerObjects::ext_cm_Startup, nullptr, &custom);
        if (FAILED(hr)) object->Release();
      }
      if (FAILED(hr)) {
        report("The add-in " + progId + " could not be loaded: " + Describe(hr));
        continue;
      }
      comAddIns_.push_back({progId, AddInDesignerObjects::IDTExtensibility2Ptr(object, false)});
    }
  }
  for (auto& a : comAddIns_) a.object->OnAddInsUpdate(&custom);
  fire(Word::kEventStartup, nullptr, 0);
  for (auto& a : comAddIns_) a.object->OnStartupComplete(&custom);
  SafeArrayDestroy(custom);
}

void WordHost::report(const std::string& problem) {
  problems_.push_back(problem);
  std::fprintf(stderr, "wordhost: %s\n", problem.c_str());
}

// The start-up folder's templates become global templates before the COM
// add-ins connect, so that those find them loaded.
void WordHost::loadStartupTemplates() {
  const std::string folder = StartupFolder();
  if (folder.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    report("The start-up folder " + folder + " does not exist; no global template was loaded from it.");
    return;
  }
  for (const std::string& path : StartupTemplates(folder)) {
    try {
      addAddIn(path, true);
    } catch (const om::Failure& e) {
      report("The start-up template " + path + " could not be loaded: " + e.what());
    }
  }
}

std::shared_ptr<AddInEntry> WordHost::addAddIn(const std::string& file, bool installNow) {
  if (file.empty()) Fail(E_INVALIDARG, "AddIns.Add needs a file name");
  std::string path = file;
  for (char& c : path)
    if (c == '\\') c = '/';
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // A library named the Windows way ("VormWord.wll", "X.DLL") is its Linux file beside it.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::string stem = std::filesystem::path(path).stem().string();
    const std::string linux = (folder.empty() ? "" : folder + "/") + "lib" + stem + ".so";
    if (!std::filesystem::exists(linux, ec)) Fail(om::kErrFileNotFound, "This file could not be found: " + file);
    path = linux;
  }
  path = std::filesystem::absolute(path, ec).lexically_normal().string();
  for (auto& e : addIns_) {
    if (e->fullName == path) {
      if (installNow && !e->installed) install(*e);
      return e;
    }
  }
  auto entry = std::make_shared<AddInEntry>();
  entry->fullName = path;
  entry->library = IsSharedLibrary(path);
  if (!entry->library) {
    try {
      ReadMacroTemplate(path);
    } catch (const std::exception& e) {
      Fail(om::kErrBadFile, e.what());
    }
  }
  addIns_.push_back(entry);
  if (installNow) install(*entry);
  return entry;
}

// A library gets wdAutoOpen with a document id of its own, by which its
// commands register; a template's menus and macros become global.
void WordHost::install(AddInEntry& entry) {
  if (entry.installed) return;
  if (!entry.library) {
    entry.installed = true;
    return;
  }
  HMODULE module = LoadLibraryA(entry.fullName.c_str());
  if (!module)
    Fail(om::kErrBadFile, "The add-in library " + entry.fullName + " could not be loaded: " + vorm::win::LastLoaderError());
  entry.module = module;
  entry.documentId = nextDocumentId_++;
  entry.installed = true;
  if (FARPROC open = GetProcAddress(module, "wdAutoOpen")) {
    const int16_t previous = openingLibrary_;
    openingLibrary_ = entry.documentId;
    const int16_t ok = reinterpret_cast<int16_t (*)(int16_t)>(open)(entry.documentId);
    openingLibrary_ = previous;
    if (!ok) report("The add-in library " + entry.fullName + " reported that it could not start (wdAutoOpen).");
  }
}

void WordHost::uninstall(AddInEntry& entry) {
  if (!entry.installed) return;
  entry.installed = false;
  if (!entry.library || !entry.module) return;
  if (FARPROC remove = GetProcAddress(entry.module, "wdAutoRemove")) reinterpret_cast<void (*)()>(remove)();
  for (auto it = commands_.begin(); it != commands_.end();)
    it = it->second.first == entry.module ? commands_.erase(it) : std::next(it);
  FreeLibrary(entry.module);
  entry.module = nullptr;
}

void WordHost::removeAddIn(AddInEntry& entry) {
  uninstall(entry);
  addIns_.erase(std::remove_if(addIns_.begin(), addIns_.end(), [&](const auto& e) { return e.get() == &entry; }),
                addIns_.end());
}

}  // namespace vorm::word::host
