/*
 * Splits a batch of simulation runs over child processes of this same program and merges their
 * results. The parent cuts the runs into ranges and starts each range as a headless child with its
 * own copy of the user folder, its own seed and the range in its arguments. The child reads that
 * role back from its arguments and hands its results over as a file of JSON lines. Once the
 * children have ended, the parent replays their output, checks and joins the records in range
 * order, and copies chosen save files back. The shared temporary folder must last until all of
 * that is done.
 */
#include "devscenes/sim_jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "data/save_guards.h"
#include "data/save_system.h"
#include "devscenes/sim_common.h"
#include "engine/platform/folder_lock.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/process.h"
#include "engine/core/rng.h"

// The warden's shell is started with this process's environment; POSIX leaves declaring the
// variable to the program.
extern char** environ;

namespace sim {

namespace stdfs = std::filesystem;

// A repeated option overrides the earlier one, while a refused value keeps what was read before
// it: "--jobs=4 --jobs=x" still gives 4, with the refusal noted by int_option.
int read_jobs(const std::vector<std::string>& user_args) {
  int jobs = 1;
  for (const std::string& a : user_args)
    if (auto v = option_value(a, "--jobs=")) jobs = int_option(a, *v, 1, MAX_JOBS, jobs);
  return jobs;
}

// The role becomes active only when range, output path and seed are all usable; a partial set
// leaves the process an ordinary batch.
ChildRole read_child_role(const std::vector<std::string>& user_args) {
  ChildRole r;
  bool range = false, out = false, seed = false;
  for (const std::string& a : user_args) {
    if (auto v = option_value(a, "--child-range=")) {
      size_t colon = v->find(':');
      if (colon != std::string::npos && is_integer_text(v->substr(0, colon)) &&
          is_integer_text(v->substr(colon + 1))) {
        r.first = static_cast<int>(to_int_lenient(v->substr(0, colon)));
        r.end = static_cast<int>(to_int_lenient(v->substr(colon + 1)));
        // The end is exclusive: "3:6" means runs 3, 4 and 5. An equal pair such as "0:0" is
        // accepted as an empty range, which run_jobs produces for a batch of no runs.
        range = r.first >= 0 && r.end >= r.first;
      }
    } else if (auto o = option_value(a, "--child-out=")) {
      r.out_path = *o;
      out = !o->empty();
    } else if (auto s = option_value(a, "--batch-seed=")) {
      r.seed = to_int_lenient(*s);
      // Zero counts as no seed, which is why draw_batch_seed never returns it.
      seed = r.seed != 0;
    }
  }
  r.active = range && out && seed;
  return r;
}

// A child must not see the parent's "--jobs=", or it could split its own range again. The three
// child options go too, because spawn_child appends fresh ones.
std::vector<std::string> strip_job_args(const std::vector<std::string>& user_args) {
  std::vector<std::string> out;
  for (const std::string& a : user_args) {
    if (option_value(a, "--jobs=") || option_value(a, "--child-range=") ||
        option_value(a, "--child-out=") || option_value(a, "--batch-seed="))
      continue;
    out.push_back(a);
  }
  return out;
}

// One record per line. This relies on dump() putting no line break inside a record, since
// read_records parses each line on its own.
bool write_records(const std::string& path, const std::vector<eng::Json>& records) {
  std::string text;
  for (const eng::Json& r : records) {
    text += r.dump();
    text += '\n';
  }
  return eng::fs::write_file_atomic(path, text);
}

// The result works as an exit code: the parent's child_ok takes 0 alone as success, so a failed
// write fails the whole batch.
int hand_back_records(const std::string& path, const std::vector<eng::Json>& records,
                      const std::string& tag) {
  if (write_records(path, records)) return 0;
  eng::log_error("%s Cannot write to %s", tag.c_str(), path.c_str());
  return 1;
}

// All or nothing: one line that is not a JSON object voids the file. Blank lines are skipped, so
// an empty file gives an empty list, which differs from null.
std::optional<std::vector<eng::Json>> read_records(const std::string& path) {
  auto text = eng::fs::read_file(path);
  if (!text) return std::nullopt;
  std::vector<eng::Json> out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::optional<eng::Json> j = eng::parse_json(line);
    if (!j || !j->is_object()) return std::nullopt;
    out.push_back(std::move(*j));
  }
  return out;
}

// Keeps just the file name, because carry_back looks it up in two folders: the child's private
// copy and the real user folder. `run` counts from 0.
CarryBack carry_slot(const std::string& mode, int slot_index, int run) {
  return {stdfs::path(SaveSystem::slot_path(mode, slot_index)).filename().string(), run};
}

int64_t draw_batch_seed() {
  eng::Rng rng;
  int64_t seed = 0;
  while (seed == 0) seed = static_cast<int64_t>(rng.randi());
  return seed;
}

namespace {

// A private user folder for one child: a copy of the top-level files of the real one.
bool copy_user_folder(const std::string& from, const stdfs::path& to, std::string& error) {
  std::error_code ec;
  stdfs::create_directories(to, ec);
  if (ec) {
    error = "cannot create " + to.string() + ": " + ec.message();
    return false;
  }
  for (const std::string& name : eng::fs::list_files(from)) {
    // The guards' journal belongs to the folder it was written in, not to a child's copy.
    if (name == SaveGuards::JOURNAL_FILE) continue;
    // So is the lock: the child locks its own copy.
    if (name == eng::fs::LOCK_FILE) continue;
    // Stops at the first file that cannot be copied. What was copied by then stays until the jobs
    // folder is removed.
    stdfs::copy_file(stdfs::path(from) / name, to / name, stdfs::copy_options::overwrite_existing,
                     ec);
    if (ec) {
      error = "cannot copy " + name + ": " + ec.message();
      return false;
    }
  }
  return true;
}

void replay_file(const stdfs::path& path, FILE* stream) {
  auto text = eng::fs::read_file(path.string());
  if (!text || text->empty()) return;
  std::fwrite(text->data(), 1, text->size(), stream);
  std::fflush(stream);
}

// Ends the children and removes the jobs folder when this process dies without finishing the
// batch (a kill, a crash): a small shell that reads the children's ids from a pipe and, when the
// pipe closes without "done", kills them and removes the folder. It ignores the terminal's
// signals and sits in its own process group, so a Ctrl-C that stops the batch does not stop it.
class JobsWarden {
 public:
  // The shell's standard input is the read end of a pipe whose write end stays here. The kernel
  // closes that end however this process dies, and the shell's read loop then ends.
  bool start(const stdfs::path& root) {
    int fds[2];
    // Close-on-exec matters: a child holding a copy of the write end would keep the pipe open
    // after this process died, and the warden would never notice.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    static const char* SCRIPT =
        "trap '' INT HUP TERM QUIT\n"
        "pids=''\n"
        "while read -r word pid; do\n"
        "  case \"$word\" in\n"
        "    child) pids=\"$pids $pid\" ;;\n"
        "    gone) left=''; for p in $pids; do [ \"$p\" = \"$pid\" ] || left=\"$left $p\"; done; pids=$left ;;\n"
        "    done) exit 0 ;;\n"
        "  esac\n"
        "done\n"
        "[ -n \"$pids\" ] && kill -KILL $pids 2>/dev/null\n"
        "rm -rf -- \"$1\"\n";
    std::string root_s = root.string();
    // After "-c" and the script, "sh" becomes $0 and the folder $1, so the path is passed as data
    // and not parsed as script text.
    std::vector<std::string> argv_s = {"/bin/sh", "-c", SCRIPT, "sh", root_s};
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = posix_spawn(&_pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[0]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (rc != 0) {
      ::close(fds[1]);
      _pid = -1;
      return false;
    }
    _out = fds[1];
    return true;
  }
  void child(pid_t pid) { say("child", pid); }
  // To be sent once a child has been reaped: its id may then be given to an unrelated process,
  // which the warden would otherwise kill.
  void gone(pid_t pid) { say("gone", pid); }
  // The batch ended here: the warden leaves without touching anything.
  void finish() {
    if (_out >= 0) {
      // "done" has to go out before the close; a pipe that closes without it makes the shell kill
      // the children and delete the folder. Both fields are reset, so the destructor's second call
      // does nothing.
      say("done", 0);
      ::close(_out);
      _out = -1;
    }
    if (_pid > 0) {
      int status = 0;
      while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
      }
      _pid = -1;
    }
  }
  ~JobsWarden() { finish(); }

 private:
  void say(const char* word, pid_t pid) {
    if (_out < 0) return;
    const std::string line = std::string(word) + " " + std::to_string(pid) + "\n";
    if (::write(_out, line.data(), line.size()) < 0) {
      // The warden is gone; the batch goes on without it.
    }
  }
  pid_t _pid = -1;
  int _out = -1;
};

// One started range: runs `first` up to but not including `end`. `pid` turns to -1 once the child
// is reaped, and `status` is the raw value from waitpid, not an exit code.
struct Child {
  pid_t pid = -1;
  stdfs::path dir;
  int first = 0;
  int end = 0;
  int status = 0;
};

}  // namespace

namespace {

struct Range {
  int first = 0;
  int end = 0;
};

// The generator seed of child `index`: fixed by the batch seed, different for every child, so a
// seeded batch repeats over its children as it does serially.
uint64_t child_seed(int64_t batch_seed, int index) {
  // Each step can be undone on 64 bits (an odd multiplier, or an xor with the value's own right
  // shift), so two indexes of one batch cannot end on the same seed. The type is unsigned because
  // the products are meant to wrap.
  uint64_t z = static_cast<uint64_t>(batch_seed) + 0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(index + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Expects `dir`, `first` and `end` of `c` to be set and fills in `pid`. The child plays on its own
// user folder, so children running side by side do not write over each other's saves.
bool spawn_child(const stdfs::path& exe, const std::string& scene,
                 const std::vector<std::string>& passed, int64_t seed, int index, Child& c,
                 std::string& error) {
  const stdfs::path user = c.dir / "user";
  if (!copy_user_folder(eng::fs::user_dir(), user, error)) return false;
  eng::proc::SpawnSpec spec;
  spec.argv = {exe.string(),
               "--headless",
               "--scene=" + scene,
               "--fixed-fps=60",
               "--user-dir=" + user.string(),
               "--asset-dir=" + eng::fs::asset_root(),
               eng::strprintf("--seed=%llu", static_cast<unsigned long long>(child_seed(seed, index))),
               "--"};
  spec.argv.insert(spec.argv.end(), passed.begin(), passed.end());
  spec.argv.push_back(eng::strprintf("--child-range=%d:%d", c.first, c.end));
  spec.argv.push_back("--child-out=" + (c.dir / "records.jsonl").string());
  // The batch's seed goes along unchanged, besides the child's own "--seed" above; without it
  // read_child_role would not activate.
  spec.argv.push_back(eng::strprintf("--batch-seed=%lld", static_cast<long long>(seed)));
  spec.stdout_path = (c.dir / "stdout.txt").string();
  spec.stderr_path = (c.dir / "stderr.txt").string();
  // A child never outlives the batch, not even when the batch is killed before the warden
  // has heard of it.
  spec.die_with_parent = true;
  c.pid = eng::proc::spawn(spec, error);
  return c.pid > 0;
}

// The child has ended by now, so its folder shows the file as the last run that wrote it there
// left it. With ranges 0-3, 3-6, 6-8 and 8-10, run 9 is taken from the last child. A run in no
// range is skipped.
void carry_back(const std::vector<Child>& children, const std::vector<CarryBack>& carry) {
  for (const CarryBack& cb : carry) {
    const Child* from = nullptr;
    for (const Child& c : children)
      if (cb.run >= c.first && cb.run < c.end) from = &c;
    if (!from) continue;
    const std::string real = eng::fs::user_path(cb.file);
    const std::optional<std::string> text = eng::fs::read_file((from->dir / "user" / cb.file).string());
    // A file that cannot be read from the child's folder counts as absent, and the real one is
    // then removed to match.
    const bool ok = text ? eng::fs::write_file_atomic(real, *text)
                         : (!eng::fs::exists(real) || eng::fs::remove_file(real));
    if (!ok) eng::log_warning("Jobs: cannot leave %s as run %d left it", real.c_str(), cb.run + 1);
  }
}

// A child ended by a signal has no exit code, so WIFEXITED must be tested first.
bool child_ok(const Child& c) { return WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0; }

// Plays every range as its own child, at most `max_alive` at once, and merges the records in
// range order.
JobsOutcome run_ranges(const std::string& scene, const std::vector<std::string>& user_args,
                       const std::vector<Range>& ranges, int max_alive, int64_t seed,
                       const std::vector<CarryBack>& carry) {
  // The children copy the user folder from disk: it must hold what the batch has saved so far.
  SaveSystem::flush_held_writes();
  JobsOutcome outcome;
  std::error_code ec;
  const stdfs::path exe = stdfs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    outcome.error = "cannot find this program's path";
    return outcome;
  }
  std::string templ = (stdfs::temp_directory_path(ec) / "riftsquad-sim-jobs-XXXXXX").string();
  // mkdtemp replaces the X's in `templ` in place, so `root` can only be built afterwards.
  if (!mkdtemp(templ.data())) {
    outcome.error = "cannot make a folder for the jobs";
    return outcome;
  }
  const stdfs::path root(templ);
  const std::vector<std::string> passed = strip_job_args(user_args);
  JobsWarden warden;
  if (!warden.start(root))
    eng::log_warning("Jobs: no warden for %s -- a killed batch leaves its children running",
                     root.string().c_str());

  std::vector<Child> children;
  children.reserve(ranges.size());
  size_t next = 0;
  int alive = 0;
  bool spawning = true;
  while (true) {
    // At least one child is always allowed; with a limit of 0 none would start and the loop would
    // end at once.
    while (spawning && alive < std::max(1, max_alive) && next < ranges.size()) {
      const int index = static_cast<int>(next++);
      Child c;
      c.first = ranges[static_cast<size_t>(index)].first;
      c.end = ranges[static_cast<size_t>(index)].end;
      c.dir = root / ("job_" + std::to_string(index));
      if (!spawn_child(exe, scene, passed, seed, index, c, outcome.error)) {
        spawning = false;  // let the ones already running finish, start no more
        break;
      }
      warden.child(c.pid);
      children.push_back(c);
      ++alive;
    }
    // Reached with nothing running: either every range was started and has ended, or a failed
    // start stopped further ones.
    if (alive == 0) break;
    int status = 0;
    // Waits for any child of this process, so the warden's shell can turn up here too; its id
    // matches no entry below and the loop simply goes on.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Child& c : children)
      if (c.pid == pid) {
        warden.gone(pid);
        c.status = status;
        // Cleared so that a later child given the same id by the system is not matched to this
        // entry as well.
        c.pid = -1;
        --alive;
      }
  }

  // Replayed after all have ended, so the texts follow range order instead of mixing. It happens
  // before the checks, so a failed job's messages are shown too.
  for (const Child& c : children) {
    replay_file(c.dir / "stdout.txt", stdout);
    replay_file(c.dir / "stderr.txt", stderr);
  }

  // The count is compared as well, so a range that never started fails the batch even when no
  // error text was set.
  bool all_ok = outcome.error.empty() && children.size() == ranges.size();
  if (all_ok) {
    for (const Child& c : children)
      if (!child_ok(c)) {
        all_ok = false;
        // Runs are shown counting from 1: a range of 3 to 6 reads "runs 4-6". The status is the
        // raw one, so on Linux exit code 1 appears as 256.
        outcome.error = eng::strprintf("job for runs %d-%d failed (status %d)", c.first + 1, c.end,
                                       c.status);
        break;
      }
  }
  if (all_ok) {
    for (const Child& c : children) {
      auto recs = read_records((c.dir / "records.jsonl").string());
      // A clean exit is not enough: range 3 to 6 must yield exactly 3 records, or the merged list
      // would no longer line up with the run numbers.
      if (!recs || static_cast<int>(recs->size()) != c.end - c.first) {
        all_ok = false;
        outcome.error = eng::strprintf("job for runs %d-%d left no complete results", c.first + 1,
                                       c.end);
        break;
      }
      for (eng::Json& r : *recs) outcome.records.push_back(std::move(r));
    }
  }
  // Only a complete batch touches the real user folder, and this must come before the jobs folder
  // is removed, as the files are read from it.
  if (all_ok) carry_back(children, carry);
  // Drops records already merged from earlier children, so a failed outcome carries none.
  if (!all_ok) outcome.records.clear();
  warden.finish();
  stdfs::remove_all(root, ec);
  outcome.ok = all_ok;
  return outcome;
}

}  // namespace

JobsOutcome run_jobs(const std::string& scene, const std::vector<std::string>& user_args, int jobs,
                     int total, int64_t seed, const std::vector<CarryBack>& carry) {
  // The inner max keeps the bounds valid when `total` is 0: one child then gets the empty range 0
  // to 0. Otherwise there are never more jobs than runs.
  jobs = std::clamp(jobs, 1, std::max(1, total));
  std::vector<Range> ranges;
  int start = 0;
  for (int k = 0; k < jobs; ++k) {
    // Contiguous ranges, the first ones one run longer when the batch does not divide evenly.
    const int len = total / jobs + (k < total % jobs ? 1 : 0);
    // 10 runs over 4 jobs give lengths 3, 3, 2, 2, so the ranges are 0-3, 3-6, 6-8 and 8-10. Child
    // seeds go by range index, so another job count gives the runs other seeds.
    ranges.push_back({start, start + len});
    start += len;
  }
  return run_ranges(scene, user_args, ranges, jobs, seed, carry);
}

// Every run is its own range, so the child index equals the run number and the seed does not
// depend on `jobs`, which only limits how many play at once. The price is a process and a user
// folder copy per run.
JobsOutcome run_jobs_per_run(const std::string& scene, const std::vector<std::string>& user_args,
                             int jobs, int total, int64_t seed,
                             const std::vector<CarryBack>& carry) {
  std::vector<Range> ranges;
  for (int i = 0; i < total; ++i) ranges.push_back({i, i + 1});
  return run_ranges(scene, user_args, ranges, std::clamp(jobs, 1, MAX_JOBS), seed, carry);
}

}  // namespace sim
