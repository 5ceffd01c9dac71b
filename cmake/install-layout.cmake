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

install(TARGETS runqx prompts qxinst serialed qxunzip qx-dosbox
  RUNTIME DESTINATION ${QX_LIBEXEC_SUBDIR})
# Linked as qx-install, installed under its own name. A target's output cannot be named
# install (Ninja's alias of it would clash with the install target), so install(TARGETS) cannot
# place it: the strip that `cmake --install --strip` does to targets is done here alike.
install(PROGRAMS $<TARGET_FILE:install_prog> DESTINATION ${QX_LIBEXEC_SUBDIR} RENAME install)
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QX_LIBEXEC_SUBDIR}/install\")
  endif()")
endif()

list(LENGTH QX_COMMANDS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET QX_COMMANDS ${i} program)
  list(GET QX_COMMANDS ${j} target)
  list(GET QX_COMMANDS ${k} command)
  file(CREATE_LINK ${QX_LINK_PREFIX}/${program} ${QX_LINK_DIR}/${command} SYMBOLIC)
  install(FILES ${QX_LINK_DIR}/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Man pages: section 1, under the names users type, with the release's version and date, and
# compressed as Debian ships them.
set(QX_MAN_PAGES)
foreach(page runqx prompts qxinst qx-install serialed qxtool qx-dosbox qxunzip)
  set(source ${CMAKE_SOURCE_DIR}/man/${page}.1)
  set(page_out ${CMAKE_BINARY_DIR}/man/${page}.1)
  add_custom_command(OUTPUT ${page_out} ${page_out}.gz
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${page_out} -DVERSION=${PROJECT_VERSION}
      -DDATE=${QX_RELEASE_DATE} -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    COMMAND gzip -9n -c ${page_out} > ${page_out}.gz
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake VERBATIM)
  list(APPEND QX_MAN_PAGES ${page_out}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QX_MAN_PAGES})
install(FILES ${QX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documentation: copyright, and the changelog compressed as Debian ships it.
set(QX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/qxsuite)
set(QX_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${QX_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${QX_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${QX_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${QX_CHANGELOG} DESTINATION ${QX_DOC_DIR})

# A Debian package (make package). The paths compiled into the programs come from
# CMAKE_INSTALL_PREFIX, so the package is laid out under that same prefix.
set(QX_PACKAGE_MAINTAINER
  "QX suite maintainers <maintainers@users.noreply.c-seed-1eb5c814.example>"
  CACHE STRING "The Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qxsuite)
set(CPACK_PACKAGE_VENDOR "QX suite maintainers")
set(CPACK_PACKAGE_CONTACT ${QX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's front end and setup tools for the QX label program")
# One text: a list here would reach the control file joined with ";". Lines of at most 80.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Five console programs around the QX label design and printing program:\n"
  "runqx asks the operator for the label's fields and starts QX, prompts builds\n"
  "the job files, qxinst sets QX's screen colours, qx-install installs from\n"
  "distribution disks and serialed edits a master serial file. They read and\n"
  "write the DOS suite's files byte for byte; qx-dosbox runs QX.EXE in DOSBox.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped binaries, their debug information in the qxsuite-dbgsym package (CPack strips what
# it takes the symbols from, so the files are not stripped on the way in).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/finish-deb.cmake)
# What finish-deb.cmake needs: the time of every packaged file, and objcopy.
set(CPACK_QX_SOURCE_DATE_EPOCH ${QX_SOURCE_DATE_EPOCH})
set(CPACK_QX_OBJCOPY ${CMAKE_OBJCOPY})
# QX.EXE is a DOS program: qx-dosbox runs it in DOSBox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
# lp: printer settings hand their jobs to CUPS through its lp.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
find_program(QX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libzip4, libtinfo6")
endif()
include(CPack)
