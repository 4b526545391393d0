// Textured meshes and the rays that hit them: the texture coordinate of a hit
// on a turned, scaled mesh, the layer mask and the nearest hit, the canvas
// handed over once a frame, meshes drawn in the sprite order, PNG pictures.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/DrawSystem.h"
#include "render/Mesh.h"
#include "render/Sprites.h"
#include "scene/Assets.h"

namespace {

using eng::Vec2;
using eng::Vec3;

class MeshRays : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::SceneObject* cam = make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->addComponent<eng::Camera>();
    }
    // A 2 x 1 unit mesh of `columns` x `rows` cells with a colliding layer.
    eng::MeshRenderer* mesh(const std::string& name, Vec3 at, int layer, int columns = 1, int rows = 1) {
        eng::SceneObject* go = make(name);
        go->transform.localPosition = at;
        auto* m = go->addComponent<eng::MeshRenderer>();
        m->texture = engine().assets().pixelSprite(name, 200, 100, {0.5f, 0.5f}, 100);
        m->columns = columns;
        m->rows = rows;
        go->addComponent<eng::MeshCollider>()->layer = layer;
        return m;
    }
    std::optional<eng::RayHit> rayAt(Vec3 world, uint32_t mask) {
        return engine().physics().raycast(eng::Ray{{world.x, world.y, -10}, {0, 0, 1}}, mask);
    }
};

// The hit's texture coordinate is where the point lies on the picture ((0, 0)
// its top-left), on a mesh that is moved, turned and scaled, on any of its cells.
TEST_F(MeshRays, AHitGivesTheTextureCoordinateOfTheTurnedScaledMesh) {
    eng::MeshRenderer* m = mesh("Layer", {1, 0.5f, 0}, 0, 3, 2);
    m->transform().localEulerAngles = {0, 0, 90};
    m->transform().localScale = {2, 1.5f, 1};
    struct Case {
        Vec2 uv;
    } cases[] = {{{0.5f, 0.5f}}, {{0.1f, 0.2f}}, {{0.9f, 0.95f}}, {{0.34f, 0.51f}}, {{0.02f, 0.98f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "uv " << c.uv.x << ", " << c.uv.y);
        // The picture's point in the mesh's own units (y up), then in the world.
        Vec3 local{(c.uv.x - 0.5f) * 2, (0.5f - c.uv.y) * 1, 0};
        Vec3 world = m->transform().transformPoint(local);
        auto hit = rayAt(world, 1);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-4);
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-4);
        EXPECT_NEAR(hit->point.x, world.x, 1e-4);
        EXPECT_NEAR(hit->distance, 10, 1e-4);
    }
    Vec3 outside = m->transform().transformPoint({1.2f, 0, 0});
    EXPECT_FALSE(rayAt(outside, 1).has_value());
}

TEST_F(MeshRays, TheMaskChoosesLayersAndTheNearestHitWins) {
    eng::MeshRenderer* back = mesh("Back", {0, 0, 0}, 3);
    eng::MeshRenderer* front = mesh("Front", {0.5f, 0, -1}, 5);
    auto hitName = [&](uint32_t mask) -> std::string {
        auto h = rayAt({0.3f, 0.1f, 0}, mask);
        return h ? h->collider->sceneObject().name() : "";
    };
    EXPECT_EQ(hitName((1u << 3) | (1u << 5)), "Front");
    EXPECT_EQ(hitName(1u << 3), "Back");
    EXPECT_EQ(hitName(1u << 5), "Front");
    EXPECT_EQ(hitName(1u << 4), "");
    front->sceneObject().getComponent<eng::MeshCollider>()->setEnabled(false);
    EXPECT_EQ(hitName(~0u), "Back");
    back->sceneObject().setActive(false);
    EXPECT_EQ(hitName(~0u), "");
    // Presses stay with the boxes: a mesh collider is not pressed.
    EXPECT_EQ(engine().physics().raycast(Vec2{0.3f, 0.1f}), nullptr);
}

// The canvas starts as a copy of the picture; however often it is handed over
// in a frame, that is one hand-over (one new version for the renderer).
TEST_F(MeshRays, TheCanvasIsHandedOverOnceAFrame) {
    eng::MeshRenderer* m = mesh("Layer", {0, 0, 0}, 0);
    m->texture->pixels->rgba.assign(m->texture->pixels->rgba.size(), 255);
    eng::PixelImage& canvas = m->canvas();
    EXPECT_EQ(canvas.rgba, m->texture->pixels->rgba);
    EXPECT_EQ(m->drawnTexture()->pixels.get(), &canvas) << "the canvas is drawn once made";
    for (int frame = 0; frame < 3; ++frame) {
        uint64_t version = canvas.version;
        m->uploadCanvas();
        m->uploadCanvas();
        EXPECT_EQ(canvas.version, version + 1);
        step();
    }
    EXPECT_EQ(m->uploads(), 3u);
}

// A mesh takes its place among the sprites by draw layer and order (set at run time too).
TEST_F(MeshRays, AMeshIsDrawnInTheSpriteOrder) {
    auto sprite = [&](const char* name, int order) {
        auto* sr = make(name)->addComponent<eng::SpriteRenderer>();
        sr->sprite = engine().assets().pixelSprite(name, 50, 50, {0.5f, 0.5f}, 100);
        sr->sortingOrder = order;
    };
    sprite("Under", 1);
    eng::MeshRenderer* m = mesh("Layer", {0, 0, 0}, 0, 2, 1);
    m->sortingOrder = 2;
    sprite("Over", 3);
    eng::DrawList list;
    engine().draw().build(list, 1280, 720);
    std::vector<std::string> order;
    for (auto& item : list.items) {
        if (auto* s = std::get_if<eng::DrawSprite>(&item)) order.push_back(s->sprite->name);
        if (auto* d = std::get_if<eng::DrawMesh>(&item)) {
            order.push_back("mesh:" + d->texture->name);
            EXPECT_EQ(d->vertexCount, 6u);
            EXPECT_EQ(d->indexCount, 12u);
            // The mesh's left edge lies 1 unit left of the middle of the screen.
            const eng::MeshVertex& v = list.meshVertices[d->firstVertex];
            EXPECT_NEAR(v.at.x, 640 - 720.f / (2 * eng::Camera::main()->orthographicSize), 0.01);
            EXPECT_EQ(v.uv, (Vec2{0, 0}));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Under", "mesh:Layer", "Over"}));
    m->sortingOrder = 5;
    engine().draw().build(list, 1280, 720);
    EXPECT_TRUE(std::holds_alternative<eng::DrawMesh>(list.items.back()));
}

// A sprite with no art but a PNG of its name is read as pixels, rows top down.
TEST_F(MeshRays, APngPictureIsReadAsPixels) {
    eng::SpriteRef s = engine().assets().sprite("picture");
    ASSERT_TRUE(s && s->pixels);
    ASSERT_EQ(s->pixels->width, 2);
    ASSERT_EQ(s->pixels->height, 2);
    const std::vector<uint8_t> want{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 1};
    EXPECT_EQ(s->pixels->rgba, want);
    EXPECT_FLOAT_EQ(s->worldWidth(), 0.02f);
    EXPECT_THROW(engine().assets().sprite("no_such_picture"), eng::AssetError);
}

}  // namespace
