# Where the program, its metafile helper and its media module live. The
# program finds the other two by their path relative to its own folder, so an
# installed tree can be moved (DESTDIR, a package, another prefix) and no
# build-tree path is compiled in. The build tree is laid out as an installed
# prefix is: every program in bin/, the helper and the module where the same
# relative path leads.
include(GNUInstallDirs)

set(TARNIVOX_HELPER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tarnivox)
set(TARNIVOX_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tarnivox)

# GNUInstallDirs gives FULL_ paths under the prefix, or the folder itself when
# it was given as an absolute path.
cmake_path(ABSOLUTE_PATH TARNIVOX_HELPER_INSTALL_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
  OUTPUT_VARIABLE _helper_full)
cmake_path(ABSOLUTE_PATH TARNIVOX_MODULE_INSTALL_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
  OUTPUT_VARIABLE _module_full)
file(RELATIVE_PATH TARNIVOX_HELPER_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${_helper_full})
file(RELATIVE_PATH TARNIVOX_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${_module_full})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
cmake_path(ABSOLUTE_PATH TARNIVOX_HELPER_FROM_PROGRAM BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  NORMALIZE OUTPUT_VARIABLE TARNIVOX_HELPER_BUILD_DIR)
cmake_path(ABSOLUTE_PATH TARNIVOX_MODULE_FROM_PROGRAM BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  NORMALIZE OUTPUT_VARIABLE TARNIVOX_MODULE_BUILD_DIR)

# The name desktops know the program by: its menu entry and AppStream data.
set(TARNIVOX_APP_ID org.tarnivox.Tarnivox)
