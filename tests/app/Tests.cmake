# Extra build step of test_app: where the soak script's report reader is.
if(TARGET test_app)
  target_compile_definitions(test_app PRIVATE TR_SOAK_REPORT_SCRIPT="${CMAKE_SOURCE_DIR}/scripts/soak-report.py")
endif()
