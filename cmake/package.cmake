# `cpack -G DEB` in the build folder: quillora_<version>_amd64.deb, installed
# under /usr. The libraries linked are found by dpkg-shlibdeps; the rest is
# loaded at run time: the SVG icon plugin and the Song face the window names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the addressing of Chinese postal envelopes")
# The long description, in lines Debian shows as they are.
file(READ ${PROJECT_SOURCE_DIR}/data/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(QUILLORA_MAINTAINER "Quillora <quillora@example.com>" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${QUILLORA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# strip keeps the compiler's notes, which a package need not carry: dropped
# after it as Debian's own packaging drops them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program quillora quillora-print)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${QUILLORA_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Any package of a Song face of src/fonts/song_faces.h will do: Noto Serif
# CJK SC, AR PL UMing CN (Source Han Serif SC has no Debian package); and
# one of src/fonts/latin_faces.h for envelopes abroad. libzip is opened only
# when a spreadsheet is read, so shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-arphic-uming, \
fonts-liberation2 | fonts-urw-base35 | fonts-dejavu-core | fonts-freefont-otf, libqt6sql6-sqlite, libzip4")
# The address book on an office's PostgreSQL server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
include(CPack)
