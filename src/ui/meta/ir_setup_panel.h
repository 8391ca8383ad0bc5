// The infinite-run set-up: the eleven ascension tiers as cards (locked, open, cleared, picked),
// the player's essence and best infinite-run results, and Start / Back. Picking a tier stores it
// in the meta record at once; Start asks the owner to begin an infinite run at the picked tier
// and saves nothing. Created once (hidden by its owner), refreshed each time it is opened.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "data/meta_progress.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"
#include "ui/style/ui_palette.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
class ScrollContainer;
class TextureRect;
}  // namespace eng

class IRSetupPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/IR/IRSetupPanel";
  static constexpr const char* CARD_STYLE = "row_inset";
  static constexpr const char* CHECK_ICON = "assets/ui/dark_fantasy_assets/Essential GUI Panels & Controls/Check.png";
  static constexpr const char* UNCHECKED_ICON =
      "assets/ui/dark_fantasy_assets/Essential GUI Panels & Controls/Toggle_Checkbox_Off.png";
  static constexpr eng::Color _ACCENT = ui_palette::GOLD;
  static constexpr eng::Color _ACCENT_BRIGHT = ui_palette::GOLD_BRIGHT;
  static constexpr eng::Color _DIM = ui_palette::TEXT_DIM;
  static constexpr eng::Color _PRIMARY = ui_palette::TEXT_PRIMARY;
  static constexpr eng::Color _WARN = ui_palette::TEXT_WARN;
  static constexpr float LOCKED_ALPHA = 0.55f;
  static constexpr double CARD_MIN_WIDTH = 300;
  static constexpr int DESKTOP_COLUMNS = 4;
  static constexpr int PHONE_COLUMNS = 3;

  IRSetupPanel();
  static std::unique_ptr<IRSetupPanel> create();

  // Takes the meta record, clamps the stored pick into the selectable range (without writing it
  // back) and redraws everything.
  void refresh();

  eng::Signal<int> start_requested;  // the picked tier
  eng::Signal<> back_requested;

  // ---- rules and texts ----
  // Whether a tier may be picked with this record (none: no tier).
  static bool is_tier_selectable(const MetaProgress* meta, int tier);
  enum class CardState { LOCKED, PICKED, CLEARED, OPEN };
  static CardState card_state(const MetaProgress& meta, int tier, int selected);
  // "LOCKED", "PICKED", "BADGE", "CROWN", "CLEARED" or "OPEN".
  static std::string badge_text(const MetaProgress& meta, int tier, int selected);
  // "Reach W%d at T%d to unlock." for the tier before this one.
  static std::string requirement_text(int tier);
  static std::string last_run_text(const MetaProgress& meta);
  // An ascension unlock for this tier that the record does not hold yet.
  static bool has_secret(const MetaProgress& meta, int tier);

  // ---- the card being pressed, as the player does ----
  void _on_card_pressed(int tier);
  void _on_start_pressed();

  int selected_tier() const { return _selected_tier; }
  const MetaProgressRef& meta() const { return _meta; }
  struct Row {
    eng::Handle<eng::PanelContainer> row;
    eng::Handle<eng::Label> badge;
    eng::Handle<eng::Label> name_label;
    eng::Handle<eng::Label> desc_label;
    eng::Handle<eng::Label> req_label;
    eng::Handle<eng::Label> secret_label;
    eng::Handle<eng::TextureRect> icon;
  };
  const std::map<int, Row>& rows() const { return _rows; }
  eng::Button* start_button() const;
  eng::Button* back_button() const;
  // The scrolling list of tiers.
  eng::ScrollContainer* tier_scroll() const;

  const char* get_class() const override { return "IRSetupPanel"; }

  // Reached by developer scenes: the record the cards show, and the redraw of every card from it.
  MetaProgressRef _meta;
  void _refresh_all();

 private:
  void _build();
  void _add_card(int tier);
  void _refresh_card(int tier);

  int _selected_tier = 0;
  std::map<int, Row> _rows;
  eng::TextureRef _checked;
  eng::TextureRef _unchecked;
};

// Registers the builders of the set-up, talent and story screens under their scene paths.
void register_meta_screens();
