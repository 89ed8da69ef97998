// Threads started through the platform's calls, and critical sections.
#pragma once

#include "platform/win/handles.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Runs `start(parameter)` on a new thread. The handle is signalled when the
// function returns; its result is the thread's exit code. The stack size is
// the platform's default whatever is asked; CREATE_SUSPENDED is not served
// (ERROR_NOT_SUPPORTED).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);  // STILL_ACTIVE while it runs

// A recursive lock: the owning thread may enter it again and leaves it as
// often as it entered. The lock lives inside the structure, so a critical
// section needs no memory of its own.
struct CRITICAL_SECTION {
  alignas(8) unsigned char opaque[48];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
