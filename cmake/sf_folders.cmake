# sf_add_folders([SKIP_PREFIX prefix] folder...): add_subdirectory for each folder, in the order given.
# A folder named in SF_SKIP_FOLDERS (as prefix/folder when a prefix is given) is left out on purpose; any
# other folder without a CMakeLists.txt stops the configure, so a lost file never drops code silently.
function(sf_add_folders)
    cmake_parse_arguments(ARG "" "SKIP_PREFIX" "" ${ARGN})
    foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
        set(skip_name ${folder})
        if(ARG_SKIP_PREFIX)
            set(skip_name ${ARG_SKIP_PREFIX}/${folder})
        endif()
        if(skip_name IN_LIST SF_SKIP_FOLDERS)
            continue()
        endif()
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt is missing: restore it, "
                                "or leave the folder out on purpose with -DSF_SKIP_FOLDERS=${skip_name}")
        endif()
        add_subdirectory(${folder})
    endforeach()
endfunction()
