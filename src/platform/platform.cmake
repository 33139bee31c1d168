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
# FFmpeg for the movies, in a library of its own that the platform loads when a movie is
# opened or written (platform/VideoCodec.h): nothing else maps FFmpeg. It goes into the game
# folder beside the program; programs elsewhere in the build find it there.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET GLOBAL libavformat libavcodec libavutil)
add_library(videocodec MODULE ${CMAKE_CURRENT_LIST_DIR}/codec/FfmpegCodec.cpp)
target_include_directories(videocodec PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(videocodec PRIVATE PkgConfig::FFMPEG)
set_target_properties(videocodec PROPERTIES PREFIX "" OUTPUT_NAME tolvar2-video
                      LIBRARY_OUTPUT_DIRECTORY ${TOLVAR2_GAME_DIR} CXX_VISIBILITY_PRESET hidden)
target_compile_definitions(platform PRIVATE TOLVAR2_VIDEO_CODEC_DIR="${TOLVAR2_GAME_DIR}")
target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(platform videocodec)
# ENet for the network sessions.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(platform PRIVATE PkgConfig::ENET)
