// The control layer: laying out and drawing a screen of 500 controls (panels of rows with labels
// and buttons, in the software renderer at 1920x1080), and the relayout after one label changes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/style_box.h"

namespace {

// 20 panels x (panel, margin, column, title, 5 rows x (row, label, label, button)) = 500 controls.
struct Screen {
  eng::SceneTree tree;
  // Filled in build order, 11 per panel: the title, then a name and a value for each of the five
  // rows. The benchmarks pick a label by this index, so adding or reordering labels changes which
  // one they touch.
  std::vector<eng::Label*> labels;
  eng::Control* root = nullptr;

  Screen() {
    auto* layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
    auto* grid = layer->add_new<eng::GridContainer>("Grid", 5);
    grid->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, 16);
    root = grid;
    // One style box is shared by all 20 panels.
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = {0.1f, 0.08f, 0.07f, 1};
    box->border_color = {0.8f, 0.66f, 0.32f, 1};
    box->set_border_width_all(2);
    box->set_corner_radius_all(8);
    box->set_content_margin_all(8);
    for (int p = 0; p < 20; ++p) {
      auto* panel = grid->add_new<eng::PanelContainer>("Panel" + std::to_string(p));
      panel->add_theme_stylebox_override("panel", box);
      panel->set_h_size_flags(eng::SIZE_EXPAND_FILL);
      auto* margin = panel->add_new<eng::MarginContainer>("Margin");
      margin->set_margin_all(4);
      auto* col = margin->add_new<eng::VBoxContainer>("Column");
      labels.push_back(col->add_new<eng::Label>("Title", "Panel " + std::to_string(p)));
      for (int r = 0; r < 5; ++r) {
        auto* row = col->add_new<eng::HBoxContainer>("Row" + std::to_string(r));
        auto* name = row->add_new<eng::Label>("Name", "Item " + std::to_string(r));
        name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
        labels.push_back(name);
        // The text is different per row and panel: row 1 of panel 3 shows 1 * 17 + 3 = 20.
        labels.push_back(row->add_new<eng::Label>("Value", std::to_string(r * 17 + p)));
        row->add_new<eng::Button>("Buy", "Buy");
      }
    }
  }
};

void BM_UiLayoutAndDraw500(benchmark::State& state) {
  eng::OffscreenRenderer renderer(1920, 1080);
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    // Declared inside the loop, so building and destroying the tree are timed too; only the
    // renderer outlives an iteration.
    Screen s;  // built, laid out from scratch and drawn once
    s.tree.get_gui().update_layout();
    renderer.render(s.tree);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UiLayoutAndDraw500)->Unit(benchmark::kMillisecond);

void BM_UiDraw500(benchmark::State& state) {
  Screen s;
  eng::OffscreenRenderer renderer(1920, 1080);
  // The layout and a first render happen before the loop, which leaves only repeated drawing of an
  // unchanged screen to be timed.
  s.tree.get_gui().update_layout();
  renderer.render(s.tree);
  for (auto _ : state) {
    renderer.render(s.tree);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UiDraw500)->Unit(benchmark::kMillisecond);

void BM_UiRelayoutAfterOneLabel(benchmark::State& state) {
  Screen s;
  s.tree.get_gui().update_layout();
  // Index 37 is 3 * 11 + 4: the value label in row 1 of panel 3, which starts out as "20".
  eng::Label* l = s.labels[37];
  int i = 0;
  for (auto _ : state) {
    // The text alternates between "7" (first, as i is 0) and the long string, so every pass really
    // changes the label and its natural width.
    l->set_text(i++ % 2 ? "a much longer value" : "7");
    s.tree.get_gui().update_layout();
  }
  // Read after the loop, so it describes the last relayout only, not a sum over the iterations.
  state.counters["layout_roots"] = s.tree.get_gui().get_last_layout_count();
}
BENCHMARK(BM_UiRelayoutAfterOneLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
