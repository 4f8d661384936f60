#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cache/purge.h"

namespace cache {

inline constexpr std::wstring_view kBrowserCleanedLine = L"浏览器缓存清理成功！";
inline constexpr std::wstring_view kBrowserCleanFailedLine = L"浏览器缓存清理失败！";
inline constexpr std::wstring_view kFlashCleanedLine = L"Flash缓存清理成功！";

// One cleaning as the dialog's button runs it: purges the URL cache only when
// the browser box is ticked, and returns the lines to append to the list, in
// order. Nothing is deleted for the Flash box. An exception from `purge`
// passes through, and then no line is due.
std::vector<std::wstring> RunCleaning(bool browserTicked, bool flashTicked,
                                      const std::function<PurgeResult()>& purge);

}  // namespace cache
