// Registers the wave report, the result screen and the unlock pick under their scene paths (and
// the detail panels the unlock pick borrows), once.
#pragma once

void register_end_screens();
