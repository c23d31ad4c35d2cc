# Extra build steps of test_services: the path of the game binary for the headless-run test, and
# the Java doubles of the native helper library for the JNI bridge tests.
if(NOT TARGET test_services)
  return()
endif()

if(TARGET torusrider)
  add_dependencies(test_services torusrider)
  target_compile_definitions(test_services PRIVATE TR_TORUSRIDER_BINARY="$<TARGET_FILE:torusrider>")
endif()

# note: the Java VM does not run under AddressSanitizer, so sanitizer builds leave these tests out.
find_package(Java COMPONENTS Development)
find_package(JNI COMPONENTS JVM)
if(JNI_FOUND AND Java_JAVAC_EXECUTABLE AND NOT TR_SANITIZE)
  set(java_source "${CMAKE_CURRENT_LIST_DIR}/java")
  set(java_out "${CMAKE_CURRENT_BINARY_DIR}/services_java")
  file(GLOB_RECURSE harness_sources CONFIGURE_DEPENDS "${java_source}/harness/*.java")
  file(GLOB_RECURSE library_sources CONFIGURE_DEPENDS "${java_source}/library/*.java")
  set(partial "${java_out}/partial/com/quokka/quokkacore")
  add_custom_command(
    OUTPUT "${java_out}/built.stamp"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${java_out}/harness" "${java_out}/full" "${java_out}/partial"
    COMMAND "${Java_JAVAC_EXECUTABLE}" -nowarn -d "${java_out}/harness" ${harness_sources}
    COMMAND "${Java_JAVAC_EXECUTABLE}" -nowarn -cp "${java_out}/harness" -d "${java_out}/full" ${library_sources}
    # The partial library has only the toast and app-info classes.
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${partial}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${java_out}/full/com/quokka/quokkacore/Toasts.class"
            "${java_out}/full/com/quokka/quokkacore/AppInfo.class" "${partial}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${java_out}/built.stamp"
    DEPENDS ${harness_sources} ${library_sources}
    COMMENT "Compiling the Java doubles of the native helper library"
    VERBATIM)
  add_custom_target(test_services_java DEPENDS "${java_out}/built.stamp")
  add_dependencies(test_services test_services_java)
  target_include_directories(test_services PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(test_services PRIVATE ${JAVA_JVM_LIBRARY})
  target_compile_definitions(test_services PRIVATE TR_JAVA_DOUBLES_DIR="${java_out}")
endif()
