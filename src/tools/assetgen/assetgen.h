// The asset generator: writes every picture, sound and font the game loads by path into
// <out_root>/assets/..., all made here from the game's own content tables. Deterministic: the
// same build writes the same bytes on every run.
#pragma once
#include <string>

// Generates everything with `threads` workers (0 or less: one per core). Returns 0 when every
// file was written, otherwise the number of files that failed (each with a warning).
int run_assetgen(const std::string& out_root, int threads);
