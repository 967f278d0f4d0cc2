# 32-bit x86 (Debian i386), run natively on an x86-64 machine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(COMPILER_TRIPLET i686-linux-gnu)
set(TARGET_TRIPLET i386-linux-gnu)
set(DYNAMIC_LOADER lib/ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
