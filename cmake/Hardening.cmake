# SPDX-License-Identifier: GPL-3.0-or-later
#
# The hardening Debian builds its packages with: the flags `dpkg-buildflags`
# gives with every hardening feature on (fortified C library calls, the stack
# protector, read-only relocations bound at start), and the stack-clash and
# control-flow protection where the compiler has them. KD52L_HARDENING is on
# by default for an optimised build without sanitizers or fuzzing (Release,
# MinSizeRel); scripts/package turns it on for the package's build.
include(CheckCXXCompilerFlag)

set(kd52l_optimised OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND NOT KD52L_SANITIZE AND NOT KD52L_FUZZ)
  set(kd52l_optimised ON)
endif()
option(KD52L_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ${kd52l_optimised})

if(KD52L_HARDENING)
  find_program(KD52L_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT KD52L_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "KD52L_HARDENING needs dpkg-buildflags (scripts/deps installs dpkg-dev)")
  endif()
  set(kd52l_hardening_compile)
  set(kd52l_hardening_link)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${KD52L_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses the optimisation and debug information.
    list(FILTER flags EXCLUDE REGEX "^(-O[0-9sgz]?|-g)$")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND kd52l_hardening_link ${flags})
    else()
      list(APPEND kd52l_hardening_compile ${flags})
    endif()
  endforeach()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KD52L_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag} AND NOT flag IN_LIST kd52l_hardening_compile)
      list(APPEND kd52l_hardening_compile ${flag})
    endif()
  endforeach()
  add_compile_options(${kd52l_hardening_compile})
  add_link_options(${kd52l_hardening_link})
  list(JOIN kd52l_hardening_compile " " shown_compile)
  list(JOIN kd52l_hardening_link " " shown_link)
  message(STATUS "Hardening: ${shown_compile}; linking: ${shown_link}")
endif()
