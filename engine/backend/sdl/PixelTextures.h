// The textures of pixel images the game writes itself (paint layers): one
// each, uploaded again only when the image's version changes, at most once a
// frame. Depends on SDL2.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "backend/sdl/DrawTarget.h"

namespace eng {

class PixelTextures {
public:
    explicit PixelTextures(DrawTarget& target) : target_(target) {}
    PixelTextures(const PixelTextures&) = delete;
    PixelTextures& operator=(const PixelTextures&) = delete;

    // The image's texture, made and uploaded as needed; null (with a log
    // line) when the image holds too few bytes or no texture can be made.
    SDL_Texture* textureOf(const Sprite& sp);
    // Lets go of the textures of images that are gone.
    void trim();
    // A load: only the textures of these images stay, and those the frame
    // drawn last used (their images may stay in memory for later scenes,
    // their textures do not).
    void dropAllBut(const std::vector<const PixelImage*>& images);
    void clear() { textures_.clear(); }

private:
    struct PixelTexture {
        SDL_Texture* tex = nullptr;
        std::weak_ptr<PixelImage> owner;  // the key's address is only trusted while this lives
        int w = 0, h = 0;
        uint64_t version = 0;
        uint64_t uploadedFrame = 0;
        uint64_t usedFrame = 0;
        bool uploaded = false;
        PixelTexture() = default;
        PixelTexture(const PixelTexture&) = delete;
        PixelTexture& operator=(const PixelTexture&) = delete;
        ~PixelTexture();
    };
    DrawTarget& target_;
    std::unordered_map<const PixelImage*, std::unique_ptr<PixelTexture>> textures_;
};

}  // namespace eng
