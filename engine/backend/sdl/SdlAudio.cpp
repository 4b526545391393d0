// SdlAudio: SDL_mixer at 22050 Hz mono (44100 Hz when the device refuses),
// 32 channels. Depends on SDL2 and SDL2_mixer.
#include "backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "backend/headless/HeadlessAudio.h"
#include "core/Log.h"

namespace eng {

namespace {
int mixVolume(float v) { return int(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * MIX_MAX_VOLUME)); }

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
void ignoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes each step of a failed device look-up to stderr (some sixteen
// lines on a machine without a sound card); SDL's error says the same in one,
// and the game gives that one as its warning. SDL loads ALSA itself when it
// opens sound: loaded here first, the library it gets already has our quiet
// report handler. A machine without ALSA has nothing to quieten.
void quietenAlsa() {
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);  // kept loaded for SDL
    if (!alsa) return;
    using Report = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Report)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&ignoreAlsaReport);
}
#else
void quietenAlsa() {}
#endif
}  // namespace

SdlAudio::SdlAudio() {
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("audio subsystem: ") + SDL_GetError());
    Mix_Init(MIX_INIT_OGG);
    // The game's sounds are mono 16-bit at 22050 Hz: mixing in their own
    // format keeps every clip as its file's samples (no converted copy at
    // twice or four times the bytes) and loses nothing; SDL spreads the mix
    // over the device's speakers.
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0 &&
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("sound device: " + why);
    }
    Mix_AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    bytesPerSecond_ = freq * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    channelVoice_.fill(-1);
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : clips_) Mix_FreeChunk(c);
    if (closeWithProcess_) return;  // the mixer plays silence until the process ends
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudio::load(const std::vector<uint8_t>& bytes, const std::string& /*name*/) {
    SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Closed here: SDL_mixer 2.6 leaks the RWops of an unknown format even when
    // asked to free it.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        loadProblem_ = bytes.empty() ? "empty" : Mix_GetError();
        return -1;
    }
    loadProblem_.clear();
    clips_.push_back(chunk);
    lengths_.push_back(bytesPerSecond_ > 0 ? float(double(chunk->alen) / bytesPerSecond_) : 0.f);
    return ClipId(clips_.size() - 1);
}

float SdlAudio::length(ClipId clip) const {
    return clip >= 0 && size_t(clip) < lengths_.size() ? lengths_[size_t(clip)] : 0.f;
}

VoiceId SdlAudio::play(ClipId clip, float volume, bool loop) {
    if (clip < 0 || size_t(clip) >= clips_.size()) return -1;
    // Pick the channel ourselves so its volume is set before the first sample.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        Mix_Volume(ch, mixVolume(volume));
        if (Mix_PlayChannel(ch, clips_[size_t(clip)], loop ? -1 : 0) < 0) return -1;
        channelVoice_[size_t(ch)] = nextVoice_;
        return nextVoice_++;
    }
    return -1;
}

int SdlAudio::channelOf(VoiceId v) const {
    if (v < 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelVoice_[size_t(ch)] == v) return Mix_Playing(ch) ? ch : -1;
    return -1;
}

void SdlAudio::stop(VoiceId v) {
    if (int ch = channelOf(v); ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudio::setVolume(VoiceId v, float volume) {
    if (int ch = channelOf(v); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool SdlAudio::isPlaying(VoiceId v) const { return channelOf(v) >= 0; }

std::unique_ptr<AudioDevice> openAudioDevice() {
    try {
        return std::make_unique<SdlAudio>();
    } catch (const std::exception& e) {
        logWarning(std::string("no sound (") + e.what() + "); playing silently");
        return std::make_unique<HeadlessAudio>();
    }
}

}  // namespace eng
