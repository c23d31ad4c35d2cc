# These tests run a local HTTPS server (cpp-httplib) with a certificate made for each run.
if(NOT TARGET test_platform_net)
  return()
endif()
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
target_link_libraries(test_platform_net PRIVATE PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
