/*
 * Checks conversion between OLE VARIANTs and NavValue in both directions, plus NavValue's text
 * form. Reading accepts empty, null, integer, unsigned, string, by-reference and byte-array
 * variants. Writing must give the VARTYPEs VT_EMPTY, VT_I4, VT_BSTR and a one-dimensional VT_ARRAY
 * | VT_UI1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/ole_navigation.h"

namespace browser {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sets the type tag, then lets assign fill the matching union member; the returned OleVariant owns
// whatever assign stored.
OleVariant Of(VARTYPE type, auto assign) {
  OleVariant v;
  V_VT(v.Get()) = type;
  assign(*v.Get());
  return v;
}

TEST(NavValueFromVariant, TakesEachKindAnEventCanCarry) {
  OleVariant inner(L"by reference");
  struct Case {
    const char* name;
    OleVariant given;
    NavValue expected;
  };
  // The trailing zero byte checks that the byte array's full length is kept instead of stopping at
  // a null.
  const Bytes post{'s', '=', '1', 0};
  Case cases[] = {
      {"empty", OleVariant(), NavValue()},
      {"null", Of(VT_NULL, [](VARIANT&) {}), NavValue()},
      {"long", Of(VT_I4, [](VARIANT& v) { V_I4(&v) = 0x140; }), NavValue(0x140)},
      {"short", Of(VT_I2, [](VARIANT& v) { V_I2(&v) = -5; }), NavValue(-5)},
      {"unsigned beyond 32 signed bits", Of(VT_UI4, [](VARIANT& v) { V_UI4(&v) = 0xFFFFFFFFu; }),
       NavValue(L"4294967295")},
      {"string", OleVariant(L"_self"), NavValue(L"_self")},
      {"empty string", OleVariant(L""), NavValue(L"")},
      {"reference to a string",
       Of(VT_BYREF | VT_VARIANT, [&](VARIANT& v) { V_VARIANTREF(&v) = inner.Get(); }),
       NavValue(L"by reference")},
      {"byte array", ByteArrayVariant(post), NavValue(post)},
      {"empty byte array", ByteArrayVariant({}), NavValue(Bytes{})},
  };
  // SCOPED_TRACE attaches the case name to any failure inside the loop.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NavValueFromVariant(*c.given.Get()), c.expected);
  }
  // The caller's reference target is only read.
  ASSERT_EQ(inner.Type(), VT_BSTR);
}

TEST(VariantFromNavValue, GivesTheTypesTheControlTakes) {
  EXPECT_EQ(VariantFromNavValue(NavValue()).Type(), VT_EMPTY);

  const OleVariant number = VariantFromNavValue(NavValue(-7));
  ASSERT_EQ(number.Type(), VT_I4);
  EXPECT_EQ(V_I4(number.Get()), -7);

  const OleVariant text = VariantFromNavValue(NavValue(L"X-Qv: 1\r\n"));
  ASSERT_EQ(text.Type(), VT_BSTR);
  EXPECT_EQ(VariantToString(*text.Get()), L"X-Qv: 1\r\n");

  const Bytes post{0, 1, 255};
  const OleVariant bytes = VariantFromNavValue(NavValue(post));
  ASSERT_EQ(bytes.Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(BytesOf(*bytes.Get()), post);
  // The array must have exactly one dimension.
  EXPECT_EQ(SafeArrayGetDim(V_ARRAY(bytes.Get())), 1u);
}

TEST(NavValue, TextOfEachKind) {
  EXPECT_EQ(NavValue().ToText(), L"");
  EXPECT_EQ(NavValue(-12).ToText(), L"-12");
  EXPECT_EQ(NavValue(L"http://h/g").ToText(), L"http://h/g");
  // A byte array has no text form and gives an empty string.
  EXPECT_EQ(NavValue(Bytes{'a'}).ToText(), L"");
}

}  // namespace
}  // namespace browser
