# The Debian package: `cpack` in a configured tree (scripts/package.sh does it all) writes
# quelba_<version>_<arch>.deb with what the install() rules install: both programs, the help file,
# the .desktop entry and icons, the man page and the bash completion. Its Depends come from
# dpkg-shlibdeps (dpkg-dev), so they name the Qt 6 and C libraries the programs really link.
set(QUELBA_PACKAGE_MAINTAINER "Quelba maintainers <maintainers@quelba.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quelba)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "digital IIR filter designer (Butterworth, Chebyshev)")
set(CPACK_PACKAGE_DESCRIPTION
    "Quelba designs digital IIR filters: Butterworth or Chebyshev type I, low-pass, high-pass,
band-pass or band-stop, as cascades of second-order sections. The window lists the section
coefficients and plots the magnitude response; quelba-design runs the same design from the
command line for scripts and batch work.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELBA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a font, or Qt draws every glyph as a box without a word.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
