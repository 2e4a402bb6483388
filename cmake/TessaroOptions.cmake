# Compiler warnings and sanitizers shared by every target of the project.
add_library(tessaro_warnings INTERFACE)
target_compile_options(tessaro_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(TESSARO_WERROR)
  target_compile_options(tessaro_warnings INTERFACE -Werror)
endif()
# gcc 12's optimiser reports overlapping or oversized copies inside the standard
# library's own string and vector code that cannot happen; optimised builds drop
# those two warnings, debug builds keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tessaro_warnings INTERFACE
                         $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict -Wno-stringop-overread>)
endif()

if(TESSARO_SANITIZE)
  add_compile_options(-fsanitize=${TESSARO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # The sanitizers' instrumentation makes gcc 12 see "maybe uninitialized" state inside
  # the standard library (std::regex, std::function); the sanitizers check the real thing.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=${TESSARO_SANITIZE})
endif()

# tessaro_add_library(name SOURCES ... DEPS ...): one library per directory, headers
# included as "dir/Header.h" from the repository root.
function(tessaro_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tessaro_warnings ${ARG_PRIVATE_DEPS})
endfunction()
