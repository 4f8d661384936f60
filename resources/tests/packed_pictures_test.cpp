// The skins are stored compressed in the program's resources, the title tile
// as a bitmap resource. Loaded the way the program loads them, each must give
// the very pixels that its original BMP file gives: this test program alone
// carries the originals, under the same names as resources of type
// QV_ORIGINAL_BMP.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "controls/skin_resource.h"
#include "toolkit/bitmap.h"
#include "toolkit/component.h"
#include "toolkit/forms.h"
#include "toolkit/layout_parser.h"

namespace {

const wchar_t kOriginalType[] = L"QV_ORIGINAL_BMP";

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; });
  return text;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::wstring>*>(names)->insert(name);
  return TRUE;
}

std::set<std::wstring> OriginalNames() {
  std::set<std::wstring> names;
  EnumResourceNamesW(GetModuleHandleW(nullptr), kOriginalType, CollectName,
                     reinterpret_cast<LONG_PTR>(&names));
  return names;
}

std::vector<uint8_t> OriginalBytes(const std::wstring& name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name.c_str(), kOriginalType);
  if (found == nullptr) return {};
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  return {bytes, bytes + SizeofResource(module, found)};
}

// The names that the window layouts give to skin properties.
std::set<std::wstring> SkinNamesOf(const tk::LayoutObject& object) {
  std::set<std::wstring> names;
  for (const tk::LayoutProperty& property : object.properties) {
    if (property.name == L"SkinNormal" || property.name == L"SkinOver" ||
        property.name == L"SkinDown") {
      names.insert(Upper(property.value.AsString()));
    }
  }
  for (const tk::LayoutObject& child : object.children) {
    const std::set<std::wstring> inner = SkinNamesOf(child);
    names.insert(inner.begin(), inner.end());
  }
  return names;
}

std::set<std::wstring> LayoutSkinNames() {
  std::set<std::wstring> names;
  tk::ModuleResources resources;
  for (const wchar_t* form : {L"TFORM1", L"TFORM2", L"TFORM3"}) {
    const std::span<const uint8_t> text = resources.Load(form);
    const std::set<std::wstring> inner = SkinNamesOf(
        tk::ParseLayout(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
    names.insert(inner.begin(), inner.end());
  }
  return names;
}

// Pixels that differ between the two bitmaps, or -1 when their sizes differ.
int DifferentPixels(const tk::TBitmap& shown, const tk::TBitmap& original) {
  if (shown.Width() != original.Width() || shown.Height() != original.Height()) return -1;
  const tk::ConstBgr24Rows a = shown.Rows();
  const tk::ConstBgr24Rows b = original.Rows();
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (std::memcmp(a.bits + y * a.stride + x * 3, b.bits + y * b.stride + x * 3, 3) != 0) {
        ++different;
      }
    }
  }
  return different;
}

TEST(PackedPictures, EverySkinOfTheLayoutsHasItsOriginal) {
  const std::set<std::wstring> skins = LayoutSkinNames();
  // Five buttons on each of the two windows, three pictures each.
  EXPECT_EQ(skins.size(), 30U);
  std::set<std::wstring> originals = OriginalNames();
  originals.erase(L"BITMAP_1");
  EXPECT_EQ(skins, originals);
}

TEST(PackedPictures, SkinsAreStoredCompressedAndShowTheOriginalPixels) {
  const std::set<std::wstring> skins = LayoutSkinNames();
  ASSERT_FALSE(skins.empty());
  tk::ModuleResources resources;
  tk::MethodTable methods;
  tk::LayoutContext context(methods, resources);
  tk::TComponent control(nullptr);
  for (const std::wstring& name : skins) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_TRUE(tk::IsPngSignature(resources.Load(name)));
    const auto shown = controls::LoadSkinBitmap(control, tk::LayoutValue::String(name), context);
    tk::TBitmap original;
    original.LoadFromBmpBytes(OriginalBytes(name));
    ASSERT_GT(original.Width(), 0);
    EXPECT_EQ(DifferentPixels(*shown, original), 0);
  }
}

TEST(PackedPictures, TheTitleTileIsABitmapResourceWithTheOriginalPixels) {
  // 70 x 30 at 24 bits: rows of 210 bytes padded to 212, after the 40-byte header.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC tile = FindResourceW(module, L"Bitmap_1", MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(SizeofResource(module, tile), 40U + 212U * 30U);
  EXPECT_EQ(FindResourceW(module, L"Bitmap_1", MAKEINTRESOURCEW(10) /* RT_RCDATA */), nullptr);

  tk::TBitmap shown;
  shown.LoadFromResourceName(L"Bitmap_1");
  EXPECT_EQ(shown.Width(), 70);
  EXPECT_EQ(shown.Height(), 30);
  tk::TBitmap originalFile;
  originalFile.LoadFromBmpBytes(OriginalBytes(L"BITMAP_1"));
  EXPECT_EQ(DifferentPixels(shown, originalFile), 0);
}

}  // namespace
