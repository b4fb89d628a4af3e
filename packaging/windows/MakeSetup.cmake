# Lays the installed files out in STAGE, writes the lists of files the setup
# program installs and its uninstaller removes, and runs makensis. The
# uninstaller removes exactly what was installed, file by file, and then the
# folders if they are empty: anything a user put into them stays.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${STAGE}" --strip
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Installation nach ${STAGE}: ${status}")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT files)
set(install_lines "")
set(remove_lines "")
set(folders "")
set(current "")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" win_folder "${folder}")
  string(REPLACE "/" "\\" win_file "${file}")
  if(NOT folder STREQUAL current OR install_lines STREQUAL "")
    if(folder STREQUAL "")
      string(APPEND install_lines "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install_lines "  SetOutPath \"$INSTDIR\\${win_folder}\"\n")
    endif()
    set(current "${folder}")
  endif()
  string(APPEND install_lines "  File \"${STAGE}/${file}\"\n")
  string(APPEND remove_lines "  Delete \"$INSTDIR\\${win_file}\"\n")
  # The window repairs a blank-padded master-data name ("FRUCHT  .DAT") in the
  # folder it opens, the demo farm's too: the repaired file is ours as well.
  if(win_file MATCHES "^(.*\\\\)?([A-Z]+) +\\.DAT$")
    string(APPEND remove_lines "  Delete \"$INSTDIR\\${CMAKE_MATCH_1}${CMAKE_MATCH_2}.DAT\"\n")
  endif()
  # Every folder on the way, so that nested ones are removed too.
  while(NOT folder STREQUAL "")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first: a folder is only empty once those below it are gone.
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" win_folder "${folder}")
  string(APPEND remove_lines "  RMDir \"$INSTDIR\\${win_folder}\"\n")
endforeach()
file(WRITE "${WORK}/install-files.nsh" "${install_lines}")
file(WRITE "${WORK}/remove-files.nsh" "${remove_lines}")

# The licence page shows the text as Windows' edit control reads it.
file(READ "${STAGE}/LICENSE.txt" licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE "${WORK}/LICENSE.txt" "${licence}")

execute_process(COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DOUTPUT=${OUTPUT}" "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis: ${status}")
endif()
