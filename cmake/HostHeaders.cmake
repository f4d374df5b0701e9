# Debian packages Boost, nlohmann-json and toml++ for the host only, but the parts the
# tool uses are header-only. The cross compiler reads them, and their package
# files, from a folder of the build's own that holds nothing else of the
# host's /usr: no other host header can reach it.

# The folders of /usr/include staged for the cross build.
set(HBK_HOST_HEADER_FOLDERS boost nlohmann toml++)

set(HBK_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${HBK_HOST_HEADERS}/include" "${HBK_HOST_HEADERS}/lib/host/cmake"
     "${HBK_HOST_HEADERS}/share/cmake")
foreach(folder IN LISTS HBK_HOST_HEADER_FOLDERS)
    if(EXISTS /usr/include/${folder})
        file(CREATE_LINK /usr/include/${folder} "${HBK_HOST_HEADERS}/include/${folder}" SYMBOLIC)
    endif()
endforeach()

# The package files are copies, because each finds its headers relative to
# its own location: Boost's three folders up, as from /usr/lib/<arch>/cmake;
# the others' from share/cmake.
set(HBK_HOST_CMAKE /usr/lib/x86_64-linux-gnu/cmake)
file(GLOB HBK_BOOST_PACKAGE LIST_DIRECTORIES true "${HBK_HOST_CMAKE}/Boost-*"
     "${HBK_HOST_CMAKE}/boost_headers-*" "${HBK_HOST_CMAKE}/BoostDetectToolset-*")
file(COPY ${HBK_BOOST_PACKAGE} DESTINATION "${HBK_HOST_HEADERS}/lib/host/cmake")
if(EXISTS /usr/share/cmake/nlohmann_json)
    file(COPY /usr/share/cmake/nlohmann_json DESTINATION "${HBK_HOST_HEADERS}/share/cmake")
endif()
file(GLOB HBK_BOOST_DIR LIST_DIRECTORIES true "${HBK_HOST_HEADERS}/lib/host/cmake/Boost-*")
set(Boost_DIR "${HBK_BOOST_DIR}" CACHE PATH "Boost's package files, for the cross build")

list(APPEND CMAKE_FIND_ROOT_PATH "${HBK_HOST_HEADERS}")
