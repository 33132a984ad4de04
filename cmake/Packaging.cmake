# Desktop integration installed with the app, and the Debian package built by CPack
# (`cpack -G DEB` in the build folder; see docs/DEVELOPING.md).
include(GNUInstallDirs)

set(TANDREL_PACKAGE_MAINTAINER "Tandrel maintainers <maintainers@tandrel.invalid>" CACHE STRING
    "Maintainer field of the Debian package")

# No licence has been granted yet: all rights reserved. The fonts and icons shipped inside
# keep their own licences (see the copyright file).
set(TANDREL_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression of Tandrel itself")

set(res ${CMAKE_SOURCE_DIR}/resources)
install(FILES ${res}/${TANDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# "agy here" and "Antigravity IDE here" on a folder in file managers: the program under the
# folder's pinned profile. Offered as each file manager's own folder action (libfm/PCManFM, Caja
# and Nautilus with FileManager-Actions read file-manager/actions, Dolphin kio/servicemenus, Nemo
# nemo/actions), never as an application entry for inode/directory: xdg-mime and GIO take the first such entry as the handler for
# opening folders where no mimeapps.list names one, and no entry can ask to come last.
set(fm ${res}/file-managers)
foreach(kind AgyHere IdeHere)
  install(FILES ${fm}/${TANDREL_APP_ID}.${kind}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/file-manager/actions)
  install(FILES ${fm}/${TANDREL_APP_ID}.${kind}.servicemenu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus
          RENAME ${TANDREL_APP_ID}.${kind}.desktop)
  install(FILES ${fm}/${TANDREL_APP_ID}.${kind}.nemo_action DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
endforeach()

# The Debian changelog names each version and its day; the newest entry must be this version,
# and its day is the release date AppStream shows.
file(STRINGS ${res}/debian/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^tandrel \\(([^)]+)\\) ")
  message(FATAL_ERROR "resources/debian/changelog does not start with an entry: ${changelog_head}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "resources/debian/changelog starts at ${CMAKE_MATCH_1}: add an entry for ${PROJECT_VERSION}.")
endif()
set(TANDREL_RELEASE_DATE)
foreach(line ${changelog_lines})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" length)
    if(length EQUAL 1)
      set(day "0${day}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(TANDREL_RELEASE_DATE "${year}-${month}-${day}")
    break()
  endif()
endforeach()
if(NOT TANDREL_RELEASE_DATE)
  message(FATAL_ERROR "resources/debian/changelog: the entry for ${PROJECT_VERSION} has no date line.")
endif()

include(${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake)
set(METAINFO_TEMPLATE ${res}/${TANDREL_APP_ID}.metainfo.xml.in)
set(METAINFO_OUTPUT ${CMAKE_BINARY_DIR}/${TANDREL_APP_ID}.metainfo.xml)
set(METAINFO_ID ${TANDREL_APP_ID})
set(METAINFO_VERSION ${PROJECT_VERSION})
set(METAINFO_DATE ${TANDREL_RELEASE_DATE})
set(METAINFO_LICENSE "${TANDREL_LICENSE}")
set(METAINFO_DEVELOPER "The Tandrel developers")
set(METAINFO_HOMEPAGE "${TANDREL_REPOSITORY_PAGE}")
set(METAINFO_BUGTRACKER "${TANDREL_BUG_TRACKER}")
set(METAINFO_SCREENSHOT_BASE "${TANDREL_SCREENSHOT_BASE}")
tandrel_write_metainfo()
install(FILES ${METAINFO_OUTPUT} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants its documents compressed without name or time stamp (gzip -9n).
find_program(TANDREL_GZIP gzip REQUIRED)
set(changelog_gz ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${res}/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog
  COMMAND ${TANDREL_GZIP} -9nf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${res}/debian/changelog VERBATIM)
add_custom_target(tandrel_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tandrel)
# lintian finds nothing to override; a tag that cannot be fixed here would go, with its
# reason, in resources/debian/lintian-overrides, installed as share/lintian/overrides/tandrel.
if(EXISTS ${res}/debian/lintian-overrides)
  install(FILES ${res}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tandrel)
endif()

# Manual pages, made from each program's own help so they never drift from it.
find_program(TANDREL_HELP2MAN help2man)
if(TANDREL_HELP2MAN)
  set(man_pages)
  foreach(entry "tandrel|help|set up separate Antigravity profiles, each in its own home folder|tandrel-app|tandrel"
                "tandrel-app|--help|several Antigravity sign-ins side by side|tandrel|tandrel-app")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 help_option)
    list(GET entry 2 summary)
    list(GET entry 3 other)
    list(GET entry 4 target)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(sources)
    # What the help does not say (files, examples) comes from resources/<program>.h2m when
    # there is one; it names the other page itself.
    set(include ${res}/${program}.h2m)
    if(NOT EXISTS ${include})
      set(include ${CMAKE_BINARY_DIR}/man/${program}.h2m)
      file(WRITE ${include} "[SEE ALSO]\n.BR ${other} (1)\n")
    endif()
    add_custom_command(OUTPUT ${page}.gz
      # help2man reads the help in its own locale, C unless told: "✘" would come out as "???".
      COMMAND ${TANDREL_HELP2MAN} --locale=C.UTF-8 --no-info --no-discard-stderr --help-option=${help_option}
              --version-string=${PROJECT_VERSION} --name=${summary}
              --include=${include} --output=${page} bin/${program}
      COMMAND ${TANDREL_GZIP} -9nf ${page}
      # help2man runs the program through the shell unquoted: a relative path keeps a build
      # folder with spaces in its path working.
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DEPENDS ${target} ${sources} ${include} VERBATIM)
    list(APPEND man_pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(tandrel_man_pages ALL DEPENDS ${man_pages})
else()
  message(WARNING "help2man is missing: the manual pages are left out of the install.")
endif()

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
# The body only: CPack puts the summary above it and indents every line by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tandrel keeps several separate sign-ins to Google's Antigravity coding tools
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
# Shared libraries are found by dpkg-shlibdeps (libqt6svg6 among them, which also holds the SVG
# image plugin, since the app links QtSvg); the QML modules the views import are loaded at run
# time where it cannot see them: cmake/PackageDepends.cmake adds them when the package is made,
# from the QML files as they are then.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The proxy keeps each profile's programs away from the desktop keyring. The folder chooser
# (Qt's own FolderDialog) imports Qt.labs.folderlistmodel only when it opens. bash is
# essential, so it is not named. Nothing here may repeat what shlibdeps finds: Depends would
# name it twice.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qt-labs-folderlistmodel, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gh, zsh, fish")
set(CPACK_TANDREL_QML_ROOT ${CMAKE_SOURCE_DIR}/ui)
set(CPACK_TANDREL_QML_IMPORT_PATH "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}")
set(CPACK_TANDREL_IMPORT_SCANNER "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/qmlimportscanner")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageDepends.cmake)
include(CPack)
