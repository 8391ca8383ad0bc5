// The engine's audio layer on the null output: decoding, the stream cache, buses and sends,
// and the players' tracking on the wall clock (positions, ends, loops, attenuation, pan).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "audio/audio_fixture.h"
#include "engine/audio/audio_internal.h"

namespace {

// Fixture for players in a live tree, where time advances only through frame() and run_for(). The
// tree owns the players that add_player returns, and the path given must already exist as a file;
// asset_wav writes one and returns its path, so the two calls nest.
class EngineAudioTest : public AudioTestBase {
 protected:
  eng::AudioPlayer* add_player(const std::string& asset_path) {
    auto* p = tree.get_root()->add_new<eng::AudioPlayer>("Player");
    p->set_stream(eng::AudioStream::load(asset_path));
    return p;
  }
};

TEST(AudioDecibels, ConversionsBothWays) {
  struct Case {
    double db;
    double linear;
  };
  // Gain is 10^(db/20): -6.0206 dB gives 0.5, and -40 dB gives 0.01.
  const Case cases[] = {{0.0, 1.0}, {-6.0206, 0.5}, {20.0, 10.0}, {-40.0, 0.01}, {-80.0, 1e-4}};
  for (const Case& c : cases) {
    // The tolerance scales with the expected gain, so 1e-4 is checked as strictly as 10.0.
    EXPECT_NEAR(eng::db_to_linear(c.db), c.linear, c.linear * 1e-4) << c.db;
    EXPECT_NEAR(eng::linear_to_db(c.linear), c.db, 1e-3) << c.linear;
  }
  // Negative infinity is true silence, and NaN also becomes silence so that it cannot spread
  // through later gain products. The reverse direction maps a gain of zero to negative infinity.
  EXPECT_EQ(eng::db_to_linear(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(eng::db_to_linear(std::nan("")), 0.0);
  EXPECT_TRUE(std::isinf(eng::linear_to_db(0.0)) && eng::linear_to_db(0.0) < 0);
}

TEST_F(EngineAudioTest, DecodesWaveOggAndMp3WithTheirLengths) {
  const std::string dir = asset_dir.path() + "/assets/fmt/";
  write_test_wav(dir + "tone.wav", 0.5, 8000, 2);
  ASSERT_TRUE(write_test_ogg(dir + "tone.ogg", 0.75, 22050, 2));
  ASSERT_TRUE(write_test_mp3(dir + "tone.mp3", 1.0, 22050, 1));
  // The contents decide the decoder, not the name.
  std::filesystem::copy_file(dir + "tone.mp3", dir + "misnamed.wav");

  struct Case {
    const char* path;
    eng::AudioStream::Format format;
    int rate;
    int channels;
    double seconds;
    double tolerance;
  };
  std::vector<Case> cases{
      {"assets/fmt/tone.wav", eng::AudioStream::Format::WAV, 8000, 2, 0.5, 1e-9},
      {"assets/fmt/tone.ogg", eng::AudioStream::Format::OGG_VORBIS, 22050, 2, 0.75, 0.01},
  };
  // The lossy formats get a wider tolerance because encoders work in whole blocks. At 22050 Hz an
  // MP3 frame holds 576 samples, about 0.026 s, so 0.06 s leaves room for just over two of them.
  cases.push_back({"assets/fmt/tone.mp3", eng::AudioStream::Format::MP3, 22050, 1, 1.0, 0.06});
  cases.push_back({"assets/fmt/misnamed.wav", eng::AudioStream::Format::MP3, 22050, 1, 1.0, 0.06});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto s = eng::AudioStream::load(c.path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_format(), c.format);
    EXPECT_EQ(s->get_mix_rate(), c.rate);
    EXPECT_EQ(s->get_channels(), c.channels);
    EXPECT_NEAR(s->get_length(), c.seconds, c.tolerance);
    EXPECT_EQ(s->is_compressed(), c.format != eng::AudioStream::Format::WAV);
    EXPECT_FALSE(s->is_looping());
    // The samples decode to exactly the length the header promised, and are not silence.
    const std::vector<int16_t>* pcm = s->data()->pcm();
    ASSERT_NE(pcm, nullptr);
    // Samples are interleaved, so the count is frames times channels: the wave file has 0.5 s *
    // 8000 = 4000 frames and 8000 samples.
    EXPECT_EQ(pcm->size(), static_cast<size_t>(s->get_frame_count() * c.channels));
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : *pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 2000);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(EngineAudioTest, RefusesMissingAndGarbageFiles) {
  const std::string dir = asset_dir.path() + "/assets/bad/";
  std::filesystem::create_directories(dir);
  for (const char* name : {"noise.wav", "noise.ogg", "noise.mp3"}) {
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    std::fputs("this is not a sound file at all, just some text", f);
    std::fclose(f);
  }
  // The last path is the directory itself, which must be refused like a broken file.
  for (const char* path : {"assets/bad/missing.mp3", "assets/bad/noise.wav",
                           "assets/bad/noise.ogg", "assets/bad/noise.mp3", "assets/bad"}) {
    std::string err;
    // Passing an error string selects the quiet form; the call without one further down logs a
    // warning instead.
    EXPECT_EQ(eng::AudioStream::load(path, &err), nullptr) << path;
    EXPECT_FALSE(err.empty()) << path;
  }
  EXPECT_TRUE(warnings.empty()) << "the quiet form only reports through the error";
  EXPECT_EQ(eng::AudioStream::load("assets/bad/missing.mp3"), nullptr);
  EXPECT_EQ(count_warnings("AudioStream: cannot load 'assets/bad/missing.mp3'"), 1);
}

TEST_F(EngineAudioTest, CacheSharesFileDataButNotLoopSettings) {
  asset_wav("assets/a.wav", 0.25);
  // Compared as a difference, so files already held by the cache do not matter.
  const int before = eng::AudioStream::cached_file_count();
  auto a = eng::AudioStream::load("assets/a.wav");
  auto b = eng::AudioStream::load("res://assets/a.wav");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->data(), b->data());
  EXPECT_EQ(eng::AudioStream::cached_file_count(), before + 1);
  // The loop flag belongs to the stream handle, not to the shared file data, so b stays unlooped.
  a->loop = true;
  EXPECT_TRUE(a->is_looping());
  EXPECT_FALSE(b->is_looping());
  // Both handles have to go before the count drops: the cache alone does not keep file data alive.
  a.reset();
  b.reset();
  EXPECT_EQ(eng::AudioStream::cached_file_count(), before) << "unused files leave memory";
}

TEST_F(EngineAudioTest, WaveSamplerLoopIsReadAsAForwardLoop) {
  // The last two arguments are the loop's first and last frame. At 8000 Hz, 2000 to 5999 covers
  // 0.25 s to 0.75 s of the one-second file.
  write_test_wav(eng::fs::globalize("assets/loop.wav"), 1.0, 8000, 1, 2000, 5999);
  auto s = eng::AudioStream::load("assets/loop.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->loop_mode, eng::AudioStream::LoopMode::FORWARD);
  EXPECT_EQ(s->loop_begin, 2000);
  // A wave file's loop end names the last frame played, while an exclusive end would be one
  // higher; either reading is accepted.
  EXPECT_GE(s->loop_end, 5999);
  EXPECT_LE(s->loop_end, 6000);
  EXPECT_TRUE(s->is_looping());

  // Playing it wraps inside the loop region and never ends.
  auto* p = tree.get_root()->add_new<eng::AudioPlayer>("Loop");
  p->set_stream(s);
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  ASSERT_TRUE(p->play());
  // Playback reaches 0.75 s once and then repeats a 0.5 s region. After 3.0 s it stands at 0.25 +
  // (2.75 mod 0.5) = 0.5 s, well away from both edges of the region.
  run_for(3.0);
  EXPECT_TRUE(p->is_playing());
  EXPECT_EQ(finished, 0);
  EXPECT_GE(p->get_playback_position(), 0.25);
  EXPECT_LT(p->get_playback_position(), 0.75);
}

TEST(AudioBuses, SendsMuteAndGainThroughTheChain) {
  using eng::AudioServer;
  // Buses are global state, not part of a fixture, so the test resets them at both ends to keep
  // its volumes and sends out of other tests.
  AudioServer::reset_buses();
  EXPECT_EQ(AudioServer::get_bus_count(), 1);
  EXPECT_EQ(AudioServer::get_bus_index("Master"), 0);
  const int music = AudioServer::add_bus("Music");
  const int sub = AudioServer::add_bus("Sub", "Music");
  EXPECT_EQ(AudioServer::add_bus("Music"), music) << "a name is not added twice";
  // An empty name is refused with -1, which is never a valid bus index.
  EXPECT_EQ(AudioServer::add_bus(""), -1);
  EXPECT_EQ(AudioServer::get_bus_send(music), "Master");
  EXPECT_EQ(AudioServer::get_bus_send(sub), "Music");

  AudioServer::set_bus_volume_db("Master", -6.0206);
  AudioServer::set_bus_volume_db(music, -6.0206);
  AudioServer::set_bus_volume_db(sub, 0.0);
  // A bus gain is the product along its sends up to Master: Sub 1.0 * Music 0.5 * Master 0.5 =
  // 0.25.
  EXPECT_NEAR(AudioServer::get_bus_gain("Sub"), 0.25, 1e-4);
  EXPECT_NEAR(AudioServer::get_bus_gain("Music"), 0.25, 1e-4);
  EXPECT_NEAR(AudioServer::get_bus_gain("NoSuchBus"), 0.5, 1e-4) << "unknown buses play on Master";

  AudioServer::set_bus_mute(music, true);
  // Muting a bus in the middle silences what is sent through it, although Sub itself is not muted.
  EXPECT_EQ(AudioServer::get_bus_gain("Sub"), 0.0);
  AudioServer::set_bus_mute(music, false);

  // A send loop cannot hang the mixer: it ends at Master.
  AudioServer::set_bus_send(music, "Sub");
  EXPECT_NEAR(AudioServer::get_bus_gain("Sub"), 0.25, 1e-4);
  EXPECT_FALSE(AudioServer::set_bus_send(0, "Music")) << "Master sends nowhere";
  // An index out of range and a NaN volume are refused with false.
  EXPECT_FALSE(AudioServer::set_bus_volume_db(42, 0.0));
  EXPECT_FALSE(AudioServer::set_bus_volume_db("Music", std::nan("")));
  AudioServer::reset_buses();
}

TEST_F(EngineAudioTest, PlayerTracksPlaybackOnTheWallClockEvenWhenTimeStops) {
  auto* p = add_player(asset_wav("assets/half.wav", 0.5));
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  // Tree time stands still, yet the sound must still advance and end, because playback follows
  // real time.
  tree.time_scale = 0.0;
  ASSERT_TRUE(p->play());
  EXPECT_TRUE(p->is_playing());
  run_for(0.25);
  // Positions move in whole frames, so the result may be off by one frame at 60 Hz.
  EXPECT_NEAR(p->get_playback_position(), 0.25, 1.0 / 60.0 + 1e-9);
  EXPECT_TRUE(p->is_playing());
  // 0.25 s + 0.3 s passes the end of the 0.5 s file.
  run_for(0.3);
  EXPECT_FALSE(p->is_playing());
  EXPECT_EQ(finished, 1);
  run_for(0.5);
  EXPECT_EQ(finished, 1) << "finished once";
}

TEST_F(EngineAudioTest, PitchScalesPlaybackSpeed) {
  auto* fast = add_player(asset_wav("assets/one.wav", 1.0));
  auto* slow = add_player("assets/one.wav");
  // Pitch divides the duration: the fast player needs 0.5 s and the slow one 2.0 s. After 0.6 s
  // the first has ended and the second stands at 0.6 * 0.5 = 0.3 s; at 2.1 s both are done.
  fast->pitch_scale = 2.0;
  slow->pitch_scale = 0.5;
  fast->play();
  slow->play();
  run_for(0.6);
  EXPECT_FALSE(fast->is_playing());
  EXPECT_TRUE(slow->is_playing());
  EXPECT_NEAR(slow->get_playback_position(), 0.3, 0.02);
  run_for(1.5);
  EXPECT_FALSE(slow->is_playing());
}

TEST_F(EngineAudioTest, StopRestartAndStreamChanges) {
  auto* p = add_player(asset_wav("assets/short.wav", 0.2));
  int finished = 0;
  p->finished.connect([&] { ++finished; });

  p->play();
  run_for(0.1);
  p->stop();
  EXPECT_FALSE(p->is_playing());
  // Waits well past the natural end of the 0.2 s file, so an end signal that was merely late would
  // show up.
  run_for(0.5);
  EXPECT_EQ(finished, 0) << "a stop is not an end";

  p->play();
  run_for(0.1);
  p->play();  // restarts from the start
  EXPECT_NEAR(p->get_playback_position(), 0.0, 1e-9);
  // The two runs add up to 0.25 s, more than the file's length, so the sound still plays only
  // because the second play() went back to zero.
  run_for(0.15);
  EXPECT_TRUE(p->is_playing());
  run_for(0.1);
  EXPECT_EQ(finished, 1);

  p->play();
  // Replacing the stream counts as a stop, not an end: the finished count stays at 1 and reaches 2
  // only with the next full playback.
  p->set_stream(eng::AudioStream::load(asset_wav("assets/other.wav", 0.2)));
  EXPECT_FALSE(p->is_playing()) << "a new stream stops the old sound";

  // A handler may start the next sound from inside finished.
  p->finished.connect([&] {
    if (finished == 2) p->play();
  });
  p->play();
  run_for(0.25);
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(p->is_playing());
}

TEST_F(EngineAudioTest, LoopFlagOfThePlayerOverridesTheStream) {
  auto* p = add_player(asset_wav("assets/beat.wav", 0.2));
  p->loop = true;
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  p->play();
  // Five full passes of 0.2 s and a quarter of the sixth: 1.05 - 1.0 = 0.05 s. The wraps emit no
  // finished signal.
  run_for(1.05);
  EXPECT_TRUE(p->is_playing());
  EXPECT_EQ(finished, 0);
  EXPECT_NEAR(p->get_playback_position(), 0.05, 1.0 / 60.0 + 1e-9);
}

TEST_F(EngineAudioTest, PlayNeedsAStreamAndTheTree) {
  auto* no_stream = tree.get_root()->add_new<eng::AudioPlayer>("Empty");
  EXPECT_FALSE(no_stream->play());
  eng::AudioPlayer detached;
  detached.set_stream(eng::AudioStream::load(asset_wav("assets/x.wav", 0.2)));
  EXPECT_FALSE(detached.play());
  // The two refused calls above produce one such warning between them.
  EXPECT_EQ(count_warnings("AudioPlayer: play of"), 1);

  // Leaving the tree stops the sound.
  auto* p = add_player("assets/x.wav");
  p->play();
  // remove_child returns ownership, which keeps the player alive so that its state can still be
  // read.
  auto owned = tree.get_root()->remove_child(p);
  EXPECT_FALSE(static_cast<eng::AudioPlayer*>(owned.get())->is_playing());
}

TEST_F(EngineAudioTest, BusChangesReachPlayingSoundsAtOnce) {
  eng::AudioServer::add_bus("Sfx");
  auto* p = add_player(asset_wav("assets/b.wav", 2.0));
  p->bus = "Sfx";
  p->volume_db = -6.0206;
  p->play();
  // No frame runs between the bus changes and the reads, so the gain has to follow the buses
  // directly. Player and bus multiply: 0.5 * 1.0 here, then 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(p->get_output_gain(), 0.5, 1e-4);
  eng::AudioServer::set_bus_volume_db("Sfx", -6.0206);
  EXPECT_NEAR(p->get_output_gain(), 0.25, 1e-4);
  eng::AudioServer::set_bus_mute(0, true);
  EXPECT_EQ(p->get_output_gain(), 0.0);
}

TEST_F(EngineAudioTest, PositionalPlayerFadesWithDistanceAndPans) {
  asset_wav("assets/pos.wav", 5.0);
  auto* p = tree.get_root()->add_new<eng::AudioPlayer2D>("Pos");
  p->set_stream(eng::AudioStream::load("assets/pos.wav"));
  p->max_distance = 1200.0;
  const eng::Vec2 listener = camera->position;

  struct Case {
    eng::Vec2 offset;
    double attenuation;
    double gain;
    double pan;
  };
  // Gain is (1 - distance / max_distance) ^ attenuation: at 600 of 1200 it is 0.5, and 0.25 with
  // exponent 2. Pan is the horizontal offset over 960, half the default view width, clamped to the
  // range -1 to 1: 1200 / 960 = 1.25 becomes 1.0. A vertical offset lowers the gain but leaves the
  // pan at 0.
  const Case cases[] = {
      {{0, 0}, 1.0, 1.0, 0.0},          {{600, 0}, 1.0, 0.5, 600.0 / 960.0},
      {{-600, 0}, 2.0, 0.25, -0.625},   {{0, 900}, 1.0, 0.25, 0.0},
      {{1200, 0}, 1.0, 0.0, 1.0},       {{2000, 0}, 1.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    p->position = listener + c.offset;
    p->attenuation = c.attenuation;
    p->play();
    frame();
    EXPECT_NEAR(p->get_output_gain(), c.gain, 1e-9) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(p->get_output_pan(), c.pan, 1e-9) << c.offset.x << "," << c.offset.y;
    EXPECT_TRUE(p->is_playing()) << "an inaudible sound still plays";
  }

  // The listener follows the camera, and zoom narrows the panning width.
  camera->position = {3000, 540};
  camera->zoom = {2.0, 2.0};
  // The source is 240 units right of the camera, so the gain is 1 - 240 / 1200 = 0.8. Zoom 2
  // halves the panning width to 480, giving 240 / 480 = 0.5, but does not change the distance used
  // for the gain.
  p->position = {3240, 540};
  p->attenuation = 1.0;
  frame();
  EXPECT_NEAR(p->get_output_gain(), 0.8, 1e-9);
  EXPECT_NEAR(p->get_output_pan(), 0.5, 1e-9);
}

TEST_F(EngineAudioTest, ListenerWithoutCameraIsTheDefaultViewCentre) {
  tree.set_current_camera(nullptr);
  auto* p = tree.get_root()->add_new<eng::AudioPlayer2D>("Pos");
  // The centre of a 1920 by 1080 view.
  EXPECT_EQ(p->listener_position(), (eng::Vec2{960.0, 540.0}));
}

TEST(AudioOutput, HeadlessInitUsesTheNullOutput) {
  eng::AudioServer::init(true);
  EXPECT_TRUE(eng::AudioServer::is_initialized());
  EXPECT_TRUE(eng::AudioServer::is_null_output());
  EXPECT_EQ(eng::AudioServer::output_name(), "null");
  eng::AudioServer::shutdown();
  EXPECT_FALSE(eng::AudioServer::is_initialized());
}

// The OpenAL path end to end through OpenAL Soft's file-writing device, when the library
// offers it: sources, buffers (with loop points), reopening and closing while sounds play.
TEST_F(EngineAudioTest, OpenALOutputRendersWhenADeviceOpens) {
  // The configuration sends OpenAL Soft's output to a file in the test's temporary folder, so no
  // sound hardware is needed.
  const std::string conf = user_dir.path() + "/alsoft.conf";
  const std::string out = user_dir.path() + "/mix.wav";
  {
    FILE* f = std::fopen(conf.c_str(), "w");
    std::fprintf(f, "[general]\ndrivers=wave\n[wave]\nfile=%s\n", out.c_str());
    std::fclose(f);
  }
  // Both variables have to be set before init, since the library reads them when it starts up.
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  eng::AudioServer::init(false);
  unsetenv("ALSOFT_DRIVERS");
  // Init falls back to the null output when no device opens. The server is closed again before
  // skipping, so the next test starts without it.
  if (eng::AudioServer::is_null_output()) {
    eng::AudioServer::shutdown();
    GTEST_SKIP() << "no OpenAL device could be opened here";
  }
  // Loops from 0.125 s to 0.375 s, so this player keeps going while the 0.2 s sound ends on its
  // own within the 0.4 s that are run.
  write_test_wav(eng::fs::globalize("assets/al_loop.wav"), 0.5, 8000, 1, 1000, 3000);
  auto* a = add_player(asset_wav("assets/al.wav", 0.2));
  auto* b = add_player("assets/al_loop.wav");
  auto* c = tree.get_root()->add_new<eng::AudioPlayer2D>("Pos");
  c->set_stream(eng::AudioStream::load("assets/al.wav"));
  c->position = camera->position + eng::Vec2{300, 0};
  EXPECT_TRUE(a->play());
  EXPECT_TRUE(b->play());
  EXPECT_TRUE(c->play());
  run_for(0.1);
  eng::AudioServer::init(false);  // reopened while playing: the sounds carry on
  EXPECT_TRUE(b->is_playing());
  run_for(0.3);
  EXPECT_FALSE(a->is_playing());
  EXPECT_TRUE(b->is_playing());
  b->set_stream(nullptr);  // its file data goes away while the output holds a buffer of it
  // Shut down while c may still hold an output source; stopping c afterwards checks that a player
  // copes with an output that is already gone.
  eng::AudioServer::shutdown();
  c->stop();
  EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
}

}  // namespace
