/*
 * Shows how a run ended and passes the player's choice on through signals. The constructor builds
 * the tree of controls once with blank texts; show_result first wipes what an earlier call left,
 * then fills the victory or the defeat branch and shows the panel. A victory adds the squad row
 * and, through _add_totals, the figures, and _start_reveal then fades in whichever of the two
 * sections ended up visible. The buttons don't hide the panel; only the early unlock part switches
 * its own views, from prompt to explanation to notice.
 */
#include "ui/in_run/end/result_panel.h"

#include <cmath>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/end/end_parts.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/squad_card_builder.h"
#include "ui/widgets/widget_scenes.h"

using end_parts::label;
using end_parts::whole;
using eng::HorizontalAlignment;

namespace {
constexpr eng::Color BACKDROP{0.02f, 0.02f, 0.04f, 0.82f};
}

// ---------------------------------------------------------------- texts

std::string ResultPanel::fmt_number(double value) {
  // Grouping works on the digits alone and the sign is put back at the end, so a comma can't
  // follow the minus. Negating v can't overflow because whole() bounds it to 1e15 either way, and
  // -0.4 rounds to 0 and gets no minus.
  long long v = whole(value);
  const bool negative = v < 0;
  std::string digits = std::to_string(negative ? -v : v);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the number of digits left is a multiple of three. For 1234567, n is 7:
    // commas land before i = 1 (six left) and i = 4 (three left), giving 1,234,567. The i > 0 test
    // stops 123 from becoming ,123.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string ResultPanel::retry_last_wave_caption(int cost) {
  // A cost of 0 or less reads as free, so the caller has to sort out -1, the mark for no offer,
  // before asking for a caption.
  if (cost > 0) return eng::strprintf("  Retry Last Wave (-%dg)  ", cost);
  return "  Retry Last Wave (free)  ";
}

std::string ResultPanel::time_line(double run_seconds, bool new_best, double prev_best_seconds) {
  const std::string clock = CombatHUD::fmt_run_clock(run_seconds);
  // A new best wins over the comparison, so the old best isn't printed even when it was passed in.
  // Otherwise a previous best of 0 or less leaves just the clock.
  if (new_best) return "Time: " + clock + "  ·  NEW BEST!";
  if (prev_best_seconds > 0.0) return "Time: " + clock + "  ·  Best: " + CombatHUD::fmt_run_clock(prev_best_seconds);
  return "Time: " + clock;
}

// ---------------------------------------------------------------- building

ResultPanel::ResultPanel() : eng::Control("ResultPanel") {
  overlay::setup_root(this);
  _build();
}

std::unique_ptr<ResultPanel> ResultPanel::create() {
  // Registration comes first so that the path is known to the registry. Should the lookup still
  // give no panel, one is constructed directly, so the caller doesn't get null.
  register_end_screens();
  std::unique_ptr<ResultPanel> p = eng::ScreenRegistry::instantiate_as<ResultPanel>(SCENE_PATH);
  return p ? std::move(p) : std::make_unique<ResultPanel>();
}

// Runs once, from the constructor. The containers made here ignore the pointer and leave it to the
// buttons. show_result uses the handles set here without checking them, so each element must exist
// by the end.
void ResultPanel::_build() {
  overlay::add_backdrop(this, BACKDROP);
  auto* center = add_new<eng::CenterContainer>("Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* panel = center->add_new<eng::PanelContainer>("Panel");
  panel->add_theme_stylebox_override("panel", UIStyle::panel_banner());
  panel->set_custom_minimum_size({UIStyle::px(900), 0});
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = panel->add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  col->mouse_filter = eng::MouseFilter::IGNORE;

  auto centred = [](eng::Label* l) {
    l->set_horizontal_alignment(HorizontalAlignment::CENTER);
    return l;
  };
  _title = centred(label(col, "TitleLabel", "", UIStyle::font_px(56), _VICTORY_COLOR, true));
  _subtitle = centred(label(col, "SubtitleLabel", "", UIStyle::font_px(24), UIStyle::TEXT_PRIMARY, false));
  _subtitle->set_autowrap_mode(eng::AutowrapMode::WORD);
  _subtitle->set_custom_minimum_size({UIStyle::px(760), 0});
  _time = centred(label(col, "TimeLabel", "", UIStyle::font_px(26), _TIME_COLOR, true));

  auto* squad = col->add_new<eng::VBoxContainer>("SquadSection");
  squad->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));
  squad->mouse_filter = eng::MouseFilter::IGNORE;
  // The caption belongs to the section and not to SquadBox, because show_result empties the box
  // and the caption has to survive that. The stats header below stays out of StatsBox for the same
  // reason.
  centred(label(squad, "SquadCaption", "YOUR SQUAD", UIStyle::font_px(18), UIStyle::GOLD, true));
  auto* squad_box = squad->add_new<eng::HBoxContainer>("SquadBox");
  squad_box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  squad_box->set_alignment(eng::BoxAlignment::CENTER);
  squad_box->mouse_filter = eng::MouseFilter::IGNORE;
  _squad_section = squad;
  _squad_box = squad_box;

  auto* stats = col->add_new<eng::VBoxContainer>("StatsSection");
  stats->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  stats->mouse_filter = eng::MouseFilter::IGNORE;
  _stats_header = centred(label(stats, "StatsHeaderLabel", "", UIStyle::font_px(26), UIStyle::GOLD, true));
  auto* stats_box = stats->add_new<eng::VBoxContainer>("StatsBox");
  stats_box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  stats_box->mouse_filter = eng::MouseFilter::IGNORE;
  _stats_section = stats;
  _stats_box = stats_box;

  overlay::add_gap(col, 6);
  auto* buttons = col->add_new<eng::HBoxContainer>("Buttons");
  buttons->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(16)));
  buttons->set_alignment(eng::BoxAlignment::CENTER);
  buttons->mouse_filter = eng::MouseFilter::IGNORE;
  const int btn_font = UIStyle::font_px(22);
  // The price here is a placeholder; show_result writes the real caption before it shows this
  // button.
  _retry_last = overlay::add_button(buttons, "RetryLastWaveBtn", retry_last_wave_caption(0), btn_font, 200, 60);
  _retry = overlay::add_button(buttons, "RetryBtn", overlay::caption("Retry Run"), btn_font, 200, 60);
  _menu = overlay::add_button(buttons, "MainMenuBtn", overlay::caption("Main Menu"), btn_font, 200, 60);

  auto* ir = col->add_new<eng::VBoxContainer>("IrEarlyUnlockSection");
  ir->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  ir->mouse_filter = eng::MouseFilter::IGNORE;
  _ir_section = ir;
  _ir_prompt = overlay::add_button(ir, "IrEarlyUnlockPromptBtn", overlay::caption("Stuck? Open the Infinite Run early"),
                                   UIStyle::font_px(18), 200, 48);
  auto* explain = ir->add_new<eng::VBoxContainer>("IrEarlyUnlockExplain");
  explain->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  explain->mouse_filter = eng::MouseFilter::IGNORE;
  _ir_explain = explain;
  eng::Label* why = centred(label(explain, "ExplainLabel",
                                  "The Infinite Run is normally opened by clearing the campaign. You can open it now "
                                  "instead: endless waves, talents and veteran heroes. Your campaign stays as it is.",
                                  UIStyle::font_px(20), UIStyle::TEXT_PRIMARY, false));
  why->set_autowrap_mode(eng::AutowrapMode::WORD);
  why->set_custom_minimum_size({UIStyle::px(700), 0});
  auto* choice = explain->add_new<eng::HBoxContainer>("Choice");
  choice->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(16)));
  choice->set_alignment(eng::BoxAlignment::CENTER);
  choice->mouse_filter = eng::MouseFilter::IGNORE;
  _ir_confirm = overlay::add_button(choice, "IrEarlyUnlockConfirmBtn", overlay::caption("Unlock Infinite Run"),
                                    UIStyle::font_px(18), 200, 48);
  _ir_cancel = overlay::add_button(choice, "IrEarlyUnlockCancelBtn", overlay::caption("Not Now"), UIStyle::font_px(18),
                                   160, 48);
  _ir_unlocked = centred(label(ir, "IrEarlyUnlockedLabel", "Infinite Run unlocked! Find it in the main menu.",
                               UIStyle::font_px(20), UIStyle::GOLD_BRIGHT, true));

  if (AudioDirector* audio = AudioDirector::instance()) {
    for (eng::Button* b : {_retry_last.get(), _retry.get(), _ir_confirm.get()})
      audio->attach_button_sfx(b, SfxLibrary::SFX_UI_CONFIRM);
    for (eng::Button* b : {_menu.get(), _ir_prompt.get(), _ir_cancel.get()}) audio->attach_button_sfx(b);
  }
  _retry_last->pressed.connect([this] { retry_last_wave_requested.emit(); }, this, "_on_retry_last_wave_pressed");
  _retry->pressed.connect([this] { retry_requested.emit(); }, this, "_on_retry_pressed");
  _menu->pressed.connect([this] { return_requested.emit(); }, this, "_on_main_menu_pressed");
  // Prompt and explanation swap places, so at most one of them shows at a time. Not Now goes back
  // to the prompt, and the offer can be opened again.
  _ir_prompt->pressed.connect(
      [this] {
        _ir_prompt->hide();
        _ir_explain->show();
      },
      this, "_on_ir_prompt_pressed");
  _ir_cancel->pressed.connect(
      [this] {
        _ir_explain->hide();
        _ir_prompt->show();
      },
      this, "_on_ir_cancel_pressed");
  _ir_confirm->pressed.connect(
      [this] {
        // The prompt stays hidden: one showing confirms once.
        _ir_explain->hide();
        _ir_unlocked->show();
        // The signal goes out last, when the section already shows its notice, so a listener that
        // hides or refills the panel has the final word.
        ir_early_unlock_requested.emit();
      },
      this, "_on_ir_confirm_pressed");
}

// ---------------------------------------------------------------- showing

void ResultPanel::show_result(bool victory, int retry_cost, int /*saved_wave*/, double run_seconds, bool new_best,
                              double prev_best_seconds, const Snapshot& run_stats_snapshot,
                              const Loadout& run_loadout, bool show_ir_unlock_offer, bool is_ir_run,
                              bool is_boss_gauntlet) {
  // 1. Everything variable back to its empty state.
  for (eng::Node* c : _stats_box->get_children()) retire_node(c);
  for (eng::Node* c : _squad_box->get_children()) retire_node(c);
  _squad_section->hide();
  _stats_section->hide();
  _subtitle->set_text("");
  _ir_section->hide();
  _ir_prompt->show();
  _ir_explain->hide();
  _ir_unlocked->hide();
  // An unfinished reveal must be stopped before the sections are reused, or it would go on writing
  // their alpha. Killing it can leave a section half faded, hence the reset of both to 1 below.
  if (_reveal) _reveal->kill();
  _reveal = nullptr;
  _squad_section->modulate.a = 1.0f;
  _stats_section->modulate.a = 1.0f;

  // Victory ignores retry_cost, is_ir_run and show_ir_unlock_offer: the retry of the last wave and
  // the unlock offer stay hidden whatever was passed. Squad and totals in turn belong to victory
  // alone, so a defeat leaves both sections hidden from the reset.
  if (victory) {
    _title->set_text(is_boss_gauntlet ? "GAUNTLET CLEARED" : "CAMPAIGN VICTORY");
    _title->add_theme_color_override("font_color", _VICTORY_COLOR);
    _stats_header->set_text(is_boss_gauntlet ? "GAUNTLET TOTALS" : "CAMPAIGN TOTALS");
    _retry_last->hide();
    _subtitle->hide();
    const double s = UIStyle::ui_scale();
    // These sizes are scaled by hand: at a ui_scale of 1.5, 96 becomes 144, 130 becomes 195 and 16
    // becomes 24. The section, caption included, appears only if populate_row reports success.
    if (SquadCardBuilder::populate_row(_squad_box.get(), run_loadout, {96 * s, 96 * s}, 130 * s,
                                       static_cast<int>(16 * s)))
      _squad_section->show();
    _add_totals(run_stats_snapshot);
  } else {
    _title->set_text("DEFEAT");
    _title->add_theme_color_override("font_color", _DEFEAT_COLOR);
    // 0 is a valid offer, a free retry; only a negative cost means there is none. In that case an
    // infinite run explains its end in the subtitle, while other defeats show no subtitle.
    if (retry_cost >= 0) {
      _retry_last->set_text(retry_last_wave_caption(retry_cost));
      _retry_last->show();
      _subtitle->hide();
    } else {
      _retry_last->hide();
      if (is_ir_run) {
        _subtitle->set_text(IR_RUN_OVER);
        _subtitle->show();
      } else {
        _subtitle->hide();
      }
    }
    _ir_section->set_visible(show_ir_unlock_offer);
  }

  if (run_seconds < 0) {
    _time->hide();
  } else {
    _time->set_text(time_line(run_seconds, new_best, prev_best_seconds));
    // The colour is set along with the text because an earlier result may have left the gold of a
    // new best on the label.
    _time->add_theme_color_override("font_color", new_best ? _VICTORY_COLOR : _TIME_COLOR);
    _time->show();
  }
  _retry->show();
  _menu->show();
  show();
  // This comes last since the reveal picks its sections by visibility, which the victory branch
  // has just settled.
  if (victory) _start_reveal();
}

void ResultPanel::_add_totals(const Snapshot& snap) {
  // With no rows the stats section keeps the hidden state show_result gave it, so neither header
  // nor empty grid appears, and the MVP is left out too.
  if (snap.rows.empty()) return;
  double damage = 0, taken = 0, healing = 0;
  long long kills = 0;
  for (const auto& row : snap.rows) {
    // Rows may be null. Damage and kills count what a unit's summons did as well: 900 dealt and
    // 100 through summons add 1000 to the sum.
    if (!row) continue;
    damage += row->dmg_dealt + row->dmg_dealt_via_summons;
    kills += row->kills + row->kills_via_summons;
    healing += row->heals_received;
    taken += row->dmg_taken;
  }
  if (snap.mvp) _add_mvp_card(*snap.mvp);

  auto* center = _stats_box->add_new<eng::CenterContainer>("TotalsCenter");
  center->mouse_filter = eng::MouseFilter::IGNORE;
  // Four columns hold two pairs of name and value per row. With a wave count there are five pairs
  // and the last row is half full; without it four pairs fill two rows.
  auto* grid = center->add_new<eng::GridContainer>("Totals", 4);
  grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(20)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(10)));
  grid->mouse_filter = eng::MouseFilter::IGNORE;
  auto pair = [&](const char* name, const std::string& value) {
    label(grid, "Name", name, UIStyle::font_px(24), UIStyle::TEXT_DIM, false)
        ->set_horizontal_alignment(HorizontalAlignment::RIGHT);
    label(grid, "Value", value, UIStyle::font_px(26), UIStyle::TEXT_PRIMARY, true)
        ->set_horizontal_alignment(HorizontalAlignment::LEFT);
  };
  if (snap.wave > 0) pair("Waves Cleared", std::to_string(snap.wave));
  pair("Damage Dealt", fmt_number(damage));
  pair("Damage Taken", fmt_number(taken));
  pair("Enemies Killed", std::to_string(kills));
  pair("Healing Received", fmt_number(healing));
  _stats_section->show();
}

void ResultPanel::_add_mvp_card(const CombatTelemetry::SlotStats& mvp) {
  auto* center = _stats_box->add_new<eng::CenterContainer>("MvpCenter");
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* row = center->add_new<eng::HBoxContainer>("MvpCard");
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  row->mouse_filter = eng::MouseFilter::IGNORE;

  UnitDefRef def = UnitCatalog::get_by_id(mvp.def_id);
  // The portrait is optional: an unknown unit id or a picture that doesn't load drops the whole
  // frame, and the text stands alone in the row.
  eng::TextureRef tex = def ? PartyUnitCard::load_picture(def->portrait_path) : nullptr;
  if (tex) {
    auto* frame = row->add_new<eng::PanelContainer>("MvpPortraitFrame");
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = UIStyle::PANEL_BG_INSET;
    box->border_color = UIStyle::GOLD_BRIGHT;
    box->set_border_width_all(2);
    box->set_corner_radius_all(6);
    box->set_content_margin_all(2);
    frame->add_theme_stylebox_override("panel", box);
    frame->set_custom_minimum_size(UIStyle::px(eng::Vec2{56, 56}));
    frame->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    frame->mouse_filter = eng::MouseFilter::IGNORE;
    auto* pic = frame->add_new<eng::TextureRect>("Portrait", tex);
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->texture_filter = PartyUnitCard::is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    pic->mouse_filter = eng::MouseFilter::IGNORE;
  }
  auto* text = row->add_new<eng::VBoxContainer>("MvpText");
  text->add_theme_constant_override("separation", 0);
  text->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  text->mouse_filter = eng::MouseFilter::IGNORE;
  label(text, "MvpTag", "MVP", UIStyle::font_px(16), UIStyle::GOLD_DIM, true);
  label(text, "MvpName", mvp.display_name, UIStyle::font_px(26), UIStyle::TEXT_PRIMARY, true);
  label(text, "MvpFigures",
        eng::strprintf("%s dmg  ·  %d kills", fmt_number(mvp.dmg_dealt + mvp.dmg_dealt_via_summons).c_str(),
                       mvp.kills + mvp.kills_via_summons),
        UIStyle::font_px(20), UIStyle::GOLD_BRIGHT, false);
  // The rule is part of the card, so a run without an MVP has no stray line above the totals.
  _stats_box->add_new<eng::HSeparator>("MvpRule")->mouse_filter = eng::MouseFilter::IGNORE;
}

void ResultPanel::_start_reveal() {
  std::vector<eng::Control*> sections;
  // Squad first, then totals. A hidden section is left out so that it costs no waiting time.
  for (eng::Control* s : {static_cast<eng::Control*>(_squad_section.get()), static_cast<eng::Control*>(_stats_section.get())})
    if (s && s->is_visible()) sections.push_back(s);
  if (sections.empty()) return;
  // The panel runs on the wall clock, so the fade goes on while the battle's time stands still.
  eng::TweenRef tw = eng::create_tween(this);
  // This check stands before the alphas are zeroed: with no tween to raise them again the sections
  // would stay invisible.
  if (!tw || !tw->is_valid()) return;
  tw->set_ignore_time_scale(true);
  for (size_t i = 0; i < sections.size(); ++i) {
    eng::Control* s = sections[i];
    // The loop makes every section transparent right away, so a later one waits unseen for its
    // turn while keeping its place in the layout.
    s->modulate.a = 0.0f;
    // The pause goes before each section but the first, so a lone section fades in without delay.
    if (i > 0) tw->tween_interval(_REVEAL_STAGGER_SECONDS);
    eng::Color to = s->modulate;
    to.a = 1.0f;
    tw->tween_property(s, &s->modulate, to, _REVEAL_FADE_SECONDS);
  }
  // Kept so that is_revealing can ask about it and the next show_result can kill it.
  _reveal = tw;
}
