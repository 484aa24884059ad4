#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace meadow {

class GameObject;
class ResourceChunk;

// A cash pile's content at a pickup: its coin stacks, the coins that were still flying into it and
// the money they stand for. Made by the pile, owned by the pickup's sweep.
class CoinsInStacksData {
public:
    // [column][row]: one entry per coin place of that stack, from the bottom; empty where no coin.
    using Grid = std::vector<std::vector<std::vector<Ref<ResourceChunk>>>>;

    CoinsInStacksData() = default;
    CoinsInStacksData(Grid coins, std::vector<Ref<ResourceChunk>> flyingResources, int allMoneyAmount)
        : Coins(std::move(coins)), FlyingResources(std::move(flyingResources)), AllMoneyAmount(allMoneyAmount) {}

    Grid Coins;
    std::vector<Ref<ResourceChunk>> FlyingResources;
    int AllMoneyAmount = 0;
    // [column][row]: the pile's marker effects, which the pile keeps using.
    std::vector<std::vector<Ref<GameObject>>> Particles;
};

} // namespace meadow
