/*
 * Draws the world and then a GUI list with one shader program. Create builds the program and
 * uploads the built-in meshes. DrawScene clears the target, draws lit meshes with depth and then
 * sorted sprites; DrawGui draws on top in screen coordinates, without depth. Both use State, which
 * holds the uniform locations, a stream buffer for quads built on the fly, and caches of textures
 * and glyph atlases that fill on first use and are emptied by DropStale once their owners are
 * gone. GL keeps its settings between calls, so one entry's or pass's state reaches the next
 * unless it is set again.
 */
#include "engine/backend/GlRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/backend/GlApi.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/gui/DrawGeometry.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/gui/Font.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/platform/Quality.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {

// One shader for everything (after the prelude of the GL in use): vertex colour x tint x texture,
// optionally Lambert-lit.
constexpr const char* kVertexShader = R"(attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_mvp;
uniform mat3 u_normalMatrix;
uniform vec4 u_uvTransform;
varying vec2 v_uv;
varying vec4 v_color;
varying vec3 v_normal;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
  v_color = a_color;
  v_normal = u_normalMatrix * a_normal;
}
)";

// u_useTexture and u_lit are switches compared with 0.5. u_toLight must have unit length, since
// only the normal is normalised here. Lighting scales the colour and leaves alpha alone.
constexpr const char* kFragmentShader = R"(uniform sampler2D u_texture;
uniform float u_useTexture;
uniform float u_lit;
uniform vec4 u_tint;
uniform vec3 u_toLight;
uniform vec3 u_ambientColor;
uniform vec3 u_diffuseColor;
varying vec2 v_uv;
varying vec4 v_color;
varying vec3 v_normal;
void main() {
  vec4 c = u_tint * v_color;
  if (u_useTexture > 0.5) c *= texture2D(u_texture, v_uv);
  if (u_lit > 0.5) {
    float d = max(dot(normalize(v_normal), u_toLight), 0.0);
    c.rgb *= u_ambientColor + u_diffuseColor * d;
  }
  gl_FragColor = c;
}
)";

// Fixed attribute slots: Create binds the shader's names to them and UseBoundVertices fills them,
// so one layout serves all the buffers.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kColor = 3 };

// Position, normal, texture coordinate and colour, interleaved as twelve floats. UseBoundVertices
// describes this layout to GL, and brace-initialised vertices depend on the field order, so a
// change here must be carried into both.
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
  float r, g, b, a;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Plain GL names, copied freely; the renderer's destructor deletes the buffers.
struct GpuMesh {
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei count = 0;
};

// The colour is white so that the tint uniform alone decides the mesh's colour.
Vertex MakeVertex(Vector3 p, Vector3 n, float u, float v) {
  return {p.x, p.y, p.z, n.x, n.y, n.z, u, v, 1, 1, 1, 1};
}

// `right` and `up` are whole edges, not unit vectors, and the texture's (0, 0) lies at `origin`.
void AddQuad(MeshData& mesh, Vector3 origin, Vector3 right, Vector3 up, Vector3 normal) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back(MakeVertex(origin, normal, 0, 0));
  mesh.vertices.push_back(MakeVertex(origin + right, normal, 1, 0));
  mesh.vertices.push_back(MakeVertex(origin + right + up, normal, 1, 1));
  mesh.vertices.push_back(MakeVertex(origin + up, normal, 0, 1));
  // Indices are offset by the vertices already there: a second quad has base 4 and adds 4, 5, 6
  // and 4, 6, 7.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

MeshData Cube() {
  MeshData m;
  // Each face seen from outside: right x up = the outward normal in a left-handed frame.
  AddQuad(m, {-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front (-z)
  AddQuad(m, {0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // back
  AddQuad(m, {0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
  AddQuad(m, {-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
  AddQuad(m, {-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // top
  AddQuad(m, {-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // bottom
  return m;
}

// A surface of revolution about y from a profile of (radius, height, normal radius, normal y).
MeshData Lathe(const std::vector<std::array<float, 4>>& profile) {
  // The profile needs at least two points, because the texture coordinate below divides by size -
  // 1.
  constexpr int kSlices = 32;
  MeshData m;
  for (std::size_t ring = 0; ring < profile.size(); ++ring) {
    const auto [radius, y, nr, ny] = profile[ring];
    // One column more than there are slices: the last repeats the first position with u = 1, so
    // the texture does not run backwards across the seam.
    for (int i = 0; i <= kSlices; ++i) {
      const float phi = 2.0f * Mathf::PI * static_cast<float>(i) / kSlices;
      const float c = std::cos(phi), s = std::sin(phi);
      m.vertices.push_back(MakeVertex(
          {radius * c, y, radius * s}, {nr * c, ny, nr * s}, static_cast<float>(i) / kSlices,
          1.0f - static_cast<float>(ring) / static_cast<float>(profile.size() - 1)));
    }
  }
  const std::uint32_t stride = kSlices + 1;
  for (std::uint32_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (std::uint32_t i = 0; i < kSlices; ++i) {
      // Joins a ring to the next. With a stride of 33, ring 1 at slice 0 has a = 33 and b = 66,
      // giving triangles 33, 66, 34 and 34, 66, 67.
      const std::uint32_t a = ring * stride + i, b = a + stride;
      for (std::uint32_t index : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(index);
    }
  }
  return m;
}

// Rings of a half-sphere of radius 0.5 from the pole at theta0 to theta1, raised by yOffset.
void AddCap(std::vector<std::array<float, 4>>& profile, float theta0, float theta1, float yOffset) {
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    // Both ends are included, so a cap adds nine rings. At t = 0 the radius is 0 and the ring
    // shrinks to the pole; at PI / 2 it is the full 0.5.
    const float t = theta0 + (theta1 - theta0) * static_cast<float>(i) / kSteps;
    profile.push_back({0.5f * std::sin(t), yOffset + 0.5f * std::cos(t), std::sin(t), std::cos(t)});
  }
}

// The equator ring appears twice at the same place; the strip between the two has no area.
MeshData Sphere() {
  std::vector<std::array<float, 4>> profile;
  AddCap(profile, 0, Mathf::PI / 2, 0);
  AddCap(profile, Mathf::PI / 2, Mathf::PI, 0);
  return Lathe(profile);
}

// Two units tall, one wide: a cylinder of height 1 between two half-spheres.
MeshData Capsule() {
  std::vector<std::array<float, 4>> profile;
  // The caps end at y = 0.5 and start again at y = -0.5, so the strip that Lathe puts between
  // those rings is the cylinder. The poles lie at 1 and -1.
  AddCap(profile, 0, Mathf::PI / 2, 0.5f);
  AddCap(profile, Mathf::PI / 2, Mathf::PI, -0.5f);
  return Lathe(profile);
}

MeshData Plane() {
  MeshData m;
  // Ten units square around the origin, facing up, with the texture spread once over the whole.
  AddQuad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
  return m;
}

MeshData Quad() {
  MeshData m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  return m;
}

// Returns 0 and fills `log` when the source is refused; the shader is already deleted then. A log
// longer than the buffer is cut off.
GLuint Compile(GLenum kind, const char* source, std::string& log) {
  const GLuint shader = glCreateShader(kind);
  // GL joins the two strings, so the version line comes first, as GLSL demands. The null length
  // array below means both end in a zero byte.
  const std::array<const char*, 2> parts{gl::kShaderPrelude, source};
  glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> text{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Normal matrix: the inverse transpose of the model's 3x3, so scaled objects shade right.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
  // An object stretched by 2 along x has its normals' x halved, which keeps them at right angles
  // to the surface. The shader normalises the result.
  const Matrix4x4 n = model.inverse().transpose();
  // The first index runs fastest, the column order GL reads when its transpose flag is off.
  return {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
}

// What the GPU copy was made from. The weak pointer does not keep the texture alive; it tells when
// the copy is stale or the address belongs to another texture.
struct TextureEntry {
  std::weak_ptr<const Texture2D> texture;
  GLuint id = 0;
  std::uint64_t version = 0;
  int limit = 0;  // the master texture limit it was uploaded under
};

// The glyph's rectangle in the atlas, in texels, and the bitmap's offset from the pen position.
struct GlyphSlot {
  int x = 0, y = 0, width = 0, height = 0;
  int offsetX = 0, offsetY = 0;
};

// Glyphs of one font, style and size, packed in rows into one texture.
struct GlyphAtlas {
  static constexpr int kSize = 512;
  std::weak_ptr<Font> font;
  GLuint id = 0;
  // Where the next glyph goes, and the tallest glyph of the current row, which decides where the
  // following row starts.
  int penX = 0, penY = 0, rowHeight = 0;
  std::unordered_map<char32_t, GlyphSlot> glyphs;
};

using AtlasKey = std::tuple<const Font*, int, int>;  // font, size in quarter pixels, style

}  // namespace

// Everything the renderer holds in GL. Nothing here frees itself: GlRenderer's destructor and
// DropStale delete the names.
struct GlRenderer::State {
  GLuint program = 0;
  GLint uMvp = -1, uNormalMatrix = -1, uUvTransform = -1, uTexture = -1, uUseTexture = -1,
        uLit = -1, uTint = -1, uToLight = -1, uAmbient = -1, uDiffuse = -1;
  std::map<PrimitiveMesh, GpuMesh> meshes;
  GLuint streamVbo = 0;
  // Keyed by address for quick lookup; an address can be reused, so an entry counts only while its
  // weak pointer still leads to the same texture.
  std::unordered_map<const Texture2D*, TextureEntry> textures;
  std::map<AtlasKey, GlyphAtlas> atlases;

  // Points the attributes at the bound GL_ARRAY_BUFFER. GL takes a byte offset into the buffer
  // in the pointer argument; it is formed from an integer, since offsetting a null pointer is
  // undefined.
  static void UseBoundVertices() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [](std::size_t offset) {
      return reinterpret_cast<const void*>(offset);  // NOLINT(performance-no-int-to-ptr): GL's API
    };
    // GL records the buffer bound at this moment along with the pointers, so this has to run again
    // after each change of vertex buffer.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, nx)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
  }

  void SetTint(const Color& c) { glUniform4f(uTint, c.r, c.g, c.b, c.a); }

  // An id of 0 draws untextured. Wrapping is stored in the texture, and one image may serve both a
  // repeating mesh and a clamped sprite, so it is set on each use.
  void SetTexture(GLuint id, bool repeat) {
    glUniform1f(uUseTexture, id != 0 ? 1.0f : 0.0f);
    if (id == 0) return;
    glBindTexture(GL_TEXTURE_2D, id);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }

  // The GPU copy of `texture`, uploaded now if it is new or its pixels changed since.
  GLuint TextureFor(const TexturePtr& texture) {
    // No texture or an empty one gives 0, which SetTexture takes as untextured.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
    auto& entry = textures[texture.get()];
    // A dead texture's address may have been reused by a new one: then this is a new texture.
    const bool same = !entry.texture.expired() && entry.texture.lock() == texture;
    const int limit = Quality::masterTextureLimit();
    // The copy is reused while the texture, its version and the quality limit are all as they were
    // at upload.
    if (entry.id != 0 && same && entry.version == texture->version() && entry.limit == limit)
      return entry.id;
    // A changed texture keeps its GL name; glTexImage2D below replaces the contents and the size.
    if (entry.id == 0) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are bottom-up, as GL's t axis goes: uploaded as they are. Each level of the master
    // texture limit halves both sides; the GPU copy is all that shrinks, the pixels stay.
    std::optional<Texture2D> reduced;
    if (limit > 0) reduced = texture->Reduced(limit);
    // `reduced` must outlive this reference, so it is declared outside the condition.
    const Texture2D& upload = reduced ? *reduced : *texture;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, upload.width(), upload.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, upload.rgba().data());
    entry.texture = texture;
    entry.version = texture->version();
    entry.limit = limit;
    return entry.id;
  }

  GlyphAtlas& AtlasFor(const FontPtr& font, float size, FontStyle style) {
    // Sizes are rounded to a quarter pixel: 13.0 and 13.1 both give 52 and share an atlas, whose
    // glyphs keep the size at which they were first rasterised.
    const AtlasKey key{font.get(), static_cast<int>(std::lround(size * 4.0f)),
                       static_cast<int>(style)};
    auto& atlas = atlases[key];
    if (atlas.id != 0 && atlas.font.lock() != font) {  // an old font's address, reused
      // The GL texture is kept and packing restarts; forgetting the slots is enough, because new
      // glyphs overwrite the old texels.
      atlas.glyphs.clear();
      atlas.penX = atlas.penY = atlas.rowHeight = 0;
    }
    atlas.font = font;
    if (atlas.id == 0) {
      glGenTextures(1, &atlas.id);
      glBindTexture(GL_TEXTURE_2D, atlas.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Reserves storage without pixels; Glyph uploads into it piece by piece.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    }
    return atlas;
  }

  // The atlas slot of a glyph, rasterised now if needed. When the atlas is full it starts over,
  // after `flush` has drawn the quads that still use the old slots.
  template <class Flush>
  const GlyphSlot* Glyph(GlyphAtlas& atlas, const Font& font, char32_t cp, float size,
                         FontStyle style, Flush&& flush) {
    // The returned pointer lasts until the atlas starts over, so a caller must finish with it
    // before asking for the next glyph.
    if (auto it = atlas.glyphs.find(cp); it != atlas.glyphs.end()) return &it->second;
    const GlyphBitmap bitmap = font.Rasterize(cp, size, style);
    // Too big for even an empty atlas. Checked before anything is flushed or cleared; the caller
    // leaves the glyph out.
    if (bitmap.width + 1 > GlyphAtlas::kSize || bitmap.height + 1 > GlyphAtlas::kSize)
      return nullptr;
    // With penX = 500 a glyph 20 wide would need 521 texels of 512, so it opens a new row below
    // the tallest glyph of this one.
    if (atlas.penX + bitmap.width + 1 > GlyphAtlas::kSize) {
      atlas.penX = 0;
      atlas.penY += atlas.rowHeight;
      atlas.rowHeight = 0;
    }
    if (atlas.penY + bitmap.height + 1 > GlyphAtlas::kSize) {
      // The flush must come before the reset: the waiting quads point at texels that the next
      // uploads overwrite.
      flush();
      atlas.glyphs.clear();
      atlas.penX = atlas.penY = atlas.rowHeight = 0;
    }
    GlyphSlot slot{atlas.penX,    atlas.penY,     bitmap.width,
                   bitmap.height, bitmap.offsetX, bitmap.offsetY};
    // An empty glyph such as a space uploads nothing but still gets a slot, so it is not
    // rasterised again.
    if (bitmap.width > 0 && bitmap.height > 0) {
      // White texels with the coverage as alpha, so that the tint gives the text its colour.
      std::vector<std::uint8_t> rgba(bitmap.alpha.size() * 4, 255);
      for (std::size_t i = 0; i < bitmap.alpha.size(); ++i) rgba[i * 4 + 3] = bitmap.alpha[i];
      glBindTexture(GL_TEXTURE_2D, atlas.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.width, slot.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, rgba.data());
    }
    // The spare texel keeps linear filtering at a glyph's edge from reaching its neighbour.
    atlas.penX += bitmap.width + 1;
    atlas.rowHeight = std::max(atlas.rowHeight, bitmap.height + 1);
    return &(atlas.glyphs[cp] = slot);
  }

  // Replaces the stream buffer's contents and draws them as triangles at once. The program, the
  // uniforms and the enabled attributes must already be set.
  void DrawStream(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    UseBoundVertices();
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  }

  void DrawOne(const engine::DrawEntry& e, float screenHeight, float scaleX, float scaleY);
  void DrawText(const engine::DrawEntry& e, const EntryPlacement& placement);
};

namespace {

// Two triangles of a screen quad; corners top-left, top-right, bottom-right, bottom-left.
void PushQuad(std::vector<Vertex>& out, const std::array<Vector2, 4>& p, float u0, float v0,
              float u1, float v1, const Color& c) {
  // The normal is a filler, as screen quads are drawn unlit.
  auto vertex = [&](Vector2 q, float u, float v) {
    out.push_back({q.x, q.y, 0, 0, 0, 1, u, v, c.r, c.g, c.b, c.a});
  };
  // v0 is the top edge's texture coordinate, v1 the bottom's.
  vertex(p[0], u0, v0);
  vertex(p[1], u1, v0);
  vertex(p[2], u1, v1);
  vertex(p[0], u0, v0);
  vertex(p[2], u1, v1);
  vertex(p[3], u0, v1);
}

}  // namespace

// Collects the glyphs' quads and draws them together, in more than one batch when the atlas fills
// up midway. Blending must be on already.
void GlRenderer::State::DrawText(const engine::DrawEntry& e, const EntryPlacement& placement) {
  const FontPtr font = FontOf(e);
  if (!font || !font->hasGlyphs()) return;
  const auto glyphs = LayOutText(e);
  if (glyphs.empty()) return;
  GlyphAtlas& atlas = AtlasFor(font, e.fontSize, e.fontStyle);
  SetTint(e.textColor);
  std::vector<Vertex> vertices;
  // Called by Glyph before it reuses the atlas and once at the end. It empties the list, so no
  // quad is drawn twice.
  auto flush = [&] {
    SetTexture(atlas.id, false);
    DrawStream(vertices);
    vertices.clear();
  };
  const float inv = 1.0f / GlyphAtlas::kSize;
  for (const PlacedGlyph& glyph : glyphs) {
    const GlyphSlot* g = Glyph(atlas, *font, glyph.codepoint, e.fontSize, e.fontStyle, flush);
    // Null means the glyph does not fit the atlas; zero width means it is blank.
    if (g == nullptr || g->width <= 0) continue;
    const float x0 = glyph.pen.x + static_cast<float>(g->offsetX);
    const float y0 = glyph.pen.y + static_cast<float>(g->offsetY);
    const float x1 = x0 + static_cast<float>(g->width), y1 = y0 + static_cast<float>(g->height);
    // Glyph bitmaps are uploaded top row first, so the top edge takes the smaller v, unlike
    // images, whose rows are bottom-up.
    PushQuad(vertices,
             {placement.ToScreen({x0, y0}), placement.ToScreen({x1, y0}),
              placement.ToScreen({x1, y1}), placement.ToScreen({x0, y1})},
             static_cast<float>(g->x) * inv, static_cast<float>(g->y) * inv,
             static_cast<float>(g->x + g->width) * inv, static_cast<float>(g->y + g->height) * inv,
             Color::white());
  }
  flush();
}

void GlRenderer::State::DrawOne(const engine::DrawEntry& e, float screenHeight, float scaleX,
                                float scaleY) {
  if (e.hasClip) {
    // An empty clip hides the whole entry, and glScissor refuses negative sizes.
    if (e.clip.width <= 0 || e.clip.height <= 0) return;
    glEnable(GL_SCISSOR_TEST);
    // The edges are rounded, not the width, so clips that touch on screen still touch in pixels
    // after scaling.
    const float x0 = std::round(e.clip.x * scaleX), x1 = std::round(e.clip.xMax() * scaleX);
    // glScissor counts from the bottom: a clip at y = 10 with height 20 on a 720 high screen at
    // scale 1 covers 690 to 710.
    const float y0 = std::round((screenHeight - e.clip.yMax()) * scaleY);
    const float y1 = std::round((screenHeight - e.clip.y) * scaleY);
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0),
              static_cast<GLsizei>(y1 - y0));
  } else {
    // The previous entry may have left its clip on.
    glDisable(GL_SCISSOR_TEST);
  }
  if (e.alphaBlend)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);

  const EntryPlacement placement(e);
  auto corners = [&](const Rect& r) {
    return std::array<Vector2, 4>{
        placement.ToScreen({r.x, r.y}), placement.ToScreen({r.xMax(), r.y}),
        placement.ToScreen({r.xMax(), r.yMax()}), placement.ToScreen({r.x, r.yMax()})};
  };
  // This may upload and bind a texture, so it comes before SetTexture chooses the one to draw
  // with.
  const GLuint id = TextureFor(e.texture);
  if (id == 0 &&
      e.kind == DrawKind::Box) {  // a box without a background is a solid box of its tint
    std::vector<Vertex> vertices;
    PushQuad(vertices, corners(e.rect), 0, 0, 1, 1, Color::white());
    SetTint(e.tint);
    SetTexture(0, false);
    DrawStream(vertices);
  } else if (id != 0) {
    std::vector<Vertex> vertices;
    // The background's pieces share a texture and a tint, so they go out in one draw call.
    for (const BackgroundQuad& quad : BackgroundQuads(e))
      PushQuad(vertices, corners(quad.rect), quad.u0, quad.vTop, quad.u1, quad.vBottom,
               Color::white());
    SetTint(e.tint);
    SetTexture(id, false);
    DrawStream(vertices);
  }
  if (!e.text.empty() && e.textColor.a > 0.0f) {
    // The glyphs' shape is in their alpha, so text needs blending even when the entry itself
    // turned it off.
    glEnable(GL_BLEND);
    DrawText(e, placement);
  }
}

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

// The GL context that made these objects must still be current here.
GlRenderer::~GlRenderer() {
  for (auto& [mesh, gpu] : s_->meshes) {
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  for (auto& [key, entry] : s_->textures) glDeleteTextures(1, &entry.id);
  for (auto& [key, atlas] : s_->atlases) glDeleteTextures(1, &atlas.id);
  if (s_->streamVbo != 0) glDeleteBuffers(1, &s_->streamVbo);
  if (s_->program != 0) glDeleteProgram(s_->program);
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<GlRenderer> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The version is held times ten, so 20 is reported as "2.0".
  if (gl::Version() < 21)
    return fail("OpenGL 2.1 is needed, the driver offers " + std::to_string(gl::Version() / 10) +
                "." + std::to_string(gl::Version() % 10));
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  State& s = *renderer->s_;
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
  if (vs == 0) return fail("vertex shader: " + log);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, log);
  if (fs == 0) {
    glDeleteShader(vs);
    return fail("fragment shader: " + log);
  }
  // Stored in the state at once, so a failed link below frees the program when `renderer` is
  // destroyed.
  s.program = glCreateProgram();
  glAttachShader(s.program, vs);
  glAttachShader(s.program, fs);
  // Slots take effect at link time, so they must be bound before glLinkProgram.
  glBindAttribLocation(s.program, kPosition, "a_position");
  glBindAttribLocation(s.program, kNormal, "a_normal");
  glBindAttribLocation(s.program, kUv, "a_uv");
  glBindAttribLocation(s.program, kColor, "a_color");
  glLinkProgram(s.program);
  // The program keeps what it linked; the shader objects are no longer needed, whether or not the
  // link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    std::array<char, 1024> text{};
    glGetProgramInfoLog(s.program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return fail(std::string("shader link: ") + text.data());
  }
  // A uniform the driver optimised away gives -1, which the glUniform calls ignore.
  s.uMvp = glGetUniformLocation(s.program, "u_mvp");
  s.uNormalMatrix = glGetUniformLocation(s.program, "u_normalMatrix");
  s.uUvTransform = glGetUniformLocation(s.program, "u_uvTransform");
  s.uTexture = glGetUniformLocation(s.program, "u_texture");
  s.uUseTexture = glGetUniformLocation(s.program, "u_useTexture");
  s.uLit = glGetUniformLocation(s.program, "u_lit");
  s.uTint = glGetUniformLocation(s.program, "u_tint");
  s.uToLight = glGetUniformLocation(s.program, "u_toLight");
  s.uAmbient = glGetUniformLocation(s.program, "u_ambientColor");
  s.uDiffuse = glGetUniformLocation(s.program, "u_diffuseColor");

  const std::pair<PrimitiveMesh, MeshData> meshes[] = {
      {PrimitiveMesh::Cube, Cube()},       {PrimitiveMesh::Sphere, Sphere()},
      {PrimitiveMesh::Capsule, Capsule()}, {PrimitiveMesh::Plane, Plane()},
      {PrimitiveMesh::Quad, Quad()},
  };
  for (const auto& [kind, data] : meshes) {
    GpuMesh gpu;
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // The indices are 32-bit, matching GL_UNSIGNED_INT in DrawScene's draw call.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    gpu.count = static_cast<GLsizei>(data.indices.size());
    s.meshes[kind] = gpu;
  }
  glGenBuffers(1, &s.streamVbo);
  return renderer;
}

void GlRenderer::DrawScene(int drawableWidth, int drawableHeight) {
  State& s = *s_;
  glViewport(0, 0, drawableWidth, drawableHeight);
  // glClear obeys both the scissor and the depth mask, so these are reset first; otherwise part of
  // the old frame or its depth could remain.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // No engine running (a bare window, as in tests): no scene, only the GUI.
  Camera* camera = World::TryCurrent() != nullptr ? Camera::main() : nullptr;
  const Color background = camera ? camera->backgroundColor : Color::black();
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The target has been cleared by now, so the GUI gets a black ground even without a camera.
  if (camera == nullptr) return;

  glUseProgram(s.program);
  for (GLuint a : {kPosition, kNormal, kUv, kColor}) glEnableVertexAttribArray(a);
  glUniform1i(s.uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Both faces are drawn: the world is left-handed and the view flips z, so winding is no guide.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const Transform& eye = camera->transform();
  const float aspect =
      static_cast<float>(drawableWidth) / static_cast<float>(std::max(drawableHeight, 1));
  // The inverse of the camera's placement, with unit scale so that scaling the camera's object
  // does not distort the picture. The z flip turns forward into GL's negative z: a point 5 units
  // ahead ends at z = -5.
  const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) *
                         Matrix4x4::TRS(eye.position(), eye.rotation(), Vector3::one()).inverse();
  const Matrix4x4 viewProjection =
      Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane,
                             camera->farClipPlane) *
      view;

  // Without a light the scene is lit from above and behind the viewer, so shapes still read.
  Vector3 toLight = (Vector3{0.3f, 0.8f, 0.0f} - eye.forward() * 0.5f).normalized();
  // A surface turned away from the light keeps a quarter of its colour.
  Color ambient{0.25f, 0.25f, 0.25f}, diffuse = Color::white();
  if (Light* light = Light::main()) {
    // The light's forward is the way it shines; the shader wants the direction back towards it.
    toLight = (light->transform().forward() * -1.0f).normalized();
    diffuse = light->color * light->intensity;
    ambient = light->color * light->ambient;
  }
  glUniform3f(s.uToLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(s.uAmbient, ambient.r, ambient.g, ambient.b);
  glUniform3f(s.uDiffuse, diffuse.r, diffuse.g, diffuse.b);

  glDisable(GL_BLEND);
  glUniform1f(s.uLit, 1.0f);
  for (MeshRenderer* renderer : World::Current().Listed<MeshRenderer>()) {
    const auto it = s.meshes.find(renderer->mesh);
    // A mesh kind with no uploaded buffers is skipped.
    if (it == s.meshes.end()) continue;
    const Matrix4x4 model = renderer->transform().localToWorldMatrix();
    // Read from right to left: model to world, then to the camera and the screen.
    const Matrix4x4 mvp = viewProjection * model;
    const auto normal = NormalMatrix(model);
    const Material& m = renderer->material;
    glUniformMatrix4fv(s.uMvp, 1, GL_FALSE, mvp.data());
    glUniformMatrix3fv(s.uNormalMatrix, 1, GL_FALSE, normal.data());
    glUniform4f(s.uUvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    s.SetTint(m.color);
    // Mesh textures repeat, so a scale above 1 tiles them.
    s.SetTexture(s.TextureFor(m.mainTexture), true);
    if (m.color.a < 1.0f)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    // Both buffers are bound before the attributes are pointed and the draw is issued, since those
    // calls use whatever is bound. The null pointer in the draw means offset 0 in the index
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.ibo);
    s.UseBoundVertices();
    glDrawElements(GL_TRIANGLES, it->second.count, GL_UNSIGNED_INT, nullptr);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  // Sprites: unlit, blended, farthest first, without writing depth so they do not hide each other.
  struct Queued {
    float depth;
    SpriteRenderer* renderer;
  };
  std::vector<Queued> sprites;
  for (SpriteRenderer* renderer : World::Current().Listed<SpriteRenderer>()) {
    // Sprites without an image are dropped here, so the drawing loop can dereference both
    // pointers.
    if (!renderer->sprite || !renderer->sprite->texture()) continue;
    // Depth is the view-space z, negative in front of the camera: -20 is farther than -5, so
    // ascending order is farthest first.
    sprites.push_back({view.MultiplyPoint3x4(renderer->transform().position()).z, renderer});
  }
  // Stable, so sprites at equal depth keep the world's order and do not swap between frames.
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](const Queued& a, const Queued& b) { return a.depth < b.depth; });
  glUniform1f(s.uLit, 0.0f);
  glUniform4f(s.uUvTransform, 1, 1, 0, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The lighting is off; the identity replaces the last mesh's normal matrix.
  glUniformMatrix3fv(s.uNormalMatrix, 1, GL_FALSE, identity.data());
  for (const auto& [depth, renderer] : sprites) {
    const Sprite& sprite = *renderer->sprite;
    const Vector2 size = sprite.worldSize();
    const Vector2 pivot = sprite.pivot();
    const Rect uv = sprite.textureRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    // Flipping swaps the texture coordinates and leaves the corners, so the sprite turns in place
    // and its pivot does not move.
    if (renderer->flipX) std::swap(u0, u1);
    if (renderer->flipY) std::swap(v0, v1);
    // The pivot is a fraction of the size and lands on the object's origin: a 2 x 1 sprite with
    // pivot (0.5, 0.5) spans x from -1 to 1 and y from -0.5 to 0.5.
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x, y0 = -pivot.y * size.y, y1 = y0 + size.y;
    const std::vector<Vertex> quad{
        {x0, y1, 0, 0, 0, -1, u0, v1, 1, 1, 1, 1}, {x1, y1, 0, 0, 0, -1, u1, v1, 1, 1, 1, 1},
        {x1, y0, 0, 0, 0, -1, u1, v0, 1, 1, 1, 1}, {x0, y1, 0, 0, 0, -1, u0, v1, 1, 1, 1, 1},
        {x1, y0, 0, 0, 0, -1, u1, v0, 1, 1, 1, 1}, {x0, y0, 0, 0, 0, -1, u0, v0, 1, 1, 1, 1},
    };
    const Matrix4x4 mvp = viewProjection * renderer->transform().localToWorldMatrix();
    glUniformMatrix4fv(s.uMvp, 1, GL_FALSE, mvp.data());
    // The renderer's colour and its material's colour multiply.
    s.SetTint(renderer->color * renderer->material.color);
    s.SetTexture(s.TextureFor(sprite.texture()), false);
    s.DrawStream(quad);
  }
  glDepthMask(GL_TRUE);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlRenderer::DrawGui(const DrawList& list, int screenWidth, int screenHeight, int drawableWidth,
                         int drawableHeight) {
  State& s = *s_;
  glViewport(0, 0, drawableWidth, drawableHeight);
  // The program and attributes are set again because DrawScene returns before setting them when
  // there is no camera.
  glUseProgram(s.program);
  for (GLuint a : {kPosition, kNormal, kUv, kColor}) glEnableVertexAttribArray(a);
  glUniform1i(s.uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // At least 1, since the projection and the scales below divide by these.
  const auto w = static_cast<float>(std::max(screenWidth, 1)),
             h = static_cast<float>(std::max(screenHeight, 1));
  // Bottom is h and top is 0, so y grows downwards as in the draw list.
  const Matrix4x4 ortho = Matrix4x4::Ortho(0, w, h, 0, -1, 1);
  const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(s.uMvp, 1, GL_FALSE, ortho.data());
  glUniformMatrix3fv(s.uNormalMatrix, 1, GL_FALSE, identity.data());
  glUniform4f(s.uUvTransform, 1, 1, 0, 0);
  glUniform1f(s.uLit, 0.0f);
  // Needed for the scissor alone, which works in target pixels; the projection scales the
  // vertices. A 1280 wide screen on a 1600 wide target gives 1.25, so a clip edge at 100 lands on
  // 125.
  const float scaleX = static_cast<float>(drawableWidth) / w,
              scaleY = static_cast<float>(drawableHeight) / h;
  // The list is back to front already: the GUI ordered it at the end of its pass.
  for (const DrawEntry& entry : list.entries()) s.DrawOne(entry, h, scaleX, scaleY);
  // Left on, the last entry's clip would also cut later clears and framebuffer blits.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Frees GPU copies whose texture or font no longer exists. The weak pointers do not trigger this
// themselves, so the memory stays in use until this is called, with the GL context current.
void GlRenderer::DropStale() {
  State& s = *s_;
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      // erase returns the next entry, so the loop advances by hand in the other branch.
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s.atlases.begin(); it != s.atlases.end();) {
    if (it->second.font.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = s.atlases.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts cache entries, including those whose owner is gone but which DropStale has not yet
// removed.
std::size_t GlRenderer::textureCount() const { return s_->textures.size() + s_->atlases.size(); }

}  // namespace engine
