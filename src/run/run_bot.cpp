// The headless player.
#include "run/run_bot.h"

#include <algorithm>

#include "combat/unit.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"

using Phase = GameManager::Phase;

RunBot::RunBot(GameManager* gm, Options options)
    : eng::Node("RunBot"), _gm(gm), _options(std::move(options)) {
  // Connecting in the constructor lets the bot hear signals sent before its first frame.
  _connect();
}

RunBot::RunBot(GameManager* gm) : RunBot(gm, Options{}) {}

RunBot::~RunBot() = default;

void RunBot::_connect() {
  GameManager* gm = _gm.get();
  // Without a controller nothing is connected, and _process returns early too, so the bot just
  // stays idle.
  if (!gm) return;
  gm->wave_started.connect(
      [this](int wave, int) {
        ++_stats.waves_started;
        _stats.highest_wave = std::max(_stats.highest_wave, wave);
      },
      this, "_on_wave_started");
  gm->shop_opened.connect([this](int, const std::vector<ChipRef>&) { _shop_pending = true; }, this,
                          "_on_shop_opened");
  gm->evolution_pick_required.connect([this](const std::vector<std::string>&) { _pick_pending = true; },
                                      this, "_on_evolution_pick_required");
  gm->unmaker_entrance_ready.connect(
      [this](eng::Vec2 pos) {
        _entrance_pending = true;
        _entrance_pos = pos;
      },
      this, "_on_unmaker_entrance_ready");
  gm->battle_ended.connect(
      [this](bool victory) {
        _finished = true;
        _victory = victory;
        // Requests still open when the battle ends are dropped; there is no run left to answer
        // them for.
        _shop_pending = _pick_pending = _entrance_pending = false;
      },
      this, "_on_battle_ended");
}

void RunBot::_process(double /*delta*/) {
  GameManager* gm = _gm.get();
  if (!gm || _finished) return;
  if (_pick_pending) {
    // Each pending flag is cleared before the call that answers it. The call may raise the same
    // signal again, and clearing afterwards would lose that new request.
    _pick_pending = false;
    ++_stats.evolution_picks;
    gm->pick_evolution(_options.branch);
  }
  if (_entrance_pending) {
    _entrance_pending = false;
    ++_stats.entrances;
    gm->spawn_unmaker_at(_entrance_pos);
  }
  // The request stays pending until the phase is really SHOP, so a signal sent ahead of the phase
  // change is not lost.
  if (_shop_pending && gm->phase() == Phase::SHOP) {
    _shop_pending = false;
    _handle_shop();
  }
}

std::string RunBot::_next_roster_kind() {
  // Works on a copy, so the fallback list is rebuilt on each call and follows the meta record as
  // it changes.
  std::vector<std::string> roster = _options.roster;
  if (roster.empty()) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    for (const std::string& id : UnitCatalog::player_eligible_ids())
      if (UnitCatalog::is_available_id(id, meta)) roster.push_back(id);
  }
  if (roster.empty()) return "";
  // The cursor lasts for the whole run. With three kinds it yields 0, 1, 2, then 0 again; the
  // empty check above prevents a modulo by zero.
  return roster[_roster_cursor++ % roster.size()];
}

void RunBot::_handle_shop() {
  GameManager* gm = _gm.get();
  ++_stats.shops;
  const int wave = gm->current_wave();
  MetaProgressRef meta = SaveSystem::ensure_meta();

  // Tested before anything else, so the stopping shop makes no purchases, and a tutorial wave
  // without a shop can stop the run too.
  if (_options.stop_after_wave > 0 && wave >= _options.stop_after_wave) {
    ++_stats.abandoned;
    gm->abandon_run();
    return;
  }

  // A tutorial wave whose shop is skipped: everyone back to full, then the set-up for the
  // next wave.
  if (TutorialConfig::skip_shop(wave, meta.get(), gm->config().get())) {
    for (Unit* u : gm->live_squad()) u->hp = u->max_hp;
    _tutorial_setup_for(wave + 1);
    return;
  }

  if (gm->shop_is_wipe_recovery()) ++_stats.wipe_recoveries;
  _shop_purchases();

  // A recovery shop that brought nobody back cannot be fought: give the run up.
  if (gm->shop_is_wipe_recovery() && gm->live_squad().empty()) {
    // The squad is read again here because the purchases may just have added recruits.
    ++_stats.abandoned;
    gm->abandon_run();
    return;
  }
  _leave_shop(wave);
}

void RunBot::_shop_purchases() {
  GameManager* gm = _gm.get();
  const int wave = gm->current_wave();
  MetaProgressRef meta = SaveSystem::ensure_meta();
  // The cap of the coming wave, since chips bought now are first used there.
  const int rune_cap = TutorialConfig::rune_cap(wave + 1, meta.get(), gm->config().get());

  // Recruits into fallen or free slots.
  if (_options.recruit) {
    // The guard bounds the loop to one squad's worth of recruits even if room never runs out.
    for (int guard = 0; guard < TutorialConfig::SQUAD_SIZE && gm->has_room_for_new_recruit(); ++guard) {
      const int price = GameManager::recruit_cost_for(wave);
      if (gm->gold() < price) break;
      // Recruit first, pay second: an empty snapshot means nobody joined, and no gold is taken.
      NewRecruitSnapshot snap = gm->apply_new_recruit(_next_roster_kind());
      if (snap.empty()) break;
      gm->spend_gold(price);
      gm->checkpoint_shop_state();
      ++_stats.recruits;
    }
  }

  // Heals, most wounded first.
  if (_options.heal) {
    std::vector<Unit*> squad = gm->live_squad();
    std::sort(squad.begin(), squad.end(), [](const Unit* a, const Unit* b) {
      // Compares health fractions; the floor of 1 avoids dividing by zero for a unit without
      // maximum health.
      return a->hp / std::max(1.0, a->max_hp) < b->hp / std::max(1.0, b->max_hp);
    });
    for (Unit* u : squad) {
      if (gm->heals_remaining() <= 0) break;
      const int price = gm->heal_cost_for(u);
      // A price of 0 means nothing to heal. The gold reserve is not held back here, as it exists
      // for heals and recruits.
      if (price > 0 && price <= gm->gold() && gm->buy_heal(u)) {
        ++_stats.heals_bought;
        gm->checkpoint_shop_state();
      }
    }
  }

  // Chips from the offer, onto the first hero with room that takes them.
  if (_options.buy_chips) {
    for (int i = 0; i < static_cast<int>(gm->current_shop_offer().size()); ++i) {
      ChipRef chip = gm->current_shop_offer()[static_cast<size_t>(i)];
      // With 10 gold and a reserve of 4, chips up to 6 pass. Each slot is tried once: the index
      // moves on even when a purchase puts a new chip in it.
      if (!chip || chip->cost > gm->gold() - _options.gold_reserve) continue;
      for (Unit* u : gm->live_squad()) {
        if (u->player_chip_count() >= rune_cap) continue;
        if (!Chip::conflict_reason(u->get_player_chips(), chip, u->signature_chips).empty()) continue;
        // The price is the same for every hero, so a refused payment ends the search for this
        // chip.
        if (!gm->spend_gold(chip->cost)) break;
        u->add_player_chip(chip);
        gm->replace_offer_slot(i);
        ++_stats.chips_bought;
        break;
      }
    }
  }

  // One chip upgrade where the shop allows it.
  if (_options.upgrade_chips) {
    for (Unit* u : gm->live_squad()) {
      if (gm->upgrades_remaining() <= 0) break;
      for (const ChipRef& c : u->get_player_chips()) {
        if (!c || !c->can_upgrade()) continue;
        const int price = c->next_upgrade_cost();
        // A negative price means no upgrade is on sale.
        if (price < 0 || price > gm->gold() - _options.gold_reserve) continue;
        if (!gm->spend_gold(price)) continue;
        // The reference points at the hero's own chip, so raising the level here is the upgrade
        // itself. Registering it uses up the allowance tested at the top of the hero loop, and the
        // break limits each hero to one.
        ++c->level;
        gm->register_upgrade();
        gm->checkpoint_shop_state();
        ++_stats.upgrades_bought;
        break;
      }
    }
  }

  // Veteran levels (infinite-run presets only sell them).
  if (_options.buy_vet_levels) {
    for (Unit* u : gm->live_squad()) {
      const int price = gm->vet_levelup_cost_for(u);
      // A price of zero or less means this hero has no level to buy.
      if (price <= 0 || price > gm->gold() - _options.gold_reserve) continue;
      if (gm->buy_vet_level(u)) {
        ++_stats.vet_levels_bought;
        gm->checkpoint_shop_state();
      }
    }
  }
}

void RunBot::_leave_shop(int finished_wave) {
  GameManager* gm = _gm.get();
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const RunConfig* cfg = gm->config().get();
  if (TutorialConfig::is_graduation_wave(finished_wave, meta.get(), cfg)) {
    // Recorded before the checks below, which read the same meta record and so already see the
    // tutorial as complete.
    meta->tutorial_complete = true;
    SaveSystem::save_meta(meta);
  }
  const int next = finished_wave + 1;
  // Squad growth needs the set-up step only when the next wave has more slots, such as 1 now and 2
  // next; otherwise the shop is left directly.
  if (TutorialConfig::is_active(next, meta.get(), cfg) &&
      TutorialConfig::squad_slots(next, meta.get(), cfg) >
          TutorialConfig::squad_slots(finished_wave, meta.get(), cfg)) {
    _tutorial_setup_for(next);
    return;
  }
  gm->resume_after_shop();
}

void RunBot::_tutorial_setup_for(int next_wave) {
  GameManager* gm = _gm.get();
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const int slots = TutorialConfig::squad_slots(next_wave, meta.get(), gm->config().get());
  ++_stats.tutorial_setups;
  // Set before resume_after_shop, which accepts this phase as well as SHOP.
  gm->set_phase(Phase::TUTORIAL_SETUP);
  Loadout grown = gm->capture_live_loadout();
  // Only ever adds: a squad already at the slot count passes through unchanged.
  while (static_cast<int>(grown.size()) < slots) {
    const std::string kind = _next_roster_kind();
    // With no kind to offer the squad stays short; without this exit the loop would never end.
    if (kind.empty()) break;
    grown.emplace_back(kind);
  }
  gm->tutorial_expand_squad(grown);
  gm->resume_after_shop();
}
