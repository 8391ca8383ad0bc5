/*
 * Gathers the registration of the developer scenes in one call that runs the families' own
 * functions one after another.
 */
#include "devscenes/scene_registry.h"

#include "devscenes/chaos_preview.h"
#include "devscenes/end_screens_preview.h"
#include "devscenes/hud_preview.h"
#include "devscenes/menu_preview.h"
#include "devscenes/meta_screens_preview.h"
#include "devscenes/setup_preview.h"
#include "devscenes/shop_preview.h"
#include "devscenes/trailer_director.h"
#include "devscenes/ui_gallery.h"
#include "devscenes/widget_gallery.h"

// The calls are explicit, with no static objects registering themselves, so a new family's
// function has to be called from here or from one of these functions before its scenes can be
// looked up.
void register_dev_scenes() {
  register_campaign_sims();
  register_run_sims();
  register_verify_scenes();
  register_chaos_verify_scenes();
  register_chaos_sim_scenes();
  register_dev_tools();
  register_ui_scenes();
  register_widget_gallery_scene();
  register_hud_preview();
  register_chaos_preview();
  register_setup_preview();
  register_end_screens_preview();
  register_menu_preview_scene();
  register_preview_scenes();
  register_meta_screens_preview();
  register_shop_preview();
  register_trailer_director();
}
