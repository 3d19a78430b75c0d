# `cpack` makes a package of what `cmake --install` puts in place, in the form
# each system installs: on Linux a Debian package under /usr
# (scripts/package.sh: build-package/pwkeditor_<version>_<arch>.deb), on
# Windows a ZIP and an NSIS installer, on macOS a disk image to drag the
# application bundle from. Only the Debian package is built and tried here.
if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_NSIS_DISPLAY_NAME "Plumwick Level Editor")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Plumwick Level Editor")
  set(CPACK_NSIS_MENU_LINKS "bin/pwkeditor.exe" "Plumwick Level Editor")
elseif(APPLE)
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_DMG_VOLUME_NAME "Plumwick Level Editor")
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME pwkeditor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Harrowmoor)
if(NOT WIN32 AND NOT APPLE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PWK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The first line is the summary, the rest the description (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "editor for Plumwick game levels
Paint levels for the Plumwick game on a grid of tiles with the mouse, pick
tools from a palette or with single keys, and save them as small text files.
Save checks the level's rules. While the editor runs, the game device on the
same network loads the level being edited, and levels can be kept in the
cloud by name.")
include(CPack)
