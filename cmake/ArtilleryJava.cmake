# Java at build time. The JDK is Debian's openjdk-17; every Java class of the build is compiled
# into one folder, ARTILLERY_JAVA_CLASSES, which is the embedded JVM's class path.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(GLOB artillery_jdks /usr/lib/jvm/java-17-openjdk-*)
  if(artillery_jdks)
    list(GET artillery_jdks 0 JAVA_HOME)
  else()  # whatever JDK javac belongs to
    find_program(artillery_javac javac REQUIRED)
    file(REAL_PATH "${artillery_javac}" artillery_javac)
    cmake_path(GET artillery_javac PARENT_PATH artillery_jdk_bin)
    cmake_path(GET artillery_jdk_bin PARENT_PATH JAVA_HOME)
  endif()
endif()
find_package(Java 17 REQUIRED COMPONENTS Development)
find_package(JNI REQUIRED COMPONENTS JVM)
set(ARTILLERY_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java/classes)

# artillery_java(<target> <dir>): compiles the .java files under <dir> into the class path
# before <target> is built. The engine's own classes (target engine_java) come first.
function(artillery_java target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.java)
  set(stamp ${CMAKE_BINARY_DIR}/java/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARTILLERY_JAVA_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror --release 17
            -d ${ARTILLERY_JAVA_CLASSES} -cp ${ARTILLERY_JAVA_CLASSES} ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources}
    COMMENT "Compiling the Java classes of ${target}"
    VERBATIM)
  add_custom_target(${target}_classes DEPENDS ${stamp})
  if(NOT target STREQUAL "engine_java")
    add_dependencies(${target}_classes engine_java_classes)
  endif()
  add_dependencies(${target} ${target}_classes)
endfunction()
