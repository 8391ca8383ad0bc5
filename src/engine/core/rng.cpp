/*
 * Produces random numbers from one 64-bit state that each draw advances, and supplies the seeds
 * that start such generators. Seeds come from the system until a repeatable stream is set up, and
 * from that stream afterwards.
 */
#include "engine/core/rng.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <random>

namespace eng {
namespace {
constexpr uint64_t MULT = 6364136223846793005ULL;
// An odd increment, with a multiplier that is 1 modulo 4, lets the state visit all 2^64 values
// before repeating.
constexpr uint64_t INC = 1442695040888963407ULL;
}  // namespace

namespace {
std::optional<Rng>& repeatable_entropy() {
  static std::optional<Rng> r;
  return r;
}
}  // namespace

void make_entropy_repeatable(uint64_t seed) {
  // Its own stream (not the global generator's), so seeding leaves the global sequence alone.
  repeatable_entropy().emplace(seed ^ 0x9e3779b97f4a7c15ULL);
}

uint64_t entropy_seed() {
  // Each seed uses up two draws, so the order of calls decides who gets which seed.
  if (auto& r = repeatable_entropy()) return (static_cast<uint64_t>(r->randi()) << 32) | r->randi();
  std::random_device rd;
  uint64_t s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  s ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return s;
}

Rng::Rng() { seed(entropy_seed()); }
Rng::Rng(uint64_t s) { seed(s); }

void Rng::seed(uint64_t s) {
  // Standard PCG seeding so nearby seeds give unrelated streams.
  state_ = 0;
  randi();
  state_ += s;
  randi();
}

void Rng::randomize() { seed(entropy_seed()); }

uint32_t Rng::randi() {
  uint64_t old = state_;
  state_ = old * MULT + INC;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a left shift of 32 into 0 when rot is 0; shifting by the full width is
  // undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int64_t Rng::randi_range(int64_t from, int64_t to) {
  if (from > to) std::swap(from, to);
  uint64_t span = static_cast<uint64_t>(to - from) + 1ULL;
  if (span == 0) return from + static_cast<int64_t>((static_cast<uint64_t>(randi()) << 32) | randi());
  if (span <= 0xffffffffULL) {
    // Rejection sampling: unbiased.
    uint32_t s = static_cast<uint32_t>(span);
    // This is 2^32 mod s. For 1 to 6, s is 6 and the threshold 4, leaving 4294967292 draws, a
    // multiple of 6.
    uint32_t threshold = static_cast<uint32_t>(-s) % s;
    for (;;) {
      uint32_t r = randi();
      if (r >= threshold) return from + static_cast<int64_t>(r % s);
    }
  }
  uint64_t r = (static_cast<uint64_t>(randi()) << 32) | randi();
  return from + static_cast<int64_t>(r % span);
}

// Keeps 24 bits, so the largest result is 16777215/16777216.
double Rng::randf() { return (randi() >> 8) * (1.0 / 16777216.0); }

double Rng::randf_range(double from, double to) { return from + (to - from) * randf(); }

Rng& global_rng() {
  static Rng rng;
  return rng;
}

}  // namespace eng
