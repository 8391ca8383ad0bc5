// The rise-and-fade shared by the battle's floating texts (damage numbers, skill callouts).
#pragma once

namespace eng {
class Node2D;
}

// Moves `owner` up by `rise` over `lifetime` while `label` fades out, starting the fade
// `fade_delay_fraction` of the way in, then frees `owner`.
void float_and_fade(eng::Node2D* owner, eng::Node2D* label, double rise, double lifetime,
                    double fade_delay_fraction);
