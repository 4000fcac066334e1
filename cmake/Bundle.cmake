# An application bundle: Contents/MacOS/<program> finds the platform library in Contents/Frameworks through its
# run path, binds the shell plug-in beside it, and opens its resources from Contents/Resources.

# Lays out the bundle around an executable target, with the platform flavour it links (the shipped one unless
# PLATFORM names another).
function(overlay_bundle_layout target bundle)
    cmake_parse_arguments(LAYOUT "" "PLATFORM" "RESOURCES" ${ARGN})
    if(NOT LAYOUT_PLATFORM)
        set(LAYOUT_PLATFORM platform)
    endif()
    target_link_libraries(${target} PRIVATE ${LAYOUT_PLATFORM})
    set(contents ${bundle}/Contents)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${contents}/MacOS
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "$ORIGIN/../Frameworks")

    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.bundle.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${contents}/Resources ${contents}/Frameworks
        COMMAND ${CMAKE_COMMAND} -E make_directory ${contents}/Frameworks ${contents}/Resources
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${LAYOUT_PLATFORM}> $<TARGET_FILE:ShellPlugin>
                ${contents}/Frameworks/
        COMMAND ${CMAKE_COMMAND} -E copy ${LAYOUT_RESOURCES} ${contents}/Resources/
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${LAYOUT_PLATFORM} ShellPlugin ${LAYOUT_RESOURCES}
        COMMENT "Assembling ${bundle}"
        VERBATIM)
    add_custom_target(${target}_bundle ALL DEPENDS ${stamp})
    add_dependencies(${target} ${target}_bundle)
endfunction()

# A deliverable: the shared program with one variant, as <name>.app in the build folder.
function(add_overlay_bundle name)
    cmake_parse_arguments(BUNDLE "" "VARIANT" "RESOURCES" ${ARGN})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/app/main.cpp)
    target_link_libraries(${name} PRIVATE overlay_core ${BUNDLE_VARIANT})
    overlay_bundle_layout(${name} ${CMAKE_BINARY_DIR}/${name}.app RESOURCES ${BUNDLE_RESOURCES})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/${name}.app DESTINATION lib/mirvolante USE_SOURCE_PERMISSIONS)
endfunction()

# A test build of a deliverable, as <target>/<PROGRAM>.app in the current build folder: the same program linked
# with the tests' flavour of the platform and the extra sources given, which drive it through the test seams.
function(add_overlay_test_bundle target)
    cmake_parse_arguments(BUNDLE "" "PROGRAM;VARIANT" "SOURCES;RESOURCES" ${ARGN})
    add_executable(${target} ${CMAKE_SOURCE_DIR}/app/main.cpp ${BUNDLE_SOURCES})
    target_link_libraries(${target} PRIVATE overlay_core ${BUNDLE_VARIANT})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${BUNDLE_PROGRAM})
    overlay_bundle_layout(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}/${BUNDLE_PROGRAM}.app
                          PLATFORM platform_test RESOURCES ${BUNDLE_RESOURCES})
endfunction()
