// Parts the two step contents of the squad set-up share: the column of filter tabs (eras in the
// squad step, skill categories in the skills step) and the phone drawer that holds a detail
// panel. The tabs only report which one was chosen; the step content decides what it shows.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"

class ManualTouchScroll;

// A panel with a scroll container "Scroll" holding a vertical box "ButtonList" of toggle tabs,
// one pressed at a time. Keys are texts; the era and category filters wrap it with their own
// key types and signals.
class FilterTabs : public eng::PanelContainer {
 public:
  static constexpr double TAB_MIN_HEIGHT = 52.0;
  static constexpr eng::Color FONT_COLOR{0.95f, 0.92f, 0.83f, 1.0f};
  static constexpr eng::Color FONT_HOVER_COLOR{0.82f, 0.66f, 0.32f, 1.0f};
  static constexpr eng::Color FONT_PRESSED_COLOR{0.98f, 0.84f, 0.42f, 1.0f};

  // Style boxes of the tabs; the ones left unset are read from the style-box records
  // "tab_active", "tab_inactive" and "focus_empty" when the panel starts.
  eng::StyleBoxRef tab_active_style, tab_inactive_style, tab_focus_style;

  eng::ScrollContainer* scroll() const { return _scroll.get(); }
  eng::VBoxContainer* button_list() const { return _list.get(); }
  // The tab of a key (null for none).
  eng::Button* tab_for(const std::string& key) const;
  std::vector<std::string> keys() const;

  void _ready() override;

 protected:
  FilterTabs(const std::string& name, int base_font_size);
  // Replaces the tabs (captions upper-cased, two blanks each side) and selects the first.
  void _populate(const std::vector<std::pair<std::string, std::string>>& keyed_captions);
  // Marks that tab pressed and the others released, stores the key and reports it (also when
  // it was selected already).
  void _select(const std::string& key);
  virtual void _report(const std::string& key) = 0;
  std::string _current_key;

 private:
  void _style_tab(eng::Button* tab);
  void _ensure_styles();

  int _base_font_size;
  std::map<std::string, eng::Handle<eng::Button>> _buttons;
  std::vector<std::string> _order;
  eng::Handle<eng::ScrollContainer> _scroll;
  eng::Handle<eng::VBoxContainer> _list;
  std::shared_ptr<ManualTouchScroll> _touch_scroll;
};

class EraFilterPanel : public FilterTabs {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/EraFilterPanel";
  EraFilterPanel();

  void populate(const std::vector<std::string>& factions);
  void select_era(const std::string& faction);
  // The faction name of the selected tab, "" before any.
  const std::string& current_era() const { return _current_key; }

  eng::Signal<const std::string&> era_selected;
  const char* get_class() const override { return "EraFilterPanel"; }

 protected:
  void _report(const std::string& key) override { era_selected.emit(key); }
};

class RuneFilterPanel : public FilterTabs {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/RuneFilterPanel";
  RuneFilterPanel();

  // Pairs of a category (Category of Chip, as int) and its caption.
  void populate(const std::vector<std::pair<int, std::string>>& categories);
  void select_category(int category);
  // The selected category, -1 before any.
  int current_cat() const { return _current_cat; }

  eng::Signal<int> category_selected;
  const char* get_class() const override { return "RuneFilterPanel"; }

 protected:
  void _report(const std::string& key) override;

 private:
  int _current_cat = -1;
};

// The phone drawer of a detail panel: the pop-up layer of UIStyle::wrap_in_overlay, opened once
// the finger that asked for it has lifted (so the lift lands on nothing under the drawer).
class DetailDrawer {
 public:
  // Wraps `panel` (a child of `host`) and adds the layer to `host`. Nothing off phones.
  void build(eng::Control* host, eng::Control* panel, double width, double height);
  bool exists() const { return _layer.id() != 0; }
  bool is_open() const;
  void open();
  void close();
  // Opens on the first frame in which no pointer is held any more.
  void open_after_release();
  bool is_waiting() const { return _waiting; }
  eng::CanvasLayer* layer() const { return _layer.get(); }

 private:
  void _poll();
  eng::Handle<eng::CanvasLayer> _layer;
  eng::Handle<eng::Control> _host;
  bool _waiting = false;
  bool _hooked = false;
};

// True while the mouse button or a finger holds a press on some control.
bool pointer_held(eng::Control* any_control);
