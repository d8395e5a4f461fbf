# Every layer is reached through an include folder of its own, made in the
# build tree, that holds only a link to the layer's sources under the name
# its includes spell: build/include/core/core -> src/core. A target sees the
# folders of the libraries it links and nothing else, so a wrong include
# ("platform/..." in the rules) fails to compile instead of quietly working.
# tests/layers checks each layer's view.
#
#   tarnivox_include_root(TARGET PATH SOURCE [INTERFACE])
#
# PATH: how includes spell the folder ("core", "core/ports"); SOURCE: the
# folder it stands for. The folder is a PUBLIC include directory of TARGET
# (INTERFACE for an interface library). Targets of one layer share a root.
function(tarnivox_include_root target path source)
  string(REPLACE "/" "_" root_name "${path}")
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  set(link ${root}/${path})
  set(current "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  endif()
  if(NOT current STREQUAL source)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})  # the link alone, never what it points at
    elseif(EXISTS ${link})
      file(REMOVE_RECURSE ${link})  # an earlier copy
    endif()
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY ${parent})
    # Where links cannot be made the folder is copied, and the copy is as
    # old as the last configure: such a build must configure again after
    # changing a header.
    file(CREATE_LINK ${source} ${link} SYMBOLIC RESULT failed)
    if(failed)
      file(COPY ${source}/ DESTINATION ${link} FILES_MATCHING PATTERN "*.h")
    endif()
  endif()
  if(ARGN STREQUAL "INTERFACE")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
