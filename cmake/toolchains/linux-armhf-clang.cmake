# armhf with the host's Clang targeting arm-linux-gnueabihf: the C++ library and start files come from the GCC
# cross toolchain's installation (g++-arm-linux-gnueabihf), the linker is binutils' arm-linux-gnueabihf-ld.
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(CROSS_PROCESSOR arm)
set(CROSS_QEMU qemu-arm)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET arm-linux-gnueabihf)
set(CMAKE_CXX_COMPILER_TARGET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
