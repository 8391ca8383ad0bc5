// The squad set-up screen chaos mode shows before the fight: an instance of the game's own
// squad and rune set-up, held by the director as `_setup_ui`. Its contract is all the mode
// uses: `start_requested` with one entry per squad slot (each a unit and its chips, already
// copies), `main_menu_requested`, `prepare_for_chaos` (an empty squad, no hints of its own),
// `present`, and its visibility.
#pragma once
#include "ui/setup/setup_ui.h"

using ChaosSetupScreen = SetupUI;
