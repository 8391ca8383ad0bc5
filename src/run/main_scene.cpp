/*
 * Builds the game's root node, which brings up audio, developer flags, saves and Steam before it
 * creates the world, then services Steam every frame.
 */
#include "run/main_scene.h"

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "audio/combat_sfx_router.h"
#include "data/dev_flags.h"
#include "data/save_system.h"
#include "data/steam_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/os.h"

namespace {

// The main scene root: owns the arena (at the origin) and the camera (at the arena's centre).
class Main : public eng::Node2D {
 public:
  Main() : eng::Node2D("Main") {}

  void _ready() override {
    AudioDirector::install(get_tree());
    DevFlags::parse(eng::os::user_args());
    SaveSystem::start();
    SteamManager::start();
    // Needs both the parsed flags and the started save system, hence its place after them. The
    // change is saved at once.
    if (DevFlags::should_reset_tutorial()) {
      auto meta = SaveSystem::ensure_meta();
      meta->tutorial_complete = false;
      SaveSystem::save_meta(meta);
      eng::print_line("[Main] --dev-reset-tutorial: tutorial_complete reset to false");
    }
    auto* arena = add_new<Arena>();
    arena->set_name("Arena");
    arena->position = {0, 0};
    auto* cam = add_new<eng::Camera2D>("Camera");
    cam->position = Arena::ARENA_CENTER;
    cam->make_current();
    eng::print_line("[Main] OS=%s  ui_scale=%.2f", eng::os::os_name().c_str(), 1.0);
    // Wired after the arena is created, because the router needs its pointer.
    add_new<CombatSfxRouter>()->wire_arena(arena);
    // Without an audio director the scene simply starts without menu music.
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_menu_music();
  }
  void _process(double) override { SteamManager::process(); }
  const char* get_class() const override { return "Main"; }
};

}  // namespace

std::unique_ptr<eng::Node> make_main_scene() { return std::make_unique<Main>(); }
