// Small fixtures for the backend tests: SVG sprites from strings, WAV bytes
// made on the spot, and pixel probes on a read-back frame.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace testutil {

using RGBA = std::array<int, 4>;

inline RGBA pixel(const eng::PixelImage& img, int x, int y) {
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

inline bool near(RGBA a, RGBA b, int tol = 4) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[size_t(i)] - b[size_t(i)]) > tol) return false;
    return true;
}

inline std::string str(RGBA c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

inline eng::Sprite svgSprite(const std::string& body, float w, float h, uint64_t uid) {
    eng::Sprite s;
    s.name = "test/sprite" + std::to_string(uid);
    s.svg = std::make_shared<const std::string>("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                                std::to_string(int(w)) + "\" height=\"" + std::to_string(int(h)) +
                                                "\">" + body + "</svg>");
    s.widthPx = w;
    s.heightPx = h;
    s.uid = uid;
    return s;
}

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A PCM WAV of `frames` sample frames of a quiet square wave. `extraChunk`
// puts an odd-sized LIST chunk before the data (chunks pad to even sizes);
// `claimExtra` makes the data chunk claim more bytes than the file holds.
inline std::vector<uint8_t> makeWav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames,
                                    bool extraChunk = false, uint32_t claimExtra = 0) {
    const uint16_t align = uint16_t(channels * bits / 8);
    const uint32_t dataBytes = frames * align;
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0);  // patched below
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    if (extraChunk) {
        putTag(b, "LIST");
        put32(b, 3);
        for (uint8_t c : {'a', 'b', 'c', '\0'}) b.push_back(c);  // 3 bytes and the pad byte
    }
    putTag(b, "data");
    put32(b, dataBytes + claimExtra);
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(((i / 64) & 1) ? 0x10 : 0x00);
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return b;
}

}  // namespace testutil
