# Installs a build into an empty folder and checks that the licence texts of
# the fonts built into the pages arrive with the program, unchanged, and that
# nothing else from the fonts folder does.
# cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<scratch> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result
  OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(licences "${PREFIX}/share/licenses/vellumio")
file(GLOB_RECURSE installed RELATIVE "${licences}" "${licences}/*")
list(SORT installed)
set(expected fonts/excalifont/OFL.txt fonts/inter/OFL.txt)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed licences: '${installed}', expected '${expected}'")
endif()
foreach(file IN LISTS expected)
  file(SHA256 "${licences}/${file}" got)
  file(SHA256 "${SOURCE_DIR}/pages/shared/${file}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${file} differs from pages/shared/${file}")
  endif()
endforeach()
if(NOT EXISTS "${PREFIX}/bin/vellumio")
  message(FATAL_ERROR "the program was not installed beside its licences")
endif()
file(REMOVE_RECURSE "${PREFIX}")
