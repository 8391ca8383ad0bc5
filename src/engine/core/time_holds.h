// Nested stops of a scene tree's time scale. Each holder (an overlay that stops the game) takes
// a hold: the scale it found is stored and the scale becomes 0. Releasing the newest hold puts
// back the value it stored; releasing an older hold hands its stored value to the hold taken
// right after it and leaves the scale at 0. So, whatever the order of closing, the scale comes
// back only when the last hold goes, and to the value the first hold found.
//
// The holds live on the tree's root node, so they end with the tree. Tokens are never reused;
// releasing a token that is not held (already released, or cleared) does nothing.
#pragma once

namespace eng {

class SceneTree;

namespace time_holds {

// Stores the current scale, sets 0 and returns the hold's token (never 0).
int hold(SceneTree& tree);
// True when the token was held (and is released now).
bool release(SceneTree& tree, int token);
bool is_held(const SceneTree& tree, int token);
int count(const SceneTree& tree);
// Forgets every hold, leaving the scale as it is (for a caller that sets the scale itself).
void clear(SceneTree& tree);

}  // namespace time_holds
}  // namespace eng
