// Swapping a sprite at run time, and the particle effect found on an object or
// on one of its children.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/Assets.h"

namespace {

class SpriteSwap : public enginetest::EngineTest {};

// Two sprites of different sizes: after the swap the renderer draws, and
// measures, the new one at once.
TEST_F(SpriteSwap, TheNewSpriteTakesOverAtOnce) {
    eng::SceneObject* go = world().createObject("Swapped");
    auto* sr = go->addComponent<eng::SpriteRenderer>();
    sr->sprite = engine().assets().pixelSprite("ball", 280, 280, {0.5f, 0.5f}, 100);
    eng::Bounds before = sr->bounds();
    sr->sprite = engine().assets().pixelSprite("slot", 180, 180, {0.5f, 0.5f}, 100);
    step();
    eng::Bounds after = sr->bounds();
    EXPECT_EQ(sr->sprite->name, "slot");
    EXPECT_NEAR(before.max.x - before.min.x, 2.8f, 1e-3);
    EXPECT_NEAR(after.max.x - after.min.x, 1.8f, 1e-3);
}

TEST_F(SpriteSwap, ParticleEffectOnTheObjectComesFirstThenItsChildren) {
    eng::SceneObject* item = world().createObject("Item");
    eng::SceneObject* stream = world().createObject("Stream", item);
    eng::SceneObject* fx = world().createObject("Fx", stream);
    auto* deep = fx->addComponent<eng::ParticleSystem>();
    EXPECT_EQ(item->findInTree<eng::ParticleSystem>(), deep);
    auto* own = item->addComponent<eng::ParticleSystem>();
    EXPECT_EQ(item->findInTree<eng::ParticleSystem>(), own);
    own->play();
    step();
    EXPECT_TRUE(own->isPlaying());
    EXPECT_FALSE(deep->isPlaying());
    own->stop();
    EXPECT_FALSE(own->isPlaying());
}

}  // namespace
