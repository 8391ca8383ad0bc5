// Small squad cards (a framed portrait over a name) in a row, one per usable loadout entry:
// the result screen's victorious squad and the records page's best squads.
#pragma once
#include <memory>

#include "data/loadout.h"
#include "data/unit_def.h"
#include "engine/ui/control.h"
#include "engine/core/math.h"

class SquadCardBuilder {
 public:
  // Design pixels, not multiplied by the UI scale; callers that want other sizes pass them.
  static constexpr eng::Vec2 PORTRAIT_SIZE{72, 72};
  static constexpr double NAME_WIDTH = 110;
  static constexpr int NAME_FONT_SIZE = 14;

  // Appends one card per entry whose def_id names a catalogue unit, in loadout order; true when
  // any was added. The container keeps what it held.
  static bool populate_row(eng::Control* container, const Loadout& loadout, eng::Vec2 portrait_size = PORTRAIT_SIZE,
                           double name_width = NAME_WIDTH, int name_font_size = NAME_FONT_SIZE);
  static std::unique_ptr<eng::Control> build_card(const UnitDef& def, eng::Vec2 portrait_size = PORTRAIT_SIZE,
                                                  double name_width = NAME_WIDTH, int name_font_size = NAME_FONT_SIZE);
};
