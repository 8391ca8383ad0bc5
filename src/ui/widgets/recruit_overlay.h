// The full-screen recruit picker the between-wave shop opens over itself: swap the unit of one
// squad slot for another kind (present), or add a new hero (present_new). Kinds the player may
// field are listed by faction tab as roster cards; a swap goes through a confirmation page that
// sets the current unit's live stats beside the new kind's recruit preview. The overlay spends
// nothing and checks no gold: it reports the choice (recruited, added, cancelled) and the shop
// applies it. The current unit and the run controller are held by handle: a unit freed while the
// overlay is open is simply gone from the comparison.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "data/meta_progress.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/signal.h"

class Unit;
class GameManager;

class RecruitOverlay : public eng::Control {
 public:
  static constexpr eng::Color ACCENT{0.82f, 0.66f, 0.32f, 1.0f};  // the palette's gold

  // The meta record decides which kinds are available; the default one is the saved record.
  RecruitOverlay();
  explicit RecruitOverlay(MetaProgressRef meta);

  void present(int slot_idx, Unit* current_unit, int cost, int gold, GameManager* manager);
  void present_new(int cost, int gold);

  eng::Signal<int, const std::string&> recruited;  // slot index, picked kind
  eng::Signal<const std::string&> added;
  eng::Signal<> cancelled;

  // Reached by the shop, developer scenes and tests.
  MetaProgressRef _meta;
  std::map<std::string, eng::Handle<eng::Button>> _faction_buttons;
  eng::Handle<eng::ScrollContainer> _content_scroll;
  eng::Handle<eng::HFlowContainer> _content_flow;
  int _last_scroll_v = 0;
  std::string _selected_faction;
  void _select_faction(const std::string& faction);
  void _on_content_scroll_gui_input(const eng::InputEvent& event);
  // The kinds a faction tab lists, in catalogue order.
  virtual std::vector<std::string> eligible_kinds(const std::string& faction) const;
  bool is_confirm_page_shown() const;
  const std::string& pending_kind() const { return _pending_kind; }

  const char* get_class() const override { return "RecruitOverlay"; }

 private:
  void _build();
  void _open(int cost, int gold);
  void _rebuild_tabs();
  void _on_card_picked(const std::string& def_id);
  void _show_confirm();
  void _show_browse();
  void _fill_comparison();
  void _on_confirm();
  void _on_back();
  void _on_cancel();

  int _slot_idx = -1;
  bool _is_new_slot = false;
  eng::Handle<Unit> _current_unit;
  eng::Handle<GameManager> _manager;
  std::string _pending_kind;
  eng::ButtonGroupRef _tab_group;

  eng::Handle<eng::Control> _browse_page;
  eng::Handle<eng::Control> _confirm_page;
  eng::Handle<eng::Label> _title;
  eng::Handle<eng::Label> _cost_line;
  eng::Handle<eng::Control> _tabs;
  eng::Handle<eng::Control> _comparison;
};
