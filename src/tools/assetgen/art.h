// Pictures other than unit sheets: projectiles and impacts, one-shot effects, chip and stat
// icons, floor tiles, scenery props and story pictures. Each function draws one file's worth.
#pragma once
#include <string>
#include <vector>

#include "data/chip.h"
#include "tools/assetgen/gfx.h"

namespace ag {

// What a projectile or effect folder shows, chosen from its name.
enum class FxKind { ARROW, FIREBALL, DEATH_SPELL, ACID, GRENADE, FIRE_AOE, SUMMON, MAGIC };
FxKind fx_kind_for(const std::string& folder);

// Flight frames. Turning projectiles (drawn along their flight) are single frames of
// ROTATING_W x ROTATING_H whose tip sits ROTATING_TIP_OFFSET px right of the image centre,
// where the arena places the projectile; the others are square frames.
constexpr int ROTATING_W = 320;
constexpr int ROTATING_H = 96;
constexpr int ROTATING_TIP_OFFSET = 153;
Canvas draw_flight_rotating(FxKind kind, int frame, int frames);
Canvas draw_flight_frame(FxKind kind, int frame, int frames, int size, uint64_t seed);
// Impact / one-shot frames (square).
Canvas draw_burst_frame(FxKind kind, int frame, int frames, int size, uint64_t seed);
// Lays square frames side by side into one strip.
Canvas make_strip(const std::vector<Canvas>& frames);

// Icons.
Canvas draw_chip_icon(const Chip& chip, int size);
Canvas draw_category_icon(Category c, int size);
// The stat icons are small vector files ("Health", "Damage", "Speed", "Range").
std::string stat_icon_svg(const std::string& stat);
// The game's own icon (desktop menus, the window): a rift in a gold-rimmed tile, drawn at
// each size rather than scaled, so the small ones stay sharp. The install puts each size into
// the icon theme (CMakeLists.txt names the same sizes).
constexpr int APP_ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
Canvas draw_app_icon(int size);

// Floor and scenery.
// One isometric ground tile for a theme: `variant` picks the pattern; the diamond fills the
// middle of a 256 x 256 region (cell 256 x 128).
Canvas draw_iso_ground(const std::string& theme, int variant, int w, int h, int cell_h);
// Wall piece of a diamond-shaped walled floor; `src` is the wall source id (0..7).
Canvas draw_iso_wall(const std::string& theme, int src, int w, int h, int cell_h);
// Piece of the ring of piled stones round a rectangle of staggered cells, by wall source id;
// the picture is `bleed` px larger than the w x h region on every side.
constexpr int RAMPART_BLEED = 4;
Canvas draw_rampart_piece(int src, int w, int h, int cell_h, int bleed = RAMPART_BLEED);
// Loose detail strewn over the prehistoric floor (tufts, pebbles, patches), `kind` 0..5, sized
// by the kind.
Canvas draw_floor_decal(int kind);
// The final era's walled floor in one painting: a diamond filling w x h.
Canvas draw_ondrith_floor(int w, int h);
// A whole painted floor picture for a backdrop.
Canvas draw_backdrop(const std::string& theme, int w, int h);
// Seamless, repeating ground for beyond the floor's edge: `size` square, opaque, darker than
// the floor and without vignette.
Canvas draw_surround(const std::string& theme, int size);
// The final era's drifting background: tiles seamlessly every `size` px.
Canvas draw_rift_background(int size);
// Props.
Canvas draw_obelisk(const std::string& era, int w, int h);
Canvas draw_throne(bool occupied, int w, int h);
Canvas draw_portal(const std::string& era, int w, int h);
Canvas draw_altar(int w, int h);
Canvas draw_scenery_prop(const std::string& theme, const std::string& kind, int w, int h, uint64_t seed);
// Story page pictures.
Canvas draw_story_picture(const std::string& era, bool outro, int w, int h);

}  // namespace ag
