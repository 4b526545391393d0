// Particle simulation.
#include "render/Particles.h"

#include "render/Sprites.h"

#include <cmath>

namespace eng {

// Keeps one list of live particles and moves it on by dt per simulate call. A run starts in play
// with a burst; simulate adds the steady stream and ends or repeats the run. Both make particles
// through emit, where maxParticles caps the list.
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("sprite", &ParticleSystem::sprite)
        .field("colors", &ParticleSystem::colors)
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("burst", &ParticleSystem::burst)
        .field("rate", &ParticleSystem::rate)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("direction", &ParticleSystem::direction)
        .field("spread", &ParticleSystem::spread)
        .field("size", &ParticleSystem::size)
        .field("endSize", &ParticleSystem::endSize)
        .field("gravity", &ParticleSystem::gravity)
        .field("spin", &ParticleSystem::spin)
        .field("shapeBox", &ParticleSystem::shapeBox)
        .custom(drawLayerField("sortingLayer", &ParticleSystem::sortingLayer))
        .field("sortingOrder", &ParticleSystem::sortingOrder);
}

void ParticleSystem::awake() {
    // Seeded from the object's id, and before play, whose burst already draws from the stream.
    rng_.reseed(id().key() * 2654435761u);
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    emitting_ = true;
    elapsed_ = 0;
    // Particles of an earlier run stay and count towards the cap; only the timing starts afresh.
    carry_ = 0;
    emit(burst);
}

void ParticleSystem::stop() { emitting_ = false; }
void ParticleSystem::clear() {
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::emit(int n) {
    Vec3 origin = transform().position();
    for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float a = (direction + rng_.range(-spread / 2, spread / 2)) * kDegToRad;
        float v = rng_.range(speed.x, speed.y);
        p.pos = origin + Vec3{rng_.range(-shapeBox.x / 2, shapeBox.x / 2), rng_.range(-shapeBox.y / 2, shapeBox.y / 2), 0};
        p.vel = {eng::cos(a) * v, eng::sin(a) * v, 0};
        p.age = 0;
        p.life = rng_.range(lifetime.x, lifetime.y);
        p.size = rng_.range(size.x, size.y);
        p.angle = rng_.range(0.f, 360.f);
        p.spin = rng_.range(spin.x, spin.y);
        p.color = colors.empty() ? Color{} : colors[size_t(rng_.range(0, int(colors.size())))];
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    // Runs even when emission has stopped, so live particles finish their flight. New ones are
    // added further down and first move in the next call.
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.pos = p.pos + p.vel * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting_) return;
    elapsed_ += dt;
    if (rate > 0) {
        // The fraction is kept between calls: at rate 10 and dt 0.04, carry_ goes 0.4, 0.8, 1.2,
        // so the third call emits 1 and keeps 0.2.
        carry_ += rate * dt;
        int n = int(carry_);
        carry_ -= float(n);
        emit(n);
    }
    if (elapsed_ >= duration) {
        if (loop) {
            elapsed_ = 0;
            // The repeat's burst gets only the room left under maxParticles.
            emit(burst);
        } else {
            emitting_ = false;
        }
    }
}

}  // namespace eng
