// Particle systems: bursts and streams of small tinted sprites that fly,
// fall, spin, shrink and fade. Simulated in world space by the engine's
// particle pass with their own random stream, so effects never change the
// game's random draws.
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Random.h"
#include "scene/Assets.h"

namespace eng {

class ParticleSystem : public Component {
public:
    SpriteRef sprite;
    std::vector<Color> colors{Color{}};  // each particle takes one at random
    float duration = 1;          // seconds of emission per play
    bool loop = false;
    bool playOnAwake = false;
    int burst = 30;              // particles at the start of each play
    float rate = 0;              // particles per second during the duration
    int maxParticles = 300;
    Vec2 lifetime{0.8f, 1.4f};
    Vec2 speed{2, 5};
    float direction = 90;        // degrees; 90 = up
    float spread = 360;          // degrees around the direction
    Vec2 size{0.1f, 0.25f};      // world units at birth
    float endSize = 1;           // multiple of the birth size at death
    float gravity = 4;           // world units per second squared, downwards
    Vec2 spin{-360, 360};        // degrees per second
    Vec2 shapeBox{0, 0};         // particles start anywhere in this box around the object
    std::string sortingLayer = "Default";
    int sortingOrder = 50;

    struct Particle {
        Vec3 pos, vel;
        float age, life, size, angle, spin;
        Color color;
    };

    static void reflect(TypeBuilder<ParticleSystem>& t);
    void awake() override;
    void play();
    void stop();  // stops emitting; live particles finish
    void clear();
    bool isPlaying() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advanced by the engine's particle pass.
    void simulate(float dt);

private:
    void emit(int n);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0, carry_ = 0;
    Random rng_{0x5eed};
};

}  // namespace eng
