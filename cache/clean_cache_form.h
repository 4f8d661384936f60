#pragma once
// The cache dialog: two check boxes, a typed confirmation and the list of
// what each cleaning did. One instance serves every opening of the run.

#include "cache/purge.h"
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

  // Empties the system's URL cache but for its cookie entries.
  qv::cache::PurgeResult CachePurge();
};

extern TForm3* Form3;
