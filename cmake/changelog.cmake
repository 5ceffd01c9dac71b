# The release that packaging/changelog's newest entry describes: its date is the time of every
# file in the package (SOURCE_DATE_EPOCH, as dpkg-buildpackage takes it from the changelog) and
# the date of the man pages. A SOURCE_DATE_EPOCH set in the environment wins, as the
# reproducible-builds convention has it.
set(QX_CHANGELOG_FILE ${CMAKE_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QX_CHANGELOG_FILE})
file(STRINGS ${QX_CHANGELOG_FILE} qx_changelog_lines)

set(qx_changelog_version "")
set(qx_changelog_date "")
foreach(line IN LISTS qx_changelog_lines)
  if(qx_changelog_version STREQUAL "" AND line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    set(qx_changelog_version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^ -- .*>  (.+)$")
    set(qx_changelog_date ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(qx_changelog_date STREQUAL "")
  message(FATAL_ERROR "${QX_CHANGELOG_FILE}: no entry with a \" -- NAME <ADDRESS>  DATE\" line")
endif()
# The package's version is the project's; a changelog that names another would ship a
# history that does not describe the package.
if(NOT qx_changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${QX_CHANGELOG_FILE} describes ${qx_changelog_version}, "
                      "the project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND date -u -d "${qx_changelog_date}" +%s
    OUTPUT_VARIABLE QX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${QX_CHANGELOG_FILE}: \"${qx_changelog_date}\" is not a date")
  endif()
endif()
if(NOT QX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH \"${QX_SOURCE_DATE_EPOCH}\" is not a number of seconds")
endif()
execute_process(COMMAND date -u -d @${QX_SOURCE_DATE_EPOCH} +%Y-%m-%d
  OUTPUT_VARIABLE QX_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
