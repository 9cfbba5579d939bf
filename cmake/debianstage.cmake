# Run by cpack after it has staged the files and before it makes the .deb (CPACK_PRE_BUILD_SCRIPTS).
#
# - The marker file that tells the program it belongs to a package, so that "Actualizar" leaves updates to the
#   package manager. `cmake --install` never writes it.
# - The browser window's plugin is the only file that needs Qt WebEngine. Its dependencies are computed apart, into
#   Recommends, and debian/shlibs.local (which dpkg-shlibdeps reads before any other source) maps the libraries only
#   the plugin needs to nothing, so that CPack's own run leaves them out of Depends. CPack removes debian/ after
#   that run.
cmake_policy(VERSION 3.25)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(private "${stage}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARVELO_PRIVATE_DIR}")
set(plugin "${private}/${CPACK_TARVELO_BROWSER_PLUGIN}")
if(NOT EXISTS "${plugin}")
  message(FATAL_ERROR "The staged package has no browser plugin at ${plugin}")
endif()

file(WRITE "${private}/${CPACK_TARVELO_PACKAGE_MARKER}"
     "Installed by the package tarvelo: its updates come through the package manager.\n")

find_program(TARVELO_READELF readelf REQUIRED)
find_program(TARVELO_SHLIBDEPS dpkg-shlibdeps REQUIRED)

# The sonames a file needs.
function(needed_libraries file out)
  execute_process(COMMAND ${TARVELO_READELF} -d --wide "${file}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" name "${entry}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Every other ELF file of the package.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${stage}/*")
set(others)
foreach(file IN LISTS staged)
  if(NOT file STREQUAL plugin AND NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND others "${file}")
    endif()
  endif()
endforeach()

file(MAKE_DIRECTORY "${stage}/debian" "${stage}/DEBIAN")
file(WRITE "${stage}/debian/control" "")
set(depends_args)
foreach(file IN LISTS others)
  list(APPEND depends_args "-e${file}")
endforeach()
execute_process(COMMAND ${TARVELO_SHLIBDEPS} -O --ignore-missing-info ${depends_args} -dRecommends "-e${plugin}"
                WORKING_DIRECTORY "${stage}" OUTPUT_VARIABLE substvars ERROR_VARIABLE warnings
                COMMAND_ERROR_IS_FATAL ANY)
if(substvars MATCHES "shlibs:Recommends=([^\n]*)")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
endif()

needed_libraries("${plugin}" plugin_needs)
set(others_need)
foreach(file IN LISTS others)
  needed_libraries("${file}" needs)
  list(APPEND others_need ${needs})
endforeach()
set(local "")
foreach(soname IN LISTS plugin_needs)
  if(NOT soname IN_LIST others_need AND soname MATCHES "^(.+)\\.so\\.([0-9.]+)$")
    string(APPEND local "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
  endif()
endforeach()
file(WRITE "${stage}/debian/shlibs.local" "${local}")
file(REMOVE_RECURSE "${stage}/DEBIAN")
