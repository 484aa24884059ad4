# Every program links all of our libraries whole, and the system's default linker takes several
# times longer over that than lld. The first linker of the list that the compiler can drive is
# used; with none, the default linker stays.
set(MEADOW_LINKER "lld" CACHE STRING "Linkers to try in order, as -fuse-ld=<name>; empty for the default")

include(CheckLinkerFlag)
foreach(linker IN LISTS MEADOW_LINKER)
    check_linker_flag(CXX "-fuse-ld=${linker}" MEADOW_CAN_LINK_WITH_${linker})
    if(MEADOW_CAN_LINK_WITH_${linker})
        add_link_options("-fuse-ld=${linker}")
        message(STATUS "Linker: ${linker}")
        return()
    endif()
endforeach()
message(STATUS "Linker: the compiler's default")
