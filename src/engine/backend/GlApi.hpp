#pragma once
// The OpenGL the renderers speak: desktop GL 2.1 and up through libepoxy, or in a browser WebGL 2
// through Emscripten's GLES 3 headers. The version checks and the first lines of the shaders
// differ between the two; everything else is the same calls.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#ifdef __EMSCRIPTEN__
/// The context version a window asks for: OpenGL ES 3.0, which the browser gives as WebGL 2.
inline constexpr int kContextMajor = 3;
inline constexpr int kContextMinor = 0;
/// The context's version times ten, counted as desktop GL: WebGL 2 offers what GL 3.0 does, and
/// WebGL 1 less than the renderer's GL 2.1.
inline int Version() {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text != nullptr && std::strncmp(text, "OpenGL ES 3", 11) == 0 ? 30 : 20;
}
/// True when the context offers the extension `name` (WebGL 2 has framebuffer objects built in).
inline bool HasExtension(const char*) { return false; }
/// What precedes each shader's text: GLSL ES 1.00, with the float precision it asks for.
inline constexpr const char* kShaderPrelude = "#version 100\nprecision mediump float;\n";
#else
/// The context version a window asks for: OpenGL 2.1, which every desktop driver offers.
inline constexpr int kContextMajor = 2;
inline constexpr int kContextMinor = 1;
/// The context's OpenGL version times ten (21 for 2.1).
inline int Version() { return epoxy_gl_version(); }
/// True when the context offers the extension `name`.
inline bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }
/// What precedes each shader's text: GLSL 1.20.
inline constexpr const char* kShaderPrelude = "#version 120\n";
#endif

}  // namespace engine::gl
