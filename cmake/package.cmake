# `cpack -G DEB` in the build folder: quillora_<version>_amd64.deb, installed
# under /usr. The libraries linked are found by dpkg-shlibdeps; the rest is
# loaded at run time: the SVG icon plugin and the Song face the window names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the addressing of Chinese postal envelopes")
set(CPACK_PACKAGE_DESCRIPTION
    "Prints the recipient and the sender, name, address and postcode, straight onto a Chinese postal envelope, at positions given in millimetres. The window quillora keeps its fields in a settings file; quillora-print prints such a file, or an address list, without a window.")
set(QUILLORA_MAINTAINER "Quillora <quillora@example.com>" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${QUILLORA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${QUILLORA_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk")
include(CPack)
