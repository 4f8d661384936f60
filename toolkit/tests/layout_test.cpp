// Layout text, binding of components, handlers and references, ownership and
// the destroying state, and the exception display texts.

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "toolkit/exception.h"
#include "toolkit/exception_text.h"
#include "toolkit/layout_binder.h"
#include "toolkit/layout_parser.h"
#include "toolkit/property_table.h"

namespace tk {
namespace {

// Serves pictures from a map. A name that is missing throws the message that FaultsNameWhatIsWrong
// looks for.
class TestResources : public ResourceSource {
 public:
  std::span<const uint8_t> Load(const std::wstring& name) const override {
    auto it = data.find(name);
    if (it == data.end()) throw Exception(L"Resource " + name + L" not found");
    // The span points into the map's vector and stays valid only while data is unchanged.
    return it->second;
  }
  std::map<std::wstring, std::vector<uint8_t>> data;
};

// A component that records what the layout gives it.
class TWidget : public TComponent {
 public:
  using TComponent::TComponent;

  // Properties that the table knows are set from it. Any other name goes to TComponent, which
  // gives the "no property" fault in FaultsNameWhatIsWrong.
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override {
    // Static, so one table is built on first use and then shared by every TWidget.
    static const PropertyTable<TWidget> kProperties{
        {L"Size", &property::Integer<&TWidget::size>},
        {L"Caption", &property::String<&TWidget::caption>},
        {L"Enabled", &property::Boolean<&TWidget::enabled>},
        {L"OnClick", &property::Handler<&TWidget::onClick>},
        {L"Picture",
         [](TWidget& widget, const LayoutValue& value, LayoutContext& context) {
           // The span belongs to the resource source, so its bytes are copied into the widget.
           const auto bytes = context.Resource(value);
           widget.picture.assign(bytes.begin(), bytes.end());
         }},
        {L"Buddy",
         [](TWidget& widget, const LayoutValue& value, LayoutContext& context) {
           // The callback may run after this property is set: in kLayout, Panel names Button
           // before Button is declared, and the test then finds buddy set.
           context.Reference(value, [&widget](TComponent* c) { widget.buddy = c; });
         }},
    };
    if (!kProperties.Apply(*this, name, value, context)) {
      TComponent::SetLayoutProperty(name, value, context);
    }
  }
  // Records nested objects, so the test can check that Button was added to Panel and not to the
  // root.
  void AddLayoutChild(TComponent* child) override { children.push_back(child); }
  // Set once building is done; the test expects it on both the root and a nested widget.
  void Loaded() override { loaded = true; }

  int size = 0;
  std::wstring caption;
  bool enabled = false;
  bool loaded = false;
  TNotifyEvent onClick;
  std::vector<uint8_t> picture;
  TComponent* buddy = nullptr;
  std::vector<TComponent*> children;
};

// Root of kLayout. RootBinder binds its Panel and Button fields by name, and Clicked is the
// handler that OnClick refers to.
class TRoot : public TWidget {
 public:
  TRoot() : TWidget(nullptr) {}
  void Clicked(TObject* sender) { clickedBy = sender; }

  TWidget* Panel = nullptr;
  TWidget* Button = nullptr;
  TObject* clickedBy = nullptr;
};

// Covers a comment line, a negative integer, a string with a doubled quote and UTF-8 bytes, a
// trailing comment, a boolean, a forward reference, a handler, a resource and two levels of
// nesting.
constexpr char kLayout[] =
    "// a comment line\n"
    "object Root: TRoot\n"
    "  Size = -42\n"
    "  Caption = 'it''s \xE6\xB8\x85\xE7\x90\x86'  // trailing comment\n"
    "  object Panel: TWidget\n"
    "    Enabled = True\n"
    "    Buddy = Button\n"
    "    object Button: TWidget\n"
    "      OnClick = Clicked\n"
    "      Picture = 'PIC'\n"
    "    end\n"
    "  end\n"
    "end\n";

// Registers TWidget by class name, binds the layout names Panel and Button to the root's pointers,
// and names root.Clicked as "Clicked" for OnClick values.
LayoutBinder RootBinder(TRoot& root) {
  LayoutBinder binder;
  binder.Class<TWidget>(L"TWidget")
      .Field(L"Panel", root.Panel)
      .Field(L"Button", root.Button)
      .Handler<&TRoot::Clicked>(L"Clicked", &root);
  return binder;
}

TEST(LayoutTest, BuildsBindsAndOwnsTheComponents) {
  TRoot root;
  TestResources resources;
  resources.data[L"PIC"] = {1, 2, 3};
  LayoutBinder binder = RootBinder(root);
  binder.Build(root, ParseLayout(kLayout), resources);

  EXPECT_EQ(root.size, -42);
  // The doubled quote reads as one quote, and the six UTF-8 bytes become the two wide characters
  // expected here.
  EXPECT_EQ(root.caption, L"it's \u6E05\u7406");
  ASSERT_NE(root.Panel, nullptr);
  ASSERT_NE(root.Button, nullptr);
  EXPECT_TRUE(root.Panel->enabled);
  EXPECT_EQ(root.Panel->buddy, root.Button);  // a reference made before its target existed
  EXPECT_EQ(root.Button->picture, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_EQ(root.Panel->children.size(), 1U);
  EXPECT_EQ(root.Panel->children[0], root.Button);
  EXPECT_TRUE(root.Button->loaded);
  EXPECT_TRUE(root.loaded);
  // Every component is owned by the root, in creation order.
  ASSERT_EQ(root.ComponentCount(), 2);
  // Button is nested inside Panel, yet the root owns both; Panel comes first because it was
  // created first.
  EXPECT_EQ(root.Components(0), root.Panel);
  // Firing the event that OnClick bound must reach root.Clicked with the button as sender.
  root.Button->onClick(root.Button);
  EXPECT_EQ(root.clickedBy, root.Button);
}

TEST(LayoutTest, FaultsNameWhatIsWrong) {
  struct Case {
    const char* text;
    const wchar_t* expected;
  };
  // Each case breaks one rule. The Panel-only case is well formed, but the binder's Button field
  // finds no object of that name.
  const Case cases[] = {
      {"object Root: TRoot\n", L"'end' missing"},
      {"object Root TRoot\nend\n", L"':' expected"},
      {"object Root: TRoot\n  Size 3\nend\n", L"'=' expected"},
      {"object Root: TRoot\n  Caption = 'open\nend\n", L"unterminated string"},
      {"object Root: TRoot\n  Size = 99999999999\nend\n", L"out of range"},
      {"object Root: TRoot\nend\nend\n", L"text after the last"},
      {"object Root: TRoot\n  Size = 'x'\nend\n", L"number expected"},
      {"object Root: TRoot\n  Colour = 1\nend\n", L"no property Colour"},
      {"object Root: TRoot\n  object X: TUnknown\n  end\nend\n", L"unknown class TUnknown"},
      {"object Root: TRoot\n  OnClick = Missing\nend\n", L"no handler named Missing"},
      {"object Root: TRoot\n  Buddy = Nobody\nend\n", L"no component named Nobody"},
      {"object Root: TRoot\n  Picture = 'NONE'\nend\n", L"Resource NONE not found"},
      {"object Root: TRoot\n  object Panel: TWidget\n  end\nend\n", L"component Button is missing"},
      {"object Root: TRoot\n  Caption = '\xFF'\nend\n", L"not UTF-8"},
  };
  // Every case gets a fresh root, resources and binder, so one case's faults or components cannot
  // reach the next.
  for (const Case& c : cases) {
    TRoot root;
    TestResources resources;
    LayoutBinder binder = RootBinder(root);
    try {
      binder.Build(root, ParseLayout(c.text), resources);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Exception& e) {
      // Only a part of each message is matched, since messages may carry more text, such as a line
      // number.
      EXPECT_NE(e.Message().find(c.expected), std::wstring::npos)
          << c.text << " gave: " << std::string(e.Message().begin(), e.Message().end());
    }
  }
}

// Objects nested `levels` deep, the root being the first, one per line.
std::string NestedLayout(int levels) {
  // Object i is written on line i + 1, and all ends follow, so NestedLayout(3) nests O2 inside O1
  // inside O0.
  std::string text;
  for (int i = 0; i < levels; ++i) text += "object O" + std::to_string(i) + ": TWidget\n";
  for (int i = 0; i < levels; ++i) text += "end\n";
  return text;
}

TEST(LayoutTest, NestingUpToTheLimitIsReadAndBuilt) {
  // Exactly kLayoutMaxNesting levels must still parse.
  const LayoutObject layout = ParseLayout(NestedLayout(kLayoutMaxNesting));
  int levels = 1;
  const LayoutObject* object = &layout;
  // Walks the single-child chain down to the deepest object, counting levels.
  while (!object->children.empty()) {
    ASSERT_EQ(object->children.size(), 1U);
    object = &object->children[0];
    ++levels;
  }
  EXPECT_EQ(levels, kLayoutMaxNesting);
  EXPECT_EQ(object->name, L"O" + std::to_wstring(kLayoutMaxNesting - 1));

  TWidget root(nullptr);
  TestResources resources;
  LayoutBinder binder;
  binder.Class<TWidget>(L"TWidget");
  binder.Build(root, layout, resources);
  // The root is not among its own components, so the count is one less than the number of levels,
  // all owned by the root.
  EXPECT_EQ(root.ComponentCount(), kLayoutMaxNesting - 1);
}

TEST(LayoutTest, DeeperNestingIsRefusedAtTheFirstObjectTooDeep) {
  // Object n (the root being 1) sits on line n.
  const std::wstring line = L"line " + std::to_wstring(kLayoutMaxNesting + 1) + L":";
  const std::wstring limit = L"nested more than " + std::to_wstring(kLayoutMaxNesting);
  // Far deeper texts must still name the line of the first object past the limit.
  for (const int levels : {kLayoutMaxNesting + 1, 5000, 100000}) {
    SCOPED_TRACE(levels);
    try {
      ParseLayout(NestedLayout(levels));
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      const std::string shown(e.Message().begin(), e.Message().end());
      EXPECT_NE(e.Message().find(limit), std::wstring::npos) << shown;
      EXPECT_NE(e.Message().find(line), std::wstring::npos) << shown;
    }
  }
}

// A code point as wide text: UTF-16 (RFC 2781) where wchar_t has 16 bits.
std::wstring WideOf(uint32_t codePoint) {
  if (sizeof(wchar_t) == 2 && codePoint >= 0x10000) {
    // 0x10FFFF gives offset 0xFFFFF, whose halves 0x3FF and 0x3FF make 0xDBFF and 0xDFFF.
    const uint32_t offset = codePoint - 0x10000;  // 20 bits, split 10 and 10
    return {static_cast<wchar_t>(0xD800 | (offset >> 10)),
            static_cast<wchar_t>(0xDC00 | (offset & 0x3FF))};
  }
  // Code points below 0x10000, or any code point where wchar_t is wider than 16 bits, take one
  // unit.
  return std::wstring(1, static_cast<wchar_t>(codePoint));
}

TEST(Utf8Test, HighestCodePointIsTheLastSurrogatePair) {
  if constexpr (sizeof(wchar_t) == 2) {
    EXPECT_EQ(WideOf(0x10FFFF),
              (std::wstring{static_cast<wchar_t>(0xDBFF), static_cast<wchar_t>(0xDFFF)}));
  }
  EXPECT_EQ(WideFromUtf8("\xF4\x8F\xBF\xBF"), WideOf(0x10FFFF));
}

// Each boundary of RFC 3629's table, between ASCII neighbours.
TEST(Utf8Test, AcceptsEveryWellFormedBoundary) {
  struct Case {
    std::string bytes;
    uint32_t codePoint;
  };
  // Pairs sit on either side of a boundary: the largest value of one length and the smallest of
  // the next, and the edges of the surrogate range.
  const Case cases[] = {
      {std::string(1, '\0'), 0x0000}, {"\x7F", 0x007F},
      {"\xC2\x80", 0x0080},                                      // shortest two-byte form
      {"\xDF\xBF", 0x07FF},           {"\xE0\xA0\x80", 0x0800},  // shortest three-byte form
      {"\xE6\xB8\x85", 0x6E05},       {"\xED\x9F\xBF", 0xD7FF},  // just below the surrogates
      {"\xEE\x80\x80", 0xE000},                                  // just above them
      {"\xEF\xBF\xBD", 0xFFFD},       {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},  // shortest four-byte form
      {"\xF3\xBF\xBF\xBF", 0xFFFFF},  {"\xF4\x80\x80\x80", 0x100000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePoint);
    // The 'a' and 'z' around each sequence check that the decoder takes exactly its bytes, neither
    // fewer nor more.
    EXPECT_EQ(WideFromUtf8("a" + c.bytes + "z"), L"a" + WideOf(c.codePoint) + L"z");
  }
}

TEST(Utf8Test, RefusesMalformedSequences) {
  const char* const cases[] = {
      // Overlong forms of NUL, U+007F, U+07FF and U+FFFF.
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xF0\x80\x80\x80",
      "\xF0\x8F\xBF\xBF",
      // Encoded surrogates: first and last high, first and last low, and a pair.
      "\xED\xA0\x80",
      "\xED\xAF\xBF",
      "\xED\xB0\x80",
      "\xED\xBF\xBF",
      "\xED\xA0\x80\xED\xB0\x80",
      // Past U+10FFFF, and lead bytes that can only start such values.
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF7\xBF\xBF\xBF",
      "\xF8\x88\x80\x80\x80",
      "\xFC\x84\x80\x80\x80\x80",
      "\xFE",
      "\xFF",
      // Truncated at the end of the text and before an ASCII character (0x41).
      "\xC2",
      "\xE0\xA0",
      "\xF0\x90\x80",
      "\xC2\x41",
      "\xE6\xB8\x41",
      "\xF0\x90\x80\x41",
      // Stray continuation bytes.
      "\x80",
      "\xBF",
      "A\x80",
      "\xC2\x80\x80",
  };
  for (const char* bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    try {
      WideFromUtf8(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(L"not UTF-8"), std::wstring::npos);
    }
    // The same bytes inside a caption must also make the layout parser refuse the text.
    const std::string layout =
        std::string("object Root: TRoot\n  Caption = 'a") + bytes + "z'\nend\n";
    EXPECT_THROW(ParseLayout(layout), Exception);
  }
}

TEST(LayoutTest, HandlerOfTheWrongSignatureIsRefused) {
  TRoot root;
  MethodTable table;
  table.Add<&TRoot::Clicked>(L"Clicked", &root);
  // A handler is found by name and also by its event type, so a lookup with another signature
  // throws.
  EXPECT_THROW(table.Find<Event<int>>(L"Clicked"), Exception);
  EXPECT_TRUE(static_cast<bool>(table.Find<TNotifyEvent>(L"Clicked")));
}

// Destroying spreads depth first and passes over what is already destroying.
TEST(ComponentTest, DestroyingMarksEveryOwnedComponent) {
  TWidget root(nullptr);
  auto* a = new TWidget(&root);
  auto* b = new TWidget(a);
  auto* c = new TWidget(&root);
  // Marking b first checks that the root's pass later skips b, which is already destroying, and
  // still marks everything else.
  b->Destroying();
  root.Destroying();
  for (TComponent* component : {static_cast<TComponent*>(&root), static_cast<TComponent*>(a),
                                static_cast<TComponent*>(b), static_cast<TComponent*>(c)}) {
    EXPECT_TRUE(component->IsDestroying());
  }
}

TEST(ComponentTest, FreeingAComponentDetachesItFromItsOwner) {
  TWidget root(nullptr);
  auto* a = new TWidget(&root);
  new TWidget(&root);
  // Only a is deleted, so the root must list the one widget that remains.
  delete a;
  EXPECT_EQ(root.ComponentCount(), 1);
}

TEST(ExceptionTextTest, FinalFullStopFollowsTheRule) {
  struct Case {
    const wchar_t* message;
    const wchar_t* shown;
  };
  // The cases fit one rule: a full stop is added only after a last character whose code is above
  // '.' (0x2E). '?' is 0x3F and gets one; '!', '-' and a newline do not; empty text stays empty.
  const Case cases[] = {
      {L"", L""},
      {L"Failed", L"Failed."},
      {L"Failed.", L"Failed."},
      {L"Really?", L"Really?."},
      {L"Odd-", L"Odd-"},  // '-' is ordered below '.'
      {L"Done!", L"Done!"},
      {L"line\n", L"line\n"},
      {L"\u6E05\u7406", L"\u6E05\u7406."},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceptionDisplayText(c.message), c.shown);
}

// Every catcher shows what it caught through one mapping: the toolkit's own
// exceptions with their text, a failed allocation as the toolkit's
// out-of-memory error, anything else without text.
TEST(ExceptionTextTest, EveryCaughtExceptionIsShownThroughOneMapping) {
  struct Case {
    const char* name;
    void (*raise)();
    std::wstring shown;
  };
  const Case cases[] = {
      {"toolkit", [] { throw Exception(L"Cannot load TFORM1"); }, L"Cannot load TFORM1"},
      {"toolkit subclass", [] { throw EOleError(L"Access denied", 5); }, L"Access denied"},
      {"failed allocation", [] { throw std::bad_alloc(); }, L"Out of memory"},
      {"standard library", [] { throw std::runtime_error("engine gone"); }, L""},
      {"not even a class", [] { throw 42; }, L""},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (...) {
      // Called inside catch (...), where the exception in flight is the one that gets mapped.
      EXPECT_EQ(CurrentExceptionForDisplay().Message(), c.shown) << c.name;
    }
  }
}

TEST(ExceptionTextTest, TitleIsTheFileNameWithoutExtension) {
  // Either separator ends the directory part, and only the last extension is removed, so dots in
  // directory names or earlier in the file name stay.
  EXPECT_EQ(TitleFromModulePath(L"C:\\Games\\Quorvale.exe"), L"Quorvale");
  EXPECT_EQ(TitleFromModulePath(L"/tmp/dir.v2/quorvale"), L"quorvale");
  EXPECT_EQ(TitleFromModulePath(L"Z:\\a.b\\c.d.exe"), L"c.d");
}

}  // namespace
}  // namespace tk
