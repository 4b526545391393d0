/*
 * Keeps a routine throwing tomatoes for as long as its flag holds, and passes each one the stage
 * handle that its cut reports to. The stage handle must therefore be set here before the first
 * throw.
 */
#include "stages/FruitSpawner.h"

#include "Engine.h"
#include "core/Random.h"
#include "scene/SceneManager.h"
#include "stages/Fruit.h"

namespace pizza {

void FruitSpawner::reflect(eng::TypeBuilder<FruitSpawner>& t) {
    t.field("fruits", &FruitSpawner::fruits)
        .field("spawningPoints", &FruitSpawner::spawningPoints)
        .field("minDelay", &FruitSpawner::minDelay)
        .field("maxDelay", &FruitSpawner::maxDelay)
        .field("isStopped", &FruitSpawner::isStopped)
        .method("generating", &FruitSpawner::generating);
}

void FruitSpawner::generating() {
    // Set before the routine starts, because the loop tests it on entry and would otherwise end
    // without a throw.
    isStopped = true;
    startRoutine(generator());
}

eng::Routine FruitSpawner::generator() {
    while (isStopped) {
        co_await eng::wait(eng::random().range(minDelay, maxDelay));
        throwOne();
    }
}

void FruitSpawner::throwOne() {
    // With nothing to throw or nowhere to throw from, this round is skipped and not counted, while
    // the loop goes on.
    if (spawningPoints.empty() || fruits.empty()) return;
    eng::SceneObject* point = spawningPoints[size_t(eng::random().range(0, int(spawningPoints.size())))].get();
    const eng::TemplateRef& tmpl = fruits[size_t(eng::random().range(0, int(fruits.size())))];
    if (!point || !tmpl) return;
    eng::SceneObject* tomato = eng::scenes().loader().copy(*tmpl, point->transform.position());
    // Fruit::start takes the launch direction from this angle, so it has to be set before that
    // runs.
    tomato->transform.localEulerAngles = point->transform.eulerAngles();
    if (auto* fruit = tomato->getComponent<Fruit>()) fruit->stage = stage;
    eng::destroy(tomato, kTomatoLifetime);
    ++thrown_;
}

}  // namespace pizza
