// eng::Platform for a real device: a resizable high-DPI window, an accelerated
// vsync renderer (software when there is none), SDL_mixer sound, mouse and
// touch input, assets through SDL_RWops (so an APK works the same way).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlRenderer.h"
#include "platform/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {

// No display to open a window on (the one message says so).
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SdlPlatformOptions {
    std::string assetRoot;    // folder holding the assets ("" reads relative paths as given)
    std::string settingsDir;  // --settings DIR; empty: the player's folders (playerFolders)
    int width = 1280, height = 720;
    std::string windowIcon;   // an SVG or PNG of the assets shown as the window's icon; empty: none
    std::string title;        // the window's first title (the engine sets the game's name at start)
    std::string org, app;     // the player's folders' names (playerFolders)
    // The renderer is opened by openRenderer(), not by the constructor, so
    // that the first frame's art can be started first (prepareFirstFrame).
    bool openRendererLater = false;
    // When the sound device opens and clips are decoded (a page: after its
    // first frame, and when first played).
    SdlAudioOptions sound;
    // Where pictures are rasterised: on worker threads, or on the drawing
    // thread alone (a page on a plain static host, which gives no threads).
    RasterThreads rasterThreads = RasterThreads::Workers;
    // Whether some assets are still on their way (Platform::assetsComing);
    // empty: they are all there.
    std::function<bool()> assetsComing;
};

class SdlPlatform final : public Platform {
public:
    // Throws NoDisplay when there is no display to show a window on, and
    // std::runtime_error when no window can be made (or, unless the options
    // say later, no renderer: see openRenderer).
    explicit SdlPlatform(SdlPlatformOptions options);
    // Opens the window's renderer (accelerated, else software) once; throws
    // std::runtime_error when there is none and AssetError without the font.
    void openRenderer();
    // Opens the sound device when the options said later (see SdlAudioOptions).
    void openSound();
    // Until the renderer is open: the pictures start on worker threads.
    void prepareFirstFrame(const std::vector<DrawSprite>& art) override;
    bool startsFirstFrameArt() const override { return !renderer_ && opt_.rasterThreads == RasterThreads::Workers; }
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool headless() const override { return false; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer* renderer() override { return renderer_.get(); }
    AudioDevice& audio() override { return *audio_; }
    std::optional<std::vector<uint8_t>> readAsset(const std::string& relPath) override;
    bool assetsComing() override { return opt_.assetsComing && opt_.assetsComing(); }
    std::optional<PixelImage> decodeImage(const std::vector<uint8_t>& bytes) override;
    // The player's folders (PlayerFolders), or both --settings DIR.
    std::string prefPath() override;
    std::string statePath() override;
    void setTitle(const std::string& title) override;
    bool openUrl(const std::string& url) override;
    void setCursorVisible(bool visible) override;
    double seconds() override;
    // Without vsync, holds the frame to about 60 per second.
    void endFrame() override;
    // The sound stops at once; the device closes with the process.
    void processEnds() override;
    void loadDone() override;

    SdlRenderer& sdlRenderer() { return *renderer_; }
    bool vsync() const { return vsync_; }
    // Turns one SDL event into ours (appended to out); public for tests.
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

private:
    static void checkDisplay();
    void setWindowIcon(const std::string& relPath);
    void refreshSize();
    int64_t fingerIndex(int64_t touch, int64_t finger, bool down);

    SdlPlatformOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<RasterWorkers> firstWorkers_;  // the first frame's art, until the renderer takes it
    std::vector<StartedRaster> firstArt_;
    bool vsync_ = false;
    int w_ = 0, h_ = 0;
    float mouseScaleX_ = 1, mouseScaleY_ = 1;  // window points to output pixels
    std::map<std::pair<int64_t, int64_t>, int64_t> fingers_;  // (device, SDL finger) -> our finger
    std::string prefPath_, statePath_;
    uint64_t start_ = 0, lastFrameEnd_ = 0;
};

}  // namespace eng
