// The engine's services that the world's own components use: sound for audio
// sources, the screen for cameras, the pointer for hit tests, the assets (the
// game's draw layers), the frame count for paint layers. Whoever makes the
// World hands it these (the Engine, at its start); a component reaches them
// through world().
#pragma once
#include <cstdint>

namespace eng {

class AudioSystem;
class Input;
class Platform;
class Assets;

struct WorldServices {
    Platform* platform = nullptr;
    AudioSystem* audio = nullptr;
    Input* input = nullptr;
    Assets* assets = nullptr;  // the game's draw layers (read when first asked for)
    uint64_t frame = 0;  // frames run so far: the frame being run
};

}  // namespace eng
