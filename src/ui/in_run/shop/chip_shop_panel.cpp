/*
 * Builds and runs the shop screen: counters on top, the next wave on the left, offer and squad in
 * the centre, actions at the bottom. The control tree is made once in the constructor; present
 * loads the state of a visit and refreshes each section, and the controller's gold and reroll
 * signals redraw the rows after that. Rows are not patched: their cards are retired and made anew
 * from current gold, costs and selection. Work that must wait for layout is queued with
 * _after_frames and run by _process. Without a bound controller the screen falls back to what
 * present was given and to fixed defaults.
 */
#include "ui/in_run/shop/chip_shop_panel.h"

#include <algorithm>

#include "audio/audio_director.h"
#include "combat/unit.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/tween.h"
#include "engine/render/canvas_layer.h"
#include "ui/guided_tour_manager.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/in_run/shop/shop_offer_card.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/in_run/shop/shop_unit_card.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using S = UIStyle;

int sep(double base) { return static_cast<int>(S::px(base)); }

// The label ignores the mouse, so text lying over a button or tile does not catch the press meant
// for it.
eng::Label* quiet_label(eng::Control* parent, const char* name, const std::string& text = {}) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

eng::Label* caption(eng::Control* parent, const char* name, const std::string& text) {
  eng::Label* l = quiet_label(parent, name, text);
  S::apply_header_font(l, S::current().FONT_SHOP_HINT);
  l->add_theme_color_override("font_color", S::GOLD);
  l->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return l;
}

template <class T>
T* quiet(T* c) {
  c->mouse_filter = eng::MouseFilter::IGNORE;
  return c;
}

// A unit queued for deletion can still be reached through its handle until it is really freed, so
// a null test alone would let it onto the screen.
bool present_unit(const Unit* u) { return u && !u->is_queued_for_deletion(); }

}  // namespace

ChipShopPanel::ChipShopPanel() : eng::Control("ChipShopPanel") {
  // Time stands still while the shop shows; its fades and waits run on the wall clock.
  set_time_mode(eng::TimeMode::WALL);
  // The screen carries the game's theme itself, so its plain buttons look alike wherever it
  // shows (the main scene, previews, phones).
  if (auto theme = S::shared_theme()) set_theme(theme);
  // The order matters: the mobile layout rearranges controls that _build has made, and hiding
  // comes last so the screen stays out of sight until present.
  _build();
  if (S::is_mobile()) _apply_mobile_layout();
  hide();
}

ChipShopPanel::~ChipShopPanel() = default;

// The screens are registered first so the path can be found. If the registry still returns
// nothing, a panel is built directly, so the caller gets one either way.
std::unique_ptr<ChipShopPanel> ChipShopPanel::create() {
  register_shop_screens();
  std::unique_ptr<ChipShopPanel> shop = eng::ScreenRegistry::instantiate_as<ChipShopPanel>(SCENE_PATH);
  return shop ? std::move(shop) : std::make_unique<ChipShopPanel>();
}

// ---------------------------------------------------------------- building

void ChipShopPanel::_apply_secondary_button_style(eng::Button* b, bool size_too) {
  S::apply_header_font(b, S::font_px(16));
  if (size_too) b->set_custom_minimum_size(S::px(eng::Vec2{150, 48}));
  // Each pair maps a button state to a style record; hover_pressed shares the record of pressed. A
  // record that is not found leaves that state with the look it has from the theme.
  static const char* const STATES[][2] = {{"normal", "btn_secondary_normal"},
                                          {"hover", "btn_secondary_hover"},
                                          {"pressed", "btn_secondary_pressed"},
                                          {"hover_pressed", "btn_secondary_pressed"},
                                          {"disabled", "btn_secondary_disabled"}};
  for (const auto& st : STATES)
    if (eng::StyleBoxRef box = S::stylebox_record(st[1])) b->add_theme_stylebox_override(st[0], box);
}

void ChipShopPanel::_build() {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  mouse_filter = eng::MouseFilter::STOP;  // the battle behind stays out of reach

  auto* backdrop = add_new<eng::ColorRect>("Backdrop", S::with_alpha(S::BG_DEEP, 0.93));
  backdrop->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  backdrop->mouse_filter = eng::MouseFilter::IGNORE;

  auto* margins = add_new<eng::MarginContainer>("Margins");
  margins->mouse_filter = eng::MouseFilter::IGNORE;
  margins->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margins->set_margins(S::px(28), S::px(20), S::px(28), S::px(20));
  _margins = margins;

  auto* body = quiet(margins->add_new<eng::VBoxContainer>("Body"));
  body->add_theme_constant_override("separation", sep(14));
  _body = body;
  // Content wider or taller than the canvas (a narrow window, a tablet) is scaled down whole,
  // filling the screen between the margins.
  margins->set_fit_children(eng::FitMode::WHOLE);
  margins->sort_children.connect([this] { _fit_screen(); }, this, "_on_margins_sorted");

  // The body stacks its children in the order they are added, so the order of these builder calls
  // is the order on the screen.
  _build_top_bar(body);
  auto* main_row = quiet(body->add_new<eng::HBoxContainer>("MainRow"));
  main_row->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  main_row->add_theme_constant_override("separation", sep(14));
  _main_row = main_row;
  _build_left_rail(main_row);
  _build_center(main_row);
  _build_bottom_bar(body);
  // Whichever box a grown row sits in notes its size once it is placed.
  for (const char* box : {"Body", "TopBar", "CenterColumn"})
    if (auto* c = dynamic_cast<eng::Container*>(part(box)))
      c->sort_children.connect([this] { _hold_row_sizes(); }, this, "_on_row_box_sorted");

  auto* overlay = add_new<RecruitOverlay>();
  overlay->recruited.connect([this](int slot, const std::string& id) { _on_recruited(slot, id); }, this,
                             "_on_recruited");
  overlay->added.connect([this](const std::string& id) { _on_added(id); }, this, "_on_added");
  _overlay = overlay;
  _build_tooltip();

  // Comes after the builders because it reads the button handles they fill. Without an audio
  // director the buttons work silently.
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(_reroll.get(), SfxLibrary::SFX_SHOP_REROLL);
    audio->attach_button_sfx(_undo.get(), SfxLibrary::SFX_SHOP_UNDO);
    audio->attach_button_sfx(_ready_btn.get(), SfxLibrary::SFX_UI_CONFIRM);
    audio->attach_button_sfx(_add_unit.get(), SfxLibrary::SFX_SHOP_RECRUIT);
    audio->attach_button_sfx(_main_menu.get());
    audio->attach_button_hover_sfx(_main_menu.get());
  }
}

// The icon is optional: when its picture is missing, the group consists of caption and value
// alone. _build_top_bar finds the figure by the name "Value" and casts it to Label, so name and
// type have to stay as they are.
eng::Control* ChipShopPanel::_stat_group(eng::Control* bar, const char* name, const char* cap,
                                         const char* icon_path) {
  auto* group = quiet(bar->add_new<eng::HBoxContainer>(name));
  group->add_theme_constant_override("separation", sep(8));
  if (eng::TextureRef tex = PartyUnitCard::load_picture(icon_path)) {
    auto* icon = quiet(group->add_new<eng::TextureRect>("Icon", tex));
    icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    icon->texture_filter = eng::TextureFilter::LINEAR;
    icon->set_custom_minimum_size(S::px(RESOURCE_ICON_SIZE));
    icon->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  }
  auto* col = quiet(group->add_new<eng::VBoxContainer>("Text"));
  col->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  col->add_theme_constant_override("separation", 0);
  eng::Label* c = quiet_label(col, "Caption", cap);
  S::apply_header_font(c, S::current().FONT_SHOP_HINT);
  c->add_theme_color_override("font_color", S::TEXT_DIM);
  eng::Label* v = quiet_label(col, "Value", "0");
  S::apply_header_font(v, S::current().FONT_SHOP_NEXT_WAVE_HINT);
  v->add_theme_color_override("font_color", S::TEXT_PRIMARY);
  return group;
}

void ChipShopPanel::_build_top_bar(eng::VBoxContainer* body) {
  auto* top = quiet(body->add_new<eng::HBoxContainer>("TopBar"));
  top->add_theme_constant_override("separation", sep(14));

  auto* wave = top->add_new<eng::PanelContainer>("WavePanel");
  wave->mouse_filter = eng::MouseFilter::IGNORE;
  wave->add_theme_stylebox_override("panel", S::panel_details());
  // Of the two panels in the bar only this one expands, so it takes whatever width the resources
  // leave.
  wave->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* wbox = quiet(wave->add_new<eng::VBoxContainer>("WaveBox"));
  wbox->add_theme_constant_override("separation", sep(2));
  eng::Label* wl = quiet_label(wbox, "WaveLabel", "WAVE 1");
  S::apply_header_font(wl, S::current().FONT_SHOP_TITLE);
  wl->add_theme_color_override("font_color", S::GOLD_BRIGHT);
  eng::Label* wh = quiet_label(wbox, "WaveHint");
  wh->add_theme_font_size_override("font_size", S::current().FONT_SHOP_NEXT_WAVE_HINT);
  wh->add_theme_color_override("font_color", S::TEXT_DIM);
  wh->set_autowrap_mode(eng::AutowrapMode::WORD);
  // Two lines are the most the hint may show, which limits how tall a long text can make the top
  // bar.
  wh->set_max_lines_visible(2);

  auto* res = top->add_new<eng::PanelContainer>("ResourcesPanel");
  res->mouse_filter = eng::MouseFilter::IGNORE;
  res->add_theme_stylebox_override("panel", S::panel_details());
  auto* rm = quiet(res->add_new<eng::MarginContainer>("Margins"));
  rm->set_margins(S::px(8), 0, S::px(8), 0);
  auto* bar = quiet(rm->add_new<eng::HBoxContainer>("ResourceBar"));
  bar->add_theme_constant_override("separation", sep(28));
  bar->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  _resource_bar = bar;
  eng::Control* g = _stat_group(bar, "GoldGroup", "GOLD", "assets/icons/shop/gold.png");
  _gold_group = g;
  // The search starts at the group and not at the bar, which tells the three labels named "Value"
  // apart.
  _gold_value = static_cast<eng::Label*>(g->find_child("Value"));
  eng::Control* h = _stat_group(bar, "HealsGroup", "HEALS", "assets/icons/shop/heals.png");
  _heals_value = static_cast<eng::Label*>(h->find_child("Value"));
  eng::Control* u = _stat_group(bar, "UpgradesGroup", "UPGRADES", "assets/icons/shop/upgrades.png");
  _upgrades_value = static_cast<eng::Label*>(u->find_child("Value"));
}

// Sets up the labels and hosts for the wave briefing without reading wave data; apart from the
// rail's title and the arrows, they start empty.
void ChipShopPanel::_build_left_rail(eng::HBoxContainer* main_row) {
  auto* rail = main_row->add_new<eng::PanelContainer>("LeftRail");
  rail->mouse_filter = eng::MouseFilter::IGNORE;
  rail->add_theme_stylebox_override("panel", S::panel_details());
  rail->set_custom_minimum_size({S::px(400), 0});
  auto* col = quiet(rail->add_new<eng::VBoxContainer>("RailBox"));
  col->add_theme_constant_override("separation", sep(8));
  caption(col, "RailTitle", "NEXT WAVE");

  auto* card = quiet(col->add_new<eng::VBoxContainer>("NextWaveCard"));
  card->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  card->add_theme_constant_override("separation", sep(8));
  eng::Label* title = quiet_label(card, "NextWaveTitle");
  S::apply_header_font(title, S::font_px(20));
  title->add_theme_color_override("font_color", S::GOLD_BRIGHT);
  title->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);

  auto* carousel = quiet(card->add_new<eng::VBoxContainer>("EnemyCarouselBox"));
  carousel->add_theme_constant_override("separation", sep(6));
  auto* focus_row = quiet(carousel->add_new<eng::HBoxContainer>("FocusRow"));
  focus_row->set_alignment(eng::BoxAlignment::CENTER);
  focus_row->add_theme_constant_override("separation", sep(6));
  // Makes one paging button, whose step of -1 or +1 is handed to _step_enemy on a press. The
  // button is greyed while held and turns white on release; both callbacks go through a handle, so
  // one that arrives after the button is gone does nothing.
  auto arrow = [this](eng::Control* parent, const char* name, const char* glyph, int step) {
    auto* b = parent->add_new<eng::Button>(name, glyph);
    b->set_custom_minimum_size(S::px(eng::Vec2{44, 64}));
    b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    b->add_theme_font_size_override("font_size", S::font_px(22));
    eng::Handle<eng::Button> h = b;
    b->button_down.connect(
        [h] {
          if (eng::Button* x = h.get()) x->self_modulate = eng::Color(ARROW_HELD_GREY, ARROW_HELD_GREY, ARROW_HELD_GREY, 1);
        },
        this, "_on_arrow_down");
    b->button_up.connect(
        [h] {
          if (eng::Button* x = h.get()) x->self_modulate = eng::Color::white();
        },
        this, "_on_arrow_up");
    b->pressed.connect([this, step] { _step_enemy(step); }, this, "_on_arrow_pressed");
    if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(b);
    return b;
  };
  arrow(focus_row, "EnemyPrevBtn", "◀", -1);
  auto* host = quiet(focus_row->add_new<eng::CenterContainer>("EnemyFocusHost"));
  // Reserving the portrait's size keeps the two arrows in place while the host is empty.
  host->set_custom_minimum_size(S::px(ENEMY_PORTRAIT_SIZE));
  arrow(focus_row, "EnemyNextBtn", "▶", +1);
  auto* thumbs = quiet(carousel->add_new<eng::HBoxContainer>("EnemyThumbsRow"));
  thumbs->set_alignment(eng::BoxAlignment::CENTER);
  thumbs->add_theme_constant_override("separation", sep(6));
  _thumbs_row = thumbs;
  eng::Label* pager = quiet_label(carousel, "EnemyPagerLabel");
  pager->add_theme_font_size_override("font_size", S::current().FONT_SHOP_HINT);
  pager->add_theme_color_override("font_color", S::TEXT_DIM);
  pager->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);

  auto* details = quiet(card->add_new<eng::VBoxContainer>("EnemyDetailsPanel"));
  details->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  details->add_theme_constant_override("separation", sep(4));
  eng::Label* dt = quiet_label(details, "EnemyDetailsTitle");
  S::apply_header_font(dt, S::font_px(20));
  dt->add_theme_color_override("font_color", S::TEXT_PRIMARY);
  dt->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  eng::Label* dm = quiet_label(details, "EnemyDetailsMeta");
  dm->add_theme_font_size_override("font_size", S::current().FONT_SHOP_HINT);
  dm->add_theme_color_override("font_color", S::GOLD);
  eng::Label* db = quiet_label(details, "EnemyDetailsBody");
  db->add_theme_font_size_override("font_size", S::current().FONT_SHOP_HINT);
  db->add_theme_color_override("font_color", S::TEXT_DIM);
  db->set_autowrap_mode(eng::AutowrapMode::WORD);
}

void ChipShopPanel::_build_center(eng::HBoxContainer* main_row) {
  auto* center = quiet(main_row->add_new<eng::VBoxContainer>("CenterColumn"));
  center->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  center->add_theme_constant_override("separation", sep(12));

  auto* offer = center->add_new<eng::PanelContainer>("OfferPanel");
  offer->mouse_filter = eng::MouseFilter::IGNORE;
  offer->add_theme_stylebox_override("panel", S::panel_details());
  auto* om = quiet(offer->add_new<eng::MarginContainer>("OfferMargins"));
  om->set_margins(S::px(4), S::px(2), S::px(4), S::px(4));
  auto* obox = quiet(om->add_new<eng::VBoxContainer>("OfferBox"));
  obox->add_theme_constant_override("separation", sep(8));
  auto* header = quiet(obox->add_new<eng::HBoxContainer>("OfferHeaderRow"));
  header->add_theme_constant_override("separation", sep(12));
  // The title takes all spare width, which pushes the reroll button to the right end of the
  // header.
  caption(header, "OfferTitle", "SKILLS FOR SALE")->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The base cost is just a starting caption; _refresh_reroll_button puts in the controller's
  // price on each visit.
  auto* reroll = header->add_new<eng::Button>("RerollDiceBtn", reroll_text(GameManager::REROLL_COST_BASE, S::is_mobile()));
  S::apply_header_font(reroll, S::font_px(18));
  reroll->set_custom_minimum_size(S::px(eng::Vec2{132, 44}));
  reroll->tooltip_text = "Reroll the offer";
  reroll->pressed.connect([this] { _on_reroll_pressed(); }, this, "_on_reroll_pressed");
  _reroll = reroll;
  auto* chips = quiet(obox->add_new<eng::HBoxContainer>("ChipRow"));
  chips->add_theme_constant_override("separation", sep(12));
  _chip_row = chips;

  auto* squad = center->add_new<eng::PanelContainer>("SquadPanel");
  squad->mouse_filter = eng::MouseFilter::IGNORE;
  squad->add_theme_stylebox_override("panel", S::panel_details());
  squad->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  auto* sbox = quiet(squad->add_new<eng::VBoxContainer>("SquadBox"));
  sbox->add_theme_constant_override("separation", sep(8));
  auto* sheader = quiet(sbox->add_new<eng::HBoxContainer>("SquadHeaderRow"));
  sheader->add_theme_constant_override("separation", sep(12));
  caption(sheader, "SquadTitle", "YOUR SQUAD")->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* add = sheader->add_new<eng::Button>("AddUnitBtn", add_unit_text(GameManager::RECRUIT_COST_MIN, S::is_mobile()));
  S::apply_header_font(add, S::font_px(18));
  add->set_custom_minimum_size(S::px(eng::Vec2{150, 44}));
  add->pressed.connect([this] { _on_add_unit_pressed(); }, this, "_on_add_unit_pressed");
  // Stays hidden until _redraw_unit_row learns from the controller that there is room for another
  // recruit.
  add->hide();
  _add_unit = add;
  auto* units = quiet(sbox->add_new<eng::HBoxContainer>("UnitRow"));
  units->set_alignment(eng::BoxAlignment::CENTER);
  units->add_theme_constant_override("separation", sep(10));
  units->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _unit_row = units;

  eng::Label* hint = quiet_label(center, "Hint");
  hint->add_theme_font_size_override("font_size", S::current().FONT_SHOP_HINT);
  hint->add_theme_color_override("font_color", S::TEXT_PRIMARY);
  hint->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  hint->set_autowrap_mode(eng::AutowrapMode::WORD);
  // The height is reserved even when the hint is empty or short, so a text coming or going does
  // not shift the squad above it.
  hint->set_custom_minimum_size({0, S::px(44)});
  _hint = hint;
}

void ChipShopPanel::_build_bottom_bar(eng::VBoxContainer* body) {
  auto* bottom = quiet(body->add_new<eng::HBoxContainer>("BottomBar"));
  bottom->add_spacer(0, true);
  _bottom_bar = bottom;
  auto* cluster = quiet(bottom->add_new<eng::HBoxContainer>("ActionCluster"));
  cluster->add_theme_constant_override("separation", sep(12));
  _action_cluster = cluster;

  auto* menu = cluster->add_new<eng::Button>("MainMenuBtn", "  Menu  ");
  _apply_secondary_button_style(menu);
  // The button only reports the wish; opening a pause menu is left to whoever listens.
  menu->pressed.connect([this] { pause_requested.emit(); }, this, "_on_main_menu_pressed");
  _main_menu = menu;

  auto* undo = cluster->add_new<eng::Button>("UndoBtn", undo_text(0));
  S::apply_header_font(undo, S::font_px(18));
  undo->set_custom_minimum_size(S::px(eng::Vec2{170, 48}));
  // Matches the empty undo stack; _refresh_undo_button enables the button once there is an entry.
  undo->set_disabled(true);
  undo->pressed.connect([this] { _on_undo_pressed(); }, this, "_on_undo_pressed");
  _undo = undo;

  auto* ready = cluster->add_new<eng::Button>("ReadyBtn", "  Start Next Wave  ");
  S::apply_header_font(ready, S::font_px(20));
  ready->set_custom_minimum_size(S::px(eng::Vec2{240, 48}));
  ready->pressed.connect([this] { _on_ready_pressed(); }, this, "_on_ready_pressed");
  _ready_btn = ready;
}

// One tooltip serves the whole screen. It ignores the mouse because it could otherwise take the
// hover away from the tile it describes and make itself vanish.
void ChipShopPanel::_build_tooltip() {
  auto* tip = add_new<eng::PanelContainer>("SkillTooltip");
  tip->mouse_filter = eng::MouseFilter::IGNORE;
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = TOOLTIP_BG;
  box->border_color = S::GOLD_DIM;
  box->set_border_width_all(1);
  box->set_corner_radius_all(6);
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 10;
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = 6;
  tip->add_theme_stylebox_override("panel", box);
  eng::Label* text = quiet_label(tip, "Text");
  S::apply_subtitle_font(text, S::current().FONT_SHOP_CHIP_TOOLTIP);
  text->add_theme_color_override("font_color", S::TEXT_PRIMARY);
  tip->hide();
  _tooltip = tip;
  _tooltip_text = text;
}

// ---------------------------------------------------------------- binding and presenting

void ChipShopPanel::bind_manager(GameManager* m) {
  // Binding the same controller again, or null when none is bound, changes nothing, so callers may
  // repeat the call freely.
  if (_manager.refers_to(m) || (!m && !_manager.get())) return;
  // The old controller has to let go of this panel first, or its gold and reroll signals would go
  // on redrawing a screen that now shows another run.
  if (GameManager* old = _manager.get()) {
    old->gold_changed.disconnect_receiver(this);
    old->shop_offer_rerolled.disconnect_receiver(this);
  }
  // Stored before the null check, so passing null unbinds the panel and puts it on its defaults.
  _manager = m;
  if (!m) return;
  // The check keeps a handler from being connected twice, which would redraw the rows twice for
  // each change.
  if (!m->gold_changed.is_connected(this, "_on_gold_changed"))
    m->gold_changed.connect([this](int amount) { _on_gold_changed(amount); }, this, "_on_gold_changed");
  if (!m->shop_offer_rerolled.is_connected(this, "_on_offer_rerolled"))
    m->shop_offer_rerolled.connect([this](const std::vector<ChipRef>& o) { _on_offer_rerolled(o); }, this,
                                   "_on_offer_rerolled");
}

GameManager* ChipShopPanel::manager() const { return _manager.get(); }

const std::vector<ChipRef>& ChipShopPanel::offer() const {
  // The controller changes its list in place and replaces it on a reroll: reading it through
  // the controller at every use never sees a stale copy nor a list that is gone.
  if (GameManager* m = _manager.get()) return m->current_shop_offer();
  // The copy that was last handed over, used only while no controller is bound.
  return _offer_unbound;
}

void ChipShopPanel::present(int wave_finished, const std::vector<ChipRef>& offered, const std::vector<Unit*>& survivors,
                            bool is_wipe_recovery) {
  // Callbacks waiting from an earlier visit are dropped in two ways: clearing _pending removes
  // those still queued, and the new number stops one that _process has already taken out of the
  // queue.
  ++_visit;
  _pending.clear();
  _wave_finished = wave_finished;
  _is_wipe_recovery = is_wipe_recovery;
  if (!_manager.get()) _offer_unbound = offered;
  std::vector<Unit*> sorted;
  for (Unit* u : survivors)
    if (present_unit(u)) sorted.push_back(u);
  // A stable sort keeps units that share a loadout slot in the order they were passed in.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Unit* a, const Unit* b) { return a->loadout_slot < b->loadout_slot; });
  _survivors.assign(sorted.begin(), sorted.end());
  // Selection, upgrade mark and undo entries belong to the previous visit and may refer to chips
  // and units that are no longer here, so none of them may carry over.
  _selected_chip.reset();
  _selected_unit.reset();
  _upgrade_mark = -1;
  _undo_stack.clear();
  // -1 stands for no flash running; _process looks only at values from 0 up.
  _flash_until = -1.0;
  ++_flash_generation;

  // Has to come before the redraw: sizes held from the last visit would otherwise keep the rows as
  // large as their fullest moment back then.
  _release_row_sizes();
  _redraw();
  _refresh_top_bar();
  _refresh_wave_label();
  _refresh_briefing();
  _refresh_reroll_button();
  _refresh_hint();
  _refresh_undo_button();
  // Shown once the sections are filled, so the contents of the last visit do not flash up. It also
  // opens the gold and reroll handlers, which return early while the panel is hidden.
  show();
  _show_bonus_labels();
  _maybe_start_tour();
  const uint64_t visit = _visit;
  if (S::is_mobile()) {
    _fit_screen();
    // The text fit waits a frame so that the layout can give the new cards their sizes first.
    _after_frames(1, [this, visit] {
      if (visit == _visit) _fit_offer_texts();
    });
  }
  _after_frames(1, [this, visit] {
    if (visit == _visit) _reanchor_margins();
  });
}

void ChipShopPanel::_reanchor_margins() {
  if (eng::MarginContainer* m = _margins.get()) m->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
}

// Rows keep the size they reached while the shop is open: a description that wraps onto another
// line after a reroll, or a bonus label that fades out, moves nothing else on the screen.
void ChipShopPanel::_hold_row_sizes() {
  // Heights are only ever raised: a row that reached 180 keeps 180 when its content later needs
  // 160. Since nothing is written once size and minimum agree, the sort that a new minimum causes
  // does not start an endless round.
  for (const char* name : {"TopBar", "OfferPanel"})
    if (eng::Control* c = part(name)) {
      const eng::Vec2 min = c->get_custom_minimum_size();
      if (c->get_size().y > min.y) c->set_custom_minimum_size({min.x, c->get_size().y});
    }
  // This panel is held by width instead, because the bonus labels come and go side by side within
  // it.
  if (eng::Control* c = part("ResourcesPanel")) {
    const eng::Vec2 min = c->get_custom_minimum_size();
    if (c->get_size().x > min.x) c->set_custom_minimum_size({c->get_size().x, min.y});
  }
}

// An empty size removes the hold and lets the rows shrink to their content. The builders give none
// of these three a minimum of their own, so nothing else is lost.
void ChipShopPanel::_release_row_sizes() {
  for (const char* name : {"TopBar", "OfferPanel", "ResourcesPanel"})
    if (eng::Control* c = part(name)) c->set_custom_minimum_size({});
}

// ---------------------------------------------------------------- counters and buttons

int ChipShopPanel::_gold() const {
  // Without a controller there is no gold, so any chip with a price shows as too expensive.
  GameManager* m = _manager.get();
  return m ? m->gold() : 0;
}

int ChipShopPanel::_recruit_cost() const {
  GameManager* m = _manager.get();
  // The wave sets the price; without a controller the wave passed to present stands in for the
  // current one.
  return GameManager::recruit_cost_for(m ? m->current_wave() : _wave_finished);
}

int ChipShopPanel::_heals_left() const {
  GameManager* m = _manager.get();
  // Without a controller the full allowance counts as left, and the top bar then shows the cap
  // over the cap.
  return m ? m->heals_remaining() : GameManager::HEAL_CAP_PER_SHOP;
}

int ChipShopPanel::_upgrades_left() const {
  GameManager* m = _manager.get();
  return m ? m->upgrades_remaining() : GameManager::UPGRADE_CAP_PER_SHOP;
}

void ChipShopPanel::_refresh_top_bar() {
  GameManager* m = _manager.get();
  if (eng::Label* g = _gold_value.get()) g->set_text(eng::strprintf("%d", _gold()));
  if (eng::Label* h = _heals_value.get())
    h->set_text(eng::strprintf("%d / %d", _heals_left(), m ? m->heals_total() : GameManager::HEAL_CAP_PER_SHOP));
  if (eng::Label* u = _upgrades_value.get())
    u->set_text(
        eng::strprintf("%d / %d", _upgrades_left(), m ? m->upgrades_total() : GameManager::UPGRADE_CAP_PER_SHOP));
}

void ChipShopPanel::_refresh_wave_label() {
  if (eng::Label* l = label("WaveLabel"))
    l->set_text(wave_label_text(next_wave_for(_wave_finished, _is_wipe_recovery), _is_wipe_recovery));
}

void ChipShopPanel::_refresh_reroll_button() {
  eng::Button* b = _reroll.get();
  if (!b) return;
  GameManager* m = _manager.get();
  const int cost = m ? m->current_reroll_cost() : GameManager::REROLL_COST_BASE;
  b->set_text(reroll_text(cost, S::is_mobile()));
  // Gold equal to the cost is enough. With no living hero the reroll is off whatever the gold.
  b->set_disabled(_gold() < cost || survivors().empty());
}

void ChipShopPanel::_refresh_undo_button() {
  if (eng::Button* b = _undo.get()) {
    b->set_text(undo_text(undo_size()));
    b->set_disabled(_undo_stack.empty());
  }
}

// ---------------------------------------------------------------- bonus labels

void ChipShopPanel::_clear_bonus_labels() {
  // Labels that faded out have already retired themselves, so a handle may read null here.
  for (auto& h : _bonus_labels)
    if (eng::Label* l = h.get()) retire_node(l);
  _bonus_labels.clear();
}

void ChipShopPanel::_add_bonus_label(const std::string& text, eng::Color color, bool fades) {
  eng::Control* bar = _resource_bar.get();
  eng::Control* gold = _gold_group.get();
  if (!bar || !gold) return;
  auto* l = quiet_label(bar, "BonusLabel", text);
  S::apply_header_font(l, S::font_px(18));
  l->add_theme_color_override("font_color", color);
  l->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  // Each later label goes right after the gold figure.
  bar->move_child(l, gold->get_index() + 1);
  // Put at the front to match the screen from left to right. Adding retry, resilience and fallen
  // heroes in that order gives fallen heroes, resilience, retry behind the gold figure.
  _bonus_labels.insert(_bonus_labels.begin(), l);
  if (fades) {
    eng::TweenRef tw = eng::create_tween(l);
    tw->set_ignore_time_scale(true);
    tw->tween_interval(BONUS_LABEL_STAY_SEC);
    tw->tween_property(l, &l->modulate, eng::Color(1, 1, 1, 0), BONUS_LABEL_FADE_SEC);
    // The callback runs seconds of tween time later and must not rely on the raw pointer; a label
    // freed in the meantime reads as null.
    eng::Handle<eng::Label> h = l;
    tw->tween_callback([h] {
      if (eng::Label* x = h.get()) retire_node(x);
    });
  }
}

// Clearing first keeps labels from piling up over several visits. Bonuses of 0 or less give no
// label, and the resilience label is the one that does not fade.
void ChipShopPanel::_show_bonus_labels() {
  _clear_bonus_labels();
  GameManager* m = _manager.get();
  if (!m) return;
  if (m->last_retry_bonus_gold() > 0) _add_bonus_label(retry_bonus_text(m->last_retry_bonus_gold()), RETRY_BONUS_COLOR, true);
  if (m->resilience_active()) _add_bonus_label(resilience_text(m->resilience_mult()), RESILIENCE_COLOR, false);
  if (m->last_death_gold_bonus() > 0)
    _add_bonus_label(fallen_heroes_text(m->last_death_gold_bonus()), FALLEN_HEROES_COLOR, true);
}

std::vector<std::string> ChipShopPanel::bonus_label_texts() const {
  std::vector<std::string> out;
  // Looks at direct children of the bar only, so the captions and figures nested inside the stat
  // groups are not picked up.
  if (eng::Control* bar = _resource_bar.get())
    for (eng::Node* n : bar->get_children())
      if (auto* l = dynamic_cast<eng::Label*>(n); l && l->is_visible() && !l->is_queued_for_deletion())
        out.push_back(l->get_text());
  return out;
}

// ---------------------------------------------------------------- rows

void ChipShopPanel::_prune_survivors() {
  // Drops units that are freed or about to be. A unit at 0 HP stays in this list and is filtered
  // out by survivors instead.
  std::erase_if(_survivors, [](const eng::Handle<Unit>& h) { return !present_unit(h.get()); });
}

// HP is tested at each call and not when the list is stored, so a unit that regains HP during the
// visit is back in the result without further work.
std::vector<Unit*> ChipShopPanel::survivors() const {
  std::vector<Unit*> out;
  for (const auto& h : _survivors)
    if (Unit* u = h.get(); present_unit(u) && u->hp > 0.0) out.push_back(u);
  return out;
}

// The stored selection is not cleared when its unit goes away; reading it through here gives null
// from then on.
Unit* ChipShopPanel::selected_unit() const {
  Unit* u = _selected_unit.get();
  return present_unit(u) ? u : nullptr;
}

void ChipShopPanel::_redraw() {
  _hide_tooltip();  // the hovered tile is about to go
  // Pruning comes before the rows, so the cards are made from a list without departed units.
  _prune_survivors();
  _redraw_offer_row();
  _redraw_unit_row();
}

void ChipShopPanel::_redraw_offer_row() {
  eng::HBoxContainer* row = _chip_row.get();
  if (!row) return;
  for (eng::Node* c : row->get_children()) retire_node(c);
  const int gold = _gold();
  for (const ChipRef& chip : offer()) {
    // Null entries get no card, so card numbers and offer positions can differ: in an offer of A,
    // null, B, chip B is entry 2 but card 1.
    if (!chip) continue;
    std::unique_ptr<ShopOfferCard> card = ShopOfferCard::create();
    card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    card->set_stretch_ratio(1.0);
    // A price equal to the gold counts as affordable. Selection compares the chip references, so a
    // second chip of the same kind is not marked along with the chosen one.
    card->populate(chip, chip->cost <= gold, chip == _selected_chip);
    card->offer_pressed.connect([this](const ChipRef& c) { _on_offer_pressed(c); }, this, "_on_offer_pressed");
    row->add_child(std::move(card));
  }
  if (S::is_mobile()) {
    const uint64_t visit = _visit;
    // Two frames give the old cards time to go and the new ones time to be laid out; the visit
    // number discards the fit if the shop has been presented again by then.
    _after_frames(2, [this, visit] {
      if (visit == _visit) _fit_offer_texts();
    });
  }
}

void ChipShopPanel::_redraw_unit_row() {
  eng::HBoxContainer* row = _unit_row.get();
  if (!row) return;
  for (eng::Node* c : row->get_children()) retire_node(c);
  _placeholder.reset();
  GameManager* m = _manager.get();
  // Gold, costs and allowances are read once before the loop, so all cards of a redraw are filled
  // from the same figures.
  const int gold = _gold();
  const int recruit_cost = _recruit_cost();
  const int heals_left = _heals_left();
  const int upgrades_left = _upgrades_left();
  Unit* sel = selected_unit();
  const std::vector<Unit*> squad = survivors();
  for (Unit* u : squad) {
    std::unique_ptr<ShopUnitCard> card = ShopUnitCard::create();
    card->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    // The row takes ownership, and the returned pointer is used to fill and connect the card once
    // it has its place in the tree.
    ShopUnitCard* raw = row->add_child(std::move(card));
    // The upgrade mark goes to the selected unit's card alone; the others get -1 for none. Without
    // a controller, heal and level-up costs are passed as 0.
    raw->populate(u, _selected_chip, sel, m ? m->heal_cost_for(u) : 0, heals_left, recruit_cost, gold, upgrades_left,
                  u == sel ? _upgrade_mark : -1, m ? m->vet_levelup_cost_for(u) : 0);
    raw->heal_pressed.connect([this](Unit* x) { _on_heal_pressed(x); }, this, "_on_heal_pressed");
    raw->recruit_pressed.connect([this](Unit* x) { _on_recruit_pressed(x); }, this, "_on_recruit_pressed");
    raw->levelup_pressed.connect([this](Unit* x) { _on_levelup_pressed(x); }, this, "_on_levelup_pressed");
    raw->skill_icon_input.connect(
        [this](const eng::InputEvent& ev, Unit* x, int slot, const ChipRef& chip) { _on_skill_icon_input(ev, x, slot, chip); },
        this, "_on_skill_icon_input");
    raw->skill_hover.connect([this](eng::Control* tile, const std::string& text) { _on_skill_hover(tile, text); }, this,
                             "_on_skill_hover");
    raw->skill_unhover.connect([this] { _on_skill_unhover(); }, this, "_on_skill_unhover");
    // Each redraw makes new buttons, so the sounds have to be attached again every time.
    if (AudioDirector* audio = AudioDirector::instance()) {
      audio->attach_button_sfx(raw->heal_button(), SfxLibrary::SFX_SHOP_HEAL);
      audio->attach_button_sfx(raw->recruit_button(), SfxLibrary::SFX_SHOP_RECRUIT);
    }
  }
  // Fills the row when no unit has HP left, so an empty squad still tells the player what to do
  // next.
  if (squad.empty()) {
    auto* ph = row->add_new<eng::PanelContainer>("FallenPlaceholder");
    ph->mouse_filter = eng::MouseFilter::IGNORE;
    ph->add_theme_stylebox_override("panel", S::panel_details());
    ph->set_custom_minimum_size(PLACEHOLDER_SIZE);
    ph->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    auto* col = quiet(ph->add_new<eng::VBoxContainer>("Column"));
    col->set_alignment(eng::BoxAlignment::CENTER);
    col->add_theme_constant_override("separation", sep(10));
    eng::Label* t = quiet_label(col, "Title", "Your squad has fallen.");
    S::apply_header_font(t, S::font_px(22));
    t->add_theme_color_override("font_color", S::TEXT_WARN);
    t->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    t->set_autowrap_mode(eng::AutowrapMode::WORD);
    // The same threshold as for the Add Unit button below, so the text and the button agree on
    // whether the price can be paid.
    const bool can_recruit = gold >= recruit_cost;
    eng::Label* b = quiet_label(col, "Body",
                                can_recruit ? "You have enough gold to recruit - use \"+ Add Unit\" to continue."
                                            : "Not enough gold to recruit. Return to the main menu.");
    b->add_theme_font_size_override("font_size", S::font_px(18));
    b->add_theme_color_override("font_color", S::TEXT_DIM);
    b->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    b->set_autowrap_mode(eng::AutowrapMode::WORD);
    _placeholder = ph;
  }

  // Without a controller there is no room to ask about, and the button stays hidden.
  const bool room = m && m->has_room_for_new_recruit();
  if (eng::Button* add = _add_unit.get()) {
    add->set_visible(room);
    add->set_disabled(gold < recruit_cost);
    add->set_text(add_unit_text(recruit_cost, S::is_mobile()));
  }
  if (S::is_mobile()) {
    // The row keeps room for a full squad, so cards do not jump as heroes come and go.
    double widest = 0.0;
    for (eng::Node* c : row->get_children())
      if (auto* card = dynamic_cast<ShopUnitCard*>(c); card && card->is_visible())
        widest = std::max(widest, card->get_combined_minimum_size().x);
    const double gap = row->get_theme_constant("separation");
    // Reserves five cards and the four gaps between them: with a widest card of 200 and a gap of
    // 10 that is 1040. With an empty squad the reserve is dropped, since only the placeholder is
    // shown.
    row->set_custom_minimum_size({squad.empty() ? 0.0 : widest * 5 + gap * 4, 0});
    // While a hero can still be added, the cards start from the left and leave the free place at
    // the end; otherwise they are centred.
    row->set_alignment(room ? eng::BoxAlignment::BEGIN : eng::BoxAlignment::CENTER);
  }
  if (eng::Button* ready = _ready_btn.get()) {
    // The next wave needs at least one living hero. The tooltip is written in both cases, so the
    // explanation disappears again after a recruit.
    ready->set_disabled(squad.empty());
    ready->tooltip_text = squad.empty() ? "Recruit a hero to continue." : "";
  }
}

// ---------------------------------------------------------------- run signals

void ChipShopPanel::_on_gold_changed(int) {
  // A hidden shop skips the work, as present refreshes everything the next time. The amount in the
  // signal is not needed because the refreshes read the gold from the controller.
  if (!is_visible()) return;
  _refresh_top_bar();
  // Both rows are rebuilt since gold decides which chips and which unit actions can be paid for.
  _redraw();
  _refresh_reroll_button();
  _refresh_hint();
}

void ChipShopPanel::_on_offer_rerolled(const std::vector<ChipRef>& offered) {
  // With a controller bound, offer() reads its live list; the list it carries is that list.
  if (!_manager.get()) _offer_unbound = offered;
  if (!is_visible()) return;
  // The selected chip belonged to the offer that was just replaced, and the upgrade mark goes with
  // that selection.
  _selected_chip.reset();
  _upgrade_mark = -1;
  _redraw();
  _refresh_reroll_button();
  _refresh_hint();
  _refresh_undo_button();
}

// ---------------------------------------------------------------- frame waits

void ChipShopPanel::_after_frames(int frames, std::function<void()> fn) {
  // At least one frame is waited, even when 0 is asked for, so a callback never runs inside the
  // call that queued it.
  _pending.push_back({std::max(1, frames), std::move(fn)});
}

void ChipShopPanel::_process(double) {
  if (!_pending.empty()) {
    // Callbacks that are due are moved out of _pending before any of them runs. They may therefore
    // queue more work, or present the shop again, without changing a list that is being walked.
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
      // Counted down before the test: a wait of 2 becomes 1 on the first call and 0 on the second,
      // which runs it.
      if (--it->frames_left <= 0) {
        due.push_back(std::move(*it));
        it = _pending.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& p : due) p.fn();
  }
  // Placing is held back until the count reaches 0 and is then repeated on each further call.
  if (_tooltip_wait > 0)
    --_tooltip_wait;
  else
    _place_tooltip();
  _place_hint_panel();
  // The end of the flash is compared with wall time, since game time may be stopped. Outside a
  // tree there is no clock to ask and the flash stays pending. Only the phone's hint host is
  // hidden when the time is up.
  if (_flash_until >= 0.0) {
    eng::SceneTree* tree = get_tree();
    if (tree && tree->get_wall_time() >= _flash_until) {
      _flash_until = -1.0;
      if (eng::Control* h = _hint_host.get(); h && S::is_mobile()) h->hide();
    }
  }
}

// ---------------------------------------------------------------- lookups

eng::Control* ChipShopPanel::part(const std::string& name) const {
  // Searches the screen by node name on each call, so the names given in the builders act as keys:
  // with "TopBar" renamed, for instance, _hold_row_sizes would skip that row without a word.
  eng::Node* n = find_child(name, true);
  return n ? n->as_control() : nullptr;
}

// Null means either that no such node exists or that it is not a button.
eng::Button* ChipShopPanel::button(const std::string& name) const { return dynamic_cast<eng::Button*>(part(name)); }

eng::Label* ChipShopPanel::label(const std::string& name) const { return dynamic_cast<eng::Label*>(part(name)); }

const ChipShopPanel::UndoEntry* ChipShopPanel::undo_entry(int i) const {
  // The pointer leads into the undo stack itself, so it must not be kept across a change to the
  // stack.
  return i >= 0 && i < undo_size() ? &_undo_stack[static_cast<size_t>(i)] : nullptr;
}

bool ChipShopPanel::hint_flash_visible() const {
  // Phones show the hint in a host of its own, so visibility is read from a different control
  // there.
  eng::Control* h = S::is_mobile() ? _hint_host.get() : _hint.get();
  return h && h->is_visible();
}

// Right after a redraw, retired cards can still be children of the row until they are freed; they
// are left out so the count covers the current offer alone.
int ChipShopPanel::offer_card_count() const {
  int n = 0;
  if (eng::Control* row = _chip_row.get())
    for (eng::Node* c : row->get_children())
      if (dynamic_cast<ShopOfferCard*>(c) && !c->is_queued_for_deletion()) ++n;
  return n;
}

// The index counts only cards that are staying, in row order. The comparison happens before the
// increment, so 0 is the first card; a negative or too large index gives null.
ShopOfferCard* ChipShopPanel::offer_card(int index) const {
  int n = 0;
  if (eng::Control* row = _chip_row.get())
    for (eng::Node* c : row->get_children())
      if (auto* card = dynamic_cast<ShopOfferCard*>(c); card && !c->is_queued_for_deletion())
        if (n++ == index) return card;
  return nullptr;
}

int ChipShopPanel::unit_card_count() const {
  int n = 0;
  if (eng::Control* row = _unit_row.get())
    for (eng::Node* c : row->get_children())
      if (dynamic_cast<ShopUnitCard*>(c) && !c->is_queued_for_deletion()) ++n;
  return n;
}

// Counts the same way as unit_card_count, so each index below that count finds a card.
ShopUnitCard* ChipShopPanel::unit_card(int index) const {
  int n = 0;
  if (eng::Control* row = _unit_row.get())
    for (eng::Node* c : row->get_children())
      if (auto* card = dynamic_cast<ShopUnitCard*>(c); card && !c->is_queued_for_deletion())
        if (n++ == index) return card;
  return nullptr;
}

// Null for a unit without a card, such as one at 0 HP, which survivors leaves out of the row.
ShopUnitCard* ChipShopPanel::card_for(const Unit* u) const {
  for (int i = 0; i < unit_card_count(); ++i)
    if (ShopUnitCard* c = unit_card(i); c && c->unit() == u) return c;
  return nullptr;
}

// Null whenever the last redraw found living heroes, because that redraw resets the handle and
// makes no new placeholder.
eng::Control* ChipShopPanel::placeholder() const {
  eng::Control* p = _placeholder.get();
  return p && !p->is_queued_for_deletion() ? p : nullptr;
}

// This and the following handle reads give null when their control does not exist, so callers have
// to check.
RecruitOverlay* ChipShopPanel::recruit_overlay() const { return _overlay.get(); }
eng::Control* ChipShopPanel::tooltip() const { return _tooltip.get(); }
eng::Label* ChipShopPanel::tooltip_label() const { return _tooltip_text.get(); }
eng::Control* ChipShopPanel::mobile_button_row() const { return _mobile_buttons.get(); }
double ChipShopPanel::content_scale() const { return _content_scale; }
