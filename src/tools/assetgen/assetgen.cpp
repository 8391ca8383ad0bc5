// The asset generator's plan: walks the content tables, lists every file the game loads by
// path, and writes them with a pool of worker threads. Each job writes its own files only,
// so the output is the same whatever the thread count.
#include "tools/assetgen/assetgen.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "arena/arena_backdrops.h"
#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "data/campaign_waves.h"
#include "data/chip_library.h"
#include "data/enemy_chip_kits.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "arena/campaign_image_generator.h"
#include "arena/trailer_title_image.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/sound_art.h"
#include "tools/assetgen/ui_art.h"
#include "tools/assetgen/ui_theme.h"
#include "tools/assetgen/unit_art.h"

namespace stdfs = std::filesystem;
using namespace ag;

namespace {

// One unit of work: the add_*_jobs functions below fill a list of these on the calling thread, and
// run_assetgen later calls run from its workers. The closure outlives the function that built it,
// so it has to hold copies of what it uses, not references to locals. A path missing from outputs
// gets no folder made for it and isn't counted in the final report.
struct Job {
  std::string label;
  std::vector<std::string> outputs;  // asset paths the job writes (their folders are made first)
  std::function<bool(const std::string& root)> run;
};

// Works byte by byte. The cast to unsigned char is needed because std::tolower has undefined
// behaviour for negative values other than EOF, which a plain char above 127 can be.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The asset path has to be relative: the path operator / drops root entirely when its right side
// is absolute.
std::string join(const std::string& root, const std::string& asset_path) {
  return (stdfs::path(root) / asset_path).string();
}

// Returns false when opening, writing or flushing fails. The stream is closed before it is tested,
// because buffered text may only reach the disk at the close; testing earlier would miss a full
// disk.
bool write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  if (!f) {
    eng::log_warning("assetgen: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

// Whole-string, case-sensitive match.
bool has_tag(const UnitDef& d, const char* tag) {
  return std::find(d.tags.begin(), d.tags.end(), tag) != d.tags.end();
}

// The first era tag in the definition's own tag order wins, so tags {"boss", "undead", "modern"}
// give "undead". A unit with none of the four counts as "ondrith".
std::string era_of(const UnitDef& d) {
  for (const std::string& t : d.tags)
    if (t == "prehistoric" || t == "medieval" || t == "undead" || t == "modern") return t;
  return "ondrith";
}

// Removes stale frames from a folder whose every PNG is read as an animation frame.
void clear_pngs(const std::string& dir) {
  // A folder that does not exist yet simply has nothing to clear, and a file that can't be removed
  // is passed over without a report.
  std::error_code ec;
  if (!stdfs::is_directory(dir, ec)) return;
  for (const auto& e : stdfs::directory_iterator(dir, ec)) {
    // Looks at the folder itself only, not at subfolders, and the extension test is
    // case-sensitive: "01.png" goes, "01.PNG" stays.
    if (e.is_regular_file(ec) && e.path().extension() == ".png") stdfs::remove(e.path(), ec);
  }
}

// The category-and-name icon path a chip looks for first.
std::string skill_icon_path(const Chip& c) {
  // A category labelled "?" or a chip without a name yields an empty path, which add_icon_jobs
  // skips. Otherwise a label "Attack" and a name "Ice Bolt" would give
  // "assets/icons/skills/attack__ice_bolt.png".
  std::string label = Chip::category_label(c.category);
  if (label == "?" || c.chip_name.empty()) return "";
  std::string name = lower(c.chip_name);
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return "assets/icons/skills/" + lower(label) + "__" + name + ".png";
}

// Plans in two passes: first the animation sheets, one set per sprite folder, then the portraits,
// one per picture path. Both group units first, since several definitions can point at the same
// files and two jobs must not write one file.
void add_unit_jobs(std::vector<Job>& jobs) {
  // Sprite folders, in table order, with every definition that shares them.
  std::vector<std::string> order;
  // Holds borrowed pointers that are used only while planning; the jobs receive the finished look
  // and row list by value.
  std::map<std::string, std::vector<const UnitDef*>> by_dir;
  for (const UnitDefRef& d : UnitCatalog::all()) {
    // Units without a sprite folder, or drawn by a custom visual script, need no sheets.
    if (!d || d->animation_dir.empty() || !d->custom_visual_script.empty()) continue;
    // The map sorts by folder name, so order keeps the first-seen sequence. The count test has to
    // come before the [] below, which would create the entry and make every folder look known.
    if (!by_dir.count(d->animation_dir)) order.push_back(d->animation_dir);
    by_dir[d->animation_dir].push_back(d.get());
  }
  // One sheet to render: the animation state, the file it goes to and, optionally, an older file
  // to delete first.
  struct SheetName {
    AnimState state;
    const char* file;
    const char* replaces = nullptr;  // an on-foot sheet the loader would no longer read
  };
  static const SheetName SHEETS[] = {{AnimState::IDLE, "Idle.png"},
                                     {AnimState::WALK, "Walk.png"},
                                     {AnimState::ATTACK, "Attack1.png"},
                                     {AnimState::HURT, "TakeDamage.png"},
                                     {AnimState::DIE, "Die.png"}};
  // A mounted kind's idle, run and attack are its "Ride" sheets, which the loader prefers.
  static const SheetName RIDE_SHEETS[] = {{AnimState::IDLE, "RideIdle.png", "Idle.png"},
                                          {AnimState::WALK, "RideRun.png", "Walk.png"},
                                          {AnimState::ATTACK, "RideRunAttack1.png", "Attack1.png"},
                                          {AnimState::HURT, "TakeDamage.png"},
                                          {AnimState::DIE, "Die.png"}};
  for (const std::string& dir : order) {
    const auto& defs = by_dir[dir];
    // The look is worked out from all definitions sharing the folder, while the row order comes
    // from the first of them alone. front() is valid because a folder enters order only together
    // with its first definition.
    UnitLook look = look_for_folder(defs);
    std::vector<int> rows = defs.front()->row_by_dir;
    bool mounted = look.plan == Plan::RIDER;
    // Both tables need the same number of rows: the conditional keeps an array type only if the
    // two match, and a range-for can't walk the pointer it would otherwise become. Adding a state
    // to one table alone does not compile.
    for (const SheetName& s : mounted ? RIDE_SHEETS : SHEETS) {
      // No separator is inserted, so animation_dir has to end in a slash; the projectile and
      // impact folders below follow the same rule.
      std::string out = dir + s.file;
      std::string stale = s.replaces ? dir + s.replaces : std::string();
      // s is a reference, but capturing it by value copies the whole SheetName, and its char
      // pointers refer to string literals, so they stay valid on the worker thread.
      jobs.push_back({"sheet " + out, {out}, [look, rows, s, out, stale](const std::string& root) {
                        // The error is ignored because the file is usually expected to be absent.
                        // No other job of this folder writes it: a mounted folder uses the ride
                        // table only, which has no "Idle.png", "Walk.png" or "Attack1.png" output.
                        if (!stale.empty()) {
                          std::error_code ec;
                          stdfs::remove(join(root, stale), ec);
                        }
                        return save_png(render_sheet(look, s.state, rows), join(root, out));
                      }});
    }
  }

  // Portraits: one per path; the player's kind, then a boss, sets the look of a shared one.
  std::map<std::string, const UnitDef*> portrait_of;
  // Keeps the paths in first-seen order, as the map above sorts them by name.
  std::vector<std::string> porder;
  // Player units score 2, bosses 1, the rest 0. A unit that is both counts as 2.
  auto rank = [](const UnitDef* d) { return d->player_eligible ? 2 : (has_tag(*d, "boss") ? 1 : 0); };
  // Registers d as the model for path, or replaces the current one if d ranks strictly higher; on
  // a tie the earlier unit stays. With an ordinary unit, then a boss, then a second boss on one
  // path, the first boss is drawn. A replacement keeps the path's place in porder.
  auto offer = [&](const std::string& path, const UnitDef* d) {
    if (path.empty() || !d) return;
    auto it = portrait_of.find(path);
    if (it == portrait_of.end()) {
      portrait_of[path] = d;
      porder.push_back(path);
    } else if (rank(d) > rank(it->second)) {
      it->second = d;
    }
  };
  for (const UnitDefRef& d : UnitCatalog::all()) offer(d->portrait_path, d.get());
  // Boss introductions may name a portrait of their own.
  for (int w = CampaignWaves::FIRST_WAVE; w <= CampaignWaves::LAST_WAVE; ++w) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(w);
    if (spec.boss_portrait_path.empty()) continue;
    UnitDefRef boss = UnitCatalog::get_by_id(spec.boss_id);
    // The count test makes this weaker than a plain offer: a path already claimed by a unit keeps
    // that unit even if the boss ranks higher. If two waves name the same new path, the earlier
    // wave's boss is used.
    if (boss && !portrait_of.count(spec.boss_portrait_path)) offer(spec.boss_portrait_path, boss.get());
  }
  for (const std::string& path : porder) {
    const UnitDef* d = portrait_of[path];
    // Anchors are shown as an obelisk of their era, so they skip the unit look and the portrait
    // renderer and get a 128 x 256 picture.
    if (has_tag(*d, "rift_anchor")) {
      std::string era = era_of(*d);
      jobs.push_back({"obelisk " + path, {path}, [era, path](const std::string& root) {
                        return save_png(draw_obelisk(era, 128, 256), join(root, path));
                      }});
      continue;
    }
    UnitLook look = look_for(*d);
    jobs.push_back({"portrait " + path, {path}, [look, path](const std::string& root) {
                      return save_png(render_portrait(look, 256), join(root, path));
                    }});
  }
}

// Collects the distinct projectile and impact folders from the catalogue, then plans one job per
// folder. A job clears its folder before writing, so a folder must belong to a single job.
void add_fx_jobs(std::vector<Job>& jobs) {
  std::vector<std::string> flights, impacts;
  std::set<std::string> rotating;
  for (const UnitDefRef& d : UnitCatalog::all()) {
    if (!d->projectile_dir.empty()) {
      if (std::find(flights.begin(), flights.end(), d->projectile_dir) == flights.end()) flights.push_back(d->projectile_dir);
      // The flag is kept per folder, not per unit: one unit with a turning projectile makes the
      // folder turning for all units that share it.
      if (d->projectile_rotate) rotating.insert(d->projectile_dir);
    }
    if (!d->impact_dir.empty() && std::find(impacts.begin(), impacts.end(), d->impact_dir) == impacts.end())
      impacts.push_back(d->impact_dir);
  }
  for (const std::string& dir : flights) {
    FxKind kind = fx_kind_for(dir);
    if (rotating.count(dir)) {
      std::vector<std::string> outs;
      // File names count from 1 and drawing indexes from 0, so "01.png" holds frame 0 and "04.png"
      // frame 3.
      for (int i = 1; i <= 4; ++i) outs.push_back(dir + eng::strprintf("%02d.png", i));
      jobs.push_back({"flight " + dir, outs, [kind, outs, dir](const std::string& root) {
                        // Without this, a strip left from a time when the folder was not turning
                        // would be played as an extra frame.
                        clear_pngs(join(root, dir));
                        bool ok = true;
                        // The save stands before "&& ok" so that it still runs after an earlier
                        // failure; the other way round, short-circuiting would skip the remaining
                        // frames.
                        for (size_t i = 0; i < outs.size(); ++i)
                          ok = save_png(draw_flight_rotating(kind, int(i), int(outs.size())), join(root, outs[i])) && ok;
                        return ok;
                      }});
    } else {
      // Frame edge in pixels. The eight frames go side by side into one file, so 96 gives a strip
      // of 768 x 96 and 64 one of 512 x 64.
      int size = (kind == FxKind::FIREBALL || kind == FxKind::DEATH_SPELL) ? 96 : 64;
      std::string out = dir + "fly.png";
      // Depends on the folder name only, and all eight frames receive the same seed, so neither
      // the thread nor the job order affects the picture.
      uint64_t seed = hash_str(dir);
      jobs.push_back({"flight " + dir, {out}, [kind, size, out, dir, seed](const std::string& root) {
                        clear_pngs(join(root, dir));
                        std::vector<Canvas> frames;
                        for (int i = 0; i < 8; ++i) frames.push_back(draw_flight_frame(kind, i, 8, size, seed));
                        return save_png(make_strip(frames), join(root, out));
                      }});
    }
  }
  // Plans one explosion strip. The outer lambda may hold jobs by reference because it is called
  // only inside this function; the inner one runs later and copies its values. Twelve frames of
  // 192 px make a strip 2304 px wide.
  auto burst = [&jobs](const std::string& dir, int frames_n, int size) {
    FxKind kind = fx_kind_for(dir);
    std::string out = dir + "explode.png";
    uint64_t seed = hash_str(dir);
    jobs.push_back({"burst " + dir, {out}, [kind, frames_n, size, out, dir, seed](const std::string& root) {
                      clear_pngs(join(root, dir));
                      std::vector<Canvas> frames;
                      for (int i = 0; i < frames_n; ++i) frames.push_back(draw_burst_frame(kind, i, frames_n, size, seed));
                      return save_png(make_strip(frames), join(root, out));
                    }});
  };
  for (const std::string& dir : impacts) {
    // A second job here would clear the same folder from another thread and could delete the
    // flight frames just written.
    if (std::find(flights.begin(), flights.end(), dir) != flights.end()) continue;  // a flight folder already
    burst(dir, 12, 192);
  }
  // Added by hand, since the loops above gather only folders named as a unit's projectile or
  // impact.
  burst(Unit::SUMMON_VFX_DIR, 12, 256);
}

// Plans category icons, chip icons, the application icon and the stat icons. Categories and stats
// without a configured texture path are skipped.
void add_icon_jobs(std::vector<Job>& jobs) {
  for (int c = 0; c < CATEGORY_COUNT; ++c) {
    std::string path = IconLibrary::texture_for_category(c);
    if (path.empty()) continue;
    Category cat = Category(c);
    jobs.push_back({"icon " + path, {path}, [cat, path](const std::string& root) {
                      return save_png(draw_category_icon(cat, 128), join(root, path));
                    }});
  }
  // Every chip a screen can show: the library, the signature chips and the enemy kits.
  std::vector<ChipRef> chips = ChipLibrary::all();
  for (const UnitDefRef& d : UnitCatalog::all())
    for (const ChipRef& c : d->signature_chips) chips.push_back(c);
  for (const std::string& role : EnemyChipLibrary::all_roles())
    for (const ChipRef& c : EnemyChipLibrary::for_role(role)) chips.push_back(c);
  // Shared by both candidate paths of every chip. The first chip to claim a path decides its
  // picture, so library chips come before signature chips, and those before enemy kits.
  std::set<std::string> done;
  for (const ChipRef& c : chips) {
    if (!c) continue;
    // The same drawing is written to the category-and-name path and to the chip's own icon_path;
    // if the two are equal, the second insert fails and one job remains.
    for (const std::string& path : {skill_icon_path(*c), c->icon_path}) {
      if (path.empty() || !done.insert(path).second) continue;
      // The job owns its chip, so it doesn't depend on the local list, which is gone by the time
      // it runs.
      Chip copy = *c;
      jobs.push_back({"icon " + path, {path}, [copy, path](const std::string& root) {
                        return save_png(draw_chip_icon(copy, 128), join(root, path));
                      }});
    }
  }
  // The game's own icon, one file per size the desktop's icon theme asks for.
  for (int size : APP_ICON_SIZES) {
    std::string path = eng::strprintf("assets/icons/app/riftsquad_%d.png", size);
    jobs.push_back({"icon " + path, {path}, [size, path](const std::string& root) {
                      return save_png(draw_app_icon(size), join(root, path));
                    }});
  }
  for (const char* stat : {"Health", "Damage", "Speed", "Range"}) {
    std::string path = IconLibrary::texture_for_stat(stat);
    if (path.empty()) continue;
    // The text is built while planning, so the job has nothing left to do but write the file.
    std::string svg = stat_icon_svg(stat);
    jobs.push_back({"icon " + path, {path}, [svg, path](const std::string& root) { return write_text(join(root, path), svg); }});
  }
}

// Plans the ground tiles, props and painted floors, first for every configured theme and then the
// extra pieces that only the prehistoric, medieval and ondrith arenas have.
void add_arena_jobs(std::vector<Job>& jobs) {
  // draw is stored and called later on a worker, so the lambdas passed in must capture by value;
  // theme, v and src below are loop variables that no longer exist then.
  auto png = [&jobs](const std::string& path, std::function<Canvas()> draw) {
    jobs.push_back({"arena " + path, {path}, [path, draw](const std::string& root) { return save_png(draw(), join(root, path)); }});
  };
  // The configured ground floors (variants in configuration order).
  for (const std::string& theme : ArenaThemeLibrary::ids()) {
    const ArenaTileConfig& cfg = ArenaTileLibrary::get_config(theme);
    for (size_t i = 0; i < cfg.names.size(); ++i) {
      // A zero or negative size in the configuration means the standard 256 x 256 region, and the
      // next line falls back to a cell height of 128 likewise.
      int w = cfg.region_size.x > 0 ? cfg.region_size.x : 256, h = cfg.region_size.y > 0 ? cfg.region_size.y : 256;
      int ch = cfg.tile_size.y > 0 ? cfg.tile_size.y : 128;
      // The position in names picks the pattern, so reordering the names changes which file gets
      // which ground.
      int variant = int(i);
      png(cfg.dir + cfg.names[i], [theme, variant, w, h, ch] { return draw_iso_ground(theme, variant, w, h, ch); });
    }
  }
  // Scenery for every era's backdrop.
  static const std::map<std::string, std::vector<std::string>> PROPS = {
      {"prehistoric", {"rock", "tree", "bones", "bush", ArenaBackdrops::CORNER_KIND}},
      {"medieval", {"pillar", "banner", "barrel", "rock"}},
      {"undead", {"gravestone", "tree", "bones", "rock"}},
      {"modern", {"barricade", "crate", "barrel", "rock"}},
      {"ondrith", {"crystal", "rock"}}};
  for (const std::string& theme : ArenaThemeLibrary::ids()) {
    std::string base = "assets/arena/" + theme + "/";
    for (int v = 0; v < 4; ++v)
      png(base + eng::strprintf("tiles/ground/ground_%d.png", v), [theme, v] { return draw_iso_ground(theme, v, 256, ArenaBackdrops::GROUND_TILE_HEIGHT, 128); });
    png(base + "props/portal.png", [theme] { return draw_portal(theme, 192, 192); });
    // The painted floors of the eras whose backdrop lays one picture under the field.
    if (theme != "ondrith" && theme != "prehistoric") png(base + "backdrop.png", [theme] { return draw_backdrop(theme, 1920, 1080); });
    png(base + "surround.png", [theme] { return draw_surround(theme, 512); });
    // A theme missing from PROPS still gets its ground, portal and surround, just no scenery.
    auto it = PROPS.find(theme);
    if (it != PROPS.end())
      for (const std::string& kind : it->second) {
        // Mixing the theme into the seed hashes "medievalrock" and "undeadrock" separately, so a
        // kind shared by several eras gets its own seed in each.
        uint64_t seed = hash_str(theme + kind);
        png(base + "props/" + kind + ".png", [theme, kind, seed] { return draw_scenery_prop(theme, kind, 128, 160, seed); });
      }
  }
  // The prehistoric floor: nine sources of plain steppe (its ring of stones covers the border),
  // the wild grass beyond the ring, the loose detail strewn over the floor and the ring itself.
  for (int src = 0; src < 9; ++src)
    png(eng::strprintf("assets/arena/prehistoric/tiles/floor/floor_%d.png", src),
        [src] { return draw_iso_ground("prehistoric", src, 256, ArenaBackdrops::GROUND_TILE_HEIGHT, 128); });
  for (int v = 0; v < 4; ++v)
    png(eng::strprintf("assets/arena/prehistoric/tiles/outer/ground_%d.png", v),
        [v] { return draw_iso_ground("prehistoric_wild", v, 256, ArenaBackdrops::GROUND_TILE_HEIGHT, 128); });
  for (int k = 0; k < 6; ++k)
    png(eng::strprintf("assets/arena/prehistoric/decals/decal_%d.png", k), [k] { return draw_floor_decal(k); });
  for (int src = 0; src < 8; ++src) {
    // The default bleed of 4 px applies on every side, so the 256 x 256 region becomes a 264 x 264
    // picture.
    png(eng::strprintf("assets/arena/prehistoric/tiles/walls/wall_%d.png", src), [src] { return draw_rampart_piece(src, 256, 256, 128); });
    // Region and cell are both twice the size of the prehistoric pieces, which keeps the
    // proportion of cell height to region the same.
    png(eng::strprintf("assets/arena/ondrith/tiles/walls/wall_%d.png", src), [src] { return draw_iso_wall("ondrith", src, 512, 512, 256); });
  }
  // Twice as wide as high, the same 2:1 shape as a 256 x 128 cell.
  png("assets/arena/ondrith/floor.png", [] { return draw_ondrith_floor(3072, 1536); });
  png("assets/arena/medieval/props/Throne.png", [] { return draw_throne(true, 256, 448); });
  png("assets/arena/medieval/props/Throne Empty.png", [] { return draw_throne(false, 256, 448); });
  png("assets/arena/ondrith/props/altar.png", [] { return draw_altar(256, 192); });
  png("assets/arena/ondrith/background.png", [] { return draw_rift_background(1254); });
}

// The narrator's recording of every story page that names one.
void add_narration_jobs(std::vector<Job>& jobs) {
  // Candidate keys: the prologue plus three parts for each of five chapters, 16 in all, such as
  // "intro_medieval_world" and "outro_ondrith". Keys the story library lacks are dropped below.
  std::vector<std::string> keys = {"prologue"};
  for (const char* ch : {"prehistoric_world", "medieval_world", "undead_world", "modern_world", "ondrith"})
    for (const char* part : {"intro_", "boss_", "outro_"}) keys.push_back(std::string(part) + ch);
  std::set<std::string> done;
  for (const std::string& key : keys) {
    if (!StoryLibrary::has_key(key)) continue;
    StoryEntryRef e = StoryLibrary::get_entry(key);
    const std::string& path = e->narration_path;
    // Pages that share a recording produce one file, spoken from the text of the first page in key
    // order.
    if (path.empty() || !done.insert(path).second) continue;
    std::string text = e->body;
    jobs.push_back({"narration " + path, {path}, [text, path](const std::string& root) {
                      return write_mp3(make_narration(text, hash_str(path)).s, join(root, path), 96);
                    }});
  }
}

// Several sound ids may share a file, so the paths are made distinct before planning.
// make_sound_for receives nothing but the path, so the path alone decides what is generated.
void add_sound_jobs(std::vector<Job>& jobs) {
  std::vector<std::string> paths;
  for (const std::string& id : SfxLibrary::all_ids()) {
    const SfxEntry* e = SfxLibrary::entry(id);
    if (e && !e->path.empty() && std::find(paths.begin(), paths.end(), e->path) == paths.end()) paths.push_back(e->path);
  }
  paths.push_back(AudioDirector::MENU_MUSIC_PATH);
  paths.push_back(TrailerTitleImage::MUSIC_PATH);
  // Long beds first so they start early and overlap with the short effects.
  std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    // Matches anywhere in the path, folder names included. The order matters because workers take
    // jobs in list order; the stable sort leaves the sequence within each group as it was.
    auto longish = [](const std::string& p) { return p.find("/ambient/") != std::string::npos || p.find("music") != std::string::npos; };
    return longish(a) && !longish(b);
  });
  for (const std::string& path : paths) {
    jobs.push_back({"sound " + path, {path}, [path](const std::string& root) {
                      Sound s = make_sound_for(path);
                      return write_mp3(s.s, join(root, path), 96);
                    }});
  }
}

// Plans the panels, the buttons, a few single pictures and, as one job, all the text records from
// ui_records().
void add_ui_jobs(std::vector<Job>& jobs) {
  const std::string dir = "assets/ui/dark_fantasy_assets/";
  const std::pair<UiPanel, const char*> panels[] = {{UiPanel::INNER_PANEL, "Inner_Panel"}, {UiPanel::TOOLTIP_BOX, "Tooltip_Box"},
                                                    {UiPanel::MAIN_PANEL, "Main_Panel"},   {UiPanel::ROW_INSET, "Row_Inset"},
                                                    {UiPanel::PORTRAIT_FRAME, "Portrait_Frame"}, {UiPanel::BANNER_WARN, "Banner_Warn"}};
  for (const auto& [kind, name] : panels) {
    std::string path = dir + "Container_and_background/" + name + ".png";
    // Copied to a plain variable because C++17 does not allow a lambda to capture a structured
    // binding; st below exists for the same reason.
    UiPanel k = kind;
    jobs.push_back({"ui " + path, {path}, [k, path](const std::string& root) { return save_png(draw_ui_panel(k), join(root, path)); }});
  }
  const std::pair<ButtonState, const char*> states[] = {{ButtonState::NORMAL, "Normal"}, {ButtonState::HOVER, "Hover"},
                                                        {ButtonState::PRESSED, "Pressed"}, {ButtonState::DISABLED, "Disabled"}};
  // Two styles times four states give eight files, from "Button_Normal.png" to
  // "Button_Secondary_Disabled.png".
  for (bool secondary : {false, true})
    for (const auto& [state, name] : states) {
      std::string path = dir + "Buttons/Button_" + (secondary ? "Secondary_" : "") + name + ".png";
      ButtonState st = state;
      jobs.push_back({"ui " + path, {path}, [st, secondary, path](const std::string& root) {
                        return save_png(draw_ui_button(st, secondary), join(root, path));
                      }});
    }
  auto picture = [&](const std::string& path, std::function<Canvas()> draw) {
    jobs.push_back({"ui " + path, {path}, [path, draw](const std::string& root) { return save_png(draw(), join(root, path)); }});
  };
  picture(dir + "Popup/PNG/Quest_Popup/right button.png", [] { return draw_ui_arrow(64); });
  picture(dir + "Essential GUI Panels & Controls/Check.png", [] { return draw_ui_checkbox(true, 48); });
  picture(dir + "Essential GUI Panels & Controls/Toggle_Checkbox_Off.png", [] { return draw_ui_checkbox(false, 48); });
  picture("assets/icons/setupui/lock.png", [] { return draw_ui_lock(96); });
  picture("assets/icons/shop/gold.png", [] { return draw_shop_icon(ShopIcon::GOLD, 112); });
  picture("assets/icons/shop/heals.png", [] { return draw_shop_icon(ShopIcon::HEALS, 112); });
  picture("assets/icons/shop/upgrades.png", [] { return draw_shop_icon(ShopIcon::UPGRADES, 112); });

  std::vector<std::string> outs;
  std::vector<UiRecord> records = ui_records();
  for (const UiRecord& r : records) outs.push_back(r.path);
  jobs.push_back({"ui records", outs, [records](const std::string& root) {
                    bool ok = true;
                    // Written before "&& ok" so that one failed record doesn't stop the others; a
                    // single failure still fails the whole job.
                    for (const UiRecord& r : records) ok = write_text(join(root, r.path), r.value.dump(2) + "\n") && ok;
                    return ok;
                  }});
}

// The fonts are copied, not generated, so this step needs the DejaVu files installed in the folder
// below on the machine that runs it. Each font goes to two places.
void add_font_jobs(std::vector<Job>& jobs) {
  static const char* SRC_DIR = "/usr/share/fonts/truetype/dejavu/";
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    std::string from = std::string(SRC_DIR) + name;
    std::vector<std::string> outs = {std::string("assets/fonts/") + name, std::string("assets/fonts/dejavu/") + name};
    jobs.push_back({"font " + from, outs, [from, outs](const std::string& root) {
                      bool ok = true;
                      for (const std::string& o : outs) {
                        std::error_code ec;
                        // Without overwrite_existing, a second run into the same output folder
                        // would report an error for each font already there.
                        stdfs::copy_file(from, join(root, o), stdfs::copy_options::overwrite_existing, ec);
                        if (ec) {
                          eng::log_warning("assetgen: cannot copy %s to %s (%s)", from.c_str(), o.c_str(), ec.message().c_str());
                          ok = false;
                        }
                      }
                      return ok;
                    }});
  }
}

}  // namespace

// Plans, makes the folders, runs the jobs in parallel, then renders the story pictures. Returns 0
// when everything worked and otherwise a count of failures; an empty root returns 1 before any
// planning.
int run_assetgen(const std::string& out_root, int threads) {
  if (out_root.empty()) {
    eng::log_warning("assetgen: no output folder given");
    return 1;
  }
  std::vector<Job> jobs;
  // Within the groups formed by the partition below, jobs start in the order of these calls, so
  // recordings and sounds come ahead of the small pictures.
  add_narration_jobs(jobs);
  add_sound_jobs(jobs);
  add_unit_jobs(jobs);
  add_fx_jobs(jobs);
  add_icon_jobs(jobs);
  add_arena_jobs(jobs);
  add_font_jobs(jobs);
  add_ui_jobs(jobs);

  // The slowest jobs (full-screen pictures, long recordings) start first so they overlap with
  // the many short ones instead of trailing at the end.
  std::stable_partition(jobs.begin(), jobs.end(), [](const Job& j) {
    // The choice rests on label text, so rewording a label can change when its job starts, though
    // not what it writes. The rfind with position 0 tests for a prefix.
    const std::string& l = j.label;
    return l.find("backdrop") != std::string::npos || l.find("background") != std::string::npos ||
           l.find("/floor.png") != std::string::npos || l.rfind("narration ", 0) == 0;
  });

  // Folders are made up front so workers never race to create the same one.
  std::set<std::string> dirs;
  // The set reduces the outputs to distinct parent folders, so one shared by many files is created
  // once.
  for (const Job& j : jobs)
    for (const std::string& o : j.outputs) dirs.insert(stdfs::path(join(out_root, o)).parent_path().string());
  for (const std::string& d : dirs) {
    std::error_code ec;
    stdfs::create_directories(d, ec);
    if (ec) {
      eng::log_warning("assetgen: cannot create %s (%s)", d.c_str(), ec.message().c_str());
      // Nothing has been written yet, so every planned job counts as failed.
      return int(jobs.size());
    }
  }

  // Runs once here, before any worker can save a picture.
  png_init();
  // Zero or less means one thread per hardware thread; hardware_concurrency may return 0 when it
  // can't tell, hence the minimum of 1. The next line avoids idle threads: 8 requested for 3 jobs
  // become 3.
  if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min<int>(threads, int(jobs.size()));
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  // Captures by reference, which holds because the threads are joined before these locals end. The
  // job list must not change while workers run. A job has to report failure by returning false: an
  // exception escaping a pool thread would end the program.
  auto worker = [&] {
    for (;;) {
      // The atomic increment hands each index to exactly one worker. The counter runs past the end
      // of the list, and that is how each worker learns to stop.
      size_t i = next.fetch_add(1);
      if (i >= jobs.size()) return;
      if (!jobs[i].run(out_root)) {
        eng::log_warning("assetgen: failed: %s", jobs[i].label.c_str());
        failed.fetch_add(1);
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: 4 threads means 3 in the pool plus this one.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // All files and the final value of failed are settled only after these joins, so the report and
  // the renders below must stay after them.
  for (std::thread& t : pool) t.join();
  size_t files = 0;
  for (const Job& j : jobs) files += j.outputs.size();
  eng::print_line("[AssetGen] %zu files in %zu jobs written to %s (%d failed)", files, jobs.size(), out_root.c_str(), failed.load());
  // The story pictures are renders of the real arenas and unit sheets, so they come last.
  eng::fs::set_asset_root(out_root);
  const int pictures_failed = CampaignImageGenerator::render_in_own_tree();
  const int title_failed = TrailerTitleImage::render_in_own_tree();
  return failed.load() + pictures_failed + title_failed;
}
