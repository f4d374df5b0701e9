# Cross build for Windows x86-64 with Debian's MinGW-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HBK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HBK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HBK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HBK_MINGW_TRIPLE}-windres)

# Debian packages Boost and nlohmann-json for the host only, but the parts the
# tool uses are header-only. The cross compiler reads them, and their package
# files, from a folder of the build's own that holds nothing else of the
# host's /usr: no other host header can reach it. The package files are
# copies, because each finds its headers relative to its own location.
get_property(HBK_IN_TRY_COMPILE GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT HBK_IN_TRY_COMPILE)
    set(HBK_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
    set(HBK_HOST_CMAKE /usr/lib/x86_64-linux-gnu/cmake)
    file(GLOB HBK_BOOST_PACKAGE LIST_DIRECTORIES true "${HBK_HOST_CMAKE}/Boost-*"
         "${HBK_HOST_CMAKE}/boost_headers-*" "${HBK_HOST_CMAKE}/BoostDetectToolset-*")
    file(MAKE_DIRECTORY "${HBK_HOST_HEADERS}/include" "${HBK_HOST_HEADERS}/lib/cmake"
         "${HBK_HOST_HEADERS}/share/cmake")
    foreach(library boost nlohmann toml++)
        if(EXISTS /usr/include/${library})
            file(CREATE_LINK /usr/include/${library} "${HBK_HOST_HEADERS}/include/${library}" SYMBOLIC)
        endif()
    endforeach()
    # Boost's files look for the headers three folders up, as from
    # /usr/lib/<arch>/cmake; nlohmann-json's from share/cmake.
    file(COPY ${HBK_BOOST_PACKAGE} DESTINATION "${HBK_HOST_HEADERS}/lib/host/cmake")
    if(EXISTS /usr/share/cmake/nlohmann_json)
        file(COPY /usr/share/cmake/nlohmann_json DESTINATION "${HBK_HOST_HEADERS}/share/cmake")
    endif()
    file(GLOB HBK_BOOST_DIR LIST_DIRECTORIES true "${HBK_HOST_HEADERS}/lib/host/cmake/Boost-*")
    set(Boost_DIR "${HBK_BOOST_DIR}" CACHE PATH "Boost's package files, for the cross build")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${HBK_MINGW_TRIPLE} "${HBK_HOST_HEADERS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(HBK_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HBK_WINE})
