#pragma once
// GLSL 3.30 core sources of the renderer's programs. The mesh, impostor and UI sources
// take their "#version" line (and TEXTURED, for the variant that samples a texture)
// from the program that compiles them.

namespace engine::render::shaders {

// The light on a surface of normal `n`, put before the lit vertex sources (meshes and
// impostors): sky and ground light by how far the normal faces up, and the sun with a
// half-Lambert falloff, which keeps the side away from it soft, as a casual look wants.
inline constexpr const char* kLighting = R"(
uniform vec3 uSunDirection;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
vec3 Light(vec3 n) {
    float sun = dot(n, -uSunDirection) * 0.5 + 0.5;
    return mix(uGround, uSky, n.y * 0.5 + 0.5) + uSun * (sun * sun * 0.75);
}
)";

// Objects come from an instance buffer, six texels each. Each draw instance is a
// cluster of `uCopies` copies of the mesh (aCopy tells them apart), so the software
// rasteriser's per-instance cost is paid once per cluster, not once per object.
// Light (kLighting) is worked out per vertex: flat-coloured primitives look the same
// with it, and every value passed to the fragments costs the software rasteriser.
// The source is compiled twice: with TEXTURED defined for objects with a texture.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCopy;
uniform mat4 uViewProjection;
uniform samplerBuffer uInstances;
uniform int uFirst;
uniform int uCount;
uniform int uCopies;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    int object = gl_InstanceID * uCopies + int(aCopy);
    if (object >= uCount) {
        // A copy past the last object: put it behind the near plane, where it is clipped.
        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
        vColor = vec4(0.0);
#ifdef TEXTURED
        vUv = vec2(0.0);
#endif
        return;
    }
    int base = (uFirst + object) * 6;
    vec4 r0 = texelFetch(uInstances, base);
    vec4 r1 = texelFetch(uInstances, base + 1);
    vec4 r2 = texelFetch(uInstances, base + 2);
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProjection * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    // The inverse transpose of a rotation times a scale is the matrix divided by the
    // squared scale per axis: no per-vertex inverse needed.
    vec3 c0 = vec3(r0.x, r1.x, r2.x), c1 = vec3(r0.y, r1.y, r2.y), c2 = vec3(r0.z, r1.z, r2.z);
    vec3 s = aNormal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-12));
    vec3 n = normalize(c0 * s.x + c1 * s.y + c2 * s.z);
    vec3 light = Light(n);
    vec4 albedo = texelFetch(uInstances, base + 3);
    float lit = texelFetch(uInstances, base + 5).x;
    vColor = vec4(albedo.rgb * mix(vec3(1.0), light, lit), albedo.a);
#ifdef TEXTURED
    vec4 uvTransform = texelFetch(uInstances, base + 4);
    vUv = aUv * uvTransform.xy + uvTransform.zw;
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
)";

// Particles are points, one vertex each, sized in pixels by their distance.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(iPositionSize.xyz, 1.0);
    gl_PointSize = max(iPositionSize.w * uPixelsPerUnit / max(gl_Position.w, 1e-6), 1.0);
    vColor = iColor;
}
)";
// A soft round dot, worked out per fragment (cheaper than sampling a texture in software).
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(gl_PointCoord * 2.0 - 1.0);
    float a = vColor.a * clamp((1.0 - r) * 2.2, 0.0, 1.0);
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// Impostors are camera-facing quads cut to the primitive's outline. Like meshes they
// come in clusters of quads (aCopy tells them apart) whose objects are read from an
// instance buffer of three texels each: centre and half width; colour and lit flag;
// half height and shape.
inline constexpr const char* kImpostorVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in float aCopy;
uniform mat4 uViewProjection;
uniform samplerBuffer uInstances;
uniform int uFirst;
uniform int uCopies;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec3 vColor;
flat out int vShape;
flat out float vAspect;
void main() {
    int base = (uFirst + gl_InstanceID * uCopies + int(aCopy)) * 3;
    vec4 centre = texelFetch(uInstances, base);
    vec4 color = texelFetch(uInstances, base + 1);
    vec4 more = texelFetch(uInstances, base + 2);
    vec3 world = centre.xyz + uRight * (aCorner.x * 2.0 * centre.w) + uUp * (aCorner.y * 2.0 * more.x);
    // The surface faces the camera, turning up towards the top edge.
    vec3 n = normalize(normalize(cross(uRight, uUp)) + vec3(0.0, aCorner.y * 1.6, 0.0));
    vColor = color.rgb * mix(vec3(1.0), Light(n), color.a);
    vLocal = aCorner * 2.0;
    vShape = int(more.y + 0.5);
    vAspect = centre.w / max(more.x, 1e-6);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kImpostorFragment = R"(
in vec2 vLocal;
in vec3 vColor;
flat in int vShape;
flat in float vAspect;  // half width over half height
out vec4 fragColor;
void main() {
    vec2 p = vLocal;  // -1..1 across the quad, y up
    bool inside = true;
    if (vShape == 1) {
        inside = dot(p, p) <= 1.0;
    } else if (vShape == 2) {
        // Half discs of the quad's width at both ends.
        float a = min(vAspect, 1.0), straight = 1.0 - a;
        inside = abs(p.y) <= straight || length(vec2(p.x, (abs(p.y) - straight) / a)) <= 1.0;
    } else if (vShape == 3) {
        inside = abs(p.x) <= (1.0 - p.y) * 0.5;
    }
    if (!inside) discard;
    fragColor = vec4(vColor, 1.0);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadiusX;
layout(location = 2) in vec2 iRadiusZStrength;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aCorner * 2.0;
    vStrength = iRadiusZStrength.y;
    vec3 world = iCentreRadiusX.xyz + vec3(aCorner.x * 2.0 * iCentreRadiusX.w, 0.0, aCorner.y * 2.0 * iRadiusZStrength.x);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vStrength * (1.0 - smoothstep(0.3, 1.0, r));
    if (a < 0.004) discard;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocalHalf;     // offset from the rect's centre, half size
layout(location = 4) in vec3 aRadiusBorderFill;
layout(location = 5) in vec4 aClip;
layout(location = 6) in vec2 aRadial;           // start turn, +1 clockwise / -1 counter-clockwise
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocalHalf;
out vec3 vShape;
out vec4 vClip;
out vec2 vRadial;
void main() {
    vUv = aUv;
    vRadial = aRadial;
    vColor = aColor;
    vLocalHalf = aLocalHalf;
    vShape = aRadiusBorderFill;
    vClip = aClip;
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocalHalf;
in vec3 vShape;
in vec4 vClip;
in vec2 vRadial;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
#ifdef TEXTURED
    vec4 c = vColor * texture(uTexture, vUv);
#else
    vec4 c = vColor;
#endif
    float radius = vShape.x;
    vec2 q = abs(vLocalHalf.xy) - vLocalHalf.zw + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;  // signed distance to the edge
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.y > 0.0) coverage *= clamp(0.5 + d + vShape.y, 0.0, 1.0);
    if (vShape.z < 1.0) {
        // Turns clockwise from 12 o'clock, then from the start, in the fill's direction.
        float turn = atan(vLocalHalf.x, vLocalHalf.y) / 6.2831853;
        float t = fract(vRadial.y * (turn - vRadial.x) + 1.0);
        if (t > vShape.z) discard;
    }
    c.a *= coverage;
    if (c.a < 0.002) discard;
    fragColor = c;
}
)";

}  // namespace engine::render::shaders
