#include "app/main_scene.h"

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "arena/chapter_intro_vfx.h"
#include "arena/combat_sfx_router.h"
#include "audio/audio_director.h"
#include "combat/combat_achievements.h"
#include "data/arena_themes.h"
#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "data/steam_manager.h"
#include "data/unit_catalog.h"
#include "engine/camera.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/os.h"
#include "engine/scene_tree.h"
#include "run/game_manager.h"
#include "run/run_bot.h"
#include "run/tutorial_config.h"
#include "run/w30_test_squad.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"

namespace {

constexpr int QUICKSTART_SLOT = 4;

// The main scene root: the arena at the origin, the camera at its centre, the run controller
// and the services, and the handlers that answer the run controller's signals.
//
// The menus and in-run screens are not part of this build yet, so the scene starts a campaign
// that the squad plays by itself, with the shop, branch picks and tutorial set-ups answered by
// the run bot; the developer quick starts start their own runs instead.
class Main : public eng::Node2D {
 public:
  Main() : eng::Node2D("Main") {}

  void _ready() override {
    AudioDirector::install(get_tree());
    DevFlags::parse(eng::os::user_args());
    SaveSystem::start();
    SteamManager::start();
    CombatAchievements::install();
    NudgeManager::instance().load();
    if (DevFlags::should_reset_tutorial()) {
      auto meta = SaveSystem::ensure_meta();
      meta->tutorial_complete = false;
      SaveSystem::save_meta(meta);
      eng::print_line("[Main] --dev-reset-tutorial: tutorial_complete reset to false");
    }

    ArenaBackdrops::install_scene_probe();
    arena_ = add_new<Arena>();
    arena_->set_name("Arena");
    arena_->set_presenter(std::make_unique<ArenaPresentation>());
    arena_->position = {0, 0};
    camera_ = add_new<eng::Camera2D>("Camera");
    camera_->position = Arena::ARENA_CENTER;
    camera_->make_current();

    // The scale goes on before the run controller makes the camera rig and before any screen.
    double scale = UIStyle::auto_detect_scale();
    eng::print_line("[Main] OS=%s  ui_scale=%.2f", eng::os::os_name().c_str(), scale);
    UIStyle::apply_all_scales(scale);
    if (auto theme = UIStyle::shared_theme()) get_tree()->get_gui().set_default_theme(theme);

    gm_ = add_new<GameManager>();
    gm_->set_name("GameManager");
    gm_->bind(arena_, camera_);
    gm_->phase_changed.connect([this](int p) { _on_phase_changed(p); }, this, "_on_phase_changed");
    gm_->theme_changed.connect([this](const std::string& id) { _on_theme_changed(id); }, this,
                               "_on_theme_changed");
    gm_->battle_ended.connect([this](bool victory) { _on_battle_ended(victory); }, this,
                              "_on_battle_ended");
    gm_->unmaker_entrance_ready.connect([this](eng::Vec2 at) { _on_unmaker_entrance_ready(at); },
                                        this, "_on_unmaker_entrance_ready");

    add_new<CombatSfxRouter>()->wire_arena(arena_);
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_menu_music();

    if (DevFlags::w30_quickstart_active()) {
      get_tree()->call_deferred_on(this, [this] { _start_w30_quickstart(); });
    } else if (DevFlags::ir_ondrith_active()) {
      get_tree()->call_deferred_on(this, [this] { _start_ir_ondrith_quickstart(); });
    } else {
      get_tree()->call_deferred_on(this, [this] { _start_watched_campaign(); });
    }
  }

  void _process(double) override { SteamManager::process(); }
  const char* get_class() const override { return "Main"; }

 private:
  void _on_phase_changed(int phase) {
    auto p = static_cast<GameManager::Phase>(phase);
    bool in_run = p == GameManager::Phase::BATTLE || p == GameManager::Phase::SHOP ||
                  p == GameManager::Phase::TUTORIAL_SETUP;
    if (AudioDirector* audio = AudioDirector::instance()) {
      audio->set_in_battle(in_run);
      audio->set_combat_ambient_active(p == GameManager::Phase::BATTLE);
    }
    gm_->set_camera_hud_bottom_inset(0.0);
    gm_->set_camera_hud_left_inset(0.0);
    arena_->set_runtime_left_inset(0.0);
  }

  void _on_theme_changed(const std::string& theme_id) {
    ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(theme_id);
    if (!theme) return;
    if (AudioDirector* audio = AudioDirector::instance()) {
      audio->set_battle_music(theme->battle_music_path);
      audio->set_active_arena(theme_id);
    }
    gm_->set_camera_for_theme(theme->camera_zoom, theme->camera_static);
  }

  void _on_battle_ended(bool victory) {
    eng::print_line("[Main] Run ended: %s at wave %d", victory ? "victory" : "defeat",
                    static_cast<int>(gm_->current_wave));
    // With no result screen, a watched run starts over after a short pause.
    auto timer = get_tree()->create_timer(4.0, false, true);
    timer->timeout.connect([this] { _start_watched_campaign(); }, this, "_on_restart_timeout");
  }

  void _attach_bot() {
    if (RunBot* old = bot_.get()) old->queue_free();
    RunBot* bot = add_new<RunBot>(gm_);
    bot_ = bot;
    // The final boss enters through the main scene's entrance effect, not the bot.
    gm_->unmaker_entrance_ready.disconnect_receiver(bot, "_on_unmaker_entrance_ready");
  }

  void _on_unmaker_entrance_ready(eng::Vec2 at) {
    auto* vfx = arena_->add_new<ChapterIntroVFX>();
    vfx->position = at;
    vfx->play({});
    eng::Handle<ChapterIntroVFX> h(vfx);
    vfx->finished.connect(
        [this, h, at] {
          if (ChapterIntroVFX* v = h.get()) v->queue_free();
          gm_->spawn_unmaker_at(at);
        },
        this, "_on_intro_vfx_finished");
  }

  void _start_watched_campaign() {
    get_tree()->time_scale = 1.0;
    arena_->clear_all();
    _attach_bot();
    RunConfigRef cfg = RunConfig::campaign();
    gm_->run_seed = 0;
    DevFlags::set_ir_session(false);
    DevFlags::apply_to(cfg);
    // The opening squad: the first starter kinds, as many as the first wave allows.
    int first_wave = cfg->start_wave >= 2 ? static_cast<int>(cfg->start_wave) : -4;
    auto meta = SaveSystem::ensure_meta();
    int slots = std::max(1, TutorialConfig::squad_slots(first_wave, meta.get(), cfg.get()));
    Loadout loadout;
    for (const std::string& id : CampaignUnlockLibrary::STARTER_UNIT_IDS) {
      if (static_cast<int>(loadout.size()) >= slots) break;
      if (!UnitCatalog::get_by_id(id)) continue;
      LoadoutEntry e;
      e.def_id = id;
      loadout.push_back(e);
    }
    gm_->start_run(cfg, loadout, 0);
  }

  void _start_w30_quickstart() {
    _attach_bot();
    RunConfigRef cfg = RunConfig::campaign();
    cfg->start_wave = 30;
    cfg->show_story = false;
    gm_->run_seed = 0;
    DevFlags::apply_to(cfg);
    W30TestSquadBuild squad = W30TestSquad::build(DevFlags::w30_anchors(), 2, DevFlags::w30_formation());
    eng::print_line("[Main] Wave-30 quick start: %s", squad.name.c_str());
    gm_->start_run(cfg, squad.loadout, QUICKSTART_SLOT);
  }

  void _start_ir_ondrith_quickstart() {
    _attach_bot();
    RunConfigRef cfg = RunConfig::infinite_run("ondrith");
    gm_->run_seed = 0;
    DevFlags::set_ir_session(true);
    DevFlags::apply_to(cfg);
    W30TestSquadBuild squad = W30TestSquad::build(0, 2, false);
    gm_->start_run(cfg, squad.loadout, QUICKSTART_SLOT);
  }

  Arena* arena_ = nullptr;
  eng::Camera2D* camera_ = nullptr;
  GameManager* gm_ = nullptr;
  eng::Handle<RunBot> bot_;
};

}  // namespace

std::unique_ptr<eng::Node> make_main_scene() { return std::make_unique<Main>(); }
