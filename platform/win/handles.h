// Kernel-object handles: closing them, waiting on them, and events.
//
// Events, threads and processes are waitable: a thread or process is
// signalled when it has ended. Handles belong to this process only.
#pragma once

#include "platform/win/winerror.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
// Exit code of a thread or process that is still running.
#define STILL_ACTIVE 259u
// Creation flag of threads and processes; not served (ERROR_NOT_SUPPORTED).
#define CREATE_SUSPENDED 0x00000004

BOOL CloseHandle(HANDLE handle);

// `milliseconds` is a time limit or INFINITE. Returns WAIT_OBJECT_0 (plus
// the index of the signalled handle when waiting for any of several),
// WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A manual-reset event stays signalled until ResetEvent; an auto-reset event
// releases one wait and resets itself. A name is shared within the process:
// creating an existing name returns a new handle to the same event with
// ERROR_ALREADY_EXISTS as the last error.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

#define CreateEvent CreateEventA
