// HeadlessAudio: a clock per voice and a little file parsing. WAV: the "fmt "
// and "data" chunks of a RIFF file. Ogg Vorbis: the sample rate from the
// identification header, the sample count from the last page's granule.
#include "backend/headless/HeadlessAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"

namespace eng {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

std::optional<double> wavLength(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t rate = 0, blockAlign = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* c = b.data() + pos;
        const size_t size = le32(c + 4);
        const size_t body = pos + 8;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            const uint16_t format = le16(b.data() + body);
            const uint16_t channels = le16(b.data() + body + 2);
            rate = le32(b.data() + body + 4);
            blockAlign = le16(b.data() + body + 12);
            const uint16_t bits = le16(b.data() + body + 14);
            // PCM, IEEE float, A-law, mu-law, extensible: the ones SDL decodes.
            const bool known = format == 1 || format == 3 || format == 6 || format == 7 || format == 0xFFFE;
            if (!known || channels == 0 || rate == 0 || bits == 0 || blockAlign == 0) return std::nullopt;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (rate == 0) return std::nullopt;  // data before its format
            // Streamed files may claim more than they hold: count what is there.
            const size_t have = std::min(size, b.size() - body);
            return double(have / blockAlign) / double(rate);
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::optional<double> oggVorbisLength(const std::vector<uint8_t>& b) {
    // First page: 27-byte header, segment table, then the identification
    // packet "\x01vorbis", version (4), channels (1), rate (4).
    if (b.size() < 28 || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
    const size_t first = 27 + size_t(b[26]);
    if (first + 16 > b.size() || b[first] != 1 || std::memcmp(b.data() + first + 1, "vorbis", 6) != 0)
        return std::nullopt;
    const uint32_t rate = le32(b.data() + first + 12);
    if (rate == 0) return std::nullopt;
    for (size_t p = b.size() - 27 + 1; p-- > 0;) {
        if (std::memcmp(b.data() + p, "OggS", 4) != 0) continue;
        const uint64_t granule = le64(b.data() + p + 6);
        if (granule == ~uint64_t(0)) continue;  // a page where no packet ends
        return double(granule) / double(rate);
    }
    return std::nullopt;
}

float clampVolume(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }

}  // namespace

std::optional<double> HeadlessAudio::soundLength(const std::vector<uint8_t>& bytes) {
    if (auto w = wavLength(bytes)) return w;
    return oggVorbisLength(bytes);
}

ClipId HeadlessAudio::load(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto len = soundLength(bytes);
    if (!len) {
        logError("sound " + name + ": not a sound file (WAV or Ogg Vorbis)");
        return -1;
    }
    clips_.push_back({name, float(*len)});
    return ClipId(clips_.size() - 1);
}

float HeadlessAudio::length(ClipId clip) const {
    return clip >= 0 && size_t(clip) < clips_.size() ? clips_[size_t(clip)].length : 0.f;
}

const std::string& HeadlessAudio::clipName(ClipId clip) const {
    static const std::string none;
    return clip >= 0 && size_t(clip) < clips_.size() ? clips_[size_t(clip)].name : none;
}

VoiceId HeadlessAudio::play(ClipId clip, float volume, bool loop) {
    if (clip < 0 || size_t(clip) >= clips_.size() || voices_.size() >= size_t(kChannels)) return -1;
    voices_[nextVoice_] = Voice{clip, clampVolume(volume), loop, 0.f};
    return nextVoice_++;
}

void HeadlessAudio::stop(VoiceId v) { voices_.erase(v); }

void HeadlessAudio::setVolume(VoiceId v, float volume) {
    if (auto it = voices_.find(v); it != voices_.end()) it->second.volume = clampVolume(volume);
}

bool HeadlessAudio::isPlaying(VoiceId v) const { return voices_.count(v) != 0; }

void HeadlessAudio::advance(float dt) {
    if (!(dt > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        v.elapsed += dt;
        if (!v.loop && v.elapsed >= length(v.clip)) it = voices_.erase(it);
        else ++it;
    }
}

std::optional<HeadlessAudio::Voice> HeadlessAudio::voice(VoiceId v) const {
    if (auto it = voices_.find(v); it != voices_.end()) return it->second;
    return std::nullopt;
}

}  // namespace eng
