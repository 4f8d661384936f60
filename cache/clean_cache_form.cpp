/*
 * Builds the cache dialog from its stored layout and wires the edit box and clean button to the
 * shared confirmation and cleaning logic. Each change of the text re-evaluates the button.
 */
#include "cache/clean_cache_form.h"

#include "cache/confirmation.h"
#include "cache/outcome.h"
#include "toolkit/cursor.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(tk::TComponent* owner)
    : tk::TForm(owner), browserCache_(cache::SystemBrowserCache()) {
  tk::LayoutBinder binder;
  binder.Field(L"CheckBox2", CheckBox2)
      .Field(L"Label1", Label1)
      .Field(L"Label2", Label2)
      .Field(L"CheckBox1", CheckBox1)
      .Field(L"Edit1", Edit1)
      .Field(L"Button1", Button1)
      .Field(L"ListBox1", ListBox1)
      .Handler<&TForm3::Edit1Change>(L"Edit1Change", this)
      .Handler<&TForm3::Button1Click>(L"Button1Click", this);
  LoadLayout(L"TFORM3", binder);
}

void TForm3::Edit1Change(tk::TObject* /*sender*/) {
  Button1->SetEnabled(cache::ButtonEnabledFor(Edit1->Text(), &cache::LowerForConfirmation));
}

void TForm3::Button1Click(tk::TObject* /*sender*/) {
  // The text is checked again here, so a click cleans nothing even while the button is still
  // enabled for a text that no longer passes.
  if (!cache::PassesConfirmation(Edit1->Text(), &cache::LowerForConfirmation)) return;
  tk::BusyCursor busy;
  for (const std::wstring& line : cache::RunCleaning(CheckBox1->Checked(), CheckBox2->Checked(),
                                                     [this] { return CachePurge(); })) {
    ListBox1->AddItem(line);
  }
}

cache::PurgeResult TForm3::CachePurge() {
  return browserCache_->Purge();
}
