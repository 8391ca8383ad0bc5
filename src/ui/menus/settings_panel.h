// SettingsPanel: the four sound volumes as whole-percent sliders and the build's version line.
// The audio service stores, applies and saves the volumes in decibels; the page only converts
// and calls its setters, and showing the page writes nothing.
#pragma once
#include <map>
#include <string>

#include "engine/ui/container.h"
#include "engine/core/signal.h"

class MenuButton;
namespace eng {
class HSlider;
class Label;
}  // namespace eng

class SettingsPanel : public eng::VBoxContainer {
 public:
  static constexpr double MIN_AUDIBLE_DB = -40.0;
  static constexpr double MUTE_DB = -80.0;

  SettingsPanel();

  // Moves every slider to the percent of the volume the audio service holds now.
  void refresh_sliders();

  // 0% at or below -40 dB, else 100 x 10^(dB / 20) within 0..100 (not rounded).
  static double db_to_percent(double db);
  // -80 dB for 0% or less, else 20 x log10(percent / 100).
  static double percent_to_db(double percent);
  // "v%s (%d)" of the build's version name and number.
  static std::string version_text();

  eng::HSlider* slider(const std::string& key) const;
  eng::Label* value_label(const std::string& key) const;

  eng::Signal<> back_pressed;

  void _ready() override;
  const char* get_class() const override { return "SettingsPanel"; }

 private:
  struct Row {
    const char* key;
    const char* text;
    double (*get)();
    void (*set)(double);
  };
  static const Row ROWS[4];
  void _add_row(const Row& row);
  void _on_slider_changed(const Row& row, double percent);

  eng::VBoxContainer* _sliders = nullptr;
  eng::VBoxContainer* _toggles = nullptr;
  eng::Label* _version = nullptr;
  MenuButton* _back_btn = nullptr;
  std::map<std::string, eng::HSlider*> _slider_by_key;
  std::map<std::string, eng::Label*> _value_by_key;
};
