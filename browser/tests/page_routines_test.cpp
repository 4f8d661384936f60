// The page routines against the scripted stand-in of the browser control.
// Every case ends with the stand-in's reference count where it started: the
// routines release everything they obtain, on every path.

#include "browser/page_routines.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "browser/late_binding.h"
#include "browser/ole_error.h"
#include "browser/testing/scripted_browser.h"
#include "toolkit/exception.h"

namespace browser {

// For readable failures: the texts here are ASCII.
void PrintTo(const ScriptedStyleWrite& write, std::ostream* os) {
  *os << '{' << std::string(write.name.begin(), write.name.end()) << '=';
  // A null value prints as null, so a write of a null string cannot be mistaken for a write of the
  // empty string, which prints as {name=""}.
  if (write.value) {
    *os << '"' << std::string(write.value->begin(), write.value->end()) << '"';
  } else {
    *os << "null";
  }
  *os << '}';
}

}  // namespace browser

namespace {

using browser::ScriptedBrowser;
using browser::ScriptedDocument;
using browser::ScriptedPart;

using Write = browser::ScriptedStyleWrite;

// An optional holding no string: in the expected writes it marks a property written with a null
// string, which differs from L"", an empty but present string.
const std::optional<std::wstring> kNullString;  // a null string value

// The single write HidePageScrollbars is expected to make: overflow set to hidden on exactly one
// of the two style objects.
const std::vector<Write> kOverflowHidden = {{L"overflow", L"hidden"}};

// Fixture for every case here: it notes the scripted browser's live reference count before the
// test and checks after it that the count is back and that no release went past zero.
class PageRoutinesTest : public ::testing::Test {
 protected:
  // Taken before any document is set, so a reference the routines still hold after returning shows
  // up as a difference in TearDown.
  void SetUp() override { baseline_ = browser_.LiveReferences(); }
  void TearDown() override {
    // EXPECT rather than ASSERT, so both the leak check and the over-release check report in the
    // same run.
    EXPECT_EQ(browser_.LiveReferences(), baseline_) << "a reference was not released";
    EXPECT_EQ(browser_.OverReleases(), 0) << "a reference was released twice";
  }

  // Both helpers return the writes recorded on one style object in the order they were made;
  // comparing whole vectors checks names, values, order and count at once.
  std::vector<Write> RootWrites() const { return browser_.StyleWrites(ScriptedPart::spRootStyle); }
  std::vector<Write> BodyWrites() const { return browser_.StyleWrites(ScriptedPart::spBodyStyle); }

  ScriptedBrowser browser_;
  long baseline_ = 0;
};

// ---- HidePageScrollbars ----

struct ModeCase {
  // The compatMode text the scripted page reports.
  const wchar_t* compatMode;
  // True when the overflow write is expected on the root element's style, false when it is
  // expected on the body's.
  bool onRoot;
};

class HidePageScrollbarsModeTest : public PageRoutinesTest,
                                   public ::testing::WithParamInterface<ModeCase> {};

// Exactly one of the two style objects may be written; a routine that writes both, or neither,
// fails one of the two checks.
TEST_P(HidePageScrollbarsModeTest, StandardsModeStylesTheRootQuirksModeTheBody) {
  ScriptedDocument page;
  page.compatMode = GetParam().compatMode;
  browser_.SetDocument(page);

  HidePageScrollbars(browser_);

  const std::vector<Write> none;
  EXPECT_EQ(RootWrites(), GetParam().onRoot ? kOverflowHidden : none);
  EXPECT_EQ(BodyWrites(), GetParam().onRoot ? none : kOverflowHidden);
}

// The cases fix the match rule: case is ignored, so css1compat counts as standards mode, but a
// trailing space is not trimmed, and that text, BackCompat and the empty string all fall to the
// body.
INSTANTIATE_TEST_SUITE_P(Modes, HidePageScrollbarsModeTest,
                         ::testing::Values(ModeCase{L"CSS1Compat", true},
                                           ModeCase{L"css1compat", true},
                                           ModeCase{L"CSS1Compat ", false},
                                           ModeCase{L"BackCompat", false}, ModeCase{L"", false}));

// A default ScriptedDocument is in standards mode, so both runs write the root; writes are
// recorded, not merged, so two runs give two identical entries.
TEST_F(PageRoutinesTest, RepeatedRunsLeaveTheSameState) {
  browser_.SetDocument({});
  HidePageScrollbars(browser_);
  HidePageScrollbars(browser_);
  EXPECT_EQ(RootWrites(), std::vector<Write>(2, kOverflowHidden.front()));
}

// label only names the case in test output; when document is false no document is set and page
// goes unused.
struct MissingCase {
  const char* label;
  bool document;
  ScriptedDocument page;
};

// Builds a page whose flags say which of the root element, the body and their style objects exist;
// every other field keeps its default.
ScriptedDocument Page(const wchar_t* mode, bool root, bool body, bool rootStyle, bool bodyStyle) {
  ScriptedDocument page;
  page.compatMode = mode;
  page.documentElement = root;
  page.body = body;
  page.rootStyle = rootStyle;
  page.bodyStyle = bodyStyle;
  return page;
}

// Each missing object, in each form a read can answer "nothing".
class HidePageScrollbarsMissingTest
    : public PageRoutinesTest,
      public ::testing::WithParamInterface<std::tuple<MissingCase, VARTYPE>> {};

// answer picks how each absent object is reported (empty, null, or a dispatch holding a null
// pointer), and each form must be taken as nothing rather than as an error.
TEST_P(HidePageScrollbarsMissingTest, StopsQuietlyAndChangesNothing) {
  const auto& [missing, answer] = GetParam();
  // Set before the document, so it also governs the read of the document itself in the no-document
  // case.
  browser_.SetMissingObjectAnswer(answer);
  if (missing.document) browser_.SetDocument(missing.page);

  EXPECT_NO_THROW(HidePageScrollbars(browser_));

  EXPECT_TRUE(RootWrites().empty());
  EXPECT_TRUE(BodyWrites().empty());
}

// Combine crosses the five missing objects with the three empty forms, fifteen cases in all, each
// also checked for released references by TearDown.
INSTANTIATE_TEST_SUITE_P(
    Missing, HidePageScrollbarsMissingTest,
    ::testing::Combine(::testing::Values(MissingCase{"no document", false, {}},
                                         MissingCase{"standards, no root", true,
                                                     Page(L"CSS1Compat", false, true, true, true)},
                                         MissingCase{"quirks, no body", true,
                                                     Page(L"BackCompat", true, false, true, true)},
                                         MissingCase{"standards, root without style", true,
                                                     Page(L"CSS1Compat", true, true, false, true)},
                                         MissingCase{"quirks, body without style", true,
                                                     Page(L"BackCompat", true, true, true, false)}),
                       ::testing::Values(VARTYPE{VT_EMPTY}, VARTYPE{VT_NULL},
                                         VARTYPE{VT_DISPATCH})),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so spaces and commas become
      // underscores: "standards, no root" with VT_NULL (1) gives standards__no_root_vt1.
      std::string name = std::get<0>(info.param).label;
      for (char& c : name) {
        if (c == ' ' || c == ',') c = '_';
      }
      return name + "_vt" + std::to_string(std::get<1>(info.param));
    });

// In standards mode the body is never read, so a page with no body at all still gets its root
// style written.
TEST_F(PageRoutinesTest, OnlyTheElementOfTheModeMatters) {
  browser_.SetDocument(Page(L"CSS1Compat", true, false, true, false));  // no body at all
  HidePageScrollbars(browser_);
  EXPECT_EQ(RootWrites(), kOverflowHidden);
}

// part and name pick the object and property whose read or write is refused; compatMode picks the
// mode that makes the routine reach that property.
struct RefusalCase {
  const char* label;
  const wchar_t* compatMode;
  ScriptedPart part;
  const wchar_t* name;
};

class HidePageScrollbarsRefusalTest : public PageRoutinesTest,
                                      public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal must surface as tk::EOleError with the refused status and leave both styles
// unwritten, even when the refused step is the overflow write itself.
TEST_P(HidePageScrollbarsRefusalTest, RefusedReadOrWriteRaisesWithTheStatus) {
  const HRESULT status = E_ACCESSDENIED;
  ScriptedDocument page;
  page.compatMode = GetParam().compatMode;
  browser_.SetDocument(page);
  browser_.RefuseProperty(GetParam().part, GetParam().name, status);

  try {
    HidePageScrollbars(browser_);
    // Reached only if nothing was thrown; ADD_FAILURE lets the test go on, so the write checks
    // below still run.
    ADD_FAILURE() << "no exception";
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Status(), status);
    // Without an exception description, the system's text for the status.
    const std::wstring system = browser::SystemMessage(status);
    ASSERT_FALSE(system.empty());
    // A result of 0 from find requires the message to start with the system text; anything after
    // it is not checked.
    EXPECT_EQ(error.Message().find(system), 0U);
  }
  EXPECT_TRUE(RootWrites().empty());
  EXPECT_TRUE(BodyWrites().empty());
}

// The body and bodyStyle cases use BackCompat because only a quirks page reads the body; the rest
// use standards mode, which reaches documentElement and the root style.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HidePageScrollbarsRefusalTest,
    ::testing::Values(
        RefusalCase{"document", L"CSS1Compat", ScriptedPart::spAutomation, L"document"},
        RefusalCase{"compatMode", L"CSS1Compat", ScriptedPart::spDocument, L"compatMode"},
        RefusalCase{"documentElement", L"CSS1Compat", ScriptedPart::spDocument, L"documentElement"},
        RefusalCase{"body", L"BackCompat", ScriptedPart::spDocument, L"body"},
        RefusalCase{"rootStyle", L"CSS1Compat", ScriptedPart::spDocumentElement, L"style"},
        RefusalCase{"bodyStyle", L"BackCompat", ScriptedPart::spBody, L"style"},
        RefusalCase{"overflowWrite", L"CSS1Compat", ScriptedPart::spRootStyle, L"overflow"}),
    [](const auto& info) { return std::string(info.param.label); });

// With a description given, the message starts with that text rather than the system's wording for
// E_FAIL; the default page is in standards mode, so the refused write is the one on the root
// style.
TEST_F(PageRoutinesTest, RefusalWithADescriptionRaisesThatText) {
  browser_.SetDocument({});
  browser_.RefuseProperty(ScriptedPart::spRootStyle, L"overflow", E_FAIL,
                          L"The page keeps its scroll bars");
  try {
    HidePageScrollbars(browser_);
    ADD_FAILURE() << "no exception";
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Status(), E_FAIL);
    EXPECT_EQ(error.Message().find(L"The page keeps its scroll bars"), 0U) << "message differs";
  }
}

// part and name select a property the scripted browser will no longer recognize by name.
struct UnknownCase {
  const char* label;
  ScriptedPart part;
  const wchar_t* name;
};

class HidePageScrollbarsUnknownNameTest : public PageRoutinesTest,
                                          public ::testing::WithParamInterface<UnknownCase> {};

// An unknown name raises DISP_E_UNKNOWNNAME rather than being treated like a missing object; every
// case runs on the default standards page, so only the root path is reached.
TEST_P(HidePageScrollbarsUnknownNameTest, UnknownNameRaises) {
  browser_.SetDocument({});
  browser_.ForgetName(GetParam().part, GetParam().name);
  try {
    HidePageScrollbars(browser_);
    ADD_FAILURE() << "no exception";
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Status(), DISP_E_UNKNOWNNAME);
  }
  EXPECT_TRUE(RootWrites().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, HidePageScrollbarsUnknownNameTest,
    ::testing::Values(UnknownCase{"document", ScriptedPart::spAutomation, L"document"},
                      UnknownCase{"compatMode", ScriptedPart::spDocument, L"compatMode"},
                      UnknownCase{"documentElement", ScriptedPart::spDocument, L"documentElement"},
                      UnknownCase{"style", ScriptedPart::spDocumentElement, L"style"},
                      UnknownCase{"overflow", ScriptedPart::spRootStyle, L"overflow"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- SetDispProperty ----

TEST_F(PageRoutinesTest, SetDispPropertyPutsTheValueAsAString) {
  browser_.SetDocument({});
  {
    // The block ends with document, body and style each released, so every reference obtained here
    // is paired with a release before the test ends.
    const tk::ComPtr<IDispatch> document = browser_.Document();
    const tk::ComPtr<IDispatch> body =
        browser::ObjectOf(browser::GetProperty(document.Get(), L"body"));
    const tk::ComPtr<IDispatch> style =
        browser::ObjectOf(browser::GetProperty(body.Get(), L"style"));
    ASSERT_TRUE(style);
    // The value is passed as a narrow string; the recorded write shows it arrives as the wide
    // L"auto".
    browser::SetDispProperty(style.Get(), L"overflow", "auto");
    // The property name matches regardless of case and is recorded as overflow, and an empty value
    // arrives as an empty string, not as a null.
    browser::SetDispProperty(style.Get(), L"OVERFLOW", "");
  }
  EXPECT_EQ(BodyWrites(), (std::vector<Write>{{L"overflow", L"auto"}, {L"overflow", L""}}));
}

TEST_F(PageRoutinesTest, SetDispPropertyConvertsThroughTheAnsiCodePage) {
  // The byte values written below stand for the expected characters only in code page 1252, so on
  // any other ANSI code page the case is skipped.
  if (GetACP() != 1252) GTEST_SKIP() << "written for code page 1252";
  browser_.SetDocument({});
  {
    const tk::ComPtr<IDispatch> document = browser_.Document();
    const tk::ComPtr<IDispatch> root =
        browser::ObjectOf(browser::GetProperty(document.Get(), L"documentElement"));
    const tk::ComPtr<IDispatch> style =
        browser::ObjectOf(browser::GetProperty(root.Get(), L"style"));
    // In 1252, byte E9 is é and byte 80 is the euro sign U+20AC; the expected write shows each
    // turned into its wide character.
    browser::SetDispProperty(style.Get(), L"border", "caf\xE9 \x80");
  }
  EXPECT_EQ(RootWrites(), (std::vector<Write>{{L"border", L"caf\u00E9 \u20AC"}}));
}

TEST_F(PageRoutinesTest, SetDispPropertyOnNothingRaises) {
  // A null object raises, unlike the missing objects that HidePageScrollbars passes over quietly.
  EXPECT_THROW(browser::SetDispProperty(nullptr, L"overflow", "hidden"), tk::EOleError);
}

// ---- RunScript ----

const std::wstring kBackground = L"document.body.style.backgroundColor='#0e0905';";

TEST_F(PageRoutinesTest, RunScriptRunsTheTextAsJavaScriptInThePageWindow) {
  browser_.SetDocument({});
  RunScript(browser_, kBackground);
  // Scripts() lists every script run on the page's window, with its code and language.
  const auto scripts = browser_.Scripts();
  ASSERT_EQ(scripts.size(), 1U);
  EXPECT_EQ(scripts[0].code, kBackground);
  EXPECT_EQ(scripts[0].language, L"JavaScript");
  // Expected true: the call must supply a variant to receive the script's result rather than
  // passing none.
  EXPECT_TRUE(scripts[0].emptyResultGiven);
}

// The first run has no document at all; setting one afterward shows nothing was run or held back
// for later.
TEST_F(PageRoutinesTest, RunScriptWithoutDocumentDoesNothing) {
  EXPECT_NO_THROW(RunScript(browser_, kBackground));
  browser_.SetDocument({});
  EXPECT_TRUE(browser_.Scripts().empty());
}

// A document that answers only IDispatch, not IHTMLDocument2, gives no window to run in, so the
// routine skips it.
TEST_F(PageRoutinesTest, RunScriptOnAPageThatIsNotHtmlDoesNothing) {
  ScriptedDocument page;
  page.html = false;
  browser_.SetDocument(page);
  EXPECT_NO_THROW(RunScript(browser_, kBackground));
  EXPECT_TRUE(browser_.Scripts().empty());
}

// Two paths are checked, a page with no parent window and then a page whose parentWindow read is
// refused; both are skipped silently, unlike the refused document read below, which raises.
TEST_F(PageRoutinesTest, RunScriptWithoutWindowDoesNothing) {
  ScriptedDocument page;
  page.parentWindow = false;
  browser_.SetDocument(page);
  EXPECT_NO_THROW(RunScript(browser_, kBackground));
  // The refusal is set before the new page and is expected to still apply to it.
  browser_.RefuseProperty(ScriptedPart::spDocument, L"parentWindow", E_FAIL);
  browser_.SetDocument({});
  EXPECT_NO_THROW(RunScript(browser_, kBackground));
  EXPECT_TRUE(browser_.Scripts().empty());
}

TEST_F(PageRoutinesTest, RunScriptIgnoresTheScriptOutcomeAndDropsItsValue) {
  browser_.SetDocument({});
  // The failure status the script reports must not become an exception, and any result value must
  // be released, as TearDown's reference check confirms.
  browser_.SetScriptOutcome(static_cast<HRESULT>(0x80020101L), true);  // a script error
  EXPECT_NO_THROW(RunScript(browser_, L"this is not JavaScript("));
  EXPECT_EQ(browser_.Scripts().size(), 1U);
}

TEST_F(PageRoutinesTest, RunScriptRaisesWhenTheDocumentReadIsRefused) {
  browser_.SetDocument({});
  // The top-level document read is the step whose refusal RunScript passes on as an exception.
  browser_.RefuseOperation(browser::ScriptedOperation::soDocument, E_UNEXPECTED);
  try {
    RunScript(browser_, kBackground);
    ADD_FAILURE() << "no exception";
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Status(), E_UNEXPECTED);
  }
  EXPECT_TRUE(browser_.Scripts().empty());
}

// ---- StyleGamePage ----

TEST_F(PageRoutinesTest, StyleGamePageRemovesTheBodyBorderAndReadsTheTitle) {
  ScriptedDocument page;
  page.title = L"Quorvale";
  browser_.SetDocument(page);

  // The title comes back as a present optional string; the body style gets border set to none and
  // then borderWidth set to a null string, in that order, and the root is left alone.
  EXPECT_EQ(browser::StyleGamePage(browser_), L"Quorvale");
  EXPECT_EQ(BodyWrites(),
            (std::vector<Write>{{L"border", L"none"}, {L"borderWidth", kNullString}}));
  EXPECT_TRUE(RootWrites().empty());
}

TEST_F(PageRoutinesTest, StyleGamePageTitlePassesThroughTheAnsiCodePage) {
  // The title makes a round trip through narrow text in the ANSI code page, so the expected result
  // holds for 1252 only.
  if (GetACP() != 1252) GTEST_SKIP() << "written for code page 1252";
  ScriptedDocument page;
  page.title = L"Quorvale \u2013 caf\u00E9 \u6E38\u620F \u0101\u0141";
  browser_.SetDocument(page);
  // The dash and the accented letter exist in 1252. The CJK characters come
  // back as its default character, and so do the two Latin letters that 1252
  // lacks, though the system could best-fit them to 'a' and 'L'.
  EXPECT_EQ(browser::StyleGamePage(browser_), L"Quorvale \u2013 caf\u00E9 ?? ??");
}

// An empty title is still a title: the result is an empty string, not nullopt.
TEST_F(PageRoutinesTest, StyleGamePageWithEmptyTitleGivesEmptyText) {
  browser_.SetDocument({});
  EXPECT_EQ(browser::StyleGamePage(browser_), L"");
}

// Without a document, or with one that is not HTML, the result is nullopt and no style is written,
// even though the page has a title.
TEST_F(PageRoutinesTest, StyleGamePageWithoutHtmlDocumentGivesNothing) {
  EXPECT_EQ(browser::StyleGamePage(browser_), std::nullopt);
  ScriptedDocument page;
  page.html = false;
  page.title = L"not shown";
  browser_.SetDocument(page);
  EXPECT_EQ(browser::StyleGamePage(browser_), std::nullopt);
  EXPECT_TRUE(BodyWrites().empty());
}

// A null refusedName means nothing is refused and refusedPart is ignored; bodyWrites and title are
// the expected results.
struct GamePageCase {
  const char* label;
  ScriptedDocument page;
  ScriptedPart refusedPart;
  const wchar_t* refusedName;  // null: nothing refused
  std::vector<Write> bodyWrites;
  std::wstring title;
};

class StyleGamePageSkipTest : public PageRoutinesTest,
                              public ::testing::WithParamInterface<GamePageCase> {};

// Unlike HidePageScrollbars, a missing or refused step is skipped and the later steps still run; a
// refused border write, for example, still lets borderWidth be written.
TEST_P(StyleGamePageSkipTest, MissingOrFailingPartsAreSkippedAndTheTitleStillRead) {
  browser_.SetDocument(GetParam().page);
  if (GetParam().refusedName != nullptr) {
    browser_.RefuseProperty(GetParam().refusedPart, GetParam().refusedName, E_FAIL);
  }
  EXPECT_EQ(browser::StyleGamePage(browser_), GetParam().title);
  EXPECT_EQ(BodyWrites(), GetParam().bodyWrites);
}

// Every page here has the title T; only whether the body and its style exist varies.
ScriptedDocument Titled(bool body, bool bodyStyle) {
  ScriptedDocument page;
  page.title = L"T";
  page.body = body;
  page.bodyStyle = bodyStyle;
  return page;
}

// A refused title read gives L"" rather than nullopt, and both body writes are still made before
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleGamePageSkipTest,
    ::testing::Values(
        GamePageCase{"noBody", Titled(false, true), ScriptedPart::spDocument, nullptr, {}, L"T"},
        GamePageCase{"noStyle", Titled(true, false), ScriptedPart::spDocument, nullptr, {}, L"T"},
        GamePageCase{
            "bodyRefused", Titled(true, true), ScriptedPart::spDocument, L"body", {}, L"T"},
        GamePageCase{"styleRefused", Titled(true, true), ScriptedPart::spBody, L"style", {}, L"T"},
        GamePageCase{"borderRefused",
                     Titled(true, true),
                     ScriptedPart::spBodyStyle,
                     L"border",
                     {{L"borderWidth", kNullString}},
                     L"T"},
        GamePageCase{"borderWidthRefused",
                     Titled(true, true),
                     ScriptedPart::spBodyStyle,
                     L"borderWidth",
                     {{L"border", L"none"}},
                     L"T"},
        GamePageCase{"titleRefused",
                     Titled(true, true),
                     ScriptedPart::spDocument,
                     L"title",
                     {{L"border", L"none"}, {L"borderWidth", kNullString}},
                     L""}),
    [](const auto& info) { return std::string(info.param.label); });

// Here the refused read is of the document itself, which raises before anything is written.
TEST_F(PageRoutinesTest, StyleGamePageRaisesWhenTheDocumentReadIsRefused) {
  browser_.SetDocument({});
  browser_.RefuseOperation(browser::ScriptedOperation::soDocument, E_UNEXPECTED);
  EXPECT_THROW(browser::StyleGamePage(browser_), tk::EOleError);
  EXPECT_TRUE(BodyWrites().empty());
}

}  // namespace
