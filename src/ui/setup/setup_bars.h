// The three bars that frame the set-up's steps: the squad strip of five slot cards at the top,
// the action bar of six buttons at the bottom, and a three-step progress header that the set-up
// keeps a reference for but does not place itself. The bars draw and report; the set-up screen
// owns the squad, the selection and which buttons show.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

class UnitCard;

class SquadStrip : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/common/SquadStrip";
  static constexpr int SQUAD_SIZE = 5;
  static constexpr double _CARD_FLOOR_SCALE = 0.75;
  // Room the phone fit keeps beside the row: both sides of the screen margin, the strip's own
  // padding and a safety gap (2 x (28 + 38 + 16)).
  static constexpr double _FIT_SIDE_ROOM = 164.0;

  SquadStrip();

  // Minimum card sizes in the squad step and in the skills step (design units times the scale).
  eng::Vec2 card_size;
  eng::Vec2 card_size_full;

  // The five cards in slot order, made with the strip.
  std::vector<UnitCard*> get_cards() const;
  void set_chip_step_mode(bool full);
  // Scales the cards down to fit the width on phones (never below 75%); 1.0 on desktops.
  void refresh_fit();
  void select_slot(int index, int active_slots = SQUAD_SIZE);
  // Asks for one fit at the end of this frame, however often it is asked.
  void _queue_fit();
  double current_scale() const { return _scale; }
  eng::Control* sizer(int index) const;

  eng::Signal<UnitCard*> card_selected;
  eng::Signal<UnitCard*, int> slot_cleared;
  eng::Signal<UnitCard*> unit_cleared;

  int _selected_idx = 0;
  bool _fit_pending = false;
  int _fit_count = 0;  // fits run so far, for tests of the queue

  void _ready() override;
  const char* get_class() const override { return "SquadStrip"; }

 private:
  std::vector<eng::Handle<UnitCard>> _cards;
  std::vector<eng::Handle<eng::Control>> _sizers;
  eng::Handle<eng::HBoxContainer> _row;
  double _scale = 1.0;
};

class ActionBar : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/common/ActionBar";
  static constexpr int _FONT_FLOOR = 14;
  static constexpr int DEFAULT_FONT_SIZE = 22;
  static constexpr double _FIT_SIDE_ROOM = 88.0;  // 2 x (28 + 16)
  static constexpr int FALLBACK_SEPARATION = 12;

  ActionBar();

  eng::Button* main_menu_btn = nullptr;
  eng::Button* random_squad_btn = nullptr;
  eng::Button* back_btn = nullptr;
  eng::Button* randomise_chips_btn = nullptr;
  eng::Button* next_btn = nullptr;
  eng::Button* start_btn = nullptr;

  eng::Signal<> main_menu_pressed;
  eng::Signal<> random_squad_pressed;
  eng::Signal<> back_pressed;
  eng::Signal<> randomise_chips_pressed;
  eng::Signal<> next_pressed;
  eng::Signal<> start_pressed;

  // Phones: lowers the font of the shown buttons step by step (down to 14) until they fit the
  // screen width in one row. Nothing on desktops.
  void refresh_mobile_fit();
  // The six buttons in the order of the table: main menu, random squad, back, random skills,
  // next, start.
  std::array<eng::Button*, 6> buttons() const;

  void _ready() override;
  const char* get_class() const override { return "ActionBar"; }

 private:
  bool _started = false;
};

class HeaderBar : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/common/HeaderBar";
  static constexpr int _STEP_COUNT = 3;
  static inline const std::array<const char*, 3> _STEP_LABELS = {"BUILD SQUAD", "ASSIGN SKILLS", "BATTLE"};

  HeaderBar();

  // Shows the step (0-based). The tip is accepted and not shown.
  void set_step(int step, const std::string& tip = {});
  // "STEP 2 OF 3 · ASSIGN SKILLS"
  static std::string subtitle_for(int step);
  int _current_step = 0;

  void _ready() override;
  const char* get_class() const override { return "HeaderBar"; }
};
