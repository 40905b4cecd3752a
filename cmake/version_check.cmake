# The version is project()'s; the files written by hand that name it too must
# name the same, or the build does not configure.
function(quillora_check_version file pattern)
  file(READ ${PROJECT_SOURCE_DIR}/${file} text)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
  string(REGEX MATCH "${pattern}" found "${text}")
  if(NOT found STREQUAL "" AND NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    set(found "")
  endif()
  if(found STREQUAL "")
    message(FATAL_ERROR "${file} does not name version ${PROJECT_VERSION} (project() in CMakeLists.txt); "
                        "change both together")
  endif()
endfunction()

quillora_check_version(docs/quillora.1 "^\\.TH QUILLORA 1 \"[^\"]*\" \"Quillora ([^\"]*)\"")
quillora_check_version(docs/quillora-print.1 "^\\.TH QUILLORA-PRINT 1 \"[^\"]*\" \"Quillora ([^\"]*)\"")
# The newest entry of the changelog is its first.
quillora_check_version(data/debian/changelog "^quillora \\(([^)]*)\\)")
