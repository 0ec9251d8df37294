# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake --install: the programs to bin/, what they read to share/kd52l/, and
# what makes them at home on a desktop (menu entries, icon, software-centre
# data, the cable's device rule, the manual pages), with the copyright file
# and changelog. Nothing of the tests or benchmarks is installed.
#
# The installed programs find share/kd52l/ relative to their own folder and
# keep what they write in a per-user folder (src/core/program_folder.h).
include(GNUInstallDirs)
set(KD52L_MAINTAINER "The KD52L developers <kd52l@kd52l.org>")
set(KD52L_INSTALL_SHARE ${CMAKE_INSTALL_DATADIR}/kd52l)

set(KD52L_INSTALLED_PROGRAMS kd52l-a kd52l-b kd52l-cli radio-sim)
if(TARGET kd52l-pdf)
  list(APPEND KD52L_INSTALLED_PROGRAMS kd52l-pdf)
endif()
# The programs use the system's libraries only: no search path of their own
# (Qt's project set-up would give them $ORIGIN/../lib).
set_target_properties(${KD52L_INSTALLED_PROGRAMS} PROPERTIES INSTALL_RPATH "")
install(TARGETS ${KD52L_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped installation (`cmake --install --strip`, and the package) also
# drops the compiler's version notes, as Debian's packages do.
foreach(program ${KD52L_INSTALLED_PROGRAMS})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy could not drop .comment from ${program}\")
      endif()
    endif()")
endforeach()

# The shipped language files: the defaults every user's own copy starts from.
# (The build folder's settings file is the developer's own and stays there.)
file(GLOB KD52L_LANGUAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/language/*.ini)
install(FILES ${KD52L_LANGUAGE_FILES} DESTINATION ${KD52L_INSTALL_SHARE}/language)
# The initial data files and the start pictures, made at build time.
install(DIRECTORY ${KD52L_BIN_DIR}/Init/ DESTINATION ${KD52L_INSTALL_SHARE}/Init
        FILES_MATCHING PATTERN "*.dat")
install(FILES ${KD52L_BIN_DIR}/StartE.jpg ${KD52L_BIN_DIR}/StartC.jpg
        DESTINATION ${KD52L_INSTALL_SHARE})

# Menu entries, one per edition, and the software-centre descriptions.
set(KD52L_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${KD52L_DESKTOP_DIR}/org.kd52l.KD52L_A.desktop
              ${KD52L_DESKTOP_DIR}/org.kd52l.KD52L_B.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KD52L_DESKTOP_DIR}/org.kd52l.KD52L_A.metainfo.xml
              ${KD52L_DESKTOP_DIR}/org.kd52l.KD52L_B.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG drawing and its PNG sizes (tools/make-icons).
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/org.kd52l.KD52L.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${KD52L_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")

# The programming cable's device rule. udev reads lib/udev/rules.d under the
# prefix (/usr/lib/udev/rules.d for the package), not the multiarch libdir.
install(FILES ${CMAKE_SOURCE_DIR}/resources/udev/60-kd52l-cable.rules
        DESTINATION lib/udev/rules.d)

# The manual pages, compressed (tools/make-cli-docs, tools/make-man-pages).
install(FILES ${CMAKE_BINARY_DIR}/man/kd52l-a.1.gz ${CMAKE_BINARY_DIR}/man/kd52l-b.1.gz
              ${CMAKE_BINARY_DIR}/man/kd52l-cli.1.gz ${CMAKE_BINARY_DIR}/man/kd52l-pdf.1.gz
              ${CMAKE_BINARY_DIR}/man/radio-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licences of what is installed (machine-readable) and the changelog,
# made at build time from the version and the git history's tags.
set(KD52L_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(kd52l_changelog ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DPACKAGE=kd52l "-DMAINTAINER=${KD52L_MAINTAINER}" -DOUT=${KD52L_CHANGELOG}
          -P ${CMAKE_SOURCE_DIR}/cmake/Changelog.cmake
  BYPRODUCTS ${KD52L_CHANGELOG}
  COMMENT "Writing the changelog" VERBATIM)
install(FILES ${CMAKE_SOURCE_DIR}/resources/doc/copyright ${KD52L_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kd52l)
# What Debian's package checker must not count against the package, and why
# (a check that cannot see the fortified build of programs whose every call
# is proven safe).
install(FILES ${CMAKE_SOURCE_DIR}/resources/doc/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kd52l)

# Bash completion of kd52l-cli, where bash-completion looks for it on demand.
install(FILES ${CMAKE_BINARY_DIR}/completion/kd52l-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
