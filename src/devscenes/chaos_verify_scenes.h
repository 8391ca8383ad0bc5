// The chaos verification scenes for upgrades, recruits and enemy entry. Each builds the real
// chaos scene, fields a small squad by hand, calls the director's internals, prints its
// findings under its tag and quits with 0 when every check held, else 1.
#pragma once
#include "devscenes/chaos_verify_common.h"

class ChaosChainStrikeUpgradeVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosChainStrikeUpgradeVerifySim();

 protected:
  void script() override;

 private:
  ChipRef _real;
  ChipRef _signature;
  eng::Handle<Unit> _berserker;
};

class ChaosToxinUpgradeVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosToxinUpgradeVerifySim();

 protected:
  void script() override;

 private:
  ChipRef _toxin;
  eng::Handle<Unit> _first;
  ChipRef _first_toxin;
};

class ChaosUpgradeStuckVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosUpgradeStuckVerifySim();

 protected:
  void script() override;

 private:
  ChipRef _real;
};

class ChaosUpgradeReinforceFanoutVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosUpgradeReinforceFanoutVerifySim();

 protected:
  void script() override;
};

class ChaosRecruitReinforceOverlapVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  static constexpr int PAUSES_TO_CHECK = 40;
  ChaosRecruitReinforceOverlapVerifySim();

 protected:
  void script() override;

 private:
  int _collisions = 0;
};

class ChaosRecruitUnlockPoolVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  ChaosRecruitUnlockPoolVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }
};

class HolderBacklinePortalOffsetVerifySim : public chaos_verify::ChaosVerifyScene {
 public:
  HolderBacklinePortalOffsetVerifySim();

 protected:
  void script() override;
  bool restarts() const override { return false; }
};
