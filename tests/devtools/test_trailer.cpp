// The trailer director: its tables against the catalogue and the chip library, the shape of its
// timeline (every card gone before the next, the closing line last), and the real program
// playing it headless over a seeded user folder -- its closing line, a player's files left byte
// for byte and no run slot written -- and recording frames, or failing when it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "arena/trailer_title_image.h"
#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "devscenes/trailer_director.h"
#include "devtools/devtools_fixture.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
using TD = TrailerDirector;

TEST(TrailerTables, EveryUnitAndChipItFieldsExists) {
  ASSERT_EQ(TD::PLAYER_SQUAD.size(), 5u);
  ASSERT_EQ(TD::PLAYER_CHIP_BEHAVIORS.size(), TD::PLAYER_SQUAD.size());
  EXPECT_EQ(TrailerTitleImage::SQUAD, TD::PLAYER_SQUAD) << "the title picture shows the squad the trailer fields";
  for (size_t i = 0; i < TD::PLAYER_SQUAD.size(); ++i) {
    SCOPED_TRACE(TD::PLAYER_SQUAD[i]);
    EXPECT_TRUE(UnitCatalog::get_by_id(TD::PLAYER_SQUAD[i]));
    for (Behavior b : TD::PLAYER_CHIP_BEHAVIORS[i]) EXPECT_TRUE(ChipLibrary::find_by_behavior(b));
  }
  for (Behavior b : TD::SHOP_OFFER) EXPECT_TRUE(ChipLibrary::find_by_behavior(b));
  const std::pair<const char*, size_t> acts[] = {{"skirmish", 5}, {"medieval", 8}, {"boss", 6}};
  for (const auto& [act, count] : acts) {
    SCOPED_TRACE(act);
    const auto ids = TD::act_enemies(act);
    EXPECT_EQ(ids.size(), count);
    for (const std::string& id : ids) EXPECT_TRUE(UnitCatalog::get_by_id(id)) << id;
  }
  EXPECT_TRUE(TD::act_enemies("no_such_act").empty());
  EXPECT_EQ(TD::SEEN_HINTS.size(), 11u);
}

TEST(TrailerTimeline, InOrderEveryCardGoneBeforeTheNextAndTheEndLast) {
  const auto t = TD::build_timeline();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front().time, 0.0);
  EXPECT_EQ(t.front().action, "_show_title_bg");
  EXPECT_EQ(t.back().action, "_end_trailer");
  EXPECT_DOUBLE_EQ(t.back().time, TD::LENGTH);
  std::map<std::string, int> counts;
  double card_gone_at = 0.0, last_card_at = -1.0, sub_at = -1.0;
  for (size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(t[i].action + " at " + std::to_string(t[i].time));
    if (i > 0) {
      EXPECT_GE(t[i].time, t[i - 1].time);
    }
    ++counts[t[i].action];
    if (t[i].action == "_show_overlay") {
      EXPECT_GE(t[i].time + 1e-9, card_gone_at) << "a card shows before the last one has faded out";
      card_gone_at = 1e9;
      last_card_at = t[i].time;
    } else if (t[i].action == "_hide_overlay") {
      card_gone_at = t[i].time + std::get<double>(t[i].args.at(0));
    } else if (t[i].action == "_show_sub_overlay") {
      sub_at = t[i].time;
    }
  }
  EXPECT_DOUBLE_EQ(sub_at - last_card_at, 4.0) << "the store line follows the closing title 4 s later";
  EXPECT_LE(card_gone_at, TD::LENGTH);
  EXPECT_EQ(counts["_show_overlay"], 7);
  EXPECT_EQ(counts["_setup_fill_slot"], 5);
  EXPECT_EQ(counts["_setup_fill_chip"], 10);
  EXPECT_EQ(counts["_spawn_squad"], 1);
  EXPECT_EQ(counts["_spawn_enemies"], 3);
  EXPECT_EQ(counts["_clear_enemies"], 2) << "the boss act is never cleared";
  EXPECT_EQ(counts["_end_trailer"], 1);
}

TEST(TrailerOptions, StopAtIsBoundedToTheTrailer) {
  struct Case {
    std::string arg;
    bool ok;
    double stop_at;
  };
  const Case cases[] = {{"", true, TD::LENGTH},          {"--stop-at=20", true, 20.0}, {"--stop-at=0", true, 0.0},
                        {"--stop-at=62.5", false, 0.0}, {"--stop-at=-1", false, 0.0}, {"--stop-at=abc", false, 0.0},
                        {"--loud", true, TD::LENGTH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::string err;
    auto o = TD::parse(c.arg.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.arg}, err);
    ASSERT_EQ(o.has_value(), c.ok) << err;
    if (o) EXPECT_DOUBLE_EQ(o->stop_at, c.stop_at);
    else EXPECT_NE(err.find("--stop-at"), std::string::npos);
  }
}

// A player's folder: a record, settings with volumes and a seen hint, preferences, a run slot.
std::map<std::string, std::string> seed_player(const std::string& dir) {
  MetaProgress m;
  m.essence = 77;
  m.unlocks = {"medieval_knight"};
  devtools_test::store_meta(dir, m);
  write_text(stdfs::path(dir) / "settings.cfg", "[audio]\nmaster=-6.0\nmusic=-3.0\n\n[nudges]\nmenu_intro=true\n");
  write_text(stdfs::path(dir) / "preferences.cfg", "[battle]\nspeed_idx=2\nzoom_idx=1\n");
  return files_in(dir);
}

// The whole trailer, without drawing (fast headless).
TEST(TrailerRun, PlaysToItsClosingLineAndLeavesThePlayersFilesAsFound) {
  TempDir dir;
  const auto before = seed_player(dir.path());
  SceneRun r = run_scene("TrailerDirector", dir.path(), "", "--fixed-fps=30");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  ASSERT_FALSE(r.lines.empty()) << r.output;
  EXPECT_EQ(r.lines.back(), TD::DONE_LINE) << r.output;
  const auto beats = TD::build_timeline().size();
  EXPECT_TRUE(r.has("[Trailer] ended at 62.00 s after " + std::to_string(beats) + " beats -- squad alive=")) << r.output;
  EXPECT_TRUE(r.has(" of 5,")) << "every squad unit fielded\n" << r.output;
  EXPECT_FALSE(r.has("UnitFactory: unknown unit id")) << r.output;
  EXPECT_FALSE(r.has("unknown beat")) << r.output;
  EXPECT_EQ(files_in(dir.path()), before) << "a player's file was written, or a file (a run slot) added";

  // A player with no files yet gets none: no settings with the marked hints, no record.
  TempDir fresh;
  SceneRun f = run_scene("TrailerDirector", fresh.path(), "--stop-at=25", "--fixed-fps=30");
  EXPECT_EQ(f.exit_code, 0) << f.output;
  EXPECT_TRUE(f.has(TD::DONE_LINE)) << f.output;
  EXPECT_TRUE(devtools_test::files_below(fresh.path()).empty()) << f.output;
}

TEST(TrailerRun, RecordsItsFramesAndFailsWhenItCannot) {
  TempDir dir, frames;
  const auto before = seed_player(dir.path());
  SceneRun r = run_scene("TrailerDirector", dir.path(), "--stop-at=1",
                         "--fixed-fps=30 '--capture-frames=" + frames.path() + "'");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has(TD::DONE_LINE)) << r.output;
  const auto pngs = devtools_test::files_below(frames.path());
  // 0.3 s of black, then one trailer second.
  EXPECT_GE(pngs.size(), 39u);
  EXPECT_TRUE(devtools_test::has(pngs, "frame_000000.png"));
  EXPECT_EQ(files_in(dir.path()), before);

  // A file where the frame folder would go: nothing can be saved, and the run says so.
  write_text(stdfs::path(frames.path()) / "blocked", "not a folder");
  SceneRun bad = run_scene("TrailerDirector", dir.path(), "--stop-at=0.2",
                           "--fixed-fps=30 '--capture-frames=" + (stdfs::path(frames.path()) / "blocked").string() + "'");
  EXPECT_NE(bad.exit_code, 0) << bad.output;
  EXPECT_TRUE(bad.has("Capture: ")) << bad.output;
  EXPECT_EQ(files_in(dir.path()), before);
}

}  // namespace
