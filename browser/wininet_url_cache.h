#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cache/url_cache.h"

namespace cache {

// The WinINet URL cache of the current user. A record is
// INTERNET_CACHE_ENTRY_INFOA followed by the strings it points to.
class WinInetUrlCache final : public UrlCache {
 public:
  Handle FindFirst(std::byte* buffer, uint32_t& size) override;
  bool FindNext(Handle enumeration, std::byte* buffer, uint32_t& size) override;
  bool Delete(const char* url) override;
  void FindClose(Handle enumeration) override;
  uint32_t LastError() const override { return lastError_; }

  void InitRecord(std::byte* buffer, uint32_t size) override;
  const char* EntryUrl(const std::byte* buffer) const override;
  uint32_t EntryType(const std::byte* buffer) const override;

 private:
  uint32_t lastError_ = 0;
};

// CharLowerBuffW over the whole text, for the confirmation test.
std::wstring LowerWithCharLowerBuff(std::wstring_view text);

}  // namespace cache
