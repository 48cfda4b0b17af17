# fuzz_<name> from fuzz_<name>.cpp over the image decoders' own sources.
include(${PROJECT_SOURCE_DIR}/world/image/sources.cmake)
function(tolmen_image_fuzzer name)
  add_executable(fuzz_${name} fuzz_${name}.cpp ${TOLMEN_IMAGE_CORE_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE JPEG::JPEG)
endfunction()
