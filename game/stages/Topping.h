// The topping stage, one script (play()). The player presses the sauce button
// and paints the sauce (a paint-to-reveal layer that reports to
// cheeseComplete), then the same for the cheese; the pepper button calls the
// shaker in, and the shaker dragged over the pizza pours; the pepper done, the
// toppings come out: a kind's button picks it and a tap on the pizza places
// one. The ninth topping shows the next button ("next"), which hands the
// dressed pizza to the game state and goes on to the oven. The buttons raise
// events ("sauce", "cheese", "pepper"; the kinds "tomato", "mushroom",
// "olive", "salami", "basil").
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
#include "core/Signal.h"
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
    eng::Handle<eng::Text> countText;  // "Toppings: 6/9", shown with the toppings; past nine just how many
    eng::Handle<eng::SceneObject> pickedRing;  // laid over the picked button (hidden while none is)
    eng::ClipRef notYetSound;          // a tap on the pizza that places nothing

    static void reflect(eng::TypeBuilder<Topping>& t);
    // The bases of the shapes not ordered are left out (their art is not made ahead).
    void awake() override;
    void start() override;
    void update() override;  // the shaker in the hand follows the finger

    void cheeseComplete();  // one painted marker texel, from a paint layer
    // What a kind's button does (0-4: picks it, or puts it down again) and
    // what the next button does; the script calls them at those presses.
    void pickKind(int kind);
    void handOn();

    // SelectionButtons' places of the layers and the pepper.
    static constexpr int kCheeseButton = 5, kPepperButton = 6, kSauceButton = 7;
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
    int paintPhase() const { return step_ == Step::Sauce ? 1 : 2; }  // 1: the sauce, 2: the cheese and on
    int specksShown() const { return counterForBlackPepper; }
    int toppingsPlaced() const { return counterForTopping; }
    int placedOfKind(int k) const { return k >= 0 && k < 5 ? counterForEveryTopping[size_t(k)] : 0; }
    bool selecting() const { return isSelected; }
    bool carryingShaker() const { return isBlackPepper; }
    bool painting() const;  // a layer takes paint now
    int shape() const;

private:
    eng::Routine play();
    eng::Routine pressesOnTheTable();
    eng::Routine pickingKinds();
    eng::Button* button(int index) const;
    eng::SceneObject* current(const std::vector<eng::Handle<eng::SceneObject>>& byShape) const;
    PaintRevealMask* layer(const std::vector<eng::Handle<eng::SceneObject>>& byShape) const;
    void pressButton(int index);
    void select(eng::Button* b);
    void showPicked(eng::Button* b);  // the ring over b, or hidden for none
    void lockLook(eng::Button* b, bool locked);
    void spreadLayer(int index, const std::vector<eng::Handle<eng::SceneObject>>& byShape, int reports);
    void layerDone(const std::vector<eng::Handle<eng::SceneObject>>& byShape, int unlock);
    void startPainting(const std::vector<eng::Handle<eng::SceneObject>>& byShape);
    void callShakerIn();
    void placeTopping(eng::Vec3 at);
    void kindFull(int kind);
    void showCount();
    void takeShaker();
    void followFinger();
    void letGoOfShaker();
    void pour();
    eng::Routine pepper();
    void putShakerBack();
    void stopReturning();

    // Where the script is, for tests and the built-in player (the script itself never reads it).
    enum class Step { Sauce, Cheese, Pepper, Toppings, Leaving };
    Step step_ = Step::Sauce;

    eng::Signal layerPainted;  // the painted count reached paintGoal_
    eng::Signal toppingsOut;   // the pepper done, the toppings are out (again after a second pour)
    eng::Signal ninthPlaced;
    int paintGoal_ = -1;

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
    std::array<int, 5> counterForEveryTopping{};
};

}  // namespace pizza
