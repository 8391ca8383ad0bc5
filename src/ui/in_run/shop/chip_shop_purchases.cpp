// The shop's purchases: selecting an offer, the skill tiles (install, replace, upgrade), heals,
// veteran levels, swapped and added heroes, rerolls, and the hint line. Every change of money,
// squad or offer goes through the run controller's shop operations.
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/achievements.h"
#include "data/save_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/widgets/ui_sound.h"

namespace {

// A unit waiting for deletion still has a valid pointer, but purchases must treat it as gone.
bool present_unit(const Unit* u) { return u && !u->is_queued_for_deletion(); }

}  // namespace

// ---------------------------------------------------------------- hint line

void ChipShopPanel::_set_hint(const std::string& text) {
  // The text is kept even when there is no label to show it.
  _hint_text = text;
  if (eng::Label* h = _hint.get()) h->set_text(text);
}

void ChipShopPanel::_flash(const std::string& text) {
  // A refusal: the message, the denied sound, and on phones the hidden hint line for a while.
  play_ui_sound(SfxLibrary::SFX_UI_DENIED);
  _set_hint(text);
  if (!UIStyle::is_mobile()) return;
  if (eng::Control* h = _hint_host.get()) h->show();
  eng::SceneTree* tree = get_tree();
  // Every refusal sets the deadline afresh, so a second one shortly after the first keeps the line
  // up for its own full time.
  _flash_until = (tree ? tree->get_wall_time() : 0.0) + MOBILE_FLASH_SEC;
  ++_flash_generation;
}

// Gathers the shop's state into plain inputs and lets routine_hint choose the wording. This
// overwrites whatever the line says, including a refusal from _flash.
void ChipShopPanel::_refresh_hint() {
  HintInputs in;
  in.gold = _gold();
  in.upgrades_left = _upgrades_left();
  in.selected_chip = _selected_chip;
  Unit* u = selected_unit();
  in.unit_present = u != nullptr;
  if (u) {
    in.unit_name = u->display_name;
    in.unit_player_chips = u->player_chip_count();
    if (_upgrade_mark >= 0 && !_selected_chip) {
      const std::vector<ChipRef> chips = u->get_player_chips();
      // The mark is only an index, so it is checked against the selected unit's current chips
      // before use.
      if (_upgrade_mark < static_cast<int>(chips.size())) in.marked_chip = chips[static_cast<size_t>(_upgrade_mark)];
    }
  }
  _set_hint(routine_hint(in));
}

void ChipShopPanel::_show_follow_up_hint() {
  _set_hint(follow_up_hint(_selected_chip != nullptr, _selected_chip ? _selected_chip->chip_name : std::string()));
}

// ---------------------------------------------------------------- offers

int ChipShopPanel::_offer_index_of(const ChipRef& chip) const {
  // Gives the first match, or -1 when the chip is not in the current offer; _buy_into_slot relies
  // on that to choose between a refill and a checkpoint.
  const std::vector<ChipRef>& o = offer();
  for (size_t i = 0; i < o.size(); ++i)
    if (o[i] == chip) return static_cast<int>(i);
  return -1;
}

void ChipShopPanel::_on_offer_pressed(const ChipRef& chip) {
  if (!chip) return;
  // Pressing the selected offer again deselects it. Either way the upgrade mark is dropped, so the
  // next tap on a tile is not read against an old mark.
  _selected_chip = _selected_chip == chip ? nullptr : chip;
  _upgrade_mark = -1;
  _redraw();
  _refresh_hint();
}

// ---------------------------------------------------------------- skill tiles

void ChipShopPanel::_on_skill_icon_input(const eng::InputEvent& event, Unit* u, int slot, const ChipRef& chip) {
  // A phone tap arrives as a touch and as the mouse press made from it: only the press acts,
  // so one tap is one purchase.
  if (!event.is_left_press()) return;
  if (!_manager.get() || !present_unit(u)) return;
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  // Compared before the selection changes; afterwards the answer would always be yes, and a mark
  // at the same slot of another unit would count as this one.
  const bool same_unit = _selected_unit.refers_to(u);
  _selected_unit = u;

  // A selected offer takes precedence: the tap buys into the slot, even if the slot holds a chip
  // that could be upgraded.
  if (_selected_chip) {
    _buy_into_slot(u, slot);
    return;
  }
  if (chip) {
    bool refused = false;
    // A second tap on a tile that is still marked only removes the mark. That happens after a
    // refusal for MAX level or a used upgrade slot, which leave the mark set; a success or a lack
    // of gold clears it, so the next tap tries again.
    if (same_unit && _upgrade_mark == slot) {
      _upgrade_mark = -1;
    } else {
      // Set before the call because _try_upgrade takes its target from the mark and the selected
      // unit.
      _upgrade_mark = slot;
      refused = !_try_upgrade();
    }
    _redraw();
    // After a refusal the line keeps the reason written by _flash.
    if (!refused) _show_follow_up_hint();
    return;
  }
  _upgrade_mark = -1;
  _set_hint("Select a skill from the offer above, then tap a slot.");
  _redraw();
}

// Makes all its checks before changing anything: gold, the same skill in the slot, then conflicts.
// Money is spent only once the unit has accepted the chip, so a failed install or replacement
// costs nothing.
void ChipShopPanel::_buy_into_slot(Unit* u, int slot) {
  GameManager* m = _manager.get();
  // A copy of the reference, still usable after the selection is reset at the end.
  const ChipRef chip = _selected_chip;
  if (!m || !chip || !present_unit(u)) return;
  if (chip->cost > m->gold()) {
    _flash("Not enough gold.");
    _redraw();
    return;
  }
  std::vector<ChipRef> kept = u->get_player_chips();
  // The chips fill the list from the front: with two chips, slots 0 and 1 are replacements and
  // slot 2 is an install.
  const bool occupied = slot >= 0 && slot < static_cast<int>(kept.size());
  ChipRef old;
  if (occupied) {
    old = kept[static_cast<size_t>(slot)];
    if (old && old->behavior == chip->behavior) {
      _flash(eng::strprintf("%s is already equipped in this slot.", chip->chip_name.c_str()));
      _redraw();
      return;
    }
    // The chip about to leave is taken out first, so it cannot conflict with its own replacement.
    kept.erase(kept.begin() + slot);
  }
  const std::string reason = Chip::conflict_reason(kept, chip, u->signature_chips);
  if (!reason.empty()) {
    _flash(reason);
    _redraw();
    return;
  }

  // Looked up before the refill puts another chip in this place, so the undo entry records where
  // the chip came from.
  const int offer_idx = _offer_index_of(chip);
  const int cost = chip->cost;
  UndoEntry e;
  e.gold_spent = cost;
  e.unit = u;
  e.offer_idx = offer_idx;
  e.offer_chip = chip;
  if (!occupied) {
    if (!u->add_player_chip(chip)) return;  // a full unit has no empty slot to take it
    m->spend_gold(cost);
    play_ui_sound(SfxLibrary::SFX_SHOP_BUY);
    e.kind = UndoKind::INSTALL;
    e.chip = chip;
  } else {
    if (!u->replace_player_chip(slot, chip)) return;
    m->spend_gold(cost);
    play_ui_sound(SfxLibrary::SFX_SHOP_BUY);
    e.kind = UndoKind::REPLACE;
    e.slot_idx = slot;
    e.chip_new = chip;
    e.chip_old = old;
  }
  _push_undo(std::move(e));
  _record_purchase_in_meta(chip, old);

  // The sold chip's place in the offer is refilled (which saves the slot); a chip that was no
  // longer offered, or a place nothing can refill, is saved by a checkpoint.
  if (offer_idx < 0 || !m->replace_offer_slot(offer_idx)) m->checkpoint_shop_state();
  _selected_chip.reset();
  _upgrade_mark = -1;
  _redraw();
  _show_follow_up_hint();
}

// Records the purchase in the lasting progress. The replaced chip is null for an install into an
// empty slot.
void ChipShopPanel::_record_purchase_in_meta(const ChipRef& bought, const ChipRef& replaced) {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  bool granted = false;
  if (meta) {
    meta->record_chip_equipped(bought->chip_name);
    granted = AchievementLibrary::grant_now(meta, "open_for_business");
    if (!AchievementLibrary::check_and_grant(meta).empty()) granted = true;
  }
  if (replaced && replaced->behavior == Behavior::GLASS_CANNON)
    if (GameManager* m = _manager.get()) m->mark_glass_cannon_removed();
  // Otherwise the chip list reaches the file with the record's next save.
  if (granted) SaveSystem::save_meta(meta);
}

// Buys one level for the marked chip of the selected unit. Returns true only if the level went up;
// false covers both refusals with a message and silent ones, such as a missing unit or a mark out
// of range.
bool ChipShopPanel::_try_upgrade() {
  GameManager* m = _manager.get();
  Unit* u = selected_unit();
  if (!m || !u || _upgrade_mark < 0) return false;
  const std::vector<ChipRef> chips = u->get_player_chips();
  if (_upgrade_mark >= static_cast<int>(chips.size())) return false;
  const ChipRef chip = chips[static_cast<size_t>(_upgrade_mark)];
  const int cost = chip->next_upgrade_cost();
  if (!chip->can_upgrade() || cost < 0) {
    _flash(eng::strprintf("%s is already at MAX level.", chip->chip_name.c_str()));
    return false;
  }
  if (m->upgrades_remaining() <= 0) {
    _flash("Upgrade slot used this shop.");
    return false;
  }
  if (m->gold() < cost) {
    _flash(eng::strprintf("Not enough gold to upgrade %s (%dg).", chip->chip_name.c_str(), cost));
    // Without the mark, the next tap on this tile tries the upgrade again instead of just
    // unmarking it.
    _upgrade_mark = -1;
    return false;
  }
  UndoEntry e;
  e.kind = UndoKind::UPGRADE;
  e.gold_spent = cost;
  e.chip = chip;
  // The old level must be stored before the line below raises it. The list from get_player_chips
  // holds references, so the change reaches the unit's own chip.
  e.level_before = chip->level;
  chip->level += 1;
  m->register_upgrade();
  m->spend_gold(cost);
  play_ui_sound(SfxLibrary::SFX_SHOP_BUY);
  _push_undo(std::move(e));
  m->checkpoint_shop_state();
  _upgrade_mark = -1;
  return true;
}

// ---------------------------------------------------------------- services

void ChipShopPanel::_on_heal_pressed(Unit* u) {
  GameManager* m = _manager.get();
  if (!m || !present_unit(u)) return;
  UndoEntry e;
  e.kind = UndoKind::HEAL;
  e.unit = u;
  // Health and price are read before buy_heal, since the heal changes the state both come from.
  // The entry is simply dropped if the purchase fails.
  e.hp_before = u->hp;
  e.gold_spent = m->heal_cost_for(u);
  if (!m->buy_heal(u)) return;  // the controller's refusal shows nothing
  _push_undo(std::move(e));
  m->checkpoint_shop_state();
}

void ChipShopPanel::_on_levelup_pressed(Unit* u) {
  GameManager* m = _manager.get();
  if (!m || !present_unit(u)) return;
  UndoEntry e;
  e.kind = UndoKind::LEVELUP;
  e.unit = u;
  // Level, experience and peak are all noted before the purchase, so that undo has the full
  // veteran state and not just the level.
  e.vet_level_before = u->vet_level;
  e.vet_xp_before = u->vet_xp;
  e.vet_peak_before = u->vet_peak_level;
  e.gold_spent = m->vet_levelup_cost_for(u);
  if (!m->buy_vet_level(u)) return;
  _push_undo(std::move(e));
  m->checkpoint_shop_state();
  _redraw();
}

// ---------------------------------------------------------------- recruits

void ChipShopPanel::_take_live_squad() {
  // Rebuilt from nothing, so units that have left the squad do not stay in the list.
  _survivors.clear();
  if (GameManager* m = _manager.get())
    for (Unit* u : m->live_squad()) _survivors.emplace_back(u);
}

void ChipShopPanel::_on_recruit_pressed(Unit* u) {
  GameManager* m = _manager.get();
  RecruitOverlay* overlay = _overlay.get();
  // A negative loadout slot gives the swap no place to put the new hero, so the overlay does not
  // open.
  if (!m || !overlay || !present_unit(u) || u->loadout_slot < 0) return;
  _hide_tooltip();
  overlay->present(static_cast<int>(u->loadout_slot), u, _recruit_cost(), m->gold(), m);
}

// Answers the overlay's choice. Price and gold are read again here instead of relying on the
// values the overlay was opened with.
void ChipShopPanel::_on_recruited(int slot_idx, const std::string& def_id) {
  GameManager* m = _manager.get();
  if (!m || slot_idx < 0) return;
  const int cost = _recruit_cost();
  if (m->gold() < cost) return;
  RecruitSwapSnapshot snap = m->apply_recruit(slot_idx, def_id);
  // An empty snapshot means no swap took place, so nothing is charged and no undo entry is made.
  if (snap.empty()) return;
  m->spend_gold(cost);
  UndoEntry e;
  e.kind = UndoKind::RECRUIT;
  e.gold_spent = cost;
  e.swap = std::move(snap);
  _after_recruit(*m, std::move(e));
}

void ChipShopPanel::_on_add_unit_pressed() {
  GameManager* m = _manager.get();
  RecruitOverlay* overlay = _overlay.get();
  if (!m || !overlay) return;
  _hide_tooltip();
  overlay->present_new(_recruit_cost(), m->gold());
}

// Follows the same order as _on_recruited: check the gold, apply, and pay only if the snapshot is
// not empty. The entry carries the added hero instead of a swap.
void ChipShopPanel::_on_added(const std::string& def_id) {
  GameManager* m = _manager.get();
  if (!m) return;
  const int cost = _recruit_cost();
  if (m->gold() < cost) return;
  NewRecruitSnapshot snap = m->apply_new_recruit(def_id);
  if (snap.empty()) return;
  m->spend_gold(cost);
  UndoEntry e;
  e.kind = UndoKind::ADD_RECRUIT;
  e.gold_spent = cost;
  e.added = std::move(snap);
  _after_recruit(*m, std::move(e));
}

// The shared ending of both recruit paths. The squad list is reread first, because the redraw must
// not work from the squad as it was before the change.
void ChipShopPanel::_after_recruit(GameManager& m, UndoEntry entry) {
  _take_live_squad();
  _push_undo(std::move(entry));
  m.checkpoint_shop_state();
  // The selected unit may be the one just swapped out, so the selection and the mark that indexes
  // its chips are dropped before redrawing.
  _selected_unit.reset();
  _selected_chip.reset();
  _upgrade_mark = -1;
  _redraw();
  _refresh_hint();
  _refresh_reroll_button();
}

// ---------------------------------------------------------------- reroll, ready

void ChipShopPanel::_on_reroll_pressed() {
  GameManager* m = _manager.get();
  if (!m) return;
  // The new offer arrives through shop_offer_rerolled; a reroll is never undone.
  m->reroll_shop_offer();
}

void ChipShopPanel::_on_ready_pressed() {
  _hide_tooltip();
  // Hidden before the signal goes out, so listeners to done find the shop already closed.
  hide();
  done.emit();
}
