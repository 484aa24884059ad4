/*
 * Builds nav meshes straight from lists of boxes in a NavSpace, with no scene or components, and
 * checks the meshes, the paths over them and the agents that walk them. Floor and Obstacle make
 * the input; InFootprint and PathEnters judge the output by geometry. A surface has to be added
 * before paths can be asked of it or agents put on it, and agents move only as Step is called.
 * Failed builds are told by the NONE id and an error text.
 */
#include "engine/nav/detail/NavSpace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace meadow::test {
namespace {

using detail::NavBox;
using detail::NavBuildSettings;
using detail::NavSpace;

// Extents are halves, so this floor is 20 x 20 and 1 thick with its top at y = 0. The last field
// is false for ground and true for an obstacle.
NavBox Floor() {
    return NavBox{{0.f, -0.5f, 0.f}, IdentityQuat(), {10.f, 0.5f, 10.f}, false};
}

NavBox Obstacle(Vector3 center, Vector3 half, float yaw = 0.f) {
    return NavBox{center, Euler(0.f, yaw, 0.f), half, true};
}

// The point, in the box's own frame, lies inside its footprint grown by margin.
bool InFootprint(const NavBox& box, const Vector3& p, float margin) {
    // Undoing the rotation lets a turned box be tested like a straight one. Height is left out, so
    // points above or below the box count as inside too.
    Vector3 local = glm::inverse(box.rotation) * (p - box.center);
    return std::abs(local.x) < box.halfExtents.x + margin && std::abs(local.z) < box.halfExtents.z + margin;
}

// Samples every segment of the path every 5 cm.
bool PathEnters(const std::vector<Vector3>& path, const NavBox& box, float margin) {
    for (size_t i = 1; i < path.size(); ++i) {
        // The step is a fraction of the segment: 2 m long gives 0.05 / 2 = 0.025. The floor of
        // 0.05 on the length keeps the division from zero, so a repeated point takes a step of 1
        // and ends the loop.
        for (float t = 0.f; t <= 1.f; t += 0.05f / std::max(glm::length(path[i] - path[i - 1]), 0.05f)) {
            if (InFootprint(box, glm::mix(path[i - 1], path[i], t), margin)) {
                return true;
            }
        }
    }
    return false;
}

TEST(NavSpaceBuild, PathsGoAroundObstaclesAndTheirTopsAreNotWalkable) {
    struct Case {
        const char* name;
        NavBox box;
    };
    // The boxes are all centred on the origin in x and z, which the straight line between the two
    // path ends crosses. The long wall reaches z = 6 either way on a floor that ends at 10, so
    // there is room to pass at both ends.
    const Case cases[] = {
        {"square", Obstacle({0.f, 0.75f, 0.f}, {1.f, 0.75f, 1.f})},
        {"turned 45 degrees", Obstacle({0.f, 0.75f, 0.f}, {2.f, 0.75f, 0.5f}, 45.f)},
        {"long wall", Obstacle({0.f, 1.f, 0.f}, {0.3f, 1.f, 6.f})},
        {"lower than the climb", Obstacle({0.f, 0.1f, 0.f}, {1.f, 0.1f, 1.f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavSpace space;
        NavBuildSettings settings;
        std::string error;
        NavSpace::Id surface = space.AddSurface(settings, {Floor(), c.box}, error);
        ASSERT_NE(surface, NavSpace::NONE) << error;

        std::vector<Vector3> path;
        ASSERT_TRUE(space.FindPath(surface, {-6.f, 0.f, 0.5f}, {6.f, 0.f, -0.5f}, path));
        // Start, at least one corner and end make three points.
        ASSERT_GE(path.size(), 3u) << "a straight line would cross the obstacle";
        EXPECT_NEAR(path.front().x, -6.f, 0.1f);
        EXPECT_NEAR(path.back().x, 6.f, 0.1f);
        // The mesh keeps the agent radius (0.4) from the obstacle, less a cell of rounding.
        EXPECT_FALSE(PathEnters(path, c.box, settings.agentRadius - settings.cellSize));

        for (size_t i = 0; i < space.SurfaceTriangles(surface).size(); i += 3) {
            const auto& t = space.SurfaceTriangles(surface);
            Vector3 centroid = (t[i] + t[i + 1] + t[i + 2]) / 3.f;
            EXPECT_FALSE(InFootprint(c.box, centroid, 0.f)) << "a triangle on or under the obstacle";
            // The low box has its top at y = 0.2, outside this tolerance, so a mesh laid over it
            // would fail here even if the footprint check let it through.
            EXPECT_NEAR(centroid.y, 0.f, 0.15f);
        }
        Vector3 nearest;
        // The query point is 1 m above the box's centre, inside its footprint, so the answer has
        // to move sideways as well as down.
        ASSERT_TRUE(space.NearestPoint(surface, c.box.center + Vector3(0.f, 1.f, 0.f), nearest));
        EXPECT_FALSE(InFootprint(c.box, nearest, 0.f)) << "the top snaps to the floor beside it";
    }
}

TEST(NavSpaceBuild, FailuresSayWhy) {
    struct Case {
        const char* name;
        std::vector<NavBox> boxes;
        NavBuildSettings settings;
        const char* fragment;
    };
    // Each of these settings spoils one thing and leaves the rest at the defaults, so the error
    // can only come from that one.
    NavBuildSettings badCell;
    badCell.cellSize = 0.f;
    NavBuildSettings elsewhere;
    // The floor ends at 10 on x and z, so a volume that starts at 50 holds none of it.
    elsewhere.boundsMin = {50.f, -5.f, 50.f};
    elsewhere.boundsMax = {60.f, 5.f, 60.f};
    NavBuildSettings wide;
    // The mesh keeps the agent radius from edges, and no point of a floor 10 m from centre to side
    // is 20 m from its rim.
    wide.agentRadius = 20.f;
    const Case cases[] = {
        {"nothing", {}, NavBuildSettings{}, "no walkable collider"},
        {"only obstacles", {Obstacle({0.f, 0.5f, 0.f}, Vector3(0.5f))}, NavBuildSettings{}, "no walkable collider"},
        {"outside the volume", {Floor()}, elsewhere, "no walkable collider"},
        {"bad cell size", {Floor()}, badCell, "cell size"},
        {"agents wider than the floor", {Floor()}, wide, "nothing walkable is left"},
    };
    for (const Case& c : cases) {
        NavSpace space;
        std::string error;
        EXPECT_EQ(space.AddSurface(c.settings, c.boxes, error), NavSpace::NONE) << c.name;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
        // A failed build must not leave an empty surface behind in the space.
        EXPECT_EQ(space.surfaceCount(), 0u);
    }
}

// However many tiles a volume takes, the mesh is one: a diagonal across it is a straight path, and
// it ends an agent radius inside the volume on every side, as the floor goes on beyond.
TEST(NavSpaceBuild, AWideVolumeIsOneMeshEndingARadiusInsideItsRim) {
    struct Case {
        const char* name;
        float half;
        float cellSize;
    };
    // At these cell sizes the volumes are 50, 200 and 244 cells across.
    const Case cases[] = {
        {"one tile", 5.f, 0.2f},
        {"three by three tiles", 20.f, 0.2f},
        {"tiles that do not divide the grid", 30.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavBuildSettings settings;
        settings.cellSize = c.cellSize;
        settings.boundsMin = {-c.half, -5.f, -c.half};
        settings.boundsMax = {c.half, 5.f, c.half};
        NavSpace space;
        std::string error;
        const NavSpace::Id surface =
            space.AddSurface(settings, {NavBox{{0.f, -0.5f, 0.f}, IdentityQuat(), {40.f, 0.5f, 40.f}, false}}, error);
        ASSERT_NE(surface, NavSpace::NONE) << error;

        // Both ends lie 1 m inside the volume's corner, clear of the strip an agent radius wide
        // that the mesh leaves out.
        const Vector3 from(-c.half + 1.f, 0.f, -c.half + 1.f), to(c.half - 1.f, 0.f, c.half - 1.f);
        std::vector<Vector3> path;
        ASSERT_TRUE(space.FindPath(surface, from, to, path));
        // Two points mean start and end only: a seam between tiles that did not join would break
        // the path or bend it.
        EXPECT_EQ(path.size(), 2u);
        EXPECT_NEAR(path.back().x, to.x, 0.05f);
        EXPECT_NEAR(path.back().z, to.z, 0.05f);

        // The infinities are the neutral start for min and max. An empty mesh would leave them in
        // place and fail the edge checks below.
        Vector3 lo(INFINITY), hi(-INFINITY);
        for (const Vector3& v : space.SurfaceTriangles(surface)) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // With half 5 and radius 0.4 the mesh should end at 4.6, give or take one and a half
        // cells, 0.3 here. The low sides are negated so that all four compare with the same
        // number.
        const float rim = c.half - settings.agentRadius;
        for (float edge : {-lo.x, -lo.z, hi.x, hi.z}) {
            EXPECT_NEAR(edge, rim, c.cellSize * 1.5f);
        }
    }
}

// A batch makes its meshes side by side: each surface comes out as its own build made alone would
// make it, failures included, and new surfaces take their ids in the batch's order.
TEST(NavSpaceBuild, ABatchBuildsAsTheBuildsOneByOne) {
    NavBuildSettings badCell;
    badCell.cellSize = 0.f;
    NavBuildSettings wide;
    wide.agentRadius = 20.f;
    NavBuildSettings fine;
    fine.cellSize = 0.1f;
    const std::vector<NavBox> wall = {Floor(), Obstacle({0.f, 1.f, 0.f}, {0.3f, 1.f, 6.f})};
    const std::vector<NavBox> turned = {Floor(), Obstacle({2.f, 0.75f, 1.f}, {2.f, 0.75f, 0.5f}, 45.f)};

    auto job = [](NavSpace::Id surface, const NavBuildSettings& settings, const std::vector<NavBox>& boxes) {
        detail::NavSurfaceBuild b;
        b.surface = surface;
        b.settings = settings;
        b.boxes = boxes;
        return b;
    };
    NavSpace alone;
    std::string error;
    // Both spaces start with the same surface, so their ids begin level and can be compared
    // directly later on.
    const NavSpace::Id first = alone.AddSurface(NavBuildSettings{}, {Floor()}, error);
    ASSERT_NE(first, NavSpace::NONE) << error;
    NavSpace batched;
    ASSERT_EQ(batched.AddSurface(NavBuildSettings{}, {Floor()}, error), first);

    std::vector<detail::NavSurfaceBuild> builds(5);
    // The batch mixes new surfaces, a rebuild and two failures, with a good build after each
    // failure to show that the later ones are not affected.
    builds[0] = job(NavSpace::NONE, NavBuildSettings{}, wall);
    builds[1] = job(NavSpace::NONE, badCell, {Floor()});
    builds[2] = job(first, fine, turned);
    builds[3] = job(NavSpace::NONE, wide, {Floor()});
    builds[4] = job(NavSpace::NONE, fine, wall);
    batched.BuildSurfaces(builds);

    for (size_t i = 0; i < builds.size(); ++i) {
        SCOPED_TRACE(i);
        const detail::NavSurfaceBuild& b = builds[i];
        std::string aloneError;
        NavSpace::Id id = NavSpace::NONE;
        if (b.surface == NavSpace::NONE) {
            // The lone builds run in the batch's order on their own space, because ids are handed
            // out in order and must match.
            id = alone.AddSurface(b.settings, b.boxes, aloneError);
        } else if (alone.RebuildSurface(b.surface, b.settings, b.boxes, aloneError)) {
            id = b.surface;
        }
        // On failure id stays NONE, so this line covers failed builds as well; a rebuild must
        // report the id it was given.
        EXPECT_EQ(b.result, id);
        EXPECT_EQ(b.error, aloneError);
        if (id != NavSpace::NONE) {
            // The triangles are compared exactly, vertex for vertex and in order, with no
            // tolerance.
            EXPECT_EQ(batched.SurfaceTriangles(id), alone.SurfaceTriangles(id));
            EXPECT_GT(batched.SurfacePolygonCount(id), 0);
        }
    }
    EXPECT_EQ(builds[1].result, NavSpace::NONE);
    EXPECT_NE(builds[1].error.find("cell size"), std::string::npos);
    EXPECT_EQ(builds[3].result, NavSpace::NONE);
    // The failed builds between them use up no id. The count below is the first surface plus
    // builds 0 and 4; the rebuild adds none.
    EXPECT_EQ(builds[4].result, builds[0].result + 1);
    EXPECT_EQ(batched.surfaceCount(), 3u);

    // A rebuild of a surface that is gone fails alone, and the rest of its batch is built.
    std::vector<detail::NavSurfaceBuild> late(2);
    // No surface has the id 999, as only three exist and their ids run on from the first.
    late[0] = job(999, NavBuildSettings{}, {Floor()});
    late[1] = job(NavSpace::NONE, NavBuildSettings{}, {Floor()});
    batched.BuildSurfaces(late);
    EXPECT_EQ(late[0].result, NavSpace::NONE);
    EXPECT_EQ(late[0].error, "no such surface");
    EXPECT_NE(late[1].result, NavSpace::NONE);
}

TEST(NavSpaceAgents, RemovingASurfaceLeavesItsAgentsWhereTheyStoodWithTheirDestinations) {
    NavSpace space;
    std::string error;
    NavSpace::Id surface = space.AddSurface(NavBuildSettings{}, {Floor()}, error);
    ASSERT_NE(surface, NavSpace::NONE) << error;
    NavSpace::Id agent = space.AddAgent({-5.f, 0.f, 0.f}, {});
    // An agent starts without a surface and is put on one before it gets its destination.
    space.SetAgentSurface(agent, surface);
    ASSERT_TRUE(space.SetAgentDestination(agent, {5.f, 0.f, 0.f}));
    for (int i = 0; i < 30; ++i) {
        space.Step(1.f / 60.f);
    }
    Vector3 at = space.AgentPosition(agent);
    // Half a second of steps has to move it more than 0.1 m, so the removal below catches it on
    // the way.
    EXPECT_GT(at.x, -4.9f);
    space.RemoveSurface(surface);
    EXPECT_EQ(space.AgentSurface(agent), NavSpace::NONE);
    space.Step(1.f / 60.f);
    // Position and velocity are compared exactly: without a surface, a step must not move the
    // agent at all.
    EXPECT_EQ(space.AgentPosition(agent), at);
    EXPECT_EQ(space.AgentVelocity(agent), Vector3(0.f));
    EXPECT_TRUE(space.AgentHasDestination(agent));

    // A new surface takes it on, and it goes on to the same destination.
    NavSpace::Id next = space.AddSurface(NavBuildSettings{}, {Floor()}, error);
    space.SetAgentSurface(agent, next);
    // The cap is 600 steps of 1/60, ten seconds, so an agent that never arrives fails the test
    // instead of hanging it.
    for (int i = 0; i < 600 && !space.AgentArrived(agent); ++i) {
        space.Step(1.f / 60.f);
    }
    EXPECT_TRUE(space.AgentArrived(agent));
    EXPECT_NEAR(space.AgentPosition(agent).x, 5.f, NavSpace::ARRIVAL_TOLERANCE + 1e-3f);
}

TEST(NavSpaceAgents, ACrowdFullOfAgentsGrowsAndKeepsThemWalking) {
    NavSpace space;
    NavBuildSettings settings;
    // Room for 4 with 10 agents to come means the crowd has to grow while agents are already on
    // it.
    settings.maxAgents = 4;
    std::string error;
    NavSpace::Id surface = space.AddSurface(settings, {Floor()}, error);
    ASSERT_NE(surface, NavSpace::NONE) << error;
    std::vector<NavSpace::Id> agents;
    for (int i = 0; i < 10; ++i) {
        // The lanes are 1.5 m apart, from z = -8 to 5.5, wider than two agent radii of 0.4, so the
        // agents can walk side by side without blocking each other.
        NavSpace::Id a = space.AddAgent({-6.f, 0.f, -8.f + 1.5f * static_cast<float>(i)}, {});
        space.SetAgentSurface(a, surface);
        space.SetAgentDestination(a, {6.f, 0.f, -8.f + 1.5f * static_cast<float>(i)});
        agents.push_back(a);
    }
    for (int i = 0; i < 600; ++i) {
        space.Step(1.f / 60.f);
    }
    for (NavSpace::Id a : agents) {
        EXPECT_TRUE(space.AgentArrived(a)) << a << " at " << space.AgentPosition(a).x << "," << space.AgentPosition(a).z
                                           << " pending " << space.AgentPathPending(a) << " rem "
                                           << space.AgentRemainingDistance(a) << " onmesh " << space.AgentOnMesh(a);
    }
}

} // namespace
} // namespace meadow::test
