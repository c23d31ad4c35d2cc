# tr_library(<target> [DEPS <tr targets>...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#            [COMPILE_OPTIONS <options of this target only>...] [HOT])
#
# HOT marks a library that nearly every test runs through many times a frame (the scene passes,
# physics, the UI, the world generator): the unoptimised builds compile it with light optimisation
# (-O1), so that tests which load a game scene and run it for a while do not spend most of their
# time there. Debugging steps through such a library less exactly.
#
# Builds the folder that calls it into one library target. Each target sees only its own folder
# and the folders of the targets it depends on: its headers are exposed through a directory in the
# build tree that links to this one folder alone, so an include that points the wrong way up the
# layers is "file not found" at compile time rather than a review comment.

# Precompiled headers: the standard headers nearly every file includes (and, for the tests, the
# test framework's) are parsed once per build instead of once per file; in the unoptimised builds
# reading them was about half of a typical file's compile time. One library target compiles the
# libraries' header and one the tests'; every other target reuses them, which works because all
# targets of a build share their code-generation flags. A target compiled with other flags
# (tr_library's COMPILE_OPTIONS, such as tr_content's -O1) compiles a header of its own.
set(TR_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <string>
    <string_view> <utility> <vector>)
set(TR_LIB_PCH_HEADERS ${TR_PCH_HEADERS})
set(TR_TEST_PCH_HEADERS ${TR_PCH_HEADERS} <filesystem> <fstream> <gtest/gtest.h> <gmock/gmock.h>)

# Makes `target` the one that compiles the header set named by `kind` ("LIB" or "TEST"), or
# reuses the header of the target that already does.
function(tr_precompile target kind)
  if(NOT TR_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY TR_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY TR_PCH_OWNER_${kind} ${target})
    target_precompile_headers(${target} PRIVATE ${TR_${kind}_PCH_HEADERS})
  endif()
endfunction()

function(tr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # note: GCC 12's optimiser reports out-of-bounds copies inside libstdc++'s own string
    # additions that cannot happen; in optimised builds they stay warnings, not errors.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=array-bounds>)
    endif()
  endif()
  if(TR_PROFILE)
    target_compile_definitions(${target} PUBLIC TR_PROFILE_ENABLED=1)
  endif()
endfunction()

# A subfolder with a CMakeLists.txt of its own is another library (ads/consent in ads): its files
# are left out of the folder's target and out of the headers the folder exposes, so the layer rule
# holds between the two as between any other pair.
function(tr_nested_libraries folder outVar)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${folder}/*/CMakeLists.txt")
  set(dirs "")
  foreach(list IN LISTS lists)
    get_filename_component(dir "${list}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  set(${outVar} "${dirs}" PARENT_SCOPE)
endfunction()

# Removes from the list named by `listVar` every path inside one of `dirs`.
function(tr_drop_paths_under listVar dirs)
  set(kept "")
  foreach(path IN LISTS ${listVar})
    set(inside FALSE)
    foreach(dir IN LISTS dirs)
      string(FIND "${path}" "${dir}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND kept "${path}")
    endif()
  endforeach()
  set(${listVar} "${kept}" PARENT_SCOPE)
endfunction()

# Exposes `source` at `stage`: one link to the whole folder, or, when nested libraries must stay
# out, a real folder whose entries link to the source's entries, recursing into the folders that
# hold a nested library further down.
function(tr_stage_folder source stage excluded)
  if(NOT excluded)
    if(IS_DIRECTORY "${stage}" AND NOT IS_SYMLINK "${stage}")
      file(REMOVE_RECURSE "${stage}")
    endif()
    if(NOT EXISTS "${stage}" AND NOT IS_SYMLINK "${stage}")
      file(CREATE_LINK "${source}" "${stage}" SYMBOLIC)
    endif()
    return()
  endif()
  if(IS_SYMLINK "${stage}")
    file(REMOVE "${stage}")
  endif()
  file(MAKE_DIRECTORY "${stage}")
  # Links left from an earlier layout (a removed file, a folder that became a library) go.
  file(GLOB staged LIST_DIRECTORIES true "${stage}/*")
  foreach(entry IN LISTS staged)
    get_filename_component(name "${entry}" NAME)
    list(FIND excluded "${source}/${name}" isExcluded)
    if(NOT EXISTS "${source}/${name}" OR NOT isExcluded EQUAL -1)
      file(REMOVE_RECURSE "${entry}")
    endif()
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true "${source}/*")
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    list(FIND excluded "${entry}" isExcluded)
    if(NOT isExcluded EQUAL -1)
      continue()
    endif()
    set(below "")
    foreach(dir IN LISTS excluded)
      string(FIND "${dir}" "${entry}/" at)
      if(at EQUAL 0)
        list(APPEND below "${dir}")
      endif()
    endforeach()
    if(IS_DIRECTORY "${entry}" AND below)
      tr_stage_folder("${entry}" "${stage}/${name}" "${below}")
    elseif(NOT EXISTS "${stage}/${name}" AND NOT IS_SYMLINK "${stage}/${name}")
      file(CREATE_LINK "${entry}" "${stage}/${name}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(tr_library target)
  cmake_parse_arguments(ARG "HOT" "" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS;COMPILE_OPTIONS" ${ARGN})
  if(ARG_HOT AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(APPEND ARG_COMPILE_OPTIONS -O1)
  endif()
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  tr_nested_libraries("${CMAKE_CURRENT_SOURCE_DIR}" nested)
  tr_drop_paths_under(sources "${nested}")
  tr_drop_paths_under(headers "${nested}")
  set(stage "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${stage}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  tr_stage_folder("${CMAKE_CURRENT_SOURCE_DIR}" "${stage}/${folder}" "${nested}")
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC "${stage}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    tr_warnings(${target})
    if(ARG_COMPILE_OPTIONS)
      target_compile_options(${target} PRIVATE ${ARG_COMPILE_OPTIONS})
      if(TR_PCH)
        target_precompile_headers(${target} PRIVATE ${TR_LIB_PCH_HEADERS})
      endif()
    else()
      tr_precompile(${target} LIB)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${stage}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# tr_test_folder(<dir under tests/> <library targets>...)
# One GoogleTest executable for every test folder, registered with ctest test by test.
function(tr_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} tr_test_fixtures GTest::gmock GTest::gtest_main)
  tr_warnings(${name})
  tr_precompile(${name} TEST)
  # Tests that fall back to the default data folder write into the build tree, never into the
  # player's own folder.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${dir}"
                                  ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data")
endfunction()
