/*
 * Links four volume sliders to the audio service through one table, in which each row carries its
 * key, its caption and a getter and setter in decibels. The constructor makes a slider and a
 * percent label per row and files both under the key, which is how later calls find them. A
 * player's drag goes through percent_to_db to the setter, while refresh_sliders goes the other way
 * through db_to_percent without raising a signal. Without an audio service the page still works,
 * showing default volumes and logging a warning on changes.
 */
#include "ui/menus/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_director.h"
#include "data/dev_flags.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/range.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/ui_style.h"

namespace {

AudioDirector* audio() { return AudioDirector::instance(); }

// Takes a pointer to the getter, so the test for a missing service is written once for all four
// volumes.
double read_db(double (AudioDirector::*get)() const, double fallback) {
  AudioDirector* a = audio();
  return a ? (a->*get)() : fallback;
}

// The key serves only the warning; which volume changes is decided by the setter passed in.
void write_db(void (AudioDirector::*set)(double), double db, const char* key) {
  if (AudioDirector* a = audio()) {
    (a->*set)(db);
    return;
  }
  eng::log_warning("SettingsPanel: no audio service; the %s volume is not stored", key);
}

}  // namespace

// The order here is the order on the page. The lambdas capture nothing, which is what lets them
// convert to the plain function pointers in Row. The keys also form the node names and the lookup
// keys, so they must be unique.
const SettingsPanel::Row SettingsPanel::ROWS[4] = {
    {"master", "Master", [] { return read_db(&AudioDirector::get_master_db, AudioDirector::MASTER_DB_DEFAULT); },
     [](double db) { write_db(&AudioDirector::set_master_db, db, "master"); }},
    {"music", "Music", [] { return read_db(&AudioDirector::get_music_db, AudioDirector::MUSIC_DB_DEFAULT); },
     [](double db) { write_db(&AudioDirector::set_music_db, db, "music"); }},
    {"voice", "Voice", [] { return read_db(&AudioDirector::get_voice_db, AudioDirector::VOICE_DB_DEFAULT); },
     [](double db) { write_db(&AudioDirector::set_voice_db, db, "voice"); }},
    {"sfx", "SFX", [] { return read_db(&AudioDirector::get_sfx_db, AudioDirector::SFX_DB_DEFAULT); },
     [](double db) { write_db(&AudioDirector::set_sfx_db, db, "sfx"); }},
};

SettingsPanel::SettingsPanel() : eng::VBoxContainer("SettingsPanel") {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  menu_ui::add_heading(this, "SETTINGS", "Sound levels are kept between sessions.");
  auto* frame = add_new<eng::PanelContainer>("SoundPanel");
  frame->set_theme_type_variation("InsetPanel");
  auto* margin = frame->add_new<eng::MarginContainer>("SoundMargin");
  margin->set_margin_all(UIStyle::px(24));
  auto* inner = margin->add_new<eng::VBoxContainer>("SoundBox");
  inner->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  _sliders = inner->add_new<eng::VBoxContainer>("SlidersContainer");
  _sliders->set_custom_minimum_size({UIStyle::px(760), 0});
  _sliders->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  _toggles = inner->add_new<eng::VBoxContainer>("TogglesContainer");
  _toggles->hide();  // no on/off setting yet
  // Needs _sliders to exist already, since _add_row puts its boxes there.
  for (const Row& row : ROWS) _add_row(row);
  _version = menu_ui::add_status_label(this, "VersionLabel", 20);
  _version->set_text(version_text());
  _back_btn = menu_ui::add_back_button(this);
}

void SettingsPanel::_ready() {
  _back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "back_pressed");
  menu_ui::attach_sounds(_back_btn);
  // The rows were filled during construction; reading again picks up a volume changed between then
  // and now.
  refresh_sliders();
}

// Decibels are a logarithmic scale of amplitude, so 0 dB gives 100, -6 dB about 50.1 and -20 dB
// gives 10. Levels above 0 dB are clamped: +6 dB would be about 199.5 and shows as 100.
double SettingsPanel::db_to_percent(double db) {
  if (!(db > MIN_AUDIBLE_DB)) return 0.0;  // NaN counts as silent too
  return std::clamp(100.0 * std::pow(10.0, db / 20.0), 0.0, 100.0);
}

// 100 gives 0 dB, 50 about -6.02 dB and 10 gives -20 dB. Zero, negative and NaN input take the
// mute level first, because the logarithm of zero is minus infinity. The cap at 100 means this
// page cannot ask for a boost above 0 dB.
double SettingsPanel::percent_to_db(double percent) {
  if (!(percent > 0.0)) return MUTE_DB;
  return 20.0 * std::log10(std::min(percent, 100.0) / 100.0);
}

std::string SettingsPanel::version_text() {
  return eng::strprintf("v%s (%d)", BuildInfo::VERSION_NAME, BuildInfo::BUILD_NUMBER);
}

// Returns null for a key without a row, so callers must test the result.
eng::HSlider* SettingsPanel::slider(const std::string& key) const {
  auto it = _slider_by_key.find(key);
  return it == _slider_by_key.end() ? nullptr : it->second;
}

eng::Label* SettingsPanel::value_label(const std::string& key) const {
  auto it = _value_by_key.find(key);
  return it == _value_by_key.end() ? nullptr : it->second;
}

// Fills the slider before connecting its signal, so building the page cannot call a setter. The
// row must outlive the page, because the handler keeps a reference to it; the entries of the
// static ROWS table do.
void SettingsPanel::_add_row(const Row& row) {
  auto* box = _sliders->add_new<eng::HBoxContainer>(std::string("Row_") + row.key);
  box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  box->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  auto* name = box->add_new<eng::Label>(std::string("Name_") + row.key, row.text);
  UIStyle::apply_header_font(name, UIStyle::font_px(26));
  name->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  name->set_custom_minimum_size({UIStyle::px(140), 0});
  name->set_vertical_alignment(eng::VerticalAlignment::CENTER);

  auto* slider = box->add_new<eng::HSlider>(std::string("Slider_") + row.key);
  slider->set_min(0);
  slider->set_max(100);
  // Whole steps match the label, which has no decimals.
  slider->set_step(1);
  slider->set_custom_minimum_size(UIStyle::px(eng::Vec2{280, 44}));
  slider->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  slider->set_v_size_flags(eng::SIZE_SHRINK_CENTER);

  auto* value = box->add_new<eng::Label>(std::string("Value_") + row.key);
  UIStyle::apply_subtitle_font(value, UIStyle::font_px(24));
  value->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  // A fixed minimum width with right alignment keeps the sliders from shifting as the text goes
  // from "5%" to "100%".
  value->set_custom_minimum_size({UIStyle::px(70), 0});
  value->set_horizontal_alignment(eng::HorizontalAlignment::RIGHT);
  value->set_vertical_alignment(eng::VerticalAlignment::CENTER);

  _slider_by_key[row.key] = slider;
  _value_by_key[row.key] = value;
  slider->set_value_no_signal(db_to_percent(row.get()));
  // Read back from the slider instead of from the decibels, so label and handle agree if the
  // slider adjusts the value.
  value->set_text(eng::strprintf("%d%%", static_cast<int>(std::lround(slider->get_value()))));
  slider->value_changed.connect([this, &row](double percent) { _on_slider_changed(row, percent); }, this,
                                "_on_slider_changed");
}

// Runs for every value change, so a drag calls the setter many times. At 50 the setter gets about
// -6.02 dB and the label reads "50%".
void SettingsPanel::_on_slider_changed(const Row& row, double percent) {
  row.set(percent_to_db(percent));
  if (eng::Label* v = value_label(row.key)) v->set_text(eng::strprintf("%d%%", static_cast<int>(std::lround(percent))));
}

void SettingsPanel::refresh_sliders() {
  // Without a signal: showing the page must not write the volumes back (nor round them).
  for (const Row& row : ROWS) {
    eng::HSlider* s = slider(row.key);
    if (!s) continue;
    // The getter is asked each time because the page keeps no volume of its own, so a change made
    // elsewhere shows up here.
    s->set_value_no_signal(db_to_percent(row.get()));
    if (eng::Label* v = value_label(row.key))
      v->set_text(eng::strprintf("%d%%", static_cast<int>(std::lround(s->get_value()))));
  }
}
