# SDL2 for the platform layer's window, input and display backend.
find_package(SDL2 CONFIG QUIET)
if(TARGET SDL2::SDL2)
  target_link_libraries(platform PRIVATE SDL2::SDL2)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(platform PRIVATE PkgConfig::SDL2)
endif()
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)
# FFmpeg for the movies.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
target_link_libraries(platform PRIVATE PkgConfig::FFMPEG)
# ENet for the network sessions.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(platform PRIVATE PkgConfig::ENET)
