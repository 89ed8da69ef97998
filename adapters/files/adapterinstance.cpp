// The file-system adapter's instance (adapterinstance.h).
#include "adapters/files/adapterinstance.h"

#include <memory>

#include "adapters/files/directoryobject.h"
#include "adapters/files/filerecord.h"
#include "adapters/files/messages.h"

namespace folvan {
namespace {

constexpr DWORD kInProcessServer = 1;  // CLSCTX_INPROC_SERVER

// T supplies both the object factory and the registration method; the table takes ownership of the
// two.
template <class T>
short Declare(FRWTypeDeclarationTable& table, const OLECHAR* name, const OLECHAR* base, bool isAbstract) {
  return table.DeclareType(name, base, std::make_unique<FRWInternalObjectFactoryImpl<T>>(),
                           std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>(), isAbstract);
}

}  // namespace

CFolvanAdapterInstance::CFolvanAdapterInstance() : FRWAdapterInstance(OwnStrings()) {}

// Drops the file-system reference before any member or the base class is destroyed.
CFolvanAdapterInstance::~CFolvanAdapterInstance() { fileService_ = nullptr; }

// The order of declaration is the order in which the core numbers the types.
HRESULT CFolvanAdapterInstance::RegisterTypes(FRWTypeDeclarationTable& table) {
  // The abstract base of the next two types; a type inserted here shifts the numbers of those
  // after it.
  Declare<CDirectoryObject>(table, kDirectoryObjectType, nullptr, true);
  Declare<CDirectory>(table, kDirectoryType, kDirectoryObjectType, false);
  Declare<CFile>(table, kFileType, kDirectoryObjectType, false);
  Declare<CFileRecord>(table, kFileRecordType, nullptr, false);
  return S_OK;
}

Scripting::IFileSystemPtr CFolvanAdapterInstance::GetFileService() {
  // Held through creation, so threads racing on first use end up with one object.
  std::lock_guard lock(fileServiceMutex_);
  if (fileService_) return fileService_;
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(_bstr_t(Scripting::kFileSystemObjectProgId), &clsid);
  Scripting::IFileSystem* service = nullptr;
  // A failed ProgID lookup skips creation and keeps its own code for the checks below.
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, kInProcessServer, uuidof<Scripting::IFileSystem>(),
                          reinterpret_cast<void**>(&service));
  // Must precede the FAILED test, which this code would also satisfy; nothing is cached, so the
  // next call tries again.
  if (hr == E_NOINTERFACE) return nullptr;
  if (FAILED(hr)) _com_issue_error(hr);
  // Attach takes over the reference CoCreateInstance returned; assigning would add a second one
  // that is never released.
  fileService_.Attach(service);
  return fileService_;
}

Scripting::IFileSystemPtr GetFileService() {
  // The cast gives null for an instance of another class as well as for none.
  auto* instance = dynamic_cast<CFolvanAdapterInstance*>(FRWAdapterInstance::GetInstance());
  if (!instance) _com_issue_error(E_POINTER);
  return instance->GetFileService();
}

}  // namespace folvan
