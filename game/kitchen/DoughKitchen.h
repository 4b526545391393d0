// The dough kitchen's stage controller, on the scene object "Cooking", and the
// stage as one script (play()). The nine ingredient buttons light up one at a
// time; each calls its item in, the item is dragged onto the bowl and plays its
// action (pour, shake, crack, stir); then the dough is rolled, a shape chosen,
// the mould pressed into the dough, and "next" goes on to slicing.
// The buttons raise events ("water" ... "roller", "round" ... "star", "next")
// that the script awaits; drops, the rolled dough and the clips' events are
// awaited the same way: no per-frame work.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class DoughKitchen : public eng::Component {
public:
    eng::Handle<eng::SceneObject> IngredientGrid;
    eng::Handle<eng::SceneObject> ShapeGrid;
    std::vector<eng::Handle<eng::Button>> ListOfButtons;    // by ingredient, in the order of play
    std::vector<eng::Handle<eng::SceneObject>> ItemsToDrag;  // the same order: ..., the mixer, the rolling pin
    std::vector<eng::Handle<eng::SceneObject>> BowlLayers;   // the layer each ingredient adds (not the mixer's or pin's)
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

    // The ingredients in the order of play: their place in the lists above.
    enum Ingredient { Water, Flour, Sugar, Oil, Salt, Yeast, Egg, Mixer, Roller, kIngredients };
    // The event each ingredient's button raises, and each shape button's (by shape).
    static const char* const kButtonEvents[kIngredients];
    static const char* const kShapeEvents[4];

    static void reflect(eng::TypeBuilder<DoughKitchen>& t);
    void start() override;

    // The stage's places and times.
    static constexpr float kCallInX = -3.22f;
    static constexpr float kMouldX = 2.34f;

private:
    eng::Routine play();

    // ---- the steps of the script
    eng::Routine callIn(Ingredient k);
    eng::Routine intoTheBowl(Ingredient k);
    eng::Routine pouring(Ingredient k);
    eng::Routine shaking(Ingredient k);
    eng::Routine cracking(Ingredient k);
    eng::Routine mixing();
    eng::Routine rolling();
    eng::Routine cutting(int shape);

    // ---- single actions
    std::optional<eng::Vec2> nextPlace() const;
    void takeable(eng::SceneObject& item, bool can);
    void makeDraggable(eng::SceneObject& item);
    eng::Button* button(Ingredient k) const;
    eng::SceneObject* item(Ingredient k) const;
    void startStream(eng::SceneObject& item, bool oil);
    void shakingAnimation(eng::SceneObject& item, bool on);
    void soundPlaying(const std::string& itemName, bool playing);
    void changingSortingLayer(eng::SceneObject* tempObject, const std::string& layer);
    void doughCoversTheLayers();
    void doughTakesShape(eng::Handle<eng::SceneObject> mould);
    void celebrate();
};

}  // namespace pizza
