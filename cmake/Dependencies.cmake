# Third-party libraries the engine layer uses, all from Debian packages.
set(QR_ENGINE_EXTRA_LIBS "")
if(PkgConfig_FOUND)
  pkg_check_modules(ENET QUIET IMPORTED_TARGET libenet)
  if(ENET_FOUND)
    list(APPEND QR_ENGINE_EXTRA_LIBS PkgConfig::ENET)
  endif()
endif()
# The windowed front-end: the window, its keyboard and mouse, and the sound device.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
list(APPEND QR_ENGINE_EXTRA_LIBS PkgConfig::SDL2)
# The 3D renderer: OpenGL and EGL through libepoxy (the driver is Mesa's, found
# at run time).
if(PkgConfig_FOUND)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  list(APPEND QR_ENGINE_EXTRA_LIBS PkgConfig::EPOXY)
endif()
# stb (header-only) lives in /usr/include/stb on Debian.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb)
