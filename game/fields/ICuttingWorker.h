#pragma once

namespace meadow {

// What a grass cutter needs of a worker that owns it: the saw shown or put away.
class ICuttingWorker {
public:
    virtual ~ICuttingWorker() = default;
    virtual void SetActiveCutting(bool value) = 0;

protected:
    ICuttingWorker() = default;
};

} // namespace meadow
