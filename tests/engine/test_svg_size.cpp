// The size of a sprite's art, read from its root element: width and height,
// else the viewBox; whatever else the file holds does not confuse it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "scene/Assets.h"

using eng::Assets;
using eng::Vec2;

TEST(SvgSize, ReadFromTheRootElement) {
    struct Case {
        const char* svg;
        Vec2 want;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><rect/></svg>)", {120, 80}},
        {"<svg width = ' 12.5 '\n height=\"7\">", {12.5f, 7}},
        {R"(<?xml version="1.0"?><svg height="30" width="40">)", {40, 30}},
        // stroke-width is not the width; the first real one counts.
        {R"(<svg stroke-width="3" width="64" height="32">)", {64, 32}},
        {R"(<svg viewBox="0 0 300 150">)", {300, 150}},
        {R"(<svg viewBox="-10,-5, 20 , 40">)", {20, 40}},
        // No usable width: the viewBox decides both.
        {R"(<svg height="50" viewBox="0 0 8 4">)", {8, 4}},
        // Attributes of later elements are not the root's.
        {R"(<svg><rect width="10" height="10"/></svg>)", {0, 0}},
        {R"(<svg width="abc" height="">)", {0, 0}},
        {"no svg here", {0, 0}},
        {R"(<svg width="1e3" height="2">)", {1, 2}},
    };
    for (const Case& c : cases) {
        Vec2 got = Assets::svgSize(c.svg);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.svg;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.svg;
    }
}

// A picture cut short or with a tag out of turn is refused, naming where; every
// picture the game ships is whole.
TEST(SvgProblem, FindsWhatIsNotAWholeDocument) {
    struct Case {
        const char* svg;
        const char* problem;  // null: whole
        size_t at;
    } cases[] = {
        {R"(<?xml version="1.0"?><!-- art --><svg width="2" height="2"><g><rect/></g></svg>)", nullptr, 0},
        {"<svg width='2' height='2'><text>a > b</text><![CDATA[<x>]]></svg>\n<!-- end -->\n", nullptr, 0},
        {R"(<svg a="x>y"/>)", nullptr, 0},
        {R"(<svg width="2" height="2"><g><rect/></g>)", "<svg> is never closed", 0},
        {R"(<svg width="2" height="2"><g><rect/></svg>)", "</svg> where <g> is still open", 36},
        {R"(<svg width="2" height="2"><path d="M0 0 L1)", "ends inside a tag", 26},
        {R"(<svg width="2" height="2"><!-- cut)", "ends inside a comment", 26},
        {R"(<svg/></g>)", "closes nothing", 6},
        {R"(<svg/><svg/>)", "after the closing", 6},
        {R"(<html><svg/></html>)", "not <svg>", 0},
        {"", "no <svg> element", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        auto p = Assets::svgProblem(c.svg);
        if (!c.problem) {
            EXPECT_FALSE(p) << p->second;
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_NE(p->second.find(c.problem), std::string::npos) << p->second;
        EXPECT_EQ(p->first, c.at);
    }
}

TEST(SvgProblem, EveryPictureOfTheGameIsWhole) {
    size_t pictures = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(PIZZA_ASSET_DIR)) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto p = Assets::svgProblem(text);
        EXPECT_FALSE(p) << e.path() << ": " << p->second << " at byte " << p->first;
        ++pictures;
    }
    EXPECT_GT(pictures, 0u);
}
