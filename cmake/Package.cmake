# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build
# folder writes tolmen_<version>_<arch>.deb, installed in /usr. dpkg-shlibdeps takes its
# dependencies from the libraries the program and libtolmen.so link; what is opened only
# at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolmen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tolmen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for 3D worlds written in VRML 1.0")
set(CPACK_PACKAGE_DESCRIPTION
  "Tolmen shows 3D worlds written in VRML 1.0 (plain or gzip-compressed), from files or
the web, and walks, flies and looks around in them. On a media server several users
meet in one world: they see each other's avatars and exchange text, voice and files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Opened at run time, so not seen by dpkg-shlibdeps: the scene library's image reader
# (the package holding the run-time name the library gives it), GStreamer's playbin,
# converters and app sink (base) and its WAVE and AVI readers (good), for the sounds and
# movies. Recommended: the X image sink and the decoders of most movies, and the desktop's
# opener for a world's links to web pages.
set(tolmen_runtime_depends gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
if(TOLMEN_SIMAGE_SONAME)
  get_filename_component(simage_dir ${SIMAGE_LIBRARY} DIRECTORY)
  execute_process(COMMAND dpkg-query -S ${simage_dir}/${TOLMEN_SIMAGE_SONAME}
    OUTPUT_VARIABLE simage_owner ERROR_QUIET RESULT_VARIABLE simage_status)
  if(simage_status EQUAL 0 AND simage_owner MATCHES "^([^:, ]+)")
    list(PREPEND tolmen_runtime_depends ${CMAKE_MATCH_1})
  endif()
endif()
list(JOIN tolmen_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-x, gstreamer1.0-libav, xdg-utils")
include(CPack)
