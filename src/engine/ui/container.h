// Containers place their children (the visible child controls that are not top-level) by a
// rule of their own, from the children's minimum sizes, size flags and stretch ratios; anchors
// and offsets of those children are ignored. Each also reports a minimum size of its own.
//   VBoxContainer / HBoxContainer  a column / row; theme constant "separation"; alignment when
//                                  no child expands; EXPAND children share what is left by
//                                  stretch ratio, never below their minimum
//   GridContainer                  `columns` wide; column width = widest child of the column;
//                                  constants "h_separation", "v_separation"
//   HFlowContainer                 rows that wrap when the next child does not fit
//   MarginContainer                constants "margin_left", "margin_top", ...
//   CenterContainer                children at their minimum size in the middle
//   PanelContainer                 children inside the style box "panel", drawn behind them
//   Panel                          (not a container) draws "panel"; children use anchors
//   HSeparator / VSeparator        a line, constants "separation" and "thickness"
// Margin, centre and panel containers can also scale children too large for them down to fit
// (set_fit_children).
#pragma once
#include <vector>

#include "engine/ui/control.h"

namespace eng {

// How a container fits children larger than the room it gives them (see set_fit_children).
enum class FitMode {
  NONE,   // children keep their minimum size and may overflow
  WHOLE,  // scaled to fit both ways; the container's minimum size leaves them out
  WIDTH,  // scaled to fit the width; the container is as tall as the scaled children
};

class Container : public Control {
 public:
  explicit Container(std::string name);

  // Places `child` inside `rect` (this control's coordinates) as its size flags ask.
  void fit_child_in_rect(Control* child, const Rect2& rect);
  // A container that fits its children scales each one down uniformly (about the child's
  // top-left corner) when the child's minimum size exceeds the room it is given, and lays it out
  // in that room divided by the scale, so the scaled child fills the room; a child that fits
  // keeps the scale 1. Screens laid out for one canvas use it to show whole on narrower ones (a
  // bar along the top fits its width only). Fitting owns the children's `scale` and
  // `pivot_offset`.
  void set_fit_children(FitMode mode);
  bool is_fitting_children() const { return fit_ != FitMode::NONE; }
  // The children a container arranges: visible controls that are not top-level.
  std::vector<Control*> get_layout_children() const;

  void _layout_children() final;
  virtual void _sort_children() = 0;
  Container* as_container() override { return this; }
  const char* get_theme_class() const override { return "Container"; }
  const char* get_class() const override { return "Container"; }

  Signal<> sort_children;  // after the children were placed

 protected:
  // What a child adds to this container's minimum size: its own, nothing while fitting whole,
  // its height at the last fitting scale while fitting the width.
  Vec2 child_minimum(const Control* child) const;
  // The uniform scale that fits `min` into `room` (1 when it fits or fitting is off); noted for
  // the minimum size.
  double fit_scale(Vec2 min, Vec2 room);

 private:
  FitMode fit_ = FitMode::NONE;
  double last_fit_scale_ = 1.0;
};

enum class BoxAlignment { BEGIN, CENTER, END };

class BoxContainer : public Container {
 public:
  explicit BoxContainer(bool vertical, std::string name = {});
  void set_vertical(bool v);
  bool is_vertical() const { return vertical_; }
  void set_alignment(BoxAlignment a);
  // Adds a fixed gap child (an empty control of `size` along the box).
  Control* add_spacer(double size, bool expand = false);

  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  const char* get_theme_class() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }
  const char* get_class() const override { return vertical_ ? "VBoxContainer" : "HBoxContainer"; }

 private:
  bool vertical_;
  BoxAlignment alignment_ = BoxAlignment::BEGIN;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};
class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

class GridContainer : public Container {
 public:
  explicit GridContainer(std::string name = {}, int columns = 1);
  void set_columns(int columns);
  int get_columns() const { return columns_; }
  // The width each column gets after the last layout (tests, tools).
  const std::vector<double>& get_column_widths() const { return col_widths_; }

  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  const char* get_theme_class() const override { return "GridContainer"; }
  const char* get_class() const override { return "GridContainer"; }

 private:
  int columns_ = 1;
  std::vector<double> col_widths_;
};

// Rows left to right that wrap; each row as tall as its tallest child. The minimum height is
// that of the rows at the current width.
class HFlowContainer : public Container {
 public:
  explicit HFlowContainer(std::string name = {});
  void set_alignment(BoxAlignment a);
  int get_line_count() const { return lines_; }

  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  void _size_changed() override;
  const char* get_theme_class() const override { return "HFlowContainer"; }
  const char* get_class() const override { return "HFlowContainer"; }

 private:
  struct Row {
    size_t first = 0, count = 0;
    double width = 0, height = 0;
  };
  std::vector<Row> rows_for(const std::vector<Control*>& kids, double width) const;
  BoxAlignment alignment_ = BoxAlignment::BEGIN;
  double laid_width_ = -1;
  int lines_ = 0;
};
using FlowContainer = HFlowContainer;

class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = {});
  // Shorthand for the four margin constant overrides.
  void set_margins(double left, double top, double right, double bottom);
  void set_margin_all(double m) { set_margins(m, m, m, m); }
  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  const char* get_theme_class() const override { return "MarginContainer"; }
  const char* get_class() const override { return "MarginContainer"; }
};

class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string name = {});
  bool use_top_left = false;  // centre on the top-left corner instead
  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  const char* get_theme_class() const override { return "CenterContainer"; }
  const char* get_class() const override { return "CenterContainer"; }
};

class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = {});
  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "PanelContainer"; }
  const char* get_class() const override { return "PanelContainer"; }
};

class Panel : public Control {
 public:
  explicit Panel(std::string name = {});
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "Panel"; }
  const char* get_class() const override { return "Panel"; }
};

class Separator : public Control {
 public:
  Separator(bool vertical, std::string name);
  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return vertical_ ? "VSeparator" : "HSeparator"; }
  const char* get_class() const override { return vertical_ ? "VSeparator" : "HSeparator"; }

 private:
  bool vertical_;
};
class HSeparator : public Separator {
 public:
  explicit HSeparator(std::string name = {}) : Separator(false, std::move(name)) {}
};
class VSeparator : public Separator {
 public:
  explicit VSeparator(std::string name = {}) : Separator(true, std::move(name)) {}
};

// Shares `avail` between entries of (minimum, ratio) by ratio, never below a minimum; a
// negative or zero ratio counts as 1. Exposed for the containers' tests.
std::vector<double> share_by_ratio(const std::vector<std::pair<double, double>>& entries, double avail);

}  // namespace eng
