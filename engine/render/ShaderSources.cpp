#include "engine/render/ShaderSources.h"

namespace meadow {

namespace {

// Per-vertex mesh data at 0..2, per-instance model matrix at 3..6 and colour at 7.
const char* const INPUTS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform float u_time;
)";

// Normal matrix from cross products of the model's axes (the cofactor matrix): exact under
// non-uniform scale and much cheaper than an inverse per vertex.
const char* const NORMAL = R"(
vec3 worldNormal(mat4 model, vec3 n) {
    vec3 x = model[0].xyz;
    vec3 y = model[1].xyz;
    vec3 z = model[2].xyz;
    vec3 r = cross(y, z) * n.x + cross(z, x) * n.y + cross(x, y) * n.z;
    return dot(x, cross(y, z)) < 0.0 ? -r : r;
}
)";

// Lighting and fog are worked out per vertex: the fragments of a full-screen ground cost a
// software rasteriser most of the frame, and on these flat-faced low-poly meshes per-pixel
// lighting looks the same. What varies inside a face (stripes, ripples) stays per fragment.
// The instance's colour is the same at every vertex, so colour x light interpolates exactly as
// light alone does: v_lit carries the product, and only the shaders that change the colour per
// fragment read the two apart (each varying a fragment shader reads costs the rasteriser per pixel).
const char* const VARYINGS_OUT = R"(
out vec4 v_lit;
out vec4 v_color;
out vec3 v_light;
out float v_fog;
out vec3 v_world;
out vec3 v_local;
out float v_up;
)";

const char* const VARYINGS_IN = R"(
in vec4 v_lit;
in vec4 v_color;
in vec3 v_light;
in float v_fog;
in vec3 v_world;
in vec3 v_local;
in float v_up;
uniform vec3 u_fogColor;
out vec4 o_color;

vec3 fog(vec3 color) {
    return mix(color, u_fogColor, clamp(v_fog, 0.0, 1.0));
}
)";

const char* const LIGHTING = R"(
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec2 u_fogRange;

// Hemisphere ambient plus a wrapped sun: soft, bright shading without dark sides.
vec3 lightAt(vec3 n) {
    float ndl = dot(n, u_lightDir);
    float sun = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    return ambient + u_lightColor * sun;
}

// The fog grows with the depth along the view (clip w), which is linear across a triangle, so
// interpolating it is exact; it is clamped per fragment.
float fogAt(float depth) {
    return (depth - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001);
}
)";

const char* const SURFACE_MAIN_BEGIN = R"(
void main() {
    vec3 local = a_position;
    vec4 world = a_model * vec4(local, 1.0);
    vec3 shadeScale = vec3(1.0);
)";

// Growth scales the shape along its own y from its lowest point (and narrows it while it is
// below a quarter grown); the push bends the upper part of each plant away from up to two
// pushers ("_PlayerPosition" with "_PushForce", "_DogPosition"), strongest near them and at the
// tips. A force of 35 leans a tip about half the plant's height. A plant baked from parts grows
// and bends as one shape.
const char* const CROP_VERTEX = R"(
uniform float u_growth;
uniform vec2 u_meshRangeY;
uniform vec4 u_push0;
uniform vec4 u_push1;
uniform float u_pushRadius;

vec2 pushOffset(vec4 pusher, vec3 world) {
    vec2 d = world.xz - pusher.xz;
    float dist = length(d);
    float falloff = 1.0 - smoothstep(0.0, u_pushRadius, dist);
    vec2 dir = dist > 0.0001 ? d / dist : vec2(0.0);
    return dir * clamp(pusher.w * 0.015, 0.0, 0.9) * falloff;
}

// A plant baked from parts (CropMesh) keeps each part's tint, as 8-bit channels in -(1 + n) of
// its u, and the height along the part in its v.
vec3 partTint(float u) {
    float n = -u - 1.0;
    float r = floor(n / 65536.0);
    float g = floor((n - r * 65536.0) / 256.0);
    float b = n - r * 65536.0 - g * 256.0;
    return vec3(r, g, b) / 255.0;
}
)";

// The plants (each part of a baked plant) darken toward the base.
const char* const CROP_MAIN = R"(
    float span = max(u_meshRangeY.y - u_meshRangeY.x, 0.0001);
    float t = clamp((a_position.y - u_meshRangeY.x) / span, 0.0, 1.0);
    local.y = u_meshRangeY.x + (a_position.y - u_meshRangeY.x) * u_growth;
    // Sprouts start thin as well, so an ungrown plant leaves no flat footprint on the ground.
    local.xz *= clamp(u_growth * 4.0, 0.0, 1.0);
    world = a_model * vec4(local, 1.0);
    float plantHeight = span * length(a_model[1].xyz) * u_growth;
    vec2 bend = (pushOffset(u_push0, world.xyz) + pushOffset(u_push1, world.xyz)) * t * plantHeight;
    world.xz += bend;
    world.y -= length(bend) * 0.35 * t;
    bool baked = a_uv.x < 0.0;
    shadeScale = vec3(mix(0.72, 1.12, baked ? a_uv.y : t));
    if (baked) {
        shadeScale *= partTint(a_uv.x);
    }
)";

const char* const SURFACE_MAIN_END = R"(
    vec3 n = normalize(worldNormal(a_model, a_normal));
    gl_Position = u_viewProj * world;
    v_light = lightAt(n) * shadeScale;
    v_color = a_color;
    v_lit = vec4(a_color.rgb * v_light, a_color.a);
    v_fog = fogAt(gl_Position.w);
    v_world = world.xyz;
    v_local = a_position * vec3(length(a_model[0].xyz), length(a_model[1].xyz), length(a_model[2].xyz));
    v_up = step(0.5, n.y);
}
)";

const char* const LIT_FRAGMENT = R"(
void main() {
    o_color = vec4(fog(v_lit.rgb), v_lit.a);
}
)";

// Where no fog can show, the fragments take the lit colour as it is: one input less to
// interpolate, which a software rasteriser pays for at every pixel and in every triangle's setup.
const char* const FOGLESS_FRAGMENT = R"(
void main() {
    o_color = v_lit;
}
)";

// Stripes across the belt's local Z, measured in world units so that they keep their width on a
// stretched belt, on its top only; the texture offset scrolls them.
const char* const BELT_FRAGMENT = R"(
uniform vec2 u_offset;
uniform vec3 u_stripeColor;
uniform float u_stripesPerUnit;
void main() {
    float s = fract(v_local.z * u_stripesPerUnit - u_offset.y);
    float stripe = smoothstep(0.42, 0.5, s) - smoothstep(0.92, 1.0, s);
    vec3 albedo = mix(v_color.rgb, u_stripeColor, stripe * v_up);
    o_color = vec4(fog(albedo * v_light), v_color.a);
}
)";

const char* const WATER_FRAGMENT = R"(
uniform float u_time;
void main() {
    float w = sin(v_world.x * 1.7 + u_time * 1.3) * sin(v_world.z * 1.3 - u_time * 1.1);
    float w2 = sin((v_world.x + v_world.z) * 0.9 - u_time * 0.8);
    float glint = smoothstep(0.55, 0.95, w * 0.7 + w2 * 0.3);
    vec3 albedo = mix(v_color.rgb, vec3(1.0), glint * 0.35);
    o_color = vec4(fog(albedo * v_light), v_color.a);
}
)";

} // namespace

std::string ShaderSources::SurfaceVertex(ShaderKind kind) {
    std::string s = std::string(INPUTS) + NORMAL + VARYINGS_OUT + LIGHTING;
    if (kind == ShaderKind::Crop) {
        s += CROP_VERTEX;
    }
    s += SURFACE_MAIN_BEGIN;
    if (kind == ShaderKind::Crop) {
        s += CROP_MAIN;
    }
    s += SURFACE_MAIN_END;
    return s;
}

std::string ShaderSources::SurfaceFragment(ShaderKind kind, bool fog) {
    std::string s = VARYINGS_IN;
    if (!fog && FoglessForm(kind)) {
        return s + FOGLESS_FRAGMENT;
    }
    switch (kind) {
    case ShaderKind::Belt:
        return s + BELT_FRAGMENT;
    case ShaderKind::Water:
        return s + WATER_FRAGMENT;
    default:
        return s + LIT_FRAGMENT;
    }
}

// Soft round spots: blob shadows lying on the ground and camera-facing particles, both blended the
// same way, so that one program and one driver state draw them. The instance's matrix places the
// unit quad (columns 0, 1 and 3: the quad is flat) and its column 2 gives the spot's shape: x where
// the falloff begins (0 at the centre, 1 at the rim), y the alpha at or below which a pixel is left
// out. The instance's colour is the spot's.
std::string ShaderSources::SpotVertex() {
    return std::string(INPUTS) + R"(
out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_shape;
void main() {
    v_uv = a_uv * 2.0 - 1.0;
    v_color = a_color;
    v_shape = a_model[2].xy;
    gl_Position = u_viewProj * (a_model[0] * a_position.x + a_model[1] * a_position.y + a_model[3]);
}
)";
}

std::string ShaderSources::SpotFragment() {
    return R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_shape;
out vec4 o_color;
void main() {
    float r = length(v_uv);
    float a = (1.0 - smoothstep(v_shape.x, 1.0, r)) * v_color.a;
    if (a <= v_shape.y) {
        discard;
    }
    o_color = vec4(v_color.rgb, a);
}
)";
}

} // namespace meadow
