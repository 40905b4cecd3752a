# Debian installs manual pages and changelogs compressed with gzip -9n: the
# name and time stamp left out, so the same file gives the same bytes.
find_program(QUILLORA_GZIP gzip REQUIRED)

# quillora_gzip(<target> <file>...): <file>.gz of each file in the current
# binary folder, made by <target>, which is built by default.
function(quillora_gzip target)
  set(outputs)
  foreach(file IN LISTS ARGN)
    get_filename_component(name "${file}" NAME)
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    add_custom_command(
      OUTPUT "${copy}.gz"
      COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${copy}"
      COMMAND "${QUILLORA_GZIP}" -9nf "${copy}"
      DEPENDS "${file}"
      VERBATIM)
    list(APPEND outputs "${copy}.gz")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
