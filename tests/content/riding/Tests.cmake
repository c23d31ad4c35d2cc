# The riding screenshots draw through the desktop backend (under Xvfb in the suite).
if(TARGET test_content_riding AND TARGET tr_platform_backend_sdl)
  target_link_libraries(test_content_riding PRIVATE tr_platform_backend_sdl)
endif()
