// eng::Platform with no window and no sound device: input from a queue, a
// game clock, links and cursor changes recorded. Drawing (for screenshots and
// benchmarks) goes through SDL's software renderer on a surface, only while
// setDrawing(true) is on.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "platform/Platform.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class SdlRenderer;

struct HeadlessOptions {
    std::string assetRoot;
    // Empty: a fresh temporary folder, removed with the platform, so runs never
    // touch a player's stored settings.
    std::string settingsDir;
    int width = 1280, height = 720;
    // Game seconds endFrame() adds to the clock; 0 leaves the clock to advance().
    double frameTime = 1.0 / 60.0;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options = {});
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    bool headless() const override { return true; }
    int width() const override { return opt_.width; }
    int height() const override { return opt_.height; }
    void pollEvents(std::vector<InputEvent>& out) override;  // drains the queue
    Renderer* renderer() override;  // null unless drawing is on
    AudioDevice& audio() override { return audio_; }
    std::optional<std::vector<uint8_t>> readAsset(const std::string& relPath) override;
    std::optional<PixelImage> decodeImage(const std::vector<uint8_t>& bytes) override;
    std::string prefPath() override;
    bool openUrl(const std::string& url) override;  // recorded, true
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
    double seconds() override { return clock_; }
    void endFrame() override { clock_ += opt_.frameTime; }

    void push(const InputEvent& e) { queue_.push_back(e); }
    // The software renderer is made on the first call with true and kept.
    void setDrawing(bool on);
    bool drawing() const { return drawing_; }
    void advance(double dt) { clock_ += dt; }
    // A new screen size from the next frame on (a replayed window resize). The
    // drawing surface, once made, keeps its first size.
    void resize(int w, int h) {
        opt_.width = w;
        opt_.height = h;
    }
    // Files whose path starts with one of `prefixes` are still on their way,
    // as a page's files fetched after its first frame: not there, and
    // assetsComing() true, until letIn().
    void holdBack(std::vector<std::string> prefixes) { heldBack_ = std::move(prefixes); }
    void letIn() { heldBack_.clear(); }
    bool assetsComing() override { return !heldBack_.empty(); }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    bool cursorVisible() const { return cursorVisible_; }
    HeadlessAudio& headlessAudio() { return audio_; }
    // Null until drawing was first turned on.
    SdlRenderer* sdlRenderer() { return renderer_.get(); }

private:
    HeadlessOptions opt_;
    std::deque<InputEvent> queue_;
    HeadlessAudio audio_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool drawing_ = false;
    bool cursorVisible_ = true;
    double clock_ = 0;
    std::vector<std::string> urls_;
    std::vector<std::string> heldBack_;
    std::string prefPath_;
    std::string tempDir_;  // removed on destruction when we made it
};

}  // namespace eng
