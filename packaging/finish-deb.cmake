# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS): mends what CPack 3.25
# gets wrong, so that each package is what dpkg-gencontrol would have made.
# - Installed-Size: CPack counts a symbolic link at the size of the file it points to, so every
#   command in bin counted its program twice. Counted here as dpkg does: each file and link its
#   size in KiB rounded up, each directory 1.
# - The debug symbols package: its md5sums name the staging paths instead of the files, and it
#   has no copyright; as in Debian, its doc directory is a link to the main package's. Its
#   files are mode 0755 with their sections uncompressed: compressed and 0644 here, as dh_strip
#   makes them (gdb finds them by build id, so no debug link has to match them).
# - Reproducibility: every file carries the time of SOURCE_DATE_EPOCH (packaging/changelog's
#   date), and dpkg-deb takes that time for the archive's members too.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish/${name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}/finish)
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
  endif()
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]*)" _ "${control}")
  set(package ${CMAKE_MATCH_2})
  if(package MATCHES "-dbgsym$")
    string(REGEX REPLACE "-dbgsym$" "" main ${package})
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${main} ${tree}/usr/share/doc/${package} SYMBOLIC)
    file(GLOB_RECURSE debug_files ${tree}/usr/lib/debug/*.debug)
    foreach(debug_file IN LISTS debug_files)
      execute_process(COMMAND ${CPACK_QX_OBJCOPY} --compress-debug-sections ${debug_file}
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "${CPACK_QX_OBJCOPY} --compress-debug-sections ${debug_file} failed")
      endif()
      file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(SORT entries)
  set(kib 1)  # the tree's root, as dpkg counts it
  set(md5sums "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    set(path ${tree}/${entry})
    if(IS_SYMLINK ${path})
      file(READ_SYMLINK ${path} target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY ${path})
      math(EXPR kib "${kib} + 1")
      continue()
    else()
      file(SIZE ${path} bytes)
      file(MD5 ${path} sum)
      string(APPEND md5sums "${sum}  ${entry}\n")
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")

  execute_process(COMMAND find ${tree} -exec touch --no-dereference
    --date=@${CPACK_QX_SOURCE_DATE_EPOCH} {} + RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the times of ${tree} cannot be set")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QX_SOURCE_DATE_EPOCH})
  execute_process(COMMAND dpkg-deb --root-owner-group -b ${tree} ${deb}
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
