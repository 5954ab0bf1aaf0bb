# Common settings of the project's own targets.

set(SF_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)

# sf_apply_warnings(target): the warning set of src/, errors in CI.
function(sf_apply_warnings target)
    target_compile_options(${target} PRIVATE ${SF_WARNING_FLAGS})
    if(SF_WARNINGS_AS_ERRORS)
        # GCC 12 at -O3 reports libstdc++'s own memcpy and small fixed arrays as overlapping or overflowing
        # where they cannot; those two stay warnings.
        target_compile_options(${target} PRIVATE -Werror -Wno-error=restrict -Wno-error=stringop-overflow)
    endif()
endfunction()

# The standard and third-party headers that nearly every unit of a target includes, parsed once per target.
# Project headers stay out, so editing one rebuilds only its includers; sf_header_check builds without them,
# so every header still has to include what it needs.
set(SF_PRECOMPILED_HEADERS
    <algorithm> <functional> <memory> <optional> <string> <string_view> <vector>
    <fmt/core.h> <glm/gtc/quaternion.hpp> <glm/mat4x4.hpp> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>)

# sf_library(name SOURCES...): one static library of a src/ folder. Includes resolve from src/;
# exceptions are off everywhere but in src/app.
function(sf_library name)
    add_library(${name} STATIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY SF_LIBRARIES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE -fno-exceptions)
    target_precompile_headers(${name} PRIVATE ${SF_PRECOMPILED_HEADERS})
    sf_apply_warnings(${name})
endfunction()

# sf_test(name SOURCES... LIBS ...): one GoogleTest executable registered with ctest.
function(sf_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sf_test_support GTest::gtest GTest::gmock)
    target_precompile_headers(${name} PRIVATE ${SF_PRECOMPILED_HEADERS} <gtest/gtest.h>)
    sf_apply_warnings(${name})
    set(labels ${ARG_LABELS})
    # A parameter's printed value may be its raw bytes (pointers included), which differ between builds:
    # test names carry the instantiation's name or index only, so they stay the same from build to build.
    gtest_discover_tests(${name}
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        # Every test process, and the game binaries they start, share one cache of rendered music in the build.
        PROPERTIES TIMEOUT 120 ENVIRONMENT "SF_CACHE_DIR=${CMAKE_BINARY_DIR}/test-cache" LABELS "${labels}"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
