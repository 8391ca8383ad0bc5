// Chip record helpers: upgrade arithmetic, parameter formatting, description splitting, the
// equip-conflict rule, icon lookup and the save round trip. Pure functions over one record.
#include "data/chip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/loadout.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"

namespace {

// Indexed by the integer value of Behavior, so the entries must stand in enum order. The array has
// a fixed size: one name too many fails to compile, while one too few compiles and leaves a null
// pointer at the end.
constexpr const char* BEHAVIOR_NAMES[BEHAVIOR_COUNT] = {
    "CLOSEST_ENEMY",    "LOWEST_HP_ENEMY",    "SECOND_CLOSEST",   "HIGHEST_HP_ENEMY",
    "AGGRESSIVE",       "KEEP_DISTANCE",      "HIT_AND_RUN",      "LOW_HP_FLEE",
    "EMERGENCY_SHIELD", "ON_HIT_BURST",       "ON_KILL_HEAL",     "ON_HIT_LIFESTEAL",
    "ON_DEATH_EXPLODE", "ON_DEATH_SPLIT",     "SKIRMISHER",       "HOLD_GROUND",
    "PANIC_BURST",      "EXECUTE",            "PERIODIC_PULSE",   "TAUNT",
    "FIRST_STRIKE",     "SPLASH",             "BEAM_PIERCE",      "AEGIS",
    "UNSTOPPABLE",      "POISON",             "SUMMON",           "ON_HIT_CHAIN",
    "PERIODIC_AURA_PULSE", "HEAL_AURA_PULSE", "TARGET_RANDOM",    "PACK_FOLLOW",
    "TARGET_SUMMONER",  "TARGET_SUPPORT",     "TARGET_RIFT_ANCHOR", "ON_DEATH_REANIMATE",
    "CLEANSE_PULSE",    "ON_DEATH_PLAGUE",    "RAISE_DEAD",       "IRON_SKIN",
    "GLASS_CANNON",     "MOMENTUM",           "LAST_STAND",       "FRENZY",
    "HEX",              "RICOCHET",           "FREEZE",           "TELEPORT",
    "KNOCKBACK",        "HARVEST",            "SECOND_WIND",      "PARRY",
};

// The newline is part of the match, so "Pairs:" counts only at the start of a later line, not in
// the middle of a sentence or at the very start of the text.
const char* const PAIRS_MARKER = "\nPairs:";

// Narrows the half-open range [b, e) from both ends. The e > b test stops the second loop on an
// all-blank string, which gives an empty result. The casts are needed because std::isspace is
// undefined for negative char values.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string to_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Behaviors whose parameter is stored as a fraction and shown as a percentage. In this file the
// list affects only the text from format_param, not the stored value.
bool is_percent_behavior(Behavior b) {
  switch (b) {
    case Behavior::LOW_HP_FLEE:
    case Behavior::EMERGENCY_SHIELD:
    case Behavior::PANIC_BURST:
    case Behavior::ON_KILL_HEAL:
    case Behavior::GLASS_CANNON:
    case Behavior::EXECUTE:
    case Behavior::TELEPORT:
      return true;
    default:
      return false;
  }
}

bool is_whole_number_behavior(Behavior b) {
  return b == Behavior::KEEP_DISTANCE || b == Behavior::ON_HIT_BURST ||
         b == Behavior::KNOCKBACK;
}

// Null entries are skipped, so a list with empty slots can be passed as it is.
bool any_with_behavior(const std::vector<ChipRef>& chips, Behavior b) {
  return std::any_of(chips.begin(), chips.end(),
                     [b](const ChipRef& c) { return c && c->behavior == b; });
}

bool any_movement(const std::vector<ChipRef>& chips) {
  return std::any_of(chips.begin(), chips.end(),
                     [](const ChipRef& c) { return c && c->category == Category::MOVEMENT; });
}

// --- from_json field readers: a missing key keeps the default, a mistyped one fails. ---

bool read_string(const eng::Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Whole numbers are accepted too: a param saved as 2 reads as 2.0.
bool read_real(const eng::Json& j, const char* key, double& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) return false;
  out = it->get<double>();
  return true;
}

bool read_int(const eng::Json& j, const char* key, long long& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number_integer()) return false;
  out = it->get<long long>();
  return true;
}

// Saturates instead of wrapping: 5000000000 becomes 2147483647. The lower bound is one above the
// smallest int, which keeps the range symmetric.
int clamp_to_int(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
}

}  // namespace

const char* behavior_name(Behavior b) {
  int i = static_cast<int>(b);
  return is_valid_behavior_index(i) ? BEHAVIOR_NAMES[i] : "?";
}

ChipRef Chip::make(const std::string& name, const std::string& description, Category category,
                   Behavior behavior, eng::Color color, double param, int cost) {
  auto c = std::make_shared<Chip>();
  c->chip_name = name;
  c->description = description;
  c->category = category;
  c->behavior = behavior;
  c->color = color;
  c->param = param;
  c->cost = cost;
  return c;
}

// Linear in level: param 0.20 with param_step 0.05 gives 0.30 at level 2. The base param is never
// overwritten by upgrades here, so level alone carries the progress.
double Chip::effective_param() const { return param + level * param_step; }

bool Chip::can_upgrade() const { return level < max_level; }

// upgrade_costs[i] is the price of going from level i to i + 1. With costs {50, 80} and max_level
// 3, level 1 returns 80, and level 2 returns -1 because the list has run out. So -1 can appear
// even while can_upgrade() is true, and callers must not treat it as a price.
int Chip::next_upgrade_cost() const {
  if (level >= max_level || level < 0) return -1;
  if (static_cast<size_t>(level) >= upgrade_costs.size()) return -1;
  return upgrade_costs[static_cast<size_t>(level)];
}

// Not capped at max_level; upgrade_preview tests can_upgrade() before using it.
double Chip::next_upgrade_param() const { return param + (level + 1) * param_step; }

// The behavior picks the format: 0.25 reads "25%" for EXECUTE, 3.0 reads "3" for KNOCKBACK, and
// 1.5 reads "1.50" for a behavior in neither group.
std::string Chip::format_param(double value) const {
  if (is_percent_behavior(behavior)) {
    return eng::strprintf("%lld%%", eng::round_half_away(value * 100.0));
  }
  if (is_whole_number_behavior(behavior)) {
    return eng::strprintf("%lld", eng::round_half_away(value));
  }
  return eng::strprintf("%.2f", value);
}

std::string Chip::upgrade_preview() const {
  // The max_level test also covers a record with a negative level and no upgrades, for which
  // can_upgrade() alone would be true.
  if (max_level <= 0 || !can_upgrade()) return {};
  return eng::strprintf("%s → %s", format_param(effective_param()).c_str(),
                        format_param(next_upgrade_param()).c_str());
}

// "Hits twice.\nPairs: Frenzy, Poison." splits into the body "Hits twice." and the pairs "Frenzy,
// Poison". Without the marker the whole text comes back as the body, untrimmed.
ChipDescriptionParts Chip::split_description(const std::string& description) {
  size_t at = description.find(PAIRS_MARKER);
  if (at == std::string::npos) return {description, {}};
  ChipDescriptionParts parts;
  parts.body = trim(description.substr(0, at));
  parts.pairs = trim(description.substr(at + std::char_traits<char>::length(PAIRS_MARKER)));
  // Trimming has to come first, or trailing blanks would hide the full stop. Only one is removed.
  if (!parts.pairs.empty() && parts.pairs.back() == '.') parts.pairs.pop_back();
  return parts;
}

// An empty result means the candidate may be equipped; otherwise the text is the message to show.
// The checks run from most to least specific, so a duplicate movement chip is reported as a
// duplicate and not as a second movement skill.
std::string Chip::conflict_reason(const std::vector<ChipRef>& equipped, const ChipRef& candidate,
                                  const std::vector<ChipRef>& signature) {
  if (!candidate) return {};
  if (any_with_behavior(signature, candidate->behavior)) {
    return eng::strprintf("%s is already this unit's signature move.",
                          candidate->chip_name.c_str());
  }
  if (any_with_behavior(equipped, candidate->behavior)) {
    return eng::strprintf("%s is already equipped.", candidate->chip_name.c_str());
  }
  // A movement chip in the signature list takes the single movement place just as an equipped one
  // does.
  if (candidate->category == Category::MOVEMENT &&
      (any_movement(equipped) || any_movement(signature))) {
    return "Only one Movement skill per unit.";
  }
  return {};
}

// Takes a plain int so that an out-of-range index yields "?" instead of needing a valid Category.
// The case numbers must follow the enum's values.
std::string Chip::category_label(int category) {
  switch (category) {
    case 0: return "Targeting";
    case 1: return "Movement";
    case 2: return "Emergency";
    case 3: return "Trigger";
    default: return "?";
  }
}

// A Trigger chip named "On Hit Burst" looks for assets/icons/skills/trigger__on_hit_burst.png. If
// that asset is absent, the chip's own icon_path is returned, which may be empty. Renaming a chip
// or a category label therefore changes which file is found.
std::string Chip::resolve_icon_path(const ChipRef& chip) {
  if (!chip) return {};
  std::string label = category_label(static_cast<int>(chip->category));
  std::string name_part = to_lower(chip->chip_name);
  std::replace(name_part.begin(), name_part.end(), ' ', '_');
  if (label != "?" && !name_part.empty()) {
    std::string candidate = "assets/icons/skills/" + to_lower(label) + "__" + name_part + ".png";
    if (eng::fs::asset_exists(candidate)) return candidate;
  }
  return chip->icon_path;
}

std::string Chip::tradeoff_hint(const ChipRef& chip) {
  if (!chip) return {};
  switch (chip->behavior) {
    case Behavior::LOWEST_HP_ENEMY: return "weak opener, strong finisher";
    case Behavior::HIGHEST_HP_ENEMY: return "slow DPS while the tank lives";
    case Behavior::SKIRMISHER: return "wasted on waves with no ranged foes";
    case Behavior::KEEP_DISTANCE: return "wasted on melee units";
    case Behavior::HIT_AND_RUN: return "lower attack uptime";
    case Behavior::HOLD_GROUND: return "no retreat, no reposition";
    case Behavior::LOW_HP_FLEE: return "zero DPS while fleeing";
    case Behavior::EMERGENCY_SHIELD: return "once per battle";
    case Behavior::PANIC_BURST: return "once per battle";
    case Behavior::ON_HIT_BURST: return "payoff depends on enemy clumping";
    case Behavior::ON_KILL_HEAL: return "needs killing blows to sustain";
    case Behavior::EXECUTE: return "needs a way to push enemies below 25%";
    case Behavior::GLASS_CANNON: return "take more damage in return";
    case Behavior::MOMENTUM: return "needs movement to charge up";
    case Behavior::LAST_STAND: return "once per battle";
    case Behavior::FRENZY: return "weak until kills start flowing";
    case Behavior::ON_HIT_LIFESTEAL: return "weaker burst, stronger sustain";
    case Behavior::TELEPORT: return "the hit still lands -- only escape, not immunity";
    case Behavior::KNOCKBACK: return "no damage of its own, purely positional";
    case Behavior::PARRY: return "only blocks one hit - a fast follow-up still lands";
    default: return {};
  }
}

ChipRef Chip::duplicate() const { return std::make_shared<Chip>(*this); }

// Category and behavior are saved as integers, so reordering either enum would change the meaning
// of existing saves. The keys must match those read in from_json.
eng::Json Chip::to_json() const {
  eng::Json j = eng::Json::object();
  j["chip_name"] = chip_name;
  j["description"] = description;
  j["category"] = static_cast<int>(category);
  j["behavior"] = static_cast<int>(behavior);
  j["color"] = eng::Json::array({color.r, color.g, color.b, color.a});
  j["icon_path"] = icon_path;
  j["param"] = param;
  j["cost"] = cost;
  j["level"] = level;
  j["max_level"] = max_level;
  j["param_step"] = param_step;
  j["upgrade_costs"] = upgrade_costs;
  j["summon_unit_id"] = summon_unit_id;
  j["summon_max"] = summon_max;
  j["hp_unlock_frac"] = hp_unlock_frac;
  j["unlock_id"] = unlock_id;
  return j;
}

// Two kinds of bad input are treated differently: a wrong type or an unknown category or behavior
// rejects the record with null, while a number out of range is corrected and the chip still loads.
ChipRef Chip::from_json(const eng::Json& j) {
  if (!j.is_object()) {
    eng::log_warning("Chip: from_json expected an object, got %s", j.type_name());
    return nullptr;
  }
  auto c = std::make_shared<Chip>();
  const char* bad = nullptr;

  // Read into wide locals so that range checks happen before any narrowing. A key missing from the
  // file leaves 0 here, and that 0 replaces the default the new Chip was built with.
  long long category = 0, behavior = 0, cost = 0, level = 0, max_level = 0, summon_max = 0;
  // The else-if chain stops at the first failure, so bad names that one field for the log.
  if (!read_string(j, "chip_name", c->chip_name)) bad = "chip_name";
  else if (!read_string(j, "description", c->description)) bad = "description";
  else if (!read_int(j, "category", category)) bad = "category";
  else if (!read_int(j, "behavior", behavior)) bad = "behavior";
  else if (!read_string(j, "icon_path", c->icon_path)) bad = "icon_path";
  else if (!read_real(j, "param", c->param)) bad = "param";
  else if (!read_int(j, "cost", cost)) bad = "cost";
  else if (!read_int(j, "level", level)) bad = "level";
  else if (!read_int(j, "max_level", max_level)) bad = "max_level";
  else if (!read_real(j, "param_step", c->param_step)) bad = "param_step";
  else if (!read_string(j, "summon_unit_id", c->summon_unit_id)) bad = "summon_unit_id";
  else if (!read_int(j, "summon_max", summon_max)) bad = "summon_max";
  else if (!read_real(j, "hp_unlock_frac", c->hp_unlock_frac)) bad = "hp_unlock_frac";
  else if (!read_string(j, "unlock_id", c->unlock_id)) bad = "unlock_id";

  if (!bad) {
    auto it = j.find("color");
    if (it != j.end()) {
      // Three or four numbers are accepted; with three, alpha becomes 1.
      if (!it->is_array() || it->size() < 3 || it->size() > 4 ||
          !std::all_of(it->begin(), it->end(), [](const eng::Json& v) { return v.is_number(); })) {
        bad = "color";
      } else {
        c->color = eng::Color((*it)[0].get<float>(), (*it)[1].get<float>(),
                              (*it)[2].get<float>(),
                              it->size() == 4 ? (*it)[3].get<float>() : 1.0f);
      }
    }
  }
  if (!bad) {
    auto it = j.find("upgrade_costs");
    if (it != j.end()) {
      if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const eng::Json& v) {
            return v.is_number_integer();
          })) {
        bad = "upgrade_costs";
      } else {
        for (const auto& v : *it) c->upgrade_costs.push_back(clamp_to_int(v.get<long long>()));
      }
    }
  }
  if (bad) {
    eng::log_warning("Chip: from_json field '%s' has the wrong type", bad);
    return nullptr;
  }
  // Checked while still a long long: narrowing first could turn a huge value into a valid index.
  if (category < 0 || category >= CATEGORY_COUNT) {
    eng::log_warning("Chip: from_json category index %lld out of range", category);
    return nullptr;
  }
  if (behavior < 0 || behavior >= BEHAVIOR_COUNT) {
    eng::log_warning("Chip: from_json behavior index %lld out of range", behavior);
    return nullptr;
  }
  c->category = static_cast<Category>(category);
  c->behavior = static_cast<Behavior>(behavior);
  c->cost = clamp_to_int(cost);
  // Raised to at least 0 before the next line uses it as an upper bound, since std::clamp is
  // undefined when the upper bound lies below the lower.
  c->max_level = std::max(0, clamp_to_int(max_level));
  c->level = std::clamp(clamp_to_int(level), 0, c->max_level);
  c->summon_max = clamp_to_int(summon_max);
  // Numbers from a file the player can edit stay within what combat can use: a huge or
  // non-finite parameter would overflow the unit's movement and damage sums.
  using namespace save_fields;
  // The finite test must precede the clamp: NaN compares false against both bounds, so a range
  // comparison alone would not catch it. An infinity also takes the fallback rather than the
  // nearest bound.
  auto finite_within = [](const char* key, double& v, double fallback, double lo, double hi) {
    if (!std::isfinite(v)) {
      eng::log_warning("Chip: field '%s' is not a finite number; using %g", key, fallback);
      v = fallback;
    }
    clamp_field("Chip", key, v, lo, hi);
  };
  finite_within("param", c->param, 0.0, -MAX_PARAM, MAX_PARAM);
  finite_within("param_step", c->param_step, 0.0, -MAX_PARAM, MAX_PARAM);
  finite_within("hp_unlock_frac", c->hp_unlock_frac, 1.0, 0.0, 1.0);
  auto within = [](const char* key, int& v, int64_t lo, int64_t hi) {
    int64_t wide = v;
    clamp_field("Chip", key, wide, lo, hi);
    v = static_cast<int>(wide);
  };
  within("cost", c->cost, 0, MAX_COUNT);
  within("max_level", c->max_level, 0, MAX_LEVEL);
  // Clamped a second time because max_level may just have been lowered, leaving a level that
  // fitted the file's own maximum above the new one.
  c->level = std::clamp(c->level, 0, c->max_level);
  within("summon_max", c->summon_max, 0, MAX_SUMMONS);
  for (int& price : c->upgrade_costs) within("upgrade_costs", price, 0, MAX_COUNT);
  // Each channel goes through a double because the helper takes a double reference. A non-finite
  // channel becomes 1.
  for (float* channel : {&c->color.r, &c->color.g, &c->color.b, &c->color.a}) {
    double v = *channel;
    finite_within("color", v, 1.0, 0.0, MAX_COLOR);
    *channel = static_cast<float>(v);
  }
  // The icon path comes from a file the player can edit: keep it inside the asset folder.
  if (!c->icon_path.empty() && !eng::fs::is_safe_asset_path(c->icon_path)) {
    eng::log_warning("Chip: from_json dropped unsafe icon_path '%s'", c->icon_path.c_str());
    // Only the path is dropped; the chip still loads, and resolve_icon_path can still find an icon
    // by name.
    c->icon_path.clear();
  }
  return c;
}
