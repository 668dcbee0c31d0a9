# How every target of the project is compiled: warnings on, hardened in the
# optimised builds, reproducible, and the sanitizers when asked for. Targets
# link quendro_options rather than the whole directory getting the flags, so
# what is built with what shows in the target's links.
include(CheckCXXCompilerFlag)

option(QUENDRO_HARDEN
    "Harden Release, RelWithDebInfo and MinSizeRel builds (stack protector, fortified calls, RELRO)" ON)

add_library(quendro_options INTERFACE)
if(MSVC)
    target_compile_options(quendro_options INTERFACE /W4)
else()
    target_compile_options(quendro_options INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endif()
if(QUENDRO_SANITIZE)
    target_compile_options(quendro_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quendro_options INTERFACE -fsanitize=address,undefined)
endif()

# Hardening, the set Debian builds its packages with (dpkg-buildflags,
# hardening=+all): the stack protector on functions with arrays or addresses
# taken, the fortified variants of the C library's copying calls (they need
# optimisation, so only the optimised builds get them, never the Debug and
# sanitizer build), and on Linux the relocations read-only after start
# (RELRO, with every symbol bound at start: BIND_NOW) and the CPU's
# control-flow protection where the compiler has it. The program is PIE
# already (Qt asks for it). On Windows mingw-w64's stack protector and
# fortified calls live in GCC's libssp (libssp-0.dll, shipped beside the
# program with the rest of the runtime), and ld's defaults make every image
# relocatable at a high-entropy address with a non-executable stack and data
# (DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT): asked for here all the same, so
# a change of default cannot drop them.
if(QUENDRO_HARDEN AND NOT QUENDRO_SANITIZE AND NOT MSVC)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    target_compile_options(quendro_options INTERFACE
        "$<${optimised}:-fstack-protector-strong>"
        "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    if(WIN32)
        target_link_options(quendro_options INTERFACE
            "$<${optimised}:-fstack-protector-strong>"
            "LINKER:--dynamicbase,--nxcompat,--high-entropy-va")
    else()
        check_cxx_compiler_flag(-fcf-protection QUENDRO_HAS_CF_PROTECTION)
        if(QUENDRO_HAS_CF_PROTECTION)
            target_compile_options(quendro_options INTERFACE "$<${optimised}:-fcf-protection>")
        endif()
        target_link_options(quendro_options INTERFACE
            "$<${optimised}:LINKER:-z,relro,-z,now>")
    endif()
endif()

# Reproducible: the same sources give the same binaries wherever they lie.
# No folder of the source or build tree goes into them (__FILE__, debug
# information, the generated sources' names), and a Windows image carries no
# link time in its header. (Installing and packaging: Reproducible.cmake.)
if(NOT MSVC)
    target_compile_options(quendro_options INTERFACE
        "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
    if(WIN32)
        target_link_options(quendro_options INTERFACE "LINKER:--no-insert-timestamp")
    endif()
endif()
