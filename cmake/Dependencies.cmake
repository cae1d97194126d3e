# The libraries the game, its tools and its content build need, each found
# with find_package or pkg-config; a missing one stops the configuration
# with the Debian packages that bring it (scripts/deps.sh play installs
# them all).

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "torv needs pkg-config, which was not found (Debian: pkg-config)")
endif()

# torv_require_modules(PREFIX "DEBIAN PACKAGES" MODULE...)
#
# pkg_check_modules with an imported target PkgConfig::PREFIX; reports the
# modules that are missing and the packages to install.
function(torv_require_modules prefix debian)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  if(NOT ${prefix}_FOUND)
    set(missing "")
    foreach(module ${ARGN})
      pkg_check_modules(torv_probe QUIET ${module})
      if(NOT torv_probe_FOUND)
        list(APPEND missing ${module})
      endif()
    endforeach()
    string(REPLACE ";" ", " missing "${missing}")
    message(FATAL_ERROR "torv needs ${missing}, not found by pkg-config "
                        "(Debian: apt-get install ${debian})")
  endif()
  message(STATUS "Found ${ARGN}")
endfunction()

# torv_require_package(NAME "DEBIAN PACKAGES" [find_package arguments...])
macro(torv_require_package name debian)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "torv needs ${name}, not found by find_package "
                        "(Debian: apt-get install ${debian})")
  endif()
  message(STATUS "Found ${name}")
endmacro()
