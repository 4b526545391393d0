// PixelTextures: a texture per pixel image, uploaded when its version changes.
#include "backend/sdl/PixelTextures.h"

#include <SDL.h>

#include <algorithm>

#include "core/Log.h"

namespace eng {

PixelTextures::PixelTexture::~PixelTexture() {
    if (tex) SDL_DestroyTexture(tex);
}

SDL_Texture* PixelTextures::textureOf(const Sprite& sp) {
    PixelImage* img = sp.pixels.get();
    if (img->width <= 0 || img->height <= 0) return nullptr;
    if (img->rgba.size() < size_t(img->width) * size_t(img->height) * 4) {
        logError("sprite " + sp.name + ": pixel image holds fewer bytes than width * height * 4");
        return nullptr;
    }
    auto& slot = textures_[img];
    if (slot && (slot->owner.lock() != sp.pixels || slot->w != img->width || slot->h != img->height)) slot.reset();
    if (!slot) {
        slot = std::make_unique<PixelTexture>();
        slot->owner = sp.pixels;
        slot->w = img->width;
        slot->h = img->height;
        // Static: updated whole from the image (never locked), so SDL keeps
        // no copy of the pixels beside the texture, as it does for streaming ones.
        slot->tex = SDL_CreateTexture(target_.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (!slot->tex) {
            logError("sprite " + sp.name + ": texture could not be made: " + SDL_GetError());
            textures_.erase(img);
            return nullptr;
        }
        SDL_SetTextureBlendMode(slot->tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot->tex, SDL_ScaleModeLinear);
        nameTexture(slot->tex, "paint");
    }
    slot->usedFrame = target_.frame;
    // At most one upload per frame, and none while the version stands.
    if ((!slot->uploaded || slot->version != img->version) && slot->uploadedFrame != target_.frame) {
        SDL_UpdateTexture(slot->tex, nullptr, img->rgba.data(), img->width * 4);
        if (!slot->uploaded) target_.drawOnceUnseen(slot->tex);
        slot->uploaded = true;
        slot->version = img->version;
        slot->uploadedFrame = target_.frame;
        ++target_.stats.pixelUploads;
    }
    return slot->tex;
}

void PixelTextures::trim() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->owner.expired(); });
}

void PixelTextures::dropAllBut(const std::vector<const PixelImage*>& images) {
    std::erase_if(textures_, [&](const auto& kv) {
        return kv.second->owner.expired() ||
               (kv.second->usedFrame != target_.frame && std::find(images.begin(), images.end(), kv.first) == images.end());
    });
}

}  // namespace eng
