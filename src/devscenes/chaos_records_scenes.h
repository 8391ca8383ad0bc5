// The chaos records and rewards checks: what a finished chaos run leaves behind (the end panel,
// the essence it pays, the chaos records and the records screen) and how the menu gates the
// mode. They print what they find and always end with their done line and exit code 0; the
// player's meta record is put back (or removed again) before they quit.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "devscenes/chaos_verify_common.h"
#include "engine/ui/container.h"

class ChaosStatsRecordsVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosStatsRecordsVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }

 private:
  eng::Handle<ChaosDirector> _card_director;
};

class ChaosEssenceFormulaVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosEssenceFormulaVerifySim();

 protected:
  void script() override;
};

class ChaosUnlockGateVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosUnlockGateVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }
};

// Works on a record of its own and writes nothing, so it needs no chaos scene and no backup.
class ChaosRecordsOverflowDiagSim : public eng::Control {
 public:
  static constexpr const char* TAG = "[ChaosRecordsOverflowDiag]";
  static constexpr double PHONE_SCALE = 1.4;
  ChaosRecordsOverflowDiagSim();
  void _ready() override;
  void _process(double delta) override;

 private:
  std::deque<std::function<void()>> _steps;
};
