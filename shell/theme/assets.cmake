# The third-party assets of the application, installed by scripts/setup.sh from pinned npm
# packages into third_party/npm/ and copied here into bin/data/assets/ at build time: the font
# families with their licences (fonts/), the Material Symbols the screens use (icons/), the
# country flags (flags/), and our own brand mark (brand/). The licence files are also handed to
# the licences page through the global property BV_ASSET_LICENCES ("name=path" entries).
set(bv_npm "${PROJECT_SOURCE_DIR}/third_party/npm/node_modules")
set(bv_assets_out "${CMAKE_BINARY_DIR}/bin/data/assets")
set(bv_asset_outputs)

function(bv_copy_asset source destination)
    add_custom_command(OUTPUT "${destination}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${destination}"
        DEPENDS "${source}"
        VERBATIM)
    set(bv_asset_outputs ${bv_asset_outputs} "${destination}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${bv_npm}")
    message(WARNING "No npm assets in ${bv_npm}: run scripts/setup.sh. Fonts, icons and flags are left out.")
else()
    # Fonts: the weights the text styles use.
    foreach(family Geist Manrope Newsreader)
        string(TOLOWER "${family}" package)
        foreach(weight 400Regular 500Medium 600SemiBold 700Bold)
            set(source "${bv_npm}/@expo-google-fonts/${package}/${weight}/${family}_${weight}.ttf")
            if(EXISTS "${source}")
                bv_copy_asset("${source}" "${bv_assets_out}/fonts/${family}_${weight}.ttf")
            endif()
        endforeach()
        set(licence "${bv_npm}/@expo-google-fonts/${package}/LICENSE_FONT")
        bv_copy_asset("${licence}" "${bv_assets_out}/fonts/${family}-LICENSE.txt")
        set_property(GLOBAL APPEND PROPERTY BV_ASSET_LICENCES "${family}=${licence}")
    endforeach()

    # Icons: the listed names, outlined and filled.
    set(symbols "${bv_npm}/@material-symbols/svg-400/outlined")
    file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/icons.txt" icon_lines)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/icons.txt")
    foreach(line IN LISTS icon_lines)
        string(STRIP "${line}" name)
        if(name STREQUAL "" OR name MATCHES "^#")
            continue()
        endif()
        if(NOT EXISTS "${symbols}/${name}.svg")
            message(FATAL_ERROR "icons.txt names ${name}, which Material Symbols does not have")
        endif()
        bv_copy_asset("${symbols}/${name}.svg" "${bv_assets_out}/icons/${name}.svg")
        if(EXISTS "${symbols}/${name}-fill.svg")
            bv_copy_asset("${symbols}/${name}-fill.svg" "${bv_assets_out}/icons/${name}-fill.svg")
        endif()
    endforeach()
    bv_copy_asset("${bv_npm}/@material-symbols/svg-400/LICENSE" "${bv_assets_out}/icons/LICENSE.txt")
    set_property(GLOBAL APPEND PROPERTY BV_ASSET_LICENCES
        "Material-Symbols=${bv_npm}/@material-symbols/svg-400/LICENSE")

    # Flags: every 4x3 country flag, named by its lower-case code ("de.svg", "gb-eng.svg").
    file(GLOB flag_files "${bv_npm}/flag-icons/flags/4x3/*.svg")
    foreach(flag IN LISTS flag_files)
        get_filename_component(flag_name "${flag}" NAME)
        bv_copy_asset("${flag}" "${bv_assets_out}/flags/${flag_name}")
    endforeach()
    bv_copy_asset("${bv_npm}/flag-icons/LICENSE" "${bv_assets_out}/flags/LICENSE.txt")
    set_property(GLOBAL APPEND PROPERTY BV_ASSET_LICENCES "flag-icons=${bv_npm}/flag-icons/LICENSE")
endif()

# Our own brand mark.
bv_copy_asset("${CMAKE_CURRENT_SOURCE_DIR}/brevanto.svg" "${bv_assets_out}/brand/brevanto.svg")

# The user manual, read offline by the help page.
bv_copy_asset("${PROJECT_SOURCE_DIR}/assets/docs/user-manual.md" "${bv_assets_out}/docs/user-manual.md")

add_custom_target(bv_assets ALL DEPENDS ${bv_asset_outputs})
add_dependencies(bv_shell_theme bv_assets)
