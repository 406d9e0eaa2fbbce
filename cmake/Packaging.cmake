# The Debian package: `cpack` in a configured tree (scripts/package.sh does it all) writes
# quelba_<version>_<arch>.deb with what the install() rules install: both programs, stripped; the
# help files in /usr/share/quelba; the .desktop entry, the AppStream metadata and the icons; both
# man pages, compressed; the bash completion; the copyright file and the changelog made from
# CHANGELOG.md. Its Depends come from dpkg-shlibdeps (dpkg-dev), so they name the Qt 6 and C
# libraries the programs really link. scripts/tests/package_test.sh checks the result with lintian,
# desktop-file-validate and appstreamcli.
set(QUELBA_PACKAGE_MAINTAINER "Quelba maintainers <maintainers@quelba.example>"
    CACHE STRING "The Maintainer field of the Debian package")
# The project has no web site yet: the AppStream id and the screenshots' addresses stand in an
# example domain until it has one.
set(QUELBA_APPSTREAM_ID "org.example.quelba" CACHE STRING "The AppStream component id of the window")
set(QUELBA_SCREENSHOT_URL "https://quelba.example.org/screenshots"
    CACHE STRING "Where the AppStream screenshots (docs/screenshots/) are published")

# The version's date comes from its CHANGELOG.md section, which every version must have.
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
file(STRINGS ${changelog} version_heading REGEX "^## ${version_pattern} \\([0-9]+-[0-9]+-[0-9]+\\)$")
if(NOT version_heading)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" for this version")
endif()
string(REGEX REPLACE "^.*\\((.*)\\)$" "\\1" QUELBA_RELEASE_DATE "${version_heading}")

set(package_dir ${PROJECT_BINARY_DIR}/packaging)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
# -n: no name or time stamp in the header, so the same sources give the same package.
add_custom_command(OUTPUT ${package_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog} -DVERSION=${PROJECT_VERSION}
          -DMAINTAINER=${QUELBA_PACKAGE_MAINTAINER} -DOUTPUT=${package_dir}/changelog
          -P ${PROJECT_SOURCE_DIR}/packaging/DebianChangelog.cmake
  COMMAND ${GZIP_EXECUTABLE} -9nf ${package_dir}/changelog
  DEPENDS ${changelog} ${PROJECT_SOURCE_DIR}/packaging/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(quelba-changelog ALL DEPENDS ${package_dir}/changelog.gz)
# A native package's changelog is changelog.gz; the folder is the package's name, not the project's.
install(FILES packaging/copyright ${package_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelba)

set(man_pages "")
if(QUELBA_BUILD_CLI)
  list(APPEND man_pages quelba-design.1)
endif()
if(QUELBA_BUILD_UI)
  configure_file(packaging/quelba.1.in ${package_dir}/quelba.1 @ONLY)
  install(FILES ${package_dir}/quelba.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND man_pages quelba.1)
  configure_file(packaging/quelba.metainfo.xml.in ${package_dir}/${QUELBA_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${package_dir}/${QUELBA_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
# Man pages are installed compressed, as Debian keeps them. This runs after the other folders'
# install rules (this file is included last), on our own pages only; the build tree keeps them
# plain for the man page tests.
install(CODE "
  foreach(page ${man_pages})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/\${page}\")
    if(EXISTS \"\${path}\")
      execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf \"\${path}\" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"gzip failed on \${path}\")
      endif()
    endif()
  endforeach()")

# A stripped program (cpack strips, and so does `cmake --install --strip`) also drops the compilers'
# version notes, as Debian's dh_strip does.
set(programs "")
if(QUELBA_BUILD_CLI)
  list(APPEND programs quelba-design)
endif()
if(QUELBA_BUILD_UI)
  list(APPEND programs quelba)
endif()
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${programs})
        set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
        execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note \"\${path}\"
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
          message(FATAL_ERROR \"strip failed on \${path}\")
        endif()
      endforeach()
    endif()")
endif()

if(BUILD_TESTING AND QUELBA_BUILD_UI)
  # The window's page renders without a warning and documents every option and variable it reads.
  add_test(NAME quelba_window_man_page
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/window_man_page_test.sh ${package_dir}/quelba.1
            ${PROJECT_SOURCE_DIR}/ui)
  set_tests_properties(quelba_window_man_page PROPERTIES LABELS core)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quelba)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digital IIR filter designer (Butterworth, Chebyshev)")
# Debian wants the extended description's lines within 80 columns, the leading blank included.
set(CPACK_PACKAGE_DESCRIPTION
    "Quelba designs digital IIR filters: Butterworth or Chebyshev type I,
low-pass, high-pass, band-pass or band-stop, as cascades of second- or
fourth-order sections. Its window lists the section coefficients, plots the
magnitude response, analyses stability, phase, group delay, poles and zeros,
and exports the coefficients for C, CMSIS-DSP, Python and MATLAB with a report
on what rounding does to the filter.

The command quelba-design runs the same design without a window, for scripts,
build systems and batches of JSON requests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELBA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A Release build carries no debug information; stripping drops the symbol tables as well.
set(CPACK_STRIP_FILES ON)
# The window needs a font, or Qt draws every glyph as a box without a word.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
