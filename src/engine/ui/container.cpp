/*
 * Places child controls inside their container and reports how much room they need. A layout pass
 * enters at _layout_children(), which runs the type's own _sort_children(); that takes the
 * children from get_layout_children(), divides the space and, except in CenterContainer, hands a
 * rectangle per child to fit_child_in_rect(). Boxes, grids and flows split spare space with
 * share_by_ratio(). Needs travel the other way through _get_minimum_size(), which has to count the
 * same children, gaps and margins as the sorting, or the container asks for the wrong room.
 */
#include "engine/ui/container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/style_box.h"

namespace eng {

// ---- base -------------------------------------------------------------------------------------

Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::PASS; }

// Nodes that are not controls, hidden children and top_level ones take neither space nor a gap.
// Measuring and sorting both use this list, so an index means the same child in both.
std::vector<Control*> Container::get_layout_children() const {
  std::vector<Control*> out;
  const int n = get_child_count();
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Control* c = get_child(i)->as_control();
    if (c && c->visible && !c->top_level) out.push_back(c);
  }
  return out;
}

void Container::set_fit_children(FitMode mode) {
  if (mode == fit_) return;
  fit_ = mode;
  // fit_child_in_rect() leaves the scale alone in mode NONE, so the scales of an earlier fitting
  // have to be undone here.
  last_fit_scale_ = 1.0;
  if (mode == FitMode::NONE)
    for (Control* c : get_layout_children()) c->scale = {1.0, 1.0};
  update_minimum_size();
  queue_sort();
}

// What a child adds to the container's minimum. Under WHOLE that is nothing, since the child
// shrinks to the room there is. Under WIDTH only the height counts, at the last scale: a child 300
// high at 0.5 asks for 150.
Vec2 Container::child_minimum(const Control* child) const {
  switch (fit_) {
    case FitMode::NONE: return child->get_combined_minimum_size();
    case FitMode::WHOLE: return {};
    case FitMode::WIDTH: return {0.0, child->get_combined_minimum_size().y * last_fit_scale_};
  }
  return {};
}

// Finds the factor that brings min into room. It never exceeds 1, so children are shrunk but not
// enlarged. WIDTH looks at x only and WHOLE takes the smaller factor of both axes: 400 x 300 in
// 200 x 100 gives 0.5 for WIDTH and about 0.33 for WHOLE.
double Container::fit_scale(Vec2 min, Vec2 room) {
  if (fit_ == FitMode::NONE) return 1.0;
  double s = 1.0;
  if (min.x > room.x && min.x > 0.0) s = std::min(s, room.x / min.x);
  if (fit_ == FitMode::WHOLE && min.y > room.y && min.y > 0.0) s = std::min(s, room.y / min.y);
  // The lower bound keeps the scale above zero, as fit_child_in_rect() divides by it. In a room
  // below a twentieth of the minimum the child therefore overflows.
  s = std::max(s, 0.05);
  // Only a changed scale asks for a new minimum; otherwise every layout pass would request another
  // one.
  if (fit_ == FitMode::WIDTH && s != last_fit_scale_) {
    last_fit_scale_ = s;
    update_minimum_size();  // the height follows the scale
  }
  return s;
}

void Container::fit_child_in_rect(Control* child, const Rect2& given) {
  Vec2 min = child->get_combined_minimum_size();
  // Fitting: lay the child out in the room it would need unscaled, then scale it into `given`.
  const double s = fit_scale(min, given.size);
  if (is_fitting_children()) {
    child->scale = {s, s};
    child->pivot_offset = {};
  }
  // At scale 0.5 a given 200 x 100 becomes 400 x 200 in the child's own units. Flags and minimum
  // are applied in those units, and the offset is scaled back at the end.
  const Rect2 rect{given.position, given.size / s};
  Rect2 r = rect;
  const int h = child->get_h_size_flags(), v = child->get_v_size_flags();
  // Without SIZE_FILL the child keeps its minimum width. SHRINK_END moves it by all the spare
  // width, SHRINK_CENTER by half of it rounded down, and with neither flag it stays at the left.
  if (!(h & SIZE_FILL)) {
    r.size.x = std::min(min.x, rect.size.x);
    if (h & SIZE_SHRINK_END) r.position.x += rect.size.x - r.size.x;
    else if (h & SIZE_SHRINK_CENTER) r.position.x += std::floor((rect.size.x - r.size.x) * 0.5);
  }
  if (!(v & SIZE_FILL)) {
    r.size.y = std::min(min.y, rect.size.y);
    if (v & SIZE_SHRINK_END) r.position.y += rect.size.y - r.size.y;
    else if (v & SIZE_SHRINK_CENTER) r.position.y += std::floor((rect.size.y - r.size.y) * 0.5);
  }
  // The minimum wins over the given room. A child that needs more sticks out to the right and
  // bottom, because its offset was worked out before this line.
  r.size = {std::max(r.size.x, min.x), std::max(r.size.y, min.y)};
  child->_set_layout_rect(given.position + (r.position - given.position) * s, r.size);
}

// The signal comes after the sorting, so its handlers see the new rectangles and can still adjust
// them.
void Container::_layout_children() {
  _sort_children();
  sort_children.emit();
}

// Splits avail by the second value of the pairs, with the first as the minimum; a ratio of zero or
// less counts as 1. Take minima 100 and 10 with equal ratios in 150: both shares are 75, the first
// entry needs more and is fixed at 100, and the second gets the remaining 50.
std::vector<double> share_by_ratio(const std::vector<std::pair<double, double>>& entries, double avail) {
  const size_t n = entries.size();
  std::vector<double> out(n, 0.0);
  std::vector<bool> fixed(n, false);
  for (;;) {
    double total = 0.0;
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i]) total += entries[i].second > 0 ? entries[i].second : 1.0;
    if (total <= 0.0) break;
    bool refit = false;
    for (size_t i = 0; i < n; ++i) {
      if (fixed[i]) continue;
      double ratio = entries[i].second > 0 ? entries[i].second : 1.0;
      double share = avail * ratio / total;
      if (share < entries[i].first) {
        // Too small for its share: it keeps its minimum and the rest is shared again.
        out[i] = entries[i].first;
        fixed[i] = true;
        avail -= entries[i].first;
        refit = true;
        break;
      }
    }
    // Fixing one entry shrinks the shares of the others, so those are tested again. Each such
    // round fixes one more entry, which ends the loop after at most n + 1 rounds.
    if (refit) continue;
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i]) out[i] = avail * (entries[i].second > 0 ? entries[i].second : 1.0) / total;
    break;
  }
  return out;
}

// ---- boxes ------------------------------------------------------------------------------------

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::set_vertical(bool v) {
  if (v == vertical_) return;
  vertical_ = v;
  update_minimum_size();
  queue_sort();
}
void BoxContainer::set_alignment(BoxAlignment a) {
  alignment_ = a;
  queue_sort();
}

Control* BoxContainer::add_spacer(double size, bool expand) {
  auto* s = add_new<Control>("Spacer" + std::to_string(get_child_count()));
  s->mouse_filter = MouseFilter::IGNORE;
  s->set_custom_minimum_size(vertical_ ? Vec2{0, size} : Vec2{size, 0});
  if (expand) {
    if (vertical_) s->set_v_size_flags(SIZE_EXPAND_FILL);
    else s->set_h_size_flags(SIZE_EXPAND_FILL);
  }
  return s;
}

// Along the axis the minima add up with the gaps between them; across it the largest counts. A
// vertical box with children of 50 x 20 and 80 x 30 and a separation of 4 needs 80 x 54.
Vec2 BoxContainer::_get_minimum_size() const {
  const auto kids = get_layout_children();
  double along = 0, across = 0;
  for (Control* c : kids) {
    Vec2 m = c->get_combined_minimum_size();
    along += vertical_ ? m.y : m.x;
    across = std::max(across, vertical_ ? m.x : m.y);
  }
  if (!kids.empty()) along += get_theme_constant("separation") * static_cast<double>(kids.size() - 1);
  return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::_sort_children() {
  const auto kids = get_layout_children();
  if (kids.empty()) return;
  const double sep = get_theme_constant("separation");
  const Vec2 sz = get_size();
  const double length = vertical_ ? sz.y : sz.x, cross = vertical_ ? sz.x : sz.y;
  const double avail = length - sep * static_cast<double>(kids.size() - 1);
  std::vector<double> sizes(kids.size());
  std::vector<std::pair<double, double>> stretch;
  std::vector<size_t> stretch_index;
  double fixed_total = 0, min_total = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 m = kids[i]->get_combined_minimum_size();
    double mn = vertical_ ? m.y : m.x;
    sizes[i] = mn;
    min_total += mn;
    int flags = vertical_ ? kids[i]->get_v_size_flags() : kids[i]->get_h_size_flags();
    if (flags & SIZE_EXPAND) {
      stretch.push_back({mn, kids[i]->get_stretch_ratio()});
      stretch_index.push_back(i);
    } else {
      fixed_total += mn;
    }
  }
  double start = 0;
  // Expanding children share what the fixed ones leave, and their minimum is part of that share,
  // not added on top. Without gaps, a length of 200 with one fixed child of 50 gives two equal
  // expanding ones 75 each.
  if (!stretch.empty() && avail - fixed_total > 0) {
    auto shares = share_by_ratio(stretch, avail - fixed_total);
    for (size_t k = 0; k < shares.size(); ++k) sizes[stretch_index[k]] = std::max(shares[k], stretch[k].first);
  } else if (stretch.empty() || avail <= min_total) {
    // Alignment has an effect only when nothing expands; with expanding children this branch is
    // reached without spare space, and extra is 0.
    double extra = std::max(0.0, avail - min_total);
    if (alignment_ == BoxAlignment::CENTER) start = std::floor(extra * 0.5);
    else if (alignment_ == BoxAlignment::END) start = extra;
  }
  // Whole-pixel edges, so neighbours never overlap or leave hairline gaps.
  double acc = start;
  // acc stays unrounded so that rounding errors do not add up. Three equal children in 100 without
  // gaps get the edges 0, 33, 67 and 100, so their widths are 33, 34 and 33.
  for (size_t i = 0; i < kids.size(); ++i) {
    double a = std::round(acc), b = std::round(acc + sizes[i]);
    Rect2 r = vertical_ ? Rect2(0, a, cross, b - a) : Rect2(a, 0, b - a, cross);
    fit_child_in_rect(kids[i], r);
    acc += sizes[i] + sep;
  }
}

// ---- grid -------------------------------------------------------------------------------------

GridContainer::GridContainer(std::string name, int columns) : Container(std::move(name)), columns_(std::max(1, columns)) {}

void GridContainer::set_columns(int columns) {
  columns = std::max(1, columns);
  if (columns == columns_) return;
  columns_ = columns;
  update_minimum_size();
  queue_sort();
}

namespace {
struct GridMetrics {
  std::vector<double> col_min, row_min;
  std::vector<bool> col_expand, row_expand;
};
GridMetrics grid_metrics(const std::vector<Control*>& kids, int columns) {
  GridMetrics g;
  // Columns that no child reaches are left out and take neither width nor gap: 2 children in a
  // grid of 4 columns use 2. An empty list still yields one column.
  const size_t cols = static_cast<size_t>(std::min<int>(columns, static_cast<int>(std::max<size_t>(kids.size(), 1))));
  // Rounds up, so 5 children in 2 columns give 3 rows.
  const size_t rows = (kids.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
  g.col_min.assign(cols, 0);
  g.col_expand.assign(cols, false);
  g.row_min.assign(rows, 0);
  g.row_expand.assign(rows, false);
  for (size_t i = 0; i < kids.size(); ++i) {
    size_t c = i % static_cast<size_t>(columns), r = i / static_cast<size_t>(columns);
    Vec2 m = kids[i]->get_combined_minimum_size();
    g.col_min[c] = std::max(g.col_min[c], m.x);
    g.row_min[r] = std::max(g.row_min[r], m.y);
    if (kids[i]->get_h_size_flags() & SIZE_EXPAND) g.col_expand[c] = true;
    if (kids[i]->get_v_size_flags() & SIZE_EXPAND) g.row_expand[r] = true;
  }
  return g;
}
// Sizes of lines (columns or rows): expanding ones share the space left equally.
std::vector<double> grid_lines(const std::vector<double>& mins, const std::vector<bool>& expand, double avail) {
  std::vector<double> out = mins;
  std::vector<std::pair<double, double>> st;
  std::vector<size_t> idx;
  double fixed = 0;
  for (size_t i = 0; i < mins.size(); ++i) {
    if (expand[i]) {
      st.push_back({mins[i], 1.0});
      idx.push_back(i);
    } else {
      fixed += mins[i];
    }
  }
  if (!st.empty() && avail - fixed > 0) {
    auto sh = share_by_ratio(st, avail - fixed);
    for (size_t k = 0; k < sh.size(); ++k) out[idx[k]] = std::max(sh[k], st[k].first);
  }
  return out;
}
double sum_of(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}
}  // namespace

Vec2 GridContainer::_get_minimum_size() const {
  const auto kids = get_layout_children();
  // Has to come before the gap sums: without children there are no rows, and the unsigned size() -
  // 1 would wrap around.
  if (kids.empty()) return {};
  GridMetrics g = grid_metrics(kids, columns_);
  double w = sum_of(g.col_min) + get_theme_constant("h_separation") * static_cast<double>(g.col_min.size() - 1);
  double h = sum_of(g.row_min) + get_theme_constant("v_separation") * static_cast<double>(g.row_min.size() - 1);
  return {w, h};
}

void GridContainer::_sort_children() {
  const auto kids = get_layout_children();
  col_widths_.clear();
  if (kids.empty()) return;
  GridMetrics g = grid_metrics(kids, columns_);
  const double hs = get_theme_constant("h_separation"), vs = get_theme_constant("v_separation");
  const Vec2 sz = get_size();
  col_widths_ = grid_lines(g.col_min, g.col_expand, sz.x - hs * static_cast<double>(g.col_min.size() - 1));
  std::vector<double> rows = grid_lines(g.row_min, g.row_expand, sz.y - vs * static_cast<double>(g.row_min.size() - 1));
  std::vector<double> xs(col_widths_.size()), ys(rows.size());
  double acc = 0;
  for (size_t c = 0; c < col_widths_.size(); ++c) {
    xs[c] = acc;
    acc += col_widths_[c] + hs;
  }
  acc = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    ys[r] = acc;
    acc += rows[r] + vs;
  }
  // Both edges of a cell are rounded from the unrounded line starts, so the cells of a column line
  // up and rounding errors do not grow across the grid.
  for (size_t i = 0; i < kids.size(); ++i) {
    size_t c = i % static_cast<size_t>(columns_), r = i / static_cast<size_t>(columns_);
    double x0 = std::round(xs[c]), x1 = std::round(xs[c] + col_widths_[c]);
    double y0 = std::round(ys[r]), y1 = std::round(ys[r] + rows[r]);
    fit_child_in_rect(kids[i], {x0, y0, x1 - x0, y1 - y0});
  }
}

// ---- flow -------------------------------------------------------------------------------------

HFlowContainer::HFlowContainer(std::string name) : Container(std::move(name)) {}

void HFlowContainer::set_alignment(BoxAlignment a) {
  alignment_ = a;
  queue_sort();
}

// Fills rows greedily, in child order. With a width of 100 and gaps of 4, three children 40 wide
// need 40, then 84, then 128, so the third opens a new row. The first child of a row is accepted
// even if it is wider than the row.
std::vector<HFlowContainer::Row> HFlowContainer::rows_for(const std::vector<Control*>& kids, double width) const {
  const double hs = get_theme_constant("h_separation");
  std::vector<Row> rows;
  Row cur;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 m = kids[i]->get_combined_minimum_size();
    double need = cur.count == 0 ? m.x : cur.width + hs + m.x;
    // The small tolerance keeps rounding errors in the sums from breaking a row that fits exactly.
    if (cur.count > 0 && need > width + 1e-6) {
      rows.push_back(cur);
      cur = Row{i, 0, 0, 0};
      need = m.x;
    }
    if (cur.count == 0) cur.first = i;
    cur.width = need;
    cur.height = std::max(cur.height, m.y);
    ++cur.count;
  }
  if (cur.count > 0) rows.push_back(cur);
  return rows;
}

// The height depends on how the rows break, so it is worked out for the current width, or for the
// widest child while the flow is narrower than that.
Vec2 HFlowContainer::_get_minimum_size() const {
  const auto kids = get_layout_children();
  double widest = 0;
  for (Control* c : kids) widest = std::max(widest, c->get_combined_minimum_size().x);
  auto rows = rows_for(kids, std::max(get_size().x, widest));
  double h = 0;
  for (const Row& r : rows) h += r.height;
  if (!rows.empty()) h += get_theme_constant("v_separation") * static_cast<double>(rows.size() - 1);
  return {widest, h};
}

void HFlowContainer::_size_changed() {
  // Rows depend on the width: a new width may change the height this flow needs.
  if (get_size().x != laid_width_) {
    // Remembered so that a change of height alone, such as the one this request may lead to, does
    // not ask for a new minimum again.
    laid_width_ = get_size().x;
    update_minimum_size();
  }
}

void HFlowContainer::_sort_children() {
  const auto kids = get_layout_children();
  const double hs = get_theme_constant("h_separation"), vs = get_theme_constant("v_separation");
  const double width = get_size().x;
  auto rows = rows_for(kids, width);
  lines_ = static_cast<int>(rows.size());
  double y = 0;
  for (const Row& row : rows) {
    // Children that expand share the rest of the row.
    std::vector<double> w(row.count);
    std::vector<std::pair<double, double>> st;
    std::vector<size_t> idx;
    double fixed = 0;
    for (size_t k = 0; k < row.count; ++k) {
      Control* c = kids[row.first + k];
      w[k] = c->get_combined_minimum_size().x;
      if (c->get_h_size_flags() & SIZE_EXPAND) {
        st.push_back({w[k], c->get_stretch_ratio()});
        idx.push_back(k);
      } else {
        fixed += w[k];
      }
    }
    const double avail = width - hs * static_cast<double>(row.count - 1);
    double x = 0;
    if (!st.empty() && avail - fixed > 0) {
      auto sh = share_by_ratio(st, avail - fixed);
      for (size_t k = 0; k < sh.size(); ++k) w[idx[k]] = sh[k];
    } else {
      // row.width already includes the gaps, so the spare space is taken from the full width and
      // not from avail.
      double extra = std::max(0.0, width - row.width);
      if (alignment_ == BoxAlignment::CENTER) x = std::floor(extra * 0.5);
      else if (alignment_ == BoxAlignment::END) x = extra;
    }
    for (size_t k = 0; k < row.count; ++k) {
      double x0 = std::round(x), x1 = std::round(x + w[k]);
      fit_child_in_rect(kids[row.first + k], {x0, y, x1 - x0, row.height});
      x += w[k] + hs;
    }
    y += row.height + vs;
  }
}

// ---- margin, centre, panel --------------------------------------------------------------------

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margins(double l, double t, double r, double b) {
  // The margins are kept as whole-number theme constants, so 4.9 becomes 4. Measuring and sorting
  // both read them back from the theme.
  add_theme_constant_override("margin_left", static_cast<int>(l));
  add_theme_constant_override("margin_top", static_cast<int>(t));
  add_theme_constant_override("margin_right", static_cast<int>(r));
  add_theme_constant_override("margin_bottom", static_cast<int>(b));
}

Vec2 MarginContainer::_get_minimum_size() const {
  Vec2 m;
  for (Control* c : get_layout_children()) {
    Vec2 cm = child_minimum(c);
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  }
  return m + Vec2{double(get_theme_constant("margin_left") + get_theme_constant("margin_right")),
                  double(get_theme_constant("margin_top") + get_theme_constant("margin_bottom"))};
}

void MarginContainer::_sort_children() {
  double l = get_theme_constant("margin_left"), t = get_theme_constant("margin_top");
  double r = get_theme_constant("margin_right"), b = get_theme_constant("margin_bottom");
  // Margins larger than the container leave an inner size of zero, not a negative one.
  // fit_child_in_rect() still gives the children their minimum size.
  Rect2 inner{l, t, std::max(0.0, get_size().x - l - r), std::max(0.0, get_size().y - t - b)};
  for (Control* c : get_layout_children()) fit_child_in_rect(c, inner);
}

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

Vec2 CenterContainer::_get_minimum_size() const {
  if (use_top_left) return {};
  Vec2 m;
  for (Control* c : get_layout_children()) {
    Vec2 cm = child_minimum(c);
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  }
  return m;
}

void CenterContainer::_sort_children() {
  for (Control* c : get_layout_children()) {
    Vec2 m = c->get_combined_minimum_size();
    // Children get exactly their minimum size, whatever their size flags. With use_top_left they
    // are centred on the container's origin, so a 100 x 40 child goes to (-50, -20). Otherwise the
    // scaled size is centred in the container, and a child that is too large sticks out evenly on
    // both sides.
    const double s = use_top_left ? 1.0 : fit_scale(m, get_size());
    if (is_fitting_children()) {
      c->scale = {s, s};
      c->pivot_offset = {};
    }
    Vec2 p = use_top_left ? m * -0.5 : (get_size() - m * s) * 0.5;
    c->_set_layout_rect({std::floor(p.x), std::floor(p.y)}, m);
  }
}

// Runs after the Container constructor, so STOP replaces the PASS set there.
PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::STOP; }

Vec2 PanelContainer::_get_minimum_size() const {
  Vec2 m;
  for (Control* c : get_layout_children()) {
    Vec2 cm = child_minimum(c);
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  }
  // The box's own margins are added because _sort_children() takes them off again through
  // content_rect().
  if (StyleBoxRef sb = get_theme_stylebox("panel")) m += sb->get_minimum_size();
  return m;
}

void PanelContainer::_sort_children() {
  Rect2 inner{Vec2(), get_size()};
  if (StyleBoxRef sb = get_theme_stylebox("panel")) inner = sb->content_rect(inner);
  for (Control* c : get_layout_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::_draw(Canvas& canvas) {
  if (StyleBoxRef sb = get_theme_stylebox("panel")) sb->draw(canvas, {Vec2(), get_size()});
}

Panel::Panel(std::string name) : Control(std::move(name)) {}

void Panel::_draw(Canvas& canvas) {
  if (StyleBoxRef sb = get_theme_stylebox("panel")) sb->draw(canvas, {Vec2(), get_size()});
}

// ---- separators -------------------------------------------------------------------------------

Separator::Separator(bool vertical, std::string name) : Control(std::move(name)), vertical_(vertical) {
  mouse_filter = MouseFilter::IGNORE;
}

Vec2 Separator::_get_minimum_size() const {
  // The larger of the two wins, so the line drawn at its thickness still fits when the separation
  // is smaller.
  double s = std::max(get_theme_constant("separation"), get_theme_constant("thickness"));
  return vertical_ ? Vec2{s, 0} : Vec2{0, s};
}

void Separator::_draw(Canvas& canvas) {
  StyleBoxRef sb = get_theme_stylebox("separator");
  if (!sb) return;
  double t = std::max(1, get_theme_constant("thickness"));
  Vec2 s = get_size();
  // Centres the line across the control: a thickness of 3 in a width of 10 starts at 3, as 3.5 is
  // rounded down to a whole pixel.
  Rect2 r = vertical_ ? Rect2(std::floor((s.x - t) * 0.5), 0, t, s.y) : Rect2(0, std::floor((s.y - t) * 0.5), s.x, t);
  sb->draw(canvas, r);
}

}  // namespace eng
