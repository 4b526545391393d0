// SdlAudio: SDL_mixer at 22050 Hz mono (44100 Hz when the device refuses),
// 32 channels. Depends on SDL2 and SDL2_mixer.
#include "backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

SdlAudio::SdlAudio(SdlAudioOptions options) : options_(options) {
    channelVoice_.fill(-1);
    if (!options_.openLater) openDevice();
}

void SdlAudio::openDevice() {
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
    open_ = true;
}

void SdlAudio::open() {
    if (open_ || failed_) return;
    try {
        openDevice();
    } catch (const std::exception& e) {
        failed_ = true;
        waiting_.clear();
        logWarning(std::string("no sound (") + e.what() + "); playing silently");
        return;
    }
    std::vector<WaitingVoice> waiting = std::move(waiting_);
    waiting_.clear();
    for (const WaitingVoice& w : waiting)
        if (w.loop) start(w.clip, w.volume, true, w.id);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : clips_)
        if (c) Mix_FreeChunk(c);
    if (closeWithProcess_) return;  // the mixer plays silence until the process ends
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The length in seconds of a PCM WAV file read from its header; nothing when
// the bytes are not one (the mixer's decoder then says why).
std::optional<float> wavLength(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t rate = 0, blockAlign = 0;
    bool pcm = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b.data() + at + 4);
        const size_t body = at + 8;
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // A data chunk that claims more than the file holds plays what it holds.
            if (!pcm || rate == 0 || blockAlign == 0) return std::nullopt;
            const size_t held = std::min<size_t>(size, b.size() - body);
            return float(double(held / blockAlign) / double(rate));
        }
        if (size > b.size() - body) return std::nullopt;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            pcm = le16(b.data() + body) == 1;
            rate = le32(b.data() + body + 4);
            blockAlign = le16(b.data() + body + 12);
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

ClipId SdlAudio::newSlot() {
    freeSilentReleased();
    if (!freeIds_.empty()) {
        const ClipId id = freeIds_.back();
        freeIds_.pop_back();
        return id;
    }
    clips_.push_back(nullptr);
    undecoded_.emplace_back();
    lengths_.push_back(0);
    return ClipId(clips_.size() - 1);
}

void SdlAudio::freeSilentReleased() {
    std::erase_if(releasing_, [this](ClipId id) {
        Mix_Chunk* chunk = clips_[size_t(id)];
        if (open_ && chunk)
            for (int ch = 0; ch < kChannels; ++ch)
                if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return false;
        if (chunk) Mix_FreeChunk(chunk);
        clips_[size_t(id)] = nullptr;
        std::vector<uint8_t>().swap(undecoded_[size_t(id)]);
        lengths_[size_t(id)] = 0;
        freeIds_.push_back(id);
        return true;
    });
}

void SdlAudio::release(ClipId clip) {
    if (clip < 0 || size_t(clip) >= clips_.size()) return;
    std::erase_if(waiting_, [clip](const WaitingVoice& w) { return w.clip == clip; });
    releasing_.push_back(clip);
    freeSilentReleased();
}

size_t SdlAudio::clipsHeld() const { return clips_.size() - freeIds_.size() - releasing_.size(); }

ClipId SdlAudio::load(const std::vector<uint8_t>& bytes, const std::string& /*name*/) {
    if (options_.decodeWhenPlayed) {
        if (auto seconds = wavLength(bytes)) {
            loadProblem_.clear();
            const ClipId id = newSlot();
            undecoded_[size_t(id)] = bytes;
            lengths_[size_t(id)] = *seconds;
            return id;
        }
        // Other than a WAV file only Ogg is decoded now; nothing else is a sound.
        if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
            loadProblem_ = bytes.empty() ? "empty" : "not a PCM WAV or Ogg file";
            return -1;
        }
    }
    if (!open_ && !failed_) open();  // the decoder converts into the device's format
    SDL_RWops* rw = bytes.empty() || !open_ ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Closed here: SDL_mixer 2.6 leaks the RWops of an unknown format even when
    // asked to free it.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        loadProblem_ = bytes.empty() ? "empty" : !open_ ? "no sound device" : Mix_GetError();
        return -1;
    }
    loadProblem_.clear();
    const ClipId id = newSlot();
    clips_[size_t(id)] = chunk;
    lengths_[size_t(id)] = bytesPerSecond_ > 0 ? float(double(chunk->alen) / bytesPerSecond_) : 0.f;
    return id;
}

Mix_Chunk* SdlAudio::chunkOf(ClipId clip) {
    const size_t i = size_t(clip);
    if (clips_[i] || undecoded_[i].empty()) return clips_[i];
    std::vector<uint8_t> bytes = std::move(undecoded_[i]);
    undecoded_[i].clear();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    clips_[i] = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!clips_[i]) logWarning(std::string("a sound could not be decoded: ") + Mix_GetError());
    return clips_[i];
}

float SdlAudio::length(ClipId clip) const {
    return clip >= 0 && size_t(clip) < lengths_.size() ? lengths_[size_t(clip)] : 0.f;
}

VoiceId SdlAudio::play(ClipId clip, float volume, bool loop) {
    if (clip < 0 || size_t(clip) >= clips_.size() || failed_) return -1;
    if (!open_) {
        // Kept until the device opens: the voice is playing as far as the game knows.
        if (waiting_.size() >= size_t(kChannels)) return -1;
        waiting_.push_back({nextVoice_, clip, volume, loop});
        return nextVoice_++;
    }
    VoiceId v = start(clip, volume, loop, nextVoice_);
    if (v >= 0) ++nextVoice_;
    return v;
}

VoiceId SdlAudio::start(ClipId clip, float volume, bool loop, VoiceId id) {
    Mix_Chunk* chunk = chunkOf(clip);
    if (!chunk) return -1;
    // Pick the channel ourselves so its volume is set before the first sample.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        Mix_Volume(ch, mixVolume(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
        channelVoice_[size_t(ch)] = id;
        return id;
    }
    return -1;
}

int SdlAudio::channelOf(VoiceId v) const {
    if (v < 0 || !open_) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelVoice_[size_t(ch)] == v) return Mix_Playing(ch) ? ch : -1;
    return -1;
}

void SdlAudio::stop(VoiceId v) {
    std::erase_if(waiting_, [v](const WaitingVoice& w) { return w.id == v; });
    if (int ch = channelOf(v); ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudio::setVolume(VoiceId v, float volume) {
    for (WaitingVoice& w : waiting_)
        if (w.id == v) w.volume = volume;
    if (int ch = channelOf(v); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool SdlAudio::isPlaying(VoiceId v) const {
    for (const WaitingVoice& w : waiting_)
        if (w.id == v) return true;
    return channelOf(v) >= 0;
}

std::unique_ptr<AudioDevice> openAudioDevice(SdlAudioOptions options) {
    try {
        return std::make_unique<SdlAudio>(options);
    } catch (const std::exception& e) {
        logWarning(std::string("no sound (") + e.what() + "); playing silently");
        return std::make_unique<HeadlessAudio>();
    }
}

}  // namespace eng
