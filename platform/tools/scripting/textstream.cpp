// The text stream of a file opened for reading. It holds the open file, so
// a file removed after it was opened still reads to its end; ReadAll reads
// from the current position to the end and decodes as pathtext.h says.
// A read error gives CTL_E_DEVICEIOERROR.
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/tools/scripting/errors.h"
#include "platform/tools/scripting/objects.h"
#include "platform/tools/scripting/pathtext.h"

namespace vorm::scripting {
namespace {

using namespace vorm::atl;
using Scripting::ITextStream;

enum : DISPID { kDispReadAll = 1 };

class CTextStream : public ObjectRoot,
                    public DispatchImpl<CTextStream, ITextStream>,
                    public SupportErrorInfoImpl<&ITextStream::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CTextStream)
    VORM_INTERFACE(ITextStream)
    VORM_INTERFACE2(IDispatch, ITextStream)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    static const DispMember table[] = {DispMethodResult<CTextStream, &CTextStream::raw_ReadAll>("ReadAll", kDispReadAll),
                                       {}};
    return table;
  }

  ~CTextStream() {
    if (fd_ >= 0) ::close(fd_);
  }

  void Init(int fd, const std::string& path) {
    fd_ = fd;
    path_ = path;
  }

  HRESULT raw_ReadAll(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    return Guarded(ITextStream::iid, [&] {
      std::lock_guard lock(mutex_);
      std::string bytes;
      const HRESULT hr = ReadRest(bytes);
      if (FAILED(hr)) return hr;
      const std::u16string decoded = DecodeContent(bytes);
      *text = SysAllocStringLen(decoded.data(), static_cast<UINT>(decoded.size()));
      return *text ? S_OK : E_OUTOFMEMORY;
    });
  }

 private:
  // The bytes from the current position to the end of the file.
  HRESULT ReadRest(std::string& bytes) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        return S_OK;
      } else if (errno != EINTR) {
        return FailForErrno(errno == EAGAIN ? EIO : errno, Wanted::kFile, ITextStream::iid, path_);
      }
    }
  }

  int fd_ = -1;
  std::string path_;
  std::mutex mutex_;
};

}  // namespace

HRESULT MakeTextStream(int fd, const std::string& path, ITextStream** stream) {
  const HRESULT hr = CreateObjectAs<CTextStream>(stream, fd, path);
  if (FAILED(hr)) ::close(fd);
  return hr;
}

}  // namespace vorm::scripting
