// HeadlessAudio: a clock per voice; a clip's length read by libsndfile from
// the file's own header (WAV, Ogg Vorbis and the other formats it knows),
// without decoding the samples.
#include "backend/headless/HeadlessAudio.h"

#ifdef PIZZA_NO_SNDFILE
#include <SDL.h>
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"

namespace eng {

namespace {

#ifndef PIZZA_NO_SNDFILE

// ---------------------------------------------------------------- reading from memory

struct MemoryFile {
    // Held by reference, so the vector must outlive this object and stay unchanged while
    // libsndfile reads from it.
    const std::vector<uint8_t>& bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* u) { return sf_count_t(static_cast<MemoryFile*>(u)->bytes.size()); }
// Returns the new position, or -1 with the position untouched when the target lies outside the
// data. The end itself is allowed: in 100 bytes, SEEK_END with offset -10 gives 90, and with 0
// gives 100.
sf_count_t memSeek(sf_count_t offset, int whence, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? sf_count_t(m->bytes.size()) : 0;
    sf_count_t to = base + offset;
    if (to < 0 || to > sf_count_t(m->bytes.size())) return -1;
    return m->pos = to;
}
sf_count_t memRead(void* out, sf_count_t count, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    // Reads near the end come back short: at position 90 of 100, a request for 32 bytes copies 10,
    // and the next one returns 0. The upper bound cannot be negative because memSeek keeps the
    // position within the data.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, sf_count_t(m->bytes.size()) - m->pos);
    if (n > 0) std::memcpy(out, m->bytes.data() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

#endif

// NaN would pass through std::clamp unchanged, so non-finite values become silence first; that
// includes infinity, which gives 0 and not 1.
float clampVolume(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }

}  // namespace

#ifdef PIZZA_NO_SNDFILE
// Where libsndfile is not built (the web), SDL reads the WAV: the same frames.
std::optional<double> HeadlessAudio::soundLength(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return std::nullopt;
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the memory stream itself, on failure as well, which leaves only the
    // sample buffer to free.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &wav, &buf, &len)) return std::nullopt;
    SDL_FreeWAV(buf);
    const int frameBytes = int(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (wav.freq <= 0 || frameBytes <= 0) return std::nullopt;
    // Whole frames only: 16-bit stereo has 4 bytes a frame, so 176400 bytes at 44100 Hz are 44100
    // frames, or 1 s.
    return double(len / Uint32(frameBytes)) / double(wav.freq);
}
#else
std::optional<double> HeadlessAudio::soundLength(const std::vector<uint8_t>& bytes) {
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!f) return std::nullopt;
    // The handle is closed while the MemoryFile it points to is still alive; info was filled in on
    // opening and stays readable.
    sf_close(f);
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) return std::nullopt;
    return double(info.frames) / double(info.samplerate);
}
#endif

ClipId HeadlessAudio::load(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto len = soundLength(bytes);
    if (!len) {
        loadProblem_ = bytes.empty() ? "empty" : "neither WAV nor Ogg Vorbis, or damaged";
        return -1;
    }
    loadProblem_.clear();
    // A released id becomes reusable only once no voice plays it. advance() looks up lengths by
    // clip id, so filling the slot earlier would change when a sounding voice ends.
    std::erase_if(releasing_, [this](ClipId id) {
        for (const auto& [v, voice] : voices_)
            if (voice.clip == id) return false;
        freeIds_.push_back(id);
        return true;
    });
    if (!freeIds_.empty()) {
        const ClipId id = freeIds_.back();
        freeIds_.pop_back();
        clips_[size_t(id)] = {name, float(*len)};
        return id;
    }
    clips_.push_back({name, float(*len)});
    return ClipId(clips_.size() - 1);
}

void HeadlessAudio::release(ClipId clip) {
    // Only queues the id: name and length stay readable until a later load() takes over the slot.
    if (clip >= 0 && size_t(clip) < clips_.size()) releasing_.push_back(clip);
}

float HeadlessAudio::length(ClipId clip) const {
    return clip >= 0 && size_t(clip) < clips_.size() ? clips_[size_t(clip)].length : 0.f;
}

const std::string& HeadlessAudio::clipName(ClipId clip) const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::string none;
    return clip >= 0 && size_t(clip) < clips_.size() ? clips_[size_t(clip)].name : none;
}

VoiceId HeadlessAudio::play(ClipId clip, float volume, bool loop) {
    // Returns -1 when all kChannels voices are taken, not only for an unknown clip; looping voices
    // hold their place until stopped.
    if (clip < 0 || size_t(clip) >= clips_.size() || voices_.size() >= size_t(kChannels)) return -1;
    voices_[nextVoice_] = Voice{clip, clampVolume(volume), loop, 0.f};
    // Ids count up, so one kept after its voice has ended does not reach a newer voice.
    return nextVoice_++;
}

void HeadlessAudio::stop(VoiceId v) { voices_.erase(v); }

void HeadlessAudio::setVolume(VoiceId v, float volume) {
    if (auto it = voices_.find(v); it != voices_.end()) it->second.volume = clampVolume(volume);
}

bool HeadlessAudio::isPlaying(VoiceId v) const { return voices_.count(v) != 0; }

void HeadlessAudio::advance(float dt) {
    // Written this way round to turn away NaN too, which a test for dt <= 0 would let through and
    // which would spoil every elapsed time.
    if (!(dt > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        v.elapsed += dt;
        // With steps of 0.25 s, a 1 s clip is removed on the fourth call. erase() hands back the
        // next voice, so the loop steps forward only when nothing was removed.
        if (!v.loop && v.elapsed >= length(v.clip)) it = voices_.erase(it);
        else ++it;
    }
}

std::optional<HeadlessAudio::Voice> HeadlessAudio::voice(VoiceId v) const {
    if (auto it = voices_.find(v); it != voices_.end()) return it->second;
    return std::nullopt;
}

}  // namespace eng
