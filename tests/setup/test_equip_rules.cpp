// The equip rule of the set-up: where an offered skill goes (targeted slot, a free position on
// the selected card, on another card, over the first skill) and its four refusals, plus what an
// accepted equip writes to the meta record.
#include <fstream>
#include <sstream>

#include "data/achievements.h"
#include "data/save_system.h"
#include "setup_fixture.h"

namespace {

using namespace setup_test;
using B = Behavior;
// Presses library skills on prepared squads and compares everything a press can touch: the cards'
// skills, the refusal line, the selection, the change signal and the meta file. Squads are written
// as tables through entry(), applied to the set-up, and read back with the fixture's chips_in().
// Both sides use this same value for an empty position, so a gap compares like a skill. The later
// tests follow an accepted press further, into the copy the card holds and the record saved on
// disk.
constexpr B NONE = B::SECOND_CLOSEST;  // an empty position in the tables below

// NONE becomes a null chip rather than being left out, so later skills keep their positions:
// {LOWEST_HP_ENEMY, NONE, PARRY} leaves PARRY at position 2.
LoadoutEntry entry(const char* id, std::vector<B> chips) {
  LoadoutEntry e(id);
  for (B b : chips) e.chips.push_back(b == NONE ? nullptr : chip(b));
  return e;
}

// An empty refusal covers two outcomes, and `lands_on` tells them apart: 0 or more means the skill
// was accepted there, -1 means the press did nothing and said nothing.
struct EquipCase {
  const char* name;
  Loadout squad;
  int selected;
  int target;  // -1: no slot targeted
  B offered;
  std::string refusal;      // "" when accepted or silently ignored
  int lands_on = -1;        // card that receives it, -1 for none
  int lands_at = -1;        // position on that card
};

struct EquipRules : SetupFixture {};

TEST_F(EquipRules, WhereAnOfferedSkillGoesAndWhyItIsRefused) {
  const EquipCase cases[] = {
      {"full cards: a skill clashing with none at positions 1 and 2 replaces position 0",
       {entry("medieval_archer", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY}),
        entry("prehistoric_shaman", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY})},
       0, -1, B::LOW_HP_FLEE, "", 0, 0},
      {"full cards: one held at position 1 is refused",
       {entry("medieval_archer", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY}),
        entry("prehistoric_shaman", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY})},
       0, -1, B::IRON_SKIN, "Iron Skin is already equipped.", -1, -1},
      {"the selected card holds it: it goes quietly to the next card with room",
       {entry("medieval_archer", {B::LOWEST_HP_ENEMY}), entry("prehistoric_shaman", {})}, 0, -1, B::LOWEST_HP_ENEMY,
       "", 1, 0},
      {"a free position on the selected card comes first",
       {entry("medieval_archer", {B::LOWEST_HP_ENEMY, NONE, B::PARRY}), entry("prehistoric_shaman", {})}, 0, -1,
       B::IRON_SKIN, "", 0, 1},
      {"a targeted Keep Distance is replaced by Hit and Run",
       {entry("medieval_archer", {B::KEEP_DISTANCE, B::IRON_SKIN})}, 0, 0, B::HIT_AND_RUN, "", 0, 0},
      {"Keep Distance elsewhere on the card refuses Hit and Run",
       {entry("medieval_archer", {B::KEEP_DISTANCE})}, 0, 1, B::HIT_AND_RUN, "Only one Movement skill per unit.", -1,
       -1},
      {"the same skill in the targeted slot",
       {entry("medieval_archer", {B::LOWEST_HP_ENEMY})}, 0, 0, B::LOWEST_HP_ENEMY,
       "Executioner is already equipped in this slot.", -1, -1},
      {"the unit's signature, into a targeted slot",
       {entry("prehistoric_barbarian", {}), entry("medieval_archer", {})}, 0, 0, B::ON_HIT_BURST,
       "On Hit Burst is already this unit's signature move.", -1, -1},
      {"the unit's signature, untargeted: the next card with room takes it",
       {entry("prehistoric_barbarian", {}), entry("medieval_archer", {})}, 0, -1, B::ON_HIT_BURST, "", 1, 0},
      {"the unit's signature, untargeted, no room anywhere",
       {entry("prehistoric_barbarian", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY}),
        entry("medieval_archer", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY})},
       0, -1, B::ON_HIT_BURST, "On Hit Burst is already this unit's signature move.", -1, -1},
      {"an empty selected card and no room elsewhere: nothing, silently",
       {entry("", {}), entry("medieval_archer", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY})}, 0, -1, B::LOW_HP_FLEE,
       "", -1, -1},
  };
  make();
  for (const EquipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // As many slots as the case lists cards, so "the next card with room" can only be one from the
    // table.
    setup->set_tutorial_constraints(static_cast<int>(c.squad.size()), 3);
    setup->apply_loadout(c.squad);
    setup->_goto_step(SetupUI::Step::CHIPS);
    setup->_select_slot(c.selected);
    // Comes after the card is selected and goes through the slot's click handler, which sets the
    // target that the press below reads.
    if (c.target >= 0) setup->_on_slot_clicked(slot(c.selected), c.target);
    settle();
    // Without this a refusal left by the previous case could still be on the line and pass for
    // this one's.
    clear_refusal();
    std::vector<std::vector<B>> before;
    // Read from the cards instead of the table, so the comparison starts from what they really
    // hold after the set-up steps.
    for (int i = 0; i < static_cast<int>(c.squad.size()); ++i) before.push_back(chips_in(i));
    // Setting up the case may itself report changes; only signals caused by the press may count.
    changed.clear();

    setup->_on_library_chip_pressed(chip(c.offered));

    EXPECT_EQ(refusal_shown(), c.refusal);
    // Refused and silently ignored presses share the same rule: no card changes and no signal goes
    // out.
    if (c.lands_on < 0) {
      for (int i = 0; i < static_cast<int>(c.squad.size()); ++i) EXPECT_EQ(chips_in(i), before[i]) << "card " << i;
      EXPECT_TRUE(changed.empty());
      continue;
    }
    // Exactly one position may differ. In the free position case {LOWEST_HP_ENEMY, NONE, PARRY}
    // becomes {LOWEST_HP_ENEMY, IRON_SKIN, PARRY}, and a skill that moved its neighbours would
    // fail here.
    std::vector<B> expected = before[c.lands_on];
    expected[c.lands_at] = c.offered;
    EXPECT_EQ(chips_in(c.lands_on), expected);
    // Matters when the skill is passed on: card 0 was selected, card 1 takes it, and the selection
    // follows to 1.
    EXPECT_EQ(setup->_selected_idx, c.lands_on) << "the receiving card becomes selected";
    EXPECT_EQ(setup->_selected_chip_slot, -1) << "and the target is cleared";
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NE(slot(c.lands_on)->get_chip_at(c.lands_at), nullptr);
  }
}

TEST_F(EquipRules, AnEquippedSkillIsAFreshCopy) {
  make();
  setup->set_tutorial_constraints(1, 3);
  setup->apply_loadout({entry("medieval_archer", {})});
  setup->_goto_step(SetupUI::Step::CHIPS);
  ChipRef offered = chip(B::IRON_SKIN);
  setup->_on_library_chip_pressed(offered);
  ChipRef held = slot(0)->get_chip_at(0);
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held.get(), offered.get());
  // Changed after the equip, so a card sharing the library's object would show level 3 as well.
  offered->level = 3;
  EXPECT_EQ(held->level, 0);
}

// Reads the raw bytes, so any rewrite with different content shows up. A file that does not exist
// gives "", which lets a test take its "before" text ahead of the first save.
std::string meta_file_text() {
  std::ifstream in(SaveSystem::_meta_path(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(EquipRules, AnEquipRecordsTheSkillAndSavesTheMetaRecordWhenItChanged) {
  make();
  setup->set_tutorial_constraints(2, 3);
  setup->apply_loadout({entry("medieval_archer", {}), entry("prehistoric_shaman", {})});
  setup->_goto_step(SetupUI::Step::CHIPS);
  const std::string before = meta_file_text();

  setup->_on_library_chip_pressed(chip(B::IRON_SKIN));
  EXPECT_TRUE(setup->_meta->has_equipped_chip("Iron Skin"));
  const std::string after_first = meta_file_text();
  EXPECT_NE(after_first, before);
  EXPECT_NE(after_first.find("Iron Skin"), std::string::npos) << "a newly listed skill is saved with the record";

  // Listed already (on the other hero now): nothing new to write.
  setup->_select_slot(1);
  // Card 1 is selected and empty, so the skill lands there at position 0; the record already lists
  // it from card 0.
  setup->_on_library_chip_pressed(chip(B::IRON_SKIN));
  EXPECT_EQ(slot(1)->get_chip_at(0)->behavior, B::IRON_SKIN);
  EXPECT_EQ(meta_file_text(), after_first);

  // Random skills and refusals write nothing.
  setup->_on_randomise_chips();
  // Targets the slot and then offers the very skill it holds, which is a sure refusal whatever the
  // random pick was.
  setup->_on_slot_clicked(slot(0), 0);
  ASSERT_NE(slot(0)->get_chip_at(0), nullptr);
  setup->_on_library_chip_pressed(chip(slot(0)->get_chip_at(0)->behavior));
  EXPECT_EQ(meta_file_text(), after_first);
}

TEST_F(EquipRules, TheLastSkillNeverEquippedGrantsLoadoutLibrary) {
  make();
  // The set-up's live record, not a copy, so what is written here is what the next equip sees.
  MetaProgress& meta = *setup->_meta;
  // Lists every skill except Parry as equipped and grants the unlocks that skills ask for, leaving
  // Parry as the single missing one.
  for (const ChipRef& c : ChipLibrary::all()) {
    if (!c->unlock_id.empty()) meta.grant_unlock(c->unlock_id);
    if (c->behavior != B::PARRY) meta.record_chip_equipped(c->chip_name);
  }
  ASSERT_TRUE(SaveSystem::save_meta(setup->_meta));
  // Shows that the preparation alone did not grant it, so the grant checked below comes from the
  // press.
  ASSERT_FALSE(meta.has_steam_achievement("loadout_library"));
  setup->set_tutorial_constraints(1, 3);
  setup->apply_loadout({entry("medieval_archer", {})});
  setup->_goto_step(SetupUI::Step::CHIPS);

  setup->_on_library_chip_pressed(chip(B::PARRY));
  EXPECT_TRUE(meta.has_steam_achievement("loadout_library"));
  // The record is loaded again after the reset, so the last check is about what was saved and not
  // about the live `meta`.
  SaveSystem::reset_for_tests();
  MetaProgressRef saved = SaveSystem::load_meta();
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->has_steam_achievement("loadout_library")) << "the grant is saved";
}

}  // namespace
