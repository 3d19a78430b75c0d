# `cpack` (scripts/package.sh) makes a Debian package of what `cmake --install`
# puts under /usr: build-package/pwkeditor_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pwkeditor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Harrowmoor)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
