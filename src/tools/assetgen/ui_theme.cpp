// The interface's record files: the shared theme with its eight type variations, the style-box
// records the screens load by path, and the two font records.
#include "tools/assetgen/ui_theme.h"

#include <cctype>

#include "ui/style/ui_palette.h"

namespace ag {
namespace {

using eng::Json;
namespace pal = ui_palette;

// Builds, in memory, the JSON records that describe the interface's look and returns them as a
// list of path and value pairs. Small helpers turn colours, margins, pictures and flat fills into
// record objects; ui_records then appends style boxes first, font records next and the shared
// theme last. The theme refers to the style boxes by path text, so a box name typed there has to
// match the name under which the box was pushed. Nothing here checks that match or writes to disk.
const char* UI_DIR = "assets/ui/dark_fantasy_assets/";
const char* HEADER_FONT = "assets/fonts/cinzel/Cinzel.ttf";
const char* SUBTITLE_FONT = "assets/fonts/cormorant/Cormorant-SemiBold.ttf";
const char* BODY_FONT = "assets/fonts/dejavu/DejaVuSans.ttf";

// A negative alpha is the signal to keep the colour's own alpha; zero or more replaces it, so an
// explicit 0.0 gives a fully transparent colour. col(pal::TEXT_DIM, 0.6) keeps red, green and blue
// and writes 0.6 as the fourth number.
Json col(eng::Color c, double alpha = -1.0) {
  return Json::array({c.r, c.g, c.b, alpha >= 0.0 ? alpha : c.a});
}
Json sides(double l, double t, double r, double b) { return Json::array({l, t, r, b}); }

// Both margins are Json so that a caller may pass one number, as in 40, or four from sides(). The
// texture margin belongs to the picture's nine-slice cut, the content margin to the space kept for
// what sits inside. One stretch mode is written for both axes.
Json textured(const std::string& image, Json texture_margin, Json content_margin, const char* stretch = "tile_fit") {
  return Json{{"type", "StyleBoxTexture"},
              {"texture", std::string(UI_DIR) + image + ".png"},
              {"texture_margin", std::move(texture_margin)},
              {"content_margin", std::move(content_margin)},
              {"axis_stretch_horizontal", stretch},
              {"axis_stretch_vertical", stretch}};
}

// Takes whole colours, so a caller who wants a different alpha has to build a new eng::Color
// first, as the inactive tab does for its border. As in textured, the content margin can be one
// number or four.
Json flat(eng::Color fill, eng::Color border, Json widths, double radius, Json content) {
  return Json{{"type", "StyleBoxFlat"},   {"bg_color", col(fill)},       {"border_color", col(border)},
              {"border_width", widths}, {"corner_radius", radius},     {"content_margin", content},
              {"corner_detail", 6}};
}

// The state is part of the picture's file name, so it is passed capitalised: "Hover" with
// secondary set gives Buttons/Button_Secondary_Hover. The texture margins must agree with those
// stated for draw_ui_button's 96 x 48 picture, which leave a middle part of 68 x 24 to be
// stretched.
Json button_box(const std::string& state, bool secondary) {
  std::string image = secondary ? "Buttons/Button_Secondary_" + state : "Buttons/Button_" + state;
  return textured(image, sides(14, 12, 14, 12), sides(20, 8, 20, 8), "stretch");
}

}  // namespace

// The box helper adds the folder and the .json ending, so the names below are bare. Two boxes with
// one name would yield two records with the same path, as duplicates are not detected.
std::vector<UiRecord> ui_records() {
  std::vector<UiRecord> out;
  auto box = [&](const std::string& name, Json j) { out.push_back({"assets/themes/styleboxes/" + name + ".json", std::move(j)}); };

  // Nine-slice panels.
  box("panel_inner", textured("Container_and_background/Inner_Panel", 40, sides(18, 16, 18, 16)));
  box("unit_card_inner", textured("Container_and_background/Inner_Panel", 40, sides(18, 16, 18, 16)));
  Json details = textured("Container_and_background/Tooltip_Box", sides(40, 30, 40, 30), sides(20, 18, 20, 18));
  // The tint is added after textured returns because that helper has no parameter for it. It has
  // to be set before the push, since box stores the value as it is at that moment.
  details["modulate_color"] = Json::array({0.96, 0.93, 0.88, 1.0});
  box("panel_details", details);
  box("panel_main", textured("Container_and_background/Main_Panel", 48, sides(36, 32, 36, 32)));
  box("panel_warn", textured("Container_and_background/Banner_Warn", 40, sides(24, 20, 24, 20)));
  box("row_inset", textured("Container_and_background/Row_Inset", 16, sides(16, 12, 16, 12)));
  box("portrait_frame_sprite", textured("Container_and_background/Portrait_Frame", 20, 8));

  // Buttons: the rich primary look and the plainer secondary one.
  for (const char* state : {"Normal", "Hover", "Pressed", "Disabled"}) {
    // Picture names use the capitalised state and record names the lower-case one: "Normal" gives
    // the record btn_primary_normal and the picture Button_Normal.
    std::string lower = state;
    // The cast to unsigned char is required by tolower, whose behaviour is undefined for negative
    // char values.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    box("btn_primary_" + lower, button_box(state, false));
    box("btn_secondary_" + lower, button_box(state, true));
  }
  box("focus_empty", Json{{"type", "StyleBoxEmpty"}});

  // Flat boxes: tabs, scroll bars, bars and the separator line.
  box("tab_active", flat(pal::PANEL_BG_RAISED, pal::GOLD_BRIGHT, sides(2, 1, 2, 3), 8, sides(16, 8, 16, 8)));
  box("tab_inactive", flat(pal::PANEL_BG, eng::Color(pal::GOLD_DIM.r, pal::GOLD_DIM.g, pal::GOLD_DIM.b, 0.9f),
                           sides(2, 1, 2, 2), 8, sides(16, 8, 16, 8)));
  box("tab_hover", flat(eng::Color(0.12f, 0.102f, 0.093f, 0.98f), eng::Color(pal::GOLD.r, pal::GOLD.g, pal::GOLD.b, 0.9f),
                        sides(2, 1, 2, 2), 8, sides(16, 8, 16, 8)));
  box("scroll_trough", flat(pal::PANEL_BG_INSET, eng::Color(pal::GOLD_DIM.r, pal::GOLD_DIM.g, pal::GOLD_DIM.b, 0.35f),
                            sides(1, 1, 1, 1), 5, sides(3, 3, 3, 3)));
  box("scroll_grabber", flat(pal::GOLD_DIM, pal::GOLD_DIM, sides(0, 0, 0, 0), 4, sides(4, 8, 4, 8)));
  box("scroll_grabber_hover", flat(pal::GOLD, pal::GOLD, sides(0, 0, 0, 0), 4, sides(4, 8, 4, 8)));
  box("scroll_grabber_pressed", flat(pal::GOLD_BRIGHT, pal::GOLD_BRIGHT, sides(0, 0, 0, 0), 4, sides(4, 8, 4, 8)));
  box("bar_background", flat(pal::PANEL_BG_INSET, eng::Color(0.0f, 0.0f, 0.0f, 0.9f), sides(1, 1, 1, 1), 5, 0));
  box("bar_fill", flat(pal::GOLD, pal::GOLD_BRIGHT, sides(0, 1, 0, 0), 5, 0));
  box("slider_track", flat(pal::PANEL_BG_INSET, eng::Color(pal::GOLD_DIM.r, pal::GOLD_DIM.g, pal::GOLD_DIM.b, 0.6f),
                           sides(1, 1, 1, 1), 4, sides(0, 4, 0, 4)));
  box("slider_fill", flat(pal::GOLD_DIM, pal::GOLD_DIM, sides(0, 0, 0, 0), 4, sides(0, 4, 0, 4)));
  Json knob = flat(pal::GOLD_BRIGHT, eng::Color(0.2f, 0.14f, 0.06f, 1.0f), sides(2, 2, 2, 2), 9, sides(9, 11, 9, 11));
  knob["shadow_color"] = col(pal::SHADOW);
  knob["shadow_size"] = 3;
  box("slider_grabber", knob);
  box("separator", flat(eng::Color(pal::GOLD_DIM.r, pal::GOLD_DIM.g, pal::GOLD_DIM.b, 0.6f), pal::GOLD_DIM,
                        sides(0, 0, 0, 0), 0, sides(0, 1, 0, 1)));

  // Font records: one face each; the per-character fallback adds DejaVu Sans and Symbola.
  out.push_back({"assets/themes/cinzel_header.json", Json{{"type", "FontFile"}, {"files", Json::array({HEADER_FONT})}}});
  out.push_back({"assets/themes/cormorant_subtitle.json", Json{{"type", "FontFile"}, {"files", Json::array({SUBTITLE_FONT})}}});

  // The shared theme.
  auto ref = [](const char* name) { return std::string("themes/styleboxes/") + name; };
  // Keyed by type name. The ref helper above gives a path without the assets/ prefix and without
  // .json, so ref("tab_active") names the record pushed as
  // assets/themes/styleboxes/tab_active.json.
  Json types;
  // An outline colour is given although outline_size is 0, and the shadow has alpha 0, so neither
  // shows at these values.
  types["Label"] = {{"colors", {{"font_color", col(pal::TEXT_PRIMARY)}, {"font_outline_color", col(eng::Color(0, 0, 0, 0.85f))},
                                {"font_shadow_color", col(eng::Color(0, 0, 0, 0.0f))}}},
                    {"font_sizes", {{"font_size", 18}}},
                    {"constants", {{"outline_size", 0}, {"line_spacing", 2}}}};
  Json button_colors = {{"font_color", col(pal::TEXT_PRIMARY)},       {"font_hover_color", col(pal::GOLD_BRIGHT)},
                        {"font_pressed_color", col(pal::GOLD)},       {"font_disabled_color", col(pal::TEXT_DIM, 0.6)},
                        {"font_focus_color", col(pal::TEXT_PRIMARY)}, {"font_hover_pressed_color", col(pal::GOLD_BRIGHT)}};
  // There is no separate picture for a button that is hovered while pressed; it shares the pressed
  // one.
  types["Button"] = {{"styleboxes",
                      {{"normal", ref("btn_primary_normal")},
                       {"hover", ref("btn_primary_hover")},
                       {"pressed", ref("btn_primary_pressed")},
                       {"disabled", ref("btn_primary_disabled")},
                       {"hover_pressed", ref("btn_primary_pressed")},
                       {"focus", ref("focus_empty")}}},
                     {"fonts", {{"font", HEADER_FONT}}},
                     {"font_sizes", {{"font_size", 18}}},
                     {"colors", button_colors},
                     {"constants", {{"h_separation", 8}, {"outline_size", 0}}}};
  // Lists just what differs from Button: the boxes and two colours. Font, font size, constants and
  // the focus box are left to the type named in base_type.
  types["SecondaryButton"] = {{"base_type", "Button"},
                              {"styleboxes",
                               {{"normal", ref("btn_secondary_normal")},
                                {"hover", ref("btn_secondary_hover")},
                                {"pressed", ref("btn_secondary_pressed")},
                                {"disabled", ref("btn_secondary_disabled")},
                                {"hover_pressed", ref("btn_secondary_pressed")}}},
                              {"colors", {{"font_color", col(pal::TEXT_DIM)}, {"font_hover_color", col(pal::TEXT_PRIMARY)}}}};
  types["PanelContainer"] = {{"styleboxes", {{"panel", ref("panel_inner")}}}};
  types["Panel"] = {{"styleboxes", {{"panel", ref("panel_main")}}}};
  types["DetailsPanel"] = {{"base_type", "PanelContainer"}, {"styleboxes", {{"panel", ref("panel_details")}}}};
  types["InsetPanel"] = {{"base_type", "PanelContainer"}, {"styleboxes", {{"panel", ref("row_inset")}}}};
  // The box is written in place here, where the other style box entries give a path; a styleboxes
  // value may thus be a path or a whole record.
  types["ScrollContainer"] = {{"styleboxes", {{"panel", Json{{"type", "StyleBoxEmpty"}}}}}};
  types["ScrollContainer"]["constants"] = {{"scroll_bar_width", 12}};
  types["VScrollBar"] = {{"styleboxes",
                          {{"scroll", ref("scroll_trough")},
                           {"grabber", ref("scroll_grabber")},
                           {"grabber_highlight", ref("scroll_grabber_hover")},
                           {"grabber_pressed", ref("scroll_grabber_pressed")}}}};
  types["ProgressBar"] = {{"styleboxes", {{"background", ref("bar_background")}, {"fill", ref("bar_fill")}}},
                          {"colors", {{"font_color", col(pal::TEXT_PRIMARY)}}},
                          {"font_sizes", {{"font_size", 14}}}};
  types["HSlider"] = {{"styleboxes", {{"slider", ref("slider_track")}, {"grabber_area", ref("slider_fill")},
                                      {"grabber", ref("slider_grabber")}}}};
  types["TabContainer"] = {{"styleboxes",
                            {{"tab_selected", ref("tab_active")},
                             {"tab_unselected", ref("tab_inactive")},
                             {"tab_hovered", ref("tab_hover")},
                             {"panel", ref("panel_inner")}}},
                           {"fonts", {{"font", HEADER_FONT}}},
                           {"font_sizes", {{"font_size", 18}}},
                           {"constants", {{"tab_separation", 4}}},
                           {"colors", {{"font_selected_color", col(pal::GOLD_BRIGHT)},
                                       {"font_unselected_color", col(pal::TEXT_DIM)},
                                       {"font_hovered_color", col(pal::TEXT_PRIMARY)}}}};
  types["HSeparator"] = {{"styleboxes", {{"separator", ref("separator")}}}, {"constants", {{"separation", 8}}}};
  types["VSeparator"] = {{"styleboxes", {{"separator", ref("separator")}}}, {"constants", {{"separation", 8}}}};
  types["BoxContainer"] = {{"constants", {{"separation", 8}}}};
  types["VBoxContainer"] = {{"constants", {{"separation", 8}}}};
  types["HBoxContainer"] = {{"constants", {{"separation", 8}}}};
  types["GridContainer"] = {{"constants", {{"h_separation", 8}, {"v_separation", 8}}}};
  types["HFlowContainer"] = {{"constants", {{"h_separation", 8}, {"v_separation", 8}}}};
  types["MarginContainer"] = {{"constants", {{"margin_left", 0}, {"margin_top", 0}, {"margin_right", 0}, {"margin_bottom", 0}}}};

  // The eight tiers: headings in the header face, subtitles in the subtitle face.
  struct Tier {
    const char* name;
    const char* base;
    int size;
    const char* font;
    // Read for the Label rows; in the Button rows the value has no effect, because button colours
    // cover several states and are left to the base type.
    eng::Color color;
  };
  // A row's name becomes a key in the theme's types, so it must differ from the type names filled
  // in above or it would replace that entry.
  const Tier tiers[] = {{"DisplayLabel", "Label", 56, HEADER_FONT, pal::GOLD},
                        {"TitleLabel", "Label", 28, HEADER_FONT, pal::GOLD},
                        {"SubtitleLabel", "Label", 22, SUBTITLE_FONT, pal::TEXT_PRIMARY},
                        {"BodyLabel", "Label", 18, BODY_FONT, pal::TEXT_PRIMARY},
                        {"CaptionLabel", "Label", 14, BODY_FONT, pal::TEXT_DIM},
                        {"TitleButton", "Button", 28, HEADER_FONT, pal::TEXT_PRIMARY},
                        {"SubtitleButton", "Button", 22, HEADER_FONT, pal::TEXT_PRIMARY},
                        {"CompactButton", "Button", 14, HEADER_FONT, pal::TEXT_PRIMARY}};
  for (const Tier& t : tiers) {
    Json j = {{"base_type", t.base}, {"font_sizes", {{"font_size", t.size}}}, {"fonts", {{"font", t.font}}}};
    // TitleButton, for example, ends up with its base_type, size 28 and the header font, but no
    // colors key.
    if (std::string(t.base) == "Label") j["colors"] = {{"font_color", col(t.color)}};
    types[t.name] = j;
  }
  // types is copied in here, so additions to it must come before this line.
  Json theme = {{"default_font", BODY_FONT}, {"default_font_size", 18}, {"types", types}};
  out.push_back({"assets/themes/default_theme.json", theme});
  return out;
}

}  // namespace ag
