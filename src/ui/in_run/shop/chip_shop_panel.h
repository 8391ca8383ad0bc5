// The between-wave shop: the screen on which the player spends gold between waves on skills
// (chips), heals, upgrades, veteran levels, rerolls, swapped and added heroes, with an undo of the
// visit's purchases, a briefing and enemy carousel of the coming wave, a tooltip over the skill
// tiles and a guided tour on the first visit.
//
// Every money, squad and offer rule is the run controller's: the shop calls its shop operations
// (which save the run slot), records what it needs for undo, and redraws both rows from scratch.
// The offer it shows is always the controller's live list, read through the bound controller at
// every use, never a copy of it; units are held by handle, so a freed one is simply gone. The
// screen runs on the wall clock (time is stopped while it shows), so its bonus labels fade, its
// phone flashes end and its one-frame waits pass at time scale 0. Nothing of the screen itself is
// saved; the meta record is written only when a purchase granted an achievement.
//
// Code layout: chip_shop_panel.cpp (building, present, top bar, rows, signals),
// chip_shop_purchases.cpp (selection, skill tiles, buying, upgrades, services, recruits, rerolls,
// hint line), chip_shop_undo.cpp, chip_shop_scouting.cpp (briefing and carousel),
// chip_shop_phone.cpp (tooltip, tour, phone layout and fitting), chip_shop_texts.cpp (pure texts).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "run/game_manager.h"
#include "run/wave_archetypes.h"

class Unit;
class RecruitOverlay;
class ShopOfferCard;
class ShopUnitCard;
struct TourStep;

namespace eng {
class BaseButton;
class Button;
class Label;
class PanelContainer;
class HBoxContainer;
class VBoxContainer;
class MarginContainer;
}  // namespace eng

class ChipShopPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/shop/ChipShopPanel";
  static constexpr int UNDO_STACK_MAX = 10;
  static constexpr int _ENEMY_THUMB_WINDOW = 6;
  static constexpr double MOBILE_ENEMY_BODY_FLOOR = 84.0;
  static constexpr int MOBILE_ENEMY_BODY_FONT_FLOOR = 13;
  static constexpr const char* TOUR_KEY = "shop_first_tour";
  static constexpr double BONUS_LABEL_STAY_SEC = 3.0;
  static constexpr double BONUS_LABEL_FADE_SEC = 0.8;
  static constexpr double MOBILE_FLASH_SEC = 2.5;
  static constexpr eng::Vec2 PLACEHOLDER_SIZE{230, 372};
  static constexpr eng::Vec2 ENEMY_THUMB_SIZE{40, 40};
  static constexpr eng::Vec2 ENEMY_PORTRAIT_SIZE{220, 180};
  static constexpr eng::Vec2 RESOURCE_ICON_SIZE{56, 56};
  static constexpr float ARROW_HELD_GREY = 0.65f;
  static constexpr eng::Color RETRY_BONUS_COLOR{0.45f, 0.88f, 0.45f, 1.0f};
  static constexpr eng::Color RESILIENCE_COLOR{0.55f, 0.8f, 1.0f, 1.0f};
  static constexpr eng::Color FALLEN_HEROES_COLOR{0.74f, 0.55f, 0.98f, 1.0f};
  static constexpr eng::Color TOOLTIP_BG{0.03f, 0.03f, 0.04f, 0.95f};

  ChipShopPanel();
  ~ChipShopPanel() override;
  // A screen from its registered builder, hidden.
  static std::unique_ptr<ChipShopPanel> create();

  // ---- Operations ----
  // Listens to the controller's gold and offer changes (each connected once); binding the
  // controller already bound does nothing.
  void bind_manager(GameManager* m);
  // Starts a visit: the offer (the controller's own when one is bound), the squad (copied and
  // sorted by slot), a clear selection and undo stack, every area refreshed, the screen shown,
  // the visit's bonus labels, the first-visit tour when due, the phone fitting.
  void present(int wave_finished, const std::vector<ChipRef>& offered, const std::vector<Unit*>& survivors,
               bool is_wipe_recovery = false);

  // ---- Signals ----
  eng::Signal<> done;             // the ready button; the screen has hidden itself
  eng::Signal<> pause_requested;  // the main-menu button; the screen stays shown

  // ---- Undo stack ----
  enum class UndoKind { INSTALL, REPLACE, UPGRADE, HEAL, LEVELUP, RECRUIT, ADD_RECRUIT };
  struct UndoEntry {
    UndoKind kind = UndoKind::INSTALL;
    int gold_spent = 0;
    eng::Handle<Unit> unit;
    ChipRef chip;         // install: the chip bought; upgrade: the chip raised
    int offer_idx = -1;   // install / replace: its offer position, -1 when it was not offered
    ChipRef offer_chip;   // install / replace: what goes back into the offer on undo
    int slot_idx = -1;    // replace
    ChipRef chip_new;     // replace
    ChipRef chip_old;     // replace
    int level_before = 0;        // upgrade
    double hp_before = 0.0;      // heal
    int64_t vet_level_before = 1;  // levelup
    int64_t vet_xp_before = 0;
    int64_t vet_peak_before = 1;
    RecruitSwapSnapshot swap;   // recruit
    NewRecruitSnapshot added;   // add_recruit
  };
  static const char* undo_kind_name(UndoKind kind);  // "install", "replace", ...

  // ---- Texts (pure) ----
  static int next_wave_for(int wave_finished, bool wipe_recovery);
  // "TUTORIAL %d/%d", "WAVE %d (RETRY)" or "WAVE %d" for the next wave.
  static std::string wave_label_text(int next_wave, bool wipe_recovery);
  // "🎲 %dg" / "🎲 Free"; on phones "Reroll %dg" / "Reroll (Free)".
  static std::string reroll_text(int cost, bool phone);
  static std::string undo_text(int entries);
  static std::string add_unit_text(int cost, bool phone);
  // The upgrade footer: "Not upgradeable.", "Level %d / %d  ·  MAX" or "Level %d / %d  ·  Next: ...".
  static std::string upgrade_footer(const Chip& chip);
  struct HintInputs {
    ChipRef marked_chip;        // the chip under the upgrade mark, or none
    int upgrades_left = 0;
    int gold = 0;
    std::string unit_name;      // the selected unit's display name ("" without one)
    bool unit_present = false;  // a selected unit that still exists
    int unit_player_chips = 0;
    ChipRef selected_chip;
  };
  // The routine hint: the first row of the hint table that holds.
  static std::string routine_hint(const HintInputs& in);
  static std::string follow_up_hint(bool chip_selected, const std::string& chip_name);
  // "%s · %s" from the first movement tag (melee, ranged, flying) and the first role tag (tank,
  // dps, support, summoner, healer), either alone, or "".
  static std::string enemy_role_label(const std::vector<std::string>& tags);
  // "HP %d · role" for a known kind, "" for an unknown one.
  static std::string enemy_meta_text(const std::string& kind_id);
  static std::string retry_bonus_text(int gold);
  static std::string resilience_text(double mult);
  static std::string fallen_heroes_text(int gold);
  static std::vector<TourStep> tour_steps_for(eng::Control* wave_panel, eng::Control* resources,
                                              eng::Control* left_rail, eng::Control* unit_row,
                                              eng::Control* chip_row, eng::Control* actions);

  // ---- State for the main scene, developer scenes and tests ----
  GameManager* manager() const;
  // The offer shown: the bound controller's live list, else the list last handed in.
  const std::vector<ChipRef>& offer() const;
  const ChipRef& selected_chip() const { return _selected_chip; }
  Unit* selected_unit() const;
  int upgrade_mark() const { return _upgrade_mark; }
  bool is_wipe_recovery() const { return _is_wipe_recovery; }
  int wave_finished() const { return _wave_finished; }
  std::vector<Unit*> survivors() const;
  int undo_size() const { return static_cast<int>(_undo_stack.size()); }
  const UndoEntry* undo_entry(int index_from_oldest) const;
  const std::string& hint_text() const { return _hint_text; }
  bool hint_flash_visible() const;
  int offer_card_count() const;
  ShopOfferCard* offer_card(int index) const;
  int unit_card_count() const;
  ShopUnitCard* unit_card(int index) const;
  // The card of a unit, or none.
  ShopUnitCard* card_for(const Unit* u) const;
  eng::Control* placeholder() const;
  RecruitOverlay* recruit_overlay() const;
  eng::Control* tooltip() const;
  eng::Label* tooltip_label() const;
  const std::vector<EnemyLine>& enemy_lines() const { return _enemy_lines; }
  int enemy_focus() const { return _enemy_idx; }
  // Fills the enemy carousel and focuses the first enemy (the briefing does it at present;
  // developer scenes and tests may show lines of their own).
  void _fill_carousel(const std::vector<EnemyLine>& lines);
  // Enemy indices whose thumbnails show now, in order.
  std::vector<int> shown_thumb_indices() const;
  eng::Control* part(const std::string& name) const;  // a named part (found recursively)
  eng::Button* button(const std::string& name) const;
  eng::Label* label(const std::string& name) const;
  // The bonus labels beside the gold figure, in reading order (texts).
  std::vector<std::string> bonus_label_texts() const;
  // The phone layout's button row (null on desktop).
  eng::Control* mobile_button_row() const;
  double content_scale() const;

  // ---- Node callbacks ----
  void _process(double delta) override;
  const char* get_class() const override { return "ChipShopPanel"; }

 private:
  // ---- building (chip_shop_panel.cpp) ----
  void _build();
  void _build_top_bar(eng::VBoxContainer* body);
  void _build_left_rail(eng::HBoxContainer* main_row);
  void _build_center(eng::HBoxContainer* main_row);
  void _build_bottom_bar(eng::VBoxContainer* body);
  void _build_tooltip();
  eng::Control* _stat_group(eng::Control* bar, const char* name, const char* caption, const char* icon_path);
  void _apply_secondary_button_style(eng::Button* b, bool size_too = true);

  // ---- refreshing (chip_shop_panel.cpp) ----
  void _refresh_top_bar();
  void _refresh_wave_label();
  void _refresh_reroll_button();
  void _refresh_undo_button();
  void _redraw();
  void _redraw_offer_row();
  void _redraw_unit_row();
  void _clear_bonus_labels();
  void _show_bonus_labels();
  void _add_bonus_label(const std::string& text, eng::Color color, bool fades);
  void _on_gold_changed(int amount);
  void _on_offer_rerolled(const std::vector<ChipRef>& offered);
  void _prune_survivors();
  int _gold() const;
  int _recruit_cost() const;
  int _heals_left() const;
  int _upgrades_left() const;

  // ---- purchases (chip_shop_purchases.cpp) ----
  void _on_offer_pressed(const ChipRef& chip);
  void _on_skill_icon_input(const eng::InputEvent& event, Unit* u, int slot, const ChipRef& chip);
  void _buy_into_slot(Unit* u, int slot);
  // False when the upgrade was refused (its message stays).
  bool _try_upgrade();
  void _record_purchase_in_meta(const ChipRef& bought, const ChipRef& replaced);
  void _on_heal_pressed(Unit* u);
  void _on_levelup_pressed(Unit* u);
  void _on_recruit_pressed(Unit* u);
  void _on_recruited(int slot_idx, const std::string& def_id);
  void _on_add_unit_pressed();
  void _on_added(const std::string& def_id);
  // The squad, undo stack, saved shop and screen after a recruit or an added unit.
  void _after_recruit(GameManager& m, UndoEntry entry);
  void _on_reroll_pressed();
  void _on_ready_pressed();
  void _refresh_hint();
  void _show_follow_up_hint();
  void _set_hint(const std::string& text);
  void _flash(const std::string& text);
  int _offer_index_of(const ChipRef& chip) const;
  void _take_live_squad();

  // ---- undo (chip_shop_undo.cpp) ----
  void _push_undo(UndoEntry entry);
  void _on_undo_pressed();
  void _reverse(const UndoEntry& e);
  void _put_back_into_offer(int offer_idx, const ChipRef& chip);

  // ---- scouting (chip_shop_scouting.cpp) ----
  void _refresh_briefing();
  void _focus_enemy(int index);
  void _step_enemy(int delta);
  void _rebuild_thumbs();
  void _restyle_thumbs();
  void _refresh_enemy_details();

  // ---- tooltip, tour and phone (chip_shop_phone.cpp) ----
  void _on_skill_hover(eng::Control* tile, const std::string& text);
  void _on_skill_unhover();
  void _hide_tooltip();
  void _place_tooltip();
  void _place_hint_panel();
  void _maybe_start_tour();
  void _apply_mobile_layout();
  void _fit_screen();
  void _fit_offer_texts();
  void _fit_enemy_text();
  void _reanchor_margins();
  void _hold_row_sizes();
  void _release_row_sizes();
  void _after_frames(int frames, std::function<void()> fn);

  // ---- state ----
  eng::Handle<GameManager> _manager;
  std::vector<ChipRef> _offer_unbound;  // the offer shown while no controller is bound
  std::vector<eng::Handle<Unit>> _survivors;
  bool _is_wipe_recovery = false;
  int _wave_finished = 0;
  ChipRef _selected_chip;
  eng::Handle<Unit> _selected_unit;
  int _upgrade_mark = -1;
  std::vector<UndoEntry> _undo_stack;
  std::string _hint_text;
  uint64_t _flash_generation = 0;
  uint64_t _visit = 0;  // bumped at every present, so waits of an older visit stop

  std::vector<EnemyLine> _enemy_lines;
  int _enemy_idx = 0;
  int _thumb_page_start = -1;

  struct Pending {
    int frames_left;
    std::function<void()> fn;
  };
  std::vector<Pending> _pending;
  double _flash_until = -1.0;
  eng::Handle<eng::Control> _tooltip_tile;
  int _tooltip_wait = 0;

  // Parts.
  eng::Handle<eng::MarginContainer> _margins;
  eng::Handle<eng::Control> _body;
  eng::Handle<eng::Control> _main_row;
  eng::Handle<eng::Control> _resource_bar;
  eng::Handle<eng::Control> _gold_group;
  eng::Handle<eng::Label> _gold_value;
  eng::Handle<eng::Label> _heals_value;
  eng::Handle<eng::Label> _upgrades_value;
  std::vector<eng::Handle<eng::Label>> _bonus_labels;
  eng::Handle<eng::HBoxContainer> _chip_row;
  eng::Handle<eng::HBoxContainer> _unit_row;
  eng::Handle<eng::Control> _placeholder;
  eng::Handle<eng::Label> _hint;
  eng::Handle<eng::Control> _hint_host;  // what a phone flash shows: the floating hint panel
  eng::Handle<eng::Button> _reroll;
  eng::Handle<eng::Button> _undo;
  eng::Handle<eng::Button> _ready_btn;
  eng::Handle<eng::Button> _main_menu;
  eng::Handle<eng::Button> _add_unit;
  eng::Handle<eng::Control> _action_cluster;
  eng::Handle<eng::Control> _bottom_bar;
  eng::Handle<eng::Control> _mobile_buttons;
  eng::Handle<RecruitOverlay> _overlay;
  eng::Handle<eng::PanelContainer> _tooltip;
  eng::Handle<eng::Label> _tooltip_text;
  eng::Handle<eng::HBoxContainer> _thumbs_row;
  std::vector<eng::Handle<eng::Button>> _thumbs;
  eng::Vec2 _last_body_size{-1, -1};
  double _content_scale = 1.0;
};
