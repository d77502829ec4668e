/*
 * Looks at and ends processes by id through Windows process handles, closing each handle it opens.
 */
#include "process_alive.h"

#include <windows.h>

bool lngtest_process_alive(int64_t pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
  if (!h) return false;
  // A zero wait only polls: a process that has exited has its handle signalled.
  bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive;
}

void lngtest_process_kill(int64_t pid) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
  if (!h) return;
  TerminateProcess(h, 1);
  CloseHandle(h);
}
