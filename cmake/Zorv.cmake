# zorv_add_gtest(NAME SOURCES src... LIBS lib... [QT] [LABELS l...])
# A GoogleTest suite run by CTest. Suites that load Qt carry QT: they are
# left out of builds without Qt (the ThreadSanitizer build).
function(zorv_add_gtest name)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(T_QT AND NOT ZORV_WITH_QT)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE ZORV_STAGE_DIR="${ZORV_STAGE_DIR}"
        ZORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set(labels ${T_LABELS})
    if(T_QT)
        list(APPEND labels qt)
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${labels}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zorv_library(NAME SOURCES src... LIBS lib...): a static library of the project
function(zorv_library name)
    cmake_parse_arguments(L "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${L_LIBS} PUBLIC ${L_PUBLIC_LIBS})
endfunction()

# zorv_resource_files(TARGET DIR): a target that copies the resource file and
# the splash picture into DIR, for programs that start the windows from the
# folder they run in, as Zorv-IV does.
function(zorv_resource_files target dir)
    set(outputs)
    foreach(f Zorv-IV.uir Zorv-logo-Round.bmp)
        add_custom_command(OUTPUT ${dir}/${f}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/${f} ${dir}/${f}
            DEPENDS ${PROJECT_SOURCE_DIR}/resources/${f})
        list(APPEND outputs ${dir}/${f})
    endforeach()
    add_custom_target(${target} DEPENDS ${outputs})
endfunction()
