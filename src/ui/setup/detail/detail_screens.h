// Registers the unit and rune detail panels (and the signature entry) under their scene paths,
// once; every holder (the set-up steps, the unlock pick, developer scenes) builds them by path.
#pragma once

void register_detail_panels();
