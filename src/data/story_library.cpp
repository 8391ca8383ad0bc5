// The sixteen story pages. Intro and outro pages carry narration and a picture; boss pages
// carry neither, since the boss-intro card shows only title and body.
#include "data/story_library.h"

#include "engine/core/log.h"

namespace {

// Builds the campaign's fixed story pages in memory and answers lookups by string key. The first
// lookup runs build_table(), which makes each entry through page(); after that the same map serves
// every call and nothing changes it. page() turns short file names into asset paths under the two
// root folders. get_entry() answers for unknown keys too, with a placeholder, so a caller that
// must tell the two cases apart has to ask has_key().
StoryEntryRef page(const char* title, const char* body, const char* narration,
                   const char* image) {
  auto e = std::make_shared<StoryEntry>();
  e->title = title;
  e->body = body;
  // Adding the root to an empty name would give a path to a folder instead of the empty path that
  // means no recording. With a name, "intro/intro.mp3" becomes
  // "assets/audio/campaign_narration/intro/intro.mp3".
  if (narration[0] != '\0') {
    e->narration_path = std::string(StoryLibrary::NARRATION_ROOT) + narration;
  }
  // Same rule for the picture, plus the build switch: with SHOW_IMAGES false the table keeps its
  // file names but no page gets a path.
  if (StoryLibrary::SHOW_IMAGES && image[0] != '\0') {
    e->image_path = std::string(StoryLibrary::IMAGE_ROOT) + image;
  }
  // The pointer becomes one to a const entry here, so holders of a shared page cannot change it
  // for the others. paragraph_voices stays empty, as page() takes only the one recording.
  return e;
}

// Keys are "prologue" plus intro_, boss_ and outro_ in front of a chapter name: five chapters of
// three pages and the prologue make sixteen. Assigning through [] lets a repeated key silently
// replace the earlier page, so each key must appear once.
std::map<std::string, StoryEntryRef> build_table() {
  std::map<std::string, StoryEntryRef> t;

  // Adjacent string literals join with nothing added between them, so a piece that runs on into
  // the next ends in its own space, and only the double newline separates paragraphs; this body
  // has three.
  t["prologue"] = page(
      "THE ONDRITH",
      "Long before the first fire was lit, a power was sealed away in the place where all "
      "worlds touch. Every age that followed forgot it had ever been there.\n\n"
      "Now the seal is failing. The Ondrith stirs, and as it wakes it pulls every age of the "
      "world toward a single point.\n\n"
      "The arena calls. Five heroes from five different eras answer, strangers to each other, "
      "bound by one task: stop the fold before it swallows everything.",
      "intro/intro.mp3", "");

  // A misspelt key raises no error here; asking for the right one would then answer the
  // placeholder page.
  t["intro_prehistoric_world"] = page(
      "CHAPTER 1: THE Prehistoric World",
      "The oldest layer of time is the first to fray. The sky turns the colour of ash, and "
      "the ground remembers what it was before there were names for anything.\n\n"
      "Tribes of the deep past walk into the arena with spear and bone, and great reptiles "
      "follow the smell of blood.\n\n"
      "Hold this ground. Only by holding it can the squad move forward in time.",
      "chapter1/chapter1_intro.mp3", "campaign_prehistoric_intro.png");

  t["boss_prehistoric_world"] = page(
      "THE BONE TYRANT",
      "Something older and larger than anything the squad has faced climbs out of the mud. "
      "The phenomenon has woken it, and it remembers being king.",
      "", "");

  t["outro_prehistoric_world"] = page(
      "THE Prehistoric World ENDS",
      "The Bone Tyrant falls, and the earth shudders under its weight one last time.\n\n"
      "Mud hardens into the cut stone of a keep. Banners rise where ferns grew. Time moves "
      "on, and the arena moves with it.",
      "chapter1/chapter1_outro.mp3", "campaign_prehistoric_outro.png");

  t["intro_medieval_world"] = page(
      "CHAPTER 2: THE IRON CROWN",
      "A whole kingdom has been pulled forward out of its century: castle, fields and all. "
      "Paladins close their ranks, longbows line the walls, and a dark lord sits on his "
      "throne.\n\n"
      "None of them knows they are history. They only know that strangers stand in their "
      "arena, and strangers are to be put down.",
      "chapter2/chapter2_intro.mp3", "campaign_medieval_intro.png");

  t["boss_medieval_world"] = page(
      "THE DARK LORD ON THE THRONE",
      "His kingdom ended centuries ago. No one told him. He still holds the throne, and he "
      "will not give it up to anyone - least of all to you.",
      "", "");

  t["outro_medieval_world"] = page(
      "THE CROWN COMES OFF",
      "The crown rolls across the stones. Banners fade to grey, and the walls thin like mist "
      "at morning.\n\n"
      "Beneath the keep something colder waits: a deeper dark, where the dead have begun to "
      "climb.",
      "chapter2/chapter2_outro.mp3", "campaign_medieval_outro.png");

  t["intro_undead_world"] = page(
      "CHAPTER 3: THE LONG SILENCE",
      "The dead rise from crypts and cobbled streets, from battlefields and sickbeds alike.\n\n"
      "This is no era of its own. It is the underside of all of them, the place every age "
      "sends what it buries, and it has been waiting a long time to answer back.",
      "chapter3/chapter3_intro.mp3", "campaign_undead_intro.png");

  t["boss_undead_world"] = page(
      "THE BROOD MOTHER",
      "An ancient hunger has spun its webs here, strands as hard as iron, venom that has "
      "aged for centuries. She has been feeding on the dark. Now she has noticed you.",
      "", "");

  t["outro_undead_world"] = page(
      "THE CHANT GOES QUIET",
      "The chant that held the dead together falters, then fades into nothing.\n\n"
      "Through the cracks a modern sky bleeds in - sodium light, smoke and sirens. The "
      "phenomenon is racing the squad to the present.",
      "chapter3/chapter3_outro.mp3", "campaign_undead_outro.png");

  t["intro_modern_world"] = page(
      "CHAPTER 4: THE LOADED WORLD",
      "Concrete. Glass. Alarms. The arena has become a city, and the city is awake.\n\n"
      "Its defenders have trained for years for an invasion they always knew was coming. "
      "When the squad steps out of the rift, they see exactly what they expected to see.\n\n"
      "They will not ask questions first.",
      "chapter4/chapter4_intro.mp3", "campaign_modern_intro.png");

  t["boss_modern_world"] = page(
      "THE RIOT CAPTAIN",
      "The city's strongest answer to the invasion stands behind his shield line, weapon "
      "raised. He does not care where you came from. He is ready to fire on anyone.",
      "", "");

  t["outro_modern_world"] = page(
      "THE LIGHTS GO OUT",
      "Block by block, the city goes dark.\n\n"
      "In the silence every earlier era presses in at once: stone, steel and bone grinding "
      "against each other at the edges of the arena.\n\n"
      "What comes next is no era at all.",
      "chapter4/chapter4_outro.mp3", "campaign_modern_outro.png");

  // This chapter's keys end in plain "ondrith", without the "_world" that the other four chapters
  // carry, so code that puts keys together must not add it here.
  t["intro_ondrith"] = page(
      "CHAPTER 5: THE ONDRITH",
      "Every timeline breaks at once.\n\n"
      "Tribes, kingdoms, crypts and cities collapse into one point, fighting side by side "
      "with enemies they were never meant to meet.\n\n"
      "And above it all, something watches - the thing that pulled them here.",
      "chapter5/chapter5_intro.mp3", "campaign_ondrith_intro.png");

  t["boss_ondrith"] = page(
      "THE ONDRITH",
      "Every era gave it a different name, and none of them came close. It is the nameless "
      "hunger at the seam of the worlds. End it here, or everything folds into nothing.",
      "", "");

  t["outro_ondrith"] = page(
      "SILENCE",
      "The fold collapses. One by one, each era slips back onto its own thread, unaware it "
      "was ever gone.\n\n"
      "The arena is bare earth again. The rifts are closed. For the first time since it "
      "all began, there is silence.",
      "chapter5/chapter5_outro.mp3", "campaign_ondrith_outro.png");

  return t;
}

}  // namespace

const std::map<std::string, StoryEntryRef>& StoryLibrary::_table() {
  // A function-local static is built exactly once, even if threads arrive together, and lives
  // until the process ends, so the reference handed out stays valid.
  static const std::map<std::string, StoryEntryRef> table = build_table();
  return table;
}

bool StoryLibrary::has_key(const std::string& key) { return _table().count(key) > 0; }

StoryEntryRef StoryLibrary::get_entry(const std::string& key) {
  const auto& t = _table();
  auto it = t.find(key);
  if (it != t.end()) return it->second;
  // The placeholder is made afresh on each call and not stored, so has_key() stays false for the
  // key and two calls give different pointers with equal contents.
  auto missing = std::make_shared<StoryEntry>();
  // The title carries the key that failed: "intro_x" gives "Missing story: intro_x".
  missing->title = eng::strprintf("Missing story: %s", key.c_str());
  return missing;
}
