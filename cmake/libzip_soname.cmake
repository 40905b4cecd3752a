# The soname of the libzip found by pkg-config (LIBZIP), which the
# spreadsheet reader loads by name, and the Debian package that holds it:
# QUILLORA_LIBZIP_SONAME (libzip.so.4) and QUILLORA_LIBZIP_PACKAGE (libzip4).
find_library(QUILLORA_LIBZIP zip HINTS ${LIBZIP_LIBRARY_DIRS} REQUIRED)
file(REAL_PATH ${QUILLORA_LIBZIP} libzip_file)
get_filename_component(libzip_name ${libzip_file} NAME)
if(NOT libzip_name MATCHES "^(libzip\\.so\\.([0-9]+))")
  message(FATAL_ERROR "cannot tell the soname of libzip from ${libzip_file}")
endif()
set(QUILLORA_LIBZIP_SONAME ${CMAKE_MATCH_1})
set(QUILLORA_LIBZIP_PACKAGE libzip${CMAKE_MATCH_2})
