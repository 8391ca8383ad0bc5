/*
 * Builds one constant table of sound rows on first use and answers lookups on it, beside a set of
 * resolvers that turn unit ids, tags, folder names and chip behaviours into sound ids. The
 * resolvers hand back an id, not a row; entry() turns that id into its path and limits. Death and
 * boss lookups first ask AudioDirector whether the specific sound is usable, and otherwise fall
 * back to a general one, which they return unchecked. The table does not change once built, so the
 * calls can come in any order.
 */
#include "audio/sound_library.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "audio/audio_director.h"

namespace {

using S = SfxLibrary;

// The map gives lookup by id; the vector keeps the order of the add() calls, which an
// unordered_map would lose.
struct Table {
  std::unordered_map<std::string, SfxEntry> rows;
  std::vector<std::string> order;

  // Add each id only once: a second add would replace the row but list the id twice in order. The
  // file is relative to ASSET_DIR, so "shop/ui_shop_buy.mp3" is stored as
  // "assets/audio/sfx/shop/ui_shop_buy.mp3".
  void add(const char* id, const char* file, int cooldown_ms = S::_DEFAULT_COOLDOWN_MS,
           int voice_cap = S::_DEFAULT_VOICE_CAP, double jitter = S::_DEFAULT_PITCH_JITTER) {
    rows[id] = {std::string(S::ASSET_DIR) + file, cooldown_ms, voice_cap, jitter};
    order.push_back(id);
  }
};

// The function-local static is built by the lambda on the first call and then shared as const.
// That is why entry() can return a pointer into it and all_ids() a reference: both stay valid
// while the program runs.
const Table& table() {
  static const Table t = [] {
    Table b;
    const double cj = S::_COMBAT_PITCH_JITTER;
    // The numbers are cooldown in ms, voice cap and pitch jitter. With cj at 0.04 the pitch falls
    // between 0.96 and 1.04, so rapid repeats of a common sound differ slightly.
    b.add(S::SFX_ATTACK_DEFAULT, "actions/attack/default.mp3", 60, 4, cj);
    // Ambience has no cooldown, and its cap of 1 keeps a track from overlapping itself.
    b.add(S::SFX_AMBIENT_PREHISTORIC, "ambient/prehistoric_background_music.mp3", 0, 1);
    b.add(S::SFX_AMBIENT_MEDIEVAL, "ambient/medieval_background_music.mp3", 0, 1);
    b.add(S::SFX_AMBIENT_UNDEAD, "ambient/undead_background_music.mp3", 0, 1);
    b.add(S::SFX_AMBIENT_MODERN, "ambient/modern_background_music.mp3", 0, 1);
    b.add(S::SFX_AMBIENT_ONDRITH, "ambient/ondrith_background_music.mp3", 0, 1);
    b.add(S::SFX_DEATH_PREHISTORIC, "events/death/generic/prehistoric/death.mp3", 60, 4, cj);
    b.add(S::SFX_DEATH_MEDIEVAL, "events/death/generic/medieval/death.mp3", 60, 4, cj);
    b.add(S::SFX_DEATH_UNDEAD, "events/death/generic/undead/death.mp3", 60, 4, cj);
    b.add(S::SFX_DEATH_MODERN, "events/death/generic/modern/death.mp3", 60, 4, cj);
    // A unit with no era tag borrows the prehistoric file.
    b.add(S::SFX_DEATH_DEFAULT, "events/death/generic/prehistoric/death.mp3", 60, 4, cj);
    // From here on the jitter argument is left out, so these rows take the default of 0.0 and play
    // at a fixed pitch.
    b.add(S::SFX_DEATH_GOLEM, "events/death/boss/prehistoric.mp3", 200, 1);
    b.add(S::SFX_DEATH_DARK_LORD, "events/death/boss/medieval.mp3", 200, 1);
    b.add(S::SFX_DEATH_DEATH_LORD, "death/boss_death_lord.mp3", 200, 1);
    b.add(S::SFX_DEATH_RIOT_CAPTAIN, "death/boss_riot_captain.mp3", 200, 1);
    b.add(S::SFX_DEATH_DINO, "events/death/beasts/dino.mp3", 80, 3);
    b.add(S::SFX_DEATH_OGRE, "events/death/beasts/ogre.mp3", 120, 2);
    b.add(S::SFX_DEATH_DARK_SPIRIT, "events/death/beasts/dark_spirit.mp3", 80, 3);
    b.add(S::SFX_DEATH_GHOST_ARCHER, "events/death/beasts/ghost_archer.mp3", 80, 3);
    b.add(S::SFX_DEATH_REVENANT, "events/death/beasts/revenant.mp3", 80, 3);
    b.add(S::SFX_DEATH_EXPLODER, "events/death/beasts/exploder.mp3", 80, 3);
    b.add(S::SFX_DEATH_BRUTE, "events/death/beasts/brute.mp3", 80, 3);
    b.add(S::SFX_HEAL, "actions/heal/heal.mp3", 80, 2);
    // A short cooldown with a high cap suits volleys: starts 30 ms apart can overlap up to six
    // deep.
    b.add(S::SFX_PROJECTILE_ARROW, "actions/attack/arrow/arrow.mp3", 30, 6);
    b.add(S::SFX_PROJECTILE_FIREBALL, "actions/attack/fireball/fireball.mp3", 60, 4);
    b.add(S::SFX_PROJECTILE_DEATH_SPELL, "actions/attack/death_spell/death_spell.mp3", 60, 4);
    b.add(S::SFX_PROJECTILE_ACID, "actions/attack/acid/acid.mp3", 40, 5);
    b.add(S::SFX_PROJECTILE_GRENADE, "actions/attack/grenade/grenade.mp3", 80, 3);
    b.add(S::SFX_IMPACT_FIRE_AOE, "actions/impact/fire_aoe/fire_aoe.mp3", 100, 3);
    b.add(S::SFX_CHIP_EXPLODE, "chips/explode/explode.mp3", 120, 3);
    b.add(S::SFX_CHIP_SUMMON, "chips/summon/summon.mp3", 200, 2);
    b.add(S::SFX_CHIP_SHIELD, "chips/shield/shield.mp3", 100, 2);
    b.add(S::SFX_CHIP_PANIC, "chips/panic/panic.mp3", 200, 2);
    b.add(S::SFX_CHIP_HEAL_AURA, "chips/heal_aura/heal.mp3", 200, 2);
    b.add(S::SFX_BOSS_INTRO_PREHISTORIC, "events/boss_intro/prehistoric.mp3", 1000, 1);
    b.add(S::SFX_BOSS_INTRO_MEDIEVAL, "events/boss_intro/medieval.mp3", 1000, 1);
    b.add(S::SFX_BOSS_INTRO_UNDEAD, "events/boss_intro/undead.mp3", 1000, 1);
    b.add(S::SFX_BOSS_INTRO_MODERN, "events/boss_intro/modern.mp3", 1000, 1);
    b.add(S::SFX_BOSS_INTRO_ONDRITH, "events/boss_intro/ondrith.mp3", 1000, 1);
    b.add(S::SFX_UI_HOVER, "menu/ui_menu_hover.mp3", 80, 4);
    b.add(S::SFX_UI_CLICK, "menu/ui_menu_click.mp3", 30, 6);
    b.add(S::SFX_UI_DENIED, "menu/ui_menu_denied.mp3", 200, 2);
    b.add(S::SFX_UI_CONFIRM, "menu/ui_menu_confirm.mp3", 200, 2);
    b.add(S::SFX_SHOP_REROLL, "shop/ui_shop_reroll.mp3", 200, 2);
    b.add(S::SFX_SHOP_BUY, "shop/ui_shop_buy.mp3", 100, 3);
    b.add(S::SFX_SHOP_HEAL, "shop/ui_shop_heal.mp3", 100, 2);
    b.add(S::SFX_SHOP_UNDO, "shop/ui_shop_undo.mp3", 100, 2);
    b.add(S::SFX_SHOP_RECRUIT, "shop/ui_shop_recruit.mp3", 200, 1);
    return b;
  }();
  return t;
}

// Works on a copy. The lambda takes unsigned char because std::tolower is undefined for negative
// values other than EOF, which a plain char can hold for non-ASCII bytes.
std::string lower(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(const std::string& hay, const char* needle) {
  return hay.find(needle) != std::string::npos;
}

}  // namespace

// An unknown id gives nullptr, so callers must check before reading the row. The lookup uses
// find(), which adds no row for a missing id.
const SfxEntry* SfxLibrary::entry(const std::string& sfx_id) {
  const auto& rows = table().rows;
  auto it = rows.find(sfx_id);
  return it == rows.end() ? nullptr : &it->second;
}

const std::vector<std::string>& SfxLibrary::all_ids() { return table().order; }

std::string SfxLibrary::resolve_death_for(const std::string& def_id,
                                          const std::vector<std::string>& tags) {
  // A unit listed in the map still drops through to its tags when its own sound is not usable:
  // "undead_brute" with the tag "undead" then gets SFX_DEATH_UNDEAD.
  if (auto it = DEATH_BY_UNIT_ID.find(def_id);
      it != DEATH_BY_UNIT_ID.end() && AudioDirector::has_usable_sfx(it->second))
    return it->second;
  // The order of the unit's tags decides, not the order of the tests: {"undead", "medieval"} gives
  // the undead sound. Tags that name none of the four eras are passed over.
  for (const std::string& tag : tags) {
    if (tag == "prehistoric") return SFX_DEATH_PREHISTORIC;
    if (tag == "medieval") return SFX_DEATH_MEDIEVAL;
    if (tag == "undead") return SFX_DEATH_UNDEAD;
    if (tag == "modern") return SFX_DEATH_MODERN;
  }
  return SFX_DEATH_DEFAULT;
}

std::string SfxLibrary::resolve_boss_intro(const std::string& story_key) {
  // An unknown or empty key takes the same fallback as a sting that is not usable.
  if (auto it = BOSS_INTRO_BY_TAG_KEY.find(story_key);
      it != BOSS_INTRO_BY_TAG_KEY.end() && AudioDirector::has_usable_sfx(it->second))
    return it->second;
  return SFX_BOSS_INTRO_PREHISTORIC;
}

// The match is exact and case-sensitive. A theme without a track gives an empty id, with no
// fallback to another theme's music.
std::string SfxLibrary::combat_ambient_id_for(const std::string& theme_id) {
  if (theme_id == "prehistoric") return SFX_AMBIENT_PREHISTORIC;
  if (theme_id == "medieval") return SFX_AMBIENT_MEDIEVAL;
  if (theme_id == "undead") return SFX_AMBIENT_UNDEAD;
  if (theme_id == "modern") return SFX_AMBIENT_MODERN;
  if (theme_id == "ondrith") return SFX_AMBIENT_ONDRITH;
  return {};
}

std::string SfxLibrary::resolve_projectile(const std::string& projectile_dir) {
  // Lowercased once so that the substring tests ignore case, as in "Spells/FireBall".
  const std::string p = lower(projectile_dir);
  // The first match wins, so the order of the tests matters: a folder called "fire_arrow" or
  // "acid_arrow" sounds as an arrow.
  if (contains(p, "arrow")) return SFX_PROJECTILE_ARROW;
  if (contains(p, "fire_spell") || contains(p, "fireball")) return SFX_PROJECTILE_FIREBALL;
  if (contains(p, "death_spell")) return SFX_PROJECTILE_DEATH_SPELL;
  if (contains(p, "acid")) return SFX_PROJECTILE_ACID;
  if (contains(p, "grenade")) return SFX_PROJECTILE_GRENADE;
  return SFX_PROJECTILE_ARROW;
}

std::string SfxLibrary::resolve_projectile_impact(const std::string& impact_dir) {
  if (impact_dir.empty()) return {};
  // The explicit std::string() gives both arms a common type; an impact of another kind yields the
  // empty id.
  return contains(lower(impact_dir), "fire_aoe") ? SFX_IMPACT_FIRE_AOE : std::string();
}

std::string SfxLibrary::resolve_chip(Behavior behavior) {
  // Several behaviours share one sound: the three that bring units in use the summon sound, and
  // both pulses use the heal aura. A behaviour not listed here stays silent through the default,
  // so a new one needs its own case to be heard.
  switch (behavior) {
    case Behavior::ON_DEATH_EXPLODE:
      return SFX_CHIP_EXPLODE;
    case Behavior::SUMMON:
    case Behavior::RAISE_DEAD:
    case Behavior::ON_DEATH_REANIMATE:
      return SFX_CHIP_SUMMON;
    case Behavior::EMERGENCY_SHIELD:
      return SFX_CHIP_SHIELD;
    case Behavior::PANIC_BURST:
      return SFX_CHIP_PANIC;
    case Behavior::HEAL_AURA_PULSE:
    case Behavior::CLEANSE_PULSE:
      return SFX_CHIP_HEAL_AURA;
    default:
      return {};
  }
}
