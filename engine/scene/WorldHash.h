// A fingerprint of the world as it stands: every scene object's name,
// activity and local transform, and the colours (and texts) it shows. Two runs
// that agree frame for frame end with the same hash; a run that drifts by one
// bit in any of those does not.
#pragma once
#include <cstdint>
#include <string>

namespace eng {

class World;

uint64_t worldHash(World& world);
std::string worldHashText(World& world);  // 16 hex digits

}  // namespace eng
