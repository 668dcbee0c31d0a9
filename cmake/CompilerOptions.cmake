# How every target of the project is compiled: warnings on, and the
# sanitizers when asked for. Targets link quendro_options rather than the
# whole directory getting the flags, so what is built with what shows in the
# target's links.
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
