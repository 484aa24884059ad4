/*
 * Turns milk into milkshakes, one for one. After Init has stored the collector and the shaker and
 * started the work, TakePass launches one settled item at a time, Landed adds it to the bowl,
 * MakePass converts one unit and GetMilkShake hands one out. They share two counters, which
 * together with the items in flight make up the fill level.
 */
#include "game/production/Blender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/SoundBank.h"
#include "game/production/BlenderCollector.h"
#include "game/production/BlenderShaker.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"

namespace meadow {

MEADOW_COMPONENT(Blender);

void Blender::Fields(FieldVisitor& f) {
    f("_particle", _particle);
    MakerFields(f);
}

void Blender::Init(BlenderCollector* blenderCollector, BlenderShaker* blenderShaker) {
    _blenderCollector = blenderCollector;
    _blenderShaker = blenderShaker;
    StartWork();
}

bool Blender::IsFull() const {
    // Items in flight already hold their place: at a capacity of 6, 2 milkshakes, 3 milk and 1
    // flying leave no room for another launch.
    return _milkshakeAmount + _milkAmount + flyingCount() >= _capacity;
}

bool Blender::GetMilkShake() {
    if (_milkshakeAmount <= 0) {
        return false;
    }
    _milkshakeAmount -= 1;
    // The effect runs on while milk or milkshakes remain.
    if (_particle && _milkshakeAmount <= 0 && _milkAmount <= 0) {
        _particle->Stop();
    }
    return true;
}

void Blender::TakePass() {
    BlenderCollector* collector = _blenderCollector.get();
    if (collector && !IsFull() && collector->CheckResourceAmount()) {
        if (ResourceChunk* chunk = collector->GetResource()) {
            Launch(chunk, chunk->ResourceType);
        }
    }
}

void Blender::MakePass() {
    if (_milkAmount > 0) {
        // Blending leaves the sum in IsFull unchanged; room appears only when GetMilkShake takes
        // one out.
        _milkAmount -= 1;
        _milkshakeAmount += 1;
        SoundBank::PlayAt(GameSound::Blender, transform()->position());
    }
}

void Blender::Landed(ResourceChunk* /*chunk*/, ResourceType /*type*/) {
    const bool wasEmpty = _milkAmount == 0;
    _milkAmount += 1;
    // MakePass can empty the bowl between two arrivals, so this can happen many times.
    if (wasEmpty) {
        if (_particle) {
            _particle->Play();
        }
        OnTutorEvent(static_cast<int>(TutorStep::PourMilk));
    }
    if (BlenderShaker* shaker = _blenderShaker.get()) {
        shaker->ForceShake(FORCE_SHAKE_SHARE * _timeBetweenAssemble);
    }
}

} // namespace meadow
