// Frame time of the software renderer at 1920x1080: battle-like scenes of circle-bodied units
// (a disc, a health bar and its fill each), the same path headless screenshots take.
#include <benchmark/benchmark.h>

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/core/node2d.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

namespace {

// Times how long the offscreen renderer takes to draw a crowd of discs scattered over a full
// frame. The crowd is built once, from a generator with a fixed seed, before timing starts. The
// timed loop then renders the same unchanged tree again and again, so building the scene is not
// part of the figure.
class BodyDisc : public eng::Node2D {
 public:
  BodyDisc(double radius, eng::Color color, double health) : radius_(radius), color_(color), health_(health) {}
  void _draw(eng::Canvas& c) override {
    c.draw_circle({0, 0}, radius_, color_, true, 1.0, 32);
    // The bar sits 14 above the disc and spans its width. With radius 20 and health 0.5 it starts
    // at (-20, -34) and is 40 wide, and the green fill over it is 20 wide.
    eng::Rect2 bar(-radius_, -radius_ - 14.0, 2 * radius_, 4.0);
    c.draw_rect(bar, eng::Color(0, 0, 0, 0.7f));
    c.draw_rect(eng::Rect2(bar.position, {bar.size.x * health_, bar.size.y}), eng::Color(0.3f, 0.9f, 0.3f));
  }

 private:
  double radius_;
  eng::Color color_;
  double health_;
};

void BM_RenderCircleBodies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::SceneTree tree;
  eng::Rng rng(20240601);
  for (int i = 0; i < count; ++i) {
    auto* b = tree.get_root()->add_new<BodyDisc>(rng.randf_range(12.0, 26.0),
                                                 eng::Color(static_cast<float>(rng.randf()), 0.4f, 0.5f),
                                                 rng.randf());
    b->position = {rng.randf_range(0.0, 1920.0), rng.randf_range(0.0, 1080.0)};
    if (i % 7 == 0) b->modulate = eng::Color(1.5f, 0.5f, 0.5f);  // some mid-flash
  }
  eng::OffscreenRenderer renderer(1920, 1080);
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) {
    renderer.render(tree);
    benchmark::ClobberMemory();
  }
  // Counts bodies, not frames: ten iterations of 400 bodies give 4000 items.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RenderCircleBodies)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
