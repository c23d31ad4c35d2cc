# tr_library(<target> [DEPS <tr targets>...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#
# Builds the folder that calls it into one library target. Each target sees only its own folder
# and the folders of the targets it depends on: its headers are exposed through a directory in the
# build tree that links to this one folder alone, so an include that points the wrong way up the
# layers is "file not found" at compile time rather than a review comment.

function(tr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TR_PROFILE)
    target_compile_definitions(${target} PUBLIC TR_PROFILE_ENABLED=1)
  endif()
endfunction()

function(tr_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(stage "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${stage}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${stage}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${stage}/${folder}" SYMBOLIC)
  endif()
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC "${stage}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    tr_warnings(${target})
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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${dir}")
endfunction()
