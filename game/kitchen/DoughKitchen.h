// The dough kitchen's stage controller, on the scene object "Cooking". The nine
// ingredient buttons unlock one at a time; each calls its item in, the item is
// dragged onto the bowl and plays its action (pour, shake, egg, mixer); then the
// dough is rolled, a shape chosen, the mould pressed, and the next button shown.
// Each action is a routine that reads as its sequence of tweens, started by a
// button, a drop or an animation event: no per-frame work.
#pragma once
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class DoughKitchen : public eng::Component {
public:
    eng::Handle<eng::SceneObject> IngredientGrid;
    eng::Handle<eng::SceneObject> ShapeGrid;
    std::vector<eng::Handle<eng::Button>> ListOfButtons;    // indices 0..8
    std::vector<eng::Handle<eng::SceneObject>> ItemsToDrag;  // 7 the mixer, 8 the rolling pin
    std::vector<eng::Handle<eng::SceneObject>> BowlLayers;   // 0..6 used
    std::vector<eng::Handle<eng::SceneObject>> selectedShapes;  // the moulds, by shape
    std::vector<eng::SpriteRef> ShapeDough;                 // the cut dough, by shape
    eng::Handle<eng::SceneObject> eggCracking;
    eng::Handle<eng::SceneObject> Bowl;
    eng::ClipRef waterSound;
    eng::ClipRef flourSound, sugarSound, oilSound, yeastSound;  // each ingredient pours with its own sound
    eng::ClipRef saltSound;
    eng::ClipRef cutSound;  // the mould pressed into the dough
    eng::ClipRef EggSound;
    eng::Handle<eng::SceneObject> MixRing;  // fills beside the bowl while the mixer stirs
    eng::Handle<eng::SceneObject> NextBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;
    eng::SpriteRef OilLayer;

    static void reflect(eng::TypeBuilder<DoughKitchen>& t);
    void start() override;

    // ---- ingredients
    void onGridButtonPress(int item);
    void itemPerformingAction(eng::SceneObject* tempItem);
    void afterEggCracked();
    void afterBowlRotated();
    // ---- mixing, rolling, the shape and the exit
    void afterMixing(eng::SceneObject* temp);
    void afterDoughCompleted(eng::SceneObject* roller);
    void shapeSelection(int shape);
    void shapeDone(eng::SceneObject* tempShape);
    void loadingNextScene();

    int selection() const { return BtnSelection; }

    // The stage's places and times.
    static constexpr float kCallInX = -3.22f;
    static constexpr float kMouldX = 2.34f;

private:
    void changingButtonState(eng::Button* tempBtn, bool value, float clr);
    eng::Routine callingItems(eng::Handle<eng::SceneObject> item);
    void soundPlaying(const std::string& itemName, bool playing);
    void changingSortingLayer(eng::SceneObject* tempObject, const std::string& layer);

    eng::Routine pouring(eng::Handle<eng::SceneObject> item);
    void startStream(eng::SceneObject& item);
    eng::Routine shaking(eng::Handle<eng::SceneObject> item);
    void shakingAnimation(eng::SceneObject& item, bool on);
    eng::Routine cracking(eng::Handle<eng::SceneObject> item);
    eng::Routine settlingMixer(eng::Handle<eng::SceneObject> mixer);
    eng::Routine liftingMixer(eng::Handle<eng::SceneObject> mixer);
    eng::Routine cutting(eng::Handle<eng::SceneObject> mould);
    void doughTakesShape(eng::Handle<eng::SceneObject> mould);
    void unlockNextButton();
    void celebrate();

    int BtnSelection = -1;
};

// The controller of the open kitchen, found by its object's name each time.
DoughKitchen* cooking();

}  // namespace pizza
