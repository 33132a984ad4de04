# Desktop integration installed with the app, and the Debian package built by CPack
# (`cpack -G DEB` in the build folder; see README).
include(GNUInstallDirs)

set(TANDREL_PACKAGE_MAINTAINER "Tandrel maintainers <maintainers@tandrel.invalid>" CACHE STRING
    "Maintainer field of the Debian package")

set(res ${CMAKE_SOURCE_DIR}/resources)
install(FILES ${res}/${TANDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${res}/${TANDREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icon: the SVG, and PNGs rendered from it at build time so the two never drift apart
# (menus and docks that do not read SVG pick the nearest PNG size).
install(FILES ${res}/tandrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(TANDREL_RSVG_CONVERT rsvg-convert)
if(TANDREL_RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tandrel.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${TANDREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${res}/tandrel.svg
      DEPENDS ${res}/tandrel.svg VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(tandrel_icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "rsvg-convert (Debian librsvg2-bin) is missing: the PNG icons are left out of the install.")
endif()

# Shell completions for the tandrel command, where each shell looks for packaged ones.
install(FILES ${res}/completions/tandrel.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tandrel)
install(FILES ${res}/completions/_tandrel DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${res}/completions/tandrel.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Licences: one copyright file, as Debian keeps them, from the project's own licence and
# the licence texts that come with the font and icon packages (pinned by package-lock.json).
set(copyright ${CMAKE_BINARY_DIR}/copyright)
set(copyright_text "Tandrel\n\n")
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE text)
  string(APPEND copyright_text "${text}\n")
else()
  string(APPEND copyright_text "The Tandrel developers. No licence has been granted yet.\n")
endif()
file(GLOB font_licences ${CMAKE_SOURCE_DIR}/node_modules/@expo-google-fonts/*/LICENSE_FONT)
foreach(licence ${font_licences})
  get_filename_component(package ${licence} DIRECTORY)
  get_filename_component(package ${package} NAME)
  file(READ ${licence} text)
  string(APPEND copyright_text "\n----------------------------------------------------------------------\n"
         "Font ${package} (SIL Open Font License 1.1), shipped inside the application\n\n${text}\n")
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/node_modules/@phosphor-icons/core/LICENSE)
  file(READ ${CMAKE_SOURCE_DIR}/node_modules/@phosphor-icons/core/LICENSE text)
  string(APPEND copyright_text "\n----------------------------------------------------------------------\n"
         "Phosphor Icons (MIT License), shipped inside the application\n\n${text}\n")
endif()
file(CONFIGURE OUTPUT ${copyright} CONTENT "${copyright_text}" @ONLY)
install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tandrel)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VENDOR "Tandrel")
set(CPACK_PACKAGE_CONTACT "${TANDREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Several Antigravity sign-ins side by side")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Several Antigravity sign-ins side by side
 Tandrel keeps several separate sign-ins to Google's Antigravity coding tools
 on one computer, each profile in a home folder of its own, and opens the
 Antigravity app, the IDE or agy for the profile you pick from its window,
 a floating bar or the tray.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
if(TANDREL_REPOSITORY_PAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TANDREL_REPOSITORY_PAGE}")
endif()
# Shared libraries are found by dpkg-shlibdeps; the QML modules the views import, and the
# SVG image plugin, are loaded at run time where it cannot see them: cmake/PackageDepends.cmake
# adds them when the package is made, from the QML files as they are then.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The proxy keeps each profile's programs away from the desktop keyring.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bash, libqt6svg6, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-tools, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gh, zsh, fish")
set(CPACK_TANDREL_QML_ROOT ${CMAKE_SOURCE_DIR}/ui)
set(CPACK_TANDREL_QML_IMPORT_PATH "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}")
set(CPACK_TANDREL_IMPORT_SCANNER "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/qmlimportscanner")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageDepends.cmake)
include(CPack)
