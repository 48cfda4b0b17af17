# The test media server (scripted, and in relay mode) as a static library; included by
# the multi-user tests and benchmarks, whichever comes first defines it.
include_guard(GLOBAL)
add_library(tolmen_test_media_server STATIC ${CMAKE_CURRENT_LIST_DIR}/MediaServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaRelay.cpp)
target_include_directories(tolmen_test_media_server PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tolmen_test_media_server PUBLIC Threads::Threads)
add_executable(tolmen_media_server ${CMAKE_CURRENT_LIST_DIR}/MediaServerMain.cpp)
target_link_libraries(tolmen_media_server PRIVATE tolmen_test_media_server)
# Beside the HTTP test server, wherever the first includer lives.
set_target_properties(tolmen_media_server PROPERTIES RUNTIME_OUTPUT_DIRECTORY
  ${CMAKE_BINARY_DIR}/tests/support)
