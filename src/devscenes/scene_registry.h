// Registers every developer scene with the engine's scene registry (--scene=NAME).
#pragma once

void register_dev_scenes();

// Each family of scenes registers itself from its own file.
void register_campaign_sims();  // campaign_sim_scenes.cpp
void register_run_sims();       // run_sim_scenes.cpp
void register_verify_scenes();  // verify_scenes.cpp
void register_chaos_verify_scenes();  // chaos_verify_registry.cpp
void register_chaos_sim_scenes();  // chaos_sim_registry.cpp
void register_dev_tools();      // dev_tool_scenes.cpp
void register_preview_scenes();  // preview_in_run.cpp
void register_check_sims();      // style_check_sims.cpp
void register_menu_check_scenes();  // preview_menus.cpp
void register_meta_check_scenes();  // preview_meta_screens.cpp
