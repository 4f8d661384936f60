#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cache {

// The platform's locale-aware lower-case mapping applied to a whole text.
using LowerFn = std::wstring (*)(std::wstring_view text);

// The text the user types to confirm a cleaning, compared after lower-casing.
inline constexpr std::wstring_view kConfirmationWord = L"yes";

// Length in UTF-16 units, whatever the width of wchar_t.
std::size_t Utf16Length(std::wstring_view text);

// Whether the typed text confirms: its lower-cased form, untrimmed, equals
// "yes" unit by unit.
bool PassesConfirmation(std::wstring_view text, LowerFn lower);

// Whether the clean button is enabled for the edit box holding `text`.
bool ButtonEnabledFor(std::wstring_view text, LowerFn lower);

}  // namespace cache
