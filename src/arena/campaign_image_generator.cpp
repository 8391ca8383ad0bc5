/*
 * Renders the chapters' story pictures to PNG files, one after another, as a small state machine
 * driven by frames. _ready fills the queue, and _process takes each picture through clearing,
 * building and saving, with waits between the steps so that the tree can settle. Everything
 * belonging to the current picture hangs under _buffer, which is emptied before the next one. The
 * expected and written counts are kept apart, and render_in_own_tree compares them to report how
 * many pictures are missing.
 */
#include "arena/campaign_image_generator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/era_obelisk.h"
#include "data/arena_themes.h"
#include "data/campaign_chapters.h"
#include "data/campaign_waves.h"
#include "data/unit_animation_loader.h"
#include "data/unit_catalog.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sprite.h"

namespace stdfs = std::filesystem;

namespace {
// Facing down the screen: how a unit that stands still looks.
constexpr int POSE_DIR = 2;
// The final era's repeating sky behind its walled floor.
constexpr const char* SKY_NAME = "Background";
}  // namespace

CampaignImageGenerator::CampaignImageGenerator() : eng::Node2D("CampaignImageGenerator") {
  _buffer = add_new<eng::Node2D>("Picture");
}

CampaignImageGenerator::~CampaignImageGenerator() = default;

// The first matching argument wins: "--only=medieval" gives "medieval". A bare "--only=" gives an
// empty string, which _ready treats like no option at all.
std::string CampaignImageGenerator::only_option(const std::vector<std::string>& user_args) {
  static const std::string PREFIX = "--only=";
  for (const std::string& a : user_args)
    if (a.rfind(PREFIX, 0) == 0) return a.substr(PREFIX.size());
  return {};
}

std::string CampaignImageGenerator::chapter_boss(const CampaignChapter& chapter) {
  const int last = chapter.wave_range.last;
  // A last wave of 0 means the chapter has no waves to look up, hence no boss. Otherwise the boss
  // is the one of the chapter's final wave.
  if (last == 0) return {};
  return CampaignWaves::get_spec(last).boss_id;
}

// Lays out unit j, which must lie in 0 to CAMPAIGN_INTRO_UNITS_PER_ERA - 1, in rows centred under
// the anchor. The last row may be shorter and is centred by its own count: three units stand at x
// -85, 0 and 85, two at -42.5 and 42.5. Row 0 lies 30 px below the anchor, row 1 at 125 px.
eng::Vec2 CampaignImageGenerator::overview_offset(int j) {
  const int row = j / CAMPAIGN_INTRO_COLS_PER_ROW;
  const int col = j % CAMPAIGN_INTRO_COLS_PER_ROW;
  const int in_row = std::min(CAMPAIGN_INTRO_COLS_PER_ROW, CAMPAIGN_INTRO_UNITS_PER_ERA - row * CAMPAIGN_INTRO_COLS_PER_ROW);
  return {(col - (in_row - 1) / 2.0) * 85.0, 30.0 + row * 95.0};
}

std::unique_ptr<eng::Node2D> CampaignImageGenerator::_build_pose_sprite(const UnitDefRef& def, Pose pose) {
  if (!def || def->animation_dir.empty()) return nullptr;
  eng::SpriteFramesRef frames = UnitAnimationLoader::load_for(def->animation_dir, def->row_by_dir);
  if (!frames) return nullptr;
  std::string anim = UnitAnimationLoader::anim_name(pose == Pose::DEAD ? "die" : "idle", POSE_DIR);
  // A unit without a death animation falls back to idle. The frame is still chosen by the pose
  // below, so a dead unit then shows the last idle frame.
  if (frames->get_frame_count(anim) == 0) anim = UnitAnimationLoader::anim_name("idle", POSE_DIR);
  const int count = frames->get_frame_count(anim);
  if (count == 0) return nullptr;
  auto sprite = std::make_unique<eng::Sprite2D>(def->id);
  sprite->texture = frames->get_frame_texture(anim, pose == Pose::DEAD ? count - 1 : 0);
  if (!sprite->texture) return nullptr;
  sprite->centered = true;
  sprite->scale = {def->anim_sprite_scale, def->anim_sprite_scale};
  return sprite;
}

void CampaignImageGenerator::_ready() {
  for (const std::string& a : _args_set ? _user_args : eng::os::user_args()) {
    if (a != "--help") continue;
    eng::print_line("%s Renders the chapter story pictures into %s of the asset folder.\n"
                    "Usage: riftsquad --scene=CampaignImageGenerator [--asset-dir=DIR] -- [--only=ERA]",
                    TAG, OUTPUT_DIR);
    get_tree()->quit(0);
    return;
  }
  ArenaBackdrops::install_scene_probe();
  _output_dir = eng::fs::globalize(OUTPUT_DIR);
  // A failure here only warns and the run goes on; a picture that cannot be written is reported by
  // _save.
  if (!eng::fs::make_dirs(_output_dir))
    eng::log_warning("%s Cannot create %s (err=%d)", TAG, _output_dir.c_str(), errno);
  _target = std::make_unique<eng::OffscreenRenderer>(CAPTURE_WIDTH, CAPTURE_HEIGHT);

  const std::string only = only_option(_args_set ? _user_args : eng::os::user_args());
  if (!only.empty()) {
    const CampaignChapter* found = nullptr;
    for (const CampaignChapter& c : ChapterLibrary::all())
      if (c.arena_theme_id == only) {
        found = &c;
        break;
      }
    // An unknown era leaves the queue empty, so the run warns and then ends normally. The overview
    // is queued only when no single era was asked for.
    if (found) _queue_chapter(*found);
    else eng::log_warning("%s No chapter found for era '%s'", TAG, only.c_str());
  } else {
    for (const CampaignChapter& c : ChapterLibrary::all())
      if (!c.arena_theme_id.empty()) _queue_chapter(c);
    _queue_overview();
  }
  _step = Step::NEXT;
}

// Queues two pictures per chapter from one shared base: the intro with living enemies, and the
// outro with the same pool dead and the boss added. A chapter without a usable arena becomes a
// nameless entry that _process warns about and drops, and it does not raise _expected.
void CampaignImageGenerator::_queue_chapter(const CampaignChapter& chapter) {
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(chapter.arena_theme_id);
  // The catalogue answers unknown ids with its default theme, which is not this chapter's arena.
  if (!theme || theme->theme_id != chapter.arena_theme_id || theme->arena_scene.empty() ||
      !ArenaBackdrops::has_scene(theme->arena_scene)) {
    Picture skip;
    skip.theme_id = chapter.arena_theme_id;  // no file name: only the warning
    _pictures.push_back(skip);
    return;
  }
  Picture p;
  p.theme_id = chapter.arena_theme_id;
  p.arena_scene = theme->arena_scene;
  // _cover_view divides by the zoom, so a zero on either axis is replaced by 1.
  p.zoom = (theme->camera_zoom.x == 0.0 || theme->camera_zoom.y == 0.0) ? eng::Vec2{1.0, 1.0} : theme->camera_zoom;
  p.pool = chapter.enemy_pool_ids;

  Picture intro = p;
  if (chapter.arena_theme_id == "prehistoric")
    intro.pool.insert(intro.pool.end(), PREHISTORIC_INTRO_EXTRAS.begin(), PREHISTORIC_INTRO_EXTRAS.end());
  intro.file_name = eng::strprintf("campaign_%s_intro.png", chapter.arena_theme_id.c_str());
  _pictures.push_back(intro);
  ++_expected;

  Picture outro = p;
  outro.boss = chapter_boss(chapter);
  outro.pose = Pose::DEAD;
  outro.file_name = eng::strprintf("campaign_%s_outro.png", chapter.arena_theme_id.c_str());
  _pictures.push_back(outro);
  ++_expected;
}

void CampaignImageGenerator::_queue_overview() {
  Picture p;
  p.overview = true;
  // The id is compared because the catalogue may answer with its default theme. If the final era
  // is not available, the entry keeps an empty file name, and its overview flag selects the
  // matching warning.
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(FINAL_ERA);
  if (theme && theme->theme_id == FINAL_ERA && !theme->arena_scene.empty() && ArenaBackdrops::has_scene(theme->arena_scene)) {
    p.theme_id = FINAL_ERA;
    p.arena_scene = theme->arena_scene;
    // This zoom fits CAMPAIGN_INTRO_WORLD_WIDTH arena pixels across the width of the picture.
    const double z = CAPTURE_WIDTH / CAMPAIGN_INTRO_WORLD_WIDTH;
    p.zoom = {z, z};
    p.file_name = "campaign_intro.png";
    ++_expected;
  }
  _pictures.push_back(p);
}

// The step runs in the frames-th call of _process from now: with 1 it is the very next call, with
// 2 one call passes idle in between.
void CampaignImageGenerator::_wait(int frames, Step then) {
  _wait_frames = frames;
  _after_wait = then;
}

// The children go only at the end of the frame, which is why NEXT waits before BUILD. Building at
// once would leave the old camera and obelisks in the tree beside the new ones.
void CampaignImageGenerator::_clear_buffer() {
  for (eng::Node* child : _buffer->get_children()) child->queue_free();
}

void CampaignImageGenerator::_process(double) {
  if (_wait_frames > 0) {
    if (--_wait_frames > 0) return;
    _step = _after_wait;
  }
  switch (_step) {
    case Step::NEXT: {
      // Nameless entries are dropped in one go, so they cost no frames. The reference must not be
      // used after pop_front.
      while (!_pictures.empty() && _pictures.front().file_name.empty()) {
        const Picture& skip = _pictures.front();
        if (skip.overview) eng::log_warning("%s No ondrith arena scene for campaign_intro", TAG);
        else eng::log_warning("%s No arena scene for theme %s", TAG, skip.theme_id.c_str());
        _pictures.pop_front();
      }
      if (_pictures.empty()) {
        _clear_buffer();
        _step = Step::DONE;
        eng::print_line("%s Done.", TAG);
        get_tree()->quit(0);
        return;
      }
      // Copied out of the queue because BUILD and SAVE read it in later frames, when the queue's
      // own entry is gone.
      _current = _pictures.front();
      _pictures.pop_front();
      _clear_buffer();
      _wait(1, Step::BUILD);
      return;
    }
    case Step::BUILD:
      _build(_current);
      // The overview places its units in a step of its own, since they stand at obelisks that
      // arrive with the backdrop just built.
      if (_current.overview) _wait(1, Step::PLACE_OVERVIEW);
      else _wait(2, Step::SAVE);
      return;
    case Step::PLACE_OVERVIEW:
      _place_overview_units();
      _wait(2, Step::SAVE);
      return;
    case Step::SAVE:
      _save(_current);
      _step = Step::NEXT;
      return;
    case Step::DONE:
      return;
  }
}

void CampaignImageGenerator::_build(const Picture& p) {
  eng::Node2D* scene = nullptr;
  // A scene path that yields no backdrop leaves scene null; the camera and the units are still set
  // up.
  if (std::unique_ptr<eng::Node2D> s = ArenaBackdrops::instance(p.arena_scene)) scene = _buffer->add_child(std::move(s));
  auto* cam = _buffer->add_new<eng::Camera2D>("Camera");
  cam->position = Arena::ARENA_CENTER;
  cam->zoom = p.zoom;
  cam->make_current();
  if (scene) _cover_view(*scene, *cam);
  if (p.overview) return;

  if (!p.pool.empty()) {
    for (size_t i = 0; i < ENEMY_SLOTS.size(); ++i) {
      // The pool repeats until the slots are filled: with three ids, slot 3 shows the first again.
      // A unit that is unknown or has no pictures leaves its slot empty.
      UnitDefRef def = UnitCatalog::get_by_id(p.pool[i % p.pool.size()]);
      if (!def) continue;
      std::unique_ptr<eng::Node2D> s = _build_pose_sprite(def, p.pose);
      if (!s) continue;
      s->position = Arena::ARENA_CENTER + ENEMY_SLOTS[i];
      _buffer->add_child(std::move(s));
    }
  }
  if (!p.boss.empty()) {
    UnitDefRef def = UnitCatalog::get_by_id(p.boss);
    if (std::unique_ptr<eng::Node2D> s = _build_pose_sprite(def, p.pose)) {
      s->position = Arena::ARENA_CENTER + BOSS_SLOT;
      // Multiplies the scale the sprite already has from its unit definition instead of replacing
      // it.
      s->scale *= BOSS_SCALE_MULT;
      _buffer->add_child(std::move(s));
    }
  }
}

void CampaignImageGenerator::_cover_view(eng::Node2D& scene, const eng::Camera2D& cam) {
  // The game's camera never sees past the final era's sky, but the overview's wide view would:
  // the repeating sky is stretched to the picture's edges instead of leaving them bare.
  auto* sky = dynamic_cast<eng::Sprite2D*>(scene.get_node(SKY_NAME));
  if (!sky || !sky->region_enabled || sky->scale.x <= 0.0 || sky->scale.y <= 0.0) return;
  // Half of the visible area in arena pixels: at zoom 0.5 the camera sees twice the capture size.
  const eng::Vec2 half{CAPTURE_WIDTH / (2.0 * cam.zoom.x), CAPTURE_HEIGHT / (2.0 * cam.zoom.y)};
  const eng::Vec2 at = sky->get_global_position();
  const eng::Vec2 c = cam.get_global_position();
  // The region is taken to spread equally to both sides of the sky's position, so the farther
  // picture edge decides. With the sky 100 px off the camera, a half view of 960 and scale 2, the
  // far edge is 1060 away, which needs 2 * 1060 / 2 = 1060 region pixels. The max below keeps a
  // region that is already larger.
  const double need_x = 2.0 * std::max(std::abs(c.x - half.x - at.x), std::abs(c.x + half.x - at.x)) / sky->scale.x;
  const double need_y = 2.0 * std::max(std::abs(c.y - half.y - at.y), std::abs(c.y + half.y - at.y)) / sky->scale.y;
  sky->region_rect.size = {std::max(sky->region_rect.size.x, std::ceil(need_x)),
                           std::max(sky->region_rect.size.y, std::ceil(need_y))};
}

void CampaignImageGenerator::_place_overview_units() {
  std::vector<EraObelisk*> obelisks;
  // Other scenes in the same tree may have obelisks too, so only those under _buffer count.
  for (eng::Node* n : get_tree()->get_nodes_in_group(EraObelisk::GROUP_NAME))
    if (auto* o = dynamic_cast<EraObelisk*>(n); o && _buffer->is_ancestor_of(o)) obelisks.push_back(o);
  for (const CampaignChapter& c : ChapterLibrary::all()) {
    if (c.arena_theme_id.empty() || c.arena_theme_id == FINAL_ERA) continue;
    const EraObelisk* at = nullptr;
    for (const EraObelisk* o : obelisks)
      if (o->era == c.arena_theme_id) {
        at = o;
        break;
      }
    // An era without an obelisk has no place in the overview, and an empty pool would make the
    // remainder below divide by zero.
    if (!at || c.enemy_pool_ids.empty()) continue;
    const eng::Vec2 anchor = at->anchor_position();
    for (int j = 0; j < CAMPAIGN_INTRO_UNITS_PER_ERA; ++j) {
      UnitDefRef def = UnitCatalog::get_by_id(c.enemy_pool_ids[static_cast<size_t>(j) % c.enemy_pool_ids.size()]);
      if (!def) continue;
      std::unique_ptr<eng::Node2D> s = _build_pose_sprite(def, Pose::LIVING);
      if (!s) continue;
      s->position = anchor + overview_offset(j);
      _buffer->add_child(std::move(s));
    }
  }
}

void CampaignImageGenerator::_save(const Picture& p) {
  const std::string path = (stdfs::path(_output_dir) / p.file_name).string();
  // Cleared first so that the warning cannot report an error left by an earlier call. A failure
  // that sets no errno is shown as -1.
  errno = 0;
  bool ok = _target && _target->render(*get_tree()) && _target->save_png(path);
  if (ok) {
    _written.push_back(path);
    eng::print_line("%s Saved %s", TAG, path.c_str());
  } else {
    eng::log_warning("%s Failed to save %s (err=%d)", TAG, path.c_str(), errno != 0 ? errno : -1);
  }
}

// Runs a generator to its end in a temporary tree and returns how many expected pictures were not
// written, 0 when none is missing. The caller's current tree is restored afterwards.
int CampaignImageGenerator::render_in_own_tree(const std::vector<std::string>& user_args) {
  eng::SceneTree* previous = eng::SceneTree::current();
  int missing = 0;
  {
    eng::SceneTree tree;
    eng::SceneTree::set_current(&tree);
    auto owned = std::make_unique<CampaignImageGenerator>();
    owned->set_user_args(user_args);
    CampaignImageGenerator* gen = tree.get_root()->add_child(std::move(owned));
    // Each picture takes a handful of frames; the bound only stops a generator gone wrong.
    for (int frame = 0; frame < 10000 && !tree.quit_requested(); ++frame) tree.process_frame(1.0 / 60.0);
    // Read inside the block, because the tree owns the generator and destroys it when the block
    // ends.
    missing = gen->expected() - static_cast<int>(gen->written().size());
    if (!tree.quit_requested()) {
      eng::log_warning("%s did not finish", TAG);
      // An unfinished run counts as at least one missing picture, even if the counts happen to
      // agree.
      missing = std::max(missing, 1);
    }
  }
  eng::SceneTree::set_current(previous);
  return missing;
}
