# tolmen_area(NAME): static library tolmen_NAME from every .cpp of the current folder
# (recursively). Each folder then links, PRIVATE, the areas below it and the libraries
# it uses itself (scripts/check-layers holds the order of the areas).
function(tolmen_area name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tolmen_${name} STATIC ${srcs})
  target_include_directories(tolmen_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY TOLMEN_AREAS tolmen_${name})
endfunction()

# tolmen_add_test(NAME LABEL unit|gui|net SOURCES a.cpp ... [LIBS lib ...]
#                 [DEPENDS target ...] [SERIAL] [TIMEOUT s])
# One GoogleTest executable per call; gui tests need an X display (the test script
# runs ctest under Xvfb). DEPENDS: what the test runs besides itself (the staged host,
# the library, the help), built first. SERIAL: the test runs alone (real key presses
# and clicks go to whatever window has the focus).
function(tolmen_add_test name)
  cmake_parse_arguments(T "SERIAL" "LABEL;TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(TOLMEN_SANITIZE AND T_LABEL STREQUAL "gui")
    return()
  endif()
  # While several people work in one tree, a test whose sources are not written yet
  # is skipped with a warning; scripts/test builds with TOLMEN_STRICT, where it fails.
  foreach(src ${T_SOURCES})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      if(TOLMEN_STRICT)
        message(FATAL_ERROR "test ${name}: missing source ${src}")
      endif()
      message(WARNING "test ${name} skipped: missing source ${src}")
      return()
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TOLMEN_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLMEN_HOME=${TOLMEN_STAGE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
