// The shop's next-wave briefing and enemy carousel: the coming wave's title and hint, one focused
// enemy with its portrait and details, and pages of six thumbnails with wrapping arrows.
#include <algorithm>
#include <cctype>

#include "audio/audio_director.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using S = UIStyle;

// Fallback glyph for an enemy without a picture. An empty name gives "?", so the portrait or
// thumbnail is not left blank. The cast to unsigned char is needed because toupper is undefined
// for negative values, which a plain char can hold.
std::string first_letter(const std::string& name) {
  if (name.empty()) return "?";
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Makes a new box on each call, so _restyle_thumbs can lighten one state's background without
// changing the other states or thumbnails.
std::shared_ptr<eng::StyleBoxFlat> thumb_box(bool focused) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = S::PANEL_BG_INSET;
  box->border_color = focused ? S::GOLD_BRIGHT : S::GOLD_DIM;
  box->set_border_width_all(focused ? 2 : 1);
  box->set_corner_radius_all(6);
  box->set_content_margin_all(focused ? 2 : 1);
  return box;
}

}  // namespace

// Settles in turn whether there is a next wave, whether anything is known about it and which
// enemies to list, then hands the list to _fill_carousel. The hint is cleared first because the
// early returns leave it alone, and an old wave's hint would otherwise stay on screen.
void ChipShopPanel::_refresh_briefing() {
  if (eng::Label* hint = label("WaveHint")) hint->set_text("");
  eng::Control* card = part("NextWaveCard");
  GameManager* m = _manager.get();
  const int next = next_wave_for(_wave_finished, _is_wipe_recovery);
  // Hiding the card also empties the carousel, so the enemies of an earlier briefing can't stay in
  // view or be stepped through.
  auto hide_card = [&] {
    if (card) card->hide();
    _fill_carousel({});
  };
  // A total of zero or less sets no upper limit. With a total of 20, wave 20 still gets a briefing
  // and wave 21 hides the card.
  if (!m || !m->config() || (m->config()->total_waves > 0 && next > m->config()->total_waves)) {
    hide_card();
    return;
  }
  const std::string archetype = m->peek_next_archetype(_is_wipe_recovery);
  WavePreview preview = WaveArchetypeLibrary::preview(archetype, next, m->config());
  // This test comes before the generated lines are fetched, so enemy lines alone can't bring back
  // a card that has neither title nor hint.
  if (preview.display_name.empty() && preview.hint.empty() && preview.enemy_lines.empty()) {
    hide_card();
    return;
  }
  const bool boss = archetype == "boss";
  // An archetype that names no enemies gets lines generated from the wave number and run seed. A
  // boss wave skips this: with an empty list it keeps its title and hint while the carousel stays
  // hidden.
  if (preview.enemy_lines.empty() && !boss) {
    std::vector<EnemyLine> lines = WaveArchetypeLibrary::peek_generated_enemy_lines(next, m->run_seed(), m->config());
    if (!lines.empty()) preview.enemy_lines = std::move(lines);
  }
  if (card) card->show();
  if (eng::Label* title = label("NextWaveTitle")) {
    title->set_text(boss ? "⚠  BOSS WAVE" : "▶  " + upper(preview.display_name));
    title->add_theme_color_override("font_color", boss ? S::TEXT_WARN : S::GOLD_BRIGHT);
  }
  if (eng::Label* hint = label("WaveHint")) hint->set_text(preview.hint);
  _fill_carousel(preview.enemy_lines);
}

// Starts the carousel over on its own copy of the list. An empty list hides the boxes and retires
// the old portrait; any other list goes through _focus_enemy(0), which draws the rest.
void ChipShopPanel::_fill_carousel(const std::vector<EnemyLine>& lines) {
  _enemy_lines = lines;
  _enemy_idx = 0;
  // No real page starts at -1, so the next _focus_enemy must rebuild the thumbnails. If this kept
  // 0, a new list would only restyle the old list's buttons.
  _thumb_page_start = -1;
  eng::Control* box = part("EnemyCarouselBox");
  eng::Control* details = part("EnemyDetailsPanel");
  if (lines.empty()) {
    if (box) box->hide();
    if (details) details->hide();
    if (eng::Control* host = part("EnemyFocusHost"))
      for (eng::Node* c : host->get_children()) retire_node(c);
    // With no lines this only retires the old buttons and empties _thumbs.
    _rebuild_thumbs();
    return;
  }
  if (box) box->show();
  if (details) details->show();
  _focus_enemy(0);
}

// Wraps at both ends. The remainder keeps the sign of its left side in C++, hence the added n:
// with 5 enemies, stepping -1 from index 0 gives (-1 + 5) % 5 = 4, and +1 from index 4 gives 0.
void ChipShopPanel::_step_enemy(int delta) {
  const int n = static_cast<int>(_enemy_lines.size());
  if (n <= 1) return;
  _focus_enemy(((_enemy_idx + delta) % n + n) % n);
}

// The one place that moves the focus: arrows, thumbnails and a new list all come through here, so
// portrait, pager, thumbnails and details stay on the same enemy. An index outside the list is
// clamped to its nearest end.
void ChipShopPanel::_focus_enemy(int index) {
  const int n = static_cast<int>(_enemy_lines.size());
  if (n == 0) return;
  _enemy_idx = std::clamp(index, 0, n - 1);
  const EnemyLine& line = _enemy_lines[static_cast<size_t>(_enemy_idx)];

  if (eng::Control* host = part("EnemyFocusHost")) {
    for (eng::Node* c : host->get_children()) retire_node(c);
    auto* frame = host->add_new<eng::PanelContainer>("EnemyPortrait");
    frame->mouse_filter = eng::MouseFilter::IGNORE;
    frame->add_theme_stylebox_override("panel", S::portrait_inset());
    frame->set_custom_minimum_size(S::px(ENEMY_PORTRAIT_SIZE));
    if (eng::TextureRef tex = PartyUnitCard::load_picture(line.portrait_path)) {
      auto* pic = frame->add_new<eng::TextureRect>("Picture", tex);
      pic->mouse_filter = eng::MouseFilter::IGNORE;
      pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
      pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
      // Nearest filtering keeps the hard edges of pixel art when it is scaled; other pictures are
      // smoothed.
      pic->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    } else {
      auto* letter = frame->add_new<eng::Label>("Letter", first_letter(line.display_name));
      letter->mouse_filter = eng::MouseFilter::IGNORE;
      S::apply_header_font(letter, S::font_px(64));
      letter->add_theme_color_override("font_color", S::TEXT_DIM);
      letter->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
      letter->set_vertical_alignment(eng::VerticalAlignment::CENTER);
    }
  }
  // A lone enemy leaves nothing to step to, so the arrows and the thumbnail row are hidden.
  const bool many = n > 1;
  for (const char* name : {"EnemyPrevBtn", "EnemyNextBtn"})
    if (eng::Control* b = part(name)) b->set_visible(many);
  if (eng::Control* row = _thumbs_row.get()) row->set_visible(many);
  if (eng::Label* pager = label("EnemyPagerLabel")) pager->set_text(eng::strprintf("%d / %d", _enemy_idx + 1, n));

  // Integer division rounds down to the start of the page. With a window of six, index 7 gives (7
  // / 6) * 6 = 6, the second page.
  const int page = (_enemy_idx / _ENEMY_THUMB_WINDOW) * _ENEMY_THUMB_WINDOW;
  if (page != _thumb_page_start) {
    _thumb_page_start = page;
    _rebuild_thumbs();
  } else {
    // Pressing a thumbnail ends up here, since its enemy is on the page already shown. The pressed
    // button is thus restyled and not retired inside its own handler.
    _restyle_thumbs();
  }
  _refresh_enemy_details();
  if (S::is_mobile()) {
    // The fit runs two frames later and only if _visit still has the value captured here, so a
    // callback left from an earlier visit does nothing.
    const uint64_t visit = _visit;
    _after_frames(2, [this, visit] {
      if (visit == _visit) _fit_enemy_text();
    });
  }
}

void ChipShopPanel::_rebuild_thumbs() {
  for (auto& h : _thumbs)
    if (eng::Button* b = h.get()) retire_node(b);
  _thumbs.clear();
  eng::HBoxContainer* row = _thumbs_row.get();
  if (!row || _enemy_lines.empty() || _thumb_page_start < 0) return;
  const int n = static_cast<int>(_enemy_lines.size());
  // The last page may be short: with 8 enemies and a window of six, the page at 6 stops at min(8,
  // 12) = 8 and gets two buttons.
  for (int i = _thumb_page_start; i < std::min(n, _thumb_page_start + _ENEMY_THUMB_WINDOW); ++i) {
    const EnemyLine& line = _enemy_lines[static_cast<size_t>(i)];
    auto* b = row->add_new<eng::Button>(eng::strprintf("EnemyThumb%d", i + 1));
    b->set_custom_minimum_size(S::px(ENEMY_THUMB_SIZE));
    b->tooltip_text = line.display_name;
    if (eng::TextureRef tex = PartyUnitCard::load_picture(line.portrait_path)) {
      auto* pic = b->add_new<eng::TextureRect>("Picture", tex);
      pic->mouse_filter = eng::MouseFilter::IGNORE;
      pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
      pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
      pic->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
      pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, 3);
    } else {
      b->set_text(first_letter(line.display_name));
      S::apply_header_font(b, S::font_px(18));
    }
    // The captured i is the index in the whole list, not the place on the page, so it can go
    // straight to _focus_enemy.
    b->pressed.connect([this, i] { _focus_enemy(i); }, this, "_on_thumb_pressed");
    if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(b);
    _thumbs.push_back(b);
  }
  _restyle_thumbs();
}

void ChipShopPanel::_restyle_thumbs() {
  for (size_t k = 0; k < _thumbs.size(); ++k) {
    eng::Button* b = _thumbs[k].get();
    if (!b) continue;
    // Button k stands for enemy page start + k: on the page at 6 with enemy 7 focused, the button
    // at k = 1 gets the bright border.
    const bool focused = _thumb_page_start + static_cast<int>(k) == _enemy_idx;
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed"}) {
      auto box = thumb_box(focused);
      if (std::string(state) != "normal") box->bg_color = S::lighten(S::PANEL_BG_INSET, 0.08);
      b->add_theme_stylebox_override(state, box);
    }
  }
}

// Gives indices into the whole list, such as 6 and 7 for a second page of two. A hidden row gives
// none, even though its buttons exist, and buttons awaiting deletion are left out.
std::vector<int> ChipShopPanel::shown_thumb_indices() const {
  std::vector<int> out;
  eng::Control* row = _thumbs_row.get();
  if (!row || !row->is_visible()) return out;
  for (size_t k = 0; k < _thumbs.size(); ++k)
    if (eng::Button* b = _thumbs[k].get(); b && !b->is_queued_for_deletion())
      out.push_back(_thumb_page_start + static_cast<int>(k));
  return out;
}

void ChipShopPanel::_refresh_enemy_details() {
  if (_enemy_lines.empty()) return;
  const EnemyLine& line = _enemy_lines[static_cast<size_t>(_enemy_idx)];
  if (eng::Label* t = label("EnemyDetailsTitle")) t->set_text(line.display_name);
  if (eng::Label* meta = label("EnemyDetailsMeta")) {
    const std::string text = enemy_meta_text(line.id);
    meta->set_text(text);
    // The meta text is empty for an id the catalog doesn't know; hiding the label then keeps it
    // from taking up a blank line.
    meta->set_visible(!text.empty());
  }
  if (eng::Label* body = label("EnemyDetailsBody")) body->set_text(line.flavor);
}
