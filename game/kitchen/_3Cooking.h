// The dough kitchen's stage controller, on the scene object "Cooking". The nine
// ingredient buttons unlock one at a time; each calls its item in, the item is
// dragged onto the bowl and plays its action (pour, shake, egg, mixer); then the
// dough is rolled, a shape chosen, the mould pressed, and the next button shown.
// Everything here starts from a button, a drop, an animation event or the
// completion of a tween started here: no per-frame work.
#pragma once
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "core/Component.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class _3Cooking : public eng::Component {
public:
    eng::Handle<eng::GameObject> IngridentGrid;
    eng::Handle<eng::GameObject> ShapeGrid;
    std::vector<eng::Handle<eng::Button>> ListOfButtons;    // indices 0..8
    std::vector<eng::Handle<eng::GameObject>> ItemsToDrag;  // 7 the mixer, 8 the rolling pin
    std::vector<eng::Handle<eng::GameObject>> BowlLayers;   // 0..6 used
    std::vector<eng::Handle<eng::GameObject>> selectedShapes;  // the moulds, by shape
    std::vector<eng::SpriteRef> ShapeDough;                 // the cut dough, by shape
    eng::Handle<eng::GameObject> eggCracking;
    eng::Handle<eng::GameObject> Bowl;
    eng::ClipRef waterSound;
    eng::ClipRef saltSound;
    eng::ClipRef EggSound;
    eng::Handle<eng::GameObject> NextBtn;
    eng::Handle<eng::GameObject> Splash;
    eng::Handle<eng::GameObject> ps;
    eng::SpriteRef OilLayer;

    static void reflect(eng::TypeBuilder<_3Cooking>& t);

    // ---- ingredients
    void OnGridButtonPress(int item);
    void ItemPermormingAction(eng::GameObject* tempItem);
    void afterEggCracked();
    void afterBowlRotated();
    // ---- mixing, rolling, the shape and the exit
    void afterMixing(eng::GameObject* temp);
    void afterDoughCompleted(eng::GameObject* roller);
    void shapeSelection(int shape);
    void ShapeDone(eng::GameObject* tempShape);
    void LoadingNextScene();

    int selection() const { return BtnSelection; }

    // The stage's places and times.
    static constexpr float kCallInX = -3.22f;
    static constexpr float kMouldX = 2.34f;

private:
    void changingButtonState(eng::Button* tempBtn, bool value, float clr);
    void CallingItems(eng::GameObject* tempItem);
    void soundPlaying(const std::string& itemName, bool playing);
    void changingSortingLayer(eng::GameObject* tempObject, const std::string& layer);
    void waitingForSplash();

    void pouring(eng::GameObject* item);
    void shaking(eng::GameObject* item);
    void cracking(eng::GameObject* item);
    void settlingMixer(eng::GameObject* item);
    void unlockNextButton();
    void celebrate();

    int BtnSelection = -1;
};

// The controller of the open kitchen, found by its object's name each time.
_3Cooking* cooking();

}  // namespace pizza
