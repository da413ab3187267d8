# The browser build (Emscripten's toolchain, `make web`): the libraries scripts/web/build-libs
# compiled from Debian's source packages, the browser's own fetch, WebGL and file systems, and no
# Java, tests, benchmarks or content generators (the desktop build's generated content is
# preloaded instead).
set(ARTILLERY_WEB_LIBS "${CMAKE_BINARY_DIR}/libs" CACHE PATH "Libraries built by scripts/web/build-libs")
set(ARTILLERY_DESKTOP_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The desktop build whose generated content the page preloads")
if(NOT EXISTS "${ARTILLERY_WEB_LIBS}/stamps/sqlite3")
  message(FATAL_ERROR "No web libraries in ${ARTILLERY_WEB_LIBS}: run scripts/web/build-libs first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${ARTILLERY_WEB_LIBS}")
list(PREPEND CMAKE_PREFIX_PATH "${ARTILLERY_WEB_LIBS}")
set(ENV{PKG_CONFIG_LIBDIR} "${ARTILLERY_WEB_LIBS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The header-only libraries (stb, nlohmann/json) through the links build-libs made there.
include_directories(SYSTEM "${ARTILLERY_WEB_LIBS}/include")
set(ARTILLERY_BUILD_TESTS OFF)
set(ARTILLERY_BUILD_BENCH OFF)

# Exceptions everywhere, as on the desktop; no threads (they would need cross-origin isolation).
# EM_ASM's JavaScript names its arguments $0, $1...; libc++ 13 has only the experimental
# coroutine header, which clang 14 accepts with a deprecation note.
add_compile_options(-fexceptions -Wno-dollar-in-identifier-extension
                    -Wno-deprecated-experimental-coroutine)
# The linker's JavaScript tools find their node modules (Debian's) only through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_link_options(-fexceptions)

# The engine's Java module builds against the JDK's JNI headers (links in the build folder, not
# the system's include folder); no JVM can load in a browser, so the Mock bridge is what runs.
set(artillery_jdk_include "")
file(GLOB artillery_jdks /usr/lib/jvm/java-17-openjdk-*/include/jni.h)
if(artillery_jdks)
  list(GET artillery_jdks 0 artillery_jni_h)
  cmake_path(GET artillery_jni_h PARENT_PATH artillery_jdk_include)
endif()
if(NOT artillery_jdk_include)
  message(FATAL_ERROR "The web build needs the JDK's jni.h (Debian's openjdk-17-jdk-headless)")
endif()
set(JNI_INCLUDE_DIRS "${CMAKE_BINARY_DIR}/jni" "${CMAKE_BINARY_DIR}/jni/linux")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/jni/linux")
file(CREATE_LINK "${artillery_jdk_include}/jni.h" "${CMAKE_BINARY_DIR}/jni/jni.h" SYMBOLIC)
file(CREATE_LINK "${artillery_jdk_include}/linux/jni_md.h" "${CMAKE_BINARY_DIR}/jni/linux/jni_md.h"
     SYMBOLIC)
set(JAVA_JVM_LIBRARY "")
set(ARTILLERY_JAVA_CLASSES "")
function(artillery_java target dir)
endfunction()

# artillery_web_page(<target>): links <target> into an HTML page with the .wasm and the preloaded
# content (the repository's content/ and the desktop build's generated resources and streaming
# assets, at the paths the program was compiled to look at).
# The GUI's text faces, where the desktop finds them (fonts-dejavu-core).
set(ARTILLERY_WEB_FONTS)
foreach(face DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
  list(APPEND ARTILLERY_WEB_FONTS /usr/share/fonts/truetype/dejavu/${face}.ttf)
endforeach()
function(artillery_web_page target)
  set(generated "${ARTILLERY_DESKTOP_BUILD}/generated")
  foreach(font ${ARTILLERY_WEB_FONTS})
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "${font} is missing (Debian's fonts-dejavu-core)")
    endif()
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${font}@${font}")
  endforeach()
  foreach(dir Resources StreamingAssets)
    if(NOT EXISTS "${generated}/${dir}")
      message(FATAL_ERROR "${generated}/${dir} is missing: build the desktop game first (make build)")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sMAX_WEBGL_VERSION=2 -sFETCH=1 -sALLOW_MEMORY_GROWTH=1
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library-functions.json"
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/cmake/web/shell.html"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${CMAKE_SOURCE_DIR}/content"
    "SHELL:--preload-file ${generated}/Resources@${CMAKE_BINARY_DIR}/generated/Resources"
    "SHELL:--preload-file ${generated}/StreamingAssets@${CMAKE_BINARY_DIR}/generated/StreamingAssets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/web/shell.html")
endfunction()
