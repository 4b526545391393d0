// libFuzzer target for scene files: any bytes read as a scene must load or
// give an AssetError -- never a crash, a hang or another exception. The real
// assets (sprites, templates) are there for the references a scene makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine.h"
#include "RegisterComponents.h"
#include "core/Log.h"
#include "scene/SceneManager.h"

namespace {

class FuzzPlatform final : public eng::Platform {
public:
    std::string input;
    bool headless() const override { return true; }
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void pollEvents(std::vector<eng::InputEvent>&) override {}
    eng::Renderer* renderer() override { return nullptr; }
    eng::AudioDevice& audio() override { return audio_; }
    std::optional<std::vector<uint8_t>> readAsset(const std::string& rel) override {
        if (rel == "scenes/fuzz.json") return std::vector<uint8_t>(input.begin(), input.end());
        std::ifstream in(std::string(PIZZA_ASSET_DIR) + "/" + rel, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string prefPath() override { return "/tmp/pizza-fuzz-settings/"; }
    bool openUrl(const std::string&) override { return true; }
    void setCursorVisible(bool) override {}
    double seconds() override { return 0; }

private:
    // Sounds are named by the scenes; a silent device that knows no lengths is enough here.
    class Silent final : public eng::AudioDevice {
    public:
        eng::ClipId load(const std::vector<uint8_t>& b, const std::string&) override { return b.size() > 44 ? 1 : -1; }
        float length(eng::ClipId) const override { return 1; }
        eng::VoiceId play(eng::ClipId, float, bool) override { return -1; }
        void stop(eng::VoiceId) override {}
        void setVolume(eng::VoiceId, float) override {}
        bool isPlaying(eng::VoiceId) const override { return false; }
    } audio_;
};

struct Game {
    FuzzPlatform platform;
    std::unique_ptr<eng::Engine> engine;
    Game() {
        eng::Log::get().setQuiet(true);
        eng::EngineOptions o;
        o.settingsFile = platform.prefPath() + "settings.json";
        o.fixedFrameTime = true;
        engine = std::make_unique<eng::Engine>(platform, o);
        pizza::registerComponents();
    }
};

}  // namespace

// Objects nest deep and a real scene file runs to tens of kilobytes: inputs up
// to 256 KiB, unless the run gives its own -max_len.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=262144";
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    *argv = args.data();
    *argc += 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    game.platform.input.assign(reinterpret_cast<const char*>(data), size);
    try {
        game.engine->scenes().loader().loadScene("scenes/fuzz.json");
        for (int i = 0; i < 3; ++i) game.engine->step();  // what loaded must also run
    } catch (const eng::AssetError&) {
    }
    game.engine->world().unloadScene();
    eng::Log::get().clear();
    return 0;
}
