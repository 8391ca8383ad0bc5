// Veteran ranks and evolution of one unit: the experience curve, the rank titles, levelling
// up, the veteran stat formula and the application of an evolution tier's multipliers. Each
// stat formula works from baselines captured on its first call, so repeated calls never
// compound and the two mechanisms never feed into each other.
#pragma once
#include <cstdint>
#include <string>

#include "data/evolution_ladder.h"

class Unit;

// Title of the unit's current level.
std::string vet_title(const Unit& u);
// Title of the last tier starting at or below `level`; "Rookie" below 1.
std::string vet_title_for(int64_t level);
// Total experience needed to reach `level` (0 at or below 1).
int64_t vet_xp_for_level(int64_t level);
// Adds experience, raises the level (possibly several steps) and the peak; the new level.
int64_t grant_vet_xp(Unit& u, int64_t amount);
// Health, damage and speed from the veteran baselines and the peak level.
void apply_vet_bonuses(Unit& u);
// Health and damage from the evolution baselines times the row's factors, keeping the health
// fraction.
void apply_evolution(Unit& u, const EvolutionMult& row);
