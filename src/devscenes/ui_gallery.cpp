/*
 * Builds one screen that shows the style sheet's containers, widgets and style boxes side by side,
 * for looking over by eye or for a test that presses a button in a real window. The command line
 * becomes options, _ready() installs the style holder, viewport, theme and audio, and
 * build_content() then fills four columns through one build function for each. That order matters,
 * because the builders ask UIStyle for scaled sizes and AudioDirector for button sounds as they
 * run. The builders share small helpers for captions, sections, rows and buttons. Afterwards
 * _process() counts frames to report where the probe button lies and to end runs without a
 * display.
 */
#include "devscenes/ui_gallery.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_director.h"
#include "devscenes/scene_registry.h"
#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/range.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/ui/tab_container.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/viewport.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/tiered.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

using eng::Control;
using eng::Vec2;
using S = UIStyle;

constexpr const char* TAG = "[UIGallery]";

// The label gets an empty name, as nothing looks captions up. It is returned so that a caller can
// adjust it further, as the header does with its size flags.
eng::Label* caption(Control* parent, const std::string& text, eng::Color color = UIStyle::TEXT_DIM) {
  auto* l = parent->add_new<TieredLabel>("", text, TieredLabel::Tier::CAPTION);
  l->add_theme_color_override("font_color", color);
  return l;
}

// A framed section: a panel with a heading over a column of content.
eng::VBoxContainer* section(Control* parent, const std::string& name, const std::string& title) {
  // The panel expands both ways, so sections placed in one row share its width and fill its
  // height. Callers get the inner column, not the panel, and add their content below the heading
  // and the rule.
  auto* panel = parent->add_new<eng::PanelContainer>(name);
  panel->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  panel->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* box = panel->add_new<eng::VBoxContainer>("Body");
  // Theme constants are whole numbers, so the cast drops any fraction left by scaling. The other
  // separations here are handled in the same way.
  box->add_theme_constant_override("separation", static_cast<int>(S::px(6)));
  box->add_new<TieredLabel>("Heading", title, TieredLabel::Tier::TITLE);
  box->add_new<eng::HSeparator>("Rule");
  return box;
}

// The gap is given in unscaled units and goes through S::px() here, so callers must not scale it
// themselves.
eng::HBoxContainer* row(Control* parent, const std::string& name, double gap = 10) {
  auto* r = parent->add_new<eng::HBoxContainer>(name);
  r->add_theme_constant_override("separation", static_cast<int>(S::px(gap)));
  return r;
}

// Gives the gallery's plain buttons a shared height, font size, sounds and a log line on press.
// Styling and toggle behaviour are left to the caller, through the returned pointer.
eng::Button* button(Control* parent, const std::string& name, const std::string& text) {
  auto* b = parent->add_new<eng::Button>(name, text);
  // A minimum width of 0 leaves the width to the button's text and its container. Only the height
  // is fixed, so buttons in one row line up.
  b->set_custom_minimum_size({0, S::px(44)});
  b->add_theme_font_size_override("font_size", S::font_px(18));
  // Without an audio director the button is still built, just silent. _ready() installs the
  // director before the content is built so that this lookup can find it.
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(b);
    audio->attach_button_hover_sfx(b);
  }
  // The name is captured by value because the handler outlives this call, and some callers pass a
  // temporary string, such as "Speed" joined with "×1".
  b->pressed.connect([name] { eng::print_line("%s pressed %s", TAG, name.c_str()); });
  return b;
}

// Checks that the asset exists before loading, so a missing picture becomes a null texture and no
// load is tried. Callers hand the result straight to their node, which keeps its place in the
// layout through its minimum size.
eng::TextureRef picture(const std::string& path) {
  return eng::fs::asset_exists(path) ? eng::load_texture(path) : nullptr;
}

// Fills the first column: the text tiers from largest to smallest, special label settings, then
// buttons by tier, state and grouping. The probe button that the rest of the class looks for is
// made here too.
void build_type_and_buttons(Control* columns) {
  eng::VBoxContainer* box = section(columns, "TypeAndButtons", "Type and buttons");
  box->add_new<TieredLabel>("Display", "Riftsquad", TieredLabel::Tier::DISPLAY);
  box->add_new<TieredLabel>("Title", "Title of a screen", TieredLabel::Tier::TITLE);
  box->add_new<TieredLabel>("Subtitle", "A subtitle in the second face", TieredLabel::Tier::SUBTITLE);
  auto* body = box->add_new<TieredLabel>("Body", "Body text wraps at word boundaries when the column is narrow.",
                                         TieredLabel::Tier::BODY);
  body->set_autowrap_mode(eng::AutowrapMode::WORD);
  caption(box, "Caption text in the dim colour");
  // Mixes symbols and two emoji in one label, so a character the header font and its fallbacks
  // cannot draw shows up here.
  auto* symbols = box->add_new<eng::Label>("Symbols", "★ ✓ ✕ ⬆ ⚠ ▶ → ∞ × 💡 🎲");
  UIStyle::apply_header_font(symbols, S::font_px(24));
  symbols->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  auto* ellipsis = box->add_new<eng::Label>("Ellipsis", "An overlong line that cannot fit shortens itself with an ellipsis");
  ellipsis->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  // Asks for far less width than the text needs, so the column decides how much of the line fits
  // and the ellipsis has something to cut.
  ellipsis->set_custom_minimum_size({S::px(10), 0});
  auto* outlined = box->add_new<eng::Label>("Outlined", "Outlined over the battle");
  UIStyle::apply_header_font(outlined, S::font_px(22));
  outlined->add_theme_constant_override("outline_size", static_cast<int>(S::px(4)));
  outlined->add_theme_color_override("font_outline_color", eng::Color(0, 0, 0, 1));
  outlined->add_theme_color_override("font_color", UIStyle::TEXT_WARN);

  box->add_new<TieredButton>("TitleButton", "  Continue  ", TieredButton::Tier::TITLE);
  eng::HBoxContainer* tiers = row(box, "Tiers");
  tiers->add_new<TieredButton>("SubtitleButton", "  Subtitle  ", TieredButton::Tier::SUBTITLE);
  tiers->add_new<TieredButton>("CompactButton", "  Compact  ", TieredButton::Tier::COMPACT);

  eng::HBoxContainer* states = row(box, "States");
  eng::Button* start = button(states, "Start", "  Start  ");
  UIStyle::apply_golden_pulse(start);
  button(states, "Locked", "  Locked  ")->set_disabled(true);
  eng::Button* toggle = button(states, "Toggle", "  Toggle  ");
  toggle->set_toggle_mode(true);
  // Sets the starting state without emitting signals, so building the screen does not count as a
  // press.
  toggle->set_pressed_no_signal(true);

  eng::HBoxContainer* secondary = row(box, "Secondary");
  button(secondary, "Back", "  Back  ")->set_theme_type_variation("SecondaryButton");
  eng::Button* off = button(secondary, "BackLocked", "  Later  ");
  off->set_theme_type_variation("SecondaryButton");
  off->set_disabled(true);
  // The name "ProbeButton" is a key: _ready() and _process() both find the button by it. Both
  // lookups accept a null result, so renaming it here alone would silently end the probe's
  // messages and the quit on press.
  eng::Button* probe = button(secondary, "ProbeButton", "  Probe  ");
  probe->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  // Picture buttons round a toggle group (one pressed at a time).
  eng::HBoxContainer* paging = row(box, "Paging", 6);
  paging->set_alignment(eng::BoxAlignment::CENTER);
  // One picture serves both arrows, and "Previous" shows it mirrored through flip_h.
  eng::TextureRef arrow = picture("assets/ui/dark_fantasy_assets/Popup/PNG/Quest_Popup/right button.png");
  // The outer lambda may capture by reference because it is called only inside this function. The
  // press handler inside it lives longer, so it copies the name pointer, which is valid because
  // both callers pass string literals.
  auto add_arrow = [&](const char* name, bool flip) {
    auto* a = paging->add_new<eng::TextureButton>(name);
    a->set_texture_normal(arrow);
    a->flip_h = flip;
    // Lets the minimum size below set the arrow's size, whatever the dimensions of the picture
    // file.
    a->ignore_texture_size = true;
    a->set_custom_minimum_size(S::px(Vec2{44, 44}));
    a->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    a->pressed.connect([name] { eng::print_line("%s pressed %s", TAG, name); });
  };
  add_arrow("Previous", true);
  // All three speed buttons must get this same group object. A group made inside the loop would
  // leave each button alone in its own, and several speeds could then be pressed together.
  auto group = std::make_shared<eng::ButtonGroup>();
  for (const char* speed : {"×1", "×2", "×4"}) {
    eng::Button* b = button(paging, std::string("Speed") + speed, std::string("  ") + speed + "  ");
    b->set_theme_type_variation("SecondaryButton");
    b->set_toggle_mode(true);
    b->set_button_group(group);
    // The conversion to std::string makes this compare text. Comparing the two const char* values
    // directly would compare addresses.
    if (std::string(speed) == "×2") b->set_pressed_no_signal(true);
  }
  add_arrow("Next", false);
}

void build_containers(Control* columns) {
  eng::VBoxContainer* box = section(columns, "Containers", "Containers");

  caption(box, "Row of three, separation 10");
  auto* inset = box->add_new<eng::PanelContainer>("RowInset");
  inset->set_theme_type_variation("InsetPanel");
  eng::HBoxContainer* three = row(inset, "Three");
  for (int i = 0; i < 3; ++i) {
    // Dividing by 2.0 keeps the fraction, so the three cells blend at 0, 0.5 and 1. Integer
    // division would give 0, 0 and 1 and lose the middle shade.
    auto* c = three->add_new<eng::ColorRect>("Cell" + std::to_string(i), UIStyle::blend(UIStyle::GOLD_DIM, UIStyle::GOLD_BRIGHT, i / 2.0));
    c->set_custom_minimum_size(S::px(Vec2{40, 28}));
    c->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    // The ratios are 1, 2 and 3, so of the width being shared out the cells take one, two and
    // three sixths. This makes the effect of stretch ratios visible in a single row.
    c->set_stretch_ratio(i + 1.0);
  }

  caption(box, "Grid of chip slots: empty, selected, locked");
  auto* grid = box->add_new<eng::GridContainer>("Slots", 4);
  grid->add_theme_constant_override("h_separation", static_cast<int>(S::px(8)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(S::px(8)));
  // Eight slots in four columns make two rows. Index 1, labelled "2", is the selected one, and
  // indexes 6 and 7 are locked and show a padlock in place of their number.
  for (int i = 0; i < 8; ++i) {
    auto* slot = grid->add_new<eng::PanelContainer>("Slot" + std::to_string(i));
    slot->add_theme_stylebox_override("panel", UIStyle::chip_slot(i == 1, i >= 6));
    slot->set_custom_minimum_size(S::px(Vec2{60, 40}));
    slot->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    auto* l = slot->add_new<TieredLabel>("", i >= 6 ? "🔒" : std::to_string(i + 1), TieredLabel::Tier::CAPTION);
    l->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    l->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  }

  caption(box, "Flow row that wraps");
  auto* flow = box->add_new<eng::HFlowContainer>("Tags");
  flow->add_theme_constant_override("h_separation", static_cast<int>(S::px(6)));
  flow->add_theme_constant_override("v_separation", static_cast<int>(S::px(6)));
  // Each string is both the node's name and the visible tag. "Tank" alone gets the second
  // chip_icon() flag, so it can be compared with its neighbours.
  for (const char* tag : {"Melee", "Ranged", "Flying", "Tank", "Support", "Summoner", "Healer"}) {
    auto* chip = flow->add_new<eng::PanelContainer>(tag);
    chip->add_theme_stylebox_override("panel", UIStyle::chip_icon(true, std::string(tag) == "Tank"));
    chip->add_new<TieredLabel>("", tag, TieredLabel::Tier::CAPTION);
  }

  caption(box, "Scroll list (touch drags, sticky release)");
  auto* scroll = box->add_new<eng::ScrollContainer>("List");
  // The scroll area asks for a modest height instead of the height of all its rows, so the list
  // does not stretch the column. The expand flag then lets it take whatever height is spare.
  scroll->set_custom_minimum_size({0, S::px(90)});
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  ManualTouchScroll::apply(scroll);
  auto* list = scroll->add_new<eng::VBoxContainer>("Rows");
  list->add_theme_constant_override("separation", static_cast<int>(S::px(4)));
  // Counts from 1 because the number is shown and also sets the price: row 3 reads "Wave 3" and
  // "120g". The expanding wave label pushes the price to the right end of the line.
  for (int i = 1; i <= 9; ++i) {
    auto* r = list->add_new<eng::PanelContainer>("Row" + std::to_string(i));
    r->set_theme_type_variation("InsetPanel");
    auto* h = row(r, "Line");
    h->add_new<TieredLabel>("", "Wave " + std::to_string(i), TieredLabel::Tier::BODY)->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    caption(h, std::to_string(i * 40) + "g", UIStyle::GOLD);
  }

  auto* tabs = box->add_new<eng::TabContainer>("Tabs");
  tabs->set_custom_minimum_size({0, S::px(80)});
  tabs->add_theme_font_size_override("font_size", S::font_px(16));
  for (const char* page : {"Overview", "Damage", "Healing"}) {
    auto* center = tabs->add_new<eng::CenterContainer>(page);
    center->add_new<TieredLabel>("", std::string(page) + " page, centred", TieredLabel::Tier::BODY);
  }
}

// Fills the third column with a grid of named swatches, then nests a warning panel in a main panel
// to show those boxes at a larger size. To show another style box, add an entry to the sample
// table.
void build_style_boxes(Control* columns) {
  eng::VBoxContainer* box = section(columns, "StyleBoxes", "Style boxes");
  auto* grid = box->add_new<eng::GridContainer>("Boxes", 3);
  grid->add_theme_constant_override("h_separation", static_cast<int>(S::px(10)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(S::px(6)));
  grid->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // The name serves as both the cell's node name and its caption. The box may be null, which the
  // loop below allows for.
  struct Sample {
    const char* name;
    std::shared_ptr<eng::StyleBox> box;
  };
  const Sample samples[] = {
      {"card_unit", UIStyle::card_unit()},
      {"panel_details", UIStyle::panel_details()},
      {"row_inset", UIStyle::stylebox_record("row_inset")},
      {"portrait_inset", UIStyle::portrait_inset()},
      {"portrait_frame", UIStyle::portrait_frame_sprite()},
      {"chip_icon", UIStyle::chip_icon(true)},
      {"chip_icon off", UIStyle::chip_icon(false)},
      {"tab_active", UIStyle::tab_active()},
      {"tab_inactive", UIStyle::tab_inactive(true)},
      {"card_branch", UIStyle::card_branch(eng::Color(0.35f, 0.55f, 0.95f))},
      {"panel_banner", UIStyle::panel_banner()},
      {"boss_intro", UIStyle::panel_boss_intro()},
      {"book_spread", UIStyle::panel_book_spread()},
      {"book_page", UIStyle::panel_book_page()},
      {"button", UIStyle::stylebox_record("btn_primary_normal")},
  };
  // Fifteen samples in three columns give five rows, in table order.
  for (const Sample& s : samples) {
    auto* cell = grid->add_new<eng::VBoxContainer>(s.name);
    cell->add_theme_constant_override("separation", static_cast<int>(S::px(3)));
    cell->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    auto* swatch = cell->add_new<eng::Panel>("Swatch");
    // A null box adds no override, so the swatch keeps the panel style it gets from the theme and
    // the grid keeps its shape.
    if (s.box) swatch->add_theme_stylebox_override("panel", s.box);
    swatch->set_custom_minimum_size({S::px(96), S::px(50)});
    caption(cell, s.name);
  }
  // Nine-slice boxes keep their corners at any size.
  caption(box, "Nine-slice panels at any size");
  auto* wide = box->add_new<eng::PanelContainer>("MainPanel");
  wide->add_theme_stylebox_override("panel", UIStyle::stylebox_record("panel_main"));
  // The grid above has the same vertical flag, so the two share the column's spare height and the
  // panel is drawn larger than its text needs.
  wide->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* inside = wide->add_new<eng::VBoxContainer>("Inside");
  inside->add_new<TieredLabel>("", "Main panel", TieredLabel::Tier::SUBTITLE);
  auto* warn = inside->add_new<eng::PanelContainer>("Warn");
  warn->add_theme_stylebox_override("panel", UIStyle::stylebox_record("panel_warn"));
  warn->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* boss = warn->add_new<TieredLabel>("", "⚠ Boss wave", TieredLabel::Tier::SUBTITLE);
  boss->add_theme_color_override("font_color", UIStyle::TEXT_WARN);
  boss->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  boss->set_vertical_alignment(eng::VerticalAlignment::CENTER);
}

// Fills the fourth column with value controls, icons, the palette and text on special panels. The
// slider and the progress bar are independent, so moving one does not change the other.
void build_widgets(Control* columns) {
  eng::VBoxContainer* box = section(columns, "Widgets", "Widgets");
  caption(box, "Progress");
  auto* bar = box->add_new<eng::ProgressBar>("Progress");
  bar->set_value(65);
  bar->set_custom_minimum_size({0, S::px(22)});
  bar->add_theme_font_size_override("font_size", S::font_px(14));
  caption(box, "Slider");
  auto* slider = box->add_new<eng::HSlider>("Volume");
  slider->set_value(40);
  // Connected after the starting value is set, so the log holds later changes and not the initial
  // 40.
  slider->value_changed.connect([](double v) { eng::print_line("%s volume %.0f", TAG, v); });

  caption(box, "Icons");
  eng::HBoxContainer* icons = row(box, "Icons", 8);
  for (const char* path : {"assets/icons/setupui/lock.png", "assets/icons/shop/gold.png", "assets/icons/shop/heals.png",
                           "assets/icons/shop/upgrades.png",
                           "assets/ui/dark_fantasy_assets/Essential GUI Panels & Controls/Check.png",
                           "assets/ui/dark_fantasy_assets/Essential GUI Panels & Controls/Toggle_Checkbox_Off.png"}) {
    auto* pic = icons->add_new<eng::TextureRect>("", picture(path));
    // Keeps the picture's own dimensions out of the layout. Icons from files of different sizes
    // then get equal squares, and the stretch mode fits each inside its square without distortion.
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(S::px(Vec2{40, 40}));
  }

  caption(box, "Palette");
  auto* swatches = box->add_new<eng::GridContainer>("Palette", 3);
  swatches->add_theme_constant_override("h_separation", static_cast<int>(S::px(6)));
  swatches->add_theme_constant_override("v_separation", static_cast<int>(S::px(4)));
  // Twelve entries in three columns make four rows. Some names are shortened to suit the narrow
  // cells, for example "INSET" for PANEL_BG_INSET, so they are labels and not always the
  // constants' full names.
  const std::pair<const char*, eng::Color> palette[] = {
      {"PANEL_BG", UIStyle::PANEL_BG},     {"INSET", UIStyle::PANEL_BG_INSET},      {"RAISED", UIStyle::PANEL_BG_RAISED},
      {"SLOT_BG", UIStyle::SLOT_BG},       {"GOLD", UIStyle::GOLD},                 {"GOLD_DIM", UIStyle::GOLD_DIM},
      {"GOLD_BRIGHT", UIStyle::GOLD_BRIGHT}, {"TEXT", UIStyle::TEXT_PRIMARY},       {"TEXT_DIM", UIStyle::TEXT_DIM},
      {"WARN", UIStyle::TEXT_WARN},        {"PARCHMENT", UIStyle::PARCHMENT_BG},    {"INK", UIStyle::PARCHMENT_INK},
  };
  for (const auto& [name, color] : palette) {
    auto* cell = swatches->add_new<eng::HBoxContainer>(name);
    cell->add_theme_constant_override("separation", static_cast<int>(S::px(4)));
    auto* chip = cell->add_new<eng::ColorRect>("Chip", color);
    chip->set_custom_minimum_size(S::px(Vec2{16, 16}));
    chip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    caption(cell, name);
  }

  // The footer comes back as an owning pointer and may be null, in which case the column goes on
  // without it. The move hands ownership to the column.
  if (std::unique_ptr<Control> footer = UIStyle::build_chip_pairs_footer("Frontline heroes, Shield Wall, Taunt")) {
    box->add_child(std::move(footer));
  }
  caption(box, "Book page");
  auto* page = box->add_new<eng::PanelContainer>("Page");
  page->add_theme_stylebox_override("panel", UIStyle::panel_book_page());
  auto* ink = page->add_new<eng::Label>("Ink", "The rift opened at dusk, and the squad stood ready at its edge.");
  UIStyle::apply_subtitle_font(ink, S::font_px(20));
  // Dark ink replaces the theme's text colour because this label sits on the book page style.
  ink->add_theme_color_override("font_color", UIStyle::PARCHMENT_INK);
  ink->set_autowrap_mode(eng::AutowrapMode::WORD);

  caption(box, "Details panel");
  auto* details = box->add_new<eng::PanelContainer>("Details");
  details->set_theme_type_variation("DetailsPanel");
  auto* text = details->add_new<eng::VBoxContainer>("Text");
  auto* name = text->add_new<eng::Label>("Name", "Shield Wall");
  UIStyle::apply_header_font(name, S::font_px(20));
  name->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  auto* about = text->add_new<TieredLabel>("About", "Blocks the next hit for every hero in front. ✓ Upgradeable",
                                           TieredLabel::Tier::BODY);
  about->set_autowrap_mode(eng::AutowrapMode::WORD);
}

}  // namespace

// Only stores the options. Nothing is built until _ready(), when the node has a tree to work with.
UIGallery::UIGallery(UIGalleryOptions options) : eng::Node("UIGallery"), options_(options) {}

// Starts from the detected scale and lets arguments replace it. Unknown arguments are passed over,
// and when an option is repeated the last valid value wins.
UIGalleryOptions UIGallery::options_from_args() {
  UIGalleryOptions o;
  o.ui_scale = UIStyle::auto_detect_scale();
  for (const std::string& a : eng::os::user_args()) {
    // Matching at position 0 makes this a prefix test, so the text elsewhere in an argument does
    // not count.
    if (a.rfind("--ui-scale=", 0) == 0) {
      char* end = nullptr;
      // The prefix "--ui-scale=" is 11 characters long, so parsing starts right after the equals
      // sign. Change the number together with the prefix, here and in the warning below.
      const double v = std::strtod(a.c_str() + 11, &end);
      // The whole value must be a number: "1.4" passes, while "1.4x" stops at the x and is
      // refused. An empty value parses as 0 and fails the range check, and so does NaN, as its
      // comparisons are false.
      if (end && *end == '\0' && v >= 1.0 && v <= 3.0) {
        o.ui_scale = v;
      } else {
        // A bad value is reported and the scale held so far stays in use, so the gallery still
        // opens.
        eng::log_warning("%s --ui-scale wants a number from 1 to 3, got '%s'; using %.2f", TAG, a.c_str() + 11, o.ui_scale);
      }
    } else if (a == "--quit-on-probe") {
      o.quit_on_probe = true;
    } else if (a == "--help") {
      o.help = true;
    }
  }
  return o;
}

// Returns a detached tree that the caller owns. It reads the scale, the mobile flag and the
// current viewport while building, so prepare_tree() must have run first. Later changes to them do
// not alter sizes already computed here.
std::unique_ptr<Control> UIGallery::build_content() {
  auto root = std::make_unique<Control>("Gallery");
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // Added first so that it is drawn behind the margin container and everything inside it.
  root->add_new<eng::ColorRect>("Backdrop", UIStyle::BG_DEEP)->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  auto* margin = root->add_new<eng::MarginContainer>("Margin");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  const double edge = S::px(24);
  // Phones: keep clear of the unsafe bands on every edge.
  double left = 0, right = 0;
  const eng::Viewport& vp = eng::current_viewport();
  // The width check also protects the division below from a screen size of zero. On desktop both
  // side insets stay 0.
  if (UIStyle::is_mobile() && vp.get_screen_size().x > 0) {
    // The safe area is measured in screen pixels and the margins in canvas units, so this ratio
    // converts between them. On a screen 2000 wide with a canvas 1000 wide it is 0.5, and a 90
    // pixel band becomes a margin of 45.
    const double to_canvas = vp.get_size().x / vp.get_screen_size().x;
    left = vp.get_safe_area().position.x * to_canvas;
    // The right band is what remains between the safe area's end and the screen's edge.
    right = (vp.get_screen_size().x - vp.get_safe_area().end().x) * to_canvas;
  }
  // The arguments run left, top, right, bottom. The side insets were converted above, while the
  // top and bottom ones come from UIStyle.
  margin->set_margins(edge + left, edge + UIStyle::mobile_safe_area_top_inset(), edge + right,
                      edge + UIStyle::mobile_safe_area_bottom_inset());
  auto* page = margin->add_new<eng::VBoxContainer>("Page");
  page->add_theme_constant_override("separation", static_cast<int>(S::px(12)));
  auto* header = row(page, "Header", 16);
  header->add_new<TieredLabel>("Name", "INTERFACE GALLERY", TieredLabel::Tier::TITLE);
  const Vec2 size = eng::current_viewport().get_size();
  auto* info = caption(header, eng::strprintf("ui scale %.2f  ·  canvas %.0f x %.0f  ·  %s layout", UIStyle::ui_scale(),
                                              size.x, size.y, UIStyle::is_mobile() ? "phone" : "desktop"));
  info->set_v_size_flags(eng::SIZE_SHRINK_END);
  auto* columns = row(page, "Columns", 14);
  // Gives the columns all the height left under the header.
  columns->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  build_type_and_buttons(columns);
  build_containers(columns);
  build_style_boxes(columns);
  build_widgets(columns);
  return root;
}

// Sets up what the content relies on, separately from building it. The style holder goes in first,
// since the mobile check and the shared theme below should reflect the requested scale.
void UIGallery::prepare_tree(eng::SceneTree& tree, double ui_scale) {
  tree.get_root()->add_new<UIStyleHolder>(ui_scale);
  if (UIStyle::is_mobile()) {
    // A landscape phone with a camera cut-out on the left edge.
    tree.get_viewport().set_size(UI_GALLERY_PHONE_SIZE);
    // Screen and canvas get the same size, so build_content() converts at a ratio of 1. The safe
    // area starts at 90 and its width is the screen's less 90, so it ends exactly at the right
    // edge: the left inset is 90 and the right one 0.
    tree.get_viewport().set_screen_override(UI_GALLERY_PHONE_SIZE,
                                            {90, 0, UI_GALLERY_PHONE_SIZE.x - 90, UI_GALLERY_PHONE_SIZE.y});
  }
  // If there is no shared theme, the GUI keeps the default theme it already has.
  if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
}

// The scale limits in this text repeat those checked in options_from_args(), so change both
// together.
std::string UIGallery::usage() {
  return "Usage: riftsquad --scene=UIGallery -- [--ui-scale=1.0..3.0] [--quit-on-probe]\n"
         "Every container, widget and style box of the style sheet on one screen; above 1.0 the phone\n"
         "layout on a phone canvas. Its probe button says where it is and when it is pressed\n"
         "(--quit-on-probe quits then). Without a display it quits after half a second.";
}

// Runs the set-up in its required order: options, tree, audio, content, then the probe's handler.
void UIGallery::_ready() {
  eng::SceneTree* tree = get_tree();
  // Help returns before anything is installed or built, so _process() must check the same flag for
  // any frame that still runs before the quit takes effect.
  if (options_.help) {
    eng::print_line("%s", usage().c_str());
    tree->quit(0);
    return;
  }
  prepare_tree(*tree, options_.ui_scale);
  AudioDirector::install(tree);
  auto* layer = add_new<eng::CanvasLayer>("UI");
  // The layer takes ownership of the content and gives back a plain pointer, used here to search
  // for the probe.
  Control* content = layer->add_child(build_content());
  if (auto* probe = dynamic_cast<eng::Button*>(content->find_child("ProbeButton"))) {
    const bool quit = options_.quit_on_probe;
    // This handler joins the one that button() already connected, so one press logs both "pressed
    // ProbeButton" and "probe pressed". A test waiting for the probe should look for the second
    // text.
    probe->pressed.connect([this, quit] {
      eng::print_line("%s probe pressed", TAG);
      if (quit) get_tree()->quit(0);
    }, this);
  }
  eng::print_line("%s ui_scale=%.2f %s", TAG, UIStyle::ui_scale(), UIStyle::is_mobile() ? "phone" : "desktop");
}

// Works in frames and ignores the time step. The headless limit of 30 frames is therefore half a
// second only at 60 frames per second. With --quit-on-probe that limit does not apply, and the run
// waits for the press.
void UIGallery::_process(double) {
  if (options_.help) return;
  ++frames_;
  // Once laid out, say where the probe is (logical canvas pixels), for the real-window test.
  if (!reported_ && frames_ >= 2) {
    // Set before the lookup, so the report is tried once even if no probe is found.
    reported_ = true;
    if (auto* probe = dynamic_cast<Control*>(find_child("ProbeButton"))) {
      // The printed point is the button's centre: a button at 100,200 that measures 80 by 44 is
      // reported at 140,222. The canvas size follows so that a reader can convert the point to
      // window pixels.
      const eng::Rect2 r = probe->get_global_rect();
      const Vec2 size = eng::current_viewport().get_size();
      eng::print_line("%s probe at %.0f,%.0f of %.0f x %.0f", TAG, r.position.x + r.size.x / 2,
                      r.position.y + r.size.y / 2, size.x, size.y);
    }
  }
  // Headless runs show the gallery for half a second and end.
  if (eng::os::has_feature("headless") && !options_.quit_on_probe && frames_ == 30) get_tree()->quit(0);
}

void register_ui_scenes() {
  // Registration stores a factory. The arguments are parsed when the factory creates the gallery,
  // not when the scene is registered, so a bad --ui-scale draws no warning while another scene is
  // run.
  eng::SceneRegistry::add("UIGallery",
                          "interface gallery: every container, widget and style box (-- --ui-scale=1.4: phone)",
                          [] { return std::make_unique<UIGallery>(UIGallery::options_from_args()); });
}
