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

# The demo's drawings: something to open in the viewer and to submit.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/site/Drawings/ DESTINATION ${TREVALON_DATA_DIR}/drawings)

# A sample site for /etc/trevalon (or a folder SENDIX_SITE names): the demo
# site's configuration with the installed programs and a site under
# /srv/trevalon for the drawings, printers' folders, recalled jobs and
# temporary files.
set(bin /usr/${CMAKE_INSTALL_BINDIR})
set(SITE /srv/trevalon)
set(VIEWER ${bin}/corvina)
set(RASTER2TLC ${bin}/raster2tlc)
set(VECTOR2TLC ${bin}/vector2tlc)
set(EXPORTER ${bin}/tlc2rast)
configure_file(${PROJECT_SOURCE_DIR}/demo/site/Sendix.ini.in ${CMAKE_BINARY_DIR}/sample-site/Sendix.ini
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/sample-site/Sendix.ini DESTINATION ${TREVALON_DOC_DIR}/examples/site)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/site/Pens ${PROJECT_SOURCE_DIR}/demo/site/Settings
        DESTINATION ${TREVALON_DOC_DIR}/examples/site)
