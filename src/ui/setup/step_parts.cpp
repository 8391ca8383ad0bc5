/*
 * Keeps a column of tabs in step with one selected key, and opens a drawer only after the press
 * that asked for it has ended. Populating, clicking and selecting from code all end in _select,
 * which updates the tabs, stores the key and calls the subclass's _report to emit the typed
 * signal. The drawer is driven by a waiting flag that a per-frame poll reads; opening or closing
 * clears it.
 */
#include "ui/setup/step_parts.h"

#include <algorithm>
#include <cctype>

#include "audio/audio_director.h"
#include "engine/ui/gui.h"
#include "engine/core/scene_tree.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/widget_scenes.h"

namespace {

std::string upper(std::string s) {
  // The cast matters because toupper is undefined for negative values, which a plain char may hold
  // for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---------------------------------------------------------------- FilterTabs

FilterTabs::FilterTabs(const std::string& name, int base_font_size)
    : eng::PanelContainer(name), _base_font_size(base_font_size) {
  auto panel = std::make_shared<eng::StyleBoxFlat>();
  panel->bg_color = UIStyle::PANEL_BG_INSET;
  panel->set_corner_radius_all(8);
  panel->set_content_margin_all(UIStyle::px(8));
  add_theme_stylebox_override("panel", panel);
  auto* scroll = add_new<eng::ScrollContainer>("Scroll");
  scroll->set_vertical_scroll_mode(eng::ScrollMode::SHOW_NEVER);
  _scroll = scroll;
  auto* list = scroll->add_new<eng::VBoxContainer>("ButtonList");
  list->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  list->mouse_filter = eng::MouseFilter::PASS;
  _list = list;
}

void FilterTabs::_ready() {
  _ensure_styles();
  if (!_touch_scroll) _touch_scroll = ManualTouchScroll::apply(_scroll.get());
}

// A style set by the owner wins, then the record, then the style sheet. Focus has no last resort
// and may stay null, so _style_tab checks it. Both _ready and _style_tab call this, as tabs may be
// made before the panel is ready.
void FilterTabs::_ensure_styles() {
  if (!tab_active_style) tab_active_style = UIStyle::stylebox_record("tab_active");
  if (!tab_inactive_style) tab_inactive_style = UIStyle::stylebox_record("tab_inactive");
  if (!tab_focus_style) tab_focus_style = UIStyle::stylebox_record("focus_empty");
  // Without the records (a bare test tree) the style sheet's own tab looks stand in.
  if (!tab_active_style) tab_active_style = UIStyle::tab_active();
  if (!tab_inactive_style) tab_inactive_style = UIStyle::tab_inactive();
}

void FilterTabs::_style_tab(eng::Button* tab) {
  _ensure_styles();
  for (const char* look : {"normal", "hover", "disabled"}) tab->add_theme_stylebox_override(look, tab_inactive_style);
  tab->add_theme_stylebox_override("pressed", tab_active_style);
  tab->add_theme_stylebox_override("hover_pressed", tab_active_style);
  if (tab_focus_style) tab->add_theme_stylebox_override("focus", tab_focus_style);
  if (eng::FontRef f = UIStyle::load_font_record(UIStyle::HEADER_FONT_RECORD_PATH)) tab->add_theme_font_override("font", f);
  tab->add_theme_font_size_override("font_size", UIStyle::font_px(_base_font_size));
  tab->add_theme_color_override("font_color", FONT_COLOR);
  tab->add_theme_color_override("font_hover_color", FONT_HOVER_COLOR);
  tab->add_theme_color_override("font_pressed_color", FONT_PRESSED_COLOR);
  tab->add_theme_color_override("font_hover_pressed_color", FONT_PRESSED_COLOR);
}

eng::Button* FilterTabs::tab_for(const std::string& key) const {
  auto it = _buttons.find(key);
  return it == _buttons.end() ? nullptr : it->second.get();
}

// The order is kept apart from the map, which sorts its keys as text: category \"10\" would come
// before \"2\".
std::vector<std::string> FilterTabs::keys() const { return _order; }

// Keys must be unique, since _buttons holds one tab per key. An empty list removes the tabs but
// leaves _current_key as it was and reports nothing.
void FilterTabs::_populate(const std::vector<std::pair<std::string, std::string>>& keyed_captions) {
  for (auto& [key, handle] : _buttons) retire_node(handle.get());
  _buttons.clear();
  _order.clear();
  eng::VBoxContainer* list = _list.get();
  if (!list) return;
  for (const auto& [key, caption] : keyed_captions) {
    auto* tab = list->add_new<eng::Button>("Tab_" + key, "  " + upper(caption) + "  ");
    tab->set_toggle_mode(true);
    tab->set_custom_minimum_size({0, UIStyle::px(TAB_MIN_HEIGHT)});
    _style_tab(tab);
    if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(tab);
    // The pressed look follows the selection, not the toggle the click made.
    tab->pressed.connect([this, k = key] { _select(k); }, this, "_on_tab_pressed");
    _buttons[key] = tab;
    _order.push_back(key);
  }
  if (!_order.empty()) _select(_order.front());
}

// Sets every tab itself because a click on the selected toggle would otherwise release it, and
// does so without signals so that no tab calls back into here. The key must belong to a tab: an
// unknown one would release them all and still be reported. It is stored before the report, so
// listeners already read the new value.
void FilterTabs::_select(const std::string& key) {
  for (auto& [k, handle] : _buttons)
    if (eng::Button* b = handle.get()) b->set_pressed_no_signal(k == key);
  _current_key = key;
  _report(key);
}

// ---------------------------------------------------------------- era and category filters

EraFilterPanel::EraFilterPanel() : FilterTabs("EraFilterPanel", 19) {}

void EraFilterPanel::populate(const std::vector<std::string>& factions) {
  std::vector<std::pair<std::string, std::string>> tabs;
  for (const std::string& f : factions) tabs.emplace_back(f, f);
  _populate(tabs);
}

void EraFilterPanel::select_era(const std::string& faction) { _select(faction); }

RuneFilterPanel::RuneFilterPanel() : FilterTabs("RuneFilterPanel", 16) {}

void RuneFilterPanel::populate(const std::vector<std::pair<int, std::string>>& categories) {
  std::vector<std::pair<std::string, std::string>> tabs;
  for (const auto& [cat, caption] : categories) tabs.emplace_back(std::to_string(cat), caption);
  _populate(tabs);
}

void RuneFilterPanel::select_category(int category) { _select(std::to_string(category)); }

void RuneFilterPanel::_report(const std::string& key) {
  // The keys are made with std::to_string, so category 3 travels as \"3\" and parses back; stoi
  // would throw on text that is no number.
  _current_cat = std::stoi(key);
  category_selected.emit(_current_cat);
}

// ---------------------------------------------------------------- drawer

bool pointer_held(eng::Control* any_control) {
  eng::Gui* gui = any_control ? any_control->get_gui() : nullptr;
  // Without a Gui nothing counts as held, so a waiting drawer opens on the next poll.
  if (!gui) return false;
  return gui->get_pointer_capture(eng::Gui::MOUSE_POINTER) != nullptr || gui->get_pointer_capture(0) != nullptr;
}

void DetailDrawer::build(eng::Control* host, eng::Control* panel, double width, double height) {
  if (!host || !panel) return;
  std::unique_ptr<eng::CanvasLayer> layer = UIStyle::wrap_in_overlay(panel, width, height);
  // Without a layer the drawer stays unbuilt, and opening or closing it later shows nothing.
  if (!layer) return;
  _layer = host->add_child(std::move(layer));
  _host = host;
}

bool DetailDrawer::is_open() const {
  eng::CanvasLayer* l = _layer.get();
  return l && l->is_visible();
}

void DetailDrawer::open() {
  _waiting = false;
  if (eng::CanvasLayer* l = _layer.get()) l->show();
}

void DetailDrawer::close() {
  // Also calls off an opening that is still waiting for release.
  _waiting = false;
  if (eng::CanvasLayer* l = _layer.get()) l->hide();
}

void DetailDrawer::open_after_release() {
  eng::Control* host = _host.get();
  if (!host || !exists()) return;
  _waiting = true;
  eng::SceneTree* tree = host->get_tree();
  if (!tree) return;
  // The frame signal is connected once and stays connected; later requests only raise _waiting
  // again. The lambda holds this, so the drawer must not be moved or copied after that.
  if (!_hooked) {
    _hooked = true;
    tree->process_frame_signal.connect([this] { _poll(); }, host, "_on_drawer_frame");
  }
}

void DetailDrawer::_poll() {
  if (!_waiting) return;
  // While the long press lasts, each frame stops here; the first frame after the lift goes on to
  // open, which ends the wait.
  if (pointer_held(_host.get())) return;
  open();
}
