// The chaos flow checks: how chaos mode is set up, paused, left and entered again, and the menu
// card that leads to it. They only report: each ends with its closing line and exit code 0.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "devscenes/chaos_verify_common.h"
#include "app/main_scene.h"
#include "engine/core/math.h"

// Keeps a settings file of the user folder as it was: its bytes are read at the start and
// written back (or the file removed when there was none) by restore.
class UserFileKeeper {
 public:
  explicit UserFileKeeper(std::string path);
  ~UserFileKeeper() { restore(); }
  // False when the file is there but could not be read: nothing is kept (restore leaves the
  // file alone) and the scene must not start.
  bool kept() const { return _armed; }
  bool restore();

 private:
  std::string _path;
  std::optional<std::string> _bytes;
  bool _armed = true;
};

class ChaosSetupFlowVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosSetupFlowVerifySim();
  void _ready() override;

 protected:
  void script() override;
  bool restarts() const override { return false; }

 private:
  double _time_scale_before_pause = 0.0;
  std::string _theme_noted;
  std::string _expected_first_def;
  // The speed control saves the chosen step in the preferences.
  std::unique_ptr<UserFileKeeper> _prefs;
};

// Mounts a second chaos scene the way the main scene does (hidden, no auto-start) and checks
// what survives a return to the menu. The frame's own chaos scene is let go at once.
class ChaosReentryVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosReentryVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }

 private:
  eng::Handle<ChaosDirector> _chaos;
  bool _returned = false;
  double _elapsed_noted = 0.0;
};

// The real main scene, started as the program starts (menu first, no run, no save slot
// written), entering chaos mode and coming back: its own arena must be hidden meanwhile.
class MainArenaChaosBleedVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  MainArenaChaosBleedVerifySim();
  void _ready() override;

 protected:
  void script() override;
  bool restarts() const override { return false; }

 private:
  eng::Handle<Main> _main;
  // The main scene's start-up and the chaos set-up read and may write these.
  std::unique_ptr<UserFileKeeper> _prefs;
  std::unique_ptr<UserFileKeeper> _settings;
};

class ChaosMenuWiringVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosMenuWiringVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }
};

class ChaosModeVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  // A folder inside the user folder; --screenshot-dir=NAME names another one there.
  static constexpr const char* DEFAULT_SCREENSHOT_DIR = "chaos_mode_verify_shots";
  ChaosModeVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }

 private:
  void _screenshot(const std::string& name);
  std::string _shot_dir;
  std::vector<std::pair<eng::Handle<Unit>, eng::Vec2>> _noted;
};
