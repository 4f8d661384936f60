#pragma once
// The cache dialog: two check boxes, a typed confirmation and the list of
// what each cleaning did. One instance serves every opening of the run.

#include <memory>
#include <utility>

#include "cache/browser_cache.h"
#include "cache/purge.h"
#if defined(_WIN32)
#include "cache/url_cache.h"
#include "cache/url_cache_purge.h"
#endif
#include "toolkit/forms.h"
#include "toolkit/std_controls.h"

class TForm3 : public tk::TForm {
 public:
  explicit TForm3(tk::TComponent* owner);

  tk::TCheckBox* CheckBox2 = nullptr;
  tk::TLabel* Label1 = nullptr;
  tk::TLabel* Label2 = nullptr;
  tk::TCheckBox* CheckBox1 = nullptr;
  tk::TEdit* Edit1 = nullptr;
  tk::TButton* Button1 = nullptr;
  tk::TListBox* ListBox1 = nullptr;

  void Edit1Change(tk::TObject* sender);
  void Button1Click(tk::TObject* sender);

  // Empties the browser's cache but for its cookies.
  cache::PurgeResult CachePurge();
  // The cache that cleaning empties from now on; the system's until another
  // is given.
  void SetBrowserCache(std::unique_ptr<cache::BrowserCache> cache) {
    browserCache_ = std::move(cache);
  }
#if defined(_WIN32)
  void SetUrlCache(std::unique_ptr<cache::UrlCache> cache) {
    SetBrowserCache(cache::BrowserCacheOver(std::move(cache)));
  }
#endif

 private:
  std::unique_ptr<cache::BrowserCache> browserCache_;
};

extern TForm3* Form3;
