// The test build's side of toolkit/shell_notify.h: every call goes to the
// shell as in the shipped program, and is also written, one line a call, to
// the file that kShellLogVariable names. A check reads it once the process has
// ended: what the shell was last told of the program's icon.

#include <windows.h>

#include <cstdio>

#include "tests/e2e/probe_protocol.h"
#include "toolkit/handle_owner.h"
#include "toolkit/shell_notify.h"

namespace {

const char* CallName(DWORD message) {
  switch (message) {
    case NIM_ADD:
      return "add";
    case NIM_DELETE:
      return "delete";
    case NIM_MODIFY:
      return "modify";
    default:
      return "other";
  }
}

// Opened and closed for every line: the game's exit ends the process without
// closing anything.
void Record(DWORD message, const NOTIFYICONDATAW& data, bool taken) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(e2e::kShellLogVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  tk::KernelHandle file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  char line[96] = {};
  const int written =
      std::snprintf(line, sizeof line, "%s %llx %u %s\n", CallName(message),
                    static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(data.hWnd)),
                    data.uID, taken ? "taken" : "refused");
  if (written <= 0) return;
  DWORD done = 0;
  WriteFile(file.Get(), line, static_cast<DWORD>(written), &done, nullptr);
}

}  // namespace

namespace tk {

bool NotifyShell(DWORD message, NOTIFYICONDATAW& data) {
  const bool taken = Shell_NotifyIconW(message, &data) != FALSE;
  Record(message, data, taken);
  return taken;
}

}  // namespace tk
