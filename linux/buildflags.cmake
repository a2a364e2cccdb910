# The distribution's compiler and linker flags, as Debian builds its packages:
# `dpkg-buildflags` with every hardening feature (stack protector, FORTIFY,
# format checks, full RELRO with BIND_NOW; PIE is the compiler's default).
# Included by the top CMakeLists.txt before any target, so the game and every
# library linked into it are built alike; scripts/test.d/36-package.sh checks
# the packaged program for them. The optimisation and debug levels stay the
# build type's. Off in the sanitizer presets (ZV_HARDENING=OFF), and by default
# in unoptimised builds, where FORTIFY cannot work.
find_program(ZV_DPKG_BUILDFLAGS dpkg-buildflags)
if(ZV_DPKG_BUILDFLAGS AND NOT MSVC AND NOT EMSCRIPTEN AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(zv_hardening_default ON)
else()
  set(zv_hardening_default OFF)
endif()
option(ZV_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags)" ${zv_hardening_default})

if(ZV_HARDENING)
  if(NOT ZV_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ZV_HARDENING needs dpkg-buildflags (package dpkg-dev)")
  endif()
  set(zv_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${ZV_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(value UNIX_COMMAND "${value}")
    # The build type chooses optimisation and debug information.
    list(FILTER value EXCLUDE REGEX "^-(O.*|g.*)$")
    set(zv_${kind} ${value})
  endforeach()
  add_compile_options(${zv_CPPFLAGS} ${zv_CXXFLAGS})
  add_link_options(${zv_LDFLAGS})
  message(STATUS "Hardening flags: ${zv_CPPFLAGS} ${zv_CXXFLAGS} ${zv_LDFLAGS}")
endif()
