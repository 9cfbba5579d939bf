# The Debian package, made by CPack from the same build folder the tests use (`bash scripts/package`), so that no
# second compile is needed. Its version is the project's; dpkg-shlibdeps computes the dependencies from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelo)
set(CPACK_PACKAGE_VENDOR "The Tarvelo developers")
set(CPACK_PACKAGE_CONTACT "The Tarvelo developers <soporte@tarvelo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send free text messages (SMS) through web services")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvelo sends short text messages to mobile phones through free-SMS web
services. For each service it logs in with your account, posts the message and
reads the credit that is left. It keeps an address book, a log of the messages
sent and abbreviations for long texts. The window is in Spanish; tarvelo-cli
sends from scripts with the same accounts.

The browser-driven services need Qt WebEngine, and the Word and Excel exports
of the send log need LibreOffice; both are recommended, not required.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarvelo.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: the SVG icons, Qt's Spanish texts and
# the fonts the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
# The browser window's web-engine libraries join these (cmake/debianstage.cmake).
# LibreOffice for the Word and Excel exports, GStreamer's plugins for the sounds, xdg-utils to open web pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui \
| libreoffice-calc, gstreamer1.0-plugins-good, xdg-utils")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debianstage.cmake)
# For that script, which runs inside cpack.
set(CPACK_TARVELO_PRIVATE_DIR ${TARVELO_PRIVATE_DIR})
set(CPACK_TARVELO_PACKAGE_MARKER ${TARVELO_PACKAGE_MARKER})
set(CPACK_TARVELO_BROWSER_PLUGIN ${CMAKE_SHARED_MODULE_PREFIX}tarvelo_browser${CMAKE_SHARED_MODULE_SUFFIX})
include(CPack)
