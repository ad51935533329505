# The Debian package (`make deb`): CPack's DEB generator over the install
# rules, with the library dependencies worked out by dpkg-shlibdeps. The
# shared-mime-info, desktop-file-utils and hicolor icon theme packages
# refresh their caches through their own dpkg triggers on the folders the
# files go to. The maintainer scripts only make the print server's user and
# tell the service manager about its unit (cmake/debian/).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Trevalon")
set(CPACK_PACKAGE_CONTACT "${TREVALON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TREVALON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wide-format print requester and viewer of large 1-bit drawings")
# The summary above is the first line; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sendix tags plot and raster files and submits print jobs into a print
server's request folders. Corvina shows scanned and plotted drawings far
larger than memory, tile by tile, from TLC files. tlc and the converters
make, convert and check TLC files, and file managers show TLC thumbnails.
zor-spoold, the print server, prints the jobs to CUPS queues or PDF files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts make the print server's user with adduser where
# systemd-sysusers is missing (deb-systemd-invoke, which starts and stops
# the service, is essential); dpkg-shlibdeps adds the libraries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
# PostScript and PDF plots go through Ghostscript; the caches of the type,
# launchers and icons are kept by these packages' triggers; F1 opens the
# user guide and Send mails a drawing through xdg-open and xdg-email.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "ghostscript, shared-mime-info, desktop-file-utils, hicolor-icon-theme, xdg-utils")
# zor-spoold prints to CUPS queues when its configuration binds them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only what is installed; the tests, benchmarks and fuzz targets are not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/prerm;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
include(CPack)
