# `cpack -G DEB` in the build folder makes an installable Debian package: the program,
# the account service it starts when no hosted one is configured, the PDF reader it
# starts for each previewed PDF, the camera module it loads the first time a camera is
# used, and its resources folder in /usr/lib/kestrova (it looks for all four beside
# itself), a `kestrova` command, a desktop entry, an icon and AppStream metadata.
# Library dependencies are read off the programs and the module by dpkg-shlibdeps.
include(GNUInstallDirs)

set(KESTROVA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/kestrova)
install(TARGETS kestrova kestrova_account_service kestrova_pdf_reader RUNTIME DESTINATION ${KESTROVA_INSTALL_DIR})
# The camera module, loaded from beside the program the first time a camera is used.
install(TARGETS kestrova_camera LIBRARY DESTINATION ${KESTROVA_INSTALL_DIR})
install(DIRECTORY ${KESTROVA_BIN_DIR}/resources DESTINATION ${KESTROVA_INSTALL_DIR})

file(CREATE_LINK ../${KESTROVA_INSTALL_DIR}/kestrova ${CMAKE_BINARY_DIR}/kestrova-command SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/kestrova-command DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME kestrova)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/kestrova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/kestrova.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/io.kestrova.Kestrova.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VENDOR Kestrova)
set(CPACK_PACKAGE_CONTACT "Kestrova developers <dev@kestrova.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Study desktop app: timed read-and-recall sessions, flashcards, quizzes")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
# Plugins and fonts Qt and the screens load at run time, which no library links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-inter, fonts-jetbrains-mono, fonts-noto-color-emoji, opencv-data")
include(CPack)
