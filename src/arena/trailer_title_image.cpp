/*
 * Composes a title picture from a backdrop, posed unit sprites, shading and text, then saves it as
 * an image and ends its scene tree. Building happens once on ready; the frame callback counts a
 * few frames before rendering, and the save result becomes the exit code. The static entry point
 * drives the same node through a temporary tree, so the surrounding tree stays in place.
 */
#include "arena/trailer_title_image.h"

#include <cmath>
#include <filesystem>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/campaign_image_generator.h"
#include "data/arena_themes.h"
#include "data/unit_catalog.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/text.h"
#include "engine/ui/texture_rect.h"

namespace {
constexpr double CAMERA_ZOOM = 1.9;
constexpr eng::Vec2 LOOK_AT{960.0, 470.0};
constexpr double HERO_SCALE = 1.25;
// Frames between building the picture and saving it (sprites and tile layers settle).
constexpr int SETTLE_FRAMES = 3;
}  // namespace

TrailerTitleImage::TrailerTitleImage() : eng::Node2D("TrailerTitleImage") {}
// Defined here because the header only forward-declares the renderer, and unique_ptr needs the
// complete type to delete it.
TrailerTitleImage::~TrailerTitleImage() = default;

void TrailerTitleImage::_ready() {
  ArenaBackdrops::install_scene_probe();
  _target = std::make_unique<eng::OffscreenRenderer>(WIDTH, HEIGHT);
  _build();
}

void TrailerTitleImage::_build() {
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(THEME);
  // With no theme or no such scene, the picture is still built, just without a backdrop.
  if (theme && !theme->arena_scene.empty() && ArenaBackdrops::has_scene(theme->arena_scene))
    if (std::unique_ptr<eng::Node2D> s = ArenaBackdrops::instance(theme->arena_scene)) add_child(std::move(s));
  auto* cam = add_new<eng::Camera2D>("Camera");
  cam->position = LOOK_AT;
  cam->zoom = {CAMERA_ZOOM, CAMERA_ZOOM};
  cam->make_current();

  // The boss looms behind the squad; the squad stands in a shallow arc, the middle one forward.
  using Pose = CampaignImageGenerator::Pose;
  if (auto boss = CampaignImageGenerator::_build_pose_sprite(UnitCatalog::get_by_id(BOSS), Pose::LIVING)) {
    boss->position = {960.0, 410.0};
    boss->scale *= 1.6;
    add_child(std::move(boss));
  }
  const int n = static_cast<int>(SQUAD.size());
  for (int i = 0; i < n; ++i) {
    auto s = CampaignImageGenerator::_build_pose_sprite(UnitCatalog::get_by_id(SQUAD[static_cast<size_t>(i)]), Pose::LIVING);
    // A missing sprite leaves its slot empty; the others keep their places.
    if (!s) continue;
    // Slots are centred on zero: five units give -2 to 2, so x runs 720, 840, 960, 1080, 1200 and
    // y 524, 542, 560, 542, 524.
    const double off = i - (n - 1) / 2.0;
    s->position = {960.0 + off * 120.0, 560.0 - std::abs(off) * 18.0};
    s->scale *= HERO_SCALE;
    add_child(std::move(s));
  }

  auto* layer = add_new<eng::CanvasLayer>("Title");
  layer->layer = 5;
  // Shade that deepens toward the top (behind the title, so it reads over any floor) and a
  // little toward the bottom edge, in thin strips.
  auto shade = [layer](double y, double h, float alpha) {
    auto* r = layer->add_new<eng::ColorRect>("Shade", eng::Color(0.0f, 0.0f, 0.0f, alpha));
    r->set_position({0.0, y});
    r->set_size({static_cast<double>(WIDTH), h});
  };
  constexpr int STRIPS = 24;
  for (int i = 0; i < STRIPS; ++i) {
    // Squaring k makes the shade fall off quickly. The top strips cover 336 px starting at alpha
    // 0.72, the bottom ones 192 px starting at 0.4 on the lowest edge; halfway through, at i = 12,
    // the top alpha is down to 0.18.
    const double k = 1.0 - static_cast<double>(i) / STRIPS;
    shade(i * 14.0, 14.0, static_cast<float>(0.72 * k * k));
    shade(HEIGHT - (i + 1) * 8.0, 8.0, static_cast<float>(0.4 * k * k));
  }
  auto* title = layer->add_new<eng::Label2D>("TitleText");
  title->text = TITLE;
  title->font = eng::Font::load_chain({"assets/fonts/cinzel/Cinzel-Bold.ttf", "assets/fonts/dejavu/DejaVuSans-Bold.ttf"});
  title->font_size = 132;
  title->font_color = {0.95f, 0.85f, 0.45f, 1.0f};
  title->outline_size = 10;
  title->outline_color = {0.0f, 0.0f, 0.0f, 0.8f};
  title->horizontal_alignment = eng::HorizontalAlignment::CENTER;
  title->position = {0.0, 40.0};
  title->size = {static_cast<double>(WIDTH), 0.0};
}

void TrailerTitleImage::_process(double) {
  // The third call does the saving; _done keeps later frames from saving again.
  if (_done || ++_frame < SETTLE_FRAMES) return;
  _done = true;
  const std::string path = eng::fs::globalize(IMAGE_PATH);
  eng::fs::make_dirs(std::filesystem::path(path).parent_path().string());
  // Short-circuits, so nothing is written unless rendering succeeded.
  _saved = _target && _target->render(*get_tree()) && _target->save_png(path);
  if (_saved) eng::print_line("%s Saved %s", TAG, path.c_str());
  else eng::log_warning("%s Failed to save %s", TAG, path.c_str());
  get_tree()->quit(_saved ? 0 : 1);
}

int TrailerTitleImage::render_in_own_tree() {
  eng::SceneTree* previous = eng::SceneTree::current();
  bool saved = false;
  {
    eng::SceneTree tree;
    eng::SceneTree::set_current(&tree);
    TrailerTitleImage* gen = tree.get_root()->add_child(std::make_unique<TrailerTitleImage>());
    // Stops at 60 frames even if quit is never requested; saved() is then false and the result is
    // 1.
    for (int frame = 0; frame < 60 && !tree.quit_requested(); ++frame) tree.process_frame(1.0 / 60.0);
    // Copied out before the closing brace, where the tree is destroyed along with the node it
    // owns.
    saved = gen->saved();
  }
  eng::SceneTree::set_current(previous);
  return saved ? 0 : 1;
}
