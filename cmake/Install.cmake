# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` and the Debian package hold: the program and
# globe-render, the preview helper off the search path; the desktop entry, its
# AppStream metainfo and the icons at the sizes desktops look up; the manual
# pages; the package's copyright file and changelog.

# Where the project publishes itself and who answers for the package are a
# packager's to state: the project owns no address of its own. A homepage
# gives the metainfo its homepage and the address of its screenshot,
# docs/globe.png beneath it, and the package its Homepage field; without one
# they have none.
set(ORBELIN_HOMEPAGE "" CACHE STRING "The project's public address (none when empty)")
set(ORBELIN_MAINTAINER "Orbelin developers" CACHE STRING
  "The package's maintainer, as Debian writes it: Name <address>")
set(CPACK_PACKAGE_CONTACT ${ORBELIN_MAINTAINER})

# This version's release, for the metainfo and the package's changelog.
set(ORBELIN_RELEASE_DATE 2026-12-14)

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

set(MANUALS)
# The preview helper has none: nobody runs it by hand, and a page in section
# 1 or 8 is for a command on the search path (lintian calls one for a program
# under libexec a spare manual page).
foreach(page Orbelin.1 globe-render.1)
  set(manual ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/${page} > ${manual}
    DEPENDS docs/${page})
  list(APPEND MANUALS ${manual})
endforeach()

set(ORBELIN_METAINFO_LINKS "")
if(ORBELIN_HOMEPAGE)
  string(CONCAT ORBELIN_METAINFO_LINKS
    "  <url type=\"homepage\">${ORBELIN_HOMEPAGE}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The globe turned by Alfa 30 and Béta 45</caption>\n"
    "      <image>${ORBELIN_HOMEPAGE}/docs/globe.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORBELIN_HOMEPAGE})
endif()
configure_file(src/org.orbelin.Orbelin.metainfo.xml.in org.orbelin.Orbelin.metainfo.xml @ONLY)

# The package's changelog: one entry for this version, dated at noon UTC of
# the release day so that every build writes the same bytes.
execute_process(COMMAND date -u -R -d "${ORBELIN_RELEASE_DATE} 12:00 UTC"
  OUTPUT_VARIABLE ORBELIN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(cmake/changelog.in changelog @ONLY)
configure_file(cmake/copyright.in copyright @ONLY)
set(CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG}
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/changelog > ${CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)

add_custom_target(desktop-files ALL DEPENDS ${ICONS} ${MANUALS} ${CHANGELOG})

install(TARGETS Orbelin globe-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Nobody runs the preview helper by hand: it stays off the search path.
install(TARGETS orbelin-preview RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/orbelin)
install(FILES src/org.orbelin.Orbelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/org.orbelin.Orbelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orbelin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelin)
set(CPACK_PACKAGE_VENDOR "Orbelin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive wireframe globe over a picture")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Orbelin draws a wireframe globe, the parallels and meridians every ten\n"
  "degrees with the far side left out and a circle round its outline, which\n"
  "the user turns with two angles, sizes, moves and lays over a Windows\n"
  "bitmap. globe-render paints the same views without a window, to PNG, SVG\n"
  "or a trace of the drawing operations.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# A cross-built package is labelled with the architecture it was built for,
# the compilers' (CPack would ask the machine's dpkg).
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Natively on Wayland with Qt's plugin; through Xwayland without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
