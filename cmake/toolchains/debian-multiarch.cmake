# Shared part of the cross toolchain files: a Debian multiarch target whose libraries were installed
# with apt-get as <package>:<arch> (scripts/cross-test.sh does), run under qemu-user with the
# multiarch C library. The including file sets CROSS_TRIPLE, CROSS_PROCESSOR and CROSS_QEMU first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLE})
# Headers and libraries come from /usr/include/<triple> and /usr/lib/<triple>; the build's tools
# (the compiler, ninja) are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Tests are listed and run under qemu-user; the target's dynamic loader and C library are the
# multiarch ones under /lib and /usr/lib/<triple>, so no -L prefix is needed.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU})
# pkg-config (FindCURL asks it first) reads the target's .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
