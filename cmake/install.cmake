# What `cmake --install` puts where (GNUInstallDirs): the programs in bin,
# their shared data in share/trevalon, the sample site among the package's
# documentation. Included at the end of the top level, once every program's
# target exists; the viewer and the vector converter count only when built.
include(GNUInstallDirs)

set(TREVALON_DATA_DIR ${CMAKE_INSTALL_DATADIR}/trevalon)
# Lower case, as the package is named, whatever project() says.
set(TREVALON_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/trevalon)

foreach(program sendix tlc raster2tlc tlc2rast vector2tlc corvina zor-spoold)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The user guide, which F1 opens (through xdg-open), with its pictures.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md DESTINATION ${TREVALON_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${TREVALON_DOC_DIR})

# The demo's drawings: something to open in the viewer and to submit.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/site/Drawings/ DESTINATION ${TREVALON_DATA_DIR}/drawings)

# A sample site for /etc/trevalon (or a folder SENDIX_SITE names): the demo
# site's configuration with the installed programs and a site under
# /srv/trevalon for the drawings, printers' folders and recalled jobs; each
# user's temporary files go to a folder of their own (%TMPDIR). The
# programs' paths follow the prefix the installation is given (cmake
# --install --prefix, or /usr for the package), so the file is made when
# installing, not when building.
set(sample_site ${TREVALON_DOC_DIR}/examples/site)
install(CODE "
    set(bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(SITE /srv/trevalon)
    set(TEMPDIR %TMPDIR)
    set(VIEWER \"\${bin}/corvina\")
    set(RASTER2TLC \"\${bin}/raster2tlc\")
    set(VECTOR2TLC \"\${bin}/vector2tlc\")
    set(EXPORTER \"\${bin}/tlc2rast\")
    configure_file(\"${PROJECT_SOURCE_DIR}/demo/site/Sendix.ini.in\"
                   \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${sample_site}/Sendix.ini\" @ONLY NEWLINE_STYLE CRLF)
    file(CHMOD \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${sample_site}/Sendix.ini\"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${sample_site}/Sendix.ini\")
")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/site/Pens ${PROJECT_SOURCE_DIR}/demo/site/Settings
        DESTINATION ${sample_site})

# The package's copyright file (machine-readable, the licence of LICENSE)
# and its changelog, compressed as Debian keeps it. The changelog's top
# entry must name the project's version: a new version needs a new entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^trevalon \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog.in has no entry for version ${PROJECT_VERSION}: ${changelog_top}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
    add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${TREVALON_DOC_DIR})
endif()
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${TREVALON_DOC_DIR})
