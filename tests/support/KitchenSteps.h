// The dough kitchen played by real input up to the step a test starts from:
// an ingredient's button pressed, its item carried into the bowl, the mixer
// held until the mixing is done, the rolling pin called in.
#pragma once
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "SceneTest.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/DoughKitchen.h"
#include "kitchen/MixerDrag.h"

namespace pizza::test {

class KitchenSteps : public SceneTest {
protected:
    static constexpr eng::Vec3 kBowlMiddle{-0.2f, -1.0f, 0};
    static constexpr eng::Vec3 kMixerGrip{0, 0.5f, 0};  // the mixer's collider sits over its body

    DoughKitchen& cook() { return *first<DoughKitchen>(); }
    eng::SceneObject* item(int i) { return cook().ItemsToDrag[size_t(i)].get(); }
    eng::Button* button(int i) { return cook().ListOfButtons[size_t(i)].get(); }

    // Presses the button and waits for the item to be draggable.
    void callIn(int i) {
        tapUi("IngredientGrid/IngredientButton" + std::to_string(i) + "/Slot");
        ASSERT_TRUE(runUntil([&] { return item(i)->getComponent<CookingDrag>() != nullptr; }, 1)) << "ingredient " << i;
    }
    // Picks the item up where it is and carries it into the bowl: the drop
    // happens in the last frame of this call.
    void dropInBowl(eng::SceneObject* go, eng::Vec3 grabOffset = {}) {
        eng::Vec3 at = go->transform.position() + grabOffset;
        pressWorld(at);
        moveWorld(at + eng::Vec3{0.5f, -0.5f, 0});
        moveWorld(kBowlMiddle + grabOffset);
    }
    // Plays ingredients first..last-1 to their end (the next button lit).
    void playIngredients(int last, int from = 0) {
        for (int i = from; i < last; ++i) {
            callIn(i);
            dropInBowl(item(i));
            releaseWorld(kBowlMiddle);
            ASSERT_TRUE(runUntil([&] { return button(i + 1)->interactable; }, 8)) << "ingredient " << i;
        }
    }
    // Everything before the mixer, then the mixer called in and dropped into
    // the bowl: it rests there, ready to be held.
    void reachMixer() {
        playIngredients(DoughKitchen::Mixer);
        eng::SceneObject* mixer = item(DoughKitchen::Mixer);
        callIn(DoughKitchen::Mixer);
        dropInBowl(mixer, kMixerGrip);
        releaseWorld(kBowlMiddle + kMixerGrip);
        ASSERT_TRUE(runUntil([&] { return mixer->getComponent<MixerDrag>() != nullptr; }, 1));
    }
    // The mixer held until the mixing is done, the dough turned out; the
    // rolling pin's button lit.
    void mixThrough() {
        eng::SceneObject* mixer = item(DoughKitchen::Mixer);
        pressWorld(mixer->transform.position() + kMixerGrip);
        ASSERT_TRUE(runUntil([&] {
            moveWorld(mixer->transform.position() + kMixerGrip);
            return mixer->getComponent<MixerDrag>() == nullptr;
        }, 8));
        releaseWorld(mixer->transform.position());
        ASSERT_TRUE(runUntil([&] { return button(DoughKitchen::Roller)->interactable; }, 4));
    }
};

}  // namespace pizza::test
