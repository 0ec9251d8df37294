# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Debian package (scripts/package, or `cpack -G DEB` in a build folder):
# everything cmake/Install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kd52l)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KD52L developers")
set(CPACK_PACKAGE_CONTACT "${KD52L_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming software for KD52L and MR-412K hand-held VHF radios")
set(CPACK_PACKAGE_DESCRIPTION
  "Reads the memory of a hand-held VHF two-way radio through its serial
programming cable, edits its channels, function options and scan list in a
grid, keeps the data in files and writes the radio back. Two editions:
kd52l-a (KD52L) and kd52l-b (MR-412K), in English and Chinese; kd52l-cli
programs radios in batch from the command line and radio-sim simulates a
radio. A device rule gives the logged-in user access to the common USB
programming cables.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kd52l.org/")
# The run-time libraries, as the system's own tool finds them in the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (message-box buttons, file dialogs) in the user's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The Chinese user interface needs a CJK font; Wayland desktops run the
# programs natively with the Wayland plug-in (else through X).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
