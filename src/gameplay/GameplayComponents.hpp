#pragma once
// Registers the gameplay's component types for scene files, and resets its per-process statics.

#include <random>

/// Registers the turn loop's and the scene behaviours' components (one line per type in the .cpp).
void RegisterGameplayComponents();

/// Back to a fresh process for every per-process static of the gameplay. For test fixtures.
void ResetGameplayStatics();

/// Random source of the gameplay (death clips, random picks), seeded the same in every process
/// so that a level plays the same way twice.
std::mt19937& GameplayRandom();
