# tolmen_area(NAME): static library tolmen_NAME from every .cpp of the current folder
# (recursively). Each folder adds its own link dependencies after the call.
function(tolmen_area name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tolmen_${name} STATIC ${srcs})
  target_include_directories(tolmen_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tolmen_${name} PUBLIC Coin::Coin OpenGL::GL OpenGL::GLU ${wxWidgets_LIBRARIES} Threads::Threads ${CMAKE_DL_LIBS})
  set_property(GLOBAL APPEND PROPERTY TOLMEN_AREAS tolmen_${name})
endfunction()

# tolmen_add_test(NAME LABEL unit|gui|net SOURCES a.cpp ... [LIBS lib ...])
# One GoogleTest executable per call; gui tests need an X display (the test script
# runs ctest under Xvfb).
function(tolmen_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(TOLMEN_SANITIZE AND T_LABEL STREQUAL "gui")
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TOLMEN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLMEN_HOME=${TOLMEN_STAGE_DIR}")
endfunction()
