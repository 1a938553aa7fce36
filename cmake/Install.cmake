# What `cmake --install` and the Debian package hold: the program, its
# preview helper and globe-render; the desktop entry, its AppStream
# metainfo and the icons at the sizes desktops look up; globe-render's
# manual page.

include(GNUInstallDirs)

# Where the project publishes itself; the metainfo's homepage and the
# address of its screenshot, docs/globe.png, derive from it.
set(ORBELIN_HOMEPAGE "https://orbelin.org")

add_executable(make-icons tools/make-icons.cpp tools/svg_picture.cpp)
target_include_directories(make-icons PRIVATE .)
target_link_libraries(make-icons PRIVATE orbelin_globe Qt6::Gui)

set(ICON_SIZES 16x16 32x32 48x48 64x64 128x128 256x256)
set(ICONS ${CMAKE_BINARY_DIR}/icons/scalable/apps/org.orbelin.Orbelin.svg)
foreach(size ${ICON_SIZES})
  list(APPEND ICONS ${CMAKE_BINARY_DIR}/icons/${size}/apps/org.orbelin.Orbelin.png)
endforeach()
add_custom_command(OUTPUT ${ICONS}
  COMMAND make-icons ${CMAKE_SOURCE_DIR}/src/Orbelin.xpm ${CMAKE_BINARY_DIR}/icons
  DEPENDS make-icons src/Orbelin.xpm
  COMMENT "Drawing the icons")

set(MANUAL ${CMAKE_BINARY_DIR}/globe-render.1.gz)
add_custom_command(OUTPUT ${MANUAL}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/globe-render.1 > ${MANUAL}
  DEPENDS docs/globe-render.1)

configure_file(src/org.orbelin.Orbelin.metainfo.xml.in org.orbelin.Orbelin.metainfo.xml @ONLY)
add_custom_target(desktop-files ALL DEPENDS ${ICONS} ${MANUAL})

install(TARGETS Orbelin orbelin-preview globe-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES src/org.orbelin.Orbelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/org.orbelin.Orbelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelin)
set(CPACK_PACKAGE_VENDOR "Orbelin")
set(CPACK_PACKAGE_CONTACT "Orbelin developers <developers@orbelin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive wireframe globe over a picture")
set(CPACK_PACKAGE_DESCRIPTION
  "Orbelin draws a wireframe globe, the parallels and meridians every ten degrees with the far \
side left out and a circle round its outline, which the user turns with two angles, sizes, moves \
and lays over a Windows bitmap. globe-render paints the same views without a window, to PNG, \
SVG or a trace of the drawing operations.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
