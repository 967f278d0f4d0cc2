# Shared by the toolchain files: Debian's cross compiler for TARGET_TRIPLET
# (the multiarch name), with the target's own packages (SDL 1.2 and
# GoogleTest among them) unpacked into GRADIENT_WINDOW_TARGET_ROOT, as
# scripts/cross-test does. Programs built here run through
# CMAKE_CROSSCOMPILING_EMULATOR with that root as their file system.

if(NOT GRADIENT_WINDOW_TARGET_ROOT)
  set(GRADIENT_WINDOW_TARGET_ROOT "$ENV{GRADIENT_WINDOW_TARGET_ROOT}")
endif()
if(NOT IS_DIRECTORY "${GRADIENT_WINDOW_TARGET_ROOT}")
  message(FATAL_ERROR "GRADIENT_WINDOW_TARGET_ROOT must name the target's unpacked packages")
endif()
# try_compile projects read this file again and need the root too.
set(ENV{GRADIENT_WINDOW_TARGET_ROOT} "${GRADIENT_WINDOW_TARGET_ROOT}")
set(root "${GRADIENT_WINDOW_TARGET_ROOT}")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${COMPILER_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TARGET_TRIPLET})

set(CMAKE_FIND_ROOT_PATH "${root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's sdl.pc and prefixes its paths with the root.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/lib/${TARGET_TRIPLET}/pkgconfig:${root}/usr/share/pkgconfig")

# Where the target's libraries are. PulseAudio keeps a private library of its
# own, which SDL's audio loads.
set(library_path
    "${root}/lib/${TARGET_TRIPLET}:${root}/usr/lib/${TARGET_TRIPLET}:${root}/usr/lib/${TARGET_TRIPLET}/pulseaudio")
# SDL's own dependencies are found in the root when the linker checks them.
# A flags string reaches the shell as it is: quoted, the root may hold spaces.
set(CMAKE_EXE_LINKER_FLAGS_INIT "'-Wl,-rpath-link,${library_path}'")

if(EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${EMULATOR} -L "${root}")
else()
  # Runs natively: the target's own dynamic loader, told where its libraries are.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${root}/${DYNAMIC_LOADER}" --library-path "${library_path}")
endif()
