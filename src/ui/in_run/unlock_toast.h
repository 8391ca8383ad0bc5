// The notice of the unlocks a run has just awarded (units, skills, modes, perks, badges), one
// card after another, each closed with Continue. Present with no rows and it signals at once,
// without showing. It leaves the time scale alone and hides itself before its last signal.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/meta_unlock_library.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class Button;
class Label;
class TextureRect;
}  // namespace eng

class UnlockToast : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/UnlockToast";
  static constexpr const char* CROSS_MODE_NOTE = "Also unlocked in Campaign mode.";

  UnlockToast();
  static std::unique_ptr<UnlockToast> create();

  void present(const std::vector<UnlockDef>& rows);
  eng::Signal<> dismissed;  // after the last row, once per present

  // The picture a row shows: a unit kind's portrait, else the icon of the library skill that
  // carries the row's id as its unlock; "" for modes, perks and badges.
  static std::string icon_path_for(const std::string& unlock_id);

  // Continue, as the player presses it.
  void _on_continue();
  int row_index() const { return _index; }
  int row_count() const { return static_cast<int>(_rows.size()); }
  const std::string& name_text() const;
  const std::string& description_text() const;
  const std::string& progress_text() const;
  bool progress_visible() const;
  bool note_visible() const;
  bool icon_visible() const;
  eng::Button* continue_button() const { return _continue.get(); }
  const char* get_class() const override { return "UnlockToast"; }

 private:
  void _build();
  void _render_row();

  std::vector<UnlockDef> _rows;
  int _index = 0;
  eng::Handle<eng::TextureRect> _icon;
  eng::Handle<eng::Label> _name;
  eng::Handle<eng::Label> _description;
  eng::Handle<eng::Label> _note;
  eng::Handle<eng::Label> _progress;
  eng::Handle<eng::Button> _continue;
};
