# A standard install under CMAKE_INSTALL_PREFIX (cmake --install BUILD [--prefix DIR]) and the
# Debian package made from it (scripts/package):
#   bin/mivo-jigsaw                                   the game
#   share/mivo-jigsaw/resources/                      everything it reads; the game finds it from
#                                                     its own location (../share/mivo-jigsaw)
#   share/applications/com.mivo.jigsaw.desktop        the launcher entry
#   share/icons/hicolor/<n>x<n>/apps/com.mivo.jigsaw.png
#   share/metainfo/com.mivo.jigsaw.metainfo.xml       AppStream data for software centres
#   share/man/man6/mivo-jigsaw.6                      the manual, made from the --help table
include(GNUInstallDirs)

set(MIVO_APP_ID com.mivo.jigsaw)
set(MIVO_DESKTOP_DATA ${CMAKE_SOURCE_DIR}/host/desktop/data)

# The manual page comes from the same option table as --help, by a small tool built with the
# command line's own source.
add_executable(mivo_manpage ${CMAKE_SOURCE_DIR}/host/desktop/tools/ManPage.cpp
                            ${CMAKE_SOURCE_DIR}/host/desktop/CommandLine.cpp)
target_include_directories(mivo_manpage PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(mivo_manpage PRIVATE mivo_warnings)
mivo_sanitizer_defaults(mivo_manpage)
set(MIVO_MAN_PAGE ${CMAKE_BINARY_DIR}/man/mivo-jigsaw.6)
add_custom_command(OUTPUT ${MIVO_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND mivo_manpage ${PROJECT_VERSION} ${MIVO_MAN_PAGE}
  DEPENDS mivo_manpage VERBATIM)
add_custom_target(mivo_man_page ALL DEPENDS ${MIVO_MAN_PAGE})

set(MIVO_METAINFO ${CMAKE_BINARY_DIR}/${MIVO_APP_ID}.metainfo.xml)
configure_file(${MIVO_DESKTOP_DATA}/${MIVO_APP_ID}.metainfo.xml.in ${MIVO_METAINFO} @ONLY)

install(TARGETS mivo-jigsaw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${MIVO_RESOURCES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mivo-jigsaw/resources)
# The icons are part of the generated tree (the window shows one); the theme gets them at its
# standard place too.
install(DIRECTORY ${MIVO_RESOURCES_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${MIVO_DESKTOP_DATA}/${MIVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIVO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MIVO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: the same tree under /usr, its library dependencies worked out by
# dpkg-shlibdeps from the binary, the binary stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mivo-jigsaw)
set(CPACK_PACKAGE_VENDOR "Mivo Jigsaw")
set(CPACK_PACKAGE_CONTACT "Mivo Jigsaw maintainers <maintainers@mivo-jigsaw.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle game of photographs and drawn pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a category of pictures, a picture and a difficulty, then drag the pieces out of the tray onto a board that pans and zooms, where they snap, join and lock into place.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The resources are mostly WebP and MP3, which xz cannot shrink further but takes long over.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
