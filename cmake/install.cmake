# What `cmake --install` puts on a Linux system: the program, its desktop
# entry, its AppStream metadata, its icons in the hicolor theme and the
# licences of the fonts it carries.
include(GNUInstallDirs)

install(TARGETS vellumio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/br.korvane.vellumio.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/br.korvane.vellumio.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The licences of the fonts built into the pages, at the same relative paths
# as in pages/shared/ (the pages' licence list names them so).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/pages/shared/fonts
        DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/vellumio
        FILES_MATCHING PATTERN "OFL.txt")
