# The scene library opens its image reader (simage) at run time, by the name
# libsimage.so unless told another; only the reader's development package installs
# that name. TOLMEN_SIMAGE_SONAME is the run-time name (the soname) of the reader this
# build finds, which the library names to the scene library; empty when none is found.
find_library(SIMAGE_LIBRARY simage)
set(TOLMEN_SIMAGE_SONAME "")
if(SIMAGE_LIBRARY AND CMAKE_OBJDUMP)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${SIMAGE_LIBRARY}
    OUTPUT_VARIABLE simage_headers ERROR_QUIET RESULT_VARIABLE simage_status)
  if(simage_status EQUAL 0 AND simage_headers MATCHES "SONAME +([^ \n]+)")
    set(TOLMEN_SIMAGE_SONAME ${CMAKE_MATCH_1})
  endif()
endif()
if(NOT TOLMEN_SIMAGE_SONAME)
  message(WARNING "no image reader library (simage) found: the scene library reads no image files by itself")
endif()
