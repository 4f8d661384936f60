// The cache dialog on Linux, as the start-up builds it, driven from inside
// its modal loop with real keys and clicks (XTest): its frame and controls
// from the layout, the typed confirmation that enables its button, Tab and
// Shift+Tab through the tab order, Space and Enter, Escape as the close
// box, and the state it keeps across openings. The browser box empties a
// counting stand-in of the browser's cache here, never WebKit's own.
//
// Where Linux differs: no window manager runs under Xvfb, so the dialog has
// no frame drawn around it and its window is its client area; and the
// controls draw in the theme's font, not the layout's Tahoma.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/form_test_support.h"
#include "cache/browser_cache.h"
#include "cache/clean_cache_form.h"
#include "toolkit/forms.h"
#include "toolkit/gtk/tests/window_test_support.h"
#include "toolkit/gtk/tests/xtest_input.h"
#include "toolkit/std_controls.h"

namespace {

namespace gt = tk::gtk::test_support;

constexpr char kBrowserLine[] = "浏览器缓存清理成功！";
constexpr char kFlashLine[] = "Flash缓存清理成功！";

// ------------------------------------------------------------ reading back

GtkWidget* Dialog() {
  return Form3->Handle();
}

// The widget that takes the focus for a control: a list's view inside its
// scrolled frame.
GtkWidget* FocusWidgetOf(tk::TWinControl* control) {
  GtkWidget* widget = control->Handle();
  if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

GtkWidget* Focus() {
  return gtk_window_get_focus(GTK_WINDOW(Dialog()));
}

bool Ticked(tk::TCheckBox* box) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box->Handle())) != FALSE;
}

bool ButtonEnabled() {
  return gtk_widget_is_sensitive(Form3->Button1->Handle()) != FALSE;
}

std::string EditText() {
  return gtk_entry_get_text(GTK_ENTRY(Form3->Edit1->Handle()));
}

std::vector<std::string> Lines() {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(FocusWidgetOf(Form3->ListBox1)));
  std::vector<std::string> lines;
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more != FALSE;
       more = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, 0, &text, -1);
    lines.emplace_back(text != nullptr ? text : "");
    g_free(text);
  }
  return lines;
}

// The lines a piece of work appended to the list.
std::vector<std::string> LinesAppendedBy(const std::function<void()>& work) {
  const std::vector<std::string> before = Lines();
  work();
  gt::Settle();
  const std::vector<std::string> after = Lines();
  EXPECT_GE(after.size(), before.size());
  return {after.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), after.size())),
          after.end()};
}

// ------------------------------------------------------------ user input

void Press(unsigned keysym, bool shift = false) {
  if (shift) {
    gt::TapKey(keysym, {GDK_KEY_Shift_L});
  } else {
    gt::TapKey(keysym);
  }
  gt::Settle();
}

// Types ASCII text into the focused widget, key by key.
void Type(const std::string& text) {
  for (char c : text) {
    const bool upper = c >= 'A' && c <= 'Z';
    const unsigned keysym =
        upper ? static_cast<unsigned>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    if (c == '!') {
      gt::TapKey(GDK_KEY_1, {GDK_KEY_Shift_L});
    } else if (upper) {
      gt::TapKey(keysym, {GDK_KEY_Shift_L});
    } else {
      gt::TapKey(keysym);
    }
  }
  gt::Settle();
}

// Replaces the edit box's text as a paste would; the entry itself tells the
// dialog of the change.
void SetEditText(const std::string& text) {
  gtk_entry_set_text(GTK_ENTRY(Form3->Edit1->Handle()), text.c_str());
  gt::Settle();
}

void ClickOn(tk::TWinControl* control) {
  const gt::ScreenRect r = gt::AllocationOnScreen(control->Handle());
  gt::LeftClickAt(r.x + r.width / 2, r.y + r.height / 2);
  gt::Settle();
}

void Tick(tk::TCheckBox* box, bool ticked) {
  if (Ticked(box) != ticked) ClickOn(box);
  EXPECT_EQ(Ticked(box), ticked);
}

bool FocusByTab(tk::TWinControl* control) {
  for (int i = 0; i < 8 && Focus() != FocusWidgetOf(control); ++i) Press(GDK_KEY_Tab);
  return Focus() == FocusWidgetOf(control);
}

// ------------------------------------------------------ the modal opening

// Opens the dialog modally, runs `work` from inside its loop once the
// dialog shows and has the keyboard, then closes it as a window manager's
// close button would, unless the work closed it. Bounded: a dialog that
// never shows is hidden again after a while.
class InsideModalLoop {
 public:
  int Open(std::function<void()> work) {
    work_ = std::move(work);
    ran_ = false;
    looks_ = 0;
    g_timeout_add(20, &Look, this);
    const int result = Form3->ShowModal();
    EXPECT_TRUE(ran_) << "the modal loop ended before the work ran";
    gt::Settle();
    return result;
  }

 private:
  static gboolean Look(gpointer self) {
    auto* probe = static_cast<InsideModalLoop*>(self);
    GtkWidget* dialog = Dialog();
    const bool ready =
        gtk_widget_get_mapped(dialog) != FALSE && gtk_window_is_active(GTK_WINDOW(dialog)) != FALSE;
    if (!ready) {
      if (++probe->looks_ < 250) return G_SOURCE_CONTINUE;
      Form3->Hide();
      return G_SOURCE_REMOVE;
    }
    gt::Settle();
    probe->ran_ = true;
    probe->work_();
    if (gtk_widget_get_mapped(dialog) != FALSE) gt::AskToClose(dialog);
    return G_SOURCE_REMOVE;
  }

  std::function<void()> work_;
  bool ran_ = false;
  int looks_ = 0;
};

// ------------------------------------------------------------ first state

// The browser's cache as the dialog empties it: counted, never WebKit's.
class CountingCache final : public cache::BrowserCache {
 public:
  explicit CountingCache(int& purges) : purges_(purges) {}
  cache::PurgeResult Purge() override {
    ++purges_;
    return {};
  }

 private:
  int& purges_;
};

int& Purges() {
  static int purges = 0;
  return purges;
}

// What the dialog showed before any test touched it.
struct FirstState {
  bool mapped = true;
  std::string text = "?";
  bool buttonEnabled = true;
  bool browserTicked = true;
  bool flashTicked = false;
  std::vector<std::string> lines{"?"};
};

FirstState& First() {
  static FirstState state;
  return state;
}

class FirstStateRecorder : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_NE(Form3, nullptr);
    First() = {gtk_widget_get_mapped(Dialog()) != FALSE,
               EditText(),
               ButtonEnabled(),
               Ticked(Form3->CheckBox1),
               Ticked(Form3->CheckBox2),
               Lines()};
    Form3->SetBrowserCache(std::make_unique<CountingCache>(Purges()));
    gt::StillTheme();
  }
};

const auto* const kFirstStateRecorder =
    testing::AddGlobalTestEnvironment(new FirstStateRecorder);  // gtest owns it

TEST(CacheDialogLayout, FirstStateAfterStartUp) {
  EXPECT_FALSE(First().mapped);
  EXPECT_EQ(First().text, "");
  EXPECT_FALSE(First().buttonEnabled);
  EXPECT_FALSE(First().browserTicked);
  EXPECT_TRUE(First().flashTicked);
  EXPECT_TRUE(First().lines.empty());
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

// ------------------------------------------------------------- the keys

// The dialog's controls as the design lists them, with their tab numbers; the
// two labels take no focus and have none.
std::vector<tk::TWinControl*> DesignedTabOrder() {
  return {Form3->CheckBox2, Form3->CheckBox1, Form3->Edit1, Form3->Button1, Form3->ListBox1};
}

// The designed order less what cannot take the focus now.
std::vector<GtkWidget*> ReachableNow() {
  std::vector<GtkWidget*> reachable;
  for (tk::TWinControl* control : DesignedTabOrder()) {
    GtkWidget* widget = control->Handle();
    if (gtk_widget_is_visible(widget) != FALSE && gtk_widget_is_sensitive(widget) != FALSE) {
      reachable.push_back(FocusWidgetOf(control));
    }
  }
  return reachable;
}

// Runs first of those that open the dialog: it has never been shown.
TEST(CacheDialogKeys, FirstOpeningFocusesTheFirstControlAndTabWalksTheTabOrder) {
  InsideModalLoop probe;
  GtkWidget* atOpening = nullptr;
  std::vector<GtkWidget*> reachable;
  std::vector<GtkWidget*> forward;
  std::vector<GtkWidget*> backward;
  probe.Open([&] {
    atOpening = Focus();
    reachable = ReachableNow();
    for (size_t i = 0; i <= reachable.size(); ++i) {
      Press(GDK_KEY_Tab);
      forward.push_back(Focus());
    }
    for (size_t i = 0; i <= reachable.size(); ++i) {
      Press(GDK_KEY_Tab, true);
      backward.push_back(Focus());
    }
  });

  ASSERT_EQ(reachable.size(), 4U) << "the button is disabled until YES is typed";
  EXPECT_EQ(atOpening, reachable.front());
  const size_t n = reachable.size();
  ASSERT_EQ(forward.size(), n + 1);
  ASSERT_EQ(backward.size(), n + 1);
  for (size_t i = 0; i <= n; ++i) {
    EXPECT_EQ(forward[i], reachable[(i + 1) % n]) << "Tab number " << i + 1;
    // Back from where the forward walk ended, one step at a time.
    EXPECT_EQ(backward[i], reachable[(n + 1 - (i + 1)) % n]) << "Shift+Tab number " << i + 1;
  }
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogKeys, TabPassesOverDisabledAndHiddenControls) {
  InsideModalLoop probe;
  GtkWidget* afterFlashBox = nullptr;
  GtkWidget* afterEditWithYes = nullptr;
  probe.Open([&] {
    Form3->CheckBox1->Hide();
    gt::Settle();
    ASSERT_TRUE(FocusByTab(Form3->CheckBox2));
    Press(GDK_KEY_Tab);
    afterFlashBox = Focus();
    Form3->CheckBox1->Show();

    SetEditText("YES");  // enables the button
    ASSERT_TRUE(FocusByTab(Form3->Edit1));
    Press(GDK_KEY_Tab);
    afterEditWithYes = Focus();
    SetEditText("");
  });
  EXPECT_EQ(afterFlashBox, FocusWidgetOf(Form3->Edit1));
  EXPECT_EQ(afterEditWithYes, FocusWidgetOf(Form3->Button1));
}

TEST(CacheDialogKeys, SpaceTogglesABoxAndSpaceOrEnterPressesTheButton) {
  InsideModalLoop probe;
  std::vector<bool> browserTicks;
  size_t linesByEnterOnEdit = 99;
  size_t linesBySpace = 0;
  size_t linesByEnter = 0;
  probe.Open([&] {
    ASSERT_TRUE(FocusByTab(Form3->CheckBox1));
    browserTicks.push_back(Ticked(Form3->CheckBox1));
    Press(GDK_KEY_space);
    browserTicks.push_back(Ticked(Form3->CheckBox1));
    Press(GDK_KEY_space);
    browserTicks.push_back(Ticked(Form3->CheckBox1));

    // Only the Flash box ticked: a press appends its line and purges nothing.
    ASSERT_FALSE(Ticked(Form3->CheckBox1));
    ASSERT_TRUE(Ticked(Form3->CheckBox2));
    SetEditText("yes");
    ASSERT_TRUE(FocusByTab(Form3->Edit1));
    linesByEnterOnEdit = LinesAppendedBy([] { Press(GDK_KEY_Return); }).size();

    ASSERT_TRUE(FocusByTab(Form3->Button1));
    linesBySpace = LinesAppendedBy([] { Press(GDK_KEY_space); }).size();
    linesByEnter = LinesAppendedBy([] { Press(GDK_KEY_Return); }).size();
  });
  EXPECT_EQ(browserTicks, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(linesByEnterOnEdit, 0U) << "Enter presses only a focused button";
  EXPECT_EQ(linesBySpace, 1U);
  EXPECT_EQ(linesByEnter, 1U);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogKeys, EscapeClosesLikeTheCloseBoxAndReopeningGivesBackTheFocus) {
  InsideModalLoop probe;
  bool closedByEscape = false;
  const int result = probe.Open([&] {
    ASSERT_TRUE(FocusByTab(Form3->Edit1));
    Press(GDK_KEY_Escape);
    closedByEscape = gtk_widget_get_mapped(Dialog()) == FALSE;
  });
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(result, tk::mrCancel);

  GtkWidget* atReopening = nullptr;
  probe.Open([&] { atReopening = Focus(); });
  EXPECT_EQ(atReopening, FocusWidgetOf(Form3->Edit1));
  EXPECT_FALSE(gtk_widget_get_mapped(Dialog()));
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

// ------------------------------------------------------------ the layout

struct ControlCase {
  const char* name;
  tk::TWinControl* control;
  GType kind;
  gt::ScreenRect bounds;
};

TEST(CacheDialogShown, FrameCaptionControlsAndTextsWhereDesigned) {
  InsideModalLoop probe;
  gt::ScreenRect window;
  std::vector<gt::ScreenRect> places;
  const ControlCase cases[] = {
      {"CheckBox2", Form3->CheckBox2, GTK_TYPE_CHECK_BUTTON, {184, 32, 137, 17}},
      {"CheckBox1", Form3->CheckBox1, GTK_TYPE_CHECK_BUTTON, {23, 32, 145, 17}},
      {"Edit1", Form3->Edit1, GTK_TYPE_ENTRY, {24, 160, 161, 27}},
      {"Button1", Form3->Button1, GTK_TYPE_BUTTON, {191, 156, 120, 35}},
      {"ListBox1", Form3->ListBox1, GTK_TYPE_SCROLLED_WINDOW, {24, 203, 287, 106}},
  };
  probe.Open([&] {
    window = gt::ServerRectOf(Dialog());
    for (const ControlCase& c : cases) {
      places.push_back(gt::AllocationIn(c.control->Handle(), Form3->ClientWidget()));
    }
  });

  GtkWindow* dialog = GTK_WINDOW(Dialog());
  EXPECT_STREQ(gtk_window_get_title(dialog), "清理缓存");
  EXPECT_TRUE(gtk_window_get_decorated(dialog));
  EXPECT_FALSE(gtk_window_get_resizable(dialog)) << "fixed: no sizing border";
  EXPECT_EQ(gtk_window_get_type_hint(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
  EXPECT_EQ(window.width, 330);
  EXPECT_EQ(window.height, 337);
  ASSERT_EQ(places.size(), std::size(cases));
  for (size_t i = 0; i < places.size(); ++i) {
    const ControlCase& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.control->Parent(), Form3);
    EXPECT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(c.control->Handle(), c.kind));
    EXPECT_EQ(places[i], c.bounds) << gt::Describe(places[i]);
  }
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Form3->CheckBox2->Handle())), "清理Flash缓存");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Form3->CheckBox1->Handle())), "清理浏览器缓存");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Form3->Button1->Handle())), "清理缓存");
  // Full-width comma and question mark; then a full-width comma followed by
  // ASCII quotes and colon.
  EXPECT_EQ(Form3->Label1->Caption(),
            L"该操作会删除缓存中所有的文件和状态\xFF0C是否继续清理缓存\xFF1F");
  EXPECT_EQ(Form3->Label2->Caption(), L"若继续\xFF0C在输入框中输入\"YES\":");
  const std::pair<tk::TLabel*, gt::ScreenRect> labels[] = {{Form3->Label1, {23, 76, 288, 38}},
                                                           {Form3->Label2, {23, 120, 222, 19}}};
  for (const auto& [label, bounds] : labels) {
    EXPECT_EQ((gt::ScreenRect{label->Left(), label->Top(), label->Width(), label->Height()}),
              bounds);
  }
}

// ------------------------------------------------------------ confirmation

TEST(CacheDialogConfirmation, OnlyYesInAnyCaseEnablesTheButton) {
  const std::pair<std::string, bool> cases[] = {
      {"YES", true},   {"yes", true},
      {"Yes", true},   {"yEs", true},
      {" yes", false}, {"yes ", false},
      {"ye", false},   {"yess", false},
      {"", false},     {"\xEF\xBD\x99\xEF\xBD\x85\xEF\xBD\x93", false},  // full-width letters
  };
  for (const auto& [text, enabled] : cases) {
    SCOPED_TRACE(text);
    // From an opposite state, so that every case must change the button.
    SetEditText(enabled ? "no" : "YES");
    ASSERT_EQ(ButtonEnabled(), !enabled);
    SetEditText(text);
    EXPECT_EQ(ButtonEnabled(), enabled);
  }
}

TEST(CacheDialogConfirmation, TypingLetterByLetterAndDeletingOne) {
  InsideModalLoop probe;
  std::vector<std::pair<std::string, bool>> seen;
  probe.Open([&] {
    SetEditText("");
    ASSERT_TRUE(FocusByTab(Form3->Edit1));
    const auto note = [&] { seen.emplace_back(EditText(), ButtonEnabled()); };
    note();
    for (const char* step : {"Y", "e", "S"}) {
      Type(step);
      note();
    }
    Press(GDK_KEY_BackSpace);
    note();
    Type("s");
    note();
    Type("!");
    note();
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"", false},
                                                             {"Y", false},
                                                             {"Ye", false},
                                                             {"YeS", true},
                                                             {"Ye", false},
                                                             {"Yes", true},
                                                             {"Yes!", false}}));
}

// ------------------------------------------------------------ cleaning

TEST(CacheDialogCleaning, AClickOnTheButtonCleansWhatTheBoxesSay) {
  struct Case {
    const char* what;
    bool browser;
    bool flash;
    std::vector<std::string> lines;
    int purges;
  };
  const Case cases[] = {
      {"both boxes", true, true, {kBrowserLine, kFlashLine}, 1},
      {"the Flash box alone", false, true, {kFlashLine}, 0},
      {"the browser box alone", true, false, {kBrowserLine}, 1},
      {"no box", false, false, {}, 0},
  };
  InsideModalLoop probe;
  probe.Open([&] {
    SetEditText("yes");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Tick(Form3->CheckBox1, c.browser);
      Tick(Form3->CheckBox2, c.flash);
      const int before = Purges();
      EXPECT_EQ(LinesAppendedBy([] { ClickOn(Form3->Button1); }), c.lines);
      EXPECT_EQ(Purges() - before, c.purges);
      // The dialog stays as it was: open to another click.
      EXPECT_TRUE(gtk_widget_get_mapped(Dialog()));
      EXPECT_EQ(EditText(), "yes");
      EXPECT_TRUE(ButtonEnabled());
    }
    // A text that fails greys the button, and a click on it is lost.
    Tick(Form3->CheckBox1, true);
    SetEditText("yes ");
    const int before = Purges();
    EXPECT_TRUE(LinesAppendedBy([] { ClickOn(Form3->Button1); }).empty());
    EXPECT_EQ(Purges(), before);
  });
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogModal, ClosingAndReopeningKeepsEveryControlsState) {
  struct Seen {
    bool browserTicked = false;
    bool flashTicked = false;
    std::string text;
    bool buttonEnabled = false;
    std::vector<std::string> lines;
  };
  const auto look = [] {
    return Seen{Ticked(Form3->CheckBox1), Ticked(Form3->CheckBox2), EditText(), ButtonEnabled(),
                Lines()};
  };
  InsideModalLoop probe;
  Seen first;
  Seen changed;
  probe.Open([&] {
    first = look();
    Tick(Form3->CheckBox1, !first.browserTicked);
    Tick(Form3->CheckBox2, true);
    SetEditText("Yes");
    ClickOn(Form3->Button1);
    changed = look();
  });
  Seen second;
  probe.Open([&] { second = look(); });
  EXPECT_EQ(second.browserTicked, !first.browserTicked);
  EXPECT_TRUE(second.flashTicked);
  EXPECT_EQ(second.text, "Yes");
  EXPECT_TRUE(second.buttonEnabled);
  EXPECT_EQ(second.lines, changed.lines);
  EXPECT_GT(changed.lines.size(), first.lines.size());
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

}  // namespace
