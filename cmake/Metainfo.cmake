# Writes the AppStream metadata from its template. Included by cmake/Packaging.cmake, and run
# on its own by the package test (cmake -D METAINFO_…=… -P cmake/Metainfo.cmake) to check
# other settings than the build's. Empty addresses leave their elements out.

# Screenshots by the file names scripts/screenshots.sh gives them; the first is the default.
set(TANDREL_METAINFO_SCREENSHOTS
  "main-selected|A profile with its sign-in, its Antigravity app and agy"
  "bar-vertical|The floating bar: every profile one click away"
  "tray-panel|The tray panel with what runs under each profile"
  "new-profile-sheet|Making a new profile"
  "settings|The settings")

function(tandrel_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tandrel_write_metainfo)
  foreach(name ID VERSION DATE LICENSE DEVELOPER)
    tandrel_xml_escape("${METAINFO_${name}}" METAINFO_${name})
  endforeach()
  set(METAINFO_URLS "")
  foreach(pair "homepage|${METAINFO_HOMEPAGE}" "bugtracker|${METAINFO_BUGTRACKER}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 type)
    list(LENGTH pair count)
    if(count GREATER 1)
      list(GET pair 1 address)
      string(STRIP "${address}" address)
      if(address)
        tandrel_xml_escape("${address}" address)
        string(APPEND METAINFO_URLS "  <url type=\"${type}\">${address}</url>\n")
      endif()
    endif()
  endforeach()
  set(METAINFO_SCREENSHOTS "")
  string(STRIP "${METAINFO_SCREENSHOT_BASE}" base)
  string(REGEX REPLACE "/+$" "" base "${base}")
  if(base)
    string(APPEND METAINFO_SCREENSHOTS "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(entry ${TANDREL_METAINFO_SCREENSHOTS})
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 file)
      list(GET entry 1 caption)
      tandrel_xml_escape("${base}/${file}.png" image)
      tandrel_xml_escape("${caption}" caption)
      string(APPEND METAINFO_SCREENSHOTS "    <screenshot${kind}>\n"
             "      <caption>${caption}</caption>\n"
             "      <image>${image}</image>\n"
             "    </screenshot>\n")
      set(kind "")
    endforeach()
    string(APPEND METAINFO_SCREENSHOTS "  </screenshots>\n")
  endif()
  configure_file("${METAINFO_TEMPLATE}" "${METAINFO_OUTPUT}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tandrel_write_metainfo()
endif()
