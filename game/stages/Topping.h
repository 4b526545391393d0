// The topping stage's controller, on the scene object "Topping". The player
// paints the sauce, then the cheese (paint-to-reveal layers that report to
// cheeseComplete), drags the pepper shaker over the pizza so that it pours,
// and places toppings by tapping; the ninth topping shows the next button,
// which hands the dressed pizza to the game state and goes on to the oven.
//
// The carried pizza: `holder` -> its first child holds the bases by shape
// (base k is child k and entry k of `Pizza`) -> each base's first two children
// are its sauce and cheese layers; the pepper specks and the placed toppings
// lie under the base as well, so everything travels with `holder`.
#pragma once
#include <array>
#include <vector>

#include "audio/Audio.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "scene/Assets.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace pizza {

class PaintRevealMask;

class Topping : public eng::Component {
public:
    eng::Handle<eng::SceneObject> holder;
    std::vector<eng::Handle<eng::SceneObject>> Pizza;          // the bases, by shape
    std::vector<eng::TemplateRef> generatingObject;            // the five toppings, by button 0-4
    std::vector<eng::Handle<eng::Button>> SelectionButtons;    // 0-4 toppings, 5 cheese, 6 pepper, 7 sauce
    std::vector<eng::Handle<eng::SceneObject>> Cheese;         // cheese layers, by shape
    std::vector<eng::Handle<eng::SceneObject>> ketchup;        // sauce layers, by shape
    eng::Handle<eng::SceneObject> BlackPepper;                 // the shaker
    std::vector<eng::Handle<eng::SceneObject>> BlackPepperLayer;  // speck groups, by shape
    eng::Handle<eng::SceneObject> ExtraToppings;
    eng::Handle<eng::SceneObject> Toppings;
    eng::Handle<eng::SceneObject> NextBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;
    eng::ClipRef BlackPepperSound;
    eng::Handle<eng::Text> countText;  // "Toppings: 6/9", shown with the toppings
    eng::ClipRef notYetSound;          // a tap on the pizza that places nothing

    static void reflect(eng::TypeBuilder<Topping>& t);
    void start() override;
    void update() override;

    void tappingButtons(int index);
    void cheeseComplete();  // one painted marker texel, from a paint layer
    void nextSceneLoad();

    // The stage's places.
    static constexpr float kShakerRestX = 2.45f;
    static constexpr eng::Vec3 kShakerRest{2.45f, -1.05f, 0};
    static constexpr eng::Vec3 kShakerPour{0.66f, 0.75f, 0};
    static constexpr float kShakerBackTime = 0.5f;  // upright and back to its rest after the pepper is done
    static constexpr float kPourMinX = -3.23f, kPourMaxX = 0.5f, kPourMinY = -1.88f, kPourMaxY = -0.13f;
    static constexpr int kSauceReports = 30, kCheeseReports = 200;
    static constexpr int kToppingsToGo = 9, kMaxPerKind = 3;

    // What the stage shows of its state (tests and the built-in player read it).
    int reports() const { return counterForCheese; }
    int paintPhase() const { return counterForKetchup; }
    int specksShown() const { return counterForBlackPepper; }
    int toppingsPlaced() const { return counterForTopping; }
    int placedOfKind(int k) const { return k >= 0 && k < 5 ? counterForEveryTopping[size_t(k)] : 0; }
    bool selecting() const { return isSelected; }
    bool carryingShaker() const { return isBlackPepper; }
    int shape() const;

private:
    eng::SceneObject* current(const std::vector<eng::Handle<eng::SceneObject>>& byShape) const;
    PaintRevealMask* layer(const std::vector<eng::Handle<eng::SceneObject>>& byShape) const;
    void select(eng::Button* b);
    void layerDone(const std::vector<eng::Handle<eng::SceneObject>>& byShape);
    void startPainting(const std::vector<eng::Handle<eng::SceneObject>>& byShape);
    void placeTopping(eng::Vec3 at);
    void kindFull(int kind);
    void showCount();
    void carryShaker();
    void pour();
    eng::Routine pepper();
    void putShakerBack();
    void stopReturning();

    eng::Handle<eng::Button> selected;
    bool isBlackPepper = false;
    int poursComing_ = 0;     // pours whose move over the pizza has not ended yet
    bool returning_ = false;  // on its way back to its rest
    bool isSelected = false;
    eng::Handle<eng::Camera> myCamera;
    int selectedIndex = -1;
    int counterForCheese = 0;
    int counterForBlackPepper = 0;
    int counterForTopping = 0;
    int SortingOrder = 9;
    int counterForKetchup = 1;
    std::array<int, 5> counterForEveryTopping{};
};

// The controller of the open topping stage, found by its object's name.
Topping* topping();

}  // namespace pizza
