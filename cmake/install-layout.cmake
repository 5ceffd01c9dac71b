# Where an installed suite lives. The programs go to libexec/qx, beside qxunzip that `install`
# starts for a disk's pkunzip.exe; what users type goes in bin as relative symbolic links. The
# installer is `qx-install` there: a plain `install` in bin would hide the system's own.
set(QX_LIBEXEC_SUBDIR ${CMAKE_INSTALL_LIBEXECDIR}/qx)

# program in libexec/qx, its target, the command in bin.
set(QX_COMMANDS
  runqx runqx runqx
  prompts prompts prompts
  qxinst qxinst qxinst
  serialed serialed serialed
  install install_prog qx-install
  qx-dosbox qx-dosbox qx-dosbox)
set(QX_LINK_DIR ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${QX_LINK_DIR})
file(RELATIVE_PATH QX_LINK_PREFIX ${CMAKE_INSTALL_FULL_BINDIR} ${QX_INSTALL_LIBEXEC_DIR})

foreach(target runqx prompts qxinst serialed qxunzip qxstandin qx-dosbox)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${QX_LIBEXEC_SUBDIR})
  endif()
endforeach()
# Linked as qx-install (a reserved target name otherwise); installed under its own name.
if(TARGET install_prog)
  install(PROGRAMS $<TARGET_FILE:install_prog> DESTINATION ${QX_LIBEXEC_SUBDIR} RENAME install)
endif()

list(LENGTH QX_COMMANDS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET QX_COMMANDS ${i} program)
  list(GET QX_COMMANDS ${j} target)
  list(GET QX_COMMANDS ${k} command)
  if(TARGET ${target})
    file(CREATE_LINK ${QX_LINK_PREFIX}/${program} ${QX_LINK_DIR}/${command} SYMBOLIC)
    install(FILES ${QX_LINK_DIR}/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Man pages: section 1, under the names users type, compressed as Debian ships them.
set(QX_MAN_PAGES)
foreach(page runqx prompts qxinst qx-install serialed qxunzip qxtool qx-dosbox)
  set(source ${CMAKE_SOURCE_DIR}/man/${page}.1)
  if(EXISTS ${source})
    set(packed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND gzip -9n -c ${source} > ${packed}
      DEPENDS ${source} VERBATIM)
    list(APPEND QX_MAN_PAGES ${packed})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QX_MAN_PAGES})
install(FILES ${QX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A Debian package (make package). The paths compiled into the programs come from
# CMAKE_INSTALL_PREFIX, so the package is laid out under that same prefix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qxsuite)
set(CPACK_PACKAGE_VENDOR "QX suite developers")
set(CPACK_PACKAGE_CONTACT "QX suite developers <qxsuite@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Label run front end, prompt designer, colour setup, installer and serial editor for QX")
set(CPACK_PACKAGE_DESCRIPTION
  "Five console programs around the QX label design and printing program: runqx asks the\n"
  "operator for the label's fields and starts QX, prompts builds the job files, qxinst sets\n"
  "QX's screen colours, qx-install installs from distribution disks and serialed edits a\n"
  "master serial file. They read and write the DOS suite's files byte for byte.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# QX.EXE is a DOS program: qx-dosbox runs it in DOSBox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
find_program(QX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libncursesw6 | libncurses6, libtinfo6, libzip4")
endif()
include(CPack)
