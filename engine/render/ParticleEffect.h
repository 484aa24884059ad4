#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace meadow {

// A short burst of camera-facing particles (cut grass, dust, sparkles), or a steady stream when
// looping. Simulated on the CPU in LateUpdate, in world space, so headless runs see the same
// isPlaying; drawn by the renderer as instanced quads. Particles have their own random
// sequence: playing an effect never changes the game's random numbers.
class ParticleEffect : public Behaviour {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float size;
    };

    // A burst emits its particles at once; a looping effect emits `rate` a second until Stop.
    void Play();
    // Stops emitting; particles in the air finish their flight.
    void Stop();
    // Stops and removes every particle.
    void Clear();
    // From Play until Stop, or until the last particle of a burst has died.
    bool isPlaying() const { return _playing; }

    const std::vector<Particle>& particles() const { return _particles; }
    // Colour of a particle at its age: the effect's colour, fading out at the end of its life.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Editor-set look of the effect.
    struct Settings {
        int count = 12;
        float lifetime = 0.6f;
        float speed = 3.f;
        float speedRandomness = 0.5f; // share of the speed that is random
        float spread = 60.f;          // half-angle in degrees of the cone around the object's up axis
        float radius = 0.1f;          // particles start inside this cube around the object
        Color color{1.f, 1.f, 1.f, 1.f};
        float size = 0.25f;
        float sizeEnd = 0.4f; // share of the size left at the end of a particle's life
        float gravity = 6.f;  // downward acceleration, units per second squared
        bool looping = false;
        float rate = 20.f; // particles a second while a looping effect plays
        bool playOnAwake = true;
        // A one-shot effect: its object is destroyed once the burst has played out.
        bool destroyOnFinish = false;
    };
    Settings& settings() { return _settings; }
    const Settings& settings() const { return _settings; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    ~ParticleEffect() override;

    // Effects that have particles to draw.
    static const std::vector<ParticleEffect*>& Live();
    // Advances by dt seconds (LateUpdate calls it with the frame's scaled time).
    void Simulate(float dt);

private:
    void Emit(int n);
    float Random01();
    void SetLive(bool live);

    Settings _settings;
    std::vector<Particle> _particles;
    bool _playing = false;
    float _emitCarry = 0.f;
    uint32_t _seed = 0;
    bool _live = false;
};

} // namespace meadow
