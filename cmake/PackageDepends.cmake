# Read by cpack when it makes the package: adds the Debian packages of every QML module the
# views import, directly or through other modules, to the package's Depends.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

execute_process(
  COMMAND ${CPACK_TANDREL_IMPORT_SCANNER} -rootPath ${CPACK_TANDREL_QML_ROOT} -importPath ${CPACK_TANDREL_QML_IMPORT_PATH}
  OUTPUT_VARIABLE imports RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed (${status}): cannot tell which QML modules the package needs.")
endif()

set(qmldirs)
string(JSON count LENGTH "${imports}")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    # Modules of our own (and styles of other platforms) have no path here.
    string(JSON path ERROR_VARIABLE missing GET "${imports}" ${i} path)
    if(NOT missing AND EXISTS "${path}/qmldir")
      list(APPEND qmldirs "${path}/qmldir")
    endif()
  endforeach()
endif()

set(qml_packages)
if(qmldirs)
  execute_process(COMMAND dpkg-query -S ${qmldirs} OUTPUT_VARIABLE owners RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "No Debian package owns some QML module the views import:\n${errors}")
  endif()
  string(REPLACE "\n" ";" owners "${owners}")
  foreach(line ${owners})
    if(line MATCHES "^([^:,]+)(:[^:]+)?: ")
      list(APPEND qml_packages ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES qml_packages)
  list(SORT qml_packages)
endif()

list(JOIN qml_packages ", " qml_depends)
if(qml_depends)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${qml_depends}")
endif()
message(STATUS "QML modules need: ${qml_depends}")
