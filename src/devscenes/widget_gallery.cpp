/*
 * Shows shared widgets in fixed states on one chosen page, and can save that page as a PNG and
 * quit with an exit code. Startup reads the arguments, applies scale, canvas and theme, then
 * builds the page; that order matters because sizes are computed from the UI scale while building.
 * Most pages stack titled rows of captioned widgets, while the others bring in an overlay or a
 * guide. Frame processing starts a pending tour and, when a shot path was given, counts frames
 * before capturing.
 */
#include "devscenes/widget_gallery.h"

#include <algorithm>
#include <cmath>

#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "combat/unit.h"
#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/viewport.h"
#include "combat/unit_factory.h"
#include "data/meta_progress.h"
#include "devsupport/preview_common.h"
#include "ui/guided_tour_manager.h"
#include "ui/nudge_manager.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"
#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/squad_card_builder.h"
#include "ui/widgets/unit_card.h"

namespace {

using WS = UIStyle;

// Returns the text after --key= from the first argument that starts with it, so --page=units gives
// units for the key page. A missing argument and an empty value both return an empty string, and
// the callers treat the two alike.
std::string arg_value(const std::vector<std::string>& args, const std::string& key) {
  const std::string prefix = "--" + key + "=";
  for (const auto& a : args)
    if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
  return {};
}

ChipRef library_chip(Behavior b) { return ChipLibrary::find_by_behavior(b); }

// A widget with a caption naming its state below it.
template <class T>
T* captioned(eng::Control* row, std::unique_ptr<T> widget, const std::string& caption) {
  // The cell owns the widget; the raw pointer handed back lets the caller set a state once the
  // widget has joined the cell.
  auto* cell = row->add_new<eng::VBoxContainer>("Cell");
  cell->add_theme_constant_override("separation", static_cast<int>(4 * UIStyle::ui_scale()));
  cell->set_v_size_flags(eng::SIZE_SHRINK_BEGIN);
  T* w = cell->add_child(std::move(widget));
  w->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* label = cell->add_new<eng::Label>("Caption", caption);
  label->add_theme_font_size_override("font_size", WS::font_px(13));
  label->add_theme_color_override("font_color", WS::TEXT_DIM);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  return w;
}

// Returns the wrapping row, not the title, so callers fill it directly. Gaps are multiplied by the
// UI scale and cut to whole pixels: 16 at scale 1.4 gives 22.
eng::Control* section(eng::Control* page, const std::string& title) {
  auto* caption = page->add_new<eng::Label>("Section", title);
  WS::apply_header_font(caption, WS::font_px(18));
  caption->add_theme_color_override("font_color", WS::GOLD);
  auto* row = page->add_new<eng::HFlowContainer>("Row");
  row->add_theme_constant_override("h_separation", static_cast<int>(16 * UIStyle::ui_scale()));
  row->add_theme_constant_override("v_separation", static_cast<int>(10 * UIStyle::ui_scale()));
  return row;
}

// Emits the pointer-enter signal by hand, so handlers connected to it run with no real pointer
// over the widget.
void hover(eng::Control* c) { c->mouse_entered.emit(); }

void build_roster(eng::Control* page) {
  eng::Control* roster = section(page, "Roster cards");
  captioned(roster, RosterCard::create("prehistoric_witchdoctor"), "normal");
  hover(captioned(roster, RosterCard::create("medieval_knight"), "hovered"));
  captioned(roster, RosterCard::create("modern_paramedic"), "selected")->set_selected(true);
  captioned(roster, RosterCard::create("xeno_frost_mage", true), "locked");
  captioned(roster, RosterCard::create("undead_giant_spider"), "long skill names");
  captioned(roster, RosterCard::create("no_such_unit"), "unknown unit: empty");

  eng::Control* squad = section(page, "Squad row");
  Loadout loadout;
  for (const char* id : {"prehistoric_berserker", "medieval_paladin", "no_such_unit", "modern_riot_captain", "xeno_beamer"})
    loadout.emplace_back(id);
  auto* row = squad->add_new<eng::HBoxContainer>("SquadRow");
  row->add_theme_constant_override("separation", static_cast<int>(12 * UIStyle::ui_scale()));
  SquadCardBuilder::populate_row(row, loadout);
}

void build_units(eng::Control* page) {
  eng::Control* units = section(page, "Unit cards");
  captioned(units, UnitCard::create(), "empty");
  auto* filled = captioned(units, UnitCard::create(), "filled");
  // Skills are passed by position: the null stands for the second slot, between two filled ones.
  filled->apply_state("medieval_archer", {library_chip(Behavior::LOWEST_HP_ENEMY), nullptr,
                                          library_chip(Behavior::KEEP_DISTANCE)});
  auto* sel = captioned(units, UnitCard::create(), "selected");
  sel->apply_state("undead_priest", {library_chip(Behavior::EMERGENCY_SHIELD)});
  sel->set_selected(true);
  auto* hov = captioned(units, UnitCard::create("prehistoric_ogre"), "hovered");
  hover(hov);
  auto* cap = captioned(units, UnitCard::create("modern_marksman"), "slot cap 1");
  cap->set_visible_slot_cap(1);
  auto* four = captioned(units, UnitCard::create(), "four skills: three show");
  four->apply_state("medieval_mage", {library_chip(Behavior::SPLASH), library_chip(Behavior::ON_KILL_HEAL),
                                      library_chip(Behavior::PANIC_BURST), library_chip(Behavior::EXECUTE)});
  auto* compact = captioned(units, UnitCard::create("undead_warrior"), "compact (no slots)");
  compact->set_show_chip_slots(false);
}

void build_chips(eng::Control* page) {
  eng::Control* icons = section(page, "Skill icons");
  captioned(icons, std::make_unique<ChipIcon>(library_chip(Behavior::TARGET_SUPPORT)), "library");
  hover(captioned(icons, std::make_unique<ChipIcon>(library_chip(Behavior::HOLD_GROUND)), "hovered"));
  captioned(icons, std::make_unique<ChipIcon>(library_chip(Behavior::HIT_AND_RUN)), "disabled")->set_enabled(false);
  captioned(icons, std::make_unique<ChipIcon>(library_chip(Behavior::EMERGENCY_SHIELD)), "long name wraps");
  captioned(icons, std::make_unique<ChipIcon>(nullptr), "no skill");

  eng::Control* slots = section(page, "Skill slots");
  captioned(slots, std::make_unique<ChipSlot>(), "empty");
  captioned(slots, std::make_unique<ChipSlot>(), "filled")->set_chip(library_chip(Behavior::LOWEST_HP_ENEMY));
  auto* long_name = captioned(slots, std::make_unique<ChipSlot>(), "long name: one line");
  long_name->set_chip(library_chip(Behavior::ON_HIT_LIFESTEAL));
  auto* selected = captioned(slots, std::make_unique<ChipSlot>(), "selected");
  selected->set_selected(true);
  auto* thumb = captioned(slots, std::make_unique<ChipSlot>(), "thumbnail");
  thumb->set_thumb(true);
  thumb->set_chip(library_chip(Behavior::KEEP_DISTANCE));
  auto* locked = captioned(slots, std::make_unique<ChipSlot>(), "locked");
  locked->set_locked(true);
  locked->set_chip(nullptr);
  auto* locked_thumb = captioned(slots, std::make_unique<ChipSlot>(), "locked thumbnail");
  locked_thumb->set_thumb(true);
  locked_thumb->set_locked(true);
  locked_thumb->set_chip(nullptr);

  eng::Control* cards = section(page, "Skill library cards");
  captioned(cards, ChipLibraryCard::create(library_chip(Behavior::SKIRMISHER)), "full");
  captioned(cards, ChipLibraryCard::create(library_chip(Behavior::ON_HIT_BURST)), "selected")->set_selected(true);
  hover(captioned(cards, ChipLibraryCard::create(library_chip(Behavior::FRENZY)), "hovered"));
  captioned(cards, ChipLibraryCard::create(library_chip(Behavior::TAUNT)), "disabled")->set_enabled(false);
  auto* badge = captioned(cards, ChipLibraryCard::create(library_chip(Behavior::MOMENTUM)), "locked badge");
  badge->set_locked_badge(true);
  captioned(cards, ChipLibraryCard::create(library_chip(Behavior::LOW_HP_FLEE)), "compact")->set_compact(true);
  auto* compact_sel = captioned(cards, ChipLibraryCard::create(library_chip(Behavior::POISON)), "compact selected");
  compact_sel->set_compact(true);
  compact_sel->set_selected(true);
  captioned(cards, ChipLibraryCard::create(nullptr), "no skill");
}

// A stand-in screen for the guides to point at.
eng::Control* mock_screen(eng::Control* page) {
  eng::Control* row = section(page, "A screen below");
  auto* panel = row->add_new<eng::PanelContainer>("MockPanel");
  panel->add_theme_stylebox_override("panel", WS::panel_details());
  auto* col = panel->add_new<eng::VBoxContainer>("MockColumn");
  col->add_theme_constant_override("separation", static_cast<int>(WS::px(12.0)));
  auto* text = col->add_new<eng::Label>("MockText", "Gold 120g  ·  Wave 4 / 30");
  WS::apply_header_font(text, WS::font_px(20));
  text->add_theme_color_override("font_color", WS::TEXT_PRIMARY);
  auto* btn = col->add_new<eng::Button>("ReadyBtn", "  Ready  ");
  WS::apply_header_font(btn, WS::font_px(20));
  btn->set_custom_minimum_size(WS::px(eng::Vec2{220, 56}));
  btn->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  captioned(row, RosterCard::create("medieval_archer"), "a card");
  // The button becomes the target of both the hint and the tour; nothing is connected to its press
  // here.
  return btn;
}

}  // namespace

// The first entry is the default page, and the argument check, the page listing and the help text
// read this same list. A new page needs an entry here and a branch in build_page; without the
// branch it would show the roster.
const std::vector<std::string>& WidgetGallery::pages() {
  static const std::vector<std::string> list = {"roster", "units", "chips", "recruit", "recruit_confirm", "hint",
                                                "tour"};
  return list;
}

eng::Vec2 WidgetGallery::canvas_for_scale(double ui_scale) {
  return ui_scale > 1.0 ? eng::Vec2{2400, 1080} : eng::Vec2{1920, 1080};
}

WidgetGallery::WidgetGallery() : eng::Node("WidgetGallery") {}
// Defined here because the header only forward-declares Unit, and destroying the unique_ptr to it
// needs the complete type from combat/unit.h.
WidgetGallery::~WidgetGallery() = default;

// An unknown name falls through to the last branch and shows the roster. _ready checks the name
// beforehand, but a direct caller gets no warning.
void WidgetGallery::build_page(const std::string& page) {
  auto* layer = add_new<eng::CanvasLayer>("GalleryLayer");
  auto* root = layer->add_new<eng::Control>("Root");
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  auto* bg = root->add_new<eng::ColorRect>("Backdrop", eng::Color(0.035f, 0.03f, 0.038f, 1.0f));
  bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  auto* margins = root->add_new<eng::MarginContainer>("Margins");
  margins->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margins->set_margin_all(24 * UIStyle::ui_scale());
  auto* col = margins->add_new<eng::VBoxContainer>("Page");
  col->add_theme_constant_override("separation", static_cast<int>(8 * UIStyle::ui_scale()));
  auto* title = col->add_new<eng::Label>("Title", "Widget gallery  ·  " + page + eng::strprintf("  ·  UI scale %.1f", UIStyle::ui_scale()));
  WS::apply_header_font(title, WS::font_px(22));
  title->add_theme_color_override("font_color", WS::GOLD_BRIGHT);
  if (page == "chips") {
    build_chips(col);
  } else if (page == "units") {
    build_units(col);
  } else if (page == "recruit" || page == "recruit_confirm") {
    // An in-memory meta record: the overlay never reads or writes the player's save here.
    auto* overlay = root->add_child(std::make_unique<RecruitOverlay>(std::make_shared<MetaProgress>()));
    if (page == "recruit") {
      overlay->present_new(6, 14);
    } else {
      // A member owns this unit because the overlay receives a plain pointer to it; a local owner
      // would destroy the unit when this function returns. If the factory yields nothing, that
      // pointer is null.
      _unit = UnitFactory::make("medieval_knight", Unit::Team::PLAYER);
      if (_unit) {
        _unit->max_hp *= 1.25;  // the run's bonuses show on the current side
        _unit->attack_damage += 4;
      }
      overlay->present(1, _unit.get(), 6, 14, nullptr);
      overlay->_select_faction("Undead");
      // Pick the first card of the tab (the first tab's cards are still leaving the list).
      int seen = 0;
      // The counter is the last test in the condition, so other node types and cards queued for
      // deletion are not counted. The first live card has its picked signal emitted by hand with
      // its own id, and the loop ends there.
      if (auto* flow = overlay->_content_flow.get())
        for (eng::Node* n : flow->get_children())
          if (auto* card = dynamic_cast<RosterCard*>(n); card && !card->is_queued_for_deletion() && ++seen == 1) {
            card->picked.emit(card->def_id);
            break;
          }
    }
  } else if (page == "hint" || page == "tour") {
    eng::Control* ready = mock_screen(col);
    if (page == "hint") {
      NudgeManager::instance().show_nudge_pages(
          "gallery_hint", ready,
          {"Each hero carries up to three skills. Drag them from the library onto a slot.", "Second page.",
           "Third page."},
          /*freeze=*/true);
    } else {
      _tour_target = ready;
      _tour_pending = true;
    }
  } else {
    build_roster(col);
  }
}

// The holder comes first because the canvas size and the theme are read through UIStyle
// afterwards. The canvas follows the scale in force rather than the argument, so the two agree
// even if an earlier scale was kept.
void WidgetGallery::setup(eng::SceneTree& tree, double ui_scale) {
  tree.get_root()->add_new<UIStyleHolder>(ui_scale);
  tree.get_viewport().set_size(canvas_for_scale(UIStyle::ui_scale()));
  if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
  // The gallery shows cards only; it never dismisses a hint, so no seen key is ever written.
}

// Returns an unchanged copy for an empty image, a width of zero or less, or a source already
// narrow enough, so it never enlarges. Otherwise both sides shrink by one factor: at width 960,
// 1920 x 1080 has factor 2 and becomes 960 x 540, and 2400 x 1080 has factor 2.5 and becomes 960 x
// 432.
eng::Image WidgetGallery::downscale_to_width(const eng::Image& src, int width) {
  if (src.empty() || width <= 0 || src.width <= width) return src;
  const double f = static_cast<double>(src.width) / width;
  // Rounding can reach 0 for a very flat image, such as 4000 x 1 at width 960, so the height is
  // held to at least 1.
  const int height = std::max(1, static_cast<int>(std::lround(src.height / f)));
  eng::Image out(width, height);
  // Box filter: each output pixel averages the source pixels its area covers.
  for (int y = 0; y < height; ++y) {
    // Bounds are cut to whole source pixels, so boxes can differ in size: at factor 2.5, output
    // row 0 covers source rows 0 and 1, and row 1 covers rows 2 to 4. One box starts where the
    // previous one ends. The minimum of one row, like that of one column below, keeps n above zero
    // for the division.
    int y0 = static_cast<int>(y * f), y1 = std::min(src.height, std::max(y0 + 1, static_cast<int>((y + 1) * f)));
    for (int x = 0; x < width; ++x) {
      int x0 = static_cast<int>(x * f), x1 = std::min(src.width, std::max(x0 + 1, static_cast<int>((x + 1) * f)));
      unsigned sum[4] = {0, 0, 0, 0};
      unsigned n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = src.pixel_bytes(sx, sy);
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
          ++n;
        }
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Adding n / 2 rounds to the nearest value instead of down: a sum of 10 over 4 pixels gives
      // 12 / 4 = 3, where plain division gives 2.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

// Updates the layout before drawing, so the picture uses current positions. A failed render
// returns an empty image, which _process reports as a failed shot.
eng::Image WidgetGallery::capture(eng::SceneTree& tree) {
  eng::Vec2 size = tree.get_viewport().get_size();
  tree.get_gui().update_layout();
  auto img = eng::render_tree_to_image(tree, static_cast<int>(size.x), static_cast<int>(size.y));
  if (!img) return {};
  return downscale_to_width(*img, REFERENCE_WIDTH);
}

std::string WidgetGallery::usage() {
  std::string names;
  for (const std::string& p : pages()) names += (names.empty() ? "" : "|") + p;
  return "Usage: riftsquad --scene=WidgetGallery -- [--page=" + names +
         "] [--ui-scale=1.0..3.0] [--shot=PATH.png]\n"
         "       riftsquad --scene=WidgetGallery -- --list-pages\n"
         "The shared game widgets in each of their states, one page at a time; --shot writes the page\n"
         "downscaled to 960 px wide and quits. Writes nothing to saves or settings.";
}

// Empty text returns early, so leaving the option out logs nothing. 1.4 passes, while 3.5 fails
// the range test and ends in the warning and 1.0.
double WidgetGallery::read_ui_scale(const std::string& text) {
  if (text.empty()) return 1.0;
  double scale = 0;
  if (preview::read_real(text, scale) && scale >= 1.0 && scale <= 3.0) return scale;
  eng::log_warning("WidgetGallery: --ui-scale=%s is outside 1.0 .. 3.0; using 1.0", text.c_str());
  return 1.0;
}

void WidgetGallery::_ready() {
  if (get_child_count() > 0) return;  // built by a test
  // Set only past the check above: a scene filled beforehand keeps it false, so _process neither
  // captures nor quits for it.
  _from_args = true;
  const auto& args = eng::os::user_args();
  if (preview::asks_help(args)) {
    preview::answer_help(usage(), *get_tree());
    return;
  }
  if (std::find(args.begin(), args.end(), "--list-pages") != args.end()) {
    for (const std::string& p : pages()) eng::print_line("%s", p.c_str());
    get_tree()->quit(0);
    return;
  }
  setup(*get_tree(), read_ui_scale(arg_value(args, "ui-scale")));
  std::string page = arg_value(args, "page");
  if (page.empty()) page = pages().front();
  // Replacing a bad name here, before the status line and the build, keeps the printed page name
  // equal to the page that is shown.
  if (std::find(pages().begin(), pages().end(), page) == pages().end()) {
    eng::log_warning("WidgetGallery: unknown --page=%s; showing %s", page.c_str(), pages().front().c_str());
    page = pages().front();
  }
  _shot_path = arg_value(args, "shot");
  eng::print_line("%s page=%s ui_scale=%.2f canvas=%.0fx%.0f", TAG, page.c_str(), UIStyle::ui_scale(),
                  get_tree()->get_viewport().get_size().x, get_tree()->get_viewport().get_size().y);
  build_page(page);
}

void WidgetGallery::_process(double) {
  if (_tour_pending && get_tree()) {
    // Once the screen below is laid out, so the spotlight finds its target.
    _tour_pending = false;
    GuidedTourManager::instance().start_tour(
        "gallery_tour", {{_tour_target, "Ready", "When your squad is set, press Ready to start the next wave."},
                         {nullptr, "Second", "A step without a target."}});
  }
  if (!_from_args || _shot_path.empty()) return;
  // The thirtieth call takes the shot. On the tour page the tour starts in the first call, so it
  // has 29 more calls to settle.
  if (++_frames < 30) return;  // contents built, laid out, and every fade finished
  eng::Image img = capture(*get_tree());
  // An empty image skips the save, so a failed render and a failed write both print FAILED and
  // exit with 1.
  bool ok = !img.empty() && eng::save_png(img, _shot_path);
  eng::print_line("%s shot %s %s", TAG, _shot_path.c_str(), ok ? "written" : "FAILED");
  eng::print_line("=== DONE ===");
  // With the path empty, the early return above prevents a second shot if another frame runs
  // before the quit takes effect.
  _shot_path.clear();
  get_tree()->quit(ok ? 0 : 1);
}

// Registers a factory rather than an instance, so a gallery is created when the factory is called.
// This must run before the scene name is looked up.
void register_widget_gallery_scene() {
  eng::SceneRegistry::add("WidgetGallery",
                          "shows the shared cards, skill widgets and guides in each state (-- --page= --ui-scale=)",
                          [] { return std::make_unique<WidgetGallery>(); });
}
