// The game's one style sheet. Its numeric half is a value made once for an interface scale
// (1.0 on desktops, 1.4 on phones) by UIStyle::make: the metrics grown by the scale, a copy of
// the shared theme whose eight type variations grow with it and copies of the textured style-box
// records with grown margins. Whoever owns an interface (the main scene, a developer scene, a
// test) holds its style in a UIStyle::Scope, which puts it up as the one the screens read through
// UIStyle::current() and the static helpers below; nothing is scaled in place, so the loaded
// records stay as they are and two scales can be made side by side. The phone helpers (safe-area
// insets, menu-card fitting, pop-up overlays, per-platform screens) read the current style too.
// Its look half is the dark-fantasy palette, the header and subtitle faces, builders of fresh
// style boxes for each kind of panel, and the golden pulse that marks a button that just became
// usable.
//
// Order of start-up: the owner puts its style up before it builds the first screen and hands
// shared_theme() to the tree as its default theme, so every screen is built at its scale.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/text.h"
#include "ui/style/ui_palette.h"

namespace eng {
class CanvasLayer;
class Control;
class Node;
class StyleBox;
class StyleBoxFlat;
class Theme;
}  // namespace eng

class UIStyle {
 public:
  // ---------------------------------------------------------------- scale
  static constexpr double DESKTOP_SCALE = 1.0;
  static constexpr double MOBILE_SCALE = 1.4;

  // 1.4 on Android and iOS, else 1.0.
  static double auto_detect_scale();
  static double detect_scale(const std::string& os_name);

  // The style at `scale`. Making it reads the theme and style-box records (so the asset root
  // must be set) but changes none of them.
  static UIStyle make(double scale);
  // The phone layout at the desktop's metrics, theme and boxes; only the sizes a screen fixes
  // itself through px / font_px grow. For a developer scene that wants phone screens unscaled.
  static UIStyle make_phone_layout_unscaled();

  // The style the screens read: the innermost live Scope's, else the desktop style.
  static const UIStyle& current();

  // Holds a style and puts it up as the current one for its own lifetime; the battle's
  // DisplayScale follows. Scopes may nest: ending one gives the current style back to the
  // newest scope still alive.
  class Scope;

  // ---------------------------------------------------------------- metrics of this style
  const double UI_SCALE;
  const eng::Vec2 SIZE_UNIT_CARD;
  const eng::Vec2 SIZE_UNIT_CARD_FULL;
  const eng::Vec2 SIZE_UNIT_PORTRAIT_HD;
  const eng::Vec2 SIZE_UNIT_PORTRAIT_SPRITE;
  const eng::Vec2 SIZE_ROSTER_CARD;
  const eng::Vec2 SIZE_SHOP_SKIP_BTN;
  const eng::Vec2 SIZE_CHIP_ICON_LIBRARY;
  const eng::Vec2 SIZE_CHIP_ICON_SLOT;
  const eng::Vec2 SIZE_CHIP_LIBRARY_CARD;
  const eng::Vec2 SIZE_RUNE_CHIP;
  const eng::Vec2 SIZE_MENU_CARD;
  const eng::Vec2 SIZE_BACK_BTN;

  const int FONT_UNIT_NAME;
  const int FONT_UNIT_FACTION;
  const int FONT_UNIT_SIG;
  const int FONT_UNIT_SLOTS_LABEL;
  const int FONT_UNIT_STATS;
  const int FONT_SHOP_TITLE;
  const int FONT_SHOP_NEXT_WAVE_HINT;
  const int FONT_SHOP_HINT;
  const int FONT_SHOP_SKIP_BTN;
  const int FONT_SHOP_CHIP_TOOLTIP;
  const int FONT_SHOP_CHIP_LEVEL_BADGE;
  const int FONT_CHIP_ICON_LIBRARY;
  const int FONT_CHIP_ICON_SLOT;
  const int FONT_STORY_TITLE;
  const int FONT_STORY_PARAGRAPH;
  const int FONT_STORY_CONTINUE;
  const int FONT_BOSS_INTRO_TITLE;
  const int FONT_BOSS_INTRO_BODY;
  const int FONT_BOSS_INTRO_CONTINUE;

  // This style's theme (nullptr when the build has no theme record) and style-box record by
  // name ("row_inset"); see shared_theme and stylebox_record.
  std::shared_ptr<eng::Theme> theme() const;
  std::shared_ptr<eng::StyleBox> box(const std::string& name) const;

  // ---------------------------------------------------------------- the current style's scale
  static double ui_scale() { return current().UI_SCALE; }
  // Phone layout: the interface has grown past the desktop size.
  static bool is_mobile() { return ui_scale() > 1.0; }
  // A size a screen fixes itself: base x the scale; fonts truncated to whole pixels.
  static double px(double base) { return base * ui_scale(); }
  static eng::Vec2 px(eng::Vec2 base) { return base * ui_scale(); }
  static int font_px(double base) { return static_cast<int>(base * ui_scale()); }

  // ---------------------------------------------------------------- shared theme
  static constexpr const char* DEFAULT_THEME_PATH = "themes/default_theme";
  static constexpr const char* STYLEBOX_DIR = "themes/styleboxes";
  // The type variations the tiered label and button select, in tier order.
  static inline const std::array<const char*, 8> _LABEL_TIER_VARIATIONS = {
      "DisplayLabel", "TitleLabel", "SubtitleLabel", "BodyLabel",
      "CaptionLabel", "TitleButton", "SubtitleButton", "CompactButton"};
  // The current style's theme: at the desktop scale the program's theme record, loaded once and
  // shared; at another scale the style's own grown copy (nullptr when the file is missing).
  static std::shared_ptr<eng::Theme> shared_theme() { return current().theme(); }
  // A style-box record of themes/styleboxes by name ("row_inset") as the current style has it:
  // the shared record, or for a textured one at another scale the style's grown copy.
  static std::shared_ptr<eng::StyleBox> stylebox_record(const std::string& name) { return current().box(name); }

  // ---------------------------------------------------------------- platform helpers
  // Height of the display's unsafe band at the top / bottom edge, on the design canvas of
  // `reference_height`; 0 on desktops or when the display reports no height.
  static double mobile_safe_area_top_inset(double reference_height = 1080.0);
  static double mobile_safe_area_bottom_inset(double reference_height = 1080.0);
  // Horizontal centre of the safe area as a fraction of the screen width; 0.5 on desktops.
  static double mobile_safe_area_center_x_ratio();
  // Phones: narrows menu cards so a row of them fits the visible width, never below
  // floor_scale of a card's own minimum width. Nothing on desktops.
  static void fit_menu_cards(const std::vector<eng::Control*>& cards, eng::Control* row, double floor_scale = 0.75);
  // A new screen from its registered scene path; the phone path on phones when given.
  static std::unique_ptr<eng::Node> instantiate_platform_screen(const std::string& desktop_path,
                                                                const std::string& mobile_path = {});
  // Phones: moves `content` into a hidden pop-up layer (drawing layer 16) with a dimming scrim
  // that closes it on any press, centred on the safe area, width x height design units grown
  // by the scale. The caller adds the layer to its screen and shows it. Desktops: nullptr, and
  // `content` stays where it is.
  static std::unique_ptr<eng::CanvasLayer> wrap_in_overlay(eng::Control* content, double width = 460.0,
                                                          double height = 560.0);
  // The same for a control nobody holds yet.
  static std::unique_ptr<eng::CanvasLayer> wrap_in_overlay(std::unique_ptr<eng::Control> content,
                                                          double width = 460.0, double height = 560.0);
  static constexpr int OVERLAY_LAYER = 16;
  static constexpr double MENU_ROW_SIDE_ROOM = 220.0;  // two sides of 48 + 38 + 24

  // ---------------------------------------------------------------- palette
  static constexpr eng::Color BG_DEEP = ui_palette::BG_DEEP;
  static constexpr eng::Color PANEL_BG = ui_palette::PANEL_BG;
  static constexpr eng::Color PANEL_BG_INSET = ui_palette::PANEL_BG_INSET;
  static constexpr eng::Color PANEL_BG_RAISED = ui_palette::PANEL_BG_RAISED;
  static constexpr eng::Color SLOT_BG = ui_palette::SLOT_BG;
  static constexpr eng::Color PORTRAIT_BG = ui_palette::PORTRAIT_BG;
  static constexpr eng::Color GOLD = ui_palette::GOLD;
  static constexpr eng::Color GOLD_DIM = ui_palette::GOLD_DIM;
  static constexpr eng::Color GOLD_BRIGHT = ui_palette::GOLD_BRIGHT;
  static constexpr eng::Color TEXT_PRIMARY = ui_palette::TEXT_PRIMARY;
  static constexpr eng::Color TEXT_DIM = ui_palette::TEXT_DIM;
  static constexpr eng::Color TEXT_WARN = ui_palette::TEXT_WARN;
  static constexpr eng::Color SHADOW = ui_palette::SHADOW;
  static constexpr eng::Color SHADOW_DEEP = ui_palette::SHADOW_DEEP;
  static constexpr eng::Color PARCHMENT_BG = ui_palette::PARCHMENT_BG;
  static constexpr eng::Color PARCHMENT_INSET = ui_palette::PARCHMENT_INSET;
  static constexpr eng::Color BOOK_FRAME = ui_palette::BOOK_FRAME;
  static constexpr eng::Color PARCHMENT_INK = ui_palette::PARCHMENT_INK;
  static constexpr eng::Color PARCHMENT_INK_DIM = ui_palette::PARCHMENT_INK_DIM;

  // Each colour channel moved t of the way to 1 / multiplied by 1 - t (alpha kept); the blend
  // a + (b - a) t on every channel, alpha included.
  static eng::Color lighten(eng::Color c, double t);
  static eng::Color darken(eng::Color c, double t);
  static eng::Color blend(eng::Color a, eng::Color b, double t);
  static eng::Color with_alpha(eng::Color c, double a);

  // ---------------------------------------------------------------- fonts
  static constexpr const char* HEADER_FONT_PATH = "assets/fonts/cinzel/Cinzel";
  static constexpr const char* SYMBOL_FALLBACK_FONT_PATH = "assets/fonts/dejavu/DejaVuSans";
  static constexpr const char* SUBTITLE_FONT_PATH = "themes/cormorant_subtitle";
  static constexpr const char* HEADER_FONT_RECORD_PATH = "themes/cinzel_header";
  // The header face; characters it lacks fall back to the symbol face, then to Symbola. One
  // shared font, so the fallback is attached once.
  static eng::FontRef header_font();
  // The subtitle face from its font record.
  static eng::FontRef subtitle_font();
  // A font record of the themes folder ({"type": "FontFile", "files": [...]}); shared.
  static eng::FontRef load_font_record(const std::string& path);
  // Sets the control's font (and its font size when size > 0). Nothing for a null control.
  static void apply_header_font(eng::Control* ctrl, int size = -1);
  static void apply_subtitle_font(eng::Control* ctrl, int size = -1);

  // ---------------------------------------------------------------- style boxes (fresh)
  static constexpr bool USE_TEXTURED_THEME = true;
  static constexpr const char* TEXTURE_DIR = "assets/ui/dark_fantasy_assets/Container_and_background/";
  static std::shared_ptr<eng::StyleBox> card_unit(bool selected = false, bool hovered = false);
  static std::shared_ptr<eng::StyleBoxFlat> portrait_inset();
  // The shared record themes/styleboxes/portrait_frame_sprite (same instance every call).
  static std::shared_ptr<eng::StyleBox> portrait_frame_sprite();
  static std::shared_ptr<eng::StyleBoxFlat> chip_slot(bool selected, bool locked = false);
  static std::shared_ptr<eng::StyleBoxFlat> chip_icon(bool enabled, bool hovered = false);
  static std::shared_ptr<eng::StyleBox> panel_details();
  static std::shared_ptr<eng::StyleBoxFlat> tab_active();
  static std::shared_ptr<eng::StyleBoxFlat> tab_inactive(bool hovered = false);
  static std::shared_ptr<eng::StyleBoxFlat> card_branch(eng::Color accent);
  static std::shared_ptr<eng::StyleBoxFlat> panel_banner();
  static std::shared_ptr<eng::StyleBoxFlat> panel_book_spread();
  static std::shared_ptr<eng::StyleBoxFlat> panel_book_page();
  static std::shared_ptr<eng::StyleBoxFlat> panel_book_page_image();
  static std::shared_ptr<eng::StyleBoxFlat> panel_boss_intro();

  // ---------------------------------------------------------------- golden pulse
  static constexpr bool GOLDEN_PULSE_ENABLED = true;
  static constexpr const char* GOLDEN_PULSE_KEY = "_golden_pulse_tween";
  static constexpr eng::Color GOLDEN_PULSE_TINT{1.25f, 1.12f, 0.8f, 1.0f};
  static constexpr double GOLDEN_PULSE_HALF_CYCLE = 0.7;
  // An endless pulse of the control's own tint to gold and back (game time). Nothing when
  // switched off, for a null control or one that already pulses.
  static void apply_golden_pulse(eng::Control* btn);
  // Stops the pulse if one runs and resets the own tint to white.
  static void remove_golden_pulse(eng::Control* btn);
  static bool has_golden_pulse(const eng::Control* btn);

  // ---------------------------------------------------------------- chip pairing footer
  // A rule, "PAIRS WITH" and the pairing text; nullptr for an empty text.
  static std::unique_ptr<eng::Control> build_chip_pairs_footer(const std::string& pairs_text, bool centered = false);
 private:
  UIStyle(double layout_scale, double size_scale);

  // Grown copies of the textured records by name, and the theme copy that uses them; both
  // empty at the desktop scale, where the loaded records serve as they are.
  const std::map<std::string, std::shared_ptr<eng::StyleBox>> boxes_;
  const std::shared_ptr<eng::Theme> theme_;
};

class UIStyle::Scope {
 public:
  explicit Scope(double scale);
  explicit Scope(UIStyle style);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  const UIStyle& style() const { return style_; }

 private:
  const UIStyle style_;
};
