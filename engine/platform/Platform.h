// The one contract between the engine and the machine it runs on. Two
// backends implement it: SDL (a window, sound, mouse and touch) and headless
// (no window, no audio device, fixed frame time, input from a script).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/DrawList.h"

namespace eng {

struct InputEvent {
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Back, Quit, Resumed };
    Kind kind = Kind::PointerMove;
    Vec2 pos;            // screen pixels, origin top-left
    int64_t finger = 0;  // 0: mouse or the first finger; other fingers are extra touches
};

// Running totals a renderer keeps, read by the frame statistics.
struct RenderCounters {
    uint64_t drawCalls = 0;  // sprites, texts and rectangles handed to the device
    uint64_t rasters = 0;    // pictures made from vector art
    uint64_t textRasters = 0;   // texts rendered into a texture
    uint64_t pixelUploads = 0;  // pixel images (paint layers) sent to the device
    double screensFilled = 0;   // pixels drawn over, in screens of the size drawn (the clear not counted)
    // What its caches hold now, in bytes of texture pixels: rasters of vector
    // art (of them, those made ahead for the scene loaded last) and texts.
    size_t artBytes = 0, artAheadBytes = 0, textBytes = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Clears and draws the list back to front into the current frame.
    virtual void draw(const DrawList& list) = 0;
    // Writes the frame last drawn as a PNG; false with a log line on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual void present() = 0;
    // Size of a text when drawn, in screen pixels (for layout).
    virtual Vec2 measureText(const std::string& text, float sizePx) = 0;
    virtual RenderCounters counters() const { return {}; }

    // Art made ahead. The engine's ArtPreloader (render/ArtPreloader.h)
    // decides what and when; these make it.
    // Makes ahead the pictures a scene will draw (sprite and the largest size
    // of each), so its frames make none; see SdlRenderer::prepare.
    virtual void prepare(const std::vector<DrawSprite>& /*art*/, bool /*dropOthers*/) {}
    // prepare() from now on, in the background, a little each frame: for the
    // art a scene holds but does not show yet. A frame that draws a picture
    // before it is ready still draws it (it is made then).
    virtual void prepareInBackground(const std::vector<DrawSprite>& /*art*/) {}
    // A renderer without worker threads makes art ahead in slices of time
    // instead of all at once (a page on a plain static host): a load's art is
    // then asked for by prepareInSlices and made by makeAhead while the world
    // waits behind the closed curtain.
    virtual bool makesArtInSlices() const { return false; }
    // prepare() with `dropOthers`, the pictures only asked for.
    virtual void prepareInSlices(const std::vector<DrawSprite>& art) { prepare(art, true); }
    // Makes pictures asked for ahead for about `ms`; false once none is left.
    virtual bool makeAhead(double /*ms*/) { return false; }
    // Renders ahead the texts a scene will draw, each as laid out there;
    // `dropOthers`: what was rendered ahead for the scenes before and these
    // texts do not name is let go first.
    virtual void prepareText(const std::vector<DrawText>& /*texts*/, bool /*dropOthers*/) {}
    // Waits until the GPU has done what it was given so far (a load's first
    // draws of its new textures), so that the frames after do not pay for it.
    virtual void settle() {}
    // Whether a picture can be drawn at its size (`sprite` and `size`)
    // without waiting for it to be made; when it cannot, it is made in the
    // background from now on (art shown only now and then, not made ahead).
    virtual bool artReady(const DrawSprite& /*art*/) { return true; }
};

using ClipId = int32_t;   // -1: none
using VoiceId = int64_t;  // -1: none

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Decodes a WAV/OGG file's bytes; -1 when they are not a sound, with the
    // decoder's reason in loadProblem() (the caller names the file).
    virtual ClipId load(const std::vector<uint8_t>& bytes, const std::string& name) = 0;
    virtual std::string loadProblem() const { return {}; }
    virtual float length(ClipId clip) const = 0;  // seconds
    // The clip is not needed any more: its samples go once no voice plays it,
    // and its id may name a clip loaded later.
    virtual void release(ClipId /*clip*/) {}
    virtual VoiceId play(ClipId clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId v) = 0;
    virtual void setVolume(VoiceId v, float volume) = 0;
    virtual bool isPlaying(VoiceId v) const = 0;
    // Headless devices play in game time: the engine tells them how much passed.
    virtual void advance(float /*dt*/) {}
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool headless() const = 0;
    // Screen size in pixels (landscape).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Moves this frame's events into `out`.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Null when nothing is to be drawn this frame (headless without screenshots).
    virtual Renderer* renderer() = 0;
    virtual AudioDevice& audio() = 0;
    // Reads a file of the game's assets (a path below the assets folder).
    virtual std::optional<std::vector<uint8_t>> readAsset(const std::string& relPath) = 0;
    // Some of the assets are still on their way (a page fetching the rest of
    // the game after its first frame): a file not found may yet come.
    virtual bool assetsComing() { return false; }
    // Decodes a lossless picture file (PNG) into RGBA rows, top to bottom;
    // nullopt when the bytes are not a picture (or the platform reads none).
    virtual std::optional<PixelImage> decodeImage(const std::vector<uint8_t>&) { return std::nullopt; }
    // Folder for stored settings (created if missing), ending in '/'.
    virtual std::string prefPath() = 0;
    // Folder for what the game writes as it runs, its logs (created if
    // missing), ending in '/'; the settings folder unless the platform has one.
    virtual std::string statePath() { return prefPath(); }
    // Opens a link through the platform's URL opener (never a shell).
    virtual bool openUrl(const std::string& url) = 0;
    virtual void setCursorVisible(bool visible) = 0;
    // The window's title (the game's name); nothing where there is no window.
    virtual void setTitle(const std::string& /*title*/) {}
    // Real seconds since start; the headless backend returns game time.
    virtual double seconds() = 0;
    // Waits for the display (vsync) or does nothing.
    virtual void endFrame() {}
    // The process ends once this platform is gone: what the system frees at
    // exit need not be torn down first (a sound device waits for its last
    // buffers to drain before it closes).
    virtual void processEnds() {}
    // Art made ahead (called by the ArtPreloader):
    // a platform that draws but has not opened its renderer yet (renderer()
    // still null) starts making the pictures its first frame will show, so
    // that they are made while the renderer opens.
    virtual void prepareFirstFrame(const std::vector<DrawSprite>& /*art*/) {}
    // Whether prepareFirstFrame starts anything (it needs threads beside the
    // opening renderer): else the first frame's art is not looked for ahead.
    virtual bool startsFirstFrameArt() const { return false; }
    // A scene load is done, its art made: what the scene before and the load
    // itself freed can go back to the system.
    virtual void loadDone() {}
};

}  // namespace eng
