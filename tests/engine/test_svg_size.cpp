// The size of a sprite's art, read from its root element: width and height,
// else the viewBox; whatever else the file holds does not confuse it.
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
