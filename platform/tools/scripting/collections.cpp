// The sub-folder and file collections of a folder and the enumerator they
// hand out. A collection lists its folder when it is enumerated, so each
// enumeration sees the folder as it is then; the enumerator holds its items,
// sorted by name, and is not disturbed by later changes on disk.
#include <algorithm>
#include <mutex>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/tools/scripting/entries.h"
#include "platform/tools/scripting/errors.h"
#include "platform/tools/scripting/objects.h"
#include "platform/tools/scripting/pathtext.h"

namespace vorm::scripting {
namespace {

using namespace vorm::atl;
using Scripting::IFileCollection;
using Scripting::IFolderCollection;

// Walks a fixed list of items for a client. Its methods share position_ under the mutex and keep
// it at or below items_.size(); Skip relies on that when it subtracts the two.
class CEnumVariant : public ObjectRoot, public IEnumVARIANT {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CEnumVariant)
    VORM_INTERFACE(IEnumVARIANT)
  VORM_END_INTERFACE_TABLE()

  void Init(std::vector<ComPtr<IDispatch>> items, std::size_t position = 0) {
    items_ = std::move(items);
    position_ = position;
  }

  HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    // Cleared first, so a caller that gets an error also sees that no items came.
    if (fetched) *fetched = 0;
    if (count > 0 && !items) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;  // the caller could not tell how many came
    return Guarded(IEnumVARIANT::iid, [&] {
      std::lock_guard lock(mutex_);
      ULONG n = 0;
      // Copies up to count items and moves the position along with them. With 3 items and position
      // 2, a request for 2 copies one, sets fetched to 1, and returns S_FALSE; the second slot is
      // left untouched.
      for (; n < count && position_ < items_.size(); ++n, ++position_) {
        VARIANT& item = items[n];
        item.vt = VT_DISPATCH;
        item.pdispVal = items_[position_].get();
        // The caller releases what it receives, so each item handed out needs a reference of its
        // own besides the one in items_.
        item.pdispVal->AddRef();
      }
      if (fetched) *fetched = n;
      return n == count ? S_OK : S_FALSE;
    });
  }
  HRESULT Skip(ULONG count) override {
    return Guarded(IEnumVARIANT::iid, [&] {
      std::lock_guard lock(mutex_);
      // With 5 items and position 3, left is 2: skipping 4 stops at position 5, the end, and
      // returns S_FALSE, while skipping 2 also stops there but returns S_OK.
      const std::size_t left = items_.size() - position_;
      position_ += std::min<std::size_t>(count, left);
      return count <= left ? S_OK : S_FALSE;
    });
  }
  HRESULT Reset() override {
    return Guarded(IEnumVARIANT::iid, [&] {
      std::lock_guard lock(mutex_);
      position_ = 0;
      return S_OK;
    });
  }
  // The copy starts at the current position and then moves on its own. The lock keeps another
  // thread from moving the position while it is being copied.
  HRESULT Clone(IEnumVARIANT** copy) override {
    return Guarded(IEnumVARIANT::iid, [&] {
      std::lock_guard lock(mutex_);
      return CreateObjectAs<CEnumVariant>(copy, items_, position_);
    });
  }

 private:
  std::vector<ComPtr<IDispatch>> items_;
  std::size_t position_ = 0;
  std::mutex mutex_;
};

// What a collection lists and how its items are made.
struct CollectionKind {
  // Selects which of the two name lists of a Listing is used, so that Enumerate can serve folders
  // and files with the same code.
  std::vector<std::string> Listing::*names;
  HRESULT (*make)(const std::string& path, IDispatch** item);
  // The interface reported as the source when listing the folder fails.
  const IID* iid;
};

// MakeFolder fills an IFolder pointer, and a pointer to that does not convert to IDispatch**. The
// local variable takes the result and the assignment converts it; MakeFileItem does the same for
// files.
HRESULT MakeFolderItem(const std::string& path, IDispatch** item) {
  Scripting::IFolder* folder = nullptr;
  const HRESULT hr = MakeFolder(path, &folder);
  *item = folder;
  return hr;
}

HRESULT MakeFileItem(const std::string& path, IDispatch** item) {
  Scripting::IFile* file = nullptr;
  const HRESULT hr = MakeFile(path, &file);
  *item = file;
  return hr;
}

// Reads the folder, makes an object for each name in the listing's sorted order, and hands them to
// a new enumerator. The result is null until that last step.
HRESULT Enumerate(const std::string& folder, const CollectionKind& kind, IUnknown** enumerator) {
  if (!enumerator) return E_POINTER;
  *enumerator = nullptr;
  Listing listing;
  int err = 0;
  if (!ListFolder(folder, listing, err)) return FailForErrno(err, Wanted::kFolder, *kind.iid, folder);
  std::vector<ComPtr<IDispatch>> items;
  for (const std::string& name : listing.*kind.names) {
    ComPtr<IDispatch> item;
    const HRESULT hr = kind.make(JoinPath(folder, name), item.Receive());
    // One item that cannot be made fails the whole enumeration rather than being left out; the
    // vector releases those already made.
    if (FAILED(hr)) return hr;
    items.push_back(std::move(item));
  }
  return MakeEnumerator(std::move(items), enumerator);
}

// These have static storage because CCollection takes them as reference template arguments, which
// need an object with a fixed address.
constexpr CollectionKind kSubFolders{&Listing::folders, &MakeFolderItem, &IFolderCollection::iid};
constexpr CollectionKind kFiles{&Listing::files, &MakeFileItem, &IFileCollection::iid};

// Holds only the folder's path and no listing. The interface and the kind are template parameters,
// so the folder and file collections differ in nothing else.
template <class I, const CollectionKind& Kind>
class CCollection : public ObjectRoot, public DispatchImpl<CCollection<I, Kind>, I>, public SupportErrorInfoImpl<&I::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CCollection)
    VORM_INTERFACE(I)
    VORM_INTERFACE2(IDispatch, I)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    // DISPID_NEWENUM is the identifier Automation clients ask for when they loop over a collection
    // with For Each.
    static const DispMember table[] = {DispGet<CCollection, &CCollection::get__NewEnum>("_NewEnum", DISPID_NEWENUM),
                                       {}};
    return table;
  }

  void Init(const std::string& folder) { folder_ = folder; }

  HRESULT get__NewEnum(IUnknown** enumerator) override {
    return Guarded(I::iid, [&] { return Enumerate(folder_, Kind, enumerator); });
  }

 private:
  std::string folder_;
};

using CFolderCollection = CCollection<IFolderCollection, kSubFolders>;
using CFileCollection = CCollection<IFileCollection, kFiles>;

}  // namespace

// Nothing here looks at the disk: a folder that does not exist is reported when the collection is
// enumerated, not when it is made.
HRESULT MakeFolderCollection(const std::string& path, IFolderCollection** folders) {
  return CreateObjectAs<CFolderCollection>(folders, path);
}

HRESULT MakeFileCollection(const std::string& path, IFileCollection** files) {
  return CreateObjectAs<CFileCollection>(files, path);
}

// Takes the items by value, so callers can move their list in and the enumerator shares it with
// nobody.
HRESULT MakeEnumerator(std::vector<ComPtr<IDispatch>> items, IUnknown** enumerator) {
  IEnumVARIANT* made = nullptr;
  const HRESULT hr = CreateObjectAs<CEnumVariant>(&made, std::move(items));
  if (enumerator) *enumerator = made;
  return hr;
}

}  // namespace vorm::scripting
