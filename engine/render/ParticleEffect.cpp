/*
 * Emits, moves and retires particles, and keeps a per-runtime list of the effects a renderer
 * should look at. Play starts a burst or a stream, and LateUpdate then steps it through Simulate,
 * which emits first, moves what is in the air and drops what is too old. The list is updated
 * through SetLive after each of these changes, and on disable and destruction, so it holds no
 * pointer to a dead effect.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(ParticleEffect);

namespace {

// The effects of a runtime that have particles to draw, and the seeds it hands out: the same run
// gives the same particles whatever ran in the process before it.
struct RuntimeParticles {
    std::vector<ParticleEffect*> live;
    uint32_t seedCounter = 0x9E3779B9u;
};

uint32_t NextSeed() {
    RuntimeParticles* particles = RuntimeLocal<RuntimeParticles>();
    if (!particles) {
        return 0x9E3779B9u;
    }
    uint32_t& counter = particles->seedCounter;
    counter = counter * 1664525u + 1013904223u;
    // The low bit keeps the seed from being 0, a state the xorshift in Random01 could never leave
    // and which also marks an effect as unseeded.
    return counter | 1u;
}

} // namespace

void ParticleEffect::Play() {
    _playing = true;
    _emitCarry = 0.f;
    if (!_settings.looping) {
        // A burst played again adds to the particles still in the air. A looping effect emits
        // nothing here; its first particles come from Simulate.
        Emit(std::max(_settings.count, 0));
    }
    SetLive(!_particles.empty() || _settings.looping);
}

void ParticleEffect::Stop() {
    _playing = false;
}

void ParticleEffect::Clear() {
    _playing = false;
    _particles.clear();
    SetLive(false);
}

float ParticleEffect::Random01() {
    if (_seed == 0) {
        // Seeds are handed out on the first draw, so they depend on the order in which effects
        // first emit, not on when they were created.
        _seed = NextSeed();
    }
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Emit(int n) {
    if (n <= 0 || !gameObject()) {
        return;
    }
    Transform* t = transform();
    Vector3 origin = t->position();
    Quaternion rotation = t->rotation();
    const Settings& k = _settings;
    // The height along the cone's axis is drawn evenly between this cosine and 1, which spreads
    // directions evenly over the sphere's surface. A spread of 60 gives heights from 0.5 to 1; 180
    // gives the whole sphere.
    float cosSpread = std::cos(glm::radians(std::clamp(k.spread, 0.f, 180.f)));
    _particles.reserve(_particles.size() + n);
    for (int i = 0; i < n; ++i) {
        // Uniform direction inside the cone around +Y, turned with the object.
        float z = 1.f - Random01() * (1.f - cosSpread);
        float phi = Random01() * 2.f * Mathf::PI;
        float r = std::sqrt(std::max(0.f, 1.f - z * z));
        Vector3 dir = rotation * Vector3(r * std::cos(phi), z, r * std::sin(phi));
        Vector3 offset = Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * (2.f * k.radius);
        // Randomness only slows particles: speed 3 with randomness 0.5 gives 1.5 to 3.
        float s = k.speed * (1.f - k.speedRandomness * Random01());
        float life = k.lifetime * (0.75f + 0.25f * Random01());
        // The minimum lifetime keeps the divisions by lifetime in ColorOf and SizeOf away from
        // zero.
        _particles.push_back(
            {origin + offset, dir * s, 0.f, std::max(life, 0.01f), k.size * (0.8f + 0.4f * Random01())});
    }
}

void ParticleEffect::Simulate(float dt) {
    if (_playing && _settings.looping) {
        // The fraction is carried to the next step, so low rates still emit: 20 a second at 60
        // steps a second adds about 0.33 each time, roughly one particle every third step.
        _emitCarry += _settings.rate * dt;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        Emit(n);
    }
    Vector3 g(0.f, -_settings.gravity * dt, 0.f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += g;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // A burst ends on the step that removes its last particle; one with a count of 0 ends on its
    // first step.
    if (_playing && !_settings.looping && _particles.empty()) {
        _playing = false;
        if (_settings.destroyOnFinish && gameObject()) {
            Destroy(gameObject());
        }
    }
    // A playing looping effect stays listed even while it has no particles, so users of Live()
    // must accept an empty particles().
    SetLive(!_particles.empty() || (_playing && _settings.looping));
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // Full alpha for the first 60% of life, then a straight fade: at t = 0.8 the factor is 0.5.
    float fade = t < 0.6f ? 1.f : 1.f - (t - 0.6f) / 0.4f;
    const Color& c = _settings.color;
    return {c.r, c.g, c.b, c.a * fade};
}

float ParticleEffect::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // With size 0.25 and sizeEnd 0.4, a particle is 0.175 at half its life and 0.1 at the end.
    return p.size * (1.f + (_settings.sizeEnd - 1.f) * t);
}

void ParticleEffect::Fields(FieldVisitor& f) {
    Settings& k = _settings;
    f("_count", k.count, Range(0, 1000));
    f("_lifetime", k.lifetime, Range(0.0, 60.0));
    f("_speed", k.speed);
    f("_speedRandomness", k.speedRandomness);
    f("_spread", k.spread);
    f("_radius", k.radius);
    f("_color", k.color);
    f("_size", k.size);
    f("_sizeEnd", k.sizeEnd);
    f("_gravity", k.gravity);
    f("_looping", k.looping);
    f("_rate", k.rate, Range(0.0, 1000.0));
    f("_playOnAwake", k.playOnAwake);
    f("_destroyOnFinish", k.destroyOnFinish);
}

void ParticleEffect::OnEnable() {
    if (_settings.playOnAwake) {
        Play();
    }
}

void ParticleEffect::OnDisable() {
    Clear();
}

void ParticleEffect::LateUpdate() {
    Simulate(Time::deltaTime());
}

ParticleEffect::~ParticleEffect() {
    SetLive(false);
}

void ParticleEffect::SetLive(bool live) {
    // Acting only on a change keeps each effect in the list at most once. If no runtime storage is
    // available, _live stays false and the next call tries again.
    if (live == _live) {
        return;
    }
    if (live) {
        if (RuntimeParticles* particles = RuntimeLocal<RuntimeParticles>()) {
            particles->live.push_back(this);
            _live = true;
        }
    } else {
        if (RuntimeParticles* particles = RuntimeLocalIfAny<RuntimeParticles>()) {
            std::erase(particles->live, this);
        }
        _live = false;
    }
}

const std::vector<ParticleEffect*>& ParticleEffect::Live() {
    static const std::vector<ParticleEffect*> none;
    RuntimeParticles* particles = RuntimeLocalIfAny<RuntimeParticles>();
    return particles ? particles->live : none;
}

} // namespace meadow
