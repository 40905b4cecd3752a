# The hardening Debian builds its packages with: stack protector, read-only
# relocations bound at start, position-independent executables and, where
# the optimiser runs, fortified libc calls. The sanitizer builds keep their
# own interceptors, so they take no fortification.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
if(NOT QUILLORA_SANITIZE)
  # glibc warns, an error under -Werror, when fortification meets -O0.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
