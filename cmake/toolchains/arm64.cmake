# 64-bit ARM (Debian arm64), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(COMPILER_TRIPLET aarch64-linux-gnu)
set(TARGET_TRIPLET aarch64-linux-gnu)
set(EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
