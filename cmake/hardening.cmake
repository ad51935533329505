# Hardening flags as Debian builds its packages: what `dpkg-buildflags`
# gives with every hardening feature on (stack protector, fortified C
# library calls, read-only relocations bound at start), for every build
# that optimizes: the release build and the package get the same code.
# Optimization, debug information and warning flags stay the build type's
# and ours. Off for the sanitizer and fuzzing builds, which instrument the
# same calls themselves, and where dpkg-buildflags is missing.
option(HARDEN "Build with the hardening flags of dpkg-buildflags" ON)

find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
set(TREVALON_HARDENING_FLAGS "")
if(HARDEN AND NOT SANITIZE AND NOT FUZZ AND DPKG_BUILDFLAGS_PROGRAM
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(compile_flags)
    set(link_flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag ${flags})
            if(flag MATCHES "^-(O|g|W[^l]|ffile-prefix-map|fdebug-prefix-map)")
                continue()
            endif()
            if(kind STREQUAL LDFLAGS)
                list(APPEND link_flags ${flag})
            else()
                list(APPEND compile_flags ${flag})
            endif()
        endforeach()
    endforeach()
    add_compile_options(${compile_flags})
    add_link_options(${link_flags})
    set(TREVALON_HARDENING_FLAGS ${compile_flags} ${link_flags})
    message(STATUS "Hardening flags: ${TREVALON_HARDENING_FLAGS}")
endif()
