// The campaign image generator: renders the pictures of the chapter story pages from the game's
// own arenas and unit sheets (no arena logic, no live units, no fight) and writes them as PNG
// files into the asset folder's campaign picture folder, which the story pages load. For each
// chapter an intro picture (its enemies standing on its arena) and an outro picture (the same
// enemies and the chapter boss lying dead), then the overview: the final-era arena with five
// enemies of every earlier era at that era's obelisk. Writes nothing outside that folder.
//
// As a developer scene (--scene=CampaignImageGenerator, "--only=ERA" after --) it renders into
// its own picture buffer frame by frame. It sits with the arena, below the developer scenes, so
// that the asset build can run it once the unit sheets exist.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/unit_def.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"

struct CampaignChapter;
namespace eng {
class Camera2D;
class OffscreenRenderer;
}  // namespace eng

class CampaignImageGenerator : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[CampaignImageGenerator]";
  static constexpr const char* OUTPUT_DIR = "assets/campaign/images/";
  static constexpr int CAPTURE_WIDTH = 1536;
  static constexpr int CAPTURE_HEIGHT = 1024;
  static constexpr double CAMPAIGN_INTRO_WORLD_WIDTH = 3200.0;
  static constexpr eng::Vec2 BOSS_SLOT{60.0, -30.0};
  static constexpr double BOSS_SCALE_MULT = 1.35;
  static constexpr int CAMPAIGN_INTRO_UNITS_PER_ERA = 5;
  static constexpr int CAMPAIGN_INTRO_COLS_PER_ROW = 3;
  static constexpr const char* FINAL_ERA = "ondrith";
  static inline const std::vector<eng::Vec2> ENEMY_SLOTS = {
      {-700, 120}, {-560, -220}, {-420, 260}, {-260, -80}, {-140, 300}, {-20, -260}, {140, 320},
      {260, -180}, {400, 260},   {520, -60},  {660, 200},  {760, -220}, {-680, 320}};
  // Summoned saurians that join the first chapter's intro picture.
  static inline const std::vector<std::string> PREHISTORIC_INTRO_EXTRAS = {"prehistoric_minion1_enemy",
                                                                           "prehistoric_minion2_enemy"};

  enum class Pose { LIVING, DEAD };

  CampaignImageGenerator();
  ~CampaignImageGenerator() override;

  // The era of the first "--only=" argument; empty when there is none or it names nothing.
  static std::string only_option(const std::vector<std::string>& user_args);
  // The frame a unit shows in a pose, scaled and centred; null when the unit has no usable
  // sheet. Dead falls back to the last idle frame.
  static std::unique_ptr<eng::Node2D> _build_pose_sprite(const UnitDefRef& def, Pose pose);
  // Offset from an obelisk's anchor of the j-th unit of its era in the overview picture.
  static eng::Vec2 overview_offset(int j);
  // The boss of a chapter's last wave; empty when none.
  static std::string chapter_boss(const CampaignChapter& chapter);

  // Runs the generator in a scene tree of its own over the current asset root, frame by frame
  // on a 60 Hz clock, as the asset build does. Returns the number of pictures not written.
  static int render_in_own_tree(const std::vector<std::string>& user_args = {});

  // The options read at start; the process's user arguments unless set before.
  void set_user_args(std::vector<std::string> args) {
    _user_args = std::move(args);
    _args_set = true;
  }

  void _ready() override;
  void _process(double delta) override;

  // Files written so far (full paths), in order, and how many were to be written.
  const std::vector<std::string>& written() const { return _written; }
  int expected() const { return _expected; }

 private:
  struct Picture {
    std::string theme_id;
    std::string arena_scene;
    eng::Vec2 zoom{1.0, 1.0};
    std::vector<std::string> pool;
    std::string boss;
    Pose pose = Pose::LIVING;
    std::string file_name;
    bool overview = false;
  };
  enum class Step { NEXT, BUILD, PLACE_OVERVIEW, SAVE, DONE };

  void _queue_chapter(const CampaignChapter& chapter);
  void _queue_overview();
  void _clear_buffer();
  void _build(const Picture& p);
  void _cover_view(eng::Node2D& scene, const eng::Camera2D& camera);
  void _place_overview_units();
  void _save(const Picture& p);
  void _wait(int frames, Step then);

  std::string _output_dir;
  eng::Node2D* _buffer = nullptr;  // everything the picture shows
  std::unique_ptr<eng::OffscreenRenderer> _target;
  std::deque<Picture> _pictures;
  Picture _current;
  Step _step = Step::DONE;
  Step _after_wait = Step::DONE;
  int _wait_frames = 0;
  std::vector<std::string> _written;
  int _expected = 0;
  std::vector<std::string> _user_args;
  bool _args_set = false;
};
