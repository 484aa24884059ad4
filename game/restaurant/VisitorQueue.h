#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace meadow {

class ResourceTable;
class Transform;
class Visitor;
class VisitorController;
class VisitorFactory;

// The line in front of a serving table: visitors are made at the spawn point, land in the entry
// cell and step one cell forward per tick while the cell ahead is free. When a product lies on the
// table, the visitor in the front cell (the last) is handed to the service, and stays in that cell
// until it has taken the product. A visitor counts in the queue while it stands in a cell; one
// destroyed there leaves its cell free.
class VisitorQueue : public Behaviour {
public:
    // Stores the three, empties the cells and starts the ticks.
    void Init(VisitorFactory* visitorFactory, ResourceTable* milkShakeTable, VisitorController* visitorController);
    // The visitor in the front cell has taken its product and leaves the line.
    void RemoveVisitor();

    void Update() override;
    void Fields(FieldVisitor& f) override;

    int currentVisitorInQueueAmount() const { return _currentVisitorInQueueAmount; }
    // The visitor standing in the cell, or null.
    Visitor* visitor(int cell) const;
    int CellCount() const { return static_cast<int>(_points.size()); }
    float movingDuration() const { return _movingDuration; }
    // For scenes built in code; files set them through Fields.
    void Configure(Transform* spawnPoint, std::vector<Transform*> points, int queueSize, float movingDuration);

private:
    Routine QueueRoutine();
    void TryGetMilkshake();
    void TrySpawnVisitor();
    void SpawnNewVisitor();
    void MoveVisitorsToNextCell();
    // Frees the cells of visitors destroyed while they stood there.
    void DropGoneVisitors();

    int _queueSize = 5;
    float _movingDuration = 0.5f;
    float _landingDurationScale = 0.75f;
    Transform* _spawnPoint = nullptr;
    std::vector<Transform*> _points;

    ResourceTable* _milkShakeTable = nullptr;
    VisitorFactory* _visitorFactory = nullptr;
    VisitorController* _visitorController = nullptr;
    std::vector<Ref<Visitor>> _visitors;
    int _currentVisitorInQueueAmount = 0;
    bool _spawnVisitorinCurrentTurn = false;
    RoutineHandle _routine;
};

} // namespace meadow
