// The audio service against the null output: volumes and their file, the sound pool's
// cooldowns, voice caps, stealing and jitter, and music and ambience fades on the wall clock.
#include <filesystem>
#include <fstream>

#include "audio/audio_director.h"
#include "audio/audio_fixture.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/gui.h"
#include "engine/core/ini.h"
#include "engine/core/rng.h"
#include "engine/ui/ui_testing.h"
#include "ui/nudge_manager.h"

namespace {

using S = SfxLibrary;

// The service is installed by start(), not by SetUp, so a test can first write the settings file
// and the sounds it needs. Stopping and starting again within one test stands for a restart of the
// program on the same user folder.
class AudioDirectorTest : public AudioTestBase {
 protected:
  // The base class must run first: it sets the asset root under which the menu music is written.
  // The sound cache is static and outlives a test, while the asset folder does not, so it is
  // emptied here and again in TearDown.
  void SetUp() override {
    AudioTestBase::SetUp();
    AudioDirector::_reset_sfx_cache_for_tests();
    asset_wav(AudioDirector::MENU_MUSIC_PATH, 3.0);
  }
  // The service is destroyed while its tree is still the current one; the base class clears that
  // afterwards.
  void TearDown() override {
    stop_director();
    AudioDirector::_reset_sfx_cache_for_tests();
    AudioTestBase::TearDown();
  }

  AudioDirector* start() {
    audio = AudioDirector::install(&tree);
    return audio;
  }
  // remove_child hands over ownership, and reset destroys the node at once. Clearing the pointer
  // makes a second call harmless, which TearDown relies on when a test has already stopped the
  // service.
  void stop_director() {
    if (!audio) return;
    tree.get_root()->remove_child(audio).reset();
    audio = nullptr;
  }
  void provide(const char* sfx_id, double seconds = 0.5) { asset_wav(S::entry(sfx_id)->path, seconds); }
  void write_settings(const std::string& text) {
    std::ofstream(AudioDirector::settings_file()) << text;
  }
  double bus_db(const char* bus) const { return eng::AudioServer::get_bus_volume_db(bus); }
  int playing_voices() const {
    int n = 0;
    for (int i = 0; i < AudioDirector::SFX_POOL_VOICES; ++i) n += audio->pool_voice(i)->is_playing();
    return n;
  }
  // Moves time in a single frame, so 30 means one step of 0.03 s rather than several of 1/60 s.
  void advance_ms(int ms) { frame(ms / 1000.0); }

  AudioDirector* audio = nullptr;
};

// ---- Buses and volumes ----

TEST_F(AudioDirectorTest, CreatesTheFourBusesWithTheDefaultVolumes) {
  start();
  using eng::AudioServer;
  EXPECT_EQ(AudioServer::get_bus_count(), 4);
  for (const char* bus : {"Music", "Voice", "Sfx"}) {
    // An assertion rather than an expectation, because the index is used for the lookup below.
    ASSERT_GE(AudioServer::get_bus_index(bus), 1) << bus;
    EXPECT_EQ(AudioServer::get_bus_send(AudioServer::get_bus_index(bus)), "Master") << bus;
  }
  EXPECT_DOUBLE_EQ(bus_db("Master"), 0.0);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -5.0);
  EXPECT_DOUBLE_EQ(bus_db("Voice"), -3.0);
  EXPECT_DOUBLE_EQ(bus_db("Sfx"), 0.0);
  EXPECT_EQ(audio->menu_player()->bus, "Music");
  EXPECT_EQ(audio->battle_player()->bus, "Music");
  EXPECT_DOUBLE_EQ(audio->battle_player()->volume_db, -6.0);
  EXPECT_EQ(audio->ambient_player()->bus, "Sfx");
  // The ambience starts at the silent level from which its fade-in climbs.
  EXPECT_DOUBLE_EQ(audio->ambient_player()->volume_db, -80.0);
  EXPECT_EQ(audio->transition_player()->get_stream(), audio->menu_player()->get_stream())
      << "the transition shares the menu's stream";
  EXPECT_TRUE(audio->menu_player()->get_stream()->is_looping());
  for (int i = 0; i < AudioDirector::SFX_POOL_VOICES; ++i) {
    eng::AudioPlayer2D* v = audio->pool_voice(i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->bus, "Sfx");
    EXPECT_DOUBLE_EQ(v->max_distance, 1200.0);
    EXPECT_DOUBLE_EQ(v->attenuation, 1.0);
    EXPECT_EQ(audio->voice_tag(i), "");
  }
  // The pool holds 24 voices, numbered 0 to 23; the index one past the end gives null instead of
  // wrapping round.
  EXPECT_EQ(audio->pool_voice(24), nullptr);
  EXPECT_EQ(AudioDirector::install(&tree), audio) << "one service per process";
}

TEST_F(AudioDirectorTest, VolumeSettersClampApplyAndConvert) {
  start();
  struct Case {
    double in;
    double stored;
  };
  // The mute threshold includes -40 itself: -40 and -45 are stored as -80, while -39.5 stays.
  // Values above 0 are held to 0. NaN compares false with everything, so a plain clamp could let
  // it through; it has to end up muted.
  const Case cases[] = {{-45.0, -80.0}, {-10.0, -10.0}, {3.0, 0.0},    {-40.0, -80.0},
                        {-39.5, -39.5}, {0.0, 0.0},     {-80.0, -80.0}, {std::nan(""), -80.0}};
  for (const Case& c : cases) {
    audio->set_sfx_db(c.in);
    EXPECT_DOUBLE_EQ(audio->get_sfx_db(), c.stored) << c.in;
    EXPECT_DOUBLE_EQ(bus_db("Sfx"), c.stored) << c.in;
  }
  audio->set_master_db(-6.0);
  audio->set_voice_db(-20.0);
  audio->set_music_db(-12.0);
  EXPECT_DOUBLE_EQ(bus_db("Master"), -6.0);
  EXPECT_DOUBLE_EQ(bus_db("Voice"), -20.0);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -12.0);
  // A muted bus is silent; MUTE_DB is far below hearing.
  audio->set_sfx_db(-50.0);
  // The setter turned -50 into -80, a gain of 0.0001, which lies just under the 0.00011 of -79 dB.
  // An unconverted -50 would give about 0.003 and fail.
  EXPECT_LT(eng::AudioServer::get_bus_gain("Sfx"), eng::db_to_linear(-79.0));
}

TEST_F(AudioDirectorTest, DuckLowersMusicOnTheWallClockAndSettersApplyAtOnce) {
  start();
  // Stops game time while frames still advance the wall clock, so a fade tied to scaled time would
  // stand still.
  tree.time_scale = 0.0;
  audio->duck();
  EXPECT_TRUE(audio->is_ducked());
  run_for(0.2);
  // Ducking takes 12 dB off the music volume, here from -5 to -17, so the midpoint is -11. The
  // tolerance allows for the fade moving in frame steps.
  EXPECT_NEAR(bus_db("Music"), -11.0, 0.5) << "halfway through the 0.4 s duck";
  run_for(0.3);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -17.0);

  audio->set_music_db(-10.0);
  // The new volume keeps the duck's offset: -10 - 12 = -22, with no fade.
  EXPECT_DOUBLE_EQ(bus_db("Music"), -22.0);
  // Waiting longer than a duck lasts shows that no leftover fade pulls the bus away from the new
  // value.
  run_for(0.5);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -22.0);

  audio->unduck();
  run_for(0.45);
  EXPECT_FALSE(audio->is_ducked());
  EXPECT_DOUBLE_EQ(bus_db("Music"), -10.0);

  // A volume change in the middle of a duck lands on the final value, not the old target.
  audio->duck();
  // A quarter of the way into the duck. The old target would be -10 - 12 = -22; the new one is -20
  // - 12 = -32.
  run_for(0.1);
  audio->set_music_db(-20.0);
  run_for(0.5);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -32.0);
}

// ---- Settings file ----

TEST_F(AudioDirectorTest, VolumesRoundTripThroughTheSettingsFileKeepingHints) {
  // One case per key: a valid number, one above the maximum, a word, and a missing voice_db. The
  // nudges section belongs to another service and must outlast a save.
  write_settings("[nudges]\nshop_hint=true\n\n[audio]\nmusic_db=-20\nmaster_db=3\nsfx_db=loud\n");
  start();
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -20.0);
  EXPECT_DOUBLE_EQ(audio->get_master_db(), 0.0) << "loaded values are clamped like set ones";
  EXPECT_DOUBLE_EQ(audio->get_sfx_db(), AudioDirector::SFX_DB_DEFAULT) << "unreadable value";
  EXPECT_DOUBLE_EQ(audio->get_voice_db(), AudioDirector::VOICE_DB_DEFAULT) << "absent key";
  EXPECT_DOUBLE_EQ(bus_db("Master"), 0.0);

  // Setting one volume saves at once and writes the others too, which is why the file can be read
  // back straight away.
  audio->set_voice_db(-12.5);
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(AudioDirector::settings_file()));
  EXPECT_TRUE(cfg.get_bool("nudges", "shop_hint", false)) << "the hint section survives";
  EXPECT_DOUBLE_EQ(cfg.get_real("audio", "voice_db", 0.0), -12.5);
  EXPECT_DOUBLE_EQ(cfg.get_real("audio", "music_db", 0.0), -20.0);
  // The fallback of 1.0 differs from the expected 0.0, so a key that was missing or still held the
  // word "loud" would fail here.
  EXPECT_DOUBLE_EQ(cfg.get_real("audio", "sfx_db", 1.0), 0.0);

  // The hint service writes the same file; the volumes survive its writes too.
  NudgeManager::instance().reset_for_tests();
  // The hint service is a shared instance, so it is reset before it loads this test's file, and
  // once more after use to leave nothing for later tests.
  NudgeManager::instance().load();
  NudgeManager::instance().mark_seen("evolution_hint");
  NudgeManager::instance().reset_for_tests();

  // A new instance has to get its volumes from disk, which shows that both writers left them
  // intact.
  stop_director();
  start();
  EXPECT_DOUBLE_EQ(audio->get_voice_db(), -12.5);
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -20.0);
  EXPECT_DOUBLE_EQ(bus_db("Voice"), -12.5);
  ASSERT_TRUE(cfg.load(AudioDirector::settings_file()));
  EXPECT_TRUE(cfg.get_bool("nudges", "evolution_hint", false));
}

TEST_F(AudioDirectorTest, MissingOrNonNumericSettingsKeepTheDefaults) {
  start();
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -5.0);
  EXPECT_FALSE(eng::fs::exists(AudioDirector::settings_file())) << "reading writes nothing";
  stop_director();

  // "nan" parses as a number; a volume that is not a finite number would silence or break
  // the bus, so it keeps the default like any unreadable value.
  write_settings("[audio]\nmusic_db=nan\nsfx_db=-inf\nvoice_db=-7\n");
  // Negative infinity is not taken as a wish for silence: the sound volume becomes its default of
  // 0, not -80. The valid voice volume in the same file is still used.
  start();
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -5.0);
  EXPECT_DOUBLE_EQ(audio->get_sfx_db(), 0.0);
  EXPECT_DOUBLE_EQ(audio->get_voice_db(), -7.0);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -5.0);
}

TEST_F(AudioDirectorTest, LoadedVolumesAreHeldToWhatASetterWouldStore) {
  // The warning names the bound that was crossed and the value that is used instead.
  enum Said { NOTHING, LOUDER, MUTED };
  struct Case { const char* stored; double loaded; Said said; };
  // The value -80 is what a setter stores for mute, so it loads unchanged and without a warning,
  // whereas -40 and -60 are moved to it and reported. The two huge values are finite and therefore
  // take the clamping path, not the one for unreadable values.
  for (const Case& c : {Case{"500", 0.0, LOUDER}, Case{"1e+308", 0.0, LOUDER}, Case{"-39.5", -39.5, NOTHING},
                        Case{"-40", AudioDirector::MUTE_DB, MUTED}, Case{"-60", AudioDirector::MUTE_DB, MUTED},
                        Case{"-80", AudioDirector::MUTE_DB, NOTHING}, Case{"-1e+308", AudioDirector::MUTE_DB, MUTED}}) {
    SCOPED_TRACE(c.stored);
    write_settings(std::string("[audio]\nmaster_db=") + c.stored + "\n");
    // Warnings pile up over the whole test, so the earlier rounds' messages must go before
    // counting.
    warnings.clear();
    start();
    EXPECT_DOUBLE_EQ(audio->get_master_db(), c.loaded);
    EXPECT_DOUBLE_EQ(bus_db("Master"), c.loaded);
    const std::string head = std::string("AudioDirector: master_db=") + c.stored + " in settings.cfg is ";
    // When no warning is expected the prefix stops after the key, so a message about master_db
    // with any wording would be counted.
    const std::string said = c.said == LOUDER ? head + "above 0 dB, the loudest setting; using 0 dB"
                             : c.said == MUTED ? head + "at or below -40 dB, which is silent; using -80 dB"
                                               : std::string("AudioDirector: master_db=");
    EXPECT_EQ(count_warnings(said), c.said == NOTHING ? 0 : 1);
    // Without this the next start() would return the running service, and the new file would not
    // be read.
    stop_director();
  }
}

TEST_F(AudioDirectorTest, AFailedSaveWarnsAndKeepsTheValue) {
  start();
  // The user folder sits below a plain file, so nothing can be written there.
  const std::string blocker = user_dir.path() + "/blocker";
  std::ofstream(blocker) << "x";
  // The folder changes after start(), so loading went normally and the save alone fails.
  eng::fs::set_user_dir(blocker + "/sub");
  audio->set_music_db(-9.0);
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -9.0);
  EXPECT_DOUBLE_EQ(bus_db("Music"), -9.0);
  const std::string prefix = "AudioDirector: failed to save " + AudioDirector::settings_file() + " err=";
  // The prefix ends before the error code, whose value the test leaves open.
  EXPECT_EQ(count_warnings(prefix), 1);
}

// ---- Sound pool ----

TEST_F(AudioDirectorTest, CooldownDropsEarlyRequestsWithoutMovingTheLastPlay) {
  // At 20 ms the sound is over before the first 30 ms step, so the voice cap cannot be what
  // refuses the second request.
  provide(S::SFX_ATTACK_DEFAULT, 0.02);
  start();
  audio->play_sfx(S::SFX_ATTACK_DEFAULT);
  const int64_t first = audio->last_play_msec(S::SFX_ATTACK_DEFAULT);
  EXPECT_EQ(first, static_cast<int64_t>(eng::os::ticks_msec()));
  EXPECT_EQ(playing_voices(), 1);

  advance_ms(30);
  audio->play_sfx(S::SFX_ATTACK_DEFAULT);
  // Had the refused request restarted the cooldown, the one at 60 ms would come just 30 ms after
  // it and be refused as well.
  EXPECT_EQ(audio->last_play_msec(S::SFX_ATTACK_DEFAULT), first);
  EXPECT_EQ(playing_voices(), 0) << "the first one ended, the second never started";

  advance_ms(30);  // 60 ms after the first start
  audio->play_sfx(S::SFX_ATTACK_DEFAULT);
  EXPECT_EQ(audio->last_play_msec(S::SFX_ATTACK_DEFAULT), first + 60);
  EXPECT_EQ(playing_voices(), 1);

  EXPECT_EQ(audio->last_play_msec("sfx_never"), AudioDirector::NEVER_PLAYED_MSEC);
}

TEST_F(AudioDirectorTest, VoiceCapLimitsSoundingVoicesUntilOneFinishes) {
  provide(S::SFX_HEAL, 0.5);  // 80 ms cooldown, 2 voices
  start();
  // Requests come at 0, 100, 200 and 300 ms. The spacing exceeds the cooldown, so the third and
  // fourth are refused by the cap: the first two sounds last until 500 and 600 ms.
  for (int i = 0; i < 4; ++i) {
    audio->play_sfx(S::SFX_HEAL);
    advance_ms(100);
  }
  EXPECT_EQ(audio->sounding_voices(S::SFX_HEAL), 2);
  EXPECT_EQ(playing_voices(), 2);
  run_for(0.5);  // both end
  EXPECT_EQ(audio->sounding_voices(S::SFX_HEAL), 0);
  EXPECT_EQ(playing_voices(), 0);
  audio->play_sfx(S::SFX_HEAL);
  EXPECT_EQ(audio->sounding_voices(S::SFX_HEAL), 1);
}

TEST_F(AudioDirectorTest, AFullPoolStealsTheVoiceAtTheCursor) {
  // 24 long sounds from ids whose caps add up to the pool size.
  const std::pair<const char*, int> fill[] = {
      {S::SFX_PROJECTILE_ARROW, 6}, {S::SFX_PROJECTILE_ACID, 5}, {S::SFX_PROJECTILE_FIREBALL, 4},
      {S::SFX_PROJECTILE_DEATH_SPELL, 4}, {S::SFX_PROJECTILE_GRENADE, 3},
      {S::SFX_IMPACT_FIRE_AOE, 2}};
  // Thirty seconds far outlasts the roughly 2.4 s that filling takes (24 steps of 101 ms), so no
  // voice falls free by itself.
  for (const auto& [id, n] : fill) provide(id, 30.0);
  provide(S::SFX_UI_CLICK, 30.0);
  start();
  for (const auto& [id, n] : fill)
    for (int k = 0; k < n; ++k) {
      audio->play_sfx(id);
      // Long enough to pass the cooldown of these sounds, so each request gets a voice.
      advance_ms(101);
    }
  ASSERT_EQ(playing_voices(), 24);
  // Every start moved the cursor on by one, so after 24 it is back at 0, where the oldest sound
  // plays.
  EXPECT_EQ(audio->pool_cursor(), 0);
  EXPECT_EQ(audio->voice_tag(0), S::SFX_PROJECTILE_ARROW);
  EXPECT_EQ(audio->sounding_voices(S::SFX_PROJECTILE_ARROW), 6);

  // The click is not among the filling sounds, so its own cap does not refuse it and it must take
  // a voice from another sound.
  audio->play_sfx(S::SFX_UI_CLICK);
  EXPECT_EQ(audio->voice_tag(0), S::SFX_UI_CLICK);
  EXPECT_EQ(audio->sounding_voices(S::SFX_PROJECTILE_ARROW), 5) << "the cut-off sound's count";
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_CLICK), 1);
  EXPECT_EQ(audio->pool_cursor(), 1);
  EXPECT_EQ(playing_voices(), 24);
  // The stolen voice plays the new sound from its beginning, not from where the arrow had got to.
  EXPECT_NEAR(audio->pool_voice(0)->get_playback_position(), 0.0, 1e-9);

  // Lets the click's cooldown pass. The cursor now points at voice 1, another arrow, so that count
  // drops from 5 to 4.
  advance_ms(40);
  audio->play_sfx(S::SFX_UI_CLICK);
  EXPECT_EQ(audio->voice_tag(1), S::SFX_UI_CLICK);
  EXPECT_EQ(audio->sounding_voices(S::SFX_PROJECTILE_ARROW), 4);
  EXPECT_EQ(audio->pool_cursor(), 2);
}

TEST_F(AudioDirectorTest, FreeVoicesAreTakenFromTheCursorOn) {
  provide(S::SFX_SHOP_BUY, 0.05);   // short
  provide(S::SFX_SHOP_HEAL, 10.0);  // long
  start();
  audio->play_sfx(S::SFX_SHOP_HEAL);  // voice 0
  audio->play_sfx(S::SFX_SHOP_BUY);   // voice 1
  run_for(0.2);                       // voice 1 is free again
  EXPECT_EQ(audio->pool_cursor(), 2);
  audio->play_sfx(S::SFX_SHOP_BUY);
  // Voice 1 is free and has a lower index, yet voice 2 is taken, so a search from 0 would fail
  // here.
  EXPECT_EQ(audio->voice_tag(2), S::SFX_SHOP_BUY) << "the search starts at the cursor";
  EXPECT_EQ(audio->pool_cursor(), 3);
  EXPECT_TRUE(audio->pool_voice(0)->is_playing());
}

TEST_F(AudioDirectorTest, PitchJitterStaysInsideItsBounds) {
  provide(S::SFX_ATTACK_DEFAULT, 0.01);
  provide(S::SFX_SHOP_BUY, 0.01);
  start();
  // A fixed seed makes the 200 draws the same in each run, so the spread checks below cannot fail
  // by chance.
  eng::global_rng().seed(1234);
  // Both start outside the jitter range on the wrong side, so the first draw replaces them.
  double lo = 2.0, hi = 0.0;
  for (int i = 0; i < 200; ++i) {
    audio->play_sfx(S::SFX_ATTACK_DEFAULT);
    // The cursor already points past the voice just used, so step back one. Adding the pool size
    // first keeps the result from going negative: cursor 0 gives (0 + 24 - 1) % 24 = 23.
    const int v = (audio->pool_cursor() + AudioDirector::SFX_POOL_VOICES - 1) % AudioDirector::SFX_POOL_VOICES;
    ASSERT_EQ(audio->voice_tag(v), S::SFX_ATTACK_DEFAULT);
    const double p = audio->pool_voice(v)->pitch_scale;
    EXPECT_GE(p, 0.96);
    EXPECT_LE(p, 1.04);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
    // One millisecond more than the 60 ms after which this sound is accepted again, so no round is
    // dropped.
    advance_ms(61);
  }
  // Staying within the bounds would also hold for a constant pitch; these two checks show that the
  // draws reach near both ends.
  EXPECT_LT(lo, 0.97);
  EXPECT_GT(hi, 1.03);
  audio->play_sfx(S::SFX_SHOP_BUY);
  const int v = (audio->pool_cursor() + AudioDirector::SFX_POOL_VOICES - 1) % AudioDirector::SFX_POOL_VOICES;
  EXPECT_EQ(audio->pool_voice(v)->pitch_scale, 1.0) << "no jitter, exactly 1";
}

TEST_F(AudioDirectorTest, PlacementAndVolumeOffset) {
  provide(S::SFX_SHOP_UNDO, 5.0);
  provide(S::SFX_SHOP_REROLL, 5.0);
  start();
  camera->position = {500, 300};
  // With no position given, the sound is placed at the current camera, which was moved away from
  // the fixture's default to tell the two apart.
  audio->play_sfx(S::SFX_SHOP_UNDO);
  EXPECT_EQ(audio->pool_voice(0)->get_global_position(), (eng::Vec2{500, 300})) << "at the camera";
  EXPECT_DOUBLE_EQ(audio->pool_voice(0)->volume_db, 0.0);
  audio->play_sfx(S::SFX_SHOP_REROLL, {100, 200}, -3.0);
  EXPECT_EQ(audio->pool_voice(1)->get_global_position(), (eng::Vec2{100, 200}));
  EXPECT_DOUBLE_EQ(audio->pool_voice(1)->volume_db, -3.0);

  // Without a camera the position falls back to the origin. The first two sounds last 5 s and
  // still play, so this one lands on voice 2.
  tree.set_current_camera(nullptr);
  advance_ms(250);
  audio->play_sfx(S::SFX_SHOP_UNDO);
  EXPECT_EQ(audio->pool_voice(2)->get_global_position(), (eng::Vec2{0, 0}));
}

TEST_F(AudioDirectorTest, SilentIdsAndMissingFiles) {
  start();
  // An empty or unknown id is ignored quietly; a known id whose file is missing is a different
  // case and gets a warning.
  audio->play_sfx("");
  audio->play_sfx("sfx_not_in_the_table");
  EXPECT_EQ(playing_voices(), 0);
  EXPECT_TRUE(warnings.empty());

  // Five attempts, spaced out in time, must give a single warning, so the missing file is
  // remembered. A failed attempt does not count as a play either, and the last play time stays
  // unset.
  for (int i = 0; i < 5; ++i) {
    audio->play_sfx(S::SFX_CHIP_PANIC);
    advance_ms(300);
  }
  EXPECT_EQ(playing_voices(), 0);
  EXPECT_EQ(audio->last_play_msec(S::SFX_CHIP_PANIC), AudioDirector::NEVER_PLAYED_MSEC);
  EXPECT_EQ(count_warnings("AudioDirector: SFX asset missing for id=sfx_chip_panic path=assets/audio/sfx/chips/panic/panic.mp3"), 1);
  EXPECT_FALSE(AudioDirector::has_usable_sfx(S::SFX_CHIP_PANIC));
  EXPECT_EQ(warnings.size(), 1u);

  // A file that exists but does not decode.
  const std::string bad = eng::fs::globalize(S::entry(S::SFX_CHIP_SHIELD)->path);
  std::filesystem::create_directories(std::filesystem::path(bad).parent_path());
  std::ofstream(bad) << "not audio";
  // Asking whether the sound is usable already tries to load it. The play that follows must not
  // report the same failure again, so the count stays at 1.
  EXPECT_FALSE(AudioDirector::has_usable_sfx(S::SFX_CHIP_SHIELD));
  audio->play_sfx(S::SFX_CHIP_SHIELD);
  EXPECT_EQ(count_warnings("AudioDirector: SFX failed to load id=sfx_chip_shield"), 1);
  EXPECT_FALSE(AudioDirector::has_usable_sfx(""));
}

TEST_F(AudioDirectorTest, ButtonsAreBoundOncePerSound) {
  struct FakeButton : eng::Object {
    eng::Signal<> pressed;
    eng::Signal<> mouse_entered;
  };
  provide(S::SFX_UI_CLICK, 5.0);
  provide(S::SFX_UI_HOVER, 5.0);
  start();
  FakeButton button;
  audio->attach_button_sfx(&button);
  audio->attach_button_sfx(&button);
  audio->attach_button_hover_sfx(&button);
  audio->attach_button_hover_sfx(&button);
  EXPECT_EQ(button.pressed.connection_count(), 1);
  EXPECT_EQ(button.mouse_entered.connection_count(), 1);
  button.pressed.emit();
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_CLICK), 1);
  button.mouse_entered.emit();
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_HOVER), 1);
  // A binding is identified by its sound as well as its button, so a different sound adds a
  // connection instead of being taken for a repeat.
  audio->attach_button_sfx(&button, S::SFX_UI_CONFIRM);
  EXPECT_EQ(button.pressed.connection_count(), 2) << "another sound is another binding";
  // A null button is accepted and does nothing. The type is spelled out because nullptr alone does
  // not let the compiler deduce it.
  audio->attach_button_sfx<FakeButton>(nullptr);
}

TEST_F(AudioDirectorTest, RealButtonsSoundOncePerTapAndOnPointerEntry) {
  provide(S::SFX_UI_CLICK, 5.0);
  provide(S::SFX_UI_HOVER, 5.0);
  start();
  auto* layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  auto* button = layer->add_new<eng::Button>("Go", "  Go  ");
  button->set_position({400, 300});
  button->set_size({200, 60});
  auto* locked = layer->add_new<eng::Button>("Locked", "  Locked  ");
  locked->set_position({400, 500});
  locked->set_size({200, 60});
  locked->set_disabled(true);
  for (eng::Button* b : {button, locked}) {
    audio->attach_button_sfx(b);
    audio->attach_button_hover_sfx(b);
  }
  // The buttons need their final rectangles before synthetic input can hit them.
  tree.get_gui().update_layout();
  eng::SyntheticInput input(tree);
  input.tap(button);  // a touch and the mouse press made from it: one press, one click
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_CLICK), 1);
  // Taken as a baseline because the tap itself may already have sounded the hover.
  const int hovers = audio->sounding_voices(S::SFX_UI_HOVER);
  run_for(0.2);  // past the hover sound's cooldown
  // This point lies in the locked button, which covers y 500 to 560, so a disabled button still
  // sounds its hover although it gives no click.
  input.move({500, 530});
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_HOVER), hovers + 1) << "entering sounds the hover";
  input.click(locked);
  EXPECT_EQ(audio->sounding_voices(S::SFX_UI_CLICK), 1) << "a disabled button is never pressed";
}

// ---- Music ----

TEST_F(AudioDirectorTest, MenuMusicFadesOutOnTheWallClockWhileTimeIsStopped) {
  start();
  audio->play_menu_music();
  eng::AudioPlayer* menu = audio->menu_player();
  EXPECT_TRUE(menu->is_playing());
  EXPECT_DOUBLE_EQ(menu->volume_db, 0.0);
  tree.time_scale = 0.0;
  audio->stop_music();
  EXPECT_FALSE(audio->is_menu_music_wanted());
  // Half of the 0.4 s fade from 0 to -80 dB, hence about -40.
  run_for(0.2);
  EXPECT_NEAR(menu->volume_db, -40.0, 3.0);
  EXPECT_TRUE(menu->is_playing());
  run_for(0.25);
  EXPECT_FALSE(menu->is_playing());
  EXPECT_DOUBLE_EQ(menu->volume_db, 0.0) << "reset for the next start";
  audio->stop_music();  // not playing: nothing
  EXPECT_FALSE(menu->is_playing());
}

TEST_F(AudioDirectorTest, MenuMusicWantedAgainDuringItsFadeOutKeepsPlaying) {
  start();
  audio->play_menu_music();
  audio->stop_music();
  run_for(0.2);
  audio->play_menu_music();
  // Longer than the rest of the old fade, so a stop still waiting at its end would show up here.
  run_for(0.5);
  EXPECT_TRUE(audio->menu_player()->is_playing());
  EXPECT_DOUBLE_EQ(audio->menu_player()->volume_db, 0.0);
}

// The duck ends the fade early, so the stop and volume reset due at the fade's end must happen at
// that moment; otherwise the unwanted music would play on.
TEST_F(AudioDirectorTest, ADuckCuttingAMenuFadeOutStillStopsTheMenuMusic) {
  start();
  audio->play_menu_music();
  audio->stop_music();
  run_for(0.1);
  audio->duck();
  EXPECT_FALSE(audio->menu_player()->is_playing());
  EXPECT_DOUBLE_EQ(audio->menu_player()->volume_db, 0.0);
  run_for(0.5);
  // The duck itself still runs to its end: -5 - 12 = -17.
  EXPECT_DOUBLE_EQ(bus_db("Music"), -17.0);
}

TEST_F(AudioDirectorTest, BattleMusicFollowsTheBattleState) {
  asset_wav("assets/audio/music/battle.wav", 4.0);
  start();
  audio->play_menu_music();
  audio->set_battle_music("assets/audio/music/battle.wav");
  eng::AudioPlayer* battle = audio->battle_player();
  ASSERT_NE(battle->get_stream(), nullptr);
  EXPECT_TRUE(battle->get_stream()->is_looping());
  EXPECT_FALSE(battle->is_playing()) << "not in battle yet";

  audio->set_in_battle(true);
  EXPECT_TRUE(battle->is_playing());
  // Outlasts the 0.4 s menu fade, which starts when the battle begins.
  run_for(0.5);
  EXPECT_FALSE(audio->menu_player()->is_playing()) << "menu music faded out";

  const double pos = battle->get_playback_position();
  audio->set_battle_music("assets/audio/music/battle.wav");  // same path: nothing
  EXPECT_NEAR(battle->get_playback_position(), pos, 1e-9);
  EXPECT_TRUE(battle->is_playing());

  // Leaving the battle stops its music at once and brings the menu music back without a further
  // call.
  audio->set_in_battle(false);
  EXPECT_FALSE(battle->is_playing());
  EXPECT_TRUE(audio->menu_player()->is_playing());

  // A path that fails to load clears the old stream, so the previous battle's music cannot return
  // in the next one.
  audio->set_battle_music("assets/audio/music/none.mp3");
  EXPECT_EQ(battle->get_stream(), nullptr);
  EXPECT_EQ(count_warnings("AudioDirector: failed to load battle music assets/audio/music/none.mp3"), 1);
  audio->set_battle_music("");
  EXPECT_EQ(battle->get_stream(), nullptr);
  // Entering a battle with no stream set is allowed and plays nothing.
  audio->set_in_battle(true);
  EXPECT_FALSE(battle->is_playing());
}

TEST_F(AudioDirectorTest, TransitionMusicOverridesMenuAndBattle) {
  asset_wav("assets/audio/music/battle.wav", 4.0);
  start();
  eng::AudioPlayer* tr = audio->transition_player();
  audio->set_battle_music("assets/audio/music/battle.wav");
  audio->set_in_battle(true);
  ASSERT_TRUE(audio->battle_player()->is_playing());

  audio->play_transition_music();
  EXPECT_TRUE(audio->is_transition_active());
  EXPECT_TRUE(tr->is_playing());
  EXPECT_FALSE(audio->battle_player()->is_playing());
  run_for(0.5);
  audio->play_transition_music();  // already active: it plays on, not again
  // About 0.5 s have passed; a restart by the second call would have put the position back near 0.
  EXPECT_GT(tr->get_playback_position(), 0.4);

  // Which music returns depends on the battle state: battle music here, menu music in the second
  // half of the test.
  audio->stop_transition_music();
  EXPECT_FALSE(tr->is_playing());
  EXPECT_TRUE(audio->battle_player()->is_playing()) << "back to the battle music";
  audio->stop_transition_music();  // not active: nothing
  EXPECT_TRUE(audio->battle_player()->is_playing());

  audio->set_in_battle(false);
  ASSERT_TRUE(audio->menu_player()->is_playing());
  audio->play_transition_music();
  EXPECT_FALSE(audio->menu_player()->is_playing()) << "stopped at once, no fade";
  audio->stop_transition_music();
  EXPECT_TRUE(audio->menu_player()->is_playing()) << "back to the menu music";
  // The cut left no lowered volume behind, so the menu music returns at full level.
  EXPECT_DOUBLE_EQ(audio->menu_player()->volume_db, 0.0);
}

// ---- Combat ambience ----

TEST_F(AudioDirectorTest, AmbienceFadesInAndOutOnTheWallClock) {
  provide(S::SFX_AMBIENT_MEDIEVAL, 2.0);
  provide(S::SFX_AMBIENT_MODERN, 2.0);
  start();
  eng::AudioPlayer* amb = audio->ambient_player();
  tree.time_scale = 0.0;
  audio->set_active_arena("medieval");
  EXPECT_EQ(audio->get_active_arena(), "medieval");
  ASSERT_NE(amb->get_stream(), nullptr);
  EXPECT_TRUE(amb->get_stream()->is_looping());
  EXPECT_FALSE(amb->is_playing()) << "inactive until the battle";

  audio->set_combat_ambient_active(true);
  EXPECT_TRUE(amb->is_playing());
  EXPECT_DOUBLE_EQ(amb->volume_db, -80.0);
  run_for(0.4);
  // Halfway through the 0.8 s fade from -80 to -9, which is -44.5 on a straight line.
  EXPECT_NEAR(amb->volume_db, (-80.0 + -9.0) / 2.0, 2.0);
  run_for(0.5);
  EXPECT_DOUBLE_EQ(amb->volume_db, -9.0) << "-13 dB plus the medieval trim";

  // The same theme again leaves the bed playing undisturbed.
  run_for(0.5);
  // Read after the fade is done, so the position alone tells whether the bed was restarted.
  const double pos = amb->get_playback_position();
  audio->set_active_arena("medieval");
  EXPECT_TRUE(amb->is_playing());
  EXPECT_NEAR(amb->get_playback_position(), pos, 1e-9);

  // Another era swaps the bed and fades the new one in to its own trim.
  audio->set_active_arena("modern");
  run_for(0.9);
  EXPECT_TRUE(amb->is_playing());
  // The base of -13 dB plus a trim of 15 for this era, against 4 for medieval.
  EXPECT_DOUBLE_EQ(amb->volume_db, 2.0);
  EXPECT_EQ(amb->get_stream()->get_path(), S::entry(S::SFX_AMBIENT_MODERN)->path);

  audio->set_combat_ambient_active(false);
  // The bed still plays 0.3 s into the fade-out and has stopped by 0.6 s, so it ends with a fade
  // and not a cut.
  run_for(0.3);
  EXPECT_TRUE(amb->is_playing());
  run_for(0.3);
  EXPECT_FALSE(amb->is_playing());
  audio->set_combat_ambient_active(false);  // unchanged: nothing
}

TEST_F(AudioDirectorTest, AmbienceOfAThemeWithoutABedOrFile) {
  provide(S::SFX_AMBIENT_PREHISTORIC, 2.0);
  start();
  eng::AudioPlayer* amb = audio->ambient_player();
  // The reverse order to the test above: activated first, with no arena chosen, so choosing one
  // must start the bed by itself.
  audio->set_combat_ambient_active(true);
  audio->set_active_arena("prehistoric");
  run_for(1.0);
  EXPECT_TRUE(amb->is_playing());
  // This era has no trim, so the volume is the base of -13 dB.
  EXPECT_DOUBLE_EQ(amb->volume_db, -13.0);

  audio->set_active_arena("xeno");  // no bed: the ambience stops
  EXPECT_FALSE(amb->is_playing());
  EXPECT_EQ(amb->get_stream(), nullptr);
  EXPECT_EQ(audio->get_ambient_path(), "");
  audio->set_active_arena("");  // also no bed: nothing changes
  EXPECT_EQ(audio->get_active_arena(), "");

  // Unlike "xeno", this theme has a bed in the table, so the missing file is worth a warning. The
  // result is the same: no stream and nothing playing.
  audio->set_active_arena("undead");  // its file is missing
  EXPECT_EQ(amb->get_stream(), nullptr);
  EXPECT_FALSE(amb->is_playing());
  EXPECT_EQ(count_warnings("AudioDirector: ambient bed asset missing id=sfx_ambient_undead path=" +
                           S::entry(S::SFX_AMBIENT_UNDEAD)->path),
            1);
}

TEST_F(AudioDirectorTest, TransitionStopsTheAmbienceAtOnce) {
  provide(S::SFX_AMBIENT_UNDEAD, 2.0);
  start();
  audio->set_active_arena("undead");
  audio->set_combat_ambient_active(true);
  // Still inside the 0.8 s fade-in, so the transition has to end a running fade as well as the
  // sound.
  run_for(0.2);
  audio->play_transition_music();
  EXPECT_FALSE(audio->ambient_player()->is_playing());
  EXPECT_TRUE(audio->is_combat_ambient_active()) << "the flags are left as they are";
  // Longer than the whole fade-in, giving a fade left running the time to show itself.
  run_for(1.0);
  EXPECT_FALSE(audio->ambient_player()->is_playing()) << "no fade brings it back";
}

}  // namespace
