// Seedable random generators. The whole state is one 64-bit integer (readable and restorable),
// which the arena theme generator saves with the run. PCG32 (oneseq) underneath.
#pragma once
#include <cstdint>

namespace eng {

class Rng {
 public:
  Rng();                       // seeded from entropy
  explicit Rng(uint64_t seed);

  void seed(uint64_t seed);
  void randomize();            // fresh seed from entropy
  uint64_t get_state() const { return state_; }
  void set_state(uint64_t state) { state_ = state; }

  uint32_t randi();                          // full 32-bit range
  int64_t randi_range(int64_t from, int64_t to);  // inclusive; order of bounds does not matter
  double randf();                            // [0, 1)
  double randf_range(double from, double to);

 private:
  uint64_t state_ = 0;
};

// The process-wide generator (combat choices, shop offers). --seed seeds it for repeatable tests.
Rng& global_rng();
// A fresh seed for generators that randomize themselves (a run's own generator, a unit's).
// After make_entropy_repeatable (which --seed calls) the seeds come from a stream of that
// seed instead of the OS, so a whole seeded program run repeats exactly.
uint64_t entropy_seed();
void make_entropy_repeatable(uint64_t seed);

}  // namespace eng
