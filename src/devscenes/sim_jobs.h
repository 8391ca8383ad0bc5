// Running the independent runs of a simulation batch as child processes of this binary
// ("--jobs=N"). The parent splits the batch's run indices into N contiguous ranges; each child
// plays one range in a private copy of the user folder, under the batch's run seed, and writes
// one result record per run; the parent merges them in run order and writes the one report,
// so the report reads as a serial batch would.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace sim {

// The options a parent hands a child. A scene in child role plays runs [first, end) only,
// prints its per-run lines, writes its records to `out_path` and quits without a report.
struct ChildRole {
  bool active = false;
  int first = 0;
  int end = 0;
  std::string out_path;
  int64_t seed = 0;
};

constexpr int MAX_JOBS = 64;

// "--jobs=N" (1 when absent; a value outside 1..MAX_JOBS is refused).
int read_jobs(const std::vector<std::string>& user_args);
// "--child-range=A:B", "--child-out=PATH", "--batch-seed=S"; inactive unless all are valid.
ChildRole read_child_role(const std::vector<std::string>& user_args);
// The user arguments without the jobs and child options.
std::vector<std::string> strip_job_args(const std::vector<std::string>& user_args);

// One record per line.
bool write_records(const std::string& path, const std::vector<eng::Json>& records);
std::optional<std::vector<eng::Json>> read_records(const std::string& path);
// A child's records written for its parent; the code the child exits with: 0, or 1 after an
// error naming the path when they cannot be written.
int hand_back_records(const std::string& path, const std::vector<eng::Json>& records,
                      const std::string& tag);

// A run seed for a batch split over children (never 0).
int64_t draw_batch_seed();

// A file of the user folder that a batch leaves as its run `run` (counted from 0) left it, as a
// serial batch would: the run slot the runs play in. It is taken from the child that played that
// run (or removed when that child's copy has none), once every child has finished well.
struct CarryBack {
  std::string file;
  int run = 0;
};

// Run slot `slot_index` of save mode `mode`, as run `run` left it.
CarryBack carry_slot(const std::string& mode, int slot_index, int run);

struct JobsOutcome {
  bool ok = false;
  std::string error;
  std::vector<eng::Json> records;  // every child's records, children in range order
};

// Runs `total` runs of `scene` as min(jobs, total) children and waits for all of them. Each
// child's console output is replayed in range order once all have finished. `user_args` are
// passed on (without the job options). Blocking; the main loop stands still meanwhile.
// Each child's generators are seeded from `seed` and its place in range order, so a batch
// started with --seed repeats exactly.
JobsOutcome run_jobs(const std::string& scene, const std::vector<std::string>& user_args, int jobs,
                     int total, int64_t seed, const std::vector<CarryBack>& carry = {});

// Like run_jobs, but one child per run, at most `jobs` of them alive at once: runs of very
// different lengths keep every core busy until the batch ends. Every child pays the program's
// start-up and first loading of unit looks again, so this only pays off for long runs.
JobsOutcome run_jobs_per_run(const std::string& scene, const std::vector<std::string>& user_args,
                             int jobs, int total, int64_t seed,
                             const std::vector<CarryBack>& carry = {});

}  // namespace sim
