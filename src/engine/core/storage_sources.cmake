# Files, data folders, the preference store and the settings file (included by this folder's CMakeLists.txt).
set(SF_STORAGE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/atomic_write.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cache_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/stored_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/toml_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/toml_prescan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preference_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
)
