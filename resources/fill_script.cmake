# Copies the tandrel script with the build's settings filled in: cmake -DINPUT= -DOUTPUT=
# -DVERSION= -DANTIGRAVITY_DOWNLOAD= -P fill_script.cmake. The values land in single quotes.
file(READ ${INPUT} text)
foreach(setting VERSION ANTIGRAVITY_DOWNLOAD)
  string(REPLACE "'" "'\\''" value "${${setting}}")
  string(REPLACE "@TANDREL_${setting}@" "${value}" text "${text}")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
file(CHMOD ${OUTPUT}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME ${OUTPUT}.new ${OUTPUT})
