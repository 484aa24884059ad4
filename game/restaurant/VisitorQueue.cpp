/*
 * Runs the line in ticks: each _movingDuration a routine clears the cells of destroyed visitors,
 * offers the front visitor to the service, spawns at the entry and shifts the rest forward.
 * Between ticks, tweens carry the visitors and Update turns them. The points must be set before
 * Init, which sizes the cells from them. Once the front visitor is handed over, its IsMoving keeps
 * the queue from moving or turning it, but its cell stays taken until the callback reaches
 * RemoveVisitor.
 */
#include "game/restaurant/VisitorQueue.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/Visitor.h"
#include "game/restaurant/VisitorAnimationController.h"
#include "game/restaurant/VisitorController.h"
#include "game/restaurant/VisitorFactory.h"

namespace meadow {

MEADOW_COMPONENT(VisitorQueue);

namespace {
constexpr float TURN_RATE = 10.f;
} // namespace

void VisitorQueue::Fields(FieldVisitor& f) {
    f("_queueSize", _queueSize);
    f("_movingDuration", _movingDuration);
    f("_landingDurationScale", _landingDurationScale);
    f("_spawnPoint", _spawnPoint);
    f("_points", _points);
}

void VisitorQueue::Configure(Transform* spawnPoint, std::vector<Transform*> points, int queueSize,
                             float movingDuration) {
    _spawnPoint = spawnPoint;
    _points = std::move(points);
    _queueSize = queueSize;
    _movingDuration = movingDuration;
}

void VisitorQueue::Init(VisitorFactory* visitorFactory, ResourceTable* milkShakeTable,
                        VisitorController* visitorController) {
    _visitorFactory = visitorFactory;
    _milkShakeTable = milkShakeTable;
    _visitorController = visitorController;
    _visitors.assign(_points.size(), Ref<Visitor>());
    _currentVisitorInQueueAmount = 0;
    _spawnVisitorinCurrentTurn = false;
    // On a repeated Init the old routine must stop first, or two would tick the same cells.
    StopRoutine(_routine);
    if (!_points.empty()) {
        _routine = StartRoutine(QueueRoutine());
    }
}

// Also null for a cell out of range, so callers may ask for CellCount() - 1 of an empty line.
Visitor* VisitorQueue::visitor(int cell) const {
    if (cell < 0 || cell >= static_cast<int>(_visitors.size())) {
        return nullptr;
    }
    const Ref<Visitor>& ref = _visitors[static_cast<size_t>(cell)];
    return ref.IsValid() ? ref.get() : nullptr;
}

// Spawning is tested before the shift, so an entry cell vacated in one tick is refilled in the
// next. With a free line and 0.5 s ticks, a visitor lands in tick 1, steps on in tick 2, and
// another lands in tick 3.
Routine VisitorQueue::QueueRoutine() {
    co_await WaitSeconds{_movingDuration};
    while (true) {
        DropGoneVisitors();
        TryGetMilkshake();
        TrySpawnVisitor();
        MoveVisitorsToNextCell();
        co_await WaitSeconds{_movingDuration};
    }
}

void VisitorQueue::DropGoneVisitors() {
    int counted = 0;
    for (Ref<Visitor>& cell : _visitors) {
        if (!cell.IsValid()) {
            cell = Ref<Visitor>();
        } else {
            ++counted;
        }
    }
    // Recounted from scratch, since a destroyed visitor never passes through RemoveVisitor.
    _currentVisitorInQueueAmount = counted;
}

void VisitorQueue::RemoveVisitor() {
    _currentVisitorInQueueAmount = std::max(_currentVisitorInQueueAmount - 1, 0);
    if (!_visitors.empty()) {
        _visitors.back() = Ref<Visitor>();
    }
}

void VisitorQueue::TryGetMilkshake() {
    Visitor* front = visitor(CellCount() - 1);
    if (!front || front->IsMoving || !_milkShakeTable || !_visitorController) {
        return;
    }
    const int index = _milkShakeTable->GetFullCellIndex();
    if (index == ResourceTable::NO_CELL) {
        return;
    }
    // Set before the handover, so that later ticks don't hand the same visitor over again.
    front->IsMoving = true;
    // The callback can outlive the queue; through the Ref it then does nothing.
    Ref<VisitorQueue> self(this);
    _visitorController->AddVisitor(front, index, [self] {
        if (VisitorQueue* queue = self.get()) {
            queue->RemoveVisitor();
        }
    });
}

void VisitorQueue::TrySpawnVisitor() {
    if (_currentVisitorInQueueAmount < _queueSize && !visitor(0) && !_spawnVisitorinCurrentTurn) {
        SpawnNewVisitor();
    }
}

void VisitorQueue::SpawnNewVisitor() {
    if (!_visitorFactory) {
        return;
    }
    const Vector3 from = _spawnPoint ? _spawnPoint->position() : _points.front()->position();
    Visitor* created = _visitorFactory->Spawn(from);
    if (!created) {
        return;
    }
    _visitors.front() = Ref<Visitor>(created);
    if (VisitorAnimationController* animation = created->GetAnimationController()) {
        animation->Landing();
    }
    Tweens::DoMove(created->transform(), _points.front()->position(), _movingDuration * _landingDurationScale)
        .SetEase(Ease::InCubic);
    // Keeps the newcomer in the entry cell during this tick's shift, so it can land: by default
    // the drop takes 0.375 s of the 0.5 s tick.
    _spawnVisitorinCurrentTurn = true;
    _currentVisitorInQueueAmount += 1;
}

void VisitorQueue::MoveVisitorsToNextCell() {
    const int last = CellCount() - 1;
    // Goes from the front backwards so the line steps as one: with cell 2 free, the visitor in 1
    // takes it, then the one in 0 takes 1.
    for (int i = last - 1; i >= 0; --i) {
        if (i == 0 && _spawnVisitorinCurrentTurn) {
            _spawnVisitorinCurrentTurn = false;
            continue;
        }
        if (visitor(i) && !visitor(i + 1)) {
            _visitors[static_cast<size_t>(i + 1)] = _visitors[static_cast<size_t>(i)];
            _visitors[static_cast<size_t>(i)] = Ref<Visitor>();
        }
    }
    // The cells are reassigned by now; this sends each figure to its cell, or stops its walk once
    // it stands exactly there.
    for (int n = 1; n <= last; ++n) {
        Visitor* v = visitor(n);
        if (!v || (n == last && v->IsMoving)) {
            continue;
        }
        VisitorAnimationController* animation = v->GetAnimationController();
        const Vector3 cell = _points[static_cast<size_t>(n)]->position();
        const Vector3 at = v->transform()->position();
        if (at != cell) {
            Tweens::DoMove(v->transform(), cell, _movingDuration).SetEase(Ease::Linear);
            if (animation) {
                animation->SetMoveValue(true);
            }
            v->Direction = {cell.x - at.x, 0.f, cell.z - at.z};
        } else if (animation) {
            animation->SetMoveValue(false);
        }
    }
}

void VisitorQueue::Update() {
    if (_currentVisitorInQueueAmount == 0) {
        return;
    }
    // Clamped so a long frame can't overshoot: 0.02 s turns a fifth of the way, 0.1 s or more all
    // of it.
    const float factor = Mathf::Clamp01(Time::deltaTime() * TURN_RATE);
    for (size_t i = 0; i < _visitors.size(); ++i) {
        Visitor* v = visitor(static_cast<int>(i));
        if (!v || v->IsMoving) {
            continue;
        }
        Transform* t = v->transform();
        const Vector3 facing = Lerp(t->forward(), v->Direction, factor);
        // Opposite directions can cancel out in the blend, leaving no heading to set.
        if (facing != Vec3::zero) {
            t->SetForward(facing);
        }
    }
}

} // namespace meadow
