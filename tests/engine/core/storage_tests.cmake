# Tests of files, data folders, the preference store and the settings file (included by this folder's
# CMakeLists.txt into sf_core_tests); their test doubles are in tests/support.
set(SF_STORAGE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/atomic_write_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cache_folder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_system_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preference_store_crash_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preference_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_fault_injection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fuzz_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_hostile_files_test.cpp
)
