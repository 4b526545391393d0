// Registers every component of the game with the engine, once, by its game name.
#pragma once

namespace pizza {
void registerComponents();
}
