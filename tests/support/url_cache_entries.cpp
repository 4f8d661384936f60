/*
 * Builds and looks up WinINet URL cache entries in the order WinINet needs: reserve a local file
 * for the URL, write the body into it, then commit that file with its headers. Each failed step
 * throws runtime_error with the call's name and GetLastError.
 */
#include "tests/support/url_cache_entries.h"

#include <windows.h>
#include <wininet.h>

#include <stdexcept>

#include "toolkit/handle_owner.h"

namespace support {

namespace {

std::runtime_error Failed(const char* what) {
  return std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

}  // namespace

void CommitUrlCacheEntry(const std::string& url, const std::string& extension,
                         std::string_view body, std::string header) {
  char path[MAX_PATH] = {};
  if (CreateUrlCacheEntryA(url.c_str(), 0, extension.c_str(), path, 0) == FALSE) {
    throw Failed("CreateUrlCacheEntry");
  }
  {
    // The handle lives only in this block, so it is released before the commit below uses the
    // file.
    tk::KernelHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw Failed("CreateFile");
    DWORD written = 0;
    if (WriteFile(file.Get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr) ==
        FALSE) {
      throw Failed("WriteFile");
    }
  }
  const FILETIME never{};
  // An empty header goes as null with size 0. Otherwise its bytes go without the terminator,
  // because header.size() leaves it out.
  if (CommitUrlCacheEntryA(url.c_str(), path, never, never, NORMAL_CACHE_ENTRY,
                           header.empty() ? nullptr : reinterpret_cast<LPBYTE>(header.data()),
                           static_cast<DWORD>(header.size()), extension.c_str(),
                           nullptr) == FALSE) {
    throw Failed("CommitUrlCacheEntry");
  }
}

// With a null buffer the call fails even when the entry exists, with an insufficient-buffer error.
// So only the error code is read, and any error other than ERROR_FILE_NOT_FOUND counts as present.
bool InUrlCache(const std::string& url) {
  DWORD size = 0;
  GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size);
  return GetLastError() != ERROR_FILE_NOT_FOUND;
}

}  // namespace support
