/*
 * Keeps one error code per thread and turns codes into English text. Code that fails stores a code
 * with SetLastError, and its caller reads it back on the same thread with GetLastError.
 * FormatMessageA looks a code up through SystemText in the fixed table, adds a line end and copies
 * the result into the caller's buffer or a block from LocalAlloc; its own failures go into the
 * same per-thread code. ErrorFromErrno translates C library errors but only returns the code, so
 * storing it is left to its caller.
 */
#include "platform/win/lasterror.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Each thread has its own copy, so a failure on one thread cannot overwrite the code another is
// about to read, and no lock is needed.
thread_local DWORD t_lastError = ERROR_SUCCESS;

struct MessageText {
  // Either a plain system code or a full HRESULT. A FACILITY_WIN32 HRESULT must not get a row:
  // SystemText reduces it to the plain code before searching, so the row would never match.
  DWORD id;
  // Stored without a line end, which FormatMessageA adds. The literals live as long as the
  // program, so the pointer can be handed out.
  const char* text;
};

// The system message table: system error codes, then HRESULTs. Codes that
// interface-specific facilities give two meanings (CONNECT_E_* / SELFREG_E_*)
// have no system text, as on the platform.
constexpr MessageText kMessages[] = {
    {ERROR_SUCCESS, "The operation succeeded."},
    {ERROR_INVALID_FUNCTION, "The function is not valid for this object."},
    {ERROR_FILE_NOT_FOUND, "The file cannot be found."},
    {ERROR_PATH_NOT_FOUND, "The path cannot be found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access was denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation."},
    {ERROR_BAD_FORMAT, "The program or library has a format that cannot be used."},
    {ERROR_INVALID_DATA, "The data is not valid."},
    {ERROR_OUTOFMEMORY, "There is not enough storage to complete the operation."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another device."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_FAULT, "Writing to the device failed."},
    {ERROR_READ_FAULT, "Reading from the device failed."},
    {ERROR_GEN_FAILURE, "A device of the system is not working."},
    {ERROR_SHARING_VIOLATION, "The file is being used by another process."},
    {ERROR_LOCK_VIOLATION, "Part of the file is locked by another process."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The pipe has been closed."},
    {ERROR_BUFFER_OVERFLOW, "The name is too long for the buffer."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not available on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer passed to the call is too small."},
    {ERROR_INVALID_NAME, "The syntax of the file, folder or volume name is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module cannot be found."},
    {ERROR_PROC_NOT_FOUND, "The procedure cannot be found."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_BAD_PATHNAME, "The path name is not valid."},
    {ERROR_ALREADY_EXISTS, "The file cannot be created because it already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a program that this system can run."},
    {ERROR_ENVVAR_NOT_FOUND, "The environment variable cannot be found."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_MR_MID_NOT_FOUND, "There is no message text for this number."},
    {ERROR_INVALID_FLAGS, "The flags are not valid."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_BADKEY, "The configuration registry key is not valid."},
    {ERROR_CANTOPEN, "The configuration registry key cannot be opened."},
    {ERROR_CANTREAD, "The configuration registry key cannot be read."},
    {ERROR_CANTWRITE, "The configuration registry key cannot be written."},
    {ERROR_REGISTRY_CORRUPT, "A file of the registry is corrupt."},
    {ERROR_KEY_DELETED, "The registry key has been marked for deletion."},
    {ERROR_CHILD_MUST_BE_VOLATILE, "A subkey of a volatile key must be volatile as well."},
    {ERROR_NO_UNICODE_TRANSLATION, "A character has no counterpart in the target code page."},
    {ERROR_CANCELLED, "The user cancelled the operation."},
    {ERROR_NONE_MAPPED, "No account name could be found for the user."},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid."},
    {ERROR_CLASS_DOES_NOT_EXIST, "The window class does not exist."},
    {ERROR_CLIPBOARD_NOT_OPEN, "The clipboard is not open."},
    {ERROR_TIMEOUT, "The operation did not finish in the time allowed."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The resource name cannot be found."},

    {static_cast<DWORD>(E_UNEXPECTED), "An unexpected failure occurred."},
    {static_cast<DWORD>(E_NOTIMPL), "The method is not implemented."},
    {static_cast<DWORD>(E_NOINTERFACE), "The interface is not supported."},
    {static_cast<DWORD>(E_POINTER), "A pointer is not valid."},
    {static_cast<DWORD>(E_ABORT), "The operation was aborted."},
    {static_cast<DWORD>(E_FAIL), "The operation failed."},
    {static_cast<DWORD>(E_PENDING), "The data needed to finish the operation is not available yet."},
    {static_cast<DWORD>(CO_E_NOTINITIALIZED), "COM has not been initialised on this thread."},
    {static_cast<DWORD>(CO_E_ALREADYINITIALIZED), "COM has already been initialised on this thread."},
    {static_cast<DWORD>(CO_E_CLASSSTRING), "The class identifier text is not valid."},
    {static_cast<DWORD>(CO_E_APPNOTFOUND), "The application cannot be found."},
    {static_cast<DWORD>(CO_E_DLLNOTFOUND), "The library of the server cannot be found."},
    {static_cast<DWORD>(CO_E_ERRORINDLL), "The library of the server has a format that cannot be used."},
    {static_cast<DWORD>(CO_E_OBJNOTREG), "The object is not registered."},
    {static_cast<DWORD>(CO_E_OBJISREG), "The object is already registered."},
    {static_cast<DWORD>(CO_E_SERVER_EXEC_FAILURE), "The server could not be started."},
    {static_cast<DWORD>(RPC_E_CHANGED_MODE), "The threading model of the thread cannot be changed once set."},
    {static_cast<DWORD>(RPC_E_DISCONNECTED), "The object has been disconnected from its clients."},
    {static_cast<DWORD>(RPC_E_SERVERFAULT), "The server failed while handling the call."},
    {static_cast<DWORD>(REGDB_E_READREGDB), "The class information cannot be read from the registry."},
    {static_cast<DWORD>(REGDB_E_WRITEREGDB), "The class information cannot be written to the registry."},
    {static_cast<DWORD>(REGDB_E_KEYMISSING), "A key of the class information is missing from the registry."},
    {static_cast<DWORD>(REGDB_E_INVALIDVALUE), "A value of the class information in the registry is not valid."},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), "The class is not registered."},
    {static_cast<DWORD>(REGDB_E_IIDNOTREG), "The interface is not registered."},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), "The class cannot be created as part of an aggregate."},
    {static_cast<DWORD>(CLASS_E_CLASSNOTAVAILABLE), "The class factory cannot supply the requested class."},
    {static_cast<DWORD>(CLASS_E_NOTLICENSED), "The class is not licensed for use."},
    {static_cast<DWORD>(MK_E_UNAVAILABLE), "The operation is not available."},
    {static_cast<DWORD>(MK_E_SYNTAX), "The syntax of the moniker name is not valid."},
    {static_cast<DWORD>(MK_E_NOOBJECT), "The moniker does not name an object."},
    {static_cast<DWORD>(MK_E_CANTOPENFILE), "The moniker cannot open its file."},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), "The interface is unknown."},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), "The member cannot be found."},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), "The parameter cannot be found."},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), "The types do not match."},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), "The name is unknown."},
    {static_cast<DWORD>(DISP_E_NONAMEDARGS), "Named arguments are not accepted."},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), "The variant type is not valid."},
    {static_cast<DWORD>(DISP_E_EXCEPTION), "An exception occurred."},
    {static_cast<DWORD>(DISP_E_OVERFLOW), "The value is out of range."},
    {static_cast<DWORD>(DISP_E_BADINDEX), "The index is not valid."},
    {static_cast<DWORD>(DISP_E_UNKNOWNLCID), "The locale identifier is unknown."},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), "The array is locked."},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), "The number of parameters is not valid."},
    {static_cast<DWORD>(DISP_E_PARAMNOTOPTIONAL), "A parameter that is not optional is missing."},
    {static_cast<DWORD>(DISP_E_NOTACOLLECTION), "The object is not a collection."},
    {static_cast<DWORD>(DISP_E_DIVBYZERO), "A division by zero occurred."},
    {static_cast<DWORD>(TYPE_E_ELEMENTNOTFOUND), "The element cannot be found."},
    {static_cast<DWORD>(TYPE_E_LIBNOTREGISTERED), "The type library is not registered."},
    {static_cast<DWORD>(STG_E_FILENOTFOUND), "The storage file cannot be found."},
    {static_cast<DWORD>(STG_E_PATHNOTFOUND), "The path of the storage cannot be found."},
    {static_cast<DWORD>(STG_E_ACCESSDENIED), "Access to the storage was denied."},
    {static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY), "There is not enough memory for the storage operation."},
    {static_cast<DWORD>(STG_E_INVALIDPOINTER), "A pointer passed to the storage is not valid."},
    {static_cast<DWORD>(STG_E_READFAULT), "Reading from the storage failed."},
    {static_cast<DWORD>(STG_E_WRITEFAULT), "Writing to the storage failed."},
    {static_cast<DWORD>(STG_E_FILEALREADYEXISTS), "The storage file already exists."},
    {static_cast<DWORD>(STG_E_INVALIDHEADER), "The header of the storage file is not valid."},
    {static_cast<DWORD>(STG_E_INVALIDNAME), "The storage name is not valid."},
};

// Returns null for a code without a text. E_ACCESSDENIED, 0x80070005, is cut down to 5 and gets
// the text of ERROR_ACCESS_DENIED; STG_E_ACCESSDENIED, 0x80030005, belongs to another facility,
// stays whole and needs its own row.
const char* SystemText(DWORD id) {
  // A FACILITY_WIN32 HRESULT carries a system error code.
  if ((id & 0xFFFF0000u) == 0x80070000u) id &= 0xFFFFu;
  // Searched from the top, so of two rows with the same id only the first would be seen.
  for (const MessageText& m : kMessages)
    if (m.id == id) return m.text;
  return nullptr;
}

}  // namespace

// The code stays until something on this thread stores another, so read it right after the call
// that failed.
DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// Finds the text, settles where it goes, then copies it with its zero. A failure returns 0 before
// anything is written to `buffer`; success leaves the last error as it was. The text for code 5
// has 18 characters and the line end makes 20, so a caller's buffer needs 21 bytes and the result
// is 20.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments) {
  // A string or module source is refused even when combined with FORMAT_MESSAGE_FROM_SYSTEM. A
  // null `buffer` is refused in both modes, since an allocated block's address has to be stored
  // there.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Looked up before memory is allocated, so an unknown code leaves no block to free.
  const char* found = SystemText(messageId);
  if (!found) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  std::string text = found;
  // The width is the low eight bits, and only all of them set means no line end: a width of 80 is
  // 0x50, not 0xFF, and still gets one.
  if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != FORMAT_MESSAGE_MAX_WIDTH_MASK) text += "\r\n";
  // Counts the line end but not the zero, which is why the size checks use `length + 1`.
  const DWORD length = static_cast<DWORD>(text.size());

  char* out = buffer;
  // For a 20-character text, a `size` of 256 gives a block of 256 bytes and a `size` of 0 gives
  // one of 21. The block belongs to the caller.
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // `size` is then the least number of bytes to allocate.
    HLOCAL block = LocalAlloc(LMEM_FIXED, length + 1 > size ? length + 1 : size);
    // The caller's pointer is left unset here, so the caller must go by the result 0.
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    out = reinterpret_cast<char*>(block);  // a fixed block: its handle is its address
    *reinterpret_cast<char**>(buffer) = out;
  } else if (length + 1 > size) {
    // A text is never cut to fit; a `size` of 0 ends up here too.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The extra byte is the terminating zero; both branches above have made sure there is room for
  // it.
  std::memcpy(out, text.c_str(), length + 1);
  return length;
}

namespace vorm::win {

// Neither reads errno nor sets the last error. Pass the errno value taken right after the failing
// call, because later library calls may change it. Several values share one code, so the mapping
// cannot be reversed.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    // ENOENT does not tell a missing file from a missing folder on the way to it; a caller that
    // can tell has to choose ERROR_PATH_NOT_FOUND itself.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // Also the value MappedFile records when its name is a folder.
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
    // Starting a thread or process reports EAGAIN when a resource limit is reached. EWOULDBLOCK
    // has the same value on Linux, so a separate case for it would not compile.
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG:
    // The argument list for a new program was too long.
    case E2BIG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    // The file is a program that is being run, or one to be run that is open for writing.
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSYS:
    // On Linux this covers ENOTSUP as well, which has the same value.
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    // An unlisted errno still becomes a failure code, so a failed call cannot look like a success.
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace vorm::win
