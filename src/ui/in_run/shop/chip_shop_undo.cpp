// The shop's undo stack: the visit's purchases taken back newest first, each refunding its gold
// and putting the chip back where it was. Rerolls are never undone; the stack is never saved.
#include <algorithm>

#include "combat/unit.h"
#include "combat/unit_veteran.h"
#include "engine/ui/button.h"
#include "ui/in_run/shop/chip_shop_panel.h"

namespace {

bool present_unit(const Unit* u) { return u && !u->is_queued_for_deletion(); }

}  // namespace

void ChipShopPanel::_push_undo(UndoEntry entry) {
  _undo_stack.push_back(std::move(entry));
  while (static_cast<int>(_undo_stack.size()) > UNDO_STACK_MAX) _undo_stack.erase(_undo_stack.begin());
  _refresh_undo_button();
}

void ChipShopPanel::_on_undo_pressed() {
  GameManager* m = _manager.get();
  if (!m || _undo_stack.empty()) return;
  UndoEntry e = std::move(_undo_stack.back());
  _undo_stack.pop_back();
  _reverse(e);
  _redraw();
  _refresh_hint();
  _refresh_reroll_button();
  _refresh_top_bar();
  _refresh_undo_button();
  m->checkpoint_shop_state();
}

void ChipShopPanel::_put_back_into_offer(int offer_idx, const ChipRef& chip) {
  GameManager* m = _manager.get();
  if (m && offer_idx >= 0 && chip) m->restore_offer_slot(offer_idx, chip);
}

void ChipShopPanel::_reverse(const UndoEntry& e) {
  GameManager* m = _manager.get();
  if (!m) return;
  Unit* u = e.unit.get();
  if (!present_unit(u)) u = nullptr;
  switch (e.kind) {
    case UndoKind::INSTALL:
      if (u) {
        auto it = std::find(u->chips.rbegin(), u->chips.rend(), e.chip);
        if (it != u->chips.rend()) u->chips.erase(std::next(it).base());
      }
      _put_back_into_offer(e.offer_idx, e.offer_chip);
      break;
    case UndoKind::REPLACE:
      if (u && e.chip_old) {
        // The newer steps were undone first, so the bought chip is where it went in.
        const std::vector<ChipRef> chips = u->get_player_chips();
        int at = e.slot_idx;
        if (at < 0 || at >= static_cast<int>(chips.size()) || chips[static_cast<size_t>(at)] != e.chip_new) {
          auto it = std::find(chips.begin(), chips.end(), e.chip_new);
          at = it == chips.end() ? -1 : static_cast<int>(it - chips.begin());
        }
        if (at >= 0) u->replace_player_chip(at, e.chip_old);
      }
      _put_back_into_offer(e.offer_idx, e.offer_chip);
      break;
    case UndoKind::UPGRADE:
      if (e.chip) e.chip->level = e.level_before;
      m->refund_upgrade_slot();
      break;
    case UndoKind::HEAL:
      if (u) u->hp = std::clamp(e.hp_before, 0.0, u->max_hp);
      m->refund_heal_slot();
      break;
    case UndoKind::LEVELUP:
      if (u) {
        u->vet_level = e.vet_level_before;
        u->vet_xp = e.vet_xp_before;
        u->vet_peak_level = e.vet_peak_before;
        apply_vet_bonuses(*u);
      }
      break;
    case UndoKind::RECRUIT:
      m->revert_recruit(e.swap);
      _take_live_squad();
      _selected_unit.reset();
      _selected_chip.reset();
      _upgrade_mark = -1;
      break;
    case UndoKind::ADD_RECRUIT:
      m->revert_new_recruit(e.added);
      _take_live_squad();
      _selected_unit.reset();
      _selected_chip.reset();
      _upgrade_mark = -1;
      break;
  }
  // The refund comes last: its gold signal redraws a squad and offer already put back.
  m->add_gold(e.gold_spent);
}
