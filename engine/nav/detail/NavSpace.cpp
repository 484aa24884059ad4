/*
 * Builds navigation meshes from boxes with Recast and Detour and moves agents over them, with one
 * dtCrowd per surface. A build turns the boxes into triangles, runs Recast's steps tile by tile
 * and joins the tiles in a dtNavMesh with a query. Builds run on threads that touch only their own
 * batch; FinishBuilds puts the meshes into the space on the caller's thread. Surfaces and agents
 * live in Impl under ids from one counter, and an agent is either seated in one surface's crowd,
 * which then holds its position, or keeps the position itself. Step moves the crowds and marks
 * arrivals.
 */
#include "engine/nav/detail/NavSpace.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <map>

namespace meadow::detail {

namespace {

constexpr unsigned short WALK_FLAG = 1; // the query filter includes polygons with a flag it knows
// The longest corridor of polygons Path can hold. A way that needs more is cut off there and ends
// on the last polygon that fitted.
constexpr int MAX_PATH_POLYS = 256;
constexpr int MAX_CORNERS = 64;
// The nodes a search may open. When they run out, Detour gives the best partial way it has found.
constexpr int MAX_QUERY_NODES = 2048;
// A surface is built in tiles of at most this many cells a side: a build then holds one tile's
// heightfield at a time, not the whole volume's.
constexpr int MAX_TILE_CELLS = 96;
// How far from a point the mesh is searched for the nearest point: a destination inside a table
// or a warp beside the mesh still lands on it.
constexpr float SNAP_EXTENTS[3] = {3.f, 4.f, 3.f};
// Stands for a distance that is not known, and for the starting bounds of boxes that have no point
// in them yet.
constexpr float INF = std::numeric_limits<float>::infinity();

// Gathers Recast's error messages, so that a failed step can say why and not only where.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) {
            errors += (errors.empty() ? "" : "; ") + std::string(msg, static_cast<size_t>(len));
        }
    }
};

// Recast and Detour objects come from the libraries' own allocators, so each type needs its
// matching free function instead of delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// What the build gives: the mesh, a query over it and its triangles for drawing.
struct BuiltMesh {
    // Declared before the query, which points into it: members are destroyed in reverse order, so
    // the query goes first.
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    // Three entries per triangle, with no sharing of corners.
    std::vector<Vector3> triangles;
    int polygons = 0;
};

// The bits of an index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
// 101) is +x, -y, +z. AppendBox finds the faces by these bits.
std::array<Vector3, 8> Corners(const NavBox& box) {
    std::array<Vector3, 8> out;
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                      (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                      (i & 4) ? box.halfExtents.z : -box.halfExtents.z};
        out[static_cast<size_t>(i)] = box.center + box.rotation * local;
    }
    return out;
}

// Twelve triangles, each wound so that Recast's normal (cross of the first two edges) points out.
void AppendBox(const NavBox& box, std::vector<float>& verts, std::vector<int>& tris) {
    const std::array<Vector3, 8> c = Corners(box);
    // The vertices of all boxes share one array, so the second box's indices start at 8.
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vector3& v : c) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    // Faces by corner bits: the axis bit fixed at 0 or 1.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int bit = 1 << axis;
            const int a = 1 << ((axis + 1) % 3);
            const int b = 1 << ((axis + 2) % 3);
            const int f = side ? bit : 0;
            // Going round the face by changing one bit at a time keeps the corners in order: for
            // +x this gives 1, 3, 7, 5.
            const int quad[4] = {f, f | a, f | a | b, f | b};
            Vector3 outward = box.rotation * (Vector3(axis == 0, axis == 1, axis == 2) * (side ? 1.f : -1.f));
            for (int t = 0; t < 2; ++t) {
                // The quad is split as a fan from its first corner: 0, 1, 2 and then 0, 2, 3.
                int i0 = quad[0], i1 = quad[1 + t], i2 = quad[2 + t];
                Vector3 n = glm::cross(c[static_cast<size_t>(i1)] - c[static_cast<size_t>(i0)],
                                       c[static_cast<size_t>(i2)] - c[static_cast<size_t>(i0)]);
                // Recast judges the slope by the normal's upward part, so a top face wound the
                // other way would not count as walkable.
                if (glm::dot(n, outward) < 0.f) {
                    std::swap(i1, i2);
                }
                tris.insert(tris.end(), {base + i0, base + i1, base + i2});
            }
        }
    }
}

// The box's outline seen from above: the convex hull of its corners on the ground plane.
std::vector<float> Footprint(const NavBox& box) {
    std::array<Vector3, 8> c = Corners(box);
    std::vector<Vector2> pts;
    for (const Vector3& v : c) {
        pts.emplace_back(v.x, v.z);
    }
    // Andrew's monotone chain needs the points sorted by x, then by z, which is stored as y here.
    std::sort(pts.begin(), pts.end(),
              [](const Vector2& p, const Vector2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Dropping points on a straight line (cross 0) also removes duplicates. They are common:
        // the eight corners of an upright box fall on four points, two on each.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) {
            --k;
        }
        hull[k++] = pts[i];
    }
    // The way back adds the other side of the hull. The limit k + 1 keeps it from taking away
    // points of the first side.
    for (size_t i = pts.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.f) {
            --k;
        }
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the point it started from, so that repeated last point is dropped; an
    // upright box leaves four.
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    for (const Vector2& p : hull) {
        // The height is left at 0 because rcMarkConvexPolyArea reads only x and z from the outline
        // and takes the height range separately.
        out.insert(out.end(), {p.x, 0.f, p.y});
    }
    return out;
}

// An obstacle's outline seen from above and the heights it takes out of the walkable surface.
struct ObstacleArea {
    std::vector<float> outline;
    float bottom = 0.f;
    float top = 0.f;
};

// The boxes as Recast's triangles, with the area each is rasterised as, and the obstacles' areas:
// worked out once per build, used by every tile.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    // One per triangle, so a third as long as tris.
    std::vector<unsigned char> areas;
    std::vector<ObstacleArea> obstacles;
};

// Where a tile lies in the grid of the whole surface, which is cellsX by cellsZ cells: the cell its
// heightfield starts at (its border included, so it may lie outside the grid).
struct TileSpot {
    int tileX = 0;
    int tileZ = 0;
    int firstX = 0;
    int firstZ = 0;
    int cellsX = 0;
    int cellsZ = 0;
};

// The Detour data of one tile, whose bounds, border included, are cfg's (data stays null where nothing
// walkable is left in it). False, with the message, when a step fails.
bool BuildTile(const rcConfig& cfg, const NavBuildSettings& s, const TileSpot& spot, const Geometry& geometry,
               unsigned char*& data, int& size, int& polygons, std::string& error) {
    // A context for each tile, so a message holds only the errors of the tile that failed.
    BuildContext ctx;
    auto fail = [&](const char* step) {
        error = std::string("navmesh build failed at ") + step + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    {
        // The heightfield lives only in this block: once the compact form is made from it, its
        // memory is given back before the later steps take theirs.
        std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
        if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
            return fail("the heightfield");
        }
        // Every tile is given all triangles; Recast clips them to the tile's bounds.
        if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), static_cast<int>(geometry.verts.size() / 3),
                                  geometry.tris.data(), geometry.areas.data(), static_cast<int>(geometry.tris.size() / 3),
                                  *hf, cfg.walkableClimb)) {
            return fail("rasterising");
        }
        // Columns past the surface's grid are left empty, as if the heightfield ended there: the
        // filters then see a drop at the volume's rim and the erosion keeps agents a radius inside
        // it, wherever the tiles end.
        for (int z = 0; z < hf->height; ++z) {
            for (int x = 0; x < hf->width; ++x) {
                // Example: a grid 100 cells wide makes two tiles of 50. With a border of 5 the
                // second starts at cell 45, so its columns 55 to 59 are cells 100 to 104, past the
                // rim, and are emptied.
                const int gx = spot.firstX + x, gz = spot.firstZ + z;
                if (gx < 0 || gx >= spot.cellsX || gz < 0 || gz >= spot.cellsZ) {
                    hf->spans[x + z * hf->width] = nullptr; // its spans go with the heightfield's pools
                }
            }
        }
        // This filter can make low steps walkable again. The next two take out ledges and places
        // without headroom, so they have to come after it.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
            return fail("the compact heightfield");
        }
    }
    // Obstacles lose their whole footprint, tops included, before the erosion keeps agents a
    // radius away from its rim.
    for (const ObstacleArea& o : geometry.obstacles) {
        // The range reaches a climb below the box and two cells above it, so that the floor around
        // its foot and its top, rounded to cells, both fall inside. A box from 0 to 1 with climb
        // 0.3 and cell height 0.1 clears -0.3 to 1.2.
        rcMarkConvexPolyArea(&ctx, o.outline.data(), static_cast<int>(o.outline.size() / 3), o.bottom - s.maxClimb,
                             o.top + cfg.ch * 2.f, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return fail("eroding");
    }
    // The regions are grown from the distance field, so it has to be built after the last change
    // to the areas. The border gets no polygons; it only lets the tile see its surroundings.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("the regions");
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    {
        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
            return fail("the contours");
        }
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
            return fail("the polygons");
        }
    }
    // The detail mesh takes its heights from the compact heightfield, which is why that one is
    // kept until this step is done.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        return fail("the detail mesh");
    }
    chf.reset();
    // An empty tile is no failure: data stays null and Build goes on to the next tile.
    if (pmesh->npolys == 0) {
        return true;
    }
    // Detour's vertex indices are 16 bits wide, with 0xffff kept as a marker, and it would refuse
    // such a tile. Testing here gives a message that tells what to change.
    if (pmesh->nverts >= 0xffff) {
        error = "the mesh has too many vertices: use a larger cell size";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // A polygon without flags is passed over by the query filter, so only walkable ones are
        // ever found or crossed.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WALK_FLAG : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, while cfg holds them in cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = spot.tileX;
    // Detour counts its tiles along x and y; its y runs along the world's z.
    params.tileY = spot.tileZ;
    // The polygon mesh's bounds leave the border out, unlike cfg's, so neighbouring tiles meet
    // edge to edge instead of overlapping.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the data belongs to the caller, who must hand it to a mesh or release it with
    // dtFree.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        data = nullptr;
        error = "navmesh build failed at the Detour data";
        return false;
    }
    polygons = pmesh->npolys;
    return true;
}

// Runs on a thread of its own, so it works from its arguments alone and reports failure as null
// with a message in error.
std::unique_ptr<BuiltMesh> Build(const NavBuildSettings& s, const std::vector<NavBox>& boxes, std::string& error) {
    // Written as "not greater than zero", the tests of the three sizes refuse a NaN as well.
    if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || !(s.agentHeight > 0.f) || s.agentRadius < 0.f ||
        s.maxClimb < 0.f) {
        error = "cell size, cell height and agent height must be positive, radius and climb not negative";
        return nullptr;
    }
    Geometry g;
    Vector3 lo(INF), hi(-INF);
    int walkables = 0;
    for (const NavBox& box : boxes) {
        // The number of triangles before this box: 12 for the second box, whose indices then start
        // 36 entries into tris.
        size_t first = g.tris.size() / 3;
        AppendBox(box, g.verts, g.tris);
        // Obstacles keep the null area. They are still rasterised, so they take headroom from a
        // floor beneath them.
        g.areas.resize(g.tris.size() / 3, RC_NULL_AREA);
        if (!box.obstacle) {
            ++walkables;
            // Marks only this box's triangles, and of those only the ones no steeper than
            // maxSlope: on an upright box just the two of its top.
            rcMarkWalkableTriangles(nullptr, s.maxSlope, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                                    g.tris.data() + first * 3, static_cast<int>(g.tris.size() / 3 - first),
                                    g.areas.data() + first);
        }
        const std::array<Vector3, 8> corners = Corners(box);
        for (const Vector3& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        if (box.obstacle) {
            // The inverted range lets the first corner set both ends.
            ObstacleArea& o = g.obstacles.emplace_back(ObstacleArea{Footprint(box), INF, -INF});
            for (const Vector3& c : corners) {
                o.bottom = std::min(o.bottom, c.y);
                o.top = std::max(o.top, c.y);
            }
        }
    }
    if (walkables == 0) {
        error = "no walkable collider within its volume";
        return nullptr;
    }
    // The grid covers what is there, within the surface's volume.
    lo = glm::max(lo, s.boundsMin);
    hi = glm::min(hi, s.boundsMax);
    // The height may be zero, as with a flat floor, but the ground area may not.
    if (!(lo.x < hi.x) || !(lo.z < hi.z) || !(lo.y <= hi.y)) {
        error = "no walkable collider within its volume";
        return nullptr;
    }
    // Reaches an agent's height above the top, so that a box sticking out over the volume still
    // counts for the headroom below it.
    hi.y += s.agentHeight;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius are rounded up and climb down, so rounding errs towards less walkable
    // ground. With cells of 0.25 both ways, height 1.8 becomes 8 cells (from 7.2), climb 0.3
    // becomes 1 (from 1.2) and radius 0.4 becomes 2 (from 1.6).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Twelve world units expressed in cells: 24 at a cell size of 0.5.
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // In cells: isolated regions below 64 are dropped, and regions below 400 are merged into a
    // neighbour where that works. At a cell size of 0.2, 64 cells cover 2.56 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices a Detour polygon can have; a larger number would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    // Enough cells past a tile's edges for the erosion and the regions to see what lies beyond.
    cfg.borderSize = cfg.walkableRadius + 3;
    int gridWidth = 0, gridHeight = 0;
    rcCalcGridSize(&lo.x, &hi.x, cfg.cs, &gridWidth, &gridHeight);
    // The product is taken in 64 bits, as two large sides could overflow an int before the
    // comparison.
    if (static_cast<int64_t>(gridWidth) * gridHeight > 4096 * 4096) {
        error = "the volume holds too many cells for its cell size";
        return nullptr;
    }
    // The fewest tiles of at most MAX_TILE_CELLS a side, all of one size, that cover the grid.
    const int tilesX = (gridWidth + MAX_TILE_CELLS - 1) / MAX_TILE_CELLS;
    const int tilesZ = (gridHeight + MAX_TILE_CELLS - 1) / MAX_TILE_CELLS;
    // Rounded up, so the last tile may be narrower: 200 cells need 3 tiles of 67, and the last one
    // has 66.
    const int tileCellsX = (gridWidth + tilesX - 1) / tilesX;
    const int tileCellsZ = (gridHeight + tilesZ - 1) / tilesZ;

    // A polygon's reference holds its tile and its index in 22 bits.
    int tileBits = 0;
    // Counts the bits that number the tiles; the rest of the 22 number polygons. Nine tiles take 4
    // bits, which leaves 18, or 262144 polygons a tile. Detour needs the other ten bits of a
    // 32-bit reference for its salt and refuses to start with fewer.
    while ((1 << tileBits) < tilesX * tilesZ) {
        ++tileBits;
    }
    dtNavMeshParams meshParams{};
    // Tile (0, 0) starts at the corner of the grid, and Detour finds the tile of a point from this
    // origin and the tile size.
    rcVcopy(meshParams.orig, &lo.x);
    meshParams.tileWidth = static_cast<float>(tileCellsX) * cfg.cs;
    meshParams.tileHeight = static_cast<float>(tileCellsZ) * cfg.cs;
    meshParams.maxTiles = tilesX * tilesZ;
    meshParams.maxPolys = 1 << (22 - tileBits);
    auto out = std::make_unique<BuiltMesh>();
    out->mesh.reset(dtAllocNavMesh());
    if (!out->mesh || dtStatusFailed(out->mesh->init(&meshParams))) {
        error = "navmesh build failed at the Detour mesh";
        return nullptr;
    }
    // Tile by tile, so that what a build holds while it runs is a tile's worth of cells.
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            // The border moves the start back and is added on both sides. With 200 cells, tiles of
            // 67 and a border of 5, the third tile starts at 134 - 5 = 129 and is 66 + 10 = 76
            // cells wide.
            TileSpot spot{tx, tz, tx * tileCellsX - cfg.borderSize, tz * tileCellsZ - cfg.borderSize, gridWidth,
                          gridHeight};
            cfg.width = std::min(tileCellsX, gridWidth - tx * tileCellsX) + cfg.borderSize * 2;
            cfg.height = std::min(tileCellsZ, gridHeight - tz * tileCellsZ) + cfg.borderSize * 2;
            rcVcopy(cfg.bmin, &lo.x);
            rcVcopy(cfg.bmax, &hi.x);
            // Worked out from the grid's origin instead of the tile before, so that all tiles lie
            // on the same cell lines and their edges match.
            cfg.bmin[0] = lo.x + static_cast<float>(spot.firstX) * cfg.cs;
            cfg.bmin[2] = lo.z + static_cast<float>(spot.firstZ) * cfg.cs;
            cfg.bmax[0] = cfg.bmin[0] + static_cast<float>(cfg.width) * cfg.cs;
            cfg.bmax[2] = cfg.bmin[2] + static_cast<float>(cfg.height) * cfg.cs;
            unsigned char* data = nullptr;
            int size = 0;
            int polygons = 0;
            if (!BuildTile(cfg, s, spot, g, data, size, polygons, error)) {
                return nullptr;
            }
            if (!data) {
                continue; // nothing walkable in this tile
            }
            // Further polygons would have numbers that do not fit the bits set aside for them. The
            // mesh has not taken the data yet, so it is released here.
            if (polygons > meshParams.maxPolys) {
                dtFree(data);
                error = "a tile has more polygons than its references can tell apart: use a larger cell size";
                return nullptr;
            }
            // With DT_TILE_FREE_DATA the mesh frees the data later, but only once it has accepted
            // the tile; on failure it is still ours to free.
            if (dtStatusFailed(out->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                error = "navmesh build failed at the Detour mesh";
                return nullptr;
            }
            out->polygons += polygons;
        }
    }
    // Walkable boxes may still give no mesh, for example when the erosion by the agent's radius
    // eats up a narrow floor.
    if (out->polygons == 0) {
        error = "nothing walkable is left for agents of this radius and height";
        return nullptr;
    }
    out->query.reset(dtAllocNavMeshQuery());
    if (!out->query || dtStatusFailed(out->query->init(out->mesh.get(), MAX_QUERY_NODES))) {
        error = "navmesh build failed at the query";
        return nullptr;
    }
    const dtNavMesh& nav = *out->mesh;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        // Slots of tiles that were left out as empty have no header.
        if (!tile || !tile->header) {
            continue;
        }
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
                continue;
            }
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three corner indices and one of edge
                // flags.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below the polygon's vertex count are its own corners; the others
                    // count on into the detail vertices. With 5 corners and a vertBase of 10,
                    // index 6 is detail vertex 11.
                    const float* v = tri[k] < p.vertCount
                                         ? &tile->verts[p.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - p.vertCount) * 3];
                    out->triangles.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
    return out;
}

// The lower limits keep odd settings from reaching the crowd: the ranges below are multiples of
// the radius and would be zero with it. A radius of 0.4 gives a query range of 3.2 and an
// optimisation range of 12.
dtCrowdAgentParams CrowdParams(const NavAgentParams& p) {
    dtCrowdAgentParams c{};
    c.radius = std::max(p.radius, 0.01f);
    c.height = std::max(p.height, 0.01f);
    c.maxAcceleration = std::max(p.acceleration, 0.f);
    c.maxSpeed = std::max(p.speed, 0.f);
    c.collisionQueryRange = c.radius * 8.f;
    c.pathOptimizationRange = c.radius * 30.f;
    // No separation: it pushes agents apart over the whole query range, so neighbours standing at
    // their destinations would never arrive. Avoidance and the crowd's collisions keep them apart.
    c.separationWeight = 0.f;
    c.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    // Slot 0 is the one whose sampling MakeCrowd sets.
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = 0;
    return c;
}

// Adds up straight pieces, starting with the one from the given point to the first corner. No
// corners give 0.
float PathLength(const Vector3& from, const float* corners, int count) {
    float length = 0.f;
    Vector3 at = from;
    for (int i = 0; i < count; ++i) {
        Vector3 c(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        length += glm::length(c - at);
        at = c;
    }
    return length;
}

} // namespace

struct NavSpace::Impl {
    struct Surface {
        Id id = NONE;
        NavBuildSettings settings;
        std::unique_ptr<BuiltMesh> built;
        // Declared after the mesh it walks on, so it is destroyed before it.
        std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
        // A crowd's size is fixed when it is made; Seat asks for a larger one when it is full.
        int capacity = 0;
        // Left at Detour's defaults, which accept any polygon that has a flag set.
        dtQueryFilter filter;
        // The counterpart of Agent::surface: Seat, Unseat and Reseat change both together.
        std::vector<Id> agents;
    };
    struct Agent {
        Id id = NONE;
        Id surface = NONE;
        int index = -1; // in the surface's crowd
        NavAgentParams params;
        Vector3 position{0.f};    // while in no crowd
        Vector3 destination{0.f}; // on the mesh once planned
        Vector3 requested{0.f};   // as the caller gave it
        bool hasDestination = false;
        bool stopped = false;
        bool arrived = false;
    };

    // Elements of a map stay where they are while others come and go, so pointers from FindSurface
    // and FindAgent hold until that very entry is erased.
    std::map<Id, std::unique_ptr<Surface>> surfaces;
    std::map<Id, Agent> agents;
    // Shared by surfaces and agents and only counted up, so the id of something removed finds
    // nothing instead of a newcomer.
    Id nextId = 1;

    Surface* FindSurface(Id id) const {
        auto it = surfaces.find(id);
        return it == surfaces.end() ? nullptr : it->second.get();
    }
    Agent* FindAgent(Id id) {
        auto it = agents.find(id);
        return it == agents.end() ? nullptr : &it->second;
    }
    const Agent* FindAgent(Id id) const {
        auto it = agents.find(id);
        return it == agents.end() ? nullptr : &it->second;
    }

    // Null for an agent in no crowd, which the callers treat as an agent that stands still.
    const dtCrowdAgent* CrowdAgent(const Agent& a) const {
        Surface* s = FindSurface(a.surface);
        return s && a.index >= 0 ? s->crowd->getAgent(a.index) : nullptr;
    }
    dtCrowdAgent* EditableCrowdAgent(const Agent& a) const {
        Surface* s = FindSurface(a.surface);
        return s && a.index >= 0 ? s->crowd->getEditableAgent(a.index) : nullptr;
    }

    // While an agent is seated, a.position is out of date; Unseat and Reseat copy the crowd's
    // value back into it.
    Vector3 Position(const Agent& a) const {
        const dtCrowdAgent* ca = CrowdAgent(a);
        return ca ? Vector3(ca->npos[0], ca->npos[1], ca->npos[2]) : a.position;
    }

    bool Nearest(const Surface& s, const Vector3& p, dtPolyRef& ref, Vector3& out) const {
        ref = 0;
        float nearest[3];
        // The search also succeeds when it finds nothing, so the reference is tested and not the
        // status. In that case the output point is left untouched.
        s.built->query->findNearestPoly(&p.x, SNAP_EXTENTS, &s.filter, &ref, nearest);
        if (!ref) {
            return false;
        }
        out = Vector3(nearest[0], nearest[1], nearest[2]);
        return true;
    }

    void MakeCrowd(Surface& s, int capacity) {
        s.crowd.reset(dtAllocCrowd());
        s.capacity = capacity;
        // The crowd sizes its neighbour grid and its own search for the mesh by this radius, hence
        // the lower limit: an agent radius of 0.4 gives 1, one of 0.8 gives 1.6.
        s.crowd->init(capacity, std::max(s.settings.agentRadius * 2.f, 1.f), s.built->mesh.get());
        // Sampling the avoidance velocities is most of a crowd step: 5 directions on 2 rings, one
        // pass (11 samples) instead of Detour's 70 still steers people around each other.
        dtObstacleAvoidanceParams avoidance = *s.crowd->getObstacleAvoidanceParams(0);
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 1;
        s.crowd->setObstacleAvoidanceParams(0, &avoidance);
    }

    // Asks the crowd for the way to the destination.
    void Request(Surface& s, Agent& a) {
        dtPolyRef ref = 0;
        Vector3 target;
        // With no mesh near the destination it is given up, so AgentHasDestination turns false.
        if (!Nearest(s, a.destination, ref, target)) {
            a.hasDestination = false;
            s.crowd->resetMoveTarget(a.index);
            return;
        }
        // From here on the destination is the point on the mesh. The requested point stays as it
        // was given, because SetAgentDestination compares repeated calls with it.
        a.destination = target;
        a.arrived = false;
        s.crowd->requestMoveTarget(a.index, ref, &target.x);
    }

    void Seat(Surface& s, Agent& a, const Vector3* velocity = nullptr) {
        Vector3 p = a.position;
        dtPolyRef ref = 0;
        Vector3 snapped;
        // The crowd looks for the mesh in a box of its own, which can be smaller than
        // SNAP_EXTENTS, so the point is moved onto the mesh first. When nothing is near, the agent
        // still joins, and the crowd marks it invalid, which AgentOnMesh reports.
        if (Nearest(s, p, ref, snapped)) {
            p = snapped;
        }
        dtCrowdAgentParams params = CrowdParams(a.params);
        int index = s.crowd->addAgent(&p.x, &params);
        if (index < 0) {
            // A negative index means the crowd is full. Growing moves everyone in s.agents into a
            // crowd twice the size, 32 to 64 for instance; this agent is not in that list yet, so
            // it is not added twice.
            Grow(s, s.capacity * 2);
            index = s.crowd->addAgent(&p.x, &params);
            if (index < 0) {
                return; // out of memory: it stays in no crowd
            }
        }
        a.surface = s.id;
        a.index = index;
        s.agents.push_back(a.id);
        // Reseat passes the old velocity so that walkers do not start again from rest; after a
        // warp there is none.
        if (velocity) {
            dtVcopy(s.crowd->getEditableAgent(index)->vel, &velocity->x);
        }
        // The new crowd knows nothing of an earlier target, so it is asked for again, unless the
        // agent is meant to stand.
        if (a.hasDestination && !a.stopped && !a.arrived) {
            Request(s, a);
        }
    }

    void Unseat(Agent& a) {
        Surface* s = FindSurface(a.surface);
        if (!s) {
            return;
        }
        // Saved before the slot is given up, as the position is gone with it. The destination is
        // left alone, so the agent goes on towards it when seated again.
        a.position = Position(a);
        s->crowd->removeAgent(a.index);
        std::erase(s->agents, a.id);
        a.surface = NONE;
        a.index = -1;
    }

    // Moves every agent of the surface into a new crowd (over a new mesh, or with more room),
    // keeping positions, velocities and destinations.
    void Reseat(Surface& s, std::unique_ptr<BuiltMesh> mesh, int capacity) {
        struct Saved {
            Id id;
            Vector3 velocity;
        };
        // Everything worth keeping is read out of the old crowd before that crowd is destroyed.
        std::vector<Saved> saved;
        for (Id id : s.agents) {
            Agent& a = agents.at(id);
            const dtCrowdAgent* ca = s.crowd->getAgent(a.index);
            a.position = Vector3(ca->npos[0], ca->npos[1], ca->npos[2]);
            saved.push_back({id, Vector3(ca->vel[0], ca->vel[1], ca->vel[2])});
            a.index = -1;
        }
        s.agents.clear();
        // The crowd points into the mesh, so it has to go before the mesh is replaced.
        s.crowd.reset();
        if (mesh) {
            s.built = std::move(mesh);
        }
        MakeCrowd(s, capacity);
        for (const Saved& k : saved) {
            Seat(s, agents.at(k.id), &k.velocity);
        }
    }

    // A null mesh means that the present one stays; only the crowd is made anew.
    void Grow(Surface& s, int capacity) { Reseat(s, nullptr, std::max(capacity, 4)); }

    // Length of the rest of the path; complete is false when only its first corners were looked at.
    float Remaining(const Agent& a, bool full) const {
        // Gives 0 without a destination and INF while no distance can be told. With full false,
        // the result may cover only the corners the crowd keeps at hand, which is a lower bound.
        if (!a.hasDestination) {
            return 0.f;
        }
        Surface* s = FindSurface(a.surface);
        dtCrowdAgent* ca = EditableCrowdAgent(a);
        if (!s || !ca || ca->state == DT_CROWDAGENT_STATE_INVALID) {
            return INF;
        }
        Vector3 p(ca->npos[0], ca->npos[1], ca->npos[2]);
        // On arrival the crowd's target was dropped, so there is no path left to measure and the
        // straight distance has to do.
        if (a.arrived) {
            return glm::length(a.destination - p);
        }
        // Stopping dropped the crowd's target as well, so the way is searched afresh, which costs
        // more than reading a corridor.
        if (a.stopped) {
            std::vector<Vector3> corners;
            if (!Path(*s, p, a.destination, corners)) {
                return INF;
            }
            float length = 0.f;
            for (size_t i = 1; i < corners.size(); ++i) {
                length += glm::length(corners[i] - corners[i - 1]);
            }
            return length;
        }
        if (ca->targetState != DT_CROWDAGENT_TARGET_VALID) {
            return INF;
        }
        // The crowd keeps just the next few corners. When the last of them carries the end flag,
        // they are the whole way.
        if (ca->ncorners > 0 && (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            return PathLength(p, ca->cornerVerts, ca->ncorners);
        }
        // No corner ahead, so the straight line to the corridor's target is measured.
        if (ca->ncorners == 0) {
            const float* t = ca->corridor.getTarget();
            return glm::length(Vector3(t[0], t[1], t[2]) - p);
        }
        if (!full) {
            return PathLength(p, ca->cornerVerts, ca->ncorners);
        }
        float verts[MAX_CORNERS * 3];
        unsigned char flags[MAX_CORNERS];
        dtPolyRef polys[MAX_CORNERS];
        int n = ca->corridor.findCorners(verts, flags, polys, MAX_CORNERS, s->built->query.get(), &s->filter);
        return PathLength(p, verts, n);
    }

    bool Path(const Surface& s, const Vector3& from, const Vector3& to, std::vector<Vector3>& out) const {
        out.clear();
        dtPolyRef startRef = 0, endRef = 0;
        Vector3 start, end;
        // Both ends are moved onto the mesh first, so the corners can start and finish a little
        // away from the points that were asked for.
        if (!Nearest(s, from, startRef, start) || !Nearest(s, to, endRef, end)) {
            return false;
        }
        dtNavMeshQuery& q = *s.built->query;
        dtPolyRef polys[MAX_PATH_POLYS];
        int count = 0;
        if (dtStatusFailed(q.findPath(startRef, endRef, &start.x, &end.x, &s.filter, polys, &count, MAX_PATH_POLYS)) ||
            count == 0) {
            return false;
        }
        // The search got only part of the way. The path then ends at the point of its last polygon
        // nearest to the goal, and the result is still true.
        if (polys[count - 1] != endRef) {
            float closest[3];
            q.closestPointOnPoly(polys[count - 1], &end.x, closest, nullptr);
            end = Vector3(closest[0], closest[1], closest[2]);
        }
        float verts[MAX_CORNERS * 3];
        int n = 0;
        // Turns the corridor of polygons into the corners of the tightest line through it, with
        // start and end among them, up to MAX_CORNERS.
        q.findStraightPath(&start.x, &end.x, polys, count, verts, nullptr, nullptr, &n, MAX_CORNERS);
        for (int i = 0; i < n; ++i) {
            out.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
        }
        return n > 0;
    }
};

NavSpace::NavSpace() : _impl(std::make_unique<Impl>()) {}

NavSpace::~NavSpace() = default;

NavSpace::Id NavSpace::AddSurface(const NavBuildSettings& settings, const std::vector<NavBox>& boxes,
                                  std::string& error) {
    // A batch of one that is waited for, so this and later builds take the same path through
    // FinishBuilds.
    std::vector<NavSurfaceBuild> builds(1);
    builds[0].settings = settings;
    builds[0].boxes = boxes;
    BuildSurfaces(builds);
    error = std::move(builds[0].error);
    return builds[0].result;
}

bool NavSpace::RebuildSurface(Id surface, const NavBuildSettings& settings, const std::vector<NavBox>& boxes,
                              std::string& error) {
    // Asked first, so that an unknown id does not cost a whole build.
    if (!_impl->FindSurface(surface)) {
        error = "no such surface";
        return false;
    }
    std::vector<NavSurfaceBuild> builds(1);
    builds[0].surface = surface;
    builds[0].settings = settings;
    builds[0].boxes = boxes;
    BuildSurfaces(builds);
    error = std::move(builds[0].error);
    return builds[0].result != NONE;
}

struct NavBuildBatch::State {
    std::vector<NavSurfaceBuild> builds;
    std::vector<std::unique_ptr<BuiltMesh>> meshes;
    // One thread per build; each writes only its own mesh and error.
    std::vector<std::future<void>> threads;

    // Unlike get(), wait() does not rethrow what a build threw, so it can be used from the
    // destructor.
    void Wait() {
        for (std::future<void>& f : threads) {
            f.wait();
        }
    }
};

NavBuildBatch::NavBuildBatch(std::unique_ptr<State> state) : _state(std::move(state)) {}

// A batch that is dropped without FinishBuilds waits here, since its threads still write into the
// state; its meshes are then discarded.
NavBuildBatch::~NavBuildBatch() {
    if (_state) {
        _state->Wait();
    }
}

void NavSpace::BuildSurfaces(std::vector<NavSurfaceBuild>& builds) {
    builds = FinishBuilds(BeginBuilds(std::move(builds)));
}

std::unique_ptr<NavBuildBatch> NavSpace::BeginBuilds(std::vector<NavSurfaceBuild> builds) {
    auto state = std::make_unique<NavBuildBatch::State>();
    state->builds = std::move(builds);
    // Sized before the first thread starts: growing it later would move the elements the threads
    // write to.
    state->meshes.resize(state->builds.size());
    // The threads keep this plain pointer. It stays good when the state moves into the batch,
    // because only the owner changes and not the address.
    NavBuildBatch::State* st = state.get();
    for (size_t i = 0; i < st->builds.size(); ++i) {
        // Without launch::async the work could be put off until get() and would then hold up the
        // caller.
        st->threads.push_back(std::async(std::launch::async, [st, i] {
            st->meshes[i] = Build(st->builds[i].settings, st->builds[i].boxes, st->builds[i].error);
        }));
    }
    return std::unique_ptr<NavBuildBatch>(new NavBuildBatch(std::move(state)));
}

std::vector<NavSurfaceBuild> NavSpace::FinishBuilds(std::unique_ptr<NavBuildBatch> batch) {
    NavBuildBatch::State& st = *batch->_state;
    // All builds are waited for before the first mesh goes in, so an exception from one of them
    // leaves the surfaces as they were.
    for (std::future<void>& f : st.threads) {
        f.get(); // rethrows what a build threw
    }
    st.threads.clear();
    std::vector<NavSurfaceBuild>& builds = st.builds;
    std::vector<std::unique_ptr<BuiltMesh>>& meshes = st.meshes;
    for (size_t i = 0; i < builds.size(); ++i) {
        NavSurfaceBuild& b = builds[i];
        b.result = NONE;
        // The build has left its reason in error. A surface that was to be rebuilt keeps its mesh,
        // crowd and settings.
        if (!meshes[i]) {
            continue;
        }
        if (b.surface == NONE) {
            auto s = std::make_unique<Impl::Surface>();
            // Ids are given in the order of the batch, whichever thread was done first.
            s->id = _impl->nextId++;
            s->settings = b.settings;
            s->built = std::move(meshes[i]);
            _impl->MakeCrowd(*s, std::max(b.settings.maxAgents, 4));
            b.result = s->id;
            _impl->surfaces.emplace(s->id, std::move(s));
        } else if (Impl::Surface* s = _impl->FindSurface(b.surface)) {
            s->settings = b.settings;
            // The capacity does not shrink on a rebuild: a crowd that grew from 32 to 64 keeps 64,
            // so those already seated fit again.
            _impl->Reseat(*s, std::move(meshes[i]), std::max({b.settings.maxAgents, s->capacity, 4}));
            b.result = b.surface;
        } else {
            // The surface was removed while its new mesh was being made.
            b.error = "no such surface";
        }
    }
    // builds is a reference into the batch's state, so without the move the whole list, boxes
    // included, would be copied.
    return std::move(builds);
}

void NavSpace::RemoveSurface(Id surface) {
    Impl::Surface* s = _impl->FindSurface(surface);
    if (!s) {
        return;
    }
    // Walks over a copy, because Unseat erases from the surface's own list. The agents live on in
    // no crowd, where the surface last had them.
    for (Id id : std::vector<Id>(s->agents)) {
        _impl->Unseat(_impl->agents.at(id));
    }
    _impl->surfaces.erase(surface);
}

bool NavSpace::HasSurface(Id surface) const {
    return _impl->FindSurface(surface) != nullptr;
}

// Tests the volume of the last build, edges included, not the mesh: a point inside can still be
// far from walkable ground.
bool NavSpace::SurfaceContains(Id surface, const Vector3& p) const {
    const Impl::Surface* s = _impl->FindSurface(surface);
    if (!s) {
        return false;
    }
    const Vector3& lo = s->settings.boundsMin;
    const Vector3& hi = s->settings.boundsMax;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

int NavSpace::SurfacePolygonCount(Id surface) const {
    const Impl::Surface* s = _impl->FindSurface(surface);
    return s ? s->built->polygons : 0;
}

// The reference holds until the surface is rebuilt or removed; an unknown id gives a shared empty
// list.
const std::vector<Vector3>& NavSpace::SurfaceTriangles(Id surface) const {
    static const std::vector<Vector3> none;
    const Impl::Surface* s = _impl->FindSurface(surface);
    return s ? s->built->triangles : none;
}

bool NavSpace::NearestPoint(Id surface, const Vector3& point, Vector3& out) const {
    const Impl::Surface* s = _impl->FindSurface(surface);
    dtPolyRef ref = 0;
    return s && _impl->Nearest(*s, point, ref, out);
}

bool NavSpace::FindPath(Id surface, const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    const Impl::Surface* s = _impl->FindSurface(surface);
    corners.clear();
    return s && _impl->Path(*s, from, to, corners);
}

NavSpace::Id NavSpace::AddAgent(const Vector3& position, const NavAgentParams& params) {
    Impl::Agent a;
    a.id = _impl->nextId++;
    a.position = position;
    a.params = params;
    // The agent starts in no crowd and stands still until SetAgentSurface seats it.
    _impl->agents.emplace(a.id, a);
    return a.id;
}

void NavSpace::RemoveAgent(Id agent) {
    if (Impl::Agent* a = _impl->FindAgent(agent)) {
        // Frees the crowd's slot and the entry in the surface's list, which Step would otherwise
        // still look up.
        _impl->Unseat(*a);
        _impl->agents.erase(agent);
    }
}

bool NavSpace::HasAgent(Id agent) const {
    return _impl->FindAgent(agent) != nullptr;
}

void NavSpace::SetAgentSurface(Id agent, Id surface) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a || a->surface == surface) {
        return;
    }
    // Leaves the old crowd first, as an agent has only one index. If the new surface is unknown,
    // it stays in none, at its last position.
    _impl->Unseat(*a);
    if (Impl::Surface* s = _impl->FindSurface(surface)) {
        _impl->Seat(*s, *a);
    }
}

NavSpace::Id NavSpace::AgentSurface(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    return a ? a->surface : NONE;
}

void NavSpace::SetAgentParams(Id agent, const NavAgentParams& params) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return;
    }
    // Kept in either case, because Seat makes the crowd's parameters from this copy.
    a->params = params;
    if (Impl::Surface* s = _impl->FindSurface(a->surface)) {
        dtCrowdAgentParams p = CrowdParams(params);
        s->crowd->updateAgentParameters(a->index, &p);
    }
}

bool NavSpace::SetAgentDestination(Id agent, const Vector3& destination) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return false;
    }
    // Callers that set the same destination every frame must not restart the search every frame.
    if (a->hasDestination && glm::length(destination - a->requested) < 1e-3f) {
        // The same point was asked for before, within a millimetre. The test uses the caller's
        // point, since the one on the mesh may lie far from it.
        const dtCrowdAgent* ca = _impl->CrowdAgent(*a);
        if (a->arrived) {
            // Still there unless pushed away since.
            const float reach = std::max(a->params.stoppingDistance, ARRIVAL_TOLERANCE);
            // The extra 0.01 gives some slack: with a reach of 0.5 an agent up to 0.51 away still
            // counts as there. One pushed further sets off again below.
            if (glm::length(_impl->Position(*a) - a->destination) <= reach + 0.01f) {
                return true;
            }
        } else if (!ca || a->stopped ||
                   (ca->targetState != DT_CROWDAGENT_TARGET_FAILED && ca->targetState != DT_CROWDAGENT_TARGET_NONE)) {
            // Nothing to restart: the way is known or being searched, or the agent is stopped or
            // in no crowd and will ask when that ends. Only a failed or missing target falls
            // through to a new request.
            return true;
        }
    }
    a->requested = destination;
    a->destination = destination;
    a->hasDestination = true;
    a->arrived = false;
    // Without a surface the destination is kept untested, and Seat asks for the way once there is
    // a mesh.
    Impl::Surface* s = _impl->FindSurface(a->surface);
    if (s && !a->stopped) {
        _impl->Request(*s, *a);
    } else if (s) {
        // A stopped agent asks the crowd for nothing yet; SetAgentStopped does so when it is let
        // go.
        dtPolyRef ref = 0;
        Vector3 snapped;
        a->hasDestination = _impl->Nearest(*s, destination, ref, snapped);
        a->destination = snapped;
    }
    return a->hasDestination;
}

void NavSpace::ClearAgentDestination(Id agent) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return;
    }
    a->hasDestination = false;
    a->arrived = false;
    if (Impl::Surface* s = _impl->FindSurface(a->surface)) {
        s->crowd->resetMoveTarget(a->index);
    }
}

bool NavSpace::AgentHasDestination(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    return a && a->hasDestination;
}

Vector3 NavSpace::AgentDestination(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    return a ? a->destination : Vector3(0.f);
}

void NavSpace::SetAgentStopped(Id agent, bool stopped) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a || a->stopped == stopped) {
        return;
    }
    a->stopped = stopped;
    Impl::Surface* s = _impl->FindSurface(a->surface);
    if (!s) {
        return;
    }
    // Only the crowd's target is dropped. The destination stays, so that letting the agent go can
    // ask for the way again from wherever it then stands.
    if (stopped) {
        s->crowd->resetMoveTarget(a->index);
    } else if (a->hasDestination && !a->arrived) {
        _impl->Request(*s, *a);
    }
}

void NavSpace::WarpAgent(Id agent, const Vector3& position) {
    Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return;
    }
    // Looked up before Unseat clears the agent's surface, so that it can be seated there again.
    Impl::Surface* s = _impl->FindSurface(a->surface);
    _impl->Unseat(*a);
    a->position = position;
    // An agent that had arrived is no longer there, so Seat has to plan the way from the new
    // place.
    if (a->hasDestination) {
        a->arrived = false;
    }
    if (s) {
        _impl->Seat(*s, *a);
    }
}

Vector3 NavSpace::AgentPosition(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    return a ? _impl->Position(*a) : Vector3(0.f);
}

bool NavSpace::AgentOnMesh(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    const dtCrowdAgent* ca = a ? _impl->CrowdAgent(*a) : nullptr;
    // An agent can be in a crowd and yet off the mesh, when none was near as it was seated.
    return ca && ca->state != DT_CROWDAGENT_STATE_INVALID;
}

Vector3 NavSpace::AgentVelocity(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    const dtCrowdAgent* ca = a ? _impl->CrowdAgent(*a) : nullptr;
    return ca ? Vector3(ca->vel[0], ca->vel[1], ca->vel[2]) : Vector3(0.f);
}

bool NavSpace::AgentPathPending(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    const dtCrowdAgent* ca = a ? _impl->CrowdAgent(*a) : nullptr;
    if (!ca || !a->hasDestination || a->stopped || a->arrived) {
        return false;
    }
    // The stages before the crowd has an answer. A valid or failed target is no longer pending.
    return ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavSpace::AgentArrived(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    return a && a->hasDestination && a->arrived;
}

float NavSpace::AgentRemainingDistance(Id agent) const {
    const Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return INF;
    }
    // A way still being searched reports INF, so a caller waiting for a small distance is not told
    // too early that the agent is close.
    return AgentPathPending(agent) ? INF : _impl->Remaining(*a, true);
}

void NavSpace::AgentPath(Id agent, std::vector<Vector3>& out) const {
    out.clear();
    const Impl::Agent* a = _impl->FindAgent(agent);
    if (!a) {
        return;
    }
    Vector3 p = _impl->Position(*a);
    // The agent's position comes first, even when there is no way to show; NavSystem::CollectPaths
    // relies on that.
    out.push_back(p);
    Impl::Surface* s = _impl->FindSurface(a->surface);
    dtCrowdAgent* ca = _impl->EditableCrowdAgent(*a);
    if (!s || !ca || !a->hasDestination || a->arrived) {
        return;
    }
    if (a->stopped) {
        std::vector<Vector3> corners;
        if (_impl->Path(*s, p, a->destination, corners)) {
            // The first corner is the start, which is in the list already.
            out.insert(out.end(), corners.begin() + 1, corners.end());
        }
        return;
    }
    if (ca->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return;
    }
    float verts[MAX_CORNERS * 3];
    unsigned char flags[MAX_CORNERS];
    dtPolyRef polys[MAX_CORNERS];
    int n = ca->corridor.findCorners(verts, flags, polys, MAX_CORNERS, s->built->query.get(), &s->filter);
    for (int i = 0; i < n; ++i) {
        out.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    }
}

void NavSpace::Step(float dt) {
    if (!(dt > 0.f)) {
        return;
    }
    for (auto& [id, s] : _impl->surfaces) {
        if (s->agents.empty()) {
            continue;
        }
        // Avoidance samples velocities whether or not anyone is near; an agent whose last step found
        // no neighbour follows its corridor, which already keeps clear of the obstacles.
        for (Id agentId : s->agents) {
            // The neighbours are those of the last step, so avoidance comes back one step after
            // somebody enters the range.
            const Impl::Agent& a = _impl->agents.at(agentId);
            dtCrowdAgent* ca = s->crowd->getEditableAgent(a.index);
            const unsigned char flags = ca->nneis > 0 ? ca->params.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE
                                                      : ca->params.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE;
            ca->params.updateFlags = flags;
        }
        // Plans, steers and moves every agent of this surface; the states read below are the ones
        // it leaves behind.
        s->crowd->update(dt, nullptr);
        for (Id agentId : s->agents) {
            Impl::Agent& a = _impl->agents.at(agentId);
            if (!a.hasDestination || a.stopped || a.arrived || AgentPathPending(agentId)) {
                continue;
            }
            const dtCrowdAgent* ca = s->crowd->getAgent(a.index);
            if (ca->targetState != DT_CROWDAGENT_TARGET_VALID) {
                continue;
            }
            // The first corners give a lower bound; the whole path is measured only near the end.
            float reach = std::max(a.params.stoppingDistance, ARRIVAL_TOLERANCE);
            // The cheap bound is tested first. With a reach of 0.5, a bound of 3 settles it, while
            // one of 0.4 has the whole corridor measured, since the way may wind on behind the
            // corners at hand.
            if (_impl->Remaining(a, false) <= reach && _impl->Remaining(a, true) <= reach) {
                a.arrived = true;
                // Without a target the crowd stops steering the agent. The destination stays set,
                // so AgentArrived can report it.
                s->crowd->resetMoveTarget(a.index);
            }
        }
    }
}

size_t NavSpace::surfaceCount() const {
    return _impl->surfaces.size();
}

size_t NavSpace::agentCount() const {
    return _impl->agents.size();
}

} // namespace meadow::detail
