# 64-bit IBM Z (Debian s390x), big-endian, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(COMPILER_TRIPLET s390x-linux-gnu)
set(TARGET_TRIPLET s390x-linux-gnu)
set(EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
