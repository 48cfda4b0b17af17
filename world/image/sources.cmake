# The image decoders without the scene library or wx, for tests, fuzz targets and
# benchmarks that build them on their own.
set(TOLMEN_IMAGE_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GifDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BmpReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldImages.cpp)
