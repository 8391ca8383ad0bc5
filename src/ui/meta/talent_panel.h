// The talent screen: every talent in its group (stat, economy, specialist) as a card with its
// rank and the essence price of the next rank. Buying a rank spends essence, grants what the
// purchase earns and saves the meta record at once. Created once, hidden; refreshed each time it
// is opened, so essence earned since the last visit shows.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "ui/style/ui_palette.h"

namespace eng {
class Button;
class Label;
class PanelContainer;
}  // namespace eng

class TalentPanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/IR/TalentPanel";
  static constexpr const char* CARD_STYLE = "row_inset";
  static constexpr eng::Color _ACCENT = ui_palette::GOLD;
  static constexpr eng::Color _DIM = ui_palette::TEXT_DIM;
  static constexpr eng::Color _PRIMARY = ui_palette::TEXT_PRIMARY;
  static constexpr double _GROUP_GAP = 22;
  static inline const std::vector<std::string> _GROUP_ORDER = {"stat", "economy", "specialist"};
  static inline const std::map<std::string, std::string> _GROUP_TITLES = {
      {"stat", "Stat Talents"}, {"economy", "Economy"}, {"specialist", "Specialist"}};

  TalentPanel();
  static std::unique_ptr<TalentPanel> create();

  // Takes the meta record again and redraws the essence line and every card.
  void refresh();
  eng::Signal<> back_requested;

  // ---- texts ----
  // "Rank %d" for an uncapped talent, else "Rank %d / %d".
  static std::string rank_text(const std::string& id, int64_t rank);
  // "MAX" when no rank can be bought, else "Buy (%d)".
  static std::string buy_text(int64_t cost);

  // Buys the next rank of a talent as the card's button does.
  void _purchase(const std::string& id);

  struct Row {
    eng::Handle<eng::PanelContainer> row;
    eng::Handle<eng::Label> pip_label;
    eng::Handle<eng::Label> desc_label;
    eng::Handle<eng::Button> buy_btn;
  };
  const std::map<std::string, Row>& rows() const { return _rows; }
  eng::Button* buy_button(const std::string& id) const;
  eng::Button* back_button() const;
  const MetaProgressRef& meta() const { return _meta; }

  void _ready() override;
  const char* get_class() const override { return "TalentPanel"; }

 private:
  void _build();
  void _add_card(eng::Control* grid, const std::string& id);
  void _refresh_all();

  MetaProgressRef _meta;
  std::map<std::string, Row> _rows;
  bool _loaded = false;
};
