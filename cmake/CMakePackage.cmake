# The CMake package that lets another project build its filters from design files with the
# installed design command: QuelbaConfig.cmake (quelba_add_filter) and its version file, in
# lib/cmake/Quelba of the install prefix, where find_package(Quelba) looks. Installed by
# `cmake --install` and in the Debian package.
include(CMakePackageConfigHelpers)
set(QUELBA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quelba)
configure_package_config_file(cmake/QuelbaConfig.cmake.in ${PROJECT_BINARY_DIR}/cmake/QuelbaConfig.cmake
  INSTALL_DESTINATION ${QUELBA_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_BINDIR)
# find_package(Quelba 1.0) takes any 1.x: the options and the C forms keep their meaning within a
# major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/QuelbaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/cmake/QuelbaConfig.cmake ${PROJECT_BINARY_DIR}/cmake/QuelbaConfigVersion.cmake
  DESTINATION ${QUELBA_CMAKE_DIR})

if(BUILD_TESTING)
  # Installs this build into a temporary prefix, then configures, builds and runs the example
  # project against it; edits the design and checks that the header is written again.
  add_test(NAME quelba_cmake_package
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/tests/package_config_test.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_SOURCE_DIR}/examples/filter-from-design)
  set_tests_properties(quelba_cmake_package PROPERTIES LABELS core TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
